// Every picture of the game is built with the pixel size and the file format its screen
// was laid out for: sizes decide touch boxes and positions, so a picture one pixel off is a
// behaviour change, not a cosmetic one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/levels/room_layout.h"
#include "support/base_pack.h"
#include "support/picture.h"

namespace {

using testing_support::builtAssetPath;
using testing_support::loadPicture;

// Holds one table of pictures against the files that were built. Each row becomes a test of its
// own, which reads the raw header for the file format and then decodes the picture for its size
// and transparency. The same table answers whether a picture named by a level is known, so the
// level check and the row tests together tie a level's pictures to real files. The search for time
// stamps goes by the folders instead and reads every PNG in the three sets. The two PNG formats
// share one header and differ only in whether some pixel must be transparent.
enum class Format { Jpeg, PngWithAlpha, PngOpaque };

// The path is relative to the built assets. It also serves as the test's name and as the key a
// level's picture is looked up by. Sizes are in pixels.
struct Expected {
  const char* path;
  int width;
  int height;
  Format format;
};

// GoogleTest prints a failing test's parameter through this; without it the message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Expected& e) { return out << e.path; }

// A path may stand here only once, since the test names are made from the paths and GoogleTest
// refuses duplicates. A picture that a level newly names needs a row here too, or the catalogue
// test at the end fails.
constexpr Expected kPictures[] = {
    {"Image/lvlbg.jpg", 480, 800, Format::Jpeg},
    {"Image/lode.png", 240, 240, Format::PngWithAlpha},
    {"Image/L.png", 60, 72, Format::PngWithAlpha},
    {"Image/O.png", 60, 72, Format::PngWithAlpha},
    {"Image/A.png", 60, 72, Format::PngWithAlpha},
    {"Image/D.png", 60, 72, Format::PngWithAlpha},
    {"Image/I.png", 60, 72, Format::PngWithAlpha},
    {"Image/N.png", 60, 72, Format::PngWithAlpha},
    {"Image/G.png", 60, 72, Format::PngWithAlpha},
    {"Image/mainbg.jpg", 480, 800, Format::Jpeg},
    {"Image/play1.png", 220, 84, Format::PngWithAlpha},
    {"Image/play2.png", 220, 84, Format::PngWithAlpha},
    {"Image/likebtn.png", 140, 64, Format::PngWithAlpha},
    {"Image/morebtn.png", 140, 64, Format::PngWithAlpha},
    {"Image/unlock.png", 104, 104, Format::PngWithAlpha},
    {"Image/lock.png", 104, 104, Format::PngWithAlpha},
    {"Image/coming.jpg", 480, 800, Format::Jpeg},
    {"Image/stairs.png", 120, 336, Format::PngOpaque},
    {"Image/lowpannel2.png", 480, 112, Format::PngOpaque},
    // The room's layout places the video button and the hint label by this size.
    {"Image/hint.png", static_cast<int>(roomcode::room_layout::kHintPanelWidth),
     static_cast<int>(roomcode::room_layout::kHintPanelHeight), Format::PngWithAlpha},
    {"Image/videobtn.png", 84, 42, Format::PngWithAlpha},
    {"Image/keypad.jpg", 52, 52, Format::Jpeg},
    {"Image/codekeypad.jpg", 280, 380, Format::Jpeg},
    {"Image/keypressed.png", 46, 38, Format::PngWithAlpha},
    {"Image/keylightred.png", 28, 28, Format::PngWithAlpha},
    {"Image/keylightgreen.png", 28, 28, Format::PngWithAlpha},
    {"Image/pagedot.png", 16, 16, Format::PngWithAlpha},
    {"Image/note.png", 360, 44, Format::PngWithAlpha},
    {"Image/soundbtn.png", 52, 52, Format::PngWithAlpha},
    {"Image/soundon.png", 32, 32, Format::PngWithAlpha},
    {"Image/soundoff.png", 32, 32, Format::PngWithAlpha},
    {"Image/vibrationon.png", 32, 32, Format::PngWithAlpha},
    {"Image/vibrationoff.png", 32, 32, Format::PngWithAlpha},
    {"Level1to20/door1.png", 108, 256, Format::PngOpaque},
    {"Level1to20/bg1.png", 480, 800, Format::PngWithAlpha},
    {"Level1to20/bg2.png", 480, 800, Format::PngWithAlpha},
    {"Level1to20/bg3.png", 480, 800, Format::PngWithAlpha},
    {"Level1to20/whiteCircle.png", 40, 40, Format::PngWithAlpha},
    {"Level1to20/ballmarkR.png", 22, 22, Format::PngWithAlpha},
    {"Level1to20/ballmarkG.png", 22, 22, Format::PngWithAlpha},
    {"Level1to20/ballmarkB.png", 22, 22, Format::PngWithAlpha},
    // The clue pictures of levels 2–15.
    {"Level1to20/clock.png", 140, 176, Format::PngWithAlpha},
    {"Level1to20/paint1.png", 360, 140, Format::PngWithAlpha},
    {"Level1to20/therrmometer.png", 112, 200, Format::PngWithAlpha},
    {"Level1to20/boiling.png", 120, 88, Format::PngWithAlpha},
    {"Level1to20/ice.png", 104, 80, Format::PngWithAlpha},
    {"Level1to20/num1.png", 136, 36, Format::PngWithAlpha},
    {"Level1to20/num2.png", 136, 36, Format::PngWithAlpha},
    {"Level1to20/pencil2H.png", 160, 28, Format::PngWithAlpha},
    {"Level1to20/pencil4B.png", 160, 28, Format::PngWithAlpha},
    {"Level1to20/pencil8.png", 160, 28, Format::PngWithAlpha},
    {"Level1to20/pencil2B.png", 160, 28, Format::PngWithAlpha},
    {"Level1to20/paint2.jpg", 160, 200, Format::Jpeg},
    {"Level1to20/star1.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/star2.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/star3.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/star4.png", 112, 96, Format::PngWithAlpha},
    {"Level1to20/star5.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/paint3.png", 150, 280, Format::PngWithAlpha},
    {"Level1to20/comb.png", 320, 96, Format::PngWithAlpha},
    {"Level1to20/paint4.png", 280, 160, Format::PngWithAlpha},
    {"Level1to20/paint5.png", 352, 120, Format::PngWithAlpha},
    {"Level1to20/paint6.png", 160, 200, Format::PngWithAlpha},
    {"Level1to20/paint7.png", 160, 300, Format::PngWithAlpha},
    {"Level1to20/paint8.png", 160, 248, Format::PngWithAlpha},
    {"Level1to20/paint9.png", 140, 248, Format::PngWithAlpha},
    // The clue pictures of levels 17–30.
    {"Level1to20/paint10.png", 320, 96, Format::PngWithAlpha},
    {"Level1to20/flowerport4.png", 96, 136, Format::PngWithAlpha},
    {"Level1to20/paint11.png", 120, 48, Format::PngWithAlpha},
    {"Level1to20/paint12.png", 120, 48, Format::PngWithAlpha},
    {"Level1to20/Booktable.png", 160, 136, Format::PngWithAlpha},
    {"Level1to20/Tv.png", 200, 144, Format::PngWithAlpha},
    {"Level1to20/calendar.png", 120, 150, Format::PngWithAlpha},
    {"Level1to20/paint13.png", 220, 72, Format::PngWithAlpha},
    {"Level1to20/paint14.png", 120, 120, Format::PngWithAlpha},
    {"Level1to20/paint142.png", 120, 120, Format::PngWithAlpha},
    {"Level1to20/paint143.png", 180, 72, Format::PngWithAlpha},
    {"Level1to20/paint15.png", 100, 100, Format::PngWithAlpha},
    {"Level1to20/paint152.png", 100, 100, Format::PngWithAlpha},
    {"Level1to20/paint16.png", 240, 112, Format::PngWithAlpha},
    {"Level1to20/waterjug1.png", 100, 150, Format::PngWithAlpha},
    {"Level1to20/waterjug2.png", 100, 150, Format::PngWithAlpha},
    {"Level1to20/waterjug3.png", 100, 150, Format::PngWithAlpha},
    {"Level1to20/shap1.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/shap2.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/shap3.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/shap4.png", 72, 72, Format::PngWithAlpha},
    {"Level1to20/paint17.png", 220, 72, Format::PngWithAlpha},
    {"Level1to20/paint18.png", 140, 200, Format::PngWithAlpha},
    {"Level1to20/graph1.png", 160, 200, Format::PngWithAlpha},
    {"Level1to20/graph2.png", 160, 200, Format::PngWithAlpha},
    {"Level1to20/bucket1.png", 120, 130, Format::PngWithAlpha},
    {"Level1to20/bucket2.png", 160, 72, Format::PngWithAlpha},
    {"Level1to20/bucket3.png", 160, 72, Format::PngWithAlpha},
    {"Level1to20/cup.png", 40, 36, Format::PngWithAlpha},
    {"Level1to20/paint19.jpg", 176, 240, Format::Jpeg},
    {"Level1to20/paint191.png", 116, 52, Format::PngWithAlpha},
    {"Level1to20/Speedometer.jpg", 160, 160, Format::Jpeg},
    {"Level1to20/puzzle1.jpg", 240, 160, Format::Jpeg},
    {"Level1to20/puzzle2.jpg", 160, 152, Format::Jpeg},
};

// Gives fewer bytes than asked for when the file is shorter, and none when it is missing or empty,
// so callers check the size before they index.
std::vector<std::uint8_t> firstBytes(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  // A short read still leaves its bytes in the buffer; gcount tells how many are real, and the
  // zeros after them are cut off.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// A JPEG opens with the start-of-image marker FF D8, and the third byte is the FF that begins the
// next marker.
bool isJpeg(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// 8 bits per channel, red, green, blue and alpha: straight alpha is what the renderer blends.
bool isPngRgba8(const std::vector<std::uint8_t>& bytes) {
  constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Offsets from the start of the file: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
  // then 4 each for width and height make 24. The colour type is the byte after that.
  constexpr std::size_t kBitDepth = 24;
  constexpr std::size_t kColourType = 25;
  constexpr std::uint8_t kRgba = 6;
  // The size test comes first because it guards all the reads after it: with more than 25 bytes,
  // both the 8 of the signature and the two header fields are there.
  return bytes.size() > kColourType &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) && bytes[kBitDepth] == 8 &&
         bytes[kColourType] == kRgba;
}

// Counts each pixel that is not fully opaque, so a soft edge with alpha 254 counts as much as an
// empty corner.
int transparentPixels(const testing_support::Picture& picture) {
  return static_cast<int>(std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                        [](const testing_support::Rgba& p) { return p.a < 255; }));
}

class BuiltPicture : public testing::TestWithParam<Expected> {};

TEST_P(BuiltPicture, HasItsSizeAndFormat) {
  const Expected& expected = GetParam();
  const std::string path = builtAssetPath(expected.path);
  // 32 bytes are enough for both format checks, the furthest of which reads byte 25.
  const std::vector<std::uint8_t> header = firstBytes(path, 32);
  // Stops here for a missing file, so that the message names the path before anything tries to
  // decode it.
  ASSERT_FALSE(header.empty()) << path << " was not built";

  if (expected.format == Format::Jpeg) {
    EXPECT_TRUE(isJpeg(header)) << "a .jpg path must hold a real JPEG";
  } else {
    // Holds for opaque PNGs as well: they must carry an alpha channel even though each pixel in it
    // is 255.
    EXPECT_TRUE(isPngRgba8(header)) << "expected an 8-bit RGBA PNG";
  }

  const testing_support::Picture picture = loadPicture(path);
  EXPECT_EQ(picture.width, expected.width);
  EXPECT_EQ(picture.height, expected.height);
  const int transparent = transparentPixels(picture);
  // The header only shows that there is an alpha channel; the pixels show whether it is used. JPEG
  // takes the other branch together with opaque PNG, so a single pixel below 255 fails either.
  if (expected.format == Format::PngWithAlpha) {
    EXPECT_GT(transparent, 0) << "this picture is drawn with transparent parts";
  } else {
    EXPECT_EQ(transparent, 0) << "this picture must be fully opaque";
  }
}

// GoogleTest allows only letters, digits and underscores in these names, so "Image/lode.png"
// becomes "Image_lode_png". Two paths that differ only in punctuation would end up with the same
// name.
std::string testName(const testing::TestParamInfo<Expected>& picture) {
  std::string name = picture.param.path;
  // The cast matters where char is signed: isalnum is undefined for negative values other than
  // EOF.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

// One row's test can be run alone by its full name, such as
// EveryPicture/BuiltPicture.HasItsSizeAndFormat/Image_lode_png.
INSTANTIATE_TEST_SUITE_P(EveryPicture, BuiltPicture, testing::ValuesIn(kPictures), testName);

// Two builds of the same sources write the same bytes: a page's returning visitor then fetches
// no picture again after a rebuild. ImageMagick stamps the time of drawing in unless told not to.
TEST(BuiltPictures, HoldNoTimeOfDrawing) {
  int pictures = 0;
  // The suffix is appended to the folder's own name, the empty one giving the set of density 1. A
  // set that is missing makes the iterator throw, which fails the test.
  for (const char* set : {"", "@2x", "@3x"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(ROOMCODE_BUILT_ASSETS) + set)) {
      if (entry.path().extension() != ".png") continue;
      ++pictures;
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses around the first iterator keep this from being parsed as the
      // declaration of a function.
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      // ImageMagick writes its times as text entries whose keys begin with "date:", while tIME is
      // the PNG chunk for the time of last change. Either would make two builds differ.
      EXPECT_EQ(bytes.find("date:"), std::string::npos) << entry.path();
      EXPECT_EQ(bytes.find("tIME"), std::string::npos) << entry.path();
    }
  }
  // The loop passes if it meets no PNG at all, so the count over the three sets proves that there
  // was something to search.
  EXPECT_GT(pictures, 300);
}

// The rooms load their pictures by the catalogue's paths, letter for letter.
TEST(CataloguePictures, EveryPictureALevelNamesIsOneOfTheBuiltOnes) {
  // Looks only in the table, not on disk; that the file exists is left to the row's own test. The
  // comparison is by characters and minds upper and lower case.
  auto isBuilt = [](std::string_view path) {
    return std::any_of(std::begin(kPictures), std::end(kPictures),
                       [&](const Expected& e) { return e.path == path; });
  };
  // Asserted before the loop, which would pass without checking anything if the catalogue came
  // back empty.
  ASSERT_EQ(testing_support::baseRooms().levelCount(), 30);
  for (const roomcode::LevelSpec* level : testing_support::baseRooms().levels()) {
    const roomcode::LevelSpec& record = *level;
    EXPECT_TRUE(isBuilt(record.background)) << record.background;
    for (const roomcode::PropSpec& prop : record.props)
      EXPECT_TRUE(isBuilt(prop.image)) << prop.image;
  }
}

}  // namespace
