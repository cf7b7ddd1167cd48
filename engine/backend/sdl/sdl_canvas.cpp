/*
 * Decodes picture files into surfaces kept in a table and draws them through an SDL renderer that
 * can be set or replaced later. A texture id is a table index plus one, so 0 means no picture, and
 * released ids are handed out again. drawQuad gets its texture from textureFor, which makes it
 * from the surface on the first draw. A frame runs from beginFrame through the draws to endFrame,
 * with present after it where there is a screen.
 */
#include "engine/backend/sdl/sdl_canvas.h"

#include <SDL_image.h>

#include <cmath>
#include <utility>

#include "engine/backend/sdl/sdl_services.h"
#include "engine/log.h"

namespace engine {
namespace {

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

TextureInfo noTexture(std::string* error, const std::string& reason) {
  fail(error, reason);
  return {};
}

// lround takes halves away from zero: 2.5 becomes 3, 10.4 becomes 10.
SDL_Rect toSdlRect(const PixelRect& r) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

SDL_FRect toSdlFRect(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

void SdlCanvas::setRenderer(RendererPtr renderer) {
  // Textures go before the move below, which destroys the old renderer and with it any texture
  // still alive. Clearing unusable gives each picture another try with the new renderer.
  for (Picture& picture : pictures_) {
    picture.texture.reset();
    picture.unusable = false;
  }
  renderer_ = std::move(renderer);
}

TextureInfo SdlCanvas::loadTexture(const std::string& filePath, std::string* error) {
  // Read through the same reader as every other asset: on the phone the file is inside the
  // app's package, where only SDL's reader can see it.
  std::string bytes;
  if (!sdlReadFile(filePath, bytes, error)) return {};
  // SDL reads the bytes in place, so they must outlive the decoding; the final 1 has IMG_Load_RW
  // close the reader, on failure too.
  SurfacePtr decoded(
      IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!decoded) return noTexture(error, IMG_GetError());
  // One pixel format for every picture, with alpha, whatever the file held.
  SurfacePtr picture(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!picture) return noTexture(error, SDL_GetError());
  // Read now, because picture is null once moved from.
  const int width = picture->w;
  const int height = picture->h;
  Picture loaded{std::move(picture), nullptr, false};
  // With ids 1 to 3 and 2 released, the next load gets 2 and the one after it 4. The table never
  // shrinks, so other ids stay valid.
  if (!freeIds_.empty()) {
    const TextureId id = freeIds_.back();
    freeIds_.pop_back();
    pictures_[id - 1] = std::move(loaded);
    return {id, width, height};
  }
  pictures_.push_back(std::move(loaded));
  return {static_cast<TextureId>(pictures_.size()), width, height};
}

void SdlCanvas::releaseTexture(TextureId id) {
  // The surface check makes a second release do nothing; otherwise the id would be listed as free
  // twice and two pictures would share it.
  if (id == 0 || id > pictures_.size() || !pictures_[id - 1].surface) return;
  pictures_[id - 1] = Picture{};
  freeIds_.push_back(id);
}

// The picture keeps ownership: the pointer lasts until its release or the next setRenderer.
SDL_Texture* SdlCanvas::textureFor(TextureId id) {
  if (id == 0 || id > pictures_.size()) return nullptr;
  Picture& picture = pictures_[id - 1];
  if (!picture.surface) return nullptr;
  // For an unusable picture this returns null without trying again.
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

void SdlCanvas::scaleToFrame(int frameWidth, int frameHeight) {
  int outputWidth = 0;
  int outputHeight = 0;
  // Also keeps the divisions below from dividing by zero.
  if (!renderer_ || frameWidth <= 0 || frameHeight <= 0) return;
  if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0) return;
  // A frame 800 wide on an output 1600 wide gives a scale of 2, so drawing code keeps using frame
  // units.
  SDL_RenderSetScale(renderer_.get(), static_cast<float>(outputWidth) / frameWidth,
                     static_cast<float>(outputHeight) / frameHeight);
}

void SdlCanvas::beginFrame() {
  drawCalls_ = 0;
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
}

void SdlCanvas::drawQuad(const Quad& quad) {
  if (!renderer_) return;
  SDL_Texture* texture = textureFor(quad.texture);
  if (!texture) return;
  // The tint and opacity stay on the texture, which quads share, so each draw sets them anew.
  SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
  SDL_SetTextureAlphaMod(texture, quad.color.a);
  const SDL_Rect source = toSdlRect(quad.source);
  const SDL_FRect dest = toSdlFRect(quad.dest);
  SDL_RenderCopyF(renderer_.get(), texture, &source, &dest);
  ++drawCalls_;
}

void SdlCanvas::fillRect(const PixelRect& dest, Color4B color) {
  if (!renderer_) return;
  // Without blending, SDL would write a translucent colour over the pixels and ignore its alpha.
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
  const SDL_FRect rect = toSdlFRect(dest);
  SDL_RenderFillRectF(renderer_.get(), &rect);
  ++drawCalls_;
}

void SdlCanvas::endFrame() {
  drawCallsLastFrame_ = drawCalls_;
  // SDL may queue draw calls until a present that the headless backend never makes; flushing
  // here keeps a frame's work inside the frame (and its cost in the frame's figure).
  if (renderer_) SDL_RenderFlush(renderer_.get());
}

void SdlCanvas::present() {
  if (renderer_) SDL_RenderPresent(renderer_.get());
}

bool SdlCanvas::saveScreenshot(const std::string& pngPath, std::string* error) {
  if (!renderer_) return fail(error, "there is no view to take a picture of");
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) {
    return fail(error, SDL_GetError());
  }
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!shot) return fail(error, SDL_GetError());
  // The surface's own pitch is passed because its rows may be padded.
  if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                           shot->pitch) != 0) {
    return fail(error, SDL_GetError());
  }
  if (IMG_SavePNG(shot.get(), pngPath.c_str()) != 0) return fail(error, IMG_GetError());
  return true;
}

}  // namespace engine
