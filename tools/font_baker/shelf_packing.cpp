#include "tools/font_baker/shelf_packing.h"

#include <algorithm>
#include <string>

#include "tools/font_baker/bake_error.h"

namespace roomcode {
namespace {

[[noreturn]] void failToFit(const BoxToPack& box, int pageWidth, int pageHeight) {
  throw BakeError("char " + std::to_string(box.code) + " (" + std::to_string(box.width) + " x " +
                  std::to_string(box.height) + " px) does not fit on the " +
                  std::to_string(pageWidth) + " x " + std::to_string(pageHeight) +
                  " page with the glyphs before it; make the page larger");
}

}  // namespace

std::vector<PagePosition> packShelves(std::span<const BoxToPack> boxes, int pageWidth,
                                      int pageHeight, int spacing) {
  std::vector<PagePosition> positions;
  positions.reserve(boxes.size());
  int x = 0;
  int rowTop = 0;
  int rowHeight = 0;
  for (const BoxToPack& box : boxes) {
    if (box.width == 0 || box.height == 0) {
      positions.push_back({});
      continue;
    }
    if (x > 0 && x + box.width > pageWidth) {
      rowTop += rowHeight + spacing;
      x = 0;
      rowHeight = 0;
    }
    if (x + box.width > pageWidth || rowTop + box.height > pageHeight) {
      failToFit(box, pageWidth, pageHeight);
    }
    positions.push_back({x, rowTop});
    x += box.width + spacing;
    rowHeight = std::max(rowHeight, box.height);
  }
  return positions;
}

}  // namespace roomcode
