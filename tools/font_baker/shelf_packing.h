#pragma once
// Glyph rectangles placed on a page in rows ("shelves"), in the order given: left to right
// until the row is full, then a new row below the tallest rectangle of the last one. Simple and
// predictable: the same glyphs always land in the same places.

#include <span>
#include <vector>

namespace roomcode {

struct BoxToPack {
  char32_t code = 0;  // names the glyph when it does not fit
  int width = 0;
  int height = 0;
};

struct PagePosition {
  int x = 0;
  int y = 0;
  friend bool operator==(const PagePosition&, const PagePosition&) = default;
};

// One position per box, `spacing` px between neighbours and none at the page's edges. An empty
// box takes no room and sits at (0, 0). Throws BakeError naming the first box that does not
// fit on the page.
std::vector<PagePosition> packShelves(std::span<const BoxToPack> boxes, int pageWidth,
                                      int pageHeight, int spacing);

}  // namespace roomcode
