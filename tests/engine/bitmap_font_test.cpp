/*
 * Checks the parser for text bitmap fonts and the cache that loads them from the asset folder. The
 * parser takes the text and the font's path and returns either a font or an error; the path is
 * used to find the page pictures and to begin the error message. Small builders supply a valid
 * opening, so that a test adds only the lines it is about and knows the number they get. The cache
 * tests write real files into a temporary folder and read back the error lines that were reported.
 */
#include "engine/bitmap_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/null/null_backend.h"
#include "engine/texture_cache.h"
#include "support/captured_errors.h"
#include "support/test_app.h"

namespace {

using engine::BitmapFont;
using engine::Glyph;
using engine::parseBitmapFont;

// What a generator writes, with the things a strict reader trips over: Windows line endings, a
// quoted face with blanks, keys and a tag we do not know, a stand-in glyph with id -1 and a
// glyph that touches the page's far corner.
std::string goodFont() {
  // The pages are listed in reverse, and the blank, id 32, names no page. Glyph 233 ends at 100 +
  // 28 = 128 and 40 + 24 = 64, exactly the page's size, which must still count as inside.
  const std::vector<std::string> lines = {
      R"(info face="Hint Serif Bold" size=32 bold=1 charset="" padding=0,0,0,0 spacing=1,1)",
      R"(common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=2 packed=0 alphaChnl=1)",
      R"(page id=1 file="hint_1.png")",
      R"(page id=0 file="hint_0.png")",
      R"(chars count=4)",
      R"(char id=-1 x=0 y=0 width=3 height=3 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15)",
      R"(char id=65   x=2   y=3  width=20 height=24 xoffset=-1 yoffset=5 xadvance=19 page=0)",
      R"(char id=233  x=100 y=40 width=28 height=24 xoffset=0  yoffset=1 xadvance=18 page=1)",
      R"(char id=32   x=0   y=0  width=0  height=0  xoffset=0  yoffset=0 xadvance=8)",
      R"(kernings count=1)",
      R"(kerning first=65 second=233 amount=-2)",
      R"(glowmap id=0 file="not-read.png" strength=3)",
  };
  std::string text;
  // Every line, the last included, ends in a carriage return and a line feed, so the return must
  // not become part of a line's final value.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(BitmapFontTest, ReadsAGeneratorsFile) {
  const engine::FontParseResult result = parseBitmapFont(goodFont(), "fonts/hint.fnt");
  // The font is dereferenced below, so the test must stop here if there is none; the parser's own
  // message then tells why.
  ASSERT_TRUE(result.font.has_value()) << result.error;
  EXPECT_EQ(result.error, "");
  const BitmapFont& font = *result.font;

  EXPECT_EQ(font.face(), "Hint Serif Bold");
  EXPECT_EQ(font.lineHeight(), 36);
  EXPECT_EQ(font.base(), 29);
  EXPECT_EQ(font.scaleW(), 128);
  EXPECT_EQ(font.scaleH(), 64);
  EXPECT_EQ(font.pagePaths(), (std::vector<std::string>{"fonts/hint_0.png", "fonts/hint_1.png"}))
      << "pages are ordered by id, not by line";

  ASSERT_NE(font.glyph(U'A'), nullptr);
  // The numbers are x, y, width, height, the x and y offsets, the advance and the page.
  EXPECT_EQ(*font.glyph(U'A'), (Glyph{2, 3, 20, 24, -1, 5, 19, 0}));
  ASSERT_NE(font.glyph(U'é'), nullptr);
  EXPECT_EQ(*font.glyph(U'é'), (Glyph{100, 40, 28, 24, 0, 1, 18, 1}));
  ASSERT_NE(font.glyph(U' '), nullptr);
  EXPECT_EQ(font.glyph(U' ')->page, 0) << "page defaults to 0";
  EXPECT_EQ(font.glyph(U'B'), nullptr);
  EXPECT_EQ(font.glyph(static_cast<char32_t>(-1)), nullptr) << "the stand-in glyph is not kept";

  EXPECT_EQ(font.kerning(U'A', U'é'), -2);
  EXPECT_EQ(font.kerning(U'é', U'A'), 0) << "pairs are ordered";
  EXPECT_EQ(font.kerning(U'A', U'A'), 0);
}

// A denser bake states its pixels per design unit; the glyph rectangles are in its page's
// pixels, checked against its page, and a file without the field is a 1× font.
TEST(BitmapFontTest, ReadsTheDensityOfADenserBake) {
  const std::string common = "common lineHeight=10 base=8 scaleW=96 scaleH=96 pages=1";
  // Begins with the line break that ends the common line, so a test can still append a field to
  // that line. The glyph ends at 60 + 36 = 96, the full width of the page: scaling it by the
  // density before the check would push it outside.
  const std::string rest =
      "\npage id=0 file=\"t.png\"\nchar id=65 x=60 y=60 width=36 height=30 "
      "xoffset=1 yoffset=2 xadvance=9\n";
  const engine::FontParseResult at1x = parseBitmapFont(common + rest, "fonts/t.fnt");
  ASSERT_TRUE(at1x.font.has_value()) << at1x.error;
  EXPECT_EQ(at1x.font->density(), 1);
  const engine::FontParseResult at3x = parseBitmapFont(common + " density=3" + rest, "fonts/t.fnt");
  ASSERT_TRUE(at3x.font.has_value()) << at3x.error;
  EXPECT_EQ(at3x.font->density(), 3);
  // Neither the glyph nor the line height is divided by the density: the values come back as
  // written, and whoever draws with them has to take density() into account.
  EXPECT_EQ(*at3x.font->glyph(U'A'), (Glyph{60, 60, 36, 30, 1, 2, 9, 0}));
  EXPECT_EQ(at3x.font->lineHeight(), 10);
}

TEST(BitmapFontTest, PageFilesAreRelativeToTheFontsFolder) {
  struct Case {
    std::string_view fontPath;
    std::string_view file;
    std::string_view pagePath;
  };
  const Case cases[] = {
      {"fonts/hint.fnt", "hint_0.png", "fonts/hint_0.png"},
      {"hint.fnt", "hint_0.png", "hint_0.png"},
      {"ui/fonts/big.fnt", "pages/big_0.png", "ui/fonts/pages/big_0.png"},
      {"fonts/odd name.fnt", "odd name 0.png", "fonts/odd name 0.png"},
  };
  for (const Case& c : cases) {
    // The shortest text that is accepted: a common line and its page, with no glyphs. The file
    // name is quoted because one of the cases has blanks in it.
    const std::string text =
        "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"" +
        std::string(c.file) + "\"\n";
    const engine::FontParseResult result = parseBitmapFont(text, c.fontPath);
    ASSERT_TRUE(result.font.has_value()) << c.fontPath << ": " << result.error;
    // The folder is everything up to the last slash of the font's path, and the page's file is
    // added to it with its own subfolder; a font without a folder gives the bare file name.
    EXPECT_EQ(result.font->pagePath(0), c.pagePath) << c.fontPath;
  }
}

// Lines 1 to 3 of every font below that does not bring its own.
constexpr std::string_view kHead =
    "info face=\"t\"\n"
    "common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\n"
    "page id=0 file=\"t.png\"\n";
constexpr std::string_view kCommon = "common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\n";
// Leaves off both xadvance and the line break, so that a case can omit the advance, spoil it or
// add more fields after it.
const std::string kCharA = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0";

std::string withHead(std::string_view rest) { return std::string(kHead) + std::string(rest); }

std::string withCommon(std::string_view rest) { return std::string(kCommon) + std::string(rest); }

// An error reads as path, line and reason, and is compared as a whole. The line is the one where
// the fault shows, except that an empty text has no line to name and a missing page is reported at
// the common line that declared it.
TEST(BitmapFontTest, RejectsWhatWouldDrawWronglyNamingTheLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Most cases spoil one thing in a text that is otherwise valid. Bounds are checked on the far
  // edge: x=29 with width 4 ends at 33 on a page of 32. With x=2147483647 the sum would not fit a
  // 32-bit int, so the check must not let it wrap round to a small number and pass. An advance of
  // 99999999999 does not fit either and is reported as malformed, not cut down.
  const Case cases[] = {
      // common
      {"", "fonts/t.fnt: no common line"},
      {"info face=\"t\"\npage id=0 file=\"t.png\"\n",
       "fonts/t.fnt:2: page line before the common line"},
      {"common base=8 scaleW=32 scaleH=32 pages=1\n", "fonts/t.fnt:1: common has no lineHeight"},
      {"common lineHeight=10 base=8 scaleW=32 scaleH=32\n", "fonts/t.fnt:1: common has no pages"},
      {"common lineHeight=10 scaleW=32 scaleH=32 pages=1\n", "fonts/t.fnt:1: common has no base"},
      {"common lineHeight=0 base=8 scaleW=32 scaleH=32 pages=1\n",
       "fonts/t.fnt:1: lineHeight must be positive, not 0"},
      {"common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=0\n",
       "fonts/t.fnt:1: pages must be at least 1, not 0"},
      {"common lineHeight=10 base=8 scaleW=0 scaleH=32 pages=1\n",
       "fonts/t.fnt:1: scaleW and scaleH must be positive"},
      {"common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1 density=0\n",
       "fonts/t.fnt:1: density must be 1 to 8, not 0"},
      {"common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1 density=9\n",
       "fonts/t.fnt:1: density must be 1 to 8, not 9"},
      {"common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1 density=2x\n",
       "fonts/t.fnt:1: malformed number for density: \"2x\""},
      {withHead(kCommon), "fonts/t.fnt:4: a second common line (the first is line 2)"},
      // pages
      {"info\ncommon lineHeight=10 base=8 scaleW=32 scaleH=32 pages=2\npage id=0 file=\"a.png\"\n",
       "fonts/t.fnt:2: common declares 2 pages but page 1 has no page line"},
      {withCommon("page id=1 file=\"u.png\"\n"), "fonts/t.fnt:2: page id 1 is outside 0 to 0"},
      {withCommon("page id=-1 file=\"u.png\"\n"), "fonts/t.fnt:2: page id -1 is outside 0 to 0"},
      {withCommon("page id=0\n"), "fonts/t.fnt:2: page 0 has no file"},
      {withCommon("page id=0 file=\"\"\n"), "fonts/t.fnt:2: page 0 has no file"},
      {withHead("page id=0 file=\"t.png\"\n"), "fonts/t.fnt:4: page 0 is given twice"},
      {withCommon("page id=0 file=\"/etc/t.png\"\n"),
       "fonts/t.fnt:2: page file \"/etc/t.png\" is an absolute path"},
      {withCommon("page id=0 file=\"C:\\t.png\"\n"),
       "fonts/t.fnt:2: page file \"C:\\t.png\" is an absolute path"},
      {withCommon("page id=0 file=\"../../save/t.png\"\n"),
       "fonts/t.fnt:2: page file \"../../save/t.png\" must not contain \"..\""},
      {withCommon("page id=0 file=\"pages/../../t.png\"\n"),
       "fonts/t.fnt:2: page file \"pages/../../t.png\" must not contain \"..\""},
      // chars
      {"char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n" + std::string(kHead),
       "fonts/t.fnt:1: char line before the common line"},
      {withHead("char x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n"),
       "fonts/t.fnt:4: char has no id"},
      {withHead(kCharA + "\n"), "fonts/t.fnt:4: char 65 has no xadvance"},
      {withHead("char id=65 x=0 y=0 width=-4 height=4 xoffset=0 yoffset=0 xadvance=4\n"),
       "fonts/t.fnt:4: char 65 has a negative width"},
      {withHead("char id=65 x=0 y=0 width=4 height=-1 xoffset=0 yoffset=0 xadvance=4\n"),
       "fonts/t.fnt:4: char 65 has a negative height"},
      {withHead("char id=65 x=29 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n"),
       "fonts/t.fnt:4: char 65 lies outside the 32 x 32 page"},
      {withHead("char id=65 x=0 y=-1 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n"),
       "fonts/t.fnt:4: char 65 lies outside the 32 x 32 page"},
      {withHead("char id=65 x=2147483647 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n"),
       "fonts/t.fnt:4: char 65 lies outside the 32 x 32 page"},
      {withHead(kCharA + " xadvance=4 page=1\n"),
       "fonts/t.fnt:4: char 65 uses page 1 of a font with 1 page"},
      {withHead(kCharA + " xadvance=4\n" + kCharA + " xadvance=5\n"),
       "fonts/t.fnt:5: char 65 is given twice"},
      // numbers and strings
      {withHead(kCharA + " xadvance=99999999999\n"),
       "fonts/t.fnt:4: malformed number for xadvance: \"99999999999\""},
      {withHead(kCharA + " xadvance=4px\n"),
       "fonts/t.fnt:4: malformed number for xadvance: \"4px\""},
      {withHead(kCharA + " xadvance=\n"), "fonts/t.fnt:4: malformed number for xadvance: \"\""},
      {withHead(kCharA + " xadvance=\"\n"), "fonts/t.fnt:4: unterminated quoted value of xadvance"},
      {withHead(kCharA + " xadvance=4 bold\n"),
       "fonts/t.fnt:4: expected key=value, found \"bold\""},
      {withHead(kCharA + " =4 xadvance=4\n"), "fonts/t.fnt:4: expected key=value, found \"=4\""},
      {"info face=\"Hint Serif\r\n" + std::string(kCommon),
       "fonts/t.fnt:1: unterminated quoted value of face"},
      {"info face=\"Hint\"Serif\n" + std::string(kCommon),
       "fonts/t.fnt:1: unexpected text after the quoted value of face"},
      // kerning
      {withHead("kerning first=65 second=66\n"), "fonts/t.fnt:4: kerning has no amount"},
      {withHead("kerning first=65 second=B amount=1\n"),
       "fonts/t.fnt:4: malformed number for second: \"B\""},
  };
  for (const Case& c : cases) {
    const engine::FontParseResult result = parseBitmapFont(c.text, "fonts/t.fnt");
    // A rejected file yields no font at all, not one that lacks the faulty glyph or page.
    EXPECT_FALSE(result.font.has_value()) << c.text;
    EXPECT_EQ(result.error, c.error) << c.text;
  }
}

TEST(BitmapFontTest, WindowsLineEndingsKeepLineNumbers) {
  std::string text = withHead(kCharA + " xadvance=4\n" + kCharA + " xadvance=5\n");
  // The inserted return moves the line feed to at + 1, so the search goes on from at + 2. Starting
  // any earlier would find the same line feed again and never finish.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.insert(at, "\r");
  }
  EXPECT_EQ(parseBitmapFont(text, "fonts/t.fnt").error, "fonts/t.fnt:5: char 65 is given twice");
}

TEST(BitmapFontTest, AcceptsAByteOrderMarkAndBlankLines) {
  // The three bytes of the UTF-8 mark stand directly before the first tag and must not become part
  // of it. The lines after the head are empty, blanks only, and a tab with a Windows ending, and
  // the final char line is cut off without a break.
  const std::string text = "\xEF\xBB\xBF" + withHead("\n   \n\t\r\n") + kCharA + " xadvance=4";
  const engine::FontParseResult result = parseBitmapFont(text, "fonts/t.fnt");
  ASSERT_TRUE(result.font.has_value()) << result.error;
  EXPECT_EQ(result.font->face(), "t");
  EXPECT_NE(result.font->glyph(U'A'), nullptr) << "the last line needs no line break";
}

// Every cut of a good file is either a font or a reason, never both and never neither; under
// the sanitizers this also shows that no cut reads past the text.
TEST(BitmapFontTest, EveryTruncationGivesAFontOrAReason) {
  // Kept in a variable because the cuts below are views into it and copy nothing.
  const std::string text = goodFont();
  int fonts = 0;
  // The upper bound is included, so the uncut text is tried as well, as is the empty one.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    const engine::FontParseResult result =
        parseBitmapFont(std::string_view(text).substr(0, length), "fonts/hint.fnt");
    // The two sides must differ: a font with an error makes both true, and neither of them makes
    // both false.
    EXPECT_NE(result.font.has_value(), !result.error.empty()) << "cut at " << length;
    fonts += result.font.has_value() ? 1 : 0;
  }
  // The full text must give a font and the earliest cuts, which have no common line, cannot; the
  // count would be 0 or near the text's length if the parser refused or accepted everything.
  EXPECT_GT(fonts, 0);
  EXPECT_LT(fonts, static_cast<int>(text.size()));
}

// --- FontCache --------------------------------------------------------------------------------

class FontCacheTest : public ::testing::Test {
 protected:
  FontCacheTest() : textures_(renderer_, platform_, folder_.path().string()) {}

  void writeAsset(const std::string& assetPath, const std::string& text) {
    // The font sits in a subfolder of the temporary folder, and opening a file for writing does
    // not create its folders.
    std::filesystem::create_directories(
        std::filesystem::path(folder_.file(assetPath)).parent_path());
    // Binary mode keeps the line endings just as the text has them. The stream is a temporary, so
    // the file is written out and closed before the function returns.
    std::ofstream(folder_.file(assetPath), std::ios::binary) << text;
  }

  // The folder, renderer and platform are declared before the texture cache because members are
  // built in this order: the cache's constructor is given all three, and it is destroyed before
  // them.
  testing_support::TempFolder folder_;
  engine::NullRenderer renderer_;
  engine::NullPlatform platform_;
  engine::TextureCache textures_;
  testing_support::CapturedErrors errors_;
};

TEST_F(FontCacheTest, ReadsAFontOnceAndSharesIt) {
  writeAsset("fonts/hint.fnt", goodFont());
  engine::FontCache fonts(textures_);
  const auto first = fonts.get("fonts/hint.fnt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pagePath(0), "fonts/hint_0.png");
  // With the file gone, a second reading could only fail, so getting the same pointer again proves
  // that the font came from the cache.
  std::filesystem::remove(folder_.file("fonts/hint.fnt"));
  EXPECT_EQ(fonts.get("fonts/hint.fnt"), first) << "the second request does not read the file";
  // The page pictures were never written to the folder, and getting the font still reports nothing
  // about them.
  EXPECT_TRUE(errors_.lines().empty());
}

// One line for a broken install, whatever is broken in it.
TEST_F(FontCacheTest, OnlyTheFirstMissingOrBrokenAssetIsReported) {
  // This file exists but is refused by the parser, so the test has a missing font, a broken one
  // and, further down, a missing picture.
  writeAsset("fonts/bad.fnt", withHead("char id=65 x=0 y=0 width=-4 height=4 xoffset=0 "
                                       "yoffset=0 xadvance=4\n"));
  engine::FontCache fonts(textures_);
  // Asking again gives null again for both fonts, and the repeated failures must not add lines to
  // the report.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(fonts.get("fonts/none.fnt"), nullptr);
    EXPECT_EQ(fonts.get("fonts/bad.fnt"), nullptr);
  }
  // The limit of one report is shared with the texture cache: a picture missing after a font has
  // been reported stays silent too.
  textures_.get("Image/none.png");
  // The line names fonts/none.fnt because it was the first to be asked for.
  EXPECT_EQ(errors_.lines(),
            (std::vector<std::string>{"roomcode: cannot use font fonts/none.fnt: not found "
                                      "(further missing or broken assets are not reported)"}));
}

}  // namespace
