#pragma once
// What to bake: a font description, one setting per line, as in assets/fonts/*.font.
//
//   # comments and blank lines are ignored
//   face /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
//   size 44                     the pixel size the face is rendered at
//   page hint_0.png 512 512     the page picture's file name (next to the .fnt), width, height
//   colour #FFFFFF              the glyphs' colour; coverage goes to alpha
//   characters 32-126           code points in decimal, single or as ranges, any order
//
// Every setting is required and given once. A face path that is not absolute is relative to
// the description's folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace roomcode {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct FontDescription {
  std::string facePath;  // as written
  int pixelSize = 0;
  std::string pageFile;
  int pageWidth = 0;
  int pageHeight = 0;
  Rgb colour;
  std::vector<char32_t> characters;  // ascending, each once
};

// Throws BakeError "<sourceName>:<line>: <reason>" at the first fault.
FontDescription parseFontDescription(std::string_view text, std::string_view sourceName);

}  // namespace roomcode
