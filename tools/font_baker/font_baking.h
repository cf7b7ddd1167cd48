#pragma once
// A font description rendered with FreeType: the glyphs' coverage masks on page pictures, with
// the metrics a .fnt file records for each of them.
//
// A glyph comes from the first face that has it: the description's, then the fallbacks in
// their order (a language's texts may need a script the description's face lacks). The line
// metrics are always the description's face's, so that a text in any language lays out on the
// same lines. The glyphs go on one page, or on as many as the bake allows when they need more;
// page N > 0 is named after the first with its trailing _0 made _N.
//
// Each glyph's rectangle is its ink box with a transparent margin of kGlyphMargin all round;
// stb_rect_pack places the rectangles, kGlyphSpacing or more apart and inside the page. Every page
// pixel has the font's colour; coverage goes to alpha only, so that a filtered edge never turns
// dark.
//
// At a density N above 1 the font is for a screen with N pixels per design unit: the layout is
// the 1× bake's, every rectangle and the page N times as large, and each glyph drawn from the
// face at N times the size into its rectangle. Every metric (offsets, advances, line height,
// base) stays the 1× bake's, in design units, so that text lays out exactly as at 1.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/font_baker/font_description.h"

namespace roomcode {

inline constexpr int kGlyphMargin = 1;
inline constexpr int kGlyphSpacing = 2;

// The fields of a .fnt char line. A glyph without ink (the blank) has an empty rectangle at
// (0, 0) and offsets of 0.
struct BakedGlyph {
  char32_t code = 0;
  int page = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;  // from the top of the line down to the rectangle's top
  int xAdvance = 0;
};

struct BakedFont {
  std::string faceName;  // family and style, "DejaVu Sans Bold"
  int density = 1;       // page pixels per design unit
  bool bold = false;
  bool italic = false;
  int pixelSize = 0;   // at density 1
  int lineHeight = 0;  // the face's ascender and descender at this size, rounded outwards
  int base = 0;        // the ascender: from the top of the line down to the baseline
  int pageWidth = 0;   // every page has the same size
  int pageHeight = 0;
  // In the description's order, ascending code points; x, y, width and height in page pixels.
  std::vector<BakedGlyph> glyphs;
  struct Page {
    std::string file;
    std::vector<std::uint8_t> pixels;  // straight RGBA, row by row from the top
  };
  std::vector<Page> pages;
};

inline constexpr int kMaxBakeDensity = 3;
// Enough for the few hundred ideographs a language's texts use at the hint font's size.
inline constexpr int kMostBakePages = 16;

// One face of a font file; a collection (.ttc) holds several, counted from 0.
struct FaceFile {
  std::string path;
  int index = 0;
};

struct BakeOptions {
  int density = 1;    // 1 to kMaxBakeDensity
  int mostPages = 1;  // 1 to kMostBakePages
  std::vector<FaceFile> fallbackFaces;
};

// `face` is the description's face, found. Throws BakeError when a face cannot be read, no
// face has one of the characters, or the glyphs do not fit on the pages allowed.
BakedFont bakeFont(const FontDescription& description, const FaceFile& face,
                   const BakeOptions& options);
inline BakedFont bakeFont(const FontDescription& description, const std::string& facePath,
                          int density = 1) {
  BakeOptions options;
  options.density = density;
  return bakeFont(description, FaceFile{facePath, 0}, options);
}

// The file of page `page` of a font whose first page is `firstPage` (a plain <name>.png).
std::string pageFileName(const std::string& firstPage, int page);

}  // namespace roomcode
