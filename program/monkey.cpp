#include "program/monkey.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/frame_driver.h"
#include "engine/input_event.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "game/app/progress.h"
#include "game/app/screen.h"
#include "game/host/desktop_host.h"
#include "game/levels/code_keypad.h"
#include "game/levels/level_room.h"
#include "game/levels/packs.h"
#include "game/levels/room_layout.h"
#include "game/screens/level_scene.h"
#include "game/start.h"

// Sections: the random stream · the touch areas of each screen · the invariants · the
// watchdog · the run.

namespace roomcode {
namespace {

using engine::InputEvent;
using engine::InputType;
using engine::Vec2;

// --- the random stream ---------------------------------------------------------------------
// mt19937_64 is the same on every standard library; the distributions are not, so ranges are
// taken by hand.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t below(std::uint64_t n) { return engine_() % n; }
  long between(long lo, long hi) {
    return lo + static_cast<long>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  float real(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(engine_() >> 40) / static_cast<float>(1ull << 24);
  }
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

 private:
  std::mt19937_64 engine_;
};

// --- the touch areas of each screen ----------------------------------------------------------
Vec2 at(room_layout::Point p) { return {p.x, p.y}; }

// Every target of the room, and the stairs' corners just inside their edges.
std::vector<Vec2> roomTargets() {
  using namespace room_layout;
  std::vector<Vec2> room = {at(onSurface(kDoor)),
                            at(kStairs.centre()),
                            at(kHintButton.centre()),
                            at(kHomeButton.centre()),
                            at(onSurface(kKeypadIcon)),
                            at(videoButtonOnOpenPanel()),
                            {kStairs.minX + 1, kStairs.minY + 1},
                            {kStairs.maxX - 1, kStairs.maxY - 1}};
  for (const Area& key : kKeys) room.push_back(at(key.centre()));
  return room;
}

std::vector<Vec2> touchAreas(const std::string& screen) {
  if (screen == "MainMenuScene") return {{240, 320}, {144, 200}, {336, 200}};
  if (screen == "LevelScene") {
    std::vector<Vec2> cells;
    for (int cell = 0; cell < LevelScene::kCellsPerPage; ++cell) {
      cells.push_back(LevelScene::cellCentre(cell + 1));
    }
    return cells;
  }
  if (screen.rfind("Level", 0) == 0) return roomTargets();
  return {};
}

// --- the invariants --------------------------------------------------------------------------
class Invariants {
 public:
  explicit Invariants(int lastLevel) : lastLevel_(lastLevel) {}

  // Empty when every invariant holds, otherwise what broke.
  std::string check(engine::App& app, const engine::KeyValueStore& store) {
    const engine::Scene* scene = app.runningScene();
    if (scene == nullptr) return "no screen is running";
    if (std::string broken = checkProgress(store); !broken.empty()) return broken;
    if (scene->children().empty()) return "screen " + scene->name() + " is empty";
    const engine::Node* layer = scene->children().front().get();
    if (const auto* room = dynamic_cast<const LevelRoom*>(layer)) return checkRoom(*room);
    // Every path from one room to another but the stairs passes another screen, so a room met
    // later at the same address is a new one.
    lastRoom_ = nullptr;
    if (const auto* levels = dynamic_cast<const LevelScene*>(layer))
      return checkLevelSelect(*levels);
    return "";
  }

 private:
  std::string checkProgress(const engine::KeyValueStore& store) {
    const std::optional<int> best = store.findInt(Progress::kBestLevelKey);
    if (!best) return "";
    if (*best < 1 || *best > lastLevel_) return "stored progress out of range";
    if (*best < bestSeen_) return "stored progress went backwards";
    bestSeen_ = *best;
    return "";
  }

  static std::string checkLevelSelect(const LevelScene& screen) {
    const int page = screen.currentPageIndex();
    if (page < 0 || page >= LevelScene::kPageCount) return "level select left its pages";
    if (screen.arePagesMoving()) return "";
    for (int k = 0; k < LevelScene::kPageCount; ++k) {
      const float x = screen.children()[static_cast<std::size_t>(k)]->position().x;
      if (x != 240.0f + LevelScene::kPageWidth * static_cast<float>(k - page)) {
        return "level select's pages lost their places";
      }
    }
    return "";
  }

  std::string checkRoom(const LevelRoom& room) {
    const float hintX = room.hint().position().x;
    if (hintX < HintPanel::kClosedX || hintX > HintPanel::kOpenX)
      return "the hint panel slid too far";
    const float doorClosedX = room_layout::onSurface(room_layout::kDoor).x;
    if (room.doorSprite().position().x > doorClosedX) return "the door moved right";
    if (&room == lastRoom_ && wasDoorOpen_ && !room.isDoorOpen()) return "the door closed again";
    lastRoom_ = &room;
    wasDoorOpen_ = room.isDoorOpen();
    if (const CodeKeypad* keypad = room.codeKeypad()) {
      const float x = keypad->panel().position().x;
      if (x < CodeKeypad::kClosedX || x > CodeKeypad::kOpenX)
        return "the keypad panel slid too far";
      if (keypad->entryText().size() > CodeKeypad::kMaxDigits)
        return "the entry holds too many digits";
    }
    for (const LevelRoom::Ball& ball : room.balls()) {
      const Vec2 at = ball.sprite->position();
      // Written so that a position that is not a number fails too.
      if (!(at.x >= 0 && at.x <= 480 && at.y >= 0 && at.y <= 800)) return "a ball left the room";
    }
    return "";
  }

  int lastLevel_;
  int bestSeen_ = 0;
  const LevelRoom* lastRoom_ = nullptr;
  bool wasDoorOpen_ = false;
};

// --- the watchdog ----------------------------------------------------------------------------
// A frame that takes longer than this is a hang: the process ends with a message.
constexpr auto kHangLimit = std::chrono::seconds(5);

class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  void frameStarts() { frameStart_ = now(); }
  void frameEnds() { frameStart_ = 0; }

 private:
  static std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const std::int64_t start = frameStart_;
      if (start != 0 && now() - start > std::chrono::milliseconds(kHangLimit).count()) {
        std::fputs("monkey: a frame has taken more than 5 s: the game hangs\n", stderr);
        std::_Exit(3);
      }
    }
  }

  std::atomic<std::int64_t> frameStart_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- the run ---------------------------------------------------------------------------------
class Monkey {
 public:
  Monkey(engine::App& app, Dice& dice, Dice& sensorDice, Watchdog& watchdog)
      : app_(app),
        dice_(dice),
        sensorDice_(sensorDice),
        // Drawn now and then, so that drawing runs under the same checks.
        driver_(app, {.drawEveryNthFrame = 30,
                      .beforeFrame = [&watchdog] { watchdog.frameStarts(); },
                      .afterFrame = [&watchdog] { watchdog.frameEnds(); }}) {}

  void playOneEvent() {
    const std::uint64_t roll = dice_.below(100);
    if (roll < 50) {
      tap(roll < 25 ? aimedPoint() : anyPoint());
    } else if (roll < 65) {
      drag();
    } else if (roll < 70) {
      app_.dispatch(InputEvent::keyReleased(engine::KeyCode::Back));
    } else if (roll < 80) {
      app_.dispatch(InputEvent::tiltReading(tiltReading()));
    } else if (roll < 83) {
      app_.dispatch(InputEvent::lifecycle(InputType::Background));
      frames(dice_.between(1, 30));
      app_.dispatch(InputEvent::lifecycle(InputType::Foreground));
    } else {
      frames(dice_.between(1, 120));
    }
    frames(dice_.between(0, 10));
  }

 private:
  Vec2 anyPoint() { return {dice_.real(-10, 490), dice_.real(-10, 810)}; }
  // Mostly what a hand gives; now and then a hard shake up to the sensor's 16 g, and rarely
  // what only a broken sensor or a made-up event would send. How hard comes from dice of its
  // own: the main dice roll as they did before there were hard readings, so every seed still
  // plays its run of screens and touches.
  engine::TiltReading tiltReading() {
    engine::TiltReading reading{dice_.real(-1.5f, 1.5f), dice_.real(-1.5f, 1.5f),
                                dice_.real(-1.0f, 1.0f), app_.gameTime()};
    const std::uint64_t kind = sensorDice_.below(20);
    if (kind < 14) return reading;
    const double scale = kind < 19 ? 16.0 / 1.5 : 1e38;
    reading.x *= scale;
    reading.y *= scale;
    if (kind == 19 && sensorDice_.chance(30)) {
      reading.x = sensorDice_.chance(50) ? std::numeric_limits<double>::quiet_NaN()
                                         : std::numeric_limits<double>::infinity();
    }
    return reading;
  }
  Vec2 aimedPoint() {
    const engine::Scene* scene = app_.runningScene();
    const std::vector<Vec2> areas = touchAreas(scene != nullptr ? scene->name() : "");
    if (areas.empty()) return anyPoint();
    const Vec2 centre = areas[dice_.below(areas.size())];
    return {centre.x + dice_.real(-3, 3), centre.y + dice_.real(-3, 3)};
  }
  void tap(Vec2 at) {
    app_.dispatch(InputEvent::touch(InputType::TouchBegan, at));
    frames(dice_.between(0, 3));
    app_.dispatch(InputEvent::touch(InputType::TouchEnded, at));
  }
  void drag() {
    Vec2 at = dice_.chance(50) ? aimedPoint() : anyPoint();
    const Vec2 step{dice_.real(-60, 60), dice_.real(-60, 60)};
    app_.dispatch(InputEvent::touch(InputType::TouchBegan, at));
    for (long i = dice_.between(1, 6); i > 0; --i) {
      frames(dice_.between(0, 2));
      at = at + step;
      app_.dispatch(InputEvent::touch(InputType::TouchMoved, at));
    }
    app_.dispatch(InputEvent::touch(InputType::TouchEnded, at));
  }
  void frames(long count) { driver_.runFrames(count); }

  engine::App& app_;
  Dice& dice_;
  Dice& sensorDice_;
  engine::FrameDriver driver_;
};

}  // namespace

MonkeyReport runMonkey(engine::Renderer& renderer, engine::Platform& platform,
                       engine::KeyValueStore& store, const MonkeyOptions& options) {
  MonkeyReport report;
  Dice dice(options.seed);
  Dice sensorDice(options.seed ^ 0x9e3779b97f4a7c15ull);
  Watchdog watchdog;
  // The rooms the game will play, read as the game reads them; their faults the game says.
  std::vector<std::string> faults;
  const int lastLevel = loadCatalogue(platform, options.assetRoot, {}, faults).levelCount();
  Invariants invariants(lastLevel);
  // A player somewhere in the game, so that the run meets every room, not only the first.
  if (!store.findInt(Progress::kBestLevelKey)) {
    store.setInt(Progress::kBestLevelKey, static_cast<int>(dice.between(1, lastLevel)));
  }
  while (report.events < options.events && report.failure.empty()) {
    engine::App* running = nullptr;
    auto host = makeDesktopHost(
        DesktopHostKind::Full, [&running] { running->end(); },
        [&running](std::string_view note) { showNote(*running, std::string(note)); });
    ++report.launches;
    std::unique_ptr<engine::App> started =
        startGame({renderer, platform, store, *host, options.assetRoot}, nullptr);
    running = started.get();
    if (!started) {
      report.failure = "the game did not start";
      break;
    }
    engine::App& app = *started;
    Monkey monkey(app, dice, sensorDice, watchdog);
    while (!app.hasEnded() && report.events < options.events) {
      const engine::Scene* scene = app.runningScene();
      ++report.screens[scene != nullptr ? scene->name() : "(none)"];
      monkey.playOneEvent();
      ++report.events;
      report.failure = invariants.check(app, store);
      if (!report.failure.empty()) {
        report.failure += " (after event " + std::to_string(report.events) + ")";
        break;
      }
    }
    report.frames += app.frameCount();
  }
  return report;
}

std::string describeReport(const MonkeyOptions& options, const MonkeyReport& report) {
  std::string line = "monkey: seed " + std::to_string(options.seed) + ", " +
                     std::to_string(report.events) + " events, " + std::to_string(report.frames) +
                     " frames, " + std::to_string(report.launches) + " launches; screens:";
  for (const auto& [screen, events] : report.screens) {
    line += " " + screen + " " + std::to_string(events);
  }
  return line;
}

}  // namespace roomcode
