#include "tools/font_baker/text_characters.h"

#include "tools/font_baker/bake_error.h"

namespace roomcode {
namespace {

class CatalogueReader {
 public:
  explicit CatalogueReader(std::string_view sourceName) : sourceName_(sourceName) {}

  std::vector<CatalogueEntry> read(std::string_view text) {
    for (std::size_t start = 0; start < text.size(); ++lineNumber_) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      readLine(line);
      start = end + 1;
    }
    finishEntry();
    return std::move(entries_);
  }

 private:
  enum class Field { None, Context, Id, IdPlural, Translation };

  void readLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return finishEntry();
    line.remove_prefix(first);
    if (line.starts_with("#,")) {
      fuzzy_ = fuzzy_ || line.find("fuzzy") != std::string_view::npos;
    } else if (line.starts_with('#')) {
      return;  // comments, and entries kept only as history (#~)
    } else if (line.starts_with('"')) {
      if (field_ == Field::None) fail("a string that continues no field");
      append(quoted(line));
    } else {
      startField(line);
    }
  }

  void startField(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    if (space == std::string_view::npos) fail("\"" + std::string(keyword) + "\" without a string");
    const Field field = fieldOf(keyword);
    // An entry may follow the last without a blank line between them.
    if ((field == Field::Context || field == Field::Id) && sawTranslation_) finishEntry();
    field_ = field;
    if (field == Field::Translation) {
      sawTranslation_ = true;
      entry_.translations.emplace_back();
    }
    append(quoted(line.substr(space + 1)));
  }

  Field fieldOf(std::string_view keyword) const {
    if (keyword == "msgctxt") return Field::Context;
    if (keyword == "msgid") return Field::Id;
    if (keyword == "msgid_plural") return Field::IdPlural;
    if (keyword == "msgstr") return Field::Translation;
    if (keyword.starts_with("msgstr[") && keyword.ends_with(']')) return Field::Translation;
    fail("unknown keyword \"" + std::string(keyword) + "\"");
  }

  void append(const std::string& text) {
    if (field_ == Field::Context) entry_.context += text;
    if (field_ == Field::Id) entry_.id += text;
    if (field_ == Field::Translation) entry_.translations.back() += text;
  }

  void finishEntry() {
    // The entry with an empty id is the header: its fields are no text the player reads.
    if (!entry_.id.empty()) {
      entry_.fuzzy = fuzzy_;
      entries_.push_back(std::move(entry_));
    }
    entry_ = {};
    fuzzy_ = false;
    sawTranslation_ = false;
    field_ = Field::None;
  }

  // A C string literal as gettext writes it: "text" with backslash escapes.
  std::string quoted(std::string_view literal) const {
    const std::size_t last = literal.find_last_not_of(" \t");
    if (literal.size() < 2 || literal.front() != '"' || last == 0 || literal[last] != '"') {
      fail("a string is not closed by \"");
    }
    literal = literal.substr(1, last - 1);
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i) {
      char c = literal[i];
      if (c == '"') fail("an unescaped \" inside a string");
      if (c == '\\') {
        if (++i == literal.size()) fail("a string ends in a lone backslash");
        c = unescaped(literal[i]);
      }
      text += c;
    }
    return text;
  }

  char unescaped(char escape) const {
    switch (escape) {
      case 'n':
        return '\n';
      case 't':
        return '\t';
      case 'r':
        return '\r';
      case '"':
        return '"';
      case '\\':
        return '\\';
      default:
        fail(std::string("unknown escape \\") + escape);
    }
  }

  [[noreturn]] void fail(const std::string& reason) const {
    throw BakeError(std::string(sourceName_) + ":" + std::to_string(lineNumber_) + ": " + reason);
  }

  std::string_view sourceName_;
  int lineNumber_ = 1;
  Field field_ = Field::None;
  bool fuzzy_ = false;
  bool sawTranslation_ = false;
  CatalogueEntry entry_;
  std::vector<CatalogueEntry> entries_;
};

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte no sequence starts with.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::vector<CatalogueEntry> catalogueEntries(std::string_view poText, std::string_view sourceName) {
  return CatalogueReader(sourceName).read(poText);
}

std::vector<std::string> catalogueTranslations(std::string_view poText,
                                               std::string_view sourceName) {
  std::vector<std::string> translations;
  for (CatalogueEntry& entry : catalogueEntries(poText, sourceName)) {
    if (entry.fuzzy) continue;
    for (std::string& translation : entry.translations) {
      if (!translation.empty()) translations.push_back(std::move(translation));
    }
  }
  return translations;
}

std::u32string codePointsOf(std::string_view utf8, std::string_view sourceName) {
  std::u32string codes;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int length = sequenceLength(lead);
    const auto bad = [&] {
      throw BakeError(std::string(sourceName) + ": byte " + std::to_string(at) + " is not UTF-8");
    };
    if (length == 0 || at + length > utf8.size()) bad();
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      if ((next & 0xC0) != 0x80) bad();
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past the last are no characters.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) bad();
    if (code != U'\n' && code != U'\r' && code != U'\t') codes.push_back(code);
    at += std::size_t(length);
  }
  return codes;
}

}  // namespace roomcode
