// The denser asset sets the build makes beside the 1× one: the same files, each picture exactly
// N times its 1× size and each font laying text out as at 1×, so that a game drawn from any set
// has the same sizes, positions and touch areas.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/bitmap_font.h"
#include "engine/texture_cache.h"
#include "support/picture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = ROOMCODE_BUILT_ASSETS;

fs::path setOf(int density) { return engine::TextureCache::densityRoot(kAssets.string(), density); }

bool isPicture(const std::string& file) { return file.ends_with(".png") || file.ends_with(".jpg"); }

// The pictures and fonts of a set (the 1× folder is also CMake's build folder of assets/).
std::set<std::string> filesOf(const fs::path& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string file = fs::relative(entry.path(), root).generic_string();
    if (entry.is_regular_file() && (isPicture(file) || file.ends_with(".fnt"))) files.insert(file);
  }
  return files;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

engine::BitmapFont parsed(const fs::path& root, const std::string& file) {
  engine::FontParseResult result = engine::parseBitmapFont(readText(root / file), file);
  if (!result.font) throw std::runtime_error(result.error);
  return std::move(*result.font);
}

TEST(DensitySetsTest, HoldTheSameFilesAsThe1xSet) {
  const std::set<std::string> at1x = filesOf(kAssets);
  ASSERT_GT(at1x.size(), 50u);
  for (const int density : {2, 3}) {
    EXPECT_EQ(filesOf(setOf(density)), at1x) << "density " << density;
  }
}

// The size the test below reads from headers is the size decoding gives, for both formats.
TEST(DensitySetsTest, AHeadersSizeIsTheDecodedSize) {
  for (const char* file : {"Image/play1.png", "Image/mainbg.jpg", "Level1to20/paint2.jpg"}) {
    for (const int density : {1, 3}) {
      const std::string path = (setOf(density) / file).string();
      const testing_support::Picture decoded = testing_support::loadPicture(path);
      const testing_support::PictureSize stated = testing_support::pictureSize(path);
      EXPECT_EQ(stated.width, decoded.width) << path;
      EXPECT_EQ(stated.height, decoded.height) << path;
    }
  }
}

TEST(DensitySetsTest, EveryPictureIsExactlyNTimesIts1xSize) {
  int pictures = 0;
  for (const std::string& file : filesOf(kAssets)) {
    if (!isPicture(file)) continue;
    ++pictures;
    // The header's size: decoding every picture of every language and density takes seconds.
    const testing_support::PictureSize at1x =
        testing_support::pictureSize((kAssets / file).string());
    for (const int density : {2, 3}) {
      const testing_support::PictureSize dense =
          testing_support::pictureSize((setOf(density) / file).string());
      EXPECT_EQ(dense.width, at1x.width * density) << file << " at " << density;
      EXPECT_EQ(dense.height, at1x.height * density) << file << " at " << density;
    }
  }
  EXPECT_GT(pictures, 50);
}

TEST(DensitySetsTest, EveryFontStatesItsDensityAndLaysOutAsAt1x) {
  int fonts = 0;
  for (const std::string& file : filesOf(kAssets)) {
    if (!file.ends_with(".fnt")) continue;
    ++fonts;
    const engine::BitmapFont at1x = parsed(kAssets, file);
    EXPECT_EQ(at1x.density(), 1) << file;
    for (const int density : {2, 3}) {
      SCOPED_TRACE(file + " at " + std::to_string(density));
      const engine::BitmapFont dense = parsed(setOf(density), file);
      EXPECT_EQ(dense.density(), density);
      EXPECT_EQ(dense.lineHeight(), at1x.lineHeight());
      EXPECT_EQ(dense.base(), at1x.base());
      EXPECT_EQ(dense.scaleW(), at1x.scaleW() * density);
      EXPECT_EQ(dense.scaleH(), at1x.scaleH() * density);
      EXPECT_EQ(dense.pagePaths(), at1x.pagePaths());
      for (char32_t code = 0; code < 0x80; ++code) {
        const engine::Glyph* g1 = at1x.glyph(code);
        const engine::Glyph* g = dense.glyph(code);
        ASSERT_EQ(g == nullptr, g1 == nullptr) << "char " << std::uint32_t(code);
        if (g == nullptr) continue;
        const engine::Glyph scaled{g1->x * density,      g1->y * density, g1->width * density,
                                   g1->height * density, g1->xOffset,     g1->yOffset,
                                   g1->xAdvance,         g1->page};
        EXPECT_EQ(*g, scaled) << "char " << std::uint32_t(code);
      }
    }
  }
  // The three shared fonts, the language list's names, and each of the ten languages' hint font.
  EXPECT_EQ(fonts, 3 + 1 + 10);
}

}  // namespace
