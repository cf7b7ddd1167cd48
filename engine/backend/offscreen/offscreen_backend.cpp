// The backend of scripted runs, screenshots and servers without a screen: it draws with SDL's
// software renderer into a surface of its own, and only when a picture is asked for.

#include "engine/backend/offscreen/offscreen_backend.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/sdl_services.h"
#include "engine/log.h"

namespace engine {
namespace {

class OffscreenBackend final : public Backend {
 public:
  explicit OffscreenBackend(Size frameSize) : fixedFrame_(frameSize) {
    // Nothing here needs a display; should anything start SDL's video anyway, it must not go
    // looking for one. An SDL_VIDEODRIVER set in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }

  bool openView(const std::string& /*title*/, int widthPixels, int heightPixels) override {
    if (fixedFrame_.width > 0 && fixedFrame_.height > 0) {
      widthPixels = static_cast<int>(fixedFrame_.width);
      heightPixels = static_cast<int>(fixedFrame_.height);
    }
    if (widthPixels <= 0 || heightPixels <= 0) return failToOpen("its size is empty");
    // No alpha channel, like a screen: blending leaves the picture opaque, as it looks.
    SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!target) return failToOpen(SDL_GetError());
    RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    if (!renderer) return failToOpen(SDL_GetError());
    // The old renderer goes before the old surface it draws into.
    canvas_.setRenderer(std::move(renderer));
    target_ = std::move(target);
    return true;
  }

  bool hasView() const override { return target_ != nullptr; }

  Size frameSize() const override {
    if (!target_) return {};
    return {static_cast<float>(target_->w), static_cast<float>(target_->h)};
  }

  TextureInfo loadTexture(const std::string& filePath, std::string* error) override {
    return canvas_.loadTexture(filePath, error);
  }
  void prefetchTexture(const std::string& filePath) override { canvas_.prefetchTexture(filePath); }
  void releaseTexture(TextureId id) override { canvas_.releaseTexture(id); }
  bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override {
    return sdlReadFile(filePath, maxBytes, bytes, error);
  }

  void beginFrame() override { canvas_.beginFrame(); }
  bool keepsPictureBetweenFrames() const override { return canvas_.keepsPictureBetweenFrames(); }
  void beginFrameOverLastPicture() override { canvas_.beginFrameOverLastPicture(); }
  void setClip(const PixelRect* clip) override { canvas_.setClip(clip); }
  void drawQuad(const Quad& quad) override { canvas_.drawQuad(quad); }
  void fillRect(const PixelRect& dest, Color4B color) override { canvas_.fillRect(dest, color); }
  void endFrame() override { canvas_.endFrame(); }
  int drawCallsLastFrame() const override { return canvas_.drawCallsLastFrame(); }

  bool drawsEveryFrame() const override { return false; }
  // Nothing on screen can be uncovered.
  bool takeExposure() override { return false; }
  bool saveScreenshot(const std::string& pngPath, std::string* error) override {
    return canvas_.saveScreenshot(pngPath, error);
  }

  // Input is injected by the caller, never read from a device.
  void pollEvents(std::vector<InputEvent>& /*out*/) override {}
  void setAccelerometerEnabled(bool /*enabled*/) override {}
  double clockSeconds() const override { return sdlClockSeconds(); }
  void sleepUntil(double seconds) override { sdlSleepUntil(seconds); }

  std::string userDataFolder(const std::string& appName) override {
    return sdlUserDataFolder(appName);
  }

 private:
  static bool failToOpen(const std::string& reason) {
    log::error("roomcode: cannot make the offscreen view: " + reason);
    return false;
  }

  Size fixedFrame_;
  SurfacePtr target_;  // declared before the canvas so that it outlives the renderer
  SdlCanvas canvas_;
};

}  // namespace

std::unique_ptr<Backend> makeOffscreenBackend(Size frameSize) {
  return std::make_unique<OffscreenBackend>(frameSize);
}

}  // namespace engine
