// Room files come from whoever makes a pack. Whatever the text, the pack reader either gives a
// room the game can play as it stands (every field in its documented range, every picture one
// that is there) or leaves the pack out with faults of one line each, every one naming the room
// file and a line of its text; no other failure may escape it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "game/levels/data/pack.h"

namespace {

using roomcode::requireProperty;

constexpr std::string_view kRoomFile = "packs/fuzz/rooms/01.json";

// The fuzzed room in a pack of one room, beside a few pictures of the pack's own and the game's.
class FuzzedPackFiles : public roomcode::PackFiles {
 public:
  explicit FuzzedPackFiles(std::string_view room) : room_(room) {}

  bool readText(const std::string& assetPath, std::string& text, std::string* error) override {
    if (assetPath == "packs/fuzz/pack.json") {
      text = R"({"format": 1, "name": "fuzz", "rooms": ["rooms/01.json"]})";
    } else if (assetPath == kRoomFile) {
      text = room_;
    } else {
      if (error != nullptr) *error = "no such file";
      return false;
    }
    return true;
  }
  std::optional<PictureSize> pictureSize(const std::string& assetPath, int density) override {
    const auto it = pictures().find(assetPath);
    if (it == pictures().end()) return std::nullopt;
    return PictureSize{it->second.width * density, it->second.height * density};
  }
  bool hasDensitySet(int) override { return true; }
  std::string displayName(const std::string& assetPath) const override { return assetPath; }

  static const std::map<std::string, PictureSize>& pictures() {
    static const std::map<std::string, PictureSize> there = {
        {"Level1to20/bg1.png", {480, 800}},
        {"Level1to20/bg2.png", {480, 800}},
        {"Level1to20/paint15.png", {100, 100}},
        {"Level1to20/paint152.png", {80, 120}},
        {"packs/fuzz/pictures/note.png", {80, 50}},
        {"Level1to20/door1.png", {108, 256}},
        {"Image/keypad.jpg", {52, 52}}};
    return there;
  }

 private:
  std::string room_;
};

bool isPicture(const std::string& path) {
  return FuzzedPackFiles::pictures().contains(path) && path.find("door1") == std::string::npos &&
         path.find("keypad") == std::string::npos;
}

void checkRoom(const roomcode::LevelSpec& room) {
  using roomcode::Mechanics;
  requireProperty(room.number == 1, "a room numbered other than where it was read");
  requireProperty(isPicture(room.background), "a background that is not there");
  requireProperty(!room.hintText.empty() && room.hintText.size() <= 400,
                  "a hint empty or too long");
  requireProperty(room.hintScale >= 0.1f && room.hintScale <= 1.0f, "a hint scale out of range");
  const bool digits = std::all_of(room.answerCode.begin(), room.answerCode.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  if (room.mechanics == Mechanics::PushDoor) {
    requireProperty(room.answerCode.empty(), "a push-door room with a code");
  } else {
    requireProperty(
        digits && !room.answerCode.empty() && room.answerCode.size() <= roomcode::kLongestEntry,
        "a code the keypad cannot take");
  }
  requireProperty(room.tiltBalls.empty() == (room.mechanics != Mechanics::Tilt),
                  "balls in a room that does not tilt, or a tilt room without");
  for (const roomcode::PropSpec& prop : room.props) {
    requireProperty(isPicture(prop.image), "a prop whose picture is not there");
    requireProperty(prop.x >= 0 && prop.x <= 1 && prop.y >= 0 && prop.y <= 1,
                    "a prop outside the room");
    requireProperty(prop.z >= 2 && prop.z <= 4, "a prop's z out of range");
    requireProperty(prop.scale >= 0.1f && prop.scale <= 4, "a prop's scale out of range");
  }
  for (const roomcode::TiltBall& ball : room.tiltBalls) {
    requireProperty(ball.x >= 0 && ball.x <= 1 && ball.y >= 0 && ball.y <= 1,
                    "a ball outside the room");
    requireProperty(ball.gainX >= 0 && ball.gainX <= 100 && ball.gainY >= 0 && ball.gainY <= 100,
                    "a ball's gain out of range");
  }
}

// Every fault is "packs/fuzz/rooms/01.json:LINE: message" or, unread, "…json: message", with
// LINE one of the text's lines.
void checkFault(const std::string& fault, std::string_view text) {
  requireProperty(fault.find('\n') == std::string::npos, "a fault of more than a line");
  requireProperty(fault.starts_with(std::string(kRoomFile) + ":"), "a fault naming no room file");
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  std::size_t at = kRoomFile.size() + 1;
  std::size_t line = 0;
  for (; at < fault.size() && fault[at] >= '0' && fault[at] <= '9' && line <= lines + 1; ++at) {
    line = line * 10 + static_cast<std::size_t>(fault[at] - '0');
  }
  requireProperty(line >= 1 && line <= lines + 1, "a fault naming a line the text does not have");
  requireProperty(fault.compare(at, 2, ": ") == 0 && fault.size() > at + 2,
                  "a fault that says nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzedPackFiles files(text);
  const roomcode::PackReading reading = roomcode::readPack(files, "packs/fuzz", 1);
  requireProperty(reading.pack.has_value() == reading.faults.empty(),
                  "a pack both read and refused, or neither");
  if (reading.pack) {
    requireProperty(reading.pack->rooms.size() == 1, "a pack of one room read as another count");
    checkRoom(reading.pack->rooms.front());
  }
  for (const std::string& fault : reading.faults) checkFault(fault, text);
  return 0;
}
