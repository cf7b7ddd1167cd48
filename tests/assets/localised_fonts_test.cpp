// The fonts baked for each language from its catalogue, and the parts of the baker that make
// them: the catalogue's characters, fallback faces and further pages.
//
// Sections: the built language fonts; reading a catalogue; the baker's fallbacks and pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/bitmap_font.h"
#include "support/picture.h"
#include "tools/font_baker/bake_error.h"
#include "tools/font_baker/font_baking.h"
#include "tools/font_baker/text_characters.h"

namespace {

namespace fs = std::filesystem;
using testing_support::builtAssetPath;

// The bytes come back unchanged, line endings included. A path that cannot be opened gives an
// empty string and no error, so a wrong path only shows in the caller's own checks.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A code is the file name without .po, so pt_BR.po gives "pt_BR". Directory order is unspecified,
// and the sort is what lets the result be compared with a fixed list.
std::vector<std::string> languages() {
  std::vector<std::string> codes;
  for (const auto& entry : fs::directory_iterator(ROOMCODE_LOCALE_SOURCES)) {
    if (entry.path().extension() == ".po") codes.push_back(entry.path().stem().string());
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// What a language's hint font must draw: every translation, the language list's names, and the
// shared font's printable ASCII, which an untranslated text falls back to.
std::set<char32_t> charactersNeeded(const std::string& code) {
  // Being a set, it holds a character once however many texts use it. The test that compares its
  // size with the number of char lines depends on that.
  std::set<char32_t> needed;
  for (char32_t c = 32; c <= 126; ++c) needed.insert(c);
  // The game's catalogue and each pack's in that language.
  std::vector<fs::path> catalogues = {fs::path(ROOMCODE_LOCALE_SOURCES) / (code + ".po")};
  // The packs folder sits beside the locale folder. This needs ROOMCODE_LOCALE_SOURCES without a
  // trailing slash, because parent_path() would then strip only the slash and stay inside the
  // locale folder.
  const fs::path packs = fs::path(ROOMCODE_LOCALE_SOURCES).parent_path() / "packs";
  for (const fs::directory_entry& pack : fs::directory_iterator(packs)) {
    const fs::path own = pack.path() / "locale" / (code + ".po");
    // A pack need not be translated into every language; one without this catalogue adds no
    // characters.
    if (fs::exists(own)) catalogues.push_back(own);
  }
  for (const fs::path& catalogue : catalogues) {
    for (const std::string& text :
         roomcode::catalogueTranslations(readFile(catalogue), catalogue.string())) {
      for (const char32_t c : roomcode::codePointsOf(text, code)) needed.insert(c);
    }
  }
  const fs::path names = fs::path(ROOMCODE_LOCALE_SOURCES) / "language-names.txt";
  // The second argument is only the label a decoding error starts with. The line breaks between
  // the names add nothing to the set, since codePointsOf leaves them out.
  for (const char32_t c : roomcode::codePointsOf(readFile(names), "names")) needed.insert(c);
  return needed;
}

// Counts in the raw text, so that glyphs nobody asked for and repeated lines are seen too. The
// space after "char" keeps the "chars count=" line out, and the leading newline ties the match to
// the start of a line.
std::size_t charLineCount(const std::string& fontText) {
  std::size_t count = 0;
  for (std::size_t at = fontText.find("\nchar "); at != std::string::npos;
       at = fontText.find("\nchar ", at + 1)) {
    ++count;
  }
  return count;
}

// Two glyphs of one page closer than the spacing, or one off its page: the first such, or "".
std::string packingFault(const engine::BitmapFont& font, const std::set<char32_t>& characters) {
  // Glyphs without width, such as a space, take no room on a page and cannot collide. Characters
  // the font lacks are skipped here as well, so the caller has to check for those separately.
  std::vector<std::pair<char32_t, const engine::Glyph*>> inked;
  for (const char32_t c : characters) {
    const engine::Glyph* g = font.glyph(c);
    if (g != nullptr && g->width > 0) inked.push_back({c, g});
  }
  constexpr int kGap = roomcode::kGlyphSpacing;
  for (std::size_t i = 0; i < inked.size(); ++i) {
    const engine::Glyph& a = *inked[i].second;
    // A glyph may touch the right or bottom edge: x + width equal to scaleW still fits, one pixel
    // more does not.
    if (a.x < 0 || a.y < 0 || a.x + a.width > font.scaleW() || a.y + a.height > font.scaleH()) {
      return "char " + std::to_string(inked[i].first) + " lies off its page";
    }
    for (std::size_t j = i + 1; j < inked.size(); ++j) {
      const engine::Glyph& b = *inked[j].second;
      // Two glyphs are apart as soon as one axis separates them by the full gap, or when their
      // pages differ. With a at x 10 and 20 wide, a b to its right must start at x 30 + kGap or
      // later, unless the two are clear of each other vertically.
      const bool apart = a.page != b.page || a.x + a.width + kGap <= b.x ||
                         b.x + b.width + kGap <= a.x || a.y + a.height + kGap <= b.y ||
                         b.y + b.height + kGap <= a.y;
      if (!apart) {
        return "char " + std::to_string(inked[i].first) + " is too close to char " +
               std::to_string(inked[j].first);
      }
    }
  }
  return "";
}

// --- the built language fonts -----------------------------------------------------------------

TEST(LanguageFontsTest, EveryLanguageHasItsHintFontAtEveryDensityWithExactlyItsCharacters) {
  // The codes are spelled out so that an empty or wrong source folder cannot let the loop below
  // pass without checking anything. A new catalogue needs its code added here, in sorted order.
  ASSERT_EQ(languages(), (std::vector<std::string>{"de", "es", "fr", "it", "ja", "pl", "pt_BR",
                                                   "ru", "tr", "zh_CN"}));
  const std::string shared = readFile(builtAssetPath("fonts/hint.fnt"));
  const engine::FontParseResult sharedFont = engine::parseBitmapFont(shared, "fonts/hint.fnt");
  ASSERT_TRUE(sharedFont.font) << sharedFont.error;
  for (const std::string& code : languages()) {
    const std::set<char32_t> needed = charactersNeeded(code);
    for (const std::string set : {"", "@2x", "@3x"}) {
      SCOPED_TRACE(code + " " + set);
      const std::string asset = code + "/fonts/hint.fnt";
      // The density suffix belongs to the asset folder's name, not to the font file's.
      // parent_path() drops the trailing slash so that "@2x" joins the folder name directly,
      // before the language folder follows.
      const std::string file =
          (fs::path(builtAssetPath("")).parent_path().string() + set) + "/" + asset;
      const std::string text = readFile(file);
      const engine::FontParseResult parsed = engine::parseBitmapFont(text, asset);
      ASSERT_TRUE(parsed.font) << parsed.error;
      const engine::BitmapFont& font = *parsed.font;
      // Laid out on the shared font's lines, so a translation wraps as the panel expects.
      EXPECT_EQ(font.lineHeight(), sharedFont.font->lineHeight());
      EXPECT_EQ(font.base(), sharedFont.font->base());
      // For "@3x" the character at index 1 is '3', which gives 3. The two line measures above are
      // compared with the same shared font at every density, so they must not grow with the set.
      EXPECT_EQ(font.density(), set.empty() ? 1 : set[1] - '0');
      // Gathers all the missing code points, in decimal, so that one failure lists the lot.
      std::string missing;
      for (const char32_t c : needed) {
        if (font.glyph(c) == nullptr) missing += " " + std::to_string(c);
      }
      EXPECT_EQ(missing, "");
      // With nothing missing, an equal count proves the match is exact: an extra character or a
      // second line for the same one would make the text longer than the set.
      EXPECT_EQ(charLineCount(text), needed.size());
      EXPECT_EQ(packingFault(font, needed), "");
      for (int page = 0; page < font.pageCount(); ++page) {
        // Only the file name is taken from pagePath, and it is looked up beside this .fnt, so each
        // density is checked against its own pictures. The size check then ties scaleW and scaleH,
        // which packingFault relied on, to the real pages.
        const fs::path pageFile =
            fs::path(file).parent_path() / fs::path(font.pagePath(page)).filename();
        const testing_support::Picture picture = testing_support::loadPicture(pageFile.string());
        EXPECT_EQ(picture.width, font.scaleW());
        EXPECT_EQ(picture.height, font.scaleH());
      }
    }
  }
}

// A glyph drawn from the wrong face or not at all shows as a blank or a box: each ideograph and
// kana of the Japanese and Chinese fonts must carry real ink, about a full em wide.
TEST(LanguageFontsTest, IdeographsAreDrawnFullWidthWithInk) {
  for (const std::string code : {"ja", "zh_CN"}) {
    SCOPED_TRACE(code);
    const std::string asset = code + "/fonts/hint.fnt";
    const engine::FontParseResult parsed =
        engine::parseBitmapFont(readFile(builtAssetPath(asset)), asset);
    ASSERT_TRUE(parsed.font) << parsed.error;
    EXPECT_GT(parsed.font->pageCount(), 1);
    std::vector<testing_support::Picture> pages;
    for (int page = 0; page < parsed.font->pageCount(); ++page) {
      pages.push_back(testing_support::loadPicture(builtAssetPath(parsed.font->pagePath(page))));
    }
    int ideographs = 0;
    for (const char32_t c : charactersNeeded(code)) {
      // CJK punctuation such as U+3001 and U+3002 lies below this bound and is skipped, as a comma
      // or full stop has too little ink for the check below.
      if (c < 0x3040) continue;  // kana and ideographs only
      ++ideographs;
      const engine::Glyph& g = *parsed.font->glyph(c);
      EXPECT_GE(g.xAdvance, 40) << "char " << std::uint32_t(c);
      int inked = 0;
      for (int y = g.y; y < g.y + g.height; ++y) {
        // Each pixel with more than half alpha adds one, so a faint smear does not count as ink.
        for (int x = g.x; x < g.x + g.width; ++x) inked += pages[g.page].at(x, y).a > 127;
      }
      EXPECT_GT(inked, 40) << "char " << std::uint32_t(c);
    }
    // Guards the loop itself: with few or no such characters the checks above would pass while
    // proving little.
    EXPECT_GT(ideographs, 100);
  }
}

// --- reading a catalogue ----------------------------------------------------------------------

TEST(CatalogueTranslationsTest, TakesTheTranslationsShownAndNothingElse) {
  struct Case {
    std::string why;
    std::string text;
    std::vector<std::string> translations;
  };
  const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n";
  // The header is the entry whose whole msgid is empty. A first line of msgid "" does not settle
  // that: in the continued case the following lines join to "Tilt it", so the entry is a real text
  // and its pieces "Nei" and "ge" give "Neige". The plural case also ends in \r\n, which must not
  // reach the translation.
  const Case cases[] = {
      {"the header is no text", header, {}},
      {"a plain entry", header + "#. a comment\nmsgid \"Push\"\nmsgstr \"Drück\"\n", {"Drück"}},
      {"strings continue on the next lines",
       header + "msgid \"\"\n\"Tilt \"\n\"it\"\nmsgstr \"\"\n\"Nei\"\n  \"ge\"\n",
       {"Neige"}},
      {"escapes",
       header + "msgid \"a\"\nmsgstr \"\\\"x\\\" \\\\ y\\tz\\n\"\n",
       {"\"x\" \\ y\tz\n"}},
      {"a fuzzy entry is shown in English",
       header + "#, fuzzy, c-format\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\"\n",
       {"d"}},
      {"an untranslated entry", header + "msgid \"a\"\nmsgstr \"\"\n", {}},
      {"entries without a blank line between them",
       "msgctxt \"picture\"\nmsgid \"PLAY\"\nmsgstr \"JOUER\"\nmsgid \"MORE\"\nmsgstr \"PLUS\"\n",
       {"JOUER", "PLUS"}},
      {"every plural form",
       "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"jeden\"\nmsgstr[1] \"dwa\"\r\n",
       {"jeden", "dwa"}},
      {"history entries are comments", "#~ msgid \"old\"\n#~ msgstr \"alt\"\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roomcode::catalogueTranslations(c.text, "x.po"), c.translations) << c.why;
  }
}

// Only BakeError is turned into text; any other exception escapes and fails the test. "(no error)"
// matches none of the expected messages, so an action that wrongly succeeds fails the comparison
// as well.
template <typename Action>
std::string bakeErrorOf(Action action) {
  try {
    action();
  } catch (const roomcode::BakeError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(CatalogueTranslationsTest, RefusesWhatIsNoCatalogueNamingTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"msgid \"a\"\nmsgstr \"b\n", "x.po:2: a string is not closed by \""},
      {"\"stray\"\n", "x.po:1: a string that continues no field"},
      {"msgid \"a\"\nmsgtext \"b\"\n", "x.po:2: unknown keyword \"msgtext\""},
      {"msgid\n", "x.po:1: \"msgid\" without a string"},
      {"msgid \"a\"\nmsgstr \"b\\q\"\n", "x.po:2: unknown escape \\q"},
      {"msgid \"a\"\nmsgstr \"b\"c\"\n", "x.po:2: an unescaped \" inside a string"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(bakeErrorOf([&] { roomcode::catalogueTranslations(text, "x.po"); }), message);
  }
}

TEST(CatalogueTranslationsTest, CodePointsOfUtf8LeaveLineBreaksOutAndRefuseBadBytes) {
  // The sample has sequences of one to four bytes: A takes one, é and Ж two, 日 three and 😀 four.
  // Tabs are dropped along with the line breaks.
  EXPECT_EQ(roomcode::codePointsOf("Aé\nЖ\t日\r😀", "t"), U"AéЖ日😀");
  // Offsets count from 0 and name the first byte of the bad sequence, not the byte where it
  // breaks. "\xE6\x97x" goes wrong at byte 2 but is reported at byte 0, while the lone \x80 after
  // "a" is reported at byte 1.
  const std::pair<std::string, std::string> bad[] = {
      {"a\x80", "t: byte 1 is not UTF-8"},             // a continuation byte alone
      {"\xC3", "t: byte 0 is not UTF-8"},              // cut short
      {"\xC0\xAF", "t: byte 0 is not UTF-8"},          // an overlong slash
      {"\xED\xA0\x80", "t: byte 0 is not UTF-8"},      // a surrogate
      {"\xF4\x90\x80\x80", "t: byte 0 is not UTF-8"},  // past the last code point
      {"\xE6\x97x", "t: byte 0 is not UTF-8"},         // a sequence broken off
  };
  for (const auto& [text, message] : bad) {
    EXPECT_EQ(bakeErrorOf([&] { roomcode::codePointsOf(text, "t"); }), message);
  }
}

// --- fallbacks and pages ----------------------------------------------------------------------

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// A .ttc file is a collection of several faces, so a face is given as a path with an index. The
// baking tests need both font files installed at these paths.
constexpr const char* kCjkFaces = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Fixes all but the characters and the page size. The size of 44 is the em that the fallback test
// expects as an ideograph's advance.
roomcode::FontDescription described(std::u32string characters, int width, int height) {
  return {kFace,
          44,
          "d_0.png",
          width,
          height,
          {0xFF, 0xFF, 0xFF},
          std::vector<char32_t>(characters.begin(), characters.end())};
}

TEST(FontBakingPagesTest, GlyphsSpillOntoFurtherPagesOnlyAsFarAsAllowed) {
  std::u32string ascii;
  // Starts at 33 to leave out the space, so all 94 characters have ink and need room on a page.
  for (char32_t c = 33; c <= 126; ++c) ascii.push_back(c);
  const roomcode::FontDescription description = described(ascii, 200, 200);
  roomcode::BakeOptions options;
  EXPECT_NE(bakeErrorOf([&] {
              roomcode::bakeFont(description, {kFace, 0}, options);
            }).find("does not fit on the 200 x 200 page"),
            std::string::npos);
  options.mostPages = 2;
  EXPECT_NE(bakeErrorOf([&] {
              roomcode::bakeFont(description, {kFace, 0}, options);
            }).find("does not fit on the 200 x 200 page"),
            std::string::npos);
  // The same glyphs that were refused with two pages must now fit. The bounds below accept three
  // to five pages, at either density.
  options.mostPages = roomcode::kMostBakePages;
  for (const int density : {1, 3}) {
    options.density = density;
    const roomcode::BakedFont font = roomcode::bakeFont(description, {kFace, 0}, options);
    ASSERT_GE(font.pages.size(), 3u);
    ASSERT_LT(font.pages.size(), 6u);
    std::vector<int> perPage(font.pages.size(), 0);
    for (std::size_t i = 0; i < font.pages.size(); ++i) {
      EXPECT_EQ(font.pages[i].file, "d_" + std::to_string(i) + ".png");
      // Four bytes a pixel, with both sides of the page multiplied by the density: 160,000 bytes
      // at density 1 and 1,440,000 at density 3.
      EXPECT_EQ(font.pages[i].pixels.size(), std::size_t(200 * 200 * 4 * density * density));
    }
    for (const roomcode::BakedGlyph& g : font.glyphs) ++perPage[std::size_t(g.page)];
    // Every page carries glyphs; none is left empty at the end.
    EXPECT_EQ(std::count(perPage.begin(), perPage.end(), 0), 0);
  }
}

TEST(FontBakingPagesTest, PageFilesAreNamedAfterTheFirst) {
  // Page 0 keeps the given name. For later pages a final "_0" is replaced by the page number, and
  // any other name has the number appended. "a_10" ends in 0 but not in "_0", so its page 1 is
  // "a_10_1.png".
  const std::tuple<std::string, int, std::string> cases[] = {
      {"hint_0.png", 0, "hint_0.png"},
      {"hint_0.png", 2, "hint_2.png"},
      {"hint.png", 1, "hint_1.png"},
      {"a_10.png", 1, "a_10_1.png"},
  };
  for (const auto& [first, page, name] : cases) {
    EXPECT_EQ(roomcode::pageFileName(first, page), name) << first << " " << page;
  }
}

TEST(FontBakingPagesTest, WhatTheFaceLacksComesFromTheFallbackOnTheFacesLines) {
  const roomcode::FontDescription description = described(U"A日本", 256, 128);
  // 26085 is U+65E5, the first of the two ideographs. Without a fallback the bake stops there and
  // never gets to name the second.
  EXPECT_EQ(bakeErrorOf([&] { roomcode::bakeFont(description, kFace); }),
            std::string(kFace) + " has no glyph for char 26085");
  roomcode::BakeOptions options;
  options.fallbackFaces = {{kCjkFaces, 0}};
  const roomcode::BakedFont mixed = roomcode::bakeFont(description, {kFace, 0}, options);
  // The same face baked alone is the yardstick: line height, base and the advance of A must come
  // out equal, so adding a fallback cannot shift the lines.
  const roomcode::BakedFont latin = roomcode::bakeFont(described(U"A", 256, 128), kFace);
  EXPECT_EQ(mixed.faceName, "DejaVu Sans Bold");
  EXPECT_EQ(mixed.lineHeight, latin.lineHeight);
  EXPECT_EQ(mixed.base, latin.base);
  ASSERT_EQ(mixed.glyphs.size(), 3u);
  EXPECT_EQ(mixed.glyphs[0].xAdvance, latin.glyphs[0].xAdvance);
  EXPECT_EQ(mixed.glyphs[1].xAdvance, 44);  // an ideograph is one em wide
  EXPECT_GT(mixed.glyphs[1].width, 30);
  // Offering the same face again cannot help, and the message then lists every face tried, the
  // main one first.
  options.fallbackFaces = {{kFace, 0}};
  EXPECT_EQ(bakeErrorOf([&] {
              roomcode::bakeFont(description, {kFace, 0}, options);
            }),
            "none of " + std::string(kFace) + ", " + kFace + " has a glyph for char 26085");
  // No face has index 99 here, so the bake must fail on opening the fallback, and the message must
  // carry the index after "#" to tell which face of the collection was meant.
  options.fallbackFaces = {{kCjkFaces, 99}};
  EXPECT_NE(bakeErrorOf([&] {
              roomcode::bakeFont(description, {kFace, 0}, options);
            }).find(std::string("cannot read ") + kCjkFaces + "#99"),
            std::string::npos);
}

}  // namespace
