// The fonts the build bakes, and the baker that bakes them.
//
// Sections: the built fonts (metrics, characters, page pictures); the wrapping the hint panel
// was laid out for; the baker's description parser, its packing and its use of the face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bitmap_font.h"
#include "engine/bitmap_label.h"
#include "game/levels/hint_panel.h"
#include "support/base_pack.h"
#include "support/picture.h"
#include "tools/font_baker/bake_error.h"
#include "tools/font_baker/font_baking.h"
#include "tools/font_baker/font_description.h"

namespace {

using testing_support::builtAssetPath;

// --- the built fonts --------------------------------------------------------------------------

struct BuiltFont {
  // Must end in a four-character extension, because page() cuts off that many: "fonts/hint.fnt"
  // becomes "fonts/hint_0.png".
  std::string asset;
  int lineHeight;
  int base;
  // Checked twice: against the size the font text states and against the size of the decoded page
  // picture.
  int pageWidth;
  int pageHeight;
  roomcode::Rgb colour;
  std::u32string characters;  // all it holds

  // Each font has one page, named after it.
  std::string page() const { return asset.substr(0, asset.size() - 4) + "_0.png"; }
};

// Gives the 95 codes from the blank (32) to the tilde (126), both ends included.
std::u32string printableAscii() {
  std::u32string characters;
  for (char32_t code = 32; code <= 126; ++code) characters.push_back(code);
  return characters;
}

const std::vector<BuiltFont>& builtFonts() {
  const std::u32string digitsAndBlank = U" 0123456789";
  // Static, so the reference handed out stays valid and the table is filled on the first call
  // only. Each entry holds its own copy of its characters.
  static const std::vector<BuiltFont> fonts = {
      {"fonts/hint.fnt", 52, 41, 512, 512, {0xFF, 0xFF, 0xFF}, printableAscii()},
      {"fonts/lvlpgfont-export.fnt", 33, 26, 256, 64, {0x69, 0xF0, 0xAE}, digitsAndBlank},
      {"fonts/fnt_pub1.fnt", 52, 41, 256, 128, {0x5D, 0x40, 0x37}, digitsAndBlank},
  };
  return fonts;
}

// Binary mode keeps the bytes as they were written. A file that cannot be opened reads as an empty
// string, without an error from here.
std::string readBuilt(const std::string& asset) {
  std::ifstream in(builtAssetPath(asset), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The asset path goes in along with the text, and the page paths that come out are expected to
// carry the same folder, such as "fonts/hint_0.png".
engine::FontParseResult parseBuilt(const std::string& asset) {
  return engine::parseBitmapFont(readBuilt(asset), asset);
}

// Counts glyph entries in the raw text, so it also sees characters a test did not think to ask
// for. The newline ties the match to the start of a line and the blank after "char" keeps out a
// "chars" line: "\nchars count=2\nchar id=32\nchar id=48" counts 2.
std::size_t charLineCount(const std::string& fontText) {
  std::size_t count = 0;
  for (std::size_t at = fontText.find("\nchar "); at != std::string::npos;
       at = fontText.find("\nchar ", at + 1)) {
    ++count;
  }
  return count;
}

// A common form for glyphs parsed from a built font and glyphs fresh from the baker, so that
// packingFaults can check both.
struct PageRectangle {
  char32_t code = 0;
  int x = 0;
  int y = 0;
  // Zero marks a glyph without ink, such as the blank. It takes no room on the page, so
  // packingFaults ignores its position.
  int width = 0;
  int height = 0;
};

// What is wrong with where the glyphs lie: each rectangle with ink must be wholly on the page
// and kGlyphSpacing or more from every other, so that filtering never reads a neighbour.
std::vector<std::string> packingFaults(const std::vector<PageRectangle>& rectangles, int pageWidth,
                                       int pageHeight) {
  // Names a glyph by its decimal code, which stays readable for blanks and quotes: "char 65" for
  // A.
  const auto name = [](const PageRectangle& r) { return "char " + std::to_string(r.code); };
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    const PageRectangle& a = rectangles[i];
    if (a.width == 0) continue;
    // The right and bottom edges are exclusive, so a glyph may touch the page's end: x 500 with
    // width 12 fits on a 512 page, x 501 does not.
    if (a.x < 0 || a.y < 0 || a.x + a.width > pageWidth || a.y + a.height > pageHeight) {
      faults.push_back(name(a) + " lies off the page");
    }
    // Starting after i compares each pair once, so two glyphs that lie too close give one fault
    // instead of two.
    for (std::size_t j = i + 1; j < rectangles.size(); ++j) {
      const PageRectangle& b = rectangles[j];
      constexpr int kGap = roomcode::kGlyphSpacing;
      // A full gap on one axis is enough, in either direction, so glyphs in the same row may share
      // y values and glyphs in the same column x values. If a starts at x 0 and is 10 wide, b
      // clears it to the right from x 10 + kGap on.
      const bool apart = b.width == 0 || a.x + a.width + kGap <= b.x ||
                         b.x + b.width + kGap <= a.x || a.y + a.height + kGap <= b.y ||
                         b.y + b.height + kGap <= a.y;
      if (!apart) faults.push_back(name(a) + " is closer than the spacing to " + name(b));
    }
  }
  return faults;
}

// Turns the faults into one text, so that comparing it with "" prints all of them when a test
// fails.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Two checks together prove that the character set is exact: each expected character has a glyph,
// and the file has as many char lines as there are expected characters, which leaves no room for
// an extra one.
TEST(BuiltFontsTest, HaveTheirMetricsPageAndExactlyTheirCharacters) {
  for (const BuiltFont& expected : builtFonts()) {
    SCOPED_TRACE(expected.asset);
    const engine::FontParseResult parsed = parseBuilt(expected.asset);
    // Fatal, because the reference taken next needs a parsed font.
    ASSERT_TRUE(parsed.font) << parsed.error;
    const engine::BitmapFont& font = *parsed.font;
    EXPECT_EQ(font.face(), "DejaVu Sans Bold");
    EXPECT_EQ(font.lineHeight(), expected.lineHeight);
    EXPECT_EQ(font.base(), expected.base);
    EXPECT_EQ(font.scaleW(), expected.pageWidth);
    EXPECT_EQ(font.scaleH(), expected.pageHeight);
    EXPECT_EQ(font.pagePaths(), std::vector<std::string>{expected.page()});
    for (const char32_t code : expected.characters) {
      EXPECT_NE(font.glyph(code), nullptr) << "char " << std::uint32_t(code);
    }
    EXPECT_EQ(charLineCount(readBuilt(expected.asset)), expected.characters.size());
    const engine::Glyph* blank = font.glyph(U' ');
    ASSERT_NE(blank, nullptr);
    // The blank must have no rectangle and no offsets. Its advance is compared with itself, so it
    // is left open here; NumberFontsHaveFixedAdvances pins it for the two number fonts.
    EXPECT_EQ(*blank, (engine::Glyph{0, 0, 0, 0, 0, 0, blank->xAdvance, 0}));
    std::vector<PageRectangle> rectangles;
    for (const char32_t code : expected.characters) {
      const engine::Glyph& g = *font.glyph(code);
      rectangles.push_back({code, g.x, g.y, g.width, g.height});
    }
    EXPECT_EQ(joined(packingFaults(rectangles, font.scaleW(), font.scaleH())), "");
  }
}

// The entry display and the cell numbers line digits up in columns.
TEST(BuiltFontsTest, NumberFontsHaveFixedAdvances) {
  struct Case {
    std::string asset;
    int digitAdvance;
    int blankAdvance;
  };
  // All ten digits of a font share one advance, and the blank has a narrower one of its own: 19
  // and 10 in the first font, 31 and 15 in the second.
  const Case cases[] = {{"fonts/lvlpgfont-export.fnt", 19, 10}, {"fonts/fnt_pub1.fnt", 31, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    const engine::FontParseResult parsed = parseBuilt(c.asset);
    ASSERT_TRUE(parsed.font) << parsed.error;
    for (const char32_t code : std::u32string_view(U" 0123456789")) {
      const engine::Glyph* glyph = parsed.font->glyph(code);
      ASSERT_NE(glyph, nullptr);
      EXPECT_EQ(glyph->xAdvance, code == U' ' ? c.blankAdvance : c.digitAdvance)
          << "char " << std::uint32_t(code);
    }
  }
}

// Pixels of a page sorted by where they lie, so that one test tells a colour fault, a glyph
// drawn over its margin and ink outside every rectangle apart.
struct PageSurvey {
  // Counts pixels over the whole page whose red, green or blue differs from the expected colour.
  // Alpha plays no part, so transparent pixels count too.
  int wrongColour = 0;
  // Ink in the outermost ring of pixels of a glyph's rectangle, which has to stay clear.
  int inkOnMargin = 0;
  // Ink that lies in no expected glyph's rectangle.
  int strayInk = 0;
  // Glyphs that have a rectangle but not one pixel of ink in it.
  std::vector<char32_t> withoutInk;
};

// Works in two passes: the first walks each glyph's rectangle and marks its pixels, the second
// walks the whole page and uses the marks to tell stray ink from glyph ink. It needs a glyph for
// each expected character and a picture of the font's page size, since the rectangles index
// straight into it.
PageSurvey survey(const engine::BitmapFont& font, const BuiltFont& expected,
                  const testing_support::Picture& page) {
  PageSurvey result;
  // One flag per pixel, row by row, in the same order as page.pixels, so that one index serves
  // both in the second pass.
  std::vector<bool> inGlyph(page.pixels.size(), false);
  for (const char32_t code : expected.characters) {
    const engine::Glyph& g = *font.glyph(code);
    // A glyph of zero width has nothing to draw and must not be listed as lacking ink.
    if (g.width == 0) continue;
    bool inked = false;
    for (int y = g.y; y < g.y + g.height; ++y) {
      for (int x = g.x; x < g.x + g.width; ++x) {
        // True on the rectangle's first and last column and its first and last row, which makes a
        // ring one pixel wide.
        const bool margin =
            x == g.x || y == g.y || x == g.x + g.width - 1 || y == g.y + g.height - 1;
        const bool ink = page.at(x, y).a > 0;
        inked = inked || ink;
        // A bool adds 0 or 1, so this counts the pixels that are both margin and ink.
        result.inkOnMargin += margin && ink;
        inGlyph[std::size_t(y) * page.width + x] = true;
      }
    }
    if (!inked) result.withoutInk.push_back(code);
  }
  for (std::size_t i = 0; i < page.pixels.size(); ++i) {
    const testing_support::Rgba& p = page.pixels[i];
    const roomcode::Rgb& c = expected.colour;
    // The comparisons are joined into one bool, so a pixel with several wrong channels still
    // counts once.
    result.wrongColour += p.r != c.r || p.g != c.g || p.b != c.b;
    result.strayInk += !inGlyph[i] && p.a > 0;
  }
  return result;
}

// The page is the glyph colour everywhere, transparent pixels included, so that filtering at
// an edge never mixes in black.
TEST(BuiltFontsTest, PagesAreTheGlyphColourWithInkInsideEachMargin) {
  for (const BuiltFont& expected : builtFonts()) {
    SCOPED_TRACE(expected.page());
    const engine::FontParseResult parsed = parseBuilt(expected.asset);
    ASSERT_TRUE(parsed.font) << parsed.error;
    const testing_support::Picture page =
        testing_support::loadPicture(builtAssetPath(expected.page()));
    // The size has to be settled before survey, which looks pixels up by the font's coordinates.
    ASSERT_EQ(page.width, expected.pageWidth);
    ASSERT_EQ(page.height, expected.pageHeight);
    const PageSurvey found = survey(*parsed.font, expected, page);
    EXPECT_EQ(found.wrongColour, 0);
    EXPECT_EQ(found.inkOnMargin, 0);
    EXPECT_EQ(found.strayInk, 0);
    // The message reads the first entry of the list. It is evaluated only when the expectation
    // fails, and then the list has one.
    EXPECT_TRUE(found.withoutInk.empty())
        << "first glyph without ink: " << std::uint32_t(found.withoutInk[0]);
  }
}

// --- hint wrapping ----------------------------------------------------------------------------

// The hint panel's text zone was measured on these lines: the label wraps at 1.3 times the
// panel's 280 px, in font pixels, and its block is the layout's size at the label's scale.
constexpr float kHintWrapWidth = 364;

// Blocks are measured in whole design units, so a half may have gone either way; 0.3 is not
// exact in binary, hence the small allowance on top.
constexpr float kHalfUnit = 0.501f;

// One text of the hint panel with the wrapping and block size expected for it. The wrapping test
// lays the text out anew, and the catalogue test checks that the game still uses the same text and
// scale.
struct HintWrap {
  // Also a lookup key: the catalogue test searches for "level " plus the room's number, so this
  // form must be kept.
  std::string_view label;
  std::string_view text;
  // Multiplies the layout's size in font pixels to give design units.
  float scale;
  // A line keeps the blank at which it was broken, so "Push the door now" broken after "the" would
  // give "Push the " and "door now".
  std::vector<std::string> lines;
  int blockWidth;  // design units, rounded
  int blockHeight;
};

const std::vector<HintWrap>& hintWraps() {
  // The caption has to stay first, because the catalogue test takes it with front(). The heights
  // follow from the hint font's line height of 52: one line at 0.3 is 15.6, entered as 16; two
  // lines are 31.2, entered as 31; six are 93.6, entered as 94. Level 11 uses scale 0.5, so its
  // three lines give 78.
  static const std::vector<HintWrap> wraps = {
      {"caption", " To get hint watch video ", 0.5f, {" To get hint ", "watch video "}, 157, 52},
      {"level 1", " Push the door ", 0.3f, {" Push the door "}, 112, 16},
      {"level 2", " Tell me the time now ", 0.3f, {" Tell me the ", "time now "}, 92, 31},
      {"level 3",
       " Find the hidden numbers in the sign on the ground ",
       0.3f,
       {" Find the ", "hidden ", "numbers in ", "the sign on ", "the ground "},
       88,
       78},
      {"level 4",
       " Boiling and freezing temperatures in both Fahrenheit and Celsius ",
       0.3f,
       {" Boiling and ", "freezing ", "temperatures ", "in both ", "Fahrenheit ", "and Celsius "},
       106,
       94},
      {"level 5",
       " This level requires simple arithmetic ",
       0.3f,
       {" This level ", "requires ", "simple ", "arithmetic "},
       82,
       62},
      {"level 6",
       "There are three math symbols from top to bottom",
       0.3f,
       {"There are ", "three math ", "symbols from ", "top to bottom"},
       105,
       62},
      {"level 7",
       "Follow the pattern of drawing stars",
       0.3f,
       {"Follow the ", "pattern of ", "drawing stars"},
       102,
       47},
      {"level 8",
       "Cut the four symbols in half",
       0.3f,
       {"Cut the four ", "symbols in ", "half"},
       94,
       47},
      {"level 9",
       "Count the number of teeth on each part of the comb",
       0.3f,
       {"Count the ", "number of ", "teeth on each ", "part of the ", "comb"},
       107,
       78},
      {"level 10",
       "Find the missing numbers in each pattern",
       0.3f,
       {"Find the ", "missing ", "numbers in ", "each pattern"},
       95,
       62},
      {"level 11",
       "Figure out the value of CODE where F is 6",
       0.5f,
       {"Figure out the ", "value of CODE ", "where F is 6"},
       184,
       78},
      {"level 12",
       "Do you know Binary counting",
       0.3f,
       {"Do you know ", "Binary ", "counting"},
       100,
       47},
      {"level 13",
       "Look at the big numbers stacked on top of each other",
       0.3f,
       {"Look at the ", "big numbers ", "stacked on ", "top of each ", "other"},
       97,
       78},
      {"level 14",
       "Look at the clue which says DOOR is 2",
       0.3f,
       {"Look at the ", "clue which ", "says DOOR is ", "2"},
       103,
       62},
      {"level 15",
       "Count the sides of shapes",
       0.3f,
       {"Count the ", "sides of ", "shapes"},
       77,
       47},
      {"level 16",
       "Count the balls in sequence RGB",
       0.3f,
       {"Count the ", "balls in ", "sequence RGB"},
       106,
       47},
      {"level 17",
       "Solve the Equation BODMAS",
       0.3f,
       {"Solve the ", "Equation ", "BODMAS"},
       74,
       47},
      {"level 18", "Numbers of B in a word", 0.3f, {"Numbers of B ", "in a word"}, 105, 31},
      {"level 19", "Date format", 0.3f, {"Date format"}, 90, 16},
      {"level 20", "Match alphabets", 0.3f, {"Match ", "alphabets"}, 74, 31},
      {"level 21", "Make star shape", 0.3f, {"Make star ", "shape"}, 79, 31},
      {"level 22", "Divide by 2", 0.3f, {"Divide by 2"}, 83, 16},
      {"level 23",
       "Corners of each shape from bottom to top",
       0.3f,
       {"Corners of ", "each shape ", "from bottom ", "to top"},
       98,
       62},
      {"level 24", "Multiply the equation", 0.3f, {"Multiply the ", "equation"}, 94, 31},
      {"level 25",
       "Add values of X and Y on the plane",
       0.3f,
       {"Add values of ", "X and Y on the ", "plane"},
       113,
       47},
      {"level 26",
       "Values of X and Y on marked points of plane",
       0.3f,
       {"Values of X ", "and Y on ", "marked points ", "of plane"},
       112,
       62},
      {"level 27",
       "Value of mug is 6, find the value of bucket",
       0.3f,
       {"Value of mug ", "is 6, find the ", "value of ", "bucket"},
       103,
       62},
      {"level 28",
       "Yellow first and then Orange",
       0.3f,
       {"Yellow first ", "and then ", "Orange"},
       89,
       47},
      {"level 29",
       "Calculate Time car will cover distance of 375km at the speed of 75km/hr",
       0.3f,
       {"Calculate ", "Time car will ", "cover distance ", "of 375km at ", "the speed of ",
        "75km/hr"},
       113,
       94},
      {"level 30", "Value of i is 4", 0.3f, {"Value of i is 4"}, 101, 16},
  };
  return wraps;
}

// Counts the characters that should end up as glyphs in a layout, where blanks leave none. It
// counts bytes, which equals characters only while the texts are plain ASCII, as those in the
// table are.
std::size_t inkedCharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += c != ' ';
  return count;
}

TEST(HintFontWrappingTest, EveryHintAndTheCaptionWrapIntoTheLinesThePanelWasLaidOutFor) {
  const engine::FontParseResult parsed = parseBuilt("fonts/hint.fnt");
  ASSERT_TRUE(parsed.font) << parsed.error;
  for (const HintWrap& wrap : hintWraps()) {
    SCOPED_TRACE(wrap.label);
    // The wrap width is in font pixels, so the layout is made at full size and the scale is
    // applied only when its size is compared below.
    const engine::TextLayout layout =
        engine::layoutText(*parsed.font, wrap.text, engine::TextAlignment::Center, kHintWrapWidth);
    EXPECT_EQ(layout.lines, wrap.lines);
    // Every character is in the font: none is left out of the picture.
    EXPECT_EQ(layout.glyphs.size(), inkedCharacterCount(wrap.text));
    // The table holds rounded sizes, so an exact match is not expected: a height of 15.6 against
    // the entry 16 is off by 0.4 and passes.
    EXPECT_NEAR(layout.size.width * wrap.scale, wrap.blockWidth, kHalfUnit);
    EXPECT_NEAR(layout.size.height * wrap.scale, wrap.blockHeight, kHalfUnit);
  }
}

// The table above is what the panel was laid out for; the game must show exactly those texts.
TEST(HintFontWrappingTest, TheCatalogueHintsAreTheTextsThePanelWasLaidOutFor) {
  // The loop below only visits rooms that exist, so a missing one would go unnoticed without this
  // count.
  ASSERT_EQ(testing_support::baseRooms().levelCount(), 30);
  for (const roomcode::LevelSpec* level : testing_support::baseRooms().levels()) {
    const roomcode::LevelSpec& record = *level;
    const std::string label = "level " + std::to_string(record.number);
    const auto wrap = std::find_if(hintWraps().begin(), hintWraps().end(),
                                   [&](const HintWrap& w) { return w.label == label; });
    // Fatal, because the lines below read through the iterator. A room added without a row in the
    // table stops here with its label.
    ASSERT_NE(wrap, hintWraps().end()) << label;
    EXPECT_EQ(record.hintText, wrap->text) << label;
    EXPECT_EQ(record.hintScale, wrap->scale) << label;
  }
  // The caption belongs to the panel and not to a room, so the loop above does not reach it.
  EXPECT_EQ(hintWraps().front().text, roomcode::HintPanel::kVideoCaption);
}

// --- the baker --------------------------------------------------------------------------------

template <typename Action>
std::string bakeErrorOf(Action action) {
  // Returns the text of the BakeError that the action throws. Any other exception passes through
  // and fails the test by itself. An action that throws nothing yields "(no error)", so a fault
  // that goes unrejected shows up as a wrong message.
  try {
    action();
  } catch (const roomcode::BakeError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(FontDescriptionTest, ReadsEveryField) {
  // The text varies what the parser has to accept: CRLF and LF line ends, a comment field, page
  // fields out of their usual order, hex digits in both cases, and characters given singly and as
  // ranges.
  constexpr std::string_view kText =
      "{\r\n"
      "  \"comment\": \"digits\",\r\n"
      "  \"face\": \"fonts/Some Face.ttf\",\n"
      "  \"size\": 28,\n"
      "  \"page\": {\"height\": 64, \"file\": \"digits_0.png\", \"width\": 256},\n"
      "  \"colour\": \"#69f0AE\",\n"
      "  \"characters\": [[48, 50], 32, [51, 51]]\n"
      "}";
  const roomcode::FontDescription description =
      roomcode::parseFontDescription(kText, "digits.font.json");
  EXPECT_EQ(description.facePath, "fonts/Some Face.ttf");
  EXPECT_EQ(description.pixelSize, 28);
  EXPECT_EQ(description.pageFile, "digits_0.png");
  EXPECT_EQ(description.pageWidth, 256);
  EXPECT_EQ(description.pageHeight, 64);
  EXPECT_EQ(description.colour, (roomcode::Rgb{0x69, 0xF0, 0xAE}));
  // The ranges are expanded and the whole list is sorted: 32 stands between the ranges in the text
  // but comes first here. The range [51, 51] is valid and gives one character.
  EXPECT_EQ(description.characters, (std::vector<char32_t>{32, 48, 49, 50, 51}));
}

// A valid description with the field at `pointer` set to `value` (JSON text), or removed when
// `value` is empty.
std::string describedWith(std::string_view pointer, std::string_view value) {
  // In these nested braces a list made up of pairs that start with a string becomes an object, and
  // other lists become arrays. So "characters" is the array [32, [48, 57]], while "page" is an
  // object with three fields.
  nlohmann::json description = {
      {"face", "DejaVuSans-Bold.ttf"},
      {"size", 28},
      {"page", {{"file", "digits_0.png"}, {"width", 256}, {"height", 64}}},
      {"colour", "#69F0AE"},
      {"characters", {32, {48, 57}}},
  };
  const nlohmann::json::json_pointer at{std::string(pointer)};
  // An empty value means removal, so a case that wants an empty JSON string has to pass the two
  // quote characters, as the "/face" case does.
  if (value.empty()) {
    // The pointer is split into its parent and its last key: "/page/height" erases "height" from
    // the object at "/page".
    description[at.parent_pointer()].erase(at.back());
  } else {
    // Writing through a pointer adds a key that is not there yet, which is how the "/weight" and
    // "/page/depth" cases get their unknown fields.
    description[at] = nlohmann::json::parse(value);
  }
  // A JSON object here holds each key once, so this function cannot produce a repeated field. The
  // cases that need one are written out as raw text.
  return description.dump();
}

// Builds the oversized inputs of the rejection test: nesting 100000 deep, and a list of hundreds
// of full character ranges.
std::string manyTimes(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(FontDescriptionTest, RejectsAFaultNamingItsField) {
  struct Case {
    std::string text;
    std::string message;  // after "d.font.json: "
  };
  // Several cases sit just beyond a limit: sizes 0 and 1025 for the range 1 to 1024, and 1114112
  // for the highest code point. The range [0, 65535] holds 65536 characters, so adding 70000 makes
  // 65537, one too many. The number 18446744073709551616 is 2 to the power 64, too large for a
  // 64-bit integer, so it is read as a floating-point value and quoted as 1.8446744073709552e+19.
  // Where ranges overlap, as [60, 70] and [40, 65] do, the lowest shared character is named: 60.
  const Case cases[] = {
      {"",
       "not JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected "
       "end of input; expected '[', '{', or a literal"},
      {"{\n  \"size\": 28,\n}",
       "not JSON: parse error at line 3, column 1: syntax error while parsing object key - "
       "unexpected '}'; expected string literal"},
      {"[32]", "a font description is a JSON object, not [32]"},
      {R"({"face": "f.ttf", "size": 28, "colour": "#69F0AE", "size": 30})",
       "\"size\" is given twice"},
      {R"({"page": {"file": "d_0.png", "width": 256, "width": 64}})",
       "\"page.width\" is given twice"},
      {describedWith("/weight", R"("bold")"), "unknown field \"weight\""},
      {describedWith("/page/depth", "1"), "unknown field \"page.depth\""},
      {R"({"c\nk": 1})", R"(unknown field "c\nk")"},
      {R"({"page": {"\"w\"": 1, "\"w\"": 2}})", R"("page.\"w\"" is given twice)"},
      {describedWith("/colour", ""), "no \"colour\" field"},
      {describedWith("/page/height", ""), "no \"page.height\" field"},
      {describedWith("/comment", "5"), "\"comment\" must be a string"},
      {describedWith("/face", R"("")"), "\"face\" must be the face file's path, not \"\""},
      {describedWith("/size", R"("28")"),
       "\"size\" must be a whole number from 1 to 1024, not \"28\""},
      {describedWith("/size", "28.5"), "\"size\" must be a whole number from 1 to 1024, not 28.5"},
      {describedWith("/size", "0"), "\"size\" must be a whole number from 1 to 1024, not 0"},
      {describedWith("/size", "1025"), "\"size\" must be a whole number from 1 to 1024, not 1025"},
      {describedWith("/page", "[256, 64]"),
       "\"page\" must be an object {\"file\", \"width\", \"height\"}, not [256,64]"},
      {describedWith("/page/height", "-64"),
       "\"page.height\" must be a whole number from 1 to 8192, not -64"},
      {describedWith("/page/width", "18446744073709551616"),
       "\"page.width\" must be a whole number from 1 to 8192, not 1.8446744073709552e+19"},
      {describedWith("/page/file", "3"), "\"page.file\" must be a string, not 3"},
      {describedWith("/page/file", R"("../digits_0.png")"),
       "\"page.file\" \"../digits_0.png\" must be a plain file name, without a folder"},
      {describedWith("/page/file", R"("digits_0.bmp")"),
       "\"page.file\" \"digits_0.bmp\" must be named <name>.png"},
      {describedWith("/colour", R"("#69F0A")"),
       "\"colour\" must be a string \"#RRGGBB\", not \"#69F0A\""},
      {describedWith("/colour", R"("69F0AE0")"),
       "\"colour\" must be a string \"#RRGGBB\", not \"69F0AE0\""},
      {describedWith("/colour", R"("#69F0AG")"),
       "\"colour\" must be a string \"#RRGGBB\", not \"#69F0AG\""},
      {describedWith("/colour", "6942894"), "\"colour\" must be a string \"#RRGGBB\", not 6942894"},
      {describedWith("/characters", "[]"),
       "\"characters\" must be a list of code points and [first, last] ranges, not []"},
      {describedWith("/characters", "\"32-126\""),
       "\"characters\" must be a list of code points and [first, last] ranges, not \"32-126\""},
      {describedWith("/characters", "[[57, 48]]"),
       "\"characters[0]\" [57,48] ends before it starts"},
      {describedWith("/characters", "[32, [48, 57], 50]"), "character 50 is listed twice"},
      {describedWith("/characters", "[32, [48]]"),
       "\"characters[1]\" must be a code point or a range [first, last], not [48]"},
      {describedWith("/characters", "[1114112]"),
       "\"characters[0]\" must be a whole number from 0 to 1114111, not 1114112"},
      {describedWith("/characters", R"([32, [48, "57"]])"),
       "\"characters[1][1]\" must be a whole number from 0 to 1114111, not \"57\""},
      {describedWith("/characters", "[[60, 70], [40, 65], 62]"), "character 60 is listed twice"},
      {describedWith("/characters", "[" + manyTimes("[0, 1114111], ", 299) + "[0, 1114111]]"),
       "character 0 is listed twice"},
      {describedWith("/characters", "[[0, 65535], 70000]"),
       "\"characters\" names 65537 characters, more than 65536"},
      {R"({"face": "f.ttf", "size": 1e400})",
       "\"size\" is not JSON this baker reads: number overflow parsing '1e400'"},
      {manyTimes("[", 100000), "nests deeper than 8 levels"},
      {manyTimes("{\"a\":", 100000), "\"a.a.a.a.a.a.a.a\" nests deeper than 8 levels"},
      {R"({"page": {"file": [[[[[[[[1]]]]]]]]}})", "\"page.file\" nests deeper than 8 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The whole message is compared, including the file name the description was given, so a
    // change of wording in the parser has to be repeated in the table.
    EXPECT_EQ(bakeErrorOf([&] { roomcode::parseFontDescription(c.text, "d.font.json"); }),
              "d.font.json: " + c.message);
  }
}

// The baking tests read the face from the machine they run on, so it has to be installed at
// exactly this path.
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

roomcode::FontDescription onAPage(std::u32string_view characters, int width, int height) {
  // The values are given by position and must follow the order of FontDescription's fields. Width
  // and height are both plain numbers, so swapping them would still compile.
  return {kFace,
          44,
          "d_0.png",
          width,
          height,
          {0xFF, 0xFF, 0xFF},
          std::vector<char32_t>(characters.begin(), characters.end())};
}

// Eleven glyphs, the blank among them: a small set for the tests in which the page or the face is
// the point, not the characters.
roomcode::FontDescription digitsOnAPage(int width, int height) {
  return onAPage(U" 0123456789", width, height);
}

// Pages from roomy to nearly full: wherever the packer puts them, the glyphs keep apart.
TEST(FontBakingTest, PacksEveryGlyphOnThePageApartFromTheOthers) {
  struct Case {
    std::u32string characters;
    int pageWidth;
    int pageHeight;
  };
  // A few pixels above the smallest pages that hold them, and the one row the digits need.
  const Case cases[] = {
      {printableAscii(), 512, 512}, {printableAscii(), 1024, 108}, {printableAscii(), 300, 352},
      {U" 0123456789", 40, 380},    {U" 0123456789", 384, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageWidth) + " x " + std::to_string(c.pageHeight));
    // A page that is too small makes bakeFont throw, so a packer that got worse at filling the
    // tight pages would fail the test here, before any rectangle is compared.
    const roomcode::BakedFont font =
        roomcode::bakeFont(onAPage(c.characters, c.pageWidth, c.pageHeight), kFace);
    // One glyph for each character, the blank included. A glyph left out could not collide with
    // anything, so the packing check alone would not miss it.
    ASSERT_EQ(font.glyphs.size(), c.characters.size());
    std::vector<PageRectangle> rectangles;
    for (const roomcode::BakedGlyph& g : font.glyphs) {
      rectangles.push_back({g.code, g.x, g.y, g.width, g.height});
    }
    EXPECT_EQ(joined(packingFaults(rectangles, c.pageWidth, c.pageHeight)), "");
  }
}

// Ink of one glyph rectangle on a baked page: its total coverage and its centre of mass, in
// page pixels from the rectangle's top left.
struct InkMass {
  // The sum of the alpha values, so a half-covered pixel at an edge weighs about half as much as a
  // full one.
  double total = 0;
  // While inkOf runs this is a sum weighted by alpha; it becomes a position only after the
  // division at the end.
  double x = 0;
  double y = 0;
  bool rimClear = true;  // no coverage in the rectangle's outer pixels
};

// Weighs each pixel's position by its alpha and divides by the total at the end. Comparing two
// densities this way needs no matching of single pixels, which differ because the face is drawn
// anew at each size.
InkMass inkOf(const roomcode::BakedFont& font, const roomcode::BakedGlyph& g) {
  InkMass ink;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      // Turns a position inside the rectangle into an index into the page. With a glyph at x 10, y
      // 2 on a page 512 wide, its pixel (3, 1) is 3 * 512 + 13 = 1549.
      const std::size_t pixel = std::size_t(g.y + y) * font.pageWidth + std::size_t(g.x + x);
      // Each pixel takes four bytes with alpha last, so pixel 1549 has its alpha at byte 6199.
      const double alpha = font.pages[std::size_t(g.page)].pixels[pixel * 4 + 3];
      const bool rim = x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1;
      if (rim && alpha > 0) ink.rimClear = false;
      ink.total += alpha;
      // Measuring from pixel centres makes positions scale with density. A full pixel in column 0
      // has its centre at 0.5; at density 2 it becomes columns 0 and 1 with the mean 1.0, exactly
      // twice as far. Without the half the two would be 0 and 0.5.
      ink.x += alpha * (x + 0.5);
      ink.y += alpha * (y + 0.5);
    }
  }
  // A rectangle without ink keeps its centre at 0 instead of dividing by zero.
  if (ink.total > 0) {
    ink.x /= ink.total;
    ink.y /= ink.total;
  }
  return ink;
}

// A denser bake lays text out exactly as the 1× one: the same metrics in design units, every
// rectangle N times the 1× one, the page N times as large; and each glyph's ink, drawn from the
// face at N times the size, sits in its rectangle where the 1× ink sits, N times as far in.
TEST(FontBakingTest, ADenserBakeIsThe1xLayoutScaledWithTheInkInPlace) {
  // One description serves all the bakes. Its page size is the 1× size, and the density alone
  // makes the page larger: 1024 at density 2 and 1536 at 3.
  const roomcode::FontDescription description = onAPage(printableAscii(), 512, 512);
  const roomcode::BakedFont at1x = roomcode::bakeFont(description, kFace);
  for (const int density : {2, 3}) {
    SCOPED_TRACE("density " + std::to_string(density));
    const roomcode::BakedFont dense = roomcode::bakeFont(description, kFace, density);
    EXPECT_EQ(dense.density, density);
    EXPECT_EQ(dense.lineHeight, at1x.lineHeight);
    EXPECT_EQ(dense.base, at1x.base);
    EXPECT_EQ(dense.pageWidth, 512 * density);
    EXPECT_EQ(dense.pageHeight, 512 * density);
    ASSERT_EQ(dense.glyphs.size(), at1x.glyphs.size());
    // Glyphs are paired by their place in the list, which holds only if both bakes keep the same
    // order; the comparison of codes below checks that.
    for (std::size_t i = 0; i < at1x.glyphs.size(); ++i) {
      const roomcode::BakedGlyph& g1 = at1x.glyphs[i];
      const roomcode::BakedGlyph& g = dense.glyphs[i];
      SCOPED_TRACE("char " + std::to_string(std::uint32_t(g.code)));
      EXPECT_EQ(g.code, g1.code);
      // Comparing the four numbers as lists makes a failure print the whole rectangle on both
      // sides.
      EXPECT_EQ(
          std::vector({g.x, g.y, g.width, g.height}),
          std::vector({g1.x * density, g1.y * density, g1.width * density, g1.height * density}));
      // Offsets and advances are in design units, so they must be equal and not multiplied by the
      // density.
      EXPECT_EQ(std::vector({g.xOffset, g.yOffset, g.xAdvance}),
                std::vector({g1.xOffset, g1.yOffset, g1.xAdvance}));
      // The blank has no ink to compare, and the ratio below would divide by its total of zero.
      if (g1.width == 0) continue;
      const InkMass ink1 = inkOf(at1x, g1);
      const InkMass ink = inkOf(dense, g);
      EXPECT_TRUE(ink.rimClear);
      // Ink covers an area, so it grows with the square of the density: 4 times at 2 and 9 times
      // at 3. The 5 per cent leaves room for edges that are smoothed differently at each size.
      EXPECT_NEAR(ink.total / (ink1.total * density * density), 1.0, 0.05);
      // The centre may be off by a quarter of a 1× pixel, which is 0.5 dense pixels at density 2
      // and 0.75 at 3.
      EXPECT_NEAR(ink.x, ink1.x * density, 0.25 * density);
      EXPECT_NEAR(ink.y, ink1.y * density, 0.25 * density);
    }
  }
}

TEST(FontBakingTest, RefusesWhatItCannotBake) {
  struct Case {
    std::string_view why;
    roomcode::FontDescription description;
    std::string face;
    // Only a part of the message, as the text before it may hold details that the table does not
    // fix, such as the size of the glyph that did not fit.
    std::string messagePart;
  };
  roomcode::FontDescription lacking = digitsOnAPage(256, 128);
  // This is 1114111, the highest code point there is, and one the face has no glyph for. The
  // description itself is otherwise valid, so the refusal has to come from looking the character
  // up.
  lacking.characters.push_back(0x10FFFF);
  // A file that exists and is a regular one but holds text, so it passes the checks on the path
  // and fails only when read as a face.
  const std::string notAFace = builtAssetPath("fonts/hint.fnt");
  // The cases follow a bake from outside in: the path, the kind of file, its content, a character,
  // and last the room on the page. The device never comes to an end when read, so it has to be
  // refused by its kind. The 40 x 60 page has room for a digit but not for all ten.
  const Case cases[] = {
      {"no face file", digitsOnAPage(256, 128), "/no/such/face.ttf",
       "the face file /no/such/face.ttf does not exist"},
      {"a device for a face", digitsOnAPage(256, 128), "/dev/zero",
       "the face file /dev/zero is not a regular file"},
      {"a file that is no face", digitsOnAPage(256, 128), notAFace, "cannot read " + notAFace},
      {"a character the face lacks", lacking, kFace,
       std::string(kFace) + " has no glyph for char 1114111"},
      {"a page lower than any digit", digitsOnAPage(256, 20), kFace,
       "px) does not fit on the 256 x 20 page with the other glyphs; make the page larger"},
      {"a page with room for one digit", digitsOnAPage(40, 60), kFace,
       "px) does not fit on the 40 x 60 page"},
  };
  for (const Case& c : cases) {
    const std::string message = bakeErrorOf([&] { roomcode::bakeFont(c.description, c.face); });
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.why << ": " << message;
  }
  // The values just outside the range on either side. These messages are compared whole, since
  // nothing in them depends on the face.
  for (const int density : {0, 4}) {
    const std::string message =
        bakeErrorOf([&] { roomcode::bakeFont(digitsOnAPage(256, 128), kFace, density); });
    EXPECT_EQ(message, "the density must be 1 to 3, not " + std::to_string(density));
  }
}

}  // namespace
