#pragma once
// The text form of a .fnt file for a baked font: info, common, a page line per page, chars, one
// char line per glyph and an empty kernings block, each value written the same way every time. A
// denser bake's common line ends with density=N (engine/bitmap_font.h).

#include <string>

#include "tools/font_baker/font_baking.h"

namespace roomcode {

std::string fntText(const BakedFont& font);

}  // namespace roomcode
