// Font descriptions are written by hand. Whatever the text, the parser either gives a
// description the baker can bake as it stands (every field inside its documented range, the
// characters ascending and each once) or refuses it with one line naming the file; no other
// failure may escape it, and no text may make it recurse or expand without bound.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "tools/font_baker/bake_error.h"
#include "tools/font_baker/font_description.h"

namespace {

using roomcode::requireProperty;

constexpr std::string_view kSourceName = "fuzzed.font.json";

void checkDescription(const roomcode::FontDescription& description) {
  requireProperty(!description.facePath.empty(), "a description without a face");
  requireProperty(description.pixelSize >= 1 && description.pixelSize <= 1024,
                  "a pixel size out of range");
  requireProperty(description.pageWidth >= 1 && description.pageWidth <= 8192 &&
                      description.pageHeight >= 1 && description.pageHeight <= 8192,
                  "a page side out of range");
  const std::string& page = description.pageFile;
  requireProperty(
      page.size() > 4 && page.ends_with(".png") && page.find_first_of("/\\") == std::string::npos,
      "a page file that is not a plain <name>.png");
  const auto& characters = description.characters;
  requireProperty(!characters.empty() && characters.size() <= 65536,
                  "no characters, or more than a page can be asked to hold");
  requireProperty(
      std::adjacent_find(characters.begin(), characters.end(),
                         [](char32_t a, char32_t b) { return a >= b; }) == characters.end(),
      "characters not ascending, or one twice");
  requireProperty(characters.back() <= 0x10FFFF, "a character past the last code point");
}

void checkRefusal(const roomcode::BakeError& error) {
  const std::string_view message = error.what();
  requireProperty(message.starts_with(std::string(kSourceName) + ": ") &&
                      message.size() > kSourceName.size() + 2,
                  "a refusal that does not name the file, or says nothing");
  requireProperty(message.find('\n') == std::string_view::npos, "a refusal of more than a line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    checkDescription(roomcode::parseFontDescription(text, kSourceName));
  } catch (const roomcode::BakeError& error) {
    checkRefusal(error);
  }
  return 0;
}
