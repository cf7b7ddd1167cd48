#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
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

}  // namespace

void SdlRenderer::drawWith(RendererPtr renderer, SDL_Window* window) {
  for (Picture& picture : pictures_) {
    picture.texture.reset();
    picture.halfTextures.clear();
    picture.unusable = false;
  }
  renderer_ = std::move(renderer);
  window_ = window;
  drawsOnWholePixels_ = keepsPictureBetweenFrames();
}

void SdlRenderer::prefetchTexture(const std::string& filePath) { decoder_.request(filePath); }

TextureInfo SdlRenderer::loadTexture(const std::string& filePath, std::string* error) {
  std::optional<DecodedPicture> prefetched = decoder_.take(filePath);
  DecodedPicture decoded = prefetched ? std::move(*prefetched) : decodePicture(filePath, &budget_);
  if (!decoded.surface) return noTexture(error, decoded.error);
  SurfacePtr picture = std::move(decoded.surface);
  const int width = picture->w;
  const int height = picture->h;
  Picture loaded{std::move(picture), nullptr, std::move(decoded.share), false, {}, {}};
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
  pictures_[id - 1] = Picture{};
  freeIds_.push_back(id);
}

SDL_Texture* SdlRenderer::textureFor(TextureId id) {
  if (id == 0 || id > pictures_.size()) return nullptr;
  Picture& picture = pictures_[id - 1];
  if (!picture.surface) return nullptr;
  if (picture.texture || picture.unusable) return picture.texture.get();
  picture.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), picture.surface.get()));
  if (!picture.texture) {
    // Said once: the same picture is drawn again every frame.
    log::error(std::string("roomcode: cannot make a texture: ") + SDL_GetError());
    picture.unusable = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(picture.texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(picture.texture.get(), SDL_ScaleModeLinear);
  return picture.texture.get();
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
  texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), picture.halves[level].get()));
  if (!texture) return nullptr;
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

bool SdlRenderer::keepsPictureBetweenFrames() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) return false;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderer::beginFrame() {
  drawCalls_ = 0;
  if (!renderer_) return;
  scaleToWindow();
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
}

void SdlRenderer::beginFrameOverLastPicture() { drawCalls_ = 0; }

bool SdlRenderer::takeExposure() { return std::exchange(exposed_, false); }

void SdlRenderer::setClip(const PixelRect* clip) {
  if (!renderer_) return;
  if (clip == nullptr) {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    return;
  }
  const SDL_Rect rect = toSdlRect(*clip);
  SDL_RenderSetClipRect(renderer_.get(), &rect);
}

// SDL's software renderer cuts a picture's place down to whole pixels, which moves each picture
// up and left by up to a pixel and shrinks it by up to one: its edges go to the nearest pixel
// edge instead, and a quarter pixel in keeps the cut from taking one more.
SDL_FRect SdlRenderer::onWholePixels(const PixelRect& dest) const {
  if (!drawsOnWholePixels_) return toSdlFRect(dest);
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

void SdlRenderer::drawQuad(const Quad& quad) {
  if (!renderer_) return;
  SDL_Texture* texture = textureFor(quad.texture);
  if (!texture) return;
  PixelRect from = quad.source;
  if (const int halvings = halvingsFor(quad); halvings > 0) {
    if (SDL_Texture* half = halvedTextureFor(pictures_[quad.texture - 1], halvings)) {
      texture = half;
      const float shrink = std::ldexp(1.0f, -halvings);
      from = {from.x * shrink, from.y * shrink, from.width * shrink, from.height * shrink};
    }
  }
  SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
  SDL_SetTextureAlphaMod(texture, quad.color.a);
  const SDL_Rect source = toSdlRect(from);
  const SDL_FRect dest = onWholePixels(quad.dest);
  SDL_RenderCopyF(renderer_.get(), texture, &source, &dest);
  ++drawCalls_;
}

void SdlRenderer::fillRect(const PixelRect& dest, Color4B color) {
  if (!renderer_) return;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
  const SDL_FRect rect = toSdlFRect(dest);
  SDL_RenderFillRectF(renderer_.get(), &rect);
  ++drawCalls_;
}

void SdlRenderer::endFrame() {
  drawCallsLastFrame_ = drawCalls_;
  if (!renderer_) return;
  // SDL may queue draw calls until a present that the offscreen backend never makes; flushing
  // here keeps a frame's work inside the frame (and its cost in the frame's figure).
  SDL_RenderFlush(renderer_.get());
  if (window_ != nullptr) SDL_RenderPresent(renderer_.get());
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
