#include "tools/font_baker/font_description.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "tools/font_baker/bake_error.h"

namespace roomcode {
namespace {

// Anything larger is a typo, and its page alone would take gigabytes.
constexpr int kLargestPixelSize = 1024;
constexpr int kLargestPageSide = 8192;
constexpr long kLastCodePoint = 0x10FFFF;

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t pos = 0; pos < text.size();) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !isBlank(text[pos])) ++pos;
    if (pos > start) words.push_back(text.substr(start, pos - start));
  }
  return words;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class DescriptionParser {
 public:
  explicit DescriptionParser(std::string_view sourceName) : sourceName_(sourceName) {}

  FontDescription parse(std::string_view text) {
    for (std::size_t start = 0; start <= text.size(); ++lineNumber_) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      parseLine(trimmed(text.substr(start, end - start)));
      start = end + 1;
    }
    lineNumber_ = 0;
    for (const std::string_view key : {"face", "size", "page", "colour", "characters"}) {
      if (!firstLines_.contains(key)) fail("no " + std::string(key) + " line");
    }
    return std::move(description_);
  }

 private:
  using Reader = void (DescriptionParser::*)(std::string_view value);

  static Reader readerFor(std::string_view key) {
    if (key == "face") return &DescriptionParser::readFace;
    if (key == "size") return &DescriptionParser::readSize;
    if (key == "page") return &DescriptionParser::readPage;
    if (key == "colour") return &DescriptionParser::readColour;
    if (key == "characters") return &DescriptionParser::readCharacters;
    return nullptr;
  }

  void parseLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return;
    const std::size_t keyEnd = std::min(line.size(), line.find_first_of(" \t"));
    const std::string_view key = line.substr(0, keyEnd);
    const Reader reader = readerFor(key);
    if (reader == nullptr) fail("unknown setting " + quoted(key));
    const auto [first, isNew] = firstLines_.emplace(key, lineNumber_);
    if (!isNew) {
      fail(std::string(key) + " is given twice (first on line " + std::to_string(first->second) +
           ")");
    }
    const std::string_view value = trimmed(line.substr(keyEnd));
    if (value.empty()) fail(std::string(key) + " has no value");
    (this->*reader)(value);
  }

  // The rest of the line, so that a path may hold blanks.
  void readFace(std::string_view value) { description_.facePath = std::string(value); }

  void readSize(std::string_view value) {
    description_.pixelSize = positive(exactlyOne("size", value), "size", kLargestPixelSize);
  }

  void readPage(std::string_view value) {
    const std::vector<std::string_view> words = wordsOf(value);
    if (words.size() != 3) fail("page takes a file name, a width and a height");
    checkPageFile(words[0]);
    description_.pageFile = std::string(words[0]);
    description_.pageWidth = positive(words[1], "page width", kLargestPageSide);
    description_.pageHeight = positive(words[2], "page height", kLargestPageSide);
  }

  // The page goes next to the .fnt file, which names it relative to its own folder.
  void checkPageFile(std::string_view file) const {
    if (file.find_first_of("/\\") != std::string_view::npos) {
      fail("the page file " + quoted(file) + " must be a plain file name, without a folder");
    }
    if (file.size() <= 4 || !file.ends_with(".png")) {
      fail("the page file " + quoted(file) + " must be named <name>.png");
    }
  }

  void readColour(std::string_view value) {
    const std::string_view colour = exactlyOne("colour", value);
    const auto channel = [&](std::size_t at) {
      unsigned int byte = 0;
      const char* first = colour.data() + at;
      const auto [end, status] = std::from_chars(first, first + 2, byte, 16);
      if (status != std::errc{} || end != first + 2) colourFault(colour);
      return static_cast<std::uint8_t>(byte);
    };
    if (colour.size() != 7 || colour.front() != '#') colourFault(colour);
    description_.colour = {channel(1), channel(3), channel(5)};
  }

  [[noreturn]] void colourFault(std::string_view colour) const {
    fail("colour " + quoted(colour) + " is not of the form #RRGGBB");
  }

  void readCharacters(std::string_view value) {
    std::vector<char32_t>& characters = description_.characters;
    for (const std::string_view word : wordsOf(value)) {
      const std::size_t dash = word.find('-');
      const long first = codePoint(word.substr(0, dash));
      const long last = dash == std::string_view::npos ? first : codePoint(word.substr(dash + 1));
      if (last < first) fail("the range " + quoted(word) + " ends before it starts");
      for (long code = first; code <= last; ++code) characters.push_back(char32_t(code));
    }
    std::sort(characters.begin(), characters.end());
    const auto twice = std::adjacent_find(characters.begin(), characters.end());
    if (twice != characters.end()) {
      fail("character " + std::to_string(*twice) + " is listed twice");
    }
  }

  long codePoint(std::string_view word) const {
    long code = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), code);
    if (status != std::errc{} || end != word.data() + word.size() || word.empty() || code < 0 ||
        code > kLastCodePoint) {
      fail(quoted(word) + " is not a code point (0 to " + std::to_string(kLastCodePoint) + ")");
    }
    return code;
  }

  std::string_view exactlyOne(std::string_view key, std::string_view value) const {
    if (wordsOf(value).size() != 1) fail(std::string(key) + " takes one value");
    return value;
  }

  int positive(std::string_view word, std::string_view what, int largest) const {
    int number = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (status != std::errc{} || end != word.data() + word.size() || number < 1 ||
        number > largest) {
      fail(std::string(what) + " must be a whole number from 1 to " + std::to_string(largest) +
           ", not " + quoted(word));
    }
    return number;
  }

  [[noreturn]] void fail(const std::string& message) const {
    std::string where(sourceName_);
    if (lineNumber_ > 0) where += ":" + std::to_string(lineNumber_);
    throw BakeError(where + ": " + message);
  }

  std::string_view sourceName_;
  FontDescription description_;
  std::map<std::string_view, int> firstLines_;  // setting -> the line that gave it
  int lineNumber_ = 1;
};

}  // namespace

FontDescription parseFontDescription(std::string_view text, std::string_view sourceName) {
  return DescriptionParser(sourceName).parse(text);
}

}  // namespace roomcode
