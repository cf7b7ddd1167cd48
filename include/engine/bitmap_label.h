#pragma once
// Text drawn with a bitmap font: layoutText turns UTF-8 text into lines and glyph rectangles,
// BitmapLabel is the node that keeps such a layout and draws it.
//
// Layout works in the font's pixels (before the node's scale), y up, origin at the lower-left
// corner of the text. Lines break at '\n' and, given a width, greedily between words; a word
// is its non-blank characters and the blanks after them. Those trailing blanks count in a
// line's width but not when deciding whether the word still fits, so a line may end wider
// than the limit by its blanks; a word wider than the limit gets a line of its own. Kana and
// ideographs, written without blanks, are each a word of their own.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/bitmap_font.h"
#include "engine/node.h"
#include "engine/texture_cache.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct PlacedGlyph {
  Rect rect;  // in the text's coordinates, y up
  // In the page picture's design units (its pixels in the 1× set), origin top left: the page of
  // any density draws it.
  PixelRect source;
  int page = 0;
};

struct TextLayout {
  std::vector<std::string> lines;  // the characters each line shows, as UTF-8
  std::vector<PlacedGlyph> glyphs;
  Size size;
  int missingGlyphs = 0;  // characters of the text the font has no picture for
};

// Invalid UTF-8 and characters the font has no glyph for are left out. `maxLineWidth` 0 means
// lines break only at '\n'.
TextLayout layoutText(const BitmapFont& font, std::string_view text, TextAlignment alignment,
                      float maxLineWidth);

// The same layout, done again and again into one TextLayout: once its buffers (and the
// layouter's) have grown to the text, a new layout allocates nothing.
class TextLayouter {
 public:
  void layout(const BitmapFont& font, std::string_view text, TextAlignment alignment,
              float maxLineWidth, TextLayout& out);

  struct Letter {
    char32_t code;
    const Glyph* glyph;
  };

 private:
  struct Line {
    std::size_t begin, end;  // letters_[begin, end)
    float width;
  };
  static float widthAdded(const BitmapFont& font, const Letter* last,
                          std::span<const Letter> letters);
  void readLetters(const BitmapFont& font, std::string_view paragraph);
  void breakParagraph(const BitmapFont& font, std::size_t first, float maxWidth);
  void placeLine(const BitmapFont& font, const Line& line, float top, float penX,
                 std::string& shown, TextLayout& out) const;

  std::vector<Letter> letters_;
  std::vector<Line> lines_;
  int missing_ = 0;
};

// Centred on its position by default, like a sprite. A font that cannot be used gives an empty
// label of size 0.
class BitmapLabel : public Node {
 public:
  static std::unique_ptr<BitmapLabel> create(FontCache& fonts, std::string fontPath,
                                             std::string text,
                                             TextAlignment alignment = TextAlignment::Left,
                                             float maxLineWidth = 0);

  BitmapLabel(FontCache& fonts, std::string fontPath, std::string text, TextAlignment alignment,
              float maxLineWidth);

  const std::string& fontPath() const { return fontPath_; }
  void setFont(std::string fontPath);
  const std::string& text() const { return text_; }
  void setText(std::string text);
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment);
  // In the font's pixels, before the node's scale; 0 turns wrapping off.
  float maxLineWidth() const { return maxLineWidth_; }
  void setMaxLineWidth(float maxLineWidth);

  // A fixed box for the text, in the font's pixels: lines wrap at its width (in place of the
  // maximum line width) and are aligned within it, and the text stands at its top. The
  // label's size is the box; a width or height of 0 follows the text instead.
  Size dimensions() const { return dimensions_; }
  void setDimensions(Size dimensions);

  // The most room the text may take, in the font's pixels before the node's scale (0 on a
  // side: no limit there). Text whose glyphs would reach past it wraps at its width and, where
  // that is not enough, is drawn smaller until it fits, down to kSmallestFit of its size. Text
  // that fits is laid out exactly as without a limit.
  void setFitLimit(Size limit);
  Size fitLimit() const { return fitLimit_; }
  static constexpr float kSmallestFit = 0.5f;
  // How much the text was made smaller to fit (1: not at all).
  float fitScale() const { return fitScale_; }
  // Whether every glyph lies within the limit, as laid out.
  bool fitsLimit() const;
  // Characters of the text the font has no glyph for: they are not drawn.
  int missingGlyphs() const { return layout_.missingGlyphs; }

  int lineCount() const { return static_cast<int>(layout_.lines.size()); }
  const std::vector<std::string>& lines() const { return layout_.lines; }
  const std::vector<PlacedGlyph>& placedGlyphs() const { return layout_.glyphs; }

  std::string_view kind() const override { return "Label"; }
  void draw(RenderContext& context, const Transform2D& nodeToWorld) const override;
  void describe(nlohmann::json& entry) const override;

 private:
  void loadFont();
  void relayout();
  void placeInDimensions();
  void shrinkToLimit(float wrapWidth);
  // The extent of the glyphs' pictures: what the eye sees of the text.
  Size inkSize() const;

  FontCache& fonts_;
  std::string fontPath_;
  std::string text_;
  TextAlignment alignment_;
  float maxLineWidth_;
  Size dimensions_;
  Size fitLimit_;
  float fitScale_ = 1;
  std::shared_ptr<const BitmapFont> font_;
  // Fetched with the font, so that drawing neither looks pictures up nor allocates.
  std::vector<TextureUse> pageTextures_;
  TextLayouter layouter_;
  TextLayout layout_;
};

}  // namespace engine
