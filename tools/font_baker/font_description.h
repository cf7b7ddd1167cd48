#pragma once
// What to bake: a font description, a JSON object as in assets/fonts/*.font.json.
//
//   {
//     "comment": "why the font is as it is; the baker does not read it",
//     "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
//     "size": 44,                     the pixel size the face is rendered at
//     "page": {"file": "hint_0.png", "width": 512, "height": 512},
//                                     the page picture's file name (next to the .fnt) and size
//     "colour": "#FFFFFF",            the glyphs' colour; coverage goes to alpha
//     "characters": [32, [48, 57]]    code points, single or as [first, last] ranges, any order
//   }
//
// Every field but "comment" is required, and no other is allowed. A face path that is not
// absolute is relative to the description's folder.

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

// Throws BakeError "<sourceName>: <reason>" at the first fault; the reason names the field,
// or the line and column where the text stops being JSON.
FontDescription parseFontDescription(std::string_view text, std::string_view sourceName);

}  // namespace roomcode
