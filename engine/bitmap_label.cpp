#include "engine/bitmap_label.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <utility>

#include "engine/app.h"
#include "engine/render_context.h"

namespace engine {
namespace {

// --- UTF-8 ------------------------------------------------------------------------------------

struct SequenceForm {
  unsigned char leadMask;   // bits that identify the lead byte
  unsigned char leadValue;  // what they must be
  std::size_t length;
  char32_t smallest;  // anything below is an overlong form, which is invalid
};

constexpr SequenceForm kSequenceForms[] = {
    {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// The character at `pos`, moving past it. A broken sequence yields nothing and moves one byte
// on, so that decoding picks up again at the next character.
std::optional<char32_t> decodeNext(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos++;
  const auto lead = static_cast<unsigned char>(text[start]);
  if (lead < 0x80) return lead;
  for (const SequenceForm& form : kSequenceForms) {
    if ((lead & form.leadMask) != form.leadValue) continue;
    if (text.size() - start < form.length) return std::nullopt;
    char32_t code = lead & static_cast<unsigned char>(~form.leadMask);
    for (std::size_t i = 1; i < form.length; ++i) {
      const auto next = static_cast<unsigned char>(text[start + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < form.smallest || code > 0x10FFFF || surrogate) return std::nullopt;
    pos = start + form.length;
    return code;
  }
  return std::nullopt;
}

void appendUtf8(std::string& out, char32_t code) {
  const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// --- line breaking ----------------------------------------------------------------------------

bool isBlank(char32_t code) { return code == U' ' || code == U'\t'; }

std::size_t skipWhile(std::span<const TextLayouter::Letter> letters, std::size_t pos, bool blank) {
  while (pos < letters.size() && isBlank(letters[pos].code) == blank) ++pos;
  return pos;
}

// Kana, ideographs and their punctuation and full-width forms: text written without blanks,
// which may break between any two of them.
bool breaksAnywhere(char32_t code) {
  return (code >= 0x3000 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFF00 && code <= 0xFFEF);
}

// The end of the word's visible part from `pos`: up to the next blank, or a single character
// that breaks anywhere, or the run of others before one.
std::size_t wordCoreEnd(std::span<const TextLayouter::Letter> letters, std::size_t pos) {
  if (pos < letters.size() && breaksAnywhere(letters[pos].code)) return pos + 1;
  while (pos < letters.size() && !isBlank(letters[pos].code) &&
         !breaksAnywhere(letters[pos].code)) {
    ++pos;
  }
  return pos;
}

// --- placing glyphs ---------------------------------------------------------------------------

float lineOffset(TextAlignment alignment, float contentWidth, float lineWidth) {
  switch (alignment) {
    case TextAlignment::Left:
      return 0;
    case TextAlignment::Center:
      return (contentWidth - lineWidth) / 2;
    case TextAlignment::Right:
      return contentWidth - lineWidth;
  }
  return 0;
}

}  // namespace

// How much wider a line ending with `last` (null for an empty line) gets with `letters`
// appended, the kerning at the joint included.
float TextLayouter::widthAdded(const BitmapFont& font, const Letter* last,
                               std::span<const Letter> letters) {
  float width = 0;
  const Letter* previous = last;
  for (const Letter& letter : letters) {
    if (previous != nullptr) width += static_cast<float>(font.kerning(previous->code, letter.code));
    width += static_cast<float>(letter.glyph->xAdvance);
    previous = &letter;
  }
  return width;
}

void TextLayouter::readLetters(const BitmapFont& font, std::string_view paragraph) {
  for (std::size_t pos = 0; pos < paragraph.size();) {
    const std::optional<char32_t> code = decodeNext(paragraph, pos);
    if (!code) continue;
    if (const Glyph* glyph = font.glyph(*code)) {
      letters_.push_back({*code, glyph});
    } else {
      ++missing_;
    }
  }
}

// Breaks the letters from `first` on (one paragraph) into lines.
void TextLayouter::breakParagraph(const BitmapFont& font, std::size_t first, float maxWidth) {
  const std::span<const Letter> letters(letters_);
  Line line{first, first, 0};
  for (std::size_t start = first; start < letters.size();) {
    // Blanks that open the paragraph count as part of its first word, so they stay with it.
    const std::size_t coreEnd = wordCoreEnd(letters, skipWhile(letters, start, true));
    const std::size_t end = skipWhile(letters, coreEnd, true);
    const Letter* last = line.end > line.begin ? &letters[line.end - 1] : nullptr;
    const bool fits =
        maxWidth <= 0 || last == nullptr ||
        line.width + widthAdded(font, last, letters.subspan(start, coreEnd - start)) <= maxWidth;
    if (!fits) {
      lines_.push_back(line);
      line = {start, start, 0};
      last = nullptr;
    }
    line.width += widthAdded(font, last, letters.subspan(start, end - start));
    line.end = end;
    start = end;
  }
  lines_.push_back(line);
}

void TextLayouter::placeLine(const BitmapFont& font, const Line& line, float top, float penX,
                             std::string& shown, TextLayout& out) const {
  shown.clear();
  const Letter* previous = nullptr;
  for (std::size_t i = line.begin; i < line.end; ++i) {
    const Letter& letter = letters_[i];
    if (previous != nullptr) penX += static_cast<float>(font.kerning(previous->code, letter.code));
    const Glyph& g = *letter.glyph;
    // The rectangle is in page pixels, every other metric in design units.
    const auto density = static_cast<float>(font.density());
    const float w = static_cast<float>(g.width) / density;
    const float h = static_cast<float>(g.height) / density;
    // Blanks usually have an empty picture: nothing to draw, only the pen moves.
    if (g.width > 0 && g.height > 0) {
      out.glyphs.push_back(
          {Rect{penX + static_cast<float>(g.xOffset), top - static_cast<float>(g.yOffset) - h, w,
                h},
           PixelRect{static_cast<float>(g.x) / density, static_cast<float>(g.y) / density, w, h},
           g.page});
    }
    penX += static_cast<float>(g.xAdvance);
    appendUtf8(shown, letter.code);
    previous = &letter;
  }
}

void TextLayouter::layout(const BitmapFont& font, std::string_view text, TextAlignment alignment,
                          float maxLineWidth, TextLayout& out) {
  letters_.clear();
  lines_.clear();
  missing_ = 0;
  out.glyphs.clear();
  out.size = {};
  out.missingGlyphs = 0;
  if (text.empty()) {
    out.lines.clear();
    return;
  }
  // A '\n' byte is never part of a longer UTF-8 sequence, so paragraphs split on bytes.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::size_t first = letters_.size();
    readLetters(font, text.substr(start, end - start));
    breakParagraph(font, first, maxLineWidth);
    start = end + 1;
  }
  out.missingGlyphs = missing_;
  float contentWidth = 0;
  for (const Line& line : lines_) contentWidth = std::max(contentWidth, line.width);
  const auto lineHeight = static_cast<float>(font.lineHeight());
  out.size = {contentWidth, static_cast<float>(lines_.size()) * lineHeight};
  // The strings of earlier layouts are reused, so that their buffers are too.
  out.lines.resize(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const float top = out.size.height - static_cast<float>(i) * lineHeight;
    placeLine(font, lines_[i], top, lineOffset(alignment, contentWidth, lines_[i].width),
              out.lines[i], out);
  }
}

TextLayout layoutText(const BitmapFont& font, std::string_view text, TextAlignment alignment,
                      float maxLineWidth) {
  TextLayout layout;
  TextLayouter().layout(font, text, alignment, maxLineWidth, layout);
  return layout;
}

// --- BitmapLabel ------------------------------------------------------------------------------

std::unique_ptr<BitmapLabel> BitmapLabel::create(FontCache& fonts, std::string fontPath,
                                                 std::string text, TextAlignment alignment,
                                                 float maxLineWidth) {
  return std::make_unique<BitmapLabel>(fonts, std::move(fontPath), std::move(text), alignment,
                                       maxLineWidth);
}

BitmapLabel::BitmapLabel(FontCache& fonts, std::string fontPath, std::string text,
                         TextAlignment alignment, float maxLineWidth)
    : fonts_(fonts),
      fontPath_(std::move(fontPath)),
      text_(std::move(text)),
      alignment_(alignment),
      maxLineWidth_(maxLineWidth) {
  setAnchorPoint({0.5f, 0.5f});
  loadFont();
}

void BitmapLabel::setFont(std::string fontPath) {
  if (fontPath == fontPath_) return;
  fontPath_ = std::move(fontPath);
  loadFont();
}

void BitmapLabel::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  relayout();
}

void BitmapLabel::setAlignment(TextAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  relayout();
}

void BitmapLabel::setMaxLineWidth(float maxLineWidth) {
  if (maxLineWidth == maxLineWidth_) return;
  maxLineWidth_ = maxLineWidth;
  relayout();
}

void BitmapLabel::setDimensions(Size dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  relayout();
}

void BitmapLabel::loadFont() {
  font_ = fonts_.get(fontPath_);
  pageTextures_.clear();
  if (font_) {
    for (const std::string& page : font_->pagePaths()) {
      pageTextures_.emplace_back(fonts_.textures(), page);
    }
  }
  relayout();
}

void BitmapLabel::setFitLimit(Size limit) {
  if (limit == fitLimit_) return;
  fitLimit_ = limit;
  relayout();
}

void BitmapLabel::relayout() {
  fitScale_ = 1;
  if (font_) {
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    layouter_.layout(*font_, text_, alignment_, wrapWidth, layout_);
    if (!fitsLimit()) shrinkToLimit(wrapWidth);
  } else {
    layout_ = TextLayout{};
  }
  placeInDimensions();
}

Size BitmapLabel::inkSize() const {
  if (layout_.glyphs.empty()) return {};
  float left = layout_.glyphs.front().rect.x;
  float right = left;
  float bottom = layout_.glyphs.front().rect.y;
  float top = bottom;
  for (const PlacedGlyph& glyph : layout_.glyphs) {
    left = std::min(left, glyph.rect.x);
    right = std::max(right, glyph.rect.x + glyph.rect.width);
    bottom = std::min(bottom, glyph.rect.y);
    top = std::max(top, glyph.rect.y + glyph.rect.height);
  }
  // A line's height is the font's, whatever its glyphs reach.
  return {right - left, std::max(top - bottom, layout_.size.height)};
}

bool BitmapLabel::fitsLimit() const {
  const Size ink = inkSize();
  return (fitLimit_.width <= 0 || ink.width <= fitLimit_.width) &&
         (fitLimit_.height <= 0 || ink.height <= fitLimit_.height);
}

// Tries ever smaller sizes, each wrapped at the width the limit leaves at that size; the
// smallest is kept when none fits, so that a test sees the text still does not.
void BitmapLabel::shrinkToLimit(float wrapWidth) {
  constexpr float kStep = 0.05f;
  const float widest = fitLimit_.width > 0 && (wrapWidth <= 0 || fitLimit_.width < wrapWidth)
                           ? fitLimit_.width
                           : wrapWidth;
  for (float scale = 1; scale >= kSmallestFit - kStep / 2; scale -= kStep) {
    layouter_.layout(*font_, text_, alignment_, widest / scale, layout_);
    for (PlacedGlyph& glyph : layout_.glyphs) {
      glyph.rect = {glyph.rect.x * scale, glyph.rect.y * scale, glyph.rect.width * scale,
                    glyph.rect.height * scale};
    }
    layout_.size = {layout_.size.width * scale, layout_.size.height * scale};
    fitScale_ = scale;
    if (fitsLimit()) return;
  }
}

// The layout aligns the lines within the widest one; a fixed box moves the whole block so that
// it is aligned within the box instead, and held at the box's top.
void BitmapLabel::placeInDimensions() {
  const Size text = layout_.size;
  const Size box{dimensions_.width > 0 ? dimensions_.width : text.width,
                 dimensions_.height > 0 ? dimensions_.height : text.height};
  const Vec2 shift{lineOffset(alignment_, box.width, text.width), box.height - text.height};
  if (shift != Vec2{}) {
    for (PlacedGlyph& glyph : layout_.glyphs) {
      glyph.rect.x += shift.x;
      glyph.rect.y += shift.y;
    }
  }
  setContentSize(box);
}

void BitmapLabel::draw(RenderContext& context, const Transform2D& nodeToWorld) const {
  const Color3B tint = color();
  const Color4B colour{tint.r, tint.g, tint.b, opacity()};
  for (const PlacedGlyph& glyph : layout_.glyphs) {
    // The parser keeps every glyph's page within the font's pages.
    const TextureInfo& texture = pageTextures_[static_cast<std::size_t>(glyph.page)].info();
    if (texture.id == 0) continue;
    const auto density = static_cast<float>(texture.density);
    const PixelRect source{glyph.source.x * density, glyph.source.y * density,
                           glyph.source.width * density, glyph.source.height * density};
    context.drawTexture(texture, source, nodeToWorld.apply(glyph.rect), colour);
  }
}

void BitmapLabel::describe(nlohmann::json& entry) const {
  entry["text"] = text_;
  entry["font"] = fontPath_;
  if (fitScale_ != 1) entry["fitScale"] = fitScale_;
}

}  // namespace engine
