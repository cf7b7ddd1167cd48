#include "tools/font_baker/font_baking.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string_view>

#include "tools/font_baker/bake_error.h"

namespace roomcode {
namespace {

// --- FreeType ---------------------------------------------------------------------------------

std::string reasonOf(FT_Error error) {
  const char* text = FT_Error_String(error);
  return text != nullptr ? text : "FreeType error " + std::to_string(error);
}

void check(FT_Error error, const std::string& what) {
  if (error != 0) throw BakeError(what + ": " + reasonOf(error));
}

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Coverage of a glyph's ink box: the smallest box holding every pixel the outline touches,
// placed by its left edge (right of the pen) and top edge (above the baseline).
struct Ink {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // row by row from the top

  bool empty() const { return width == 0 || height == 0; }
  std::uint8_t at(int x, int y) const { return coverage[std::size_t(y) * width + x]; }
};

// The rendered bitmap may carry empty rows and columns where the outline's control points
// reach beyond its curves; the rectangle is measured on the ink alone.
Ink trimmedInk(const FT_Bitmap& bitmap, int left, int top) {
  const int columns = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  const auto value = [&](int x, int y) { return bitmap.buffer[y * bitmap.pitch + x]; };
  int minX = columns, maxX = -1, minY = rows, maxY = -1;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (value(x, y) == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return {};
  Ink ink{left + minX, top - minY, maxX - minX + 1, maxY - minY + 1, {}};
  ink.coverage.reserve(std::size_t(ink.width) * ink.height);
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) ink.coverage.push_back(value(x, y));
  }
  return ink;
}

struct RenderedGlyph {
  char32_t code = 0;
  Ink ink;
  int advance = 0;
};

// Unhinted: the glyphs are drawn scaled down, so fitting them to this size's pixel grid would
// only distort them, and the advances stay the face's own.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;

class FaceRenderer {
 public:
  FaceRenderer(const FaceFile& file, int pixelSize) : path_(nameOf(file)) {
    const std::string& facePath = file.path;
    std::error_code unknown;
    const std::filesystem::file_status status = std::filesystem::status(facePath, unknown);
    if (!std::filesystem::exists(status)) {
      throw BakeError("the face file " + facePath + " does not exist");
    }
    // A device or a FIFO would be read for ever.
    if (!std::filesystem::is_regular_file(status)) {
      throw BakeError("the face file " + facePath + " is not a regular file");
    }
    FT_Library library = nullptr;
    check(FT_Init_FreeType(&library), "cannot start FreeType");
    library_.reset(library);
    FT_Face face = nullptr;
    check(FT_New_Face(library_.get(), facePath.c_str(), FT_Long(file.index), &face),
          "cannot read " + path_);
    face_.reset(face);
    if (!FT_IS_SCALABLE(face_)) throw BakeError(path_ + " is not an outline font");
    check(FT_Set_Pixel_Sizes(face_.get(), 0, FT_UInt(pixelSize)),
          "cannot set " + path_ + " to " + std::to_string(pixelSize) + " px");
  }

  // The path, and the face's number when the file is a collection's later face.
  static std::string nameOf(const FaceFile& file) {
    return file.index == 0 ? file.path : file.path + "#" + std::to_string(file.index);
  }
  const std::string& path() const { return path_; }
  bool has(char32_t code) const { return FT_Get_Char_Index(face_.get(), code) != 0; }

  std::string name() const {
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    return text(face_->family_name) + " " + text(face_->style_name);
  }
  bool bold() const { return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
  bool italic() const { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }
  // FreeType rounds both outwards at this size, so the line holds every ascent and descent.
  int ascender() const { return int(face_->size->metrics.ascender >> 6); }
  int descender() const { return int(-face_->size->metrics.descender >> 6); }

  // The face must have the glyph (has).
  RenderedGlyph render(char32_t code) const {
    const std::string what = "char " + std::to_string(code);
    check(FT_Load_Char(face_.get(), code, kLoadFlags), "cannot render " + what);
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && slot->bitmap.rows > 0) {
      throw BakeError("FreeType rendered " + what + " without grey levels");
    }
    return {code, trimmedInk(slot->bitmap, slot->bitmap_left, slot->bitmap_top),
            int(std::lround(double(slot->linearHoriAdvance) / 65536.0))};
  }

 private:
  std::string path_;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library_;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face_;
};

// The description's face and its fallbacks, all at one size: each glyph from the first that has
// it, at every density the same face.
class FaceSet {
 public:
  FaceSet(const FaceFile& face, const std::vector<FaceFile>& fallbacks, int pixelSize) {
    faces_.emplace_back(face, pixelSize);
    for (const FaceFile& fallback : fallbacks) faces_.emplace_back(fallback, pixelSize);
  }

  const FaceRenderer& primary() const { return faces_.front(); }

  RenderedGlyph render(char32_t code) const {
    for (const FaceRenderer& face : faces_) {
      if (face.has(code)) return face.render(code);
    }
    const std::string what = "char " + std::to_string(code);
    if (faces_.size() == 1) throw BakeError(primary().path() + " has no glyph for " + what);
    std::string names;
    for (const FaceRenderer& face : faces_) names += (names.empty() ? "" : ", ") + face.path();
    throw BakeError("none of " + names + " has a glyph for " + what);
  }

 private:
  std::vector<FaceRenderer> faces_;
};

// --- the page ---------------------------------------------------------------------------------

// The glyph's rectangle on the page: its ink and the margin round it.
struct Box {
  int width = 0;
  int height = 0;
};

Box boxOf(const RenderedGlyph& glyph) {
  if (glyph.ink.empty()) return {};
  return {glyph.ink.width + 2 * kGlyphMargin, glyph.ink.height + 2 * kGlyphMargin};
}

struct PagePosition {
  int page = 0;
  int x = 0;
  int y = 0;
};

[[noreturn]] void failToFit(const RenderedGlyph& glyph, int pageWidth, int pageHeight) {
  const Box box = boxOf(glyph);
  throw BakeError("char " + std::to_string(glyph.code) + " (" + std::to_string(box.width) + " x " +
                  std::to_string(box.height) + " px) does not fit on the " +
                  std::to_string(pageWidth) + " x " + std::to_string(pageHeight) +
                  " page with the other glyphs; make the page larger");
}

// One position per glyph; a glyph without ink takes no room and sits at (0, 0) of page 0.
// stb_rect_pack puts rectangles edge to edge, so each is packed kGlyphSpacing larger on a page
// as much larger: that leaves the spacing between neighbours and none at the page's edges. What
// does not fit on a page goes on to the next, up to `mostPages`.
std::vector<PagePosition> packOnPages(const std::vector<RenderedGlyph>& glyphs, int pageWidth,
                                      int pageHeight, int mostPages) {
  std::vector<stbrp_rect> waiting;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Box box = boxOf(glyphs[i]);
    if (box.width == 0) continue;
    stbrp_rect rect{};
    rect.id = int(i);
    rect.w = box.width + kGlyphSpacing;
    rect.h = box.height + kGlyphSpacing;
    waiting.push_back(rect);
  }
  const int packedWidth = pageWidth + kGlyphSpacing;
  std::vector<PagePosition> positions(glyphs.size());
  for (int page = 0; page < mostPages && !waiting.empty(); ++page) {
    // As many nodes as columns lets the packer use every column.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(packedWidth));
    stbrp_context context;
    stbrp_init_target(&context, packedWidth, pageHeight + kGlyphSpacing, nodes.data(),
                      int(nodes.size()));
    stbrp_pack_rects(&context, waiting.data(), int(waiting.size()));
    std::vector<stbrp_rect> left;
    for (const stbrp_rect& rect : waiting) {
      if (rect.was_packed != 0) {
        positions[std::size_t(rect.id)] = {page, rect.x, rect.y};
      } else {
        left.push_back(rect);
      }
    }
    // A page that takes none of them will not take them later either.
    if (left.size() == waiting.size()) break;
    waiting = std::move(left);
  }
  if (!waiting.empty()) failToFit(glyphs[std::size_t(waiting.front().id)], pageWidth, pageHeight);
  return positions;
}

std::vector<std::uint8_t> blankPage(const FontDescription& description, int density) {
  const Rgb colour = description.colour;
  std::vector<std::uint8_t> pixels;
  const std::size_t count =
      std::size_t(description.pageWidth) * description.pageHeight * density * density;
  pixels.reserve(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 0});
  }
  return pixels;
}

void drawInk(const Ink& ink, PagePosition at, int pageWidth, std::vector<std::uint8_t>& pixels) {
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      const std::size_t pixel =
          std::size_t(at.y + kGlyphMargin + y) * pageWidth + std::size_t(at.x + kGlyphMargin + x);
      pixels[pixel * 4 + 3] = ink.at(x, y);
    }
  }
}

BakedGlyph bakedGlyph(const RenderedGlyph& glyph, PagePosition at, int base) {
  if (glyph.ink.empty()) return {.code = glyph.code, .xAdvance = glyph.advance};
  const Box box = boxOf(glyph);
  return {glyph.code,
          at.page,
          at.x,
          at.y,
          box.width,
          box.height,
          glyph.ink.left - kGlyphMargin,
          base - glyph.ink.top - kGlyphMargin,
          glyph.advance};
}

// --- denser pages ----------------------------------------------------------------------------

// The glyph drawn at N times the size into its 1× rectangle scaled by N, placed by the pen as
// the 1× ink is: the rectangle's left edge lies N × (1× left offset) right of the pen, its top
// N × (1× top) above the baseline. The denser ink falls within the scaled 1× ink box up to the
// rounding of faint edge pixels; whatever would reach the rectangle's outer pixels is left out,
// so that every rectangle keeps a transparent rim for filtering.
void drawDenserInk(const BakedGlyph& glyph1x, const RenderedGlyph& dense1x,
                   const RenderedGlyph& dense, int density, int pageWidth,
                   std::vector<std::uint8_t>& pixels) {
  if (glyph1x.width == 0 || dense.ink.empty()) return;
  const int boxLeft = density * (dense1x.ink.left - kGlyphMargin);
  const int boxTop = density * (dense1x.ink.top + kGlyphMargin);
  const int boxWidth = density * glyph1x.width;
  const int boxHeight = density * glyph1x.height;
  const int columnShift = dense.ink.left - boxLeft;
  const int rowShift = boxTop - dense.ink.top;
  for (int y = 0; y < dense.ink.height; ++y) {
    const int row = rowShift + y;
    if (row < kGlyphMargin || row >= boxHeight - kGlyphMargin) continue;
    for (int x = 0; x < dense.ink.width; ++x) {
      const int column = columnShift + x;
      if (column < kGlyphMargin || column >= boxWidth - kGlyphMargin) continue;
      const std::size_t pixel = std::size_t(density * glyph1x.y + row) * pageWidth +
                                std::size_t(density * glyph1x.x + column);
      pixels[pixel * 4 + 3] = dense.ink.at(x, y);
    }
  }
}

void makeDenser(const FontDescription& description, const FaceFile& faceFile,
                const BakeOptions& options, const std::vector<RenderedGlyph>& rendered1x,
                BakedFont& font) {
  const int density = font.density;
  const FaceSet faces(faceFile, options.fallbackFaces, description.pixelSize * density);
  font.pageWidth *= density;
  font.pageHeight *= density;
  for (BakedFont::Page& page : font.pages) page.pixels = blankPage(description, density);
  for (std::size_t i = 0; i < rendered1x.size(); ++i) {
    BakedGlyph& glyph = font.glyphs[i];
    drawDenserInk(glyph, rendered1x[i], faces.render(glyph.code), density, font.pageWidth,
                  font.pages[std::size_t(glyph.page)].pixels);
    glyph.x *= density;
    glyph.y *= density;
    glyph.width *= density;
    glyph.height *= density;
  }
}

}  // namespace

std::string pageFileName(const std::string& firstPage, int page) {
  if (page == 0) return firstPage;
  const std::string stem = firstPage.substr(0, firstPage.size() - std::string_view(".png").size());
  const std::string base = stem.ends_with("_0") ? stem.substr(0, stem.size() - 2) : stem;
  return base + "_" + std::to_string(page) + ".png";
}

BakedFont bakeFont(const FontDescription& description, const FaceFile& faceFile,
                   const BakeOptions& options) {
  const int density = options.density;
  if (density < 1 || density > kMaxBakeDensity) {
    throw BakeError("the density must be 1 to " + std::to_string(kMaxBakeDensity) + ", not " +
                    std::to_string(density));
  }
  if (options.mostPages < 1 || options.mostPages > kMostBakePages) {
    throw BakeError("the most pages must be 1 to " + std::to_string(kMostBakePages) + ", not " +
                    std::to_string(options.mostPages));
  }
  const FaceSet faces(faceFile, options.fallbackFaces, description.pixelSize);
  const FaceRenderer& face = faces.primary();
  std::vector<RenderedGlyph> rendered;
  for (const char32_t code : description.characters) rendered.push_back(faces.render(code));
  const std::vector<PagePosition> positions =
      packOnPages(rendered, description.pageWidth, description.pageHeight, options.mostPages);
  int pageCount = 1;
  for (const PagePosition& at : positions) pageCount = std::max(pageCount, at.page + 1);

  BakedFont font{face.name(),
                 1,
                 face.bold(),
                 face.italic(),
                 description.pixelSize,
                 face.ascender() + face.descender(),
                 face.ascender(),
                 description.pageWidth,
                 description.pageHeight,
                 {},
                 {}};
  for (int page = 0; page < pageCount; ++page) {
    font.pages.push_back({pageFileName(description.pageFile, page), blankPage(description, 1)});
  }
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    drawInk(rendered[i].ink, positions[i], font.pageWidth,
            font.pages[std::size_t(positions[i].page)].pixels);
    font.glyphs.push_back(bakedGlyph(rendered[i], positions[i], font.base));
  }
  if (density > 1) {
    font.density = density;
    makeDenser(description, faceFile, options, rendered, font);
  }
  return font;
}

}  // namespace roomcode
