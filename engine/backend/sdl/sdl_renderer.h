#pragma once
// The drawing half the window and the offscreen backend share: an SDL renderer plus the table of
// decoded pictures. Pictures are kept as surfaces and become textures only when first drawn, so a
// headless run that only asks for picture sizes never makes a texture, and pictures can be loaded
// before there is anything to draw on.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/platform.h"
#include "engine/backend/sdl/picture_decoder.h"
#include "engine/backend/sdl/sdl_handles.h"

namespace engine {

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
  // Starts decoding the file on another thread; loadTexture then takes the result.
  void prefetchTexture(const std::string& filePath);
  // Frees the picture; its id may be given to a picture loaded later.
  void releaseTexture(TextureId id);
  // Pictures loaded and not released.
  std::size_t liveTextureCount() const { return pictures_.size() - freeIds_.size(); }

  // Stretches frameWidth × frameHeight over the renderer's output, which is larger on a
  // high-density screen.
  void scaleToFrame(int frameWidth, int frameHeight);
  // The renderer's output in its own pixels (0 × 0 without a renderer).
  Size outputSize() const;

  // Whether the renderer draws into memory of its own that keeps each picture until it is
  // drawn over (SDL's software renderer), which makes redrawing only what changed possible.
  bool keepsPictureBetweenFrames() const;

  // Without a renderer these draw nothing.
  void beginFrame();
  void beginFrameOverLastPicture();
  void setClip(const PixelRect* clip);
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
  std::vector<Picture> pictures_;   // texture id N is pictures_[N - 1]
  std::vector<TextureId> freeIds_;  // released slots of pictures_
  PictureDecoder decoder_;
  int drawCalls_ = 0;
  int drawCallsLastFrame_ = 0;
};

}  // namespace engine
