// The backend of scripted runs, screenshots and servers without a screen: the SDL renderer draws
// with SDL's software renderer into a surface of its own, and only when a picture is asked for.

#include "engine/backend/offscreen/offscreen_backend.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/sdl_services.h"
#include "engine/log.h"

namespace engine {
namespace {

class OffscreenBackend final : public SdlBackend, public Platform {
 public:
  explicit OffscreenBackend(Size frameSize) : fixedFrame_(frameSize) {
    // Nothing here needs a display; should anything start SDL's video anyway, it must not go
    // looking for one. An SDL_VIDEODRIVER set in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }

  Platform& platform() override { return *this; }
  Renderer& renderer() override { return renderer_; }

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
    renderer_.drawWith(std::move(renderer), nullptr, target.get());
    target_ = std::move(target);
    return true;
  }

  bool hasView() const override { return target_ != nullptr; }

  Size frameSize() const override {
    if (!target_) return {};
    return {static_cast<float>(target_->w), static_cast<float>(target_->h)};
  }

  bool drawsEveryFrame() const override { return false; }

  bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override {
    return sdlReadFile(filePath, maxBytes, bytes, error);
  }
  bool hasAsset(const std::string& filePath) const override { return sdlHasFile(filePath); }

  // Input is injected by the caller, never read from a device; nothing on screen can be
  // uncovered.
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
  SurfacePtr target_;  // declared before the renderer so that it outlives the SDL renderer
  SdlRenderer renderer_;
};

}  // namespace

std::unique_ptr<SdlBackend> makeOffscreenBackend(Size frameSize) {
  return std::make_unique<OffscreenBackend>(frameSize);
}

}  // namespace engine
