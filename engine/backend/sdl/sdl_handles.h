/*
 * Lets std::unique_ptr own SDL surfaces, textures, renderers and windows through one deleter type,
 * whose overload is picked by the pointer's type.
 */
#pragma once
// SDL's objects, owned: each freed with its own SDL call.

#include <SDL.h>

#include <memory>

namespace engine {

struct SdlDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  // This frees the renderer's textures too, so a TexturePtr must be reset before its renderer
  // goes.
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;

}  // namespace engine
