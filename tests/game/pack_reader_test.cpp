// The pack reader on packs held in memory: what a sound pack reads into, and the one line each
// hand-broken pack gets.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "game/levels/data/pack.h"

namespace {

using roomcode::PackFiles;

// A pack's files by asset path, and the pictures there are, by density and path.
class MemoryPackFiles : public PackFiles {
 public:
  // File contents by asset path. A test breaks a pack by editing or replacing an entry before it
  // calls the reader.
  std::map<std::string, std::string> texts;
  // Pixel sizes under the density and the path together, so one picture can be there at 1x and
  // missing at 3x.
  std::map<std::pair<int, std::string>, PictureSize> pictures;
  int lowest = 1;  // the sets there are: lowest … densities
  int densities = 3;

  // The picture at every density, `width` × `height` at 1×.
  void picture(const std::string& path, int width, int height) {
    // Each set holds the picture at its own pixel size: a 60 × 60 picture is entered as 60, 120
    // and 180 pixels square.
    for (int density = 1; density <= 3; ++density) {
      pictures[{density, path}] = {width * density, height * density};
    }
  }

  // On a missing path `text` is left as it was and the reason is written only if the caller passed
  // somewhere to put it. That reason ends up in the fault line, as the case of rooms/02.json below
  // expects.
  bool readText(const std::string& assetPath, std::string& text, std::string* error) override {
    const auto it = texts.find(assetPath);
    if (it == texts.end()) {
      if (error != nullptr) *error = "no such file";
      return false;
    }
    text = it->second;
    return true;
  }
  // An empty result means that this density has no such picture, even where the density set itself
  // exists.
  std::optional<PictureSize> pictureSize(const std::string& assetPath, int density) override {
    const auto it = pictures.find({density, assetPath});
    if (it == pictures.end()) return std::nullopt;
    return it->second;
  }
  // Answers from the range alone and not from the pictures entered. That lets a test have a set
  // that exists but lacks one picture, which is a fault, or no such set at all, which is not.
  bool hasDensitySet(int density) override { return density >= lowest && density <= densities; }
  // The path is shown unchanged, so the expected fault lines can start with the plain asset path.
  std::string displayName(const std::string& assetPath) const override { return assetPath; }
};

constexpr char kPackJson[] = R"({
  "format": 1,
  "name": "Test rooms",
  "rooms": ["rooms/01.json"]
}
)";

// Line by line: the lines the faults below name.
constexpr char kRoomJson[] = R"({
  "background": "pictures/bg.png",
  "props": [
    {"image": "pictures/clock.png", "x": 0.2, "y": 0.65, "z": 3, "scale": 1.5}
  ],
  "hint": "Read the clock",
  "hintByVideo": true,
  "code": "0915",
  "mechanics": "keypad"
}
)";

class PackReaderTest : public testing::Test {
 protected:
  MemoryPackFiles files;

  // Sets up a pack without faults, so that each test changes one thing and any fault comes from
  // that change. The last two pictures have no pack folder in their path, as they belong to the
  // game.
  PackReaderTest() {
    files.texts["packs/test/pack.json"] = kPackJson;
    files.texts["packs/test/rooms/01.json"] = kRoomJson;
    files.picture("packs/test/pictures/bg.png", 480, 800);
    files.picture("packs/test/pictures/clock.png", 60, 60);
    // The room's own pictures, which props keep clear of.
    files.picture("Level1to20/door1.png", 108, 256);
    files.picture("Image/keypad.jpg", 52, 52);
  }

  // The room file with `from` replaced by `to` (which must be there).
  void changeRoom(const std::string& from, const std::string& to) {
    // Edits the stored text in place, so a second call works on the result of the first. Only the
    // first match is replaced, so `from` must be long enough to pick out the right spot.
    std::string& room = files.texts["packs/test/rooms/01.json"];
    const std::size_t at = room.find(from);
    // Without this check a misspelt `from` would leave the room whole, and the test would go on
    // with a pack that was never changed.
    ASSERT_NE(at, std::string::npos) << from;
    room.replace(at, from.size(), to);
  }
};

TEST_F(PackReaderTest, ASoundPackReadsIntoRecordsNumberedOnWithThePacksOwnPictures) {
  // The last argument is the number the pack's first room gets, here 31, as if thirty rooms came
  // before it.
  const roomcode::PackReading reading = roomcode::readPack(files, "packs/test", 31);
  // The streamed text is evaluated only when the assertion fails, so front() is not called on the
  // empty list of a good reading.
  ASSERT_TRUE(reading.faults.empty()) << reading.faults.front();
  ASSERT_TRUE(reading.pack.has_value());
  EXPECT_EQ(reading.pack->name, "Test rooms");
  EXPECT_EQ(reading.pack->folder, "packs/test");
  ASSERT_EQ(reading.pack->rooms.size(), 1u);
  const roomcode::LevelSpec& room = reading.pack->rooms.front();
  EXPECT_EQ(room.number, 31);
  EXPECT_EQ(room.background, "packs/test/pictures/bg.png");
  ASSERT_EQ(room.props.size(), 1u);
  EXPECT_EQ(room.props[0].image, "packs/test/pictures/clock.png");
  EXPECT_EQ(room.props[0].x, 0.2f);
  EXPECT_EQ(room.props[0].y, 0.65f);
  EXPECT_EQ(room.props[0].z, 3);
  EXPECT_EQ(room.props[0].scale, 1.5f);
  EXPECT_EQ(room.hintText, "Read the clock");
  EXPECT_TRUE(room.hintByVideo);
  EXPECT_EQ(room.answerCode, "0915") << "a code is text: its leading zero stays";
  EXPECT_EQ(room.mechanics, roomcode::Mechanics::Keypad);
  EXPECT_EQ(room.hintScale, 0.3f) << "left out, the default";
  EXPECT_TRUE(room.tiltBalls.empty());
}

// The base pack's rooms name the game's own pictures, which no pack folder holds; a name says
// which it is, so the same path in the pack stays the pack's.
TEST_F(PackReaderTest, APictureNamedAsTheGamesIsTheGamesSharedOne) {
  files.picture("Level1to20/clock.png", 60, 60);
  // The pack gets a picture under the same relative path as the game's, so only the "game/" in
  // front can decide between them.
  files.picture("packs/test/Level1to20/clock.png", 40, 40);
  changeRoom("pictures/clock.png", "game/Level1to20/clock.png");
  roomcode::PackReading reading = roomcode::readPack(files, "packs/test", 1);
  ASSERT_TRUE(reading.pack.has_value()) << reading.faults.front();
  EXPECT_EQ(reading.pack->rooms.front().props[0].image, "Level1to20/clock.png");
  // The room now holds the name from the first change, so this call only takes the "game/" off
  // again.
  changeRoom("game/Level1to20/clock.png", "Level1to20/clock.png");
  reading = roomcode::readPack(files, "packs/test", 1);
  ASSERT_TRUE(reading.pack.has_value()) << reading.faults.front();
  EXPECT_EQ(reading.pack->rooms.front().props[0].image, "packs/test/Level1to20/clock.png");
}

// One edit to the good room file and the single fault it must cause.
struct BrokenRoom {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits only.
  const char* name;
  std::string from;
  std::string to;
  // Starts with the line number; the test puts the room file's path and a colon in front.
  std::string fault;  // the one line it gives
};

// GoogleTest picks this up for the parameter and prints the case's name in place of the strings it
// holds.
void PrintTo(const BrokenRoom& broken, std::ostream* out) { *out << broken.name; }

class BrokenRoomTest : public PackReaderTest, public testing::WithParamInterface<BrokenRoom> {};

TEST_P(BrokenRoomTest, GivesItsOneLineAndLeavesThePackOut) {
  changeRoom(GetParam().from, GetParam().to);
  const roomcode::PackReading reading = roomcode::readPack(files, "packs/test", 1);
  EXPECT_FALSE(reading.pack.has_value());
  // Exactly one line is expected, so a fault must not bring others after it. As an ASSERT it also
  // keeps front() off an empty list.
  ASSERT_EQ(reading.faults.size(), 1u) << testing::PrintToString(reading.faults);
  EXPECT_EQ(reading.faults.front(), "packs/test/rooms/01.json:" + GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRoomTest,
    testing::Values(
        BrokenRoom{"MissingPicture", "pictures/clock.png", "pictures/gone.png",
                   "4: picture \"pictures/gone.png\" is missing at 1x "
                   "(packs/test/pictures/gone.png)"},
        BrokenRoom{"EightDigitCode", "\"0915\"", "\"12345678\"",
                   "8: \"code\" must be 1 to 7 digits, not \"12345678\""},
        BrokenRoom{"CodeOfLetters", "\"0915\"", "\"09a5\"",
                   "8: \"code\" must be 1 to 7 digits, not \"09a5\""},
        BrokenRoom{"PropOverTheDoor", "\"x\": 0.2, \"y\": 0.65", "\"x\": 0.51, \"y\": 0.5",
                   "4: prop \"packs/test/pictures/clock.png\" covers the door and the stairs"},
        BrokenRoom{"PropOverTheDoorsEdge", "\"x\": 0.2, \"y\": 0.65", "\"x\": 0.323, \"y\": 0.4",
                   "4: prop \"packs/test/pictures/clock.png\" covers the door"},
        BrokenRoom{"PropOverTheKeypadIcon", "\"x\": 0.2, \"y\": 0.65", "\"x\": 0.77, \"y\": 0.6",
                   "4: prop \"packs/test/pictures/clock.png\" covers the keypad icon"},
        BrokenRoom{"PropOverTheHomeButton", "\"x\": 0.2, \"y\": 0.65", "\"x\": 0.86, \"y\": 0.09",
                   "4: prop \"packs/test/pictures/clock.png\" covers the home button"},
        BrokenRoom{"PropOutsideTheRoom", "\"x\": 0.2,", "\"x\": 0.03,",
                   "4: prop \"packs/test/pictures/clock.png\" reaches outside the room"},
        BrokenRoom{"BadJson", "\"hintByVideo\": true,", "\"hintByVideo\": true",
                   "8: not JSON: syntax error while parsing object - unexpected string literal; "
                   "expected '}'"},
        BrokenRoom{"PathOutOfThePack", "pictures/bg.png", "../../Image/hint.png",
                   "2: picture \"../../Image/hint.png\" must be a relative path inside the pack "
                   "(no \"..\", no leading \"/\", no \"\\\")"},
        BrokenRoom{"AbsolutePath", "pictures/bg.png", "/etc/passwd.png",
                   "2: picture \"/etc/passwd.png\" must be a relative path inside the pack (no "
                   "\"..\", no leading \"/\", no \"\\\")"},
        BrokenRoom{"Backslash", "pictures/bg.png", "pictures\\\\bg.png",
                   "2: picture \"pictures\\bg.png\" must be a relative path inside the pack (no "
                   "\"..\", no leading \"/\", no \"\\\")"},
        BrokenRoom{"NumberAsText", "\"x\": 0.2,", "\"x\": \"0.2\",", "4: \"x\" must be a number"},
        BrokenRoom{"ScaleOutOfRange", "\"scale\": 1.5", "\"scale\": 0",
                   "4: \"scale\" must be from 0.1 to 4"},
        BrokenRoom{"MisspeltField", "\"hintByVideo\"", "\"hintbyvideo\"",
                   "7: unknown field \"hintbyvideo\""},
        BrokenRoom{"UnknownMechanics", "\"keypad\"", "\"lever\"",
                   "9: \"mechanics\" must be \"push-door\", \"keypad\" or \"tilt\""},
        BrokenRoom{"TiltWithoutBalls", "\"keypad\"", "\"tilt\"",
                   "1: a tilt room needs at least one ball in \"tiltBalls\""},
        BrokenRoom{"PushDoorWithACode", "\"keypad\"", "\"push-door\"",
                   "8: a push-door room has no code: \"code\" must be \"\""},
        BrokenRoom{"NumberPastADouble", "\"x\": 0.2,", "\"x\": 1e999,",
                   "4: not JSON: number overflow parsing '1e999'"},
        BrokenRoom{"NestedTooDeep", "\"keypad\"",
                   "\"keypad\", \"deep\": " + std::string(16, '[') + std::string(16, ']'),
                   "1: nested deeper than 16 levels"},
        BrokenRoom{"MissingHint", "\"hint\": \"Read the clock\",", "", "1: \"hint\" is missing"}),
    [](const testing::TestParamInfo<BrokenRoom>& room) { return std::string(room.param.name); });

TEST_F(PackReaderTest, APictureMissingFromADenserSetIsAFaultOnlyWhereTheAssetsHaveThatSet) {
  // Takes away only the 3x picture; the 1x and 2x ones stay, so the fault can name 3x alone.
  files.pictures.erase({3, "packs/test/pictures/clock.png"});
  const roomcode::PackReading reading = roomcode::readPack(files, "packs/test", 1);
  ASSERT_EQ(reading.faults.size(), 1u);
  EXPECT_EQ(reading.faults.front(),
            "packs/test/rooms/01.json:4: picture \"pictures/clock.png\" is missing at 3x "
            "(packs/test/pictures/clock.png)");
  // hasDensitySet(3) now says no, so the same missing picture is no longer asked for.
  files.densities = 2;
  EXPECT_TRUE(roomcode::readPack(files, "packs/test", 1).pack.has_value())
      << "assets without a 3x set draw from the 2x one";
}

// A page loads one set alone: the 2x set's pictures are twice their design size.
TEST_F(PackReaderTest, AssetsOfADenserSetAloneAreCheckedAgainstItInDesignUnits) {
  files.lowest = 2;
  files.densities = 2;
  // Drops the 1x and 3x entries, so a reader that still looked for a 1x picture would find none
  // and report it.
  std::erase_if(files.pictures, [](const auto& picture) { return picture.first.first != 2; });
  // Clear of the door at its design size; a picture taken at its 2x size would cover it.
  changeRoom("\"x\": 0.2, \"y\": 0.65", "\"x\": 0.27, \"y\": 0.5");
  // The clock's centre is at 0.27 × 480 = 129.6. At its design size it reaches 60 × 1.5 / 2 = 45
  // units to the right, to 174.6. Its 120 pixels taken as units would reach 90, to 219.6, and so
  // into the door.
  const roomcode::PackReading reading = roomcode::readPack(files, "packs/test", 1);
  ASSERT_TRUE(reading.pack.has_value()) << reading.faults.front();
  EXPECT_EQ(reading.pack->rooms.front().props[0].image, "packs/test/pictures/clock.png");
  files.pictures.erase({2, "packs/test/pictures/clock.png"});
  const roomcode::PackReading missing = roomcode::readPack(files, "packs/test", 1);
  ASSERT_EQ(missing.faults.size(), 1u);
  EXPECT_EQ(missing.faults.front(),
            "packs/test/rooms/01.json:4: picture \"pictures/clock.png\" is missing at 2x "
            "(packs/test/pictures/clock.png)");
}

TEST_F(PackReaderTest, ThePackFileNamesItsOwnFaults) {
  struct Case {
    std::string packJson;
    std::string fault;
  };
  const Case cases[] = {
      {R"({"format": 2, "name": "x", "rooms": ["rooms/01.json"]})",
       "packs/test/pack.json:1: \"format\" must be 1"},
      {"{\"format\": 1,\n \"name\": \"x\",\n \"rooms\": []}",
       "packs/test/pack.json:3: \"rooms\" must list 1 to 999 room files"},
      {"{\"format\": 1, \"name\": \"x\",\n \"rooms\": [\"rooms/01.json\",\n \"rooms/01.json\"]}",
       "packs/test/pack.json:3: room \"rooms/01.json\" is listed twice"},
      {"{\"format\": 1, \"name\": \"x\",\n \"rooms\": [\"../base/rooms/01.json\"]}",
       "packs/test/pack.json:2: a room must be a relative path inside the pack (no \"..\", no "
       "leading \"/\", no \"\\\")"},
      {"{\"format\": 1, \"name\": \"x\", \"rooms\": [\"rooms/02.json\"]}",
       "packs/test/rooms/02.json: cannot be read: no such file"},
      {"[1, 2]", "packs/test/pack.json:1: not a JSON object"},
  };
  for (const Case& c : cases) {
    // Only the pack file changes from case to case; rooms/01.json stays good, so it adds no fault
    // of its own.
    files.texts["packs/test/pack.json"] = c.packJson;
    const roomcode::PackReading reading = roomcode::readPack(files, "packs/test", 1);
    EXPECT_FALSE(reading.pack.has_value()) << c.packJson;
    ASSERT_EQ(reading.faults.size(), 1u) << c.packJson;
    EXPECT_EQ(reading.faults.front(), c.fault);
  }
}

TEST(PackPathTest, OnlyRelativeForwardPathsWithoutDotPartsStayInsideThePack) {
  // Two dots inside a longer name are allowed. Only a part that is exactly ".." climbs out of a
  // folder, and "..a.png" or "a..b" is not one.
  for (const char* inside : {"a.png", "pictures/a.png", "a/b/c.jpg", "..a.png", "a..b/c"}) {
    EXPECT_TRUE(roomcode::isPackRelativePath(inside)) << inside;
  }
  // Empty parts are refused as well as dot parts: "a//b.png" has one in the middle, "a/" one at
  // the end, and the empty string is nothing else.
  for (const char* outside : {"", "/a.png", "../a.png", "a/../../b.png", "a/./b.png", "a//b.png",
                              "a\\b.png", "a/", ".", ".."}) {
    EXPECT_FALSE(roomcode::isPackRelativePath(outside)) << outside;
  }
}

}  // namespace
