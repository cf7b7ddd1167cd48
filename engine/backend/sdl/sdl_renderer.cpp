#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "engine/backend/sdl/picture_file.h"
#include "engine/backend/sdl/smaller_pictures.h"
#include "engine/log.h"

namespace engine {
namespace {

// A font page drawn at a tenth of its size needs three halvings; more would rarely be drawn.
constexpr int kMostHalvings = 3;

bool fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

TextureInfo noTexture(std::string* error, const std::string& reason) {
  fail(error, reason);
  return {};
}

SDL_Rect toSdlRect(const PixelRect& r) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

SDL_FRect toSdlFRect(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::size_t bytesOf(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// x / 255 for x up to 255 × 255, without a division (which keeps a pixel loop from widening).
Uint32 divideBy255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// A fill's colour, each channel already weighted by its opacity, and what is kept of the
// pixel under it.
struct FillBlend {
  Uint32 keep;
  Uint32 red, green, blue;
};

// Sixteen bytes of XRGB8888 pixels (four of them), each byte in a 16-bit lane: every channel
// times 255 fits in one, so the four pixels blend in one pass of plain vector operations,
// which any SIMD unit does (and a compiler for a machine without one does lane by lane).
using PixelBytes = std::uint8_t __attribute__((vector_size(16)));
using PixelLanes = std::uint16_t __attribute__((vector_size(32)));

// dst = dst × (255 − a) / 255 + colour × a / 255, each channel, truncated, the unused byte
// cleared: SDL's blend of a fill. A fade covers the whole window every frame of it, so the
// row goes four pixels at a time.
void blendRow(Uint32* row, int width, const FillBlend& blend) {
  PixelLanes keep;
  PixelLanes add;
  PixelLanes used;
  for (int lane = 0; lane < 16; ++lane) {
    const int channel = lane % 4;  // in memory: blue, green, red, unused
    const Uint32 added[4] = {blend.blue, blend.green, blend.red, 0};
    keep[lane] = static_cast<std::uint16_t>(blend.keep);
    add[lane] = static_cast<std::uint16_t>(added[channel]);
    used[lane] = channel == 3 ? 0 : 0xFF;
  }
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    PixelBytes bytes;
    std::memcpy(&bytes, row + x, sizeof bytes);
    PixelLanes lanes = __builtin_convertvector(bytes, PixelLanes) * keep;
    lanes = (((lanes + 1 + (lanes >> 8)) >> 8) + add) & used;
    bytes = __builtin_convertvector(lanes, PixelBytes);
    std::memcpy(row + x, &bytes, sizeof bytes);
  }
  for (; x < width; ++x) {
    const Uint32 pixel = row[x];
    const Uint32 r = divideBy255(((pixel >> 16) & 0xFF) * blend.keep) + blend.red;
    const Uint32 g = divideBy255(((pixel >> 8) & 0xFF) * blend.keep) + blend.green;
    const Uint32 b = divideBy255((pixel & 0xFF) * blend.keep) + blend.blue;
    row[x] = (r << 16) | (g << 8) | b;
  }
}

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlRenderer::SdlRenderer(std::size_t pictureBudgetBytes) : budget_(pictureBudgetBytes) {
  scaledCopies_.reserve(kMostScaledCopies);
  changedAreas_.reserve(64);
}

void SdlRenderer::drawWith(RendererPtr renderer, SDL_Window* window, SDL_Surface* target) {
  for (Picture& picture : pictures_) {
    picture.texture.reset();
    picture.halfTextures.clear();
    picture.unusable = false;
  }
  scaledCopies_.clear();
  scaledBytes_ = 0;
  renderer_ = std::move(renderer);
  window_ = window;
  target_ = target;
  software_ = isSoftware(renderer_.get());
}

void SdlRenderer::showBlack() {
  if (!renderer_) return;
  scaleToWindow();
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

void SdlRenderer::prefetchTexture(const std::string& filePath) { decoder_.request(filePath); }

TextureInfo SdlRenderer::loadTexture(const std::string& filePath, std::string* error) {
  std::optional<DecodedPicture> prefetched = decoder_.take(filePath);
  DecodedPicture decoded = prefetched ? std::move(*prefetched) : decodePicture(filePath, &budget_);
  if (!decoded.surface) return noTexture(error, decoded.error);
  SurfacePtr picture = std::move(decoded.surface);
  const int width = picture->w;
  const int height = picture->h;
  Picture loaded{
      std::move(picture), nullptr, std::move(decoded.share), false, decoded.opaque, 0, {}, {}};
  if (!freeIds_.empty()) {
    const TextureId id = freeIds_.back();
    freeIds_.pop_back();
    pictures_[id - 1] = std::move(loaded);
    return {id, width, height};
  }
  pictures_.push_back(std::move(loaded));
  return {static_cast<TextureId>(pictures_.size()), width, height};
}

void SdlRenderer::releaseTexture(TextureId id) {
  if (id == 0 || id > pictures_.size() || !pictures_[id - 1].surface) return;
  dropScaledCopiesOf(id);
  pictures_[id - 1] = Picture{};
  freeIds_.push_back(id);
}

SDL_Texture* SdlRenderer::textureFor(TextureId id) {
  Picture* picture = pictureWithTexture(id);
  if (picture == nullptr || !fillTexture(*picture, std::numeric_limits<std::size_t>::max())) {
    return nullptr;
  }
  return picture->texture.get();
}

// The software renderer's texture of a picture of the one format is made empty and filled from
// the picture a share at a time, so that a window's background need not be copied in one frame.
SdlRenderer::Picture* SdlRenderer::pictureWithTexture(TextureId id) {
  if (id == 0 || id > pictures_.size()) return nullptr;
  Picture& picture = pictures_[id - 1];
  if (!picture.surface || picture.unusable) return nullptr;
  if (picture.texture) return &picture;
  SDL_Surface& surface = *picture.surface;
  const bool inParts =
      software_ && surface.format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(&surface);
  picture.texture.reset(inParts
                            ? SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, surface.w, surface.h)
                            : SDL_CreateTextureFromSurface(renderer_.get(), &surface));
  if (!picture.texture) {
    // Said once: the same picture is drawn again every frame.
    log::error(std::string("roomcode: cannot make a texture: ") + SDL_GetError());
    picture.unusable = true;
    return nullptr;
  }
  SDL_SetTextureScaleMode(picture.texture.get(), SDL_ScaleModeLinear);
  picture.rowsFilled = inParts ? 0 : surface.h;
  if (!inParts) pictureBytesMade_ += bytesOf(surface.w, surface.h);
  return &picture;
}

// Copies the picture's next rows into its texture, about `bytes` of them and at least one row;
// true once the texture is whole.
bool SdlRenderer::fillTexture(Picture& picture, std::size_t bytes) {
  const SDL_Surface& surface = *picture.surface;
  if (picture.rowsFilled >= surface.h) return true;
  const std::size_t rowBytes = bytesOf(surface.w, 1);
  const auto rowsLeft = static_cast<std::size_t>(surface.h - picture.rowsFilled);
  const int rows = static_cast<int>(std::clamp<std::size_t>(bytes / rowBytes, 1, rowsLeft));
  const SDL_Rect part{0, picture.rowsFilled, surface.w, rows};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture.texture.get(), &part, &pixels, &pitch) != 0) {
    log::error(std::string("roomcode: cannot fill a texture: ") + SDL_GetError());
    picture.texture.reset();
    picture.unusable = true;
    return false;
  }
  const auto* from = static_cast<const Uint8*>(surface.pixels) +
                     static_cast<std::ptrdiff_t>(picture.rowsFilled) * surface.pitch;
  for (int y = 0; y < rows; ++y) {
    std::memcpy(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                from + static_cast<std::ptrdiff_t>(y) * surface.pitch, rowBytes);
  }
  SDL_UnlockTexture(picture.texture.get());
  picture.rowsFilled += rows;
  pictureBytesMade_ += rowBytes * static_cast<std::size_t>(rows);
  return picture.rowsFilled >= surface.h;
}

bool SdlRenderer::makeWaitingTextures(std::size_t pixels) {
  if (!renderer_) return false;
  bool made = false;
  std::size_t madePixels = 0;
  for (std::size_t index = 0; index < pictures_.size(); ++index) {
    const Picture& picture = pictures_[index];
    if (!picture.surface || picture.unusable ||
        (picture.texture && picture.rowsFilled >= picture.surface->h)) {
      continue;
    }
    const std::size_t size =
        static_cast<std::size_t>(picture.surface->w) * static_cast<std::size_t>(picture.surface->h);
    if (made && madePixels + size > pixels) break;
    textureFor(static_cast<TextureId>(index + 1));
    made = true;
    madePixels += size;
  }
  return made;
}

SDL_Texture* SdlRenderer::halvedTextureFor(Picture& picture, int halvings) {
  const auto level = static_cast<std::size_t>(halvings - 1);
  while (picture.halves.size() <= level) {
    SDL_Surface& larger = picture.halves.empty() ? *picture.surface : *picture.halves.back();
    SurfacePtr half = halvedPicture(larger);
    if (!half) return nullptr;
    picture.halves.push_back(std::move(half));
  }
  if (picture.halfTextures.size() <= level) picture.halfTextures.resize(level + 1);
  TexturePtr& texture = picture.halfTextures[level];
  if (texture) return texture.get();
  SDL_Surface& half = *picture.halves[level];
  texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), &half));
  if (!texture) return nullptr;
  pictureBytesMade_ += bytesOf(half.w, half.h);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return texture.get();
}

void SdlRenderer::scaleToWindow() {
  if (window_ == nullptr) return;
  int frameWidth = 0;
  int frameHeight = 0;
  SDL_GetWindowSize(window_, &frameWidth, &frameHeight);
  int outputWidth = 0;
  int outputHeight = 0;
  if (!renderer_ || frameWidth <= 0 || frameHeight <= 0) return;
  if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0) return;
  SDL_RenderSetScale(renderer_.get(), static_cast<float>(outputWidth) / frameWidth,
                     static_cast<float>(outputHeight) / frameHeight);
}

Size SdlRenderer::drawableSize() const {
  int width = 0;
  int height = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return {};
  return {static_cast<float>(width), static_cast<float>(height)};
}

bool SdlRenderer::keepsPictureBetweenFrames() const { return software_; }

void SdlRenderer::beginFrame() {
  drawCalls_ = 0;
  overLastPicture_ = false;
  if (!renderer_) return;
  scaleToWindow();
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
}

void SdlRenderer::beginFrameOverLastPicture() {
  drawCalls_ = 0;
  overLastPicture_ = true;
  changedAreas_.clear();
}

bool SdlRenderer::takeExposure() { return std::exchange(exposed_, false); }

void SdlRenderer::setClip(const PixelRect* clip) {
  if (!renderer_) return;
  clipped_ = clip != nullptr;
  if (clip == nullptr) {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    return;
  }
  const SDL_Rect rect = toSdlRect(*clip);
  SDL_RenderSetClipRect(renderer_.get(), &rect);
  SDL_RenderGetClipRect(renderer_.get(), &clip_);
  if (overLastPicture_) noteChangedArea(rect);
}

void SdlRenderer::noteChangedArea(const SDL_Rect& clip) {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_.get(), &scaleX, &scaleY);
  const int left = static_cast<int>(std::floor(clip.x * scaleX));
  const int top = static_cast<int>(std::floor(clip.y * scaleY));
  const int right = static_cast<int>(std::ceil((clip.x + clip.w) * scaleX));
  const int bottom = static_cast<int>(std::ceil((clip.y + clip.h) * scaleY));
  changedAreas_.push_back({left, top, right - left, bottom - top});
}

// SDL's software renderer cuts a picture's place down to whole pixels, which moves each picture
// up and left by up to a pixel and shrinks it by up to one: its edges go to the nearest pixel
// edge instead, and a quarter pixel in keeps the cut from taking one more.
SDL_FRect SdlRenderer::onWholePixels(const PixelRect& dest) const {
  if (!software_) return toSdlFRect(dest);
  float outputX = 1.0f;
  float outputY = 1.0f;
  SDL_RenderGetScale(renderer_.get(), &outputX, &outputY);
  const float left = std::round(dest.x * outputX);
  const float top = std::round(dest.y * outputY);
  const float right = std::round((dest.x + dest.width) * outputX);
  const float bottom = std::round((dest.y + dest.height) * outputY);
  constexpr float kIn = 0.25f;
  return {(left + kIn) / outputX, (top + kIn) / outputY, (right - left + kIn) / outputX,
          (bottom - top + kIn) / outputY};
}

int SdlRenderer::halvingsFor(const Quad& quad) const {
  if (quad.source.width <= 0.0f || quad.source.height <= 0.0f) return 0;
  float outputX = 1.0f;
  float outputY = 1.0f;
  SDL_RenderGetScale(renderer_.get(), &outputX, &outputY);
  const float scale = std::max(std::abs(quad.dest.width) * outputX / quad.source.width,
                               std::abs(quad.dest.height) * outputY / quad.source.height);
  return halvingsForScale(scale, kMostHalvings);
}

std::optional<SdlRenderer::Drawn> SdlRenderer::drawnFor(const Quad& quad) {
  SDL_Texture* texture = textureFor(quad.texture);
  if (!texture) return std::nullopt;
  Picture& picture = pictures_[quad.texture - 1];
  PixelRect from = quad.source;
  int halvings = halvingsFor(quad);
  if (halvings > 0) {
    if (SDL_Texture* half = halvedTextureFor(picture, halvings)) {
      texture = half;
      const float shrink = std::ldexp(1.0f, -halvings);
      from = {from.x * shrink, from.y * shrink, from.width * shrink, from.height * shrink};
    } else {
      halvings = 0;
    }
  }
  SDL_Rect source = toSdlRect(from);
  const SDL_FRect dest = onWholePixels(quad.dest);
  // Halving averages pixels, so the halves of an opaque picture are opaque too.
  bool opaque = picture.opaque;
  if (const ScaledCopy* copy = scaledCopyFor(quad.texture, halvings, source, dest)) {
    texture = copy->texture.get();
    source = {0, 0, copy->width, copy->height};
    opaque = copy->opaque;
  }
  return Drawn{texture, source, dest, opaque};
}

void SdlRenderer::drawQuad(const Quad& quad) {
  if (!renderer_) return;
  const std::optional<Drawn> drawn = drawnFor(quad);
  if (!drawn) return;
  SDL_Texture* texture = drawn->texture;
  const bool untinted = quad.color == Color4B{255, 255, 255, 255};
  SDL_SetTextureBlendMode(texture,
                          drawn->opaque && untinted ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
  SDL_SetTextureAlphaMod(texture, quad.color.a);
  SDL_RenderCopyF(renderer_.get(), texture, &drawn->source, &drawn->dest);
  ++drawCalls_;
}

// The textures, halves and copies drawing them needs are made now, up to a frame's share of
// the work (at least one quad's, which may be a whole window's background): a screen's
// textures made all in one frame took 20 ms of it at 1440 x 2400. Copies made ahead count as
// drawn in this frame, so that the copies drawn longest ago make room before them.
void SdlRenderer::prepare(const std::vector<Quad>& quads) {
  prepareUpTo(quads, kPreparedBytesPerFrame);
}

void SdlRenderer::prepareAll(const std::vector<Quad>& quads) {
  prepareUpTo(quads, std::numeric_limits<std::size_t>::max());
}

void SdlRenderer::prepareUpTo(const std::vector<Quad>& quads, std::size_t bytes) {
  if (!renderer_ || !software_) return;
  const std::size_t bytesBefore = pictureBytesMade_;
  for (const Quad& quad : quads) {
    const std::size_t made = pictureBytesMade_ - bytesBefore;
    if (made >= bytes) return;
    Picture* picture = pictureWithTexture(quad.texture);
    if (picture == nullptr) continue;
    // A texture left part filled waits for the next frame's share.
    if (!fillTexture(*picture, bytes - made)) return;
    drawnFor(quad);
  }
}

void SdlRenderer::fillRect(const PixelRect& dest, Color4B color) {
  if (!renderer_) return;
  // An opaque colour blended is the colour itself; SDL fills it many times faster unblended.
  SDL_SetRenderDrawBlendMode(renderer_.get(),
                             color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
  const SDL_FRect rect = toSdlFRect(dest);
  ++drawCalls_;
  // The whole pixels SDL's software renderer fills: it cuts the fractions off.
  const SDL_Rect area{static_cast<int>(rect.x), static_cast<int>(rect.y),
                      std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
  if (color.a != 255 && blendFill(area, color)) return;
  SDL_RenderFillRectF(renderer_.get(), &rect);
}

SDL_Surface* SdlRenderer::targetSurface() const {
  if (!software_) return nullptr;
  return window_ != nullptr ? SDL_GetWindowSurface(window_) : target_;
}

// dst = dst × (255 − a) / 255 + colour × a / 255, each channel, truncated: SDL's blend of a
// fill, here without its per-pixel calls, which made a fade over a large window cost more than
// drawing the pictures under it.
bool SdlRenderer::blendFill(const SDL_Rect& area, Color4B color) {
  // Frame pixels that are the surface's own, as in any window but one on a denser screen.
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_.get(), &scaleX, &scaleY);
  if (scaleX != 1.0f || scaleY != 1.0f) return false;
  SDL_Surface* surface = targetSurface();
  // blendRow knows the bytes of a pixel in a little-endian machine's order.
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_XRGB8888 ||
      SDL_MUSTLOCK(surface) || SDL_BYTEORDER != SDL_LIL_ENDIAN) {
    return false;
  }
  SDL_Rect bounds{0, 0, surface->w, surface->h};
  if (clipped_ && !SDL_IntersectRect(&bounds, &clip_, &bounds)) return true;
  SDL_Rect filled;
  if (!SDL_IntersectRect(&area, &bounds, &filled)) return true;
  // What SDL has queued lands first.
  SDL_RenderFlush(renderer_.get());
  const Uint32 alpha = color.a;
  const FillBlend blend{255 - alpha, color.r * alpha / 255, color.g * alpha / 255,
                        color.b * alpha / 255};
  for (int y = filled.y; y < filled.y + filled.h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch) +
                  filled.x;
    blendRow(row, filled.w, blend);
  }
  return true;
}

const SdlRenderer::ScaledCopy* SdlRenderer::scaledCopyFor(TextureId id, int halvings,
                                                          const SDL_Rect& source,
                                                          const SDL_FRect& dest) {
  if (!software_) return nullptr;
  // The whole pixels SDL's software renderer draws the quad on: it cuts the fractions off.
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_.get(), &scaleX, &scaleY);
  const int width = static_cast<int>(dest.w * scaleX);
  const int height = static_cast<int>(dest.h * scaleY);
  if (width <= 0 || height <= 0 || (width == source.w && height == source.h)) return nullptr;
  for (ScaledCopy& copy : scaledCopies_) {
    if (copy.picture == id && copy.halvings == halvings && copy.width == width &&
        copy.height == height && copy.source == source) {
      copy.lastDrawn = frame_;
      return &copy;
    }
  }
  if (!makeRoomForScaledCopy(bytesOf(width, height))) return nullptr;
  return makeScaledCopy(id, halvings, source, width, height);
}

// Scaled as SDL's software renderer scales a picture it draws scaled: linearly, from the
// picture in the textures' format, into a buffer of the drawn size that is then blended.
const SdlRenderer::ScaledCopy* SdlRenderer::makeScaledCopy(TextureId id, int halvings,
                                                           const SDL_Rect& source, int width,
                                                           int height) {
  const Picture& drawn = pictures_[id - 1];
  SDL_Surface* picture = halvings > 0 ? drawn.halves[static_cast<std::size_t>(halvings - 1)].get()
                                      : drawn.surface.get();
  SurfacePtr converted;
  if (picture->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted.reset(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return nullptr;
    picture = converted.get();
  }
  TexturePtr texture(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height));
  SDL_Surface* pixels = nullptr;
  if (!texture || SDL_LockTextureToSurface(texture.get(), nullptr, &pixels) != 0) return nullptr;
  const bool scaled = SDL_SoftStretchLinear(picture, &source, pixels, nullptr) == 0;
  // Scaled linearly, opaque pixels stay opaque: a background's copy, a window's worth of
  // pixels, need not be read again to know it.
  const bool opaque = scaled && (drawn.opaque || isOpaque(*pixels));
  SDL_UnlockTexture(texture.get());
  if (!scaled) return nullptr;
  scaledBytes_ += bytesOf(width, height);
  ++scaledCopiesMade_;
  pictureBytesMade_ += bytesOf(width, height);
  scaledCopies_.push_back(
      {id, halvings, source, width, height, std::move(texture), opaque, frame_});
  return &scaledCopies_.back();
}

// Leaves room for a copy of `bytes` by dropping the copies drawn longest ago, none of this
// frame's; false where that is not enough.
bool SdlRenderer::makeRoomForScaledCopy(std::size_t bytes) {
  if (bytes > kScaledCopyBytes) return false;
  while (scaledCopies_.size() >= kMostScaledCopies || scaledBytes_ + bytes > kScaledCopyBytes) {
    const auto oldest = std::min_element(
        scaledCopies_.begin(), scaledCopies_.end(),
        [](const ScaledCopy& a, const ScaledCopy& b) { return a.lastDrawn < b.lastDrawn; });
    if (oldest == scaledCopies_.end() || oldest->lastDrawn == frame_) return false;
    scaledBytes_ -= bytesOf(oldest->width, oldest->height);
    scaledCopies_.erase(oldest);
  }
  return true;
}

void SdlRenderer::dropScaledCopiesOf(TextureId id) {
  std::erase_if(scaledCopies_, [this, id](const ScaledCopy& copy) {
    if (copy.picture != id) return false;
    scaledBytes_ -= bytesOf(copy.width, copy.height);
    return true;
  });
}

void SdlRenderer::endFrame() {
  drawCallsLastFrame_ = drawCalls_;
  if (!renderer_) return;
  // SDL may queue draw calls until a present that the offscreen backend never makes; flushing
  // here keeps a frame's work inside the frame (and its cost in the frame's figure).
  SDL_RenderFlush(renderer_.get());
  if (window_ != nullptr) present();
  ++frame_;
}

void SdlRenderer::present() {
  if (!software_ || !overLastPicture_) {
    SDL_RenderPresent(renderer_.get());
    return;
  }
  // The software renderer draws into the window's own surface; what it presents is that
  // surface whole, where only the changed areas need to reach the screen.
  if (changedAreas_.empty()) return;
  SDL_UpdateWindowSurfaceRects(window_, changedAreas_.data(),
                               static_cast<int>(changedAreas_.size()));
}

bool SdlRenderer::saveScreenshot(const std::string& pngPath, std::string* error) {
  if (!renderer_) return fail(error, "there is no view to take a picture of");
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) {
    return fail(error, SDL_GetError());
  }
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!shot) return fail(error, SDL_GetError());
  if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                           shot->pitch) != 0) {
    return fail(error, SDL_GetError());
  }
  std::string png;
  if (IMG_SavePNG_RW(shot.get(), appendingRWops(png), 1) != 0) return fail(error, IMG_GetError());
  std::string reason;
  if (!writeWholeFile(pngPath, png, reason)) return fail(error, reason);
  return true;
}

}  // namespace engine
