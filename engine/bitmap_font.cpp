/*
 * Turns the text of a bitmap font description into a BitmapFont and keeps one result for each
 * asset path. A request to the cache reads the file through the texture cache, and the text then
 * goes to a parser that cuts it into lines, splits a known line into key=value fields and lets the
 * reader for its tag fill the font. The common line must come before page and char lines, which
 * are checked against its sizes and page count. The first fault throws, which unwinds the whole
 * parse into a single message. The cache reports that message and remembers the failure as a null
 * font.
 */
#include "engine/bitmap_font.h"

#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "engine/log.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// Denser than any screen's pixels per design unit; beyond it a number is a typo.
constexpr int kMaxFontDensity = 8;

// A carriage return counts as blank, so a line ending in CR LF leaves no stray character on its
// last value. The newline is absent because parse has already cut the lines there.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first character fills the high 32 bits and the second the low 32, so no two pairs share a
// key and the order counts: (65, 86) and (86, 65) are different entries. Storing and looking up
// must both go through here.
std::uint64_t kerningKey(char32_t first, char32_t second) {
  return (static_cast<std::uint64_t>(first) << 32) | second;
}

// Both views point into the text being parsed, so a field must not outlive it. The value is
// without its quotes.
struct Field {
  std::string_view key;
  std::string_view value;
};

// Thrown inside the parser only: the first problem ends parsing, and parseBitmapFont turns it
// into the result's message.
struct FontError {
  std::string message;
};

// The folder of the font file, with its slash, so that page files can be appended to it.
std::string_view folderOf(std::string_view assetPath) {
  // "fonts/a.fnt" gives "fonts/", and a bare "a.fnt" gives "", so the page file is then used as it
  // stands.
  const std::size_t slash = assetPath.find_last_of('/');
  return slash == std::string_view::npos ? std::string_view{} : assetPath.substr(0, slash + 1);
}

// `file` must not be empty, as front() reads its first character; readPage refuses an empty name
// before this is reached.
bool isAbsolute(std::string_view file) {
  const bool driveLetter = file.size() >= 2 && file[1] == ':';
  return file.front() == '/' || file.front() == '\\' || driveLetter;
}

}  // namespace

// Reads the file line by line; each reader checks its line against what earlier lines
// declared, so a fault is reported on the line that has it.
class FontParser {
 public:
  explicit FontParser(std::string_view assetPath) : assetPath_(assetPath) {}

  // Good for one call per parser: nothing is reset at the start, and the font is moved out at the
  // end.
  BitmapFont parse(std::string_view text) {
    // Editors on Windows like to start a text file with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The line number advances only after a line is parsed, so a fault names the current line.
    // With "a\nb" (size 3) start goes 0, 2, 4 and the loop ends; a text ending in a newline yields
    // one last empty line, which has no reader.
    for (std::size_t start = 0; start <= text.size(); ++lineNumber_) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      parseLine(text.substr(start, end - start));
      start = end + 1;
    }
    finish();
    return std::move(font_);
  }

 private:
  void parseLine(std::string_view line) {
    std::size_t pos = skipBlanks(line, 0);
    const std::size_t tagEnd = skipWord(line, pos);
    const std::string_view tag = line.substr(pos, tagEnd - pos);
    const auto reader = readerFor(tag);
    // The format grows new line kinds; only the ones we draw from are read at all.
    if (reader == nullptr) return;
    fields_.clear();
    // Fields are split only for a tag that has a reader, so odd text on other lines cannot make
    // the font fail.
    splitFields(line, tagEnd);
    (this->*reader)();
  }

  using Reader = void (FontParser::*)();

  // The tag must match whole, so a "chars" or "kernings" line is passed over and not taken for a
  // "char" or "kerning" one.
  static Reader readerFor(std::string_view tag) {
    if (tag == "info") return &FontParser::readInfo;
    if (tag == "common") return &FontParser::readCommon;
    if (tag == "page") return &FontParser::readPage;
    if (tag == "char") return &FontParser::readChar;
    if (tag == "kerning") return &FontParser::readKerning;
    return nullptr;
  }

  static std::size_t skipBlanks(std::string_view line, std::size_t pos) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    return pos;
  }

  static std::size_t skipWord(std::string_view line, std::size_t pos) {
    while (pos < line.size() && !isBlank(line[pos]) && line[pos] != '=') ++pos;
    return pos;
  }

  void splitFields(std::string_view line, std::size_t pos) {
    for (pos = skipBlanks(line, pos); pos < line.size(); pos = skipBlanks(line, pos)) {
      const std::size_t keyEnd = skipWord(line, pos);
      // Catches a token without a key ("=5"), a bare word at the end of the line, and a word
      // followed by a blank, so "x = 5" is refused at "x". The length is tested before
      // line[keyEnd] is read.
      if (keyEnd == pos || keyEnd == line.size() || line[keyEnd] != '=') {
        const std::string_view token = line.substr(pos, skipToBlank(line, pos) - pos);
        fail("expected key=value, found \"" + std::string(token) + "\"");
      }
      const std::string_view key = line.substr(pos, keyEnd - pos);
      const std::size_t valueStart = keyEnd + 1;
      const bool quoted = valueStart < line.size() && line[valueStart] == '"';
      pos = quoted ? readQuoted(line, valueStart, key) : readPlain(line, valueStart, key);
    }
  }

  static std::size_t skipToBlank(std::string_view line, std::size_t pos) {
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    return pos;
  }

  // Runs to the next blank, so "a=b=c" gives the value "b=c" and "x=" an empty one, which number()
  // later refuses.
  std::size_t readPlain(std::string_view line, std::size_t pos, std::string_view key) {
    const std::size_t end = skipToBlank(line, pos);
    fields_.push_back({key, line.substr(pos, end - pos)});
    return end;
  }

  // There are no escapes: the next quote closes the value, and a blank or the line's end must
  // follow it. Blanks and '=' inside the quotes are kept.
  std::size_t readQuoted(std::string_view line, std::size_t quote, std::string_view key) {
    const std::size_t close = line.find('"', quote + 1);
    if (close == std::string_view::npos) fail("unterminated quoted value of " + std::string(key));
    if (close + 1 < line.size() && !isBlank(line[close + 1])) {
      fail("unexpected text after the quoted value of " + std::string(key));
    }
    fields_.push_back({key, line.substr(quote + 1, close - quote - 1)});
    return close + 1;
  }

  // Where a key is repeated on a line, its first value counts.
  const Field* find(std::string_view key) const {
    for (const Field& field : fields_) {
      if (field.key == key) return &field;
    }
    return nullptr;
  }

  int number(const Field& field) const {
    int value = 0;
    const char* first = field.value.data();
    const char* last = first + field.value.size();
    const auto [end, status] = std::from_chars(first, last, value);
    // from_chars stops at the first character that is no digit, so "12px" leaves `end` short of
    // `last` and fails. A value too large for an int sets `status`, and a leading '+' is not
    // accepted.
    if (status != std::errc{} || end != last || first == last) {
      fail("malformed number for " + std::string(field.key) + ": \"" + std::string(field.value) +
           "\"");
    }
    return value;
  }

  int required(std::string_view key, const std::string& what) const {
    const Field* field = find(key);
    if (field == nullptr) fail(what + " has no " + std::string(key));
    return number(*field);
  }

  // The fallback stands in for a missing key only; a key with a malformed value still fails.
  int optional(std::string_view key, int fallback) const {
    const Field* field = find(key);
    return field == nullptr ? fallback : number(*field);
  }

  void readInfo() {
    if (const Field* face = find("face")) font_.face_ = std::string(face->value);
  }

  void readCommon() {
    if (commonLine_ != 0) {
      fail("a second common line (the first is line " + std::to_string(commonLine_) + ")");
    }
    // Line numbers start at 1, so a nonzero value also serves as the sign that the common line was
    // read, which the page and char readers and finish() test.
    commonLine_ = lineNumber_;
    font_.lineHeight_ = required("lineHeight", "common");
    font_.base_ = required("base", "common");
    font_.scaleW_ = required("scaleW", "common");
    font_.scaleH_ = required("scaleH", "common");
    pageCount_ = required("pages", "common");
    font_.density_ = optional("density", 1);
    if (font_.density_ < 1 || font_.density_ > kMaxFontDensity) {
      fail("density must be 1 to " + std::to_string(kMaxFontDensity) + ", not " +
           std::to_string(font_.density_));
    }
    if (font_.lineHeight_ <= 0) {
      fail("lineHeight must be positive, not " + std::to_string(font_.lineHeight_));
    }
    if (font_.scaleW_ <= 0 || font_.scaleH_ <= 0) fail("scaleW and scaleH must be positive");
    if (pageCount_ < 1) fail("pages must be at least 1, not " + std::to_string(pageCount_));
  }

  void readPage() {
    if (commonLine_ == 0) fail("page line before the common line");
    const int id = required("id", "page");
    if (!isPage(id)) {
      fail("page id " + std::to_string(id) + " is outside 0 to " + std::to_string(pageCount_ - 1));
    }
    const Field* file = find("file");
    if (file == nullptr || file->value.empty()) fail("page " + std::to_string(id) + " has no file");
    checkPageFile(file->value);
    // emplace leaves an existing entry alone and says so in `second`, which is how a repeated id
    // is noticed.
    if (!pageFiles_.emplace(id, file->value).second) {
      fail("page " + std::to_string(id) + " is given twice");
    }
  }

  bool isPage(int page) const { return page >= 0 && page < pageCount_; }

  // Page files come from the font file, which may come from anywhere: none may name a picture
  // outside the assets folder.
  void checkPageFile(std::string_view file) const {
    if (isAbsolute(file)) fail("page file \"" + std::string(file) + "\" is an absolute path");
    // Looks for two dots anywhere in the name, so "a..b.png" is refused as well as "../b.png".
    if (file.find("..") != std::string_view::npos) {
      fail("page file \"" + std::string(file) + "\" must not contain \"..\"");
    }
  }

  void readChar() {
    if (commonLine_ == 0) fail("char line before the common line");
    const int id = required("id", "char");
    const std::string what = "char " + std::to_string(id);
    // The values are given by position, so they must keep the order of Glyph's members. A braced
    // list is evaluated from left to right, so the first bad field in this order is the one
    // reported.
    const Glyph glyph{required("x", what),        required("y", what),
                      required("width", what),    required("height", what),
                      required("xoffset", what),  required("yoffset", what),
                      required("xadvance", what), optional("page", 0)};
    checkGlyph(what, glyph);
    // Generators write the stand-in for missing characters with a negative id; the label skips
    // missing characters instead of drawing a stand-in.
    if (id < 0) return;
    if (!font_.glyphs_.emplace(static_cast<char32_t>(id), glyph).second) {
      fail(what + " is given twice");
    }
  }

  void checkGlyph(const std::string& what, const Glyph& glyph) const {
    if (glyph.width < 0) fail(what + " has a negative width");
    if (glyph.height < 0) fail(what + " has a negative height");
    // The sums are made in 64 bits, as x plus width could overflow an int. A glyph may touch the
    // edge: on a page 256 wide, x 250 with width 6 passes and width 7 does not. An empty glyph,
    // such as a space, passes too.
    const bool inside = glyph.x >= 0 && glyph.y >= 0 &&
                        std::int64_t{glyph.x} + glyph.width <= font_.scaleW_ &&
                        std::int64_t{glyph.y} + glyph.height <= font_.scaleH_;
    if (!inside) {
      fail(what + " lies outside the " + std::to_string(font_.scaleW_) + " x " +
           std::to_string(font_.scaleH_) + " page");
    }
    if (!isPage(glyph.page)) {
      fail(what + " uses page " + std::to_string(glyph.page) + " of a font with " +
           std::to_string(pageCount_) + (pageCount_ == 1 ? " page" : " pages"));
    }
  }

  void readKerning() {
    const int first = required("first", "kerning");
    const int second = required("second", "kerning");
    const int amount = required("amount", "kerning");
    if (first < 0 || second < 0) return;  // pairs with the stand-in glyph never meet in text
    // A pair given again replaces the earlier amount, unlike a repeated char, which is a fault.
    // Neither character needs a glyph.
    font_.kernings_[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
        amount;
  }

  void finish() {
    // Zero makes fail() leave the line number out, as no one line is to blame; the faults after it
    // are laid on the common line.
    lineNumber_ = 0;
    if (commonLine_ == 0) fail("no common line");
    lineNumber_ = commonLine_;
    // Ids are distinct and in range, so a full count means every page has its file; the first
    // missing id is then at most the count, which bounds the search by the file's own lines.
    for (int id = 0; id < pageCount_; ++id) {
      // With pages=1000000 and a page line for id 0 alone, the search fails at id 1 instead of
      // counting to the end.
      const auto it = pageFiles_.find(id);
      if (it == pageFiles_.end()) {
        fail("common declares " + std::to_string(pageCount_) + " pages but page " +
             std::to_string(id) + " has no page line");
      }
      // Pushed in order of id, so a glyph's page number is the index of its path.
      font_.pagePaths_.push_back(std::string(folderOf(assetPath_)) + std::string(it->second));
    }
  }

  // Never returns, so callers go on without checking: required() may dereference its field after a
  // failed find. The message reads "fonts/a.fnt:12: ...".
  [[noreturn]] void fail(const std::string& message) const {
    std::string where(assetPath_);
    if (lineNumber_ > 0) where += ":" + std::to_string(lineNumber_);
    throw FontError{where + ": " + message};
  }

  std::string_view assetPath_;
  BitmapFont font_;
  std::vector<Field> fields_;
  // The file names are views into the text; finish() copies them into the font's own strings
  // before parse returns.
  std::map<int, std::string_view> pageFiles_;
  int lineNumber_ = 1;
  int commonLine_ = 0;  // 0 until the common line is read
  int pageCount_ = 0;
};

// The pointer leads into the font itself, so it must not be used after the font is gone.
const Glyph* BitmapFont::glyph(char32_t code) const {
  const auto it = glyphs_.find(code);
  return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
  const auto it = kernings_.find(kerningKey(first, second));
  return it == kernings_.end() ? 0 : it->second;
}

// Gives either a font or a message: whatever was read before a fault goes away with the parser.
// Only FontError is caught; other exceptions, such as a failed allocation, pass through.
FontParseResult parseBitmapFont(std::string_view text, std::string_view assetPath) {
  try {
    return {FontParser(assetPath).parse(text), {}};
  } catch (const FontError& error) {
    return {std::nullopt, error.message};
  }
}

// --- FontCache --------------------------------------------------------------------------------

void FontCache::prefetch(std::string_view assetPath) {
  // The font file itself is read and parsed here, during the call; only its page pictures are left
  // to the texture cache's prefetch. A font that failed to load has none to ask for.
  if (const std::shared_ptr<const BitmapFont> font = get(assetPath)) {
    for (const std::string& page : font->pagePaths()) textures_.prefetch(page);
  }
}

std::shared_ptr<const BitmapFont> FontCache::get(std::string_view assetPath) {
  std::string key(assetPath);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // A null from a failed load is stored like a font, so the problem is reported once and the file
  // is not read again at the next request.
  auto font = load(key);
  return fonts_.emplace(std::move(key), std::move(font)).first->second;
}

namespace {

// The game's fonts are a few kilobytes; a file this big is not a font.
constexpr std::size_t kMaxFontFileBytes = 1024 * 1024;

}  // namespace

std::shared_ptr<const BitmapFont> FontCache::load(const std::string& assetPath) {
  std::string text;
  std::string error;
  if (!textures_.readFile(assetPath, kMaxFontFileBytes, text, &error)) {
    textures_.reportProblem("roomcode: cannot use font " + assetPath + ": " + error);
    return nullptr;
  }
  FontParseResult result = parseBitmapFont(text, assetPath);
  if (!result.font) {
    // The parser's message starts with the asset path already.
    textures_.reportProblem("roomcode: cannot use font " + result.error);
    return nullptr;
  }
  return std::make_shared<const BitmapFont>(std::move(*result.font));
}

}  // namespace engine
