#include "bench/quad_replay.h"

#include <SDL_image.h>

#include <cmath>
#include <stdexcept>

namespace bench {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

engine::TextureInfo QuadRecorder::loadTexture(const std::string& path, std::string* error) {
  engine::TextureInfo info = ForwardingRenderer::loadTexture(path, error);
  if (info.id != 0) {
    texturePaths.resize(info.id);
    texturePaths[info.id - 1] = path;
  }
  return info;
}

void QuadRecorder::beginFrame() {
  if (recording) quads.clear();
  ForwardingRenderer::beginFrame();
}

void QuadRecorder::drawQuad(const engine::Quad& quad) {
  if (recording) quads.push_back(quad);
  ForwardingRenderer::drawQuad(quad);
}

BareSdlLoop::BareSdlLoop(const QuadRecorder& recorded, int width, int height)
    : quads_(recorded.quads) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) throw std::runtime_error(SDL_GetError());
  for (const std::string& path : recorded.texturePaths) {
    // Decoded and converted as the engine does, so both sides blit the same pixel format.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> decoded(IMG_Load(path.c_str()));
    if (!decoded) throw std::runtime_error(IMG_GetError());
    std::unique_ptr<SDL_Surface, SurfaceDeleter> converted(
        SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, converted.get());
    if (!texture) throw std::runtime_error(SDL_GetError());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_.push_back(texture);
  }
}

BareSdlLoop::~BareSdlLoop() {
  for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void BareSdlLoop::frame() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (const engine::Quad& quad : quads_) {
    SDL_Texture* texture = textures_[quad.texture - 1];
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    const SDL_Rect source{static_cast<int>(std::lround(quad.source.x)),
                          static_cast<int>(std::lround(quad.source.y)),
                          static_cast<int>(std::lround(quad.source.width)),
                          static_cast<int>(std::lround(quad.source.height))};
    const SDL_FRect dest{quad.dest.x, quad.dest.y, quad.dest.width, quad.dest.height};
    SDL_RenderCopyF(renderer_, texture, &source, &dest);
  }
  SDL_RenderFlush(renderer_);
}

}  // namespace bench
