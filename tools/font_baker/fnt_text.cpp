#include "tools/font_baker/fnt_text.h"

#include <sstream>

namespace roomcode {
namespace {

void writeHeader(const BakedFont& font, std::ostringstream& out) {
  // The margin lies inside each rectangle, so the format's own padding stays 0.
  out << "info face=\"" << font.faceName << "\" size=" << font.pixelSize
      << " bold=" << int(font.bold) << " italic=" << int(font.italic)
      << " charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
      << kGlyphSpacing << ',' << kGlyphSpacing << '\n';
  out << "common lineHeight=" << font.lineHeight << " base=" << font.base
      << " scaleW=" << font.pageWidth << " scaleH=" << font.pageHeight
      << " pages=" << font.pages.size() << " packed=0";
  // Our own field; a 1× file stays as every reader of the format knows it.
  if (font.density > 1) out << " density=" << font.density;
  out << '\n';
  for (std::size_t id = 0; id < font.pages.size(); ++id) {
    out << "page id=" << id << " file=\"" << font.pages[id].file << "\"\n";
  }
}

void writeGlyph(const BakedGlyph& glyph, std::ostringstream& out) {
  out << "char id=" << std::uint32_t(glyph.code) << " x=" << glyph.x << " y=" << glyph.y
      << " width=" << glyph.width << " height=" << glyph.height << " xoffset=" << glyph.xOffset
      << " yoffset=" << glyph.yOffset << " xadvance=" << glyph.xAdvance << " page=" << glyph.page
      << " chnl=15\n";
}

}  // namespace

std::string fntText(const BakedFont& font) {
  std::ostringstream out;
  writeHeader(font, out);
  out << "chars count=" << font.glyphs.size() << '\n';
  for (const BakedGlyph& glyph : font.glyphs) writeGlyph(glyph, out);
  out << "kernings count=0\n";
  return out.str();
}

}  // namespace roomcode
