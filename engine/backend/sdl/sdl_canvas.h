#pragma once
// The drawing half both backends share: an SDL renderer plus the table of decoded pictures.
// Pictures are kept as surfaces and become textures only when first drawn, so a headless run
// that only asks for picture sizes never makes a texture, and pictures can be loaded before
// there is anything to draw on.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/backend.h"

namespace engine {

struct SdlDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;

class SdlCanvas {
 public:
  SdlCanvas() = default;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // Takes the renderer over. Textures made for a previous renderer are dropped (they belong
  // to it) and are made again from their surfaces when next drawn.
  void setRenderer(RendererPtr renderer);
  bool hasRenderer() const { return renderer_ != nullptr; }

  TextureInfo loadTexture(const std::string& filePath, std::string* error);

  // Stretches frameWidth × frameHeight over the renderer's output, which is larger on a
  // high-density screen.
  void scaleToFrame(int frameWidth, int frameHeight);

  // Without a renderer these draw nothing.
  void beginFrame();
  void drawQuad(const Quad& quad);
  void fillRect(const PixelRect& dest, Color4B color);
  void endFrame();
  void present();
  int drawCallsLastFrame() const { return drawCallsLastFrame_; }

  bool saveScreenshot(const std::string& pngPath, std::string* error);

 private:
  struct Picture {
    SurfacePtr surface;
    TexturePtr texture;
    bool unusable = false;  // the renderer refused to make its texture
  };

  SDL_Texture* textureFor(TextureId id);

  // Declared first so that it outlives the textures: destroying a renderer frees its textures,
  // and they must not be freed twice.
  RendererPtr renderer_;
  std::vector<Picture> pictures_;  // texture id N is pictures_[N - 1]
  using LoadedKey = std::pair<std::string, std::size_t>;  // file path, hash of its bytes
  std::map<LoadedKey, TextureInfo> loaded_;
  int drawCalls_ = 0;
  int drawCallsLastFrame_ = 0;
};

// The per-user folder for this app, made if missing; "" when the platform has none.
std::string sdlUserDataFolder(const std::string& appName);

}  // namespace engine
