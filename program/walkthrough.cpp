#include "program/walkthrough.h"

#include <charconv>
#include <cstdio>

#include "engine/geometry.h"
#include "game/levels/data/catalogue.h"
#include "game/levels/room_layout.h"

namespace roomcode {
namespace {

constexpr engine::Vec2 at(room_layout::Point p) { return {p.x, p.y}; }

// Where a person touches, in design units. They follow the pictures of the screens; in the
// room, its layout table.
constexpr engine::Vec2 kPlayButton{240, 320};
constexpr engine::Vec2 kEmptyLevelSelect{240, 740};  // above the first row of cells
constexpr engine::Vec2 kFirstCell{80, 640};          // level 1, on the first page
constexpr engine::Vec2 kDoor = at(room_layout::onSurface(room_layout::kDoor));
constexpr engine::Vec2 kStairs = at(room_layout::kStairs.centre());
constexpr engine::Vec2 kHintButton = at(room_layout::kHintButton.centre());
constexpr engine::Vec2 kVideoButton = at(room_layout::videoButtonOnOpenPanel());
constexpr engine::Vec2 kKeypadIcon = at(room_layout::onSurface(room_layout::kKeypadIcon));
constexpr int kLevelSelectPages = 4;

// A little longer than each animation, as a person waits to see it end.
constexpr double kSplashAndFade = 4.4;  // 2.5 s, then a 1.8 s fade
constexpr double kScreenFade = 1.1;     // 1 s
constexpr double kPanelSlide = 0.7;     // 0.6 s
constexpr double kSwipe = 0.1;

std::string number(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

class ScriptWriter {
 public:
  void comment(const std::string& text) { out_ += "# " + text + "\n"; }
  void wait(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "wait %g\n", seconds);
    out_ += buffer;
  }
  void tap(engine::Vec2 p) { out_ += "tap " + number(p.x) + " " + number(p.y) + "\n"; }
  void point(const char* command, engine::Vec2 p) {
    out_ += std::string(command) + " " + number(p.x) + " " + number(p.y) + "\n";
  }
  void screenshot(const std::string& path) { out_ += "screenshot " + path + "\n"; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

engine::Vec2 keyCentre(int digit) {
  return at(room_layout::kKeys[static_cast<std::size_t>(digit)].centre());
}

std::string shotPath(const std::string& folder, int level, const char* what) {
  char name[32];
  std::snprintf(name, sizeof name, "/level%02d-%s.png", level, what);
  return folder + name;
}

// Level select opens on the page of the best level: swiping right until the first page is
// sure, whatever the stored progress.
void goToFirstPage(ScriptWriter& script) {
  for (int i = 0; i < kLevelSelectPages - 1; ++i) {
    script.point("down", {kEmptyLevelSelect.x - 150, kEmptyLevelSelect.y});
    script.wait(kSwipe);
    script.point("move", {kEmptyLevelSelect.x + 150, kEmptyLevelSelect.y});
    script.point("up", {kEmptyLevelSelect.x + 150, kEmptyLevelSelect.y});
    script.wait(kScreenFade);
  }
}

void readHint(ScriptWriter& script, const LevelSpec& level, const std::string& shots) {
  // The room as the player first sees it, every clue picture uncovered.
  if (!shots.empty()) script.screenshot(shotPath(shots, level.number, "room"));
  script.tap(kHintButton);
  script.wait(kPanelSlide);
  if (level.hintByVideo) script.tap(kVideoButton);
  if (!shots.empty()) script.screenshot(shotPath(shots, level.number, "hint"));
  script.tap(kHintButton);
  script.wait(kPanelSlide);
}

void openDoor(ScriptWriter& script, const LevelSpec& level, const std::string& shots) {
  if (level.mechanics == Mechanics::PushDoor) {
    script.tap(kDoor);
    return;
  }
  script.tap(kKeypadIcon);
  script.wait(kPanelSlide);
  if (!shots.empty()) script.screenshot(shotPath(shots, level.number, "keypad"));
  for (char digit : level.answerCode) script.tap(keyCentre(digit - '0'));
}

}  // namespace

std::string makeWalkthroughScript(const Catalogue& catalogue, const std::string& shotsFolder) {
  ScriptWriter script;
  script.comment("Room Code, from launch to the coming-soon screen through every level.");
  script.comment(
      "Play it with: roomcode --headless --script FILE (or without --headless to watch).");
  script.wait(kSplashAndFade);
  script.tap(kPlayButton);
  script.wait(kScreenFade);
  goToFirstPage(script);
  script.tap(kFirstCell);
  script.wait(kScreenFade);
  for (const LevelSpec* record : catalogue.levels()) {
    const LevelSpec& level = *record;
    script.comment(
        "Level " + std::to_string(level.number) +
        (level.answerCode.empty() ? ": push the door" : ": code " + std::string(level.answerCode)));
    readHint(script, level, shotsFolder);
    openDoor(script, level, shotsFolder);
    script.wait(kScreenFade);  // the door slides away
    script.tap(kStairs);
    script.wait(kScreenFade);
  }
  script.comment("The coming-soon screen.");
  return script.take();
}

}  // namespace roomcode
