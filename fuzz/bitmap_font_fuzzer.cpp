// Font files sit in the assets folder, where anyone can edit them. A font that parses must be
// what the header promises drawing can trust: every glyph on its page, every page file inside
// the assets folder. A text that does not parse gives one reason, naming a line of the text.
// Parsing is pure, and Windows line endings change nothing.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/bitmap_font.h"
#include "fuzz/property.h"

namespace {

using engine::BitmapFont;
using engine::FontParseResult;
using roomcode::requireProperty;

constexpr std::string_view kFolder = "fonts/";
constexpr std::string_view kAssetPath = "fonts/fuzzed.fnt";
// Bounds the lookups, so that a long font still runs fast; every pair of kerned codes is
// looked up.
constexpr std::size_t kMostGlyphCodes = 256;
constexpr std::size_t kMostKernedCodes = 16;

// The characters the text names, since a font offers no list of its own: the glyphs are looked
// up by the numbers after "id=", the kerning pairs by those after "first=" and "second=".
struct NamedCodes {
  std::set<int> glyphs;
  std::set<int> kerned;
};

void collectNumbersAfter(std::string_view key, std::string_view text, std::size_t most,
                         std::set<int>& numbers) {
  for (std::size_t at = text.find(key); at != std::string_view::npos && numbers.size() < most;
       at = text.find(key, at + 1)) {
    std::size_t start = at + key.size();
    if (start < text.size() && text[start] == '"') ++start;
    int number = 0;
    if (std::from_chars(text.data() + start, text.data() + text.size(), number).ec == std::errc{}) {
      numbers.insert(number);
    }
  }
}

NamedCodes codesNamedIn(std::string_view text) {
  NamedCodes codes;
  collectNumbersAfter("id=", text, kMostGlyphCodes, codes.glyphs);
  collectNumbersAfter("first=", text, kMostKernedCodes, codes.kerned);
  collectNumbersAfter("second=", text, kMostKernedCodes, codes.kerned);
  return codes;
}

void checkGlyphs(const BitmapFont& font, const std::set<int>& codes) {
  for (const int code : codes) {
    const engine::Glyph* glyph = font.glyph(static_cast<char32_t>(code));
    if (glyph == nullptr) continue;
    requireProperty(code >= 0, "the stand-in glyph of a negative id was kept");
    requireProperty(glyph->width >= 0 && glyph->height >= 0, "a glyph of negative size");
    const bool onPage = glyph->x >= 0 && glyph->y >= 0 &&
                        std::int64_t{glyph->x} + glyph->width <= font.scaleW() &&
                        std::int64_t{glyph->y} + glyph->height <= font.scaleH();
    requireProperty(onPage, "a glyph lies outside its page");
    requireProperty(glyph->page >= 0 && glyph->page < font.pageCount(), "a glyph on no page");
  }
}

void checkPages(const BitmapFont& font) {
  requireProperty(font.pageCount() >= 1, "a font without pages");
  for (const std::string& path : font.pagePaths()) {
    requireProperty(path.starts_with(kFolder) && path.size() > kFolder.size(),
                    "a page file outside the font's folder");
    const std::string_view file = std::string_view(path).substr(kFolder.size());
    const bool absolute =
        file.front() == '/' || file.front() == '\\' || (file.size() >= 2 && file[1] == ':');
    requireProperty(!absolute, "a page file with an absolute path");
    requireProperty(file.find("..") == std::string_view::npos, "a page file climbing out");
  }
}

void checkFont(const BitmapFont& font, const NamedCodes& codes) {
  requireProperty(font.lineHeight() > 0, "a font with no positive line height");
  requireProperty(font.scaleW() > 0 && font.scaleH() > 0, "a font with an empty page size");
  requireProperty(font.density() >= 1 && font.density() <= 8, "a font of a density out of range");
  checkPages(font);
  checkGlyphs(font, codes.glyphs);
}

// "fonts/fuzzed.fnt: message" or "fonts/fuzzed.fnt:LINE: message", LINE within the text.
void checkError(std::string_view error, std::string_view text) {
  requireProperty(error.starts_with(kAssetPath) && error.size() > kAssetPath.size() &&
                      error[kAssetPath.size()] == ':',
                  "an error that does not start with the font's path");
  std::string_view rest = error.substr(kAssetPath.size() + 1);
  if (!rest.starts_with(' ')) {
    int line = 0;
    const auto [end, status] = std::from_chars(rest.data(), rest.data() + rest.size(), line);
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    requireProperty(
        status == std::errc{} && line >= 1 && static_cast<std::size_t>(line) <= lineCount,
        "an error naming a line outside the text");
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    requireProperty(rest.starts_with(':'), "an error with no ':' after its line");
    rest.remove_prefix(1);
  }
  requireProperty(rest.size() > 1 && rest.starts_with(' '), "an error without a message");
}

// Everything drawing can ask of the result about these codes, as one comparable text.
std::string describe(const FontParseResult& result, const NamedCodes& codes) {
  if (!result.font) return "error " + result.error;
  const BitmapFont& font = *result.font;
  std::string text = font.face();
  const auto add = [&text](int number) { text += "," + std::to_string(number); };
  for (const int number : {font.lineHeight(), font.base(), font.scaleW(), font.scaleH()}) {
    add(number);
  }
  for (const std::string& path : font.pagePaths()) text += "|" + path;
  for (const int code : codes.glyphs) {
    if (const engine::Glyph* g = font.glyph(static_cast<char32_t>(code))) {
      for (const int field :
           {code, g->x, g->y, g->width, g->height, g->xOffset, g->yOffset, g->xAdvance, g->page}) {
        add(field);
      }
    }
  }
  for (const int first : codes.kerned) {
    for (const int second : codes.kerned) {
      add(font.kerning(static_cast<char32_t>(first), static_cast<char32_t>(second)));
    }
  }
  return text;
}

std::string withWindowsLineEndings(std::string_view text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FontParseResult result = engine::parseBitmapFont(text, kAssetPath);
  const NamedCodes codes = codesNamedIn(text);

  requireProperty(result.font.has_value() != !result.error.empty(),
                  "a result must be either a font or a reason");
  if (result.font) {
    checkFont(*result.font, codes);
  } else {
    checkError(result.error, text);
  }

  const std::string described = describe(result, codes);
  requireProperty(describe(engine::parseBitmapFont(text, kAssetPath), codes) == described,
                  "the same text parsed twice gives two results");
  requireProperty(describe(engine::parseBitmapFont(withWindowsLineEndings(text), kAssetPath),
                           codes) == described,
                  "Windows line endings change the result");
  return 0;
}
