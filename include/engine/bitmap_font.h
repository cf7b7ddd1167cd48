#pragma once
// Bitmap fonts in the text form of the .fnt format: glyph rectangles on page pictures, with
// the line metrics and kerning pairs the label lays text out with. One field is our own: the
// common line's density=N (1 when absent) says the pages hold N pixels per design unit; the
// glyph rectangles and scaleW/scaleH are then in page pixels, every other length in design
// units.
//
// Sections: Glyph and BitmapFont (what a parsed font offers), parseBitmapFont (text to font,
// or the first reason the file cannot be drawn from), FontCache (fonts by asset path, each file
// read and reported at most once).
//
// A font is checked when it is parsed, so that drawing can trust it: every glyph lies on its
// page, every page has a file inside the assets folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TextureCache;

// Pixels of the page picture (origin top left) and how the glyph sits on the pen: offsets from
// the pen position and the top of the line, then how far the pen moves on, in design units.
struct Glyph {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;
  int xAdvance = 0;
  int page = 0;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

struct FontParseResult;

class BitmapFont {
 public:
  int lineHeight() const { return lineHeight_; }
  int base() const { return base_; }
  int scaleW() const { return scaleW_; }
  int scaleH() const { return scaleH_; }
  // Page pixels per design unit: a font baked for a denser screen has larger pages and glyph
  // rectangles, and the same line height, base, offsets, advances and kerning as at 1.
  int density() const { return density_; }
  const std::string& face() const { return face_; }

  int pageCount() const { return static_cast<int>(pagePaths_.size()); }
  // Asset path of a page picture, in the folder of the font file.
  const std::string& pagePath(int page) const { return pagePaths_.at(page); }
  const std::vector<std::string>& pagePaths() const { return pagePaths_; }

  // Null when the font has no picture for the character.
  const Glyph* glyph(char32_t code) const;
  // The pen's extra move between two neighbours; 0 when the font has no pair for them.
  int kerning(char32_t first, char32_t second) const;

 private:
  friend class FontParser;
  BitmapFont() = default;

  int lineHeight_ = 0;
  int base_ = 0;
  int scaleW_ = 0;
  int scaleH_ = 0;
  int density_ = 1;
  std::string face_;
  std::vector<std::string> pagePaths_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, int> kernings_;  // (first << 32) | second
};

struct FontParseResult {
  std::optional<BitmapFont> font;
  std::string error;  // "fonts/hint.fnt:5: char 65 has a negative width" when there is no font
};

// `assetPath` names the file in messages and is the folder page files are relative to. Pure:
// the same text always gives the same result, whatever bytes it holds.
FontParseResult parseBitmapFont(std::string_view text, std::string_view assetPath);

class FontCache {
 public:
  // Font files are found where the texture cache finds pictures.
  explicit FontCache(TextureCache& textures) : textures_(textures) {}
  // Where the fonts' page pictures are kept.
  TextureCache& textures() const { return textures_; }

  // Null when the font is missing or broken; the reason is reported as the texture cache
  // reports pictures (stderr for the first problem of the run).
  std::shared_ptr<const BitmapFont> get(std::string_view assetPath);
  // Reads the font now (its text is small) and has its page pictures decoded ahead, off the
  // frame path: what a screen asks for the fonts of the screen it leads to.
  void prefetch(std::string_view assetPath);
  // Forgets every font read, so that the next get reads its file again: after the texture
  // cache has turned to another language's files. Labels keep the font they have.
  void forgetAll() { fonts_.clear(); }

 private:
  std::shared_ptr<const BitmapFont> load(const std::string& assetPath);

  TextureCache& textures_;
  std::unordered_map<std::string, std::shared_ptr<const BitmapFont>> fonts_;
};

}  // namespace engine
