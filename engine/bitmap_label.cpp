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

struct Letter {
  char32_t code;
  const Glyph* glyph;
};

struct Line {
  std::vector<Letter> letters;
  float width = 0;
};

bool isBlank(char32_t code) { return code == U' ' || code == U'\t'; }

std::vector<Letter> lettersOf(const BitmapFont& font, std::string_view paragraph) {
  std::vector<Letter> letters;
  for (std::size_t pos = 0; pos < paragraph.size();) {
    const std::optional<char32_t> code = decodeNext(paragraph, pos);
    if (!code) continue;
    if (const Glyph* glyph = font.glyph(*code)) letters.push_back({*code, glyph});
  }
  return letters;
}

// How much wider `line` gets with `letters` appended, the kerning at the joint included.
float widthAdded(const BitmapFont& font, const Line& line, std::span<const Letter> letters) {
  float width = 0;
  const Letter* previous = line.letters.empty() ? nullptr : &line.letters.back();
  for (const Letter& letter : letters) {
    if (previous != nullptr) width += static_cast<float>(font.kerning(previous->code, letter.code));
    width += static_cast<float>(letter.glyph->xAdvance);
    previous = &letter;
  }
  return width;
}

std::size_t skipWhile(std::span<const Letter> letters, std::size_t pos, bool blank) {
  while (pos < letters.size() && isBlank(letters[pos].code) == blank) ++pos;
  return pos;
}

void breakParagraph(const BitmapFont& font, std::span<const Letter> letters, float maxWidth,
                    std::vector<Line>& lines) {
  Line line;
  for (std::size_t start = 0; start < letters.size();) {
    // Blanks that open the paragraph count as part of its first word, so they stay with it.
    const std::size_t coreEnd = skipWhile(letters, skipWhile(letters, start, true), false);
    const std::size_t end = skipWhile(letters, coreEnd, true);
    const auto core = letters.subspan(start, coreEnd - start);
    const bool fits = maxWidth <= 0 || line.letters.empty() ||
                      line.width + widthAdded(font, line, core) <= maxWidth;
    if (!fits) lines.push_back(std::exchange(line, {}));
    const auto word = letters.subspan(start, end - start);
    line.width += widthAdded(font, line, word);
    line.letters.insert(line.letters.end(), word.begin(), word.end());
    start = end;
  }
  lines.push_back(std::move(line));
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

void placeLine(const BitmapFont& font, const Line& line, float top, float penX,
               TextLayout& layout) {
  std::string shown;
  const Letter* previous = nullptr;
  for (const Letter& letter : line.letters) {
    if (previous != nullptr) penX += static_cast<float>(font.kerning(previous->code, letter.code));
    const Glyph& g = *letter.glyph;
    const auto w = static_cast<float>(g.width);
    const auto h = static_cast<float>(g.height);
    // Blanks usually have an empty picture: nothing to draw, only the pen moves.
    if (g.width > 0 && g.height > 0) {
      layout.glyphs.push_back({Rect{penX + static_cast<float>(g.xOffset),
                                    top - static_cast<float>(g.yOffset) - h, w, h},
                               PixelRect{static_cast<float>(g.x), static_cast<float>(g.y), w, h},
                               g.page});
    }
    penX += static_cast<float>(g.xAdvance);
    appendUtf8(shown, letter.code);
    previous = &letter;
  }
  layout.lines.push_back(std::move(shown));
}

}  // namespace

TextLayout layoutText(const BitmapFont& font, std::string_view text, TextAlignment alignment,
                      float maxLineWidth) {
  TextLayout layout;
  if (text.empty()) return layout;
  std::vector<Line> lines;
  // A '\n' byte is never part of a longer UTF-8 sequence, so paragraphs split on bytes.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    breakParagraph(font, lettersOf(font, text.substr(start, end - start)), maxLineWidth, lines);
    start = end + 1;
  }
  float contentWidth = 0;
  for (const Line& line : lines) contentWidth = std::max(contentWidth, line.width);
  const auto lineHeight = static_cast<float>(font.lineHeight());
  layout.size = {contentWidth, static_cast<float>(lines.size()) * lineHeight};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float top = layout.size.height - static_cast<float>(i) * lineHeight;
    placeLine(font, lines[i], top, lineOffset(alignment, contentWidth, lines[i].width), layout);
  }
  return layout;
}

// --- BitmapLabel ------------------------------------------------------------------------------

std::unique_ptr<BitmapLabel> BitmapLabel::create(std::string fontPath, std::string text,
                                                 TextAlignment alignment, float maxLineWidth) {
  return std::make_unique<BitmapLabel>(std::move(fontPath), std::move(text), alignment,
                                       maxLineWidth);
}

BitmapLabel::BitmapLabel(std::string fontPath, std::string text, TextAlignment alignment,
                         float maxLineWidth)
    : fontPath_(std::move(fontPath)),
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

void BitmapLabel::loadFont() {
  App& app = App::current();
  font_ = app.fonts().get(fontPath_);
  pageTextures_.clear();
  if (font_) {
    for (const std::string& page : font_->pagePaths()) {
      pageTextures_.push_back(app.textures().get(page));
    }
  }
  relayout();
}

void BitmapLabel::relayout() {
  layout_ = font_ ? layoutText(*font_, text_, alignment_, maxLineWidth_) : TextLayout{};
  setContentSize(layout_.size);
}

void BitmapLabel::draw(RenderContext& context, const Transform2D& nodeToWorld) const {
  const Color3B tint = color();
  const Color4B colour{tint.r, tint.g, tint.b, opacity()};
  for (const PlacedGlyph& glyph : layout_.glyphs) {
    // The parser keeps every glyph's page within the font's pages.
    const TextureInfo& texture = pageTextures_[static_cast<std::size_t>(glyph.page)];
    if (texture.id == 0) continue;
    context.drawTexture(texture, glyph.source, nodeToWorld.apply(glyph.rect), colour);
  }
}

void BitmapLabel::describe(nlohmann::json& entry) const {
  entry["text"] = text_;
  entry["font"] = fontPath_;
}

}  // namespace engine
