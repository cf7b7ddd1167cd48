#include "tools/font_baker/font_description.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "tools/font_baker/bake_error.h"

namespace roomcode {
namespace {

using Json = nlohmann::json;

// Anything larger is a typo, and its page alone would take gigabytes.
constexpr std::uint64_t kLargestPixelSize = 1024;
constexpr std::uint64_t kLargestPageSide = 8192;
constexpr std::uint64_t kLastCodePoint = 0x10FFFF;
// A description is three levels deep; deeper is no description, and the library's own dump of
// a deep value would recurse once per level.
constexpr int kDeepestNesting = 8;
// Far more than a page holds; more would be expanded and baked one by one for minutes.
constexpr std::uint64_t kMostCharacters = 65536;

// Written as a JSON string, so that a key holding an escaped line break or quote still gives
// a refusal of one line that says where it ends.
std::string inQuotes(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// nlohmann-json keeps the last of two equal keys without a word; in a description the second
// would silently win, so the parse stops at it instead.
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(std::string_view sourceName) : sourceName_(sourceName) {}

  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    const bool opens =
        event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kDeepestNesting) {
      throw BakeError(std::string(sourceName_) + ": " + where() + "nests deeper than " +
                      std::to_string(kDeepestNesting) + " levels");
    }
    if (event == Json::parse_event_t::object_start) {
      objects_.push_back({objects_.empty() ? "" : pathTo(objects_.back().lastKey), {}, {}});
    } else if (event == Json::parse_event_t::object_end) {
      objects_.pop_back();
    } else if (event == Json::parse_event_t::key) {
      Object& object = objects_.back();
      object.lastKey = parsed.get<std::string>();
      if (!object.keys.insert(object.lastKey).second) {
        throw BakeError(std::string(sourceName_) + ": " + inQuotes(pathTo(object.lastKey)) +
                        " is given twice");
      }
    }
    return true;
  }

  // Where the parse is: "\"page.width\" " after that key, or "".
  std::string where() const {
    if (objects_.empty() || objects_.back().lastKey.empty()) return "";
    return inQuotes(pathTo(objects_.back().lastKey)) + " ";
  }

 private:
  struct Object {
    std::string path;
    std::set<std::string> keys;
    std::string lastKey;
  };

  std::string pathTo(const std::string& key) const {
    const std::string& path = objects_.empty() ? "" : objects_.back().path;
    return path.empty() ? key : path + "." + key;
  }

  std::string_view sourceName_;
  std::vector<Object> objects_;
};

class DescriptionReader {
 public:
  explicit DescriptionReader(std::string_view sourceName) : sourceName_(sourceName) {}

  FontDescription read(std::string_view text) {
    const Json root = parsed(text);
    if (!root.is_object()) fail("a font description is a JSON object, not " + root.dump());
    checkFields(root, "", {"comment", "face", "size", "page", "colour", "characters"});
    if (root.contains("comment") && !root["comment"].is_string()) {
      fail(inQuotes("comment") + " must be a string");
    }
    FontDescription description;
    description.facePath = facePath(field(root, "", "face"));
    description.pixelSize =
        static_cast<int>(wholeNumber(field(root, "", "size"), "size", 1, kLargestPixelSize));
    readPage(field(root, "", "page"), description);
    description.colour = colour(field(root, "", "colour"));
    description.characters = characters(field(root, "", "characters"));
    return description;
  }

 private:
  Json parsed(std::string_view text) const {
    DuplicateKeyCheck check(sourceName_);
    try {
      return Json::parse(text, std::ref(check));
    } catch (const Json::parse_error& error) {
      fail("not JSON: " + reasonOf(error));
    } catch (const Json::out_of_range& error) {
      // A number too large for a double, such as 1e400: after the key it is the value of.
      fail(check.where() + "is not JSON this baker reads: " + reasonOf(error));
    }
  }

  // The library's message starts with its own error number, which tells a reader nothing.
  static std::string reasonOf(const Json::exception& error) {
    std::string_view reason = error.what();
    const std::size_t numberEnd = reason.find("] ");
    if (numberEnd != std::string_view::npos) reason.remove_prefix(numberEnd + 2);
    return std::string(reason);
  }

  void checkFields(const Json& object, const std::string& path,
                   std::initializer_list<std::string_view> known) const {
    for (const auto& item : object.items()) {
      if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
        fail("unknown field " + inQuotes(pathOf(path, item.key())));
      }
    }
  }

  const Json& field(const Json& object, const std::string& path, const std::string& key) const {
    const auto found = object.find(key);
    if (found == object.end()) fail("no " + inQuotes(pathOf(path, key)) + " field");
    return *found;
  }

  static std::string pathOf(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }

  std::string facePath(const Json& value) const {
    if (!value.is_string() || value.get<std::string>().empty()) {
      fail(inQuotes("face") + " must be the face file's path, not " + value.dump());
    }
    return value.get<std::string>();
  }

  void readPage(const Json& page, FontDescription& description) const {
    if (!page.is_object()) {
      fail(inQuotes("page") + " must be an object {\"file\", \"width\", \"height\"}, not " +
           page.dump());
    }
    checkFields(page, "page", {"file", "width", "height"});
    description.pageFile = pageFile(field(page, "page", "file"));
    description.pageWidth = static_cast<int>(
        wholeNumber(field(page, "page", "width"), "page.width", 1, kLargestPageSide));
    description.pageHeight = static_cast<int>(
        wholeNumber(field(page, "page", "height"), "page.height", 1, kLargestPageSide));
  }

  // The page goes next to the .fnt file, which names it relative to its own folder.
  std::string pageFile(const Json& value) const {
    if (!value.is_string()) fail(inQuotes("page.file") + " must be a string, not " + value.dump());
    const std::string file = value.get<std::string>();
    if (file.find_first_of("/\\") != std::string::npos) {
      fail(inQuotes("page.file") + " " + value.dump() +
           " must be a plain file name, without a folder");
    }
    if (file.size() <= 4 || !file.ends_with(".png")) {
      fail(inQuotes("page.file") + " " + value.dump() + " must be named <name>.png");
    }
    return file;
  }

  Rgb colour(const Json& value) const {
    const std::string text = value.is_string() ? value.get<std::string>() : "";
    const auto channel = [&](std::size_t at) -> std::optional<std::uint8_t> {
      unsigned int byte = 0;
      const char* first = text.data() + at;
      const auto [end, status] = std::from_chars(first, first + 2, byte, 16);
      if (status != std::errc{} || end != first + 2) return std::nullopt;
      return static_cast<std::uint8_t>(byte);
    };
    if (text.size() == 7 && text.front() == '#') {
      const auto r = channel(1), g = channel(3), b = channel(5);
      if (r && g && b) return {*r, *g, *b};
    }
    fail(inQuotes("colour") + " must be a string \"#RRGGBB\", not " + value.dump());
  }

  std::vector<char32_t> characters(const Json& value) const {
    if (!value.is_array() || value.empty()) {
      fail(inQuotes("characters") +
           " must be a list of code points and [first, last] ranges, not " + value.dump());
    }
    // Checked as ranges before any is expanded: a few ranges can name a million characters.
    std::vector<std::pair<char32_t, char32_t>> ranges;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
      ranges.push_back(characterRange(value[i], "characters[" + std::to_string(i) + "]"));
      count += ranges.back().second - ranges.back().first + 1;
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) {
      // Sorted by their first: the first to start inside one before it holds the lowest twice.
      if (ranges[i].first <= ranges[i - 1].second) {
        fail("character " + std::to_string(ranges[i].first) + " is listed twice");
      }
    }
    if (count > kMostCharacters) {
      fail(inQuotes("characters") + " names " + std::to_string(count) + " characters, more than " +
           std::to_string(kMostCharacters));
    }
    std::vector<char32_t> characters;
    characters.reserve(count);
    for (const auto& [first, last] : ranges) {
      for (char32_t code = first; code <= last; ++code) characters.push_back(code);
    }
    return characters;
  }

  std::pair<char32_t, char32_t> characterRange(const Json& item, const std::string& path) const {
    if (!item.is_array()) {
      const char32_t code = codePoint(item, path);
      return {code, code};
    }
    if (item.size() != 2) {
      fail(inQuotes(path) + " must be a code point or a range [first, last], not " + item.dump());
    }
    const char32_t first = codePoint(item[0], path + "[0]");
    const char32_t last = codePoint(item[1], path + "[1]");
    if (last < first) fail(inQuotes(path) + " " + item.dump() + " ends before it starts");
    return {first, last};
  }

  char32_t codePoint(const Json& value, const std::string& path) const {
    return static_cast<char32_t>(wholeNumber(value, path, 0, kLastCodePoint));
  }

  // JSON numbers may be fractions or negative; every number here is a count or a code.
  std::uint64_t wholeNumber(const Json& value, const std::string& path, std::uint64_t smallest,
                            std::uint64_t largest) const {
    const std::optional<std::uint64_t> number = nonNegativeInteger(value);
    if (!number || *number < smallest || *number > largest) {
      fail(inQuotes(path) + " must be a whole number from " + std::to_string(smallest) + " to " +
           std::to_string(largest) + ", not " + value.dump());
    }
    return *number;
  }

  static std::optional<std::uint64_t> nonNegativeInteger(const Json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
      return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
  }

  [[noreturn]] void fail(const std::string& message) const {
    throw BakeError(std::string(sourceName_) + ": " + message);
  }

  std::string_view sourceName_;
};

}  // namespace

FontDescription parseFontDescription(std::string_view text, std::string_view sourceName) {
  return DescriptionReader(sourceName).read(text);
}

}  // namespace roomcode
