/*
 * Tests how text set in a bitmap font is broken into lines, measured, placed and drawn. The first
 * group parses fonts held as strings and passes them straight to layoutText, comparing lines,
 * sizes and glyph rectangles with values worked out by hand from the glyph metrics. The second
 * group writes the same font to a temporary folder, starts a test app on that folder and checks a
 * label built on it, down to the quads it emits. Both groups rely on the advances in kTinyFont, so
 * a changed metric there shifts expected numbers throughout.
 */
#include "engine/bitmap_label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render_context.h"
#include "engine/view.h"
#include "support/captured_errors.h"
#include "support/test_app.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::TextAlignment;

// Letters advance 10 and blanks 5, so line widths can be counted on one's fingers. The
// pictures differ in size and offset, so that a rectangle shows which glyph it came from.
constexpr std::string_view kTinyFont = R"(info face="Tiny"
common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1
page id=0 file="tiny.png"
char id=32  x=0  y=0 width=0 height=0  xoffset=0 yoffset=0 xadvance=5
char id=97  x=0  y=0 width=8 height=12 xoffset=1 yoffset=6 xadvance=10
char id=98  x=10 y=0 width=9 height=16 xoffset=0 yoffset=2 xadvance=10
char id=99  x=20 y=4 width=8 height=12 xoffset=1 yoffset=6 xadvance=10
char id=100 x=30 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10
char id=233 x=40 y=0 width=8 height=18 xoffset=1 yoffset=0 xadvance=10
kerning first=99 second=100 amount=-3
)";

// Parsed once, on the first call; the reference stays valid between tests because the parse result
// is static.
const engine::BitmapFont& tinyFont() {
  static const engine::FontParseResult parsed = engine::parseBitmapFont(kTinyFont, "tiny.fnt");
  return parsed.font.value();
}

// Takes the width before the alignment, the reverse of layoutText, so that most tests can leave
// the alignment out. A width of 0 means no wrapping.
engine::TextLayout layout(std::string_view text, float maxWidth = 0,
                          TextAlignment alignment = TextAlignment::Left) {
  return engine::layoutText(tinyFont(), text, alignment, maxWidth);
}

TEST(TextLayoutTest, BreaksLinesBetweenWords) {
  struct Case {
    std::string_view why;
    std::string_view text;
    float maxWidth;
    std::vector<std::string> lines;
    // Width of the widest line, with the blanks kept at its end, by 20 for each line.
    Size size;
  };
  // "ab ab" measures 20 + 5 + 20 = 45. A word is tested without the blanks after it, but those
  // blanks stay on its line and count in its width, so a result may be wider than the limit: "ab
  // ab " is 50 wide under a limit of 45. A word longer than the limit is not split either: "bbbbbb
  // " gives 60 + 5 = 65 under a limit of 30.
  const Case cases[] = {
      {"the next word fits exactly", "ab ab", 45, {"ab ab"}, {45, 20}},
      {"one pixel short; the blank stays and counts", "ab ab", 44, {"ab ", "ab"}, {25, 40}},
      {"a word's own trailing blanks are not tested", "ab ab  ", 45, {"ab ab  "}, {55, 20}},
      {"each line filled greedily", "ab ab ab", 45, {"ab ab ", "ab"}, {50, 40}},
      {"a long word stays whole", "a bbbbbb a", 30, {"a ", "bbbbbb ", "a"}, {65, 60}},
      {"leading blanks stay with the first word", "  ab ab", 20, {"  ab ", "ab"}, {35, 40}},
      {"only blanks", "   ", 10, {"   "}, {15, 20}},
      {"no width, no wrapping", "ab ab ab ab", 0, {"ab ab ab ab"}, {95, 20}},
      {"newline breaks, empty lines count", "ab\n\nb", 0, {"ab", "", "b"}, {20, 60}},
      {"a final newline opens an empty line", "ab\n", 0, {"ab", ""}, {20, 40}},
      {"each line wraps on its own", "ab ab\nab ab", 45, {"ab ab", "ab ab"}, {45, 40}},
      {"a newline inside a long line", "ab ab ab\nb", 45, {"ab ab ", "ab", "b"}, {50, 60}},
      {"empty text has no lines", "", 0, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    const engine::TextLayout result = layout(c.text, c.maxWidth);
    EXPECT_EQ(result.lines, c.lines) << c.why;
    // Exact comparison of floats works here because the advances are whole numbers.
    EXPECT_EQ(result.size, c.size) << c.why;
  }
}

// Kana and ideographs advance 20 and are written without blanks.
constexpr std::string_view kIdeographFont = R"(info face="Ideographs"
common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1
page id=0 file="tiny.png"
char id=32    x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=5
char id=97    x=0  y=0 width=8  height=12 xoffset=1 yoffset=6 xadvance=10
char id=12354 x=10 y=0 width=18 height=16 xoffset=1 yoffset=2 xadvance=20
char id=12290 x=30 y=0 width=8  height=8  xoffset=1 yoffset=10 xadvance=20
char id=26085 x=40 y=0 width=18 height=16 xoffset=1 yoffset=2 xadvance=20
)";

TEST(TextLayoutTest, BreaksBetweenAnyTwoIdeographsAndBeforeAndAfterARunOfOthers) {
  static const engine::FontParseResult parsed =
      engine::parseBitmapFont(kIdeographFont, "ideographs.fnt");
  // Must stay an ASSERT: it ends the test before the loop dereferences a font that failed to
  // parse.
  ASSERT_TRUE(parsed.font) << parsed.error;
  struct Case {
    std::string_view text;
    float maxWidth;
    std::vector<std::string> lines;
  };
  // Two ideographs take 40, so a third would reach 60 and goes to the next line at 45. A run of
  // letters moves as one word: after 日 (20), "aa" would end at 40, past 25, and breaks off with no
  // blank between them. In "日 aa" the blank stays behind on the first line, as it does between
  // words.
  const Case cases[] = {
      {"日日日", 45, {"日日", "日"}}, {"日あ日あ", 40, {"日あ", "日あ"}},
      {"aa日日", 45, {"aa日", "日"}}, {"日aa", 25, {"日", "aa"}},
      {"日 aa", 30, {"日 ", "aa"}},   {"あ。", 40, {"あ。"}},
      {"日日日", 0, {"日日日"}},
  };
  for (const Case& c : cases) {
    const engine::TextLayout result =
        engine::layoutText(*parsed.font, c.text, TextAlignment::Left, c.maxWidth);
    EXPECT_EQ(result.lines, c.lines) << c.text << " at " << c.maxWidth;
  }
}

TEST(TextLayoutTest, DecodesUtf8AndSkipsWhatCannotBeShown) {
  struct Case {
    std::string_view why;
    std::string_view text;
    std::string line;
  };
  // Literals are split after their escapes because \x takes in every hex digit that follows, and a
  // and b are hex digits. The overlong pair C1 A1 would come out as 0x61, the letter a, if its
  // bits were simply joined, giving "bab" instead of "bb". A cut-off sequence must give up its own
  // bytes without swallowing the letter behind it.
  const Case cases[] = {
      {"two-byte character",
       "\xC3\xA9"
       "a",
       "\xC3\xA9"
       "a"},
      {"no glyph for z", "azb", "ab"},
      {"stray continuation and bad lead bytes",
       "a\x80\xFF"
       "b",
       "ab"},
      {"truncated sequence before a letter",
       "a\xC3"
       "b",
       "ab"},
      {"truncated sequence at the end", "ab\xE2\x82", "ab"},
      {"overlong form of 'a' is not 'a'",
       "b\xC1\xA1"
       "b",
       "bb"},
      {"surrogate half",
       "a\xED\xA0\x80"
       "b",
       "ab"},
      {"beyond U+10FFFF",
       "a\xF4\x90\x80\x80"
       "b",
       "ab"},
  };
  for (const Case& c : cases) {
    const engine::TextLayout result = layout(c.text);
    EXPECT_EQ(result.lines, std::vector<std::string>{c.line}) << c.why;
    // Each case leaves two characters of advance 10, so a dropped byte that still moved the pen
    // would show here even if the line text were right.
    EXPECT_EQ(result.size.width, 20.0f) << c.why;
    EXPECT_EQ(result.glyphs.size(), 2u) << c.why;
  }
}

// Glyph rectangles have y running up from the bottom of the content, while a font's yoffset runs
// down from the top of the line. Hence y = line top - yoffset - height, and the whole text's
// height must be known before the first line can be placed.
TEST(TextLayoutTest, PlacesGlyphsFromTheTopLineDown) {
  // Content 20 x 40: line 0 has its top at 40, line 1 at 20.
  const engine::TextLayout result = layout("ab\nd");
  ASSERT_EQ(result.glyphs.size(), 3u);
  EXPECT_EQ(result.glyphs[0].rect, (Rect{1, 22, 8, 12}));   // a: top 40 - yoffset 6 - height 12
  EXPECT_EQ(result.glyphs[1].rect, (Rect{10, 22, 9, 16}));  // b: pen 10, xoffset 0
  EXPECT_EQ(result.glyphs[2].rect, (Rect{1, 2, 8, 16}));    // d: top 20 - 2 - 16
  EXPECT_EQ(result.glyphs[1].source.x, 10.0f);
  EXPECT_EQ(result.glyphs[1].source.width, 9.0f);
  EXPECT_EQ(result.glyphs[1].source.height, 16.0f);
  EXPECT_EQ(result.glyphs[2].source.x, 30.0f);

  const engine::TextLayout spaced = layout("a b");
  ASSERT_EQ(spaced.glyphs.size(), 2u) << "a blank has no picture to draw";
  // The blank still moves the pen: 10 for a plus 5 gives 15, and b has xoffset 0.
  EXPECT_EQ(spaced.glyphs[1].rect.x, 15.0f);
}

// The pair c, d has an amount of -3: d's pen stands at 7 instead of 10, its picture at 8 after the
// xoffset, and the line is 7 + 10 = 17 wide.
TEST(TextLayoutTest, KerningMovesThePenAndCountsInTheWidth) {
  const engine::TextLayout result = layout("cd");
  ASSERT_EQ(result.glyphs.size(), 2u);
  // c is the one glyph whose picture does not start at the top of the page, so this shows that
  // source.y is taken from the font as written.
  EXPECT_EQ(result.glyphs[0].source.y, 4.0f);
  EXPECT_EQ(result.glyphs[1].rect.x, 10.0f - 3.0f + 1.0f);
  EXPECT_EQ(result.size.width, 17.0f);
  EXPECT_EQ(layout("dc").size.width, 20.0f) << "pairs are ordered";
  // "ab cd" is 45 wide only thanks to the kerning inside "cd".
  EXPECT_EQ(layout("ab cd", 42).lines, (std::vector<std::string>{"ab cd"}));
  // The line breaker must measure with kerning as well: "ab " is 25 and "cd" 17, so the line needs
  // 42 and one pixel less breaks it.
  EXPECT_EQ(layout("ab cd", 41).lines, (std::vector<std::string>{"ab ", "cd"}));
}

// With no width limit, the slack is measured against the widest line. The second line has 20 - 10
// = 10 to spare and moves by 0, 5 or 10; its glyph's xoffset adds 1.
TEST(TextLayoutTest, AlignsEachLineWithinTheWidestOne) {
  struct Case {
    TextAlignment alignment;
    float secondLineX;
  };
  // Lines of width 20 and 10; the second line's glyph has xoffset 1.
  const Case cases[] = {
      {TextAlignment::Left, 1}, {TextAlignment::Center, 6}, {TextAlignment::Right, 11}};
  for (const Case& c : cases) {
    const engine::TextLayout result = layout("ab\na", 0, c.alignment);
    ASSERT_EQ(result.glyphs.size(), 3u);
    EXPECT_EQ(result.glyphs[0].rect.x, 1.0f) << "the widest line does not move";
    EXPECT_EQ(result.glyphs[2].rect.x, c.secondLineX) << static_cast<int>(c.alignment);
    EXPECT_EQ(result.size, (Size{20, 40}));
  }
}

// --- BitmapLabel ------------------------------------------------------------------------------

class BitmapLabelTest : public ::testing::Test {
 protected:
  // Puts the font file, but not its page picture, in place before each test body; tests that need
  // the picture call writePage. The design resolution equals the view's frame, so a design unit is
  // one frame pixel and quads can be checked without a scale factor.
  BitmapLabelTest() {
    std::filesystem::create_directories(folder_.path() / "fonts");
    // The temporary stream closes at the end of this statement, so the font is completely written
    // before an app reads it.
    std::ofstream(folder_.file("fonts/tiny.fnt")) << kTinyFont;
    view_.setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
  }

  // The size matches scaleW and scaleH in kTinyFont.
  void writePage() { testing_support::writeSolidPng(folder_.file("fonts/tiny.png"), 64, 32, ~0u); }

  // Draws the node directly with its own world transform, so no scene or frame loop is needed, and
  // returns the quads in the order they were emitted.
  std::vector<engine::Quad> drawn(const engine::Node& node) {
    std::vector<engine::Quad> quads;
    engine::RenderContext context(quads, view_);
    node.draw(context, node.nodeToWorldTransform());
    return quads;
  }

  testing_support::TempFolder folder_;
  // Being a fixture member, it is in place before a test body creates its app, so errors from
  // loading assets are caught too.
  testing_support::CapturedErrors errors_;
  engine::View view_{"recording", {480, 800}};
};

TEST_F(BitmapLabelTest, SizesItselfByItsLayout) {
  testing_support::TestApp t(folder_.path().string());
  auto label = engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "ab ab");
  EXPECT_EQ(label->kind(), "Label");
  EXPECT_EQ(label->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(label->contentSize(), (Size{45, 20}));

  label->setScale(2);
  label->setMaxLineWidth(44);
  EXPECT_EQ(label->lines(), (std::vector<std::string>{"ab ", "ab"}))
      << "the width is in font pixels, whatever the scale";
  EXPECT_EQ(label->contentSize(), (Size{25, 40}));

  // The limit of 44 is still set, but both lines fit it, so the break here comes from the newline
  // alone.
  label->setText("ab\na");
  label->setAlignment(TextAlignment::Right);
  EXPECT_EQ(label->lineCount(), 2);
  ASSERT_EQ(label->placedGlyphs().size(), 3u);
  // The second line is 10 narrower than the first, so its glyph stands at 10 + xoffset 1.
  EXPECT_EQ(label->placedGlyphs()[2].rect.x, 11.0f);

  nlohmann::json entry;
  label->describe(entry);
  // Comparing the whole object also proves that nothing else is written: a label that was not
  // shrunk has no fitScale entry.
  EXPECT_EQ(entry, (nlohmann::json{{"text", "ab\na"}, {"font", "fonts/tiny.fnt"}}));
}

// A fixed box: the label is the box's size, its lines wrap at the box's width and are aligned
// within it, and the text stands at its top; 0 in either direction follows the text.
TEST_F(BitmapLabelTest, AFixedBoxSizesTheLabelAndPlacesTheTextInIt) {
  testing_support::TestApp t(folder_.path().string());
  struct Case {
    TextAlignment alignment;
    Size box;
    Size size;
    float firstLineX;  // lines of width 20 and 10; each glyph has xoffset 1
    float secondLineX;
    float firstLineY;  // the glyph's top is 6 below the text's top
  };
  // In a box 60 wide the lines have 40 and 50 to spare: centred they start at 20 and 25,
  // right-aligned at 40 and 50, plus 1 for the xoffset. With a box width of 0 they are centred
  // within the widest line, 20, as without a box.
  const Case cases[] = {
      {TextAlignment::Left, {60, 50}, {60, 50}, 1, 1, 50 - 6 - 12},
      {TextAlignment::Center, {60, 0}, {60, 40}, 21, 26, 40 - 6 - 12},
      {TextAlignment::Right, {60, 0}, {60, 40}, 41, 51, 40 - 6 - 12},
      {TextAlignment::Center, {0, 70}, {20, 70}, 1, 6, 70 - 6 - 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    auto label =
        engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "ab\na", c.alignment);
    label->setDimensions(c.box);
    EXPECT_EQ(label->dimensions(), c.box);
    EXPECT_EQ(label->contentSize(), c.size);
    ASSERT_EQ(label->placedGlyphs().size(), 3u);
    EXPECT_EQ(label->placedGlyphs()[0].rect.x, c.firstLineX);
    EXPECT_EQ(label->placedGlyphs()[2].rect.x, c.secondLineX);
    EXPECT_EQ(label->placedGlyphs()[0].rect.y, c.firstLineY);
  }

  auto label = engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "ab ab",
                                           TextAlignment::Center, 100);
  // The box's width takes the place of the line width of 100 given at creation, under which "ab
  // ab" would stay on one line.
  label->setDimensions({44, 0});
  EXPECT_EQ(label->lines(), (std::vector<std::string>{"ab ", "ab"})) << "wrapped at the box";
  label->setText("a");
  EXPECT_EQ(label->contentSize(), (Size{44, 20})) << "a new text keeps the box";
  // A zero box hands the size back to the text: one letter, 10 by 20.
  label->setDimensions({});
  EXPECT_EQ(label->contentSize(), (Size{10, 20}));
}

// A limit changes nothing of a text that fits it; a text that does not wraps at its width,
// then shrinks in steps until its glyphs fit, and stops at the smallest size it may take.
TEST_F(BitmapLabelTest, AFitLimitWrapsThenShrinksOnlyATextThatWouldReachPastIt) {
  testing_support::TestApp t(folder_.path().string());
  struct Case {
    std::string_view why;
    Size limit;
    std::vector<std::string> lines;
    float scale;
    bool fits;
  };
  // The ink of "ab ab" runs from 1 (a's xoffset) to 44 (the last b's pen 35 plus its width 9),
  // which is 43 although the advances add up to 45. Under a limit of 30 x 20, two lines would need
  // a height of 40; a single line at 0.7 is still 30.1 wide, while at 0.65 it is 27.95 and fits.
  const Case cases[] = {
      {"no limit", {0, 0}, {"ab ab"}, 1, true},
      {"room enough", {100, 20}, {"ab ab"}, 1, true},
      {"the glyphs' ink just fits: the trailing advance is no ink", {43, 20}, {"ab ab"}, 1, true},
      {"wrapping is enough", {30, 40}, {"ab ", "ab"}, 1, true},
      {"too low for two lines: one smaller line", {30, 20}, {"ab ab"}, 0.65f, true},
      {"too small even at the smallest size", {5, 5}, {"ab", "ab"}, 0.5f, false},
  };
  // The reference for texts that a limit must leave untouched.
  const auto unlimited = engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "ab ab");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto label = engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "ab ab");
    label->setFitLimit(c.limit);
    EXPECT_EQ(label->fitsLimit(), c.fits);
    EXPECT_NEAR(label->fitScale(), c.scale, 1e-4);
    // Texts left on one line at full size are compared glyph by glyph with the unlimited label.
    // The case that does not fit even at the smallest size takes neither branch, so its lines are
    // not checked.
    if (c.lines.size() == 1 && c.scale == 1) {
      ASSERT_EQ(label->placedGlyphs().size(), unlimited->placedGlyphs().size());
      for (std::size_t i = 0; i < label->placedGlyphs().size(); ++i) {
        EXPECT_EQ(label->placedGlyphs()[i].rect, unlimited->placedGlyphs()[i].rect);
      }
      EXPECT_EQ(label->contentSize(), unlimited->contentSize());
    } else if (c.lines.size() == 1 || c.fits) {
      EXPECT_EQ(label->lines(), c.lines);
    }
    nlohmann::json entry;
    label->describe(entry);
    EXPECT_EQ(entry.contains("fitScale"), c.scale != 1) << "the dump shows a shrunk text";
  }
}

TEST_F(BitmapLabelTest, CountsTheCharactersItsFontCannotDraw) {
  testing_support::TestApp t(folder_.path().string());
  // Counts characters, not bytes, and repeats count again: 日 and 本 and two z make 4. The blank has
  // a glyph entry, though an empty one, so it is not missing, and neither is a newline, for which
  // the font has no entry.
  const struct {
    std::string_view text;
    int missing;
  } cases[] = {{"ab é", 0}, {"abz", 1}, {"日本 zz", 4}, {"", 0}, {"a\nb", 0}};
  for (const auto& c : cases) {
    auto label =
        engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", std::string(c.text));
    EXPECT_EQ(label->missingGlyphs(), c.missing) << c.text;
  }
}

TEST_F(BitmapLabelTest, DrawsOneTintedQuadPerVisibleGlyph) {
  // The picture has to exist before the label is drawn; without it no quads come out.
  writePage();
  testing_support::TestApp t(folder_.path().string());
  auto label = engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "a b");
  label->setPosition(100, 100);  // content 25 x 20, centred: lower-left corner at (87.5, 90)
  label->setColor(engine::kBlack);
  label->setOpacity(128);

  const std::vector<engine::Quad> quads = drawn(*label);
  ASSERT_EQ(quads.size(), 2u);
  const engine::TextureId page = t.app().textures().get("fonts/tiny.png").id;
  // Guards the comparison below, where an id of 0 on both sides would otherwise pass.
  ASSERT_NE(page, 0u);
  for (const engine::Quad& quad : quads) {
    EXPECT_EQ(quad.texture, page);
    EXPECT_EQ(quad.color, (engine::Color4B{0, 0, 0, 128}));
  }
  // a: local (1, 2) 8 x 12, world (88.5, 92); the frame's y runs down from 800.
  EXPECT_EQ(quads[0].dest.x, 88.5f);
  // World y points up and frame y down, so the quad's top edge is 800 - (92 + 12) = 696.
  EXPECT_EQ(quads[0].dest.y, 800.0f - 92.0f - 12.0f);
  EXPECT_EQ(quads[0].dest.width, 8.0f);
  EXPECT_EQ(quads[0].source.width, 8.0f);
  // b after the blank: pen 15, xoffset 0.
  EXPECT_EQ(quads[1].dest.x, 87.5f + 15.0f);
  EXPECT_EQ(quads[1].source.x, 10.0f);
  EXPECT_TRUE(errors_.lines().empty());
}

// Sizes come from the metrics in the font file, so a label can be laid out without its page. The
// fixture writes no picture, and this test leaves it so.
TEST_F(BitmapLabelTest, AMissingPagePictureDrawsNothingButKeepsTheLayout) {
  testing_support::TestApp t(folder_.path().string());
  auto label = engine::BitmapLabel::create(t.app().fonts(), "fonts/tiny.fnt", "ab");
  EXPECT_EQ(label->contentSize(), (Size{20, 20}));
  EXPECT_TRUE(drawn(*label).empty());
}

TEST_F(BitmapLabelTest, AMissingFontGivesAnEmptyLabel) {
  testing_support::TestApp t(folder_.path().string());
  auto label = engine::BitmapLabel::create(t.app().fonts(), "fonts/none.fnt", "ab",
                                           TextAlignment::Center, 30);
  // Changing the text of a label without a font must work and must be remembered, as the last
  // check shows.
  label->setText("ab ab");
  EXPECT_EQ(label->contentSize(), (Size{0, 0}));
  EXPECT_EQ(label->lineCount(), 0);
  EXPECT_TRUE(drawn(*label).empty());
  // Creating the label, changing its text and drawing it add up to a single report.
  EXPECT_EQ(errors_.lines(), (std::vector<std::string>{
                                 "roomcode: cannot use font fonts/none.fnt: not found (further "
                                 "missing or broken assets are not reported)"}));

  // The text and the line width of 30 set while there was no font now take effect: "ab ab" needs
  // 45 and wraps.
  label->setFont("fonts/tiny.fnt");
  EXPECT_EQ(label->lines(), (std::vector<std::string>{"ab ", "ab"})) << "a later font is used";
}

}  // namespace
