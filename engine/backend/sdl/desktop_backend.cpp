// The desktop backend: a resizable window standing in for the phone's screen, the left mouse
// button for a finger, the arrow keys for tilting the phone and Escape for its back key.
//
// Built for the web it is the same backend over the page's canvas, with two differences: a
// hidden tab is the background, and the device's motion sensor tilts the phone as well.

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/log.h"

namespace engine {
namespace {

// How far one held arrow key tilts the phone, in units of gravity.
constexpr double kArrowTilt = 0.5;
// SDL_Delay may oversleep by a scheduler tick, so the last milliseconds are spent yielding.
constexpr Uint64 kYieldingMilliseconds = 2;

// Starts SDL on first use and stops it when the backend goes, after everything made with it.
class SdlVideo {
 public:
  SdlVideo() = default;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() {
    if (started_) SDL_Quit();
  }

  bool start() {
    if (!started_) started_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    return started_;
  }

 private:
  bool started_ = false;
};

// One tilt axis driven by its two opposite arrow keys; the key pressed last wins, and letting
// it go hands the axis back to the other one if that is still held.
struct ArrowAxis {
  SDL_Keycode negativeKey;
  SDL_Keycode positiveKey;
  bool negativeHeld = false;
  bool positiveHeld = false;
  double value = 0.0;

  // Returns false for keys that are not this axis's.
  bool update(SDL_Keycode key, bool down) {
    if (key != negativeKey && key != positiveKey) return false;
    const bool positive = key == positiveKey;
    (positive ? positiveHeld : negativeHeld) = down;
    const double direction = positive ? kArrowTilt : -kArrowTilt;
    const bool otherHeld = positive ? negativeHeld : positiveHeld;
    if (down) {
      value = direction;
    } else {
      value = otherHeld ? -direction : 0.0;
    }
    return true;
  }
};

bool isBackKey(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

bool isGoingAway(Uint8 windowEvent) {
#ifdef __EMSCRIPTEN__
  // A page cannot be minimised; its tab is hidden instead.
  if (windowEvent == SDL_WINDOWEVENT_HIDDEN) return true;
#endif
  return windowEvent == SDL_WINDOWEVENT_MINIMIZED;
}

bool isComingBack(Uint8 windowEvent) {
  // A minimised window may come back maximised rather than restored.
  return windowEvent == SDL_WINDOWEVENT_RESTORED || windowEvent == SDL_WINDOWEVENT_SHOWN ||
         windowEvent == SDL_WINDOWEVENT_MAXIMIZED;
}

void sleepUntil(Uint64 due) {
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  for (Uint64 now = SDL_GetPerformanceCounter(); now < due; now = SDL_GetPerformanceCounter()) {
    const Uint64 remainingMilliseconds = (due - now) * 1000 / frequency;
    if (remainingMilliseconds > kYieldingMilliseconds) {
      SDL_Delay(static_cast<Uint32>(remainingMilliseconds - kYieldingMilliseconds));
    } else {
      std::this_thread::yield();
    }
  }
}

Uint64 counterTicks(double seconds) {
  return static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
}

#ifdef __EMSCRIPTEN__
// The device's motion sensor, heard while the game listens. The browser reports the push that
// holds the device up (lying face up it reads +9.8 m/s² on z); the game's readings point the
// other way, towards the lowered side, as the arrow keys' and the phone's do, in units of
// standard gravity.
class DeviceMotion {
 public:
  DeviceMotion() = default;
  DeviceMotion(const DeviceMotion&) = delete;
  DeviceMotion& operator=(const DeviceMotion&) = delete;
  ~DeviceMotion() { listen(false); }

  void listen(bool on) {
    if (on == listening_) return;
    listening_ = on;
    emscripten_set_devicemotion_callback(this, EM_FALSE, on ? &DeviceMotion::onMotion : nullptr);
  }

  void takeReadings(std::vector<InputEvent>& out) {
    out.insert(out.end(), readings_.begin(), readings_.end());
    readings_.clear();
  }

 private:
  static constexpr double kStandardGravity = 9.80665;

  static EM_BOOL onMotion(int /*eventType*/, const EmscriptenDeviceMotionEvent* motion,
                          void* self) {
    // Debian's Emscripten (3.1.6) works out supportedFields but never stores it: the field
    // holds whatever the heap held, so it cannot tell a reading from none. Gravity alone makes
    // a real reading at least near 1 g; all zeros is what a browser without a sensor sends
    // (its null fields), and NaN what an event without the field becomes: neither is a reading.
    const double x = motion->accelerationIncludingGravityX;
    const double y = motion->accelerationIncludingGravityY;
    const double z = motion->accelerationIncludingGravityZ;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return EM_FALSE;
    if (x == 0.0 && y == 0.0 && z == 0.0) return EM_FALSE;
    const double seconds = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    static_cast<DeviceMotion*>(self)->readings_.push_back(InputEvent::tiltReading(
        TiltReading{-x / kStandardGravity, -y / kStandardGravity, -z / kStandardGravity, seconds}));
    return EM_FALSE;
  }

  bool listening_ = false;
  std::vector<InputEvent> readings_;
};
#endif

RendererPtr makeRenderer(SDL_Window* window) {
  RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
  if (renderer) return renderer;
  log::debug("backend", std::string("no accelerated renderer, drawing in software: ") +
                            SDL_GetError());
  return RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

class DesktopBackend final : public Backend {
 public:
  bool openView(const std::string& title, int widthPixels, int heightPixels) override {
    if (!video_.start()) return failToOpen(SDL_GetError());
    WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, widthPixels, heightPixels,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) return failToOpen(SDL_GetError());
    RendererPtr renderer = makeRenderer(window.get());
    if (!renderer) return failToOpen(SDL_GetError());
    // The old renderer goes before the old window it draws into.
    canvas_.setRenderer(std::move(renderer));
    window_ = std::move(window);
    return true;
  }

  bool hasView() const override { return window_ != nullptr; }

  // Window coordinates, which is what mouse events use, even where the drawable is larger.
  Size frameSize() const override {
    if (!window_) return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
  }

  TextureInfo loadTexture(const std::string& filePath, std::string* error) override {
    return canvas_.loadTexture(filePath, error);
  }

  void beginFrame() override {
    // Done every frame: the window may have been resized or moved to a denser screen.
    const Size frame = frameSize();
    canvas_.scaleToFrame(static_cast<int>(frame.width), static_cast<int>(frame.height));
    canvas_.beginFrame();
  }
  void drawQuad(const Quad& quad) override { canvas_.drawQuad(quad); }
  void fillRect(const PixelRect& dest, Color4B color) override { canvas_.fillRect(dest, color); }
  void endFrame() override {
    canvas_.endFrame();
    canvas_.present();
  }
  int drawCallsLastFrame() const override { return canvas_.drawCallsLastFrame(); }

  bool drawsEveryFrame() const override { return true; }
  bool saveScreenshot(const std::string& pngPath, std::string* error) override {
    return canvas_.saveScreenshot(pngPath, error);
  }

  void pollEvents(std::vector<InputEvent>& out) override {
    if (!window_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, out);
#ifdef __EMSCRIPTEN__
    deviceMotion_.takeReadings(out);
#endif
  }

  // A phone sends no readings while the game is not listening; neither do the arrow keys.
  void setAccelerometerEnabled(bool enabled) override {
    accelerometerEnabled_ = enabled;
#ifdef __EMSCRIPTEN__
    deviceMotion_.listen(enabled);
#endif
  }

  void waitForNextFrame(double frameIntervalSeconds) override {
    if (frameIntervalSeconds <= 0.0) return;
    const Uint64 step = counterTicks(frameIntervalSeconds);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (nextFrameDue_ == 0 || now > nextFrameDue_ + step) {
      // The first frame, or more than a frame late (a stall, a dragged window): start afresh
      // rather than rushing through the missed frames.
      nextFrameDue_ = now + step;
      return;
    }
    sleepUntil(nextFrameDue_);
    nextFrameDue_ += step;
  }

  std::string userDataFolder(const std::string& appName) override {
    return sdlUserDataFolder(appName);
  }

 private:
  static bool failToOpen(const std::string& reason) {
    log::error("roomcode: cannot open the window: " + reason);
    return false;
  }

  void translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
        onMouseButton(event.button, true, out);
        break;
      case SDL_MOUSEBUTTONUP:
        onMouseButton(event.button, false, out);
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_) {
          out.push_back(touch(InputType::TouchMoved, event.motion.x, event.motion.y));
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0) onArrow(event.key.keysym.sym, true, out);
        break;
      case SDL_KEYUP:
        onKeyUp(event.key.keysym.sym, out);
        break;
      case SDL_WINDOWEVENT:
        onWindowEvent(event.window.event, out);
        break;
      case SDL_QUIT:
        out.push_back(InputEvent::lifecycle(InputType::Quit));
        break;
      default:
        break;
    }
  }

  static InputEvent touch(InputType type, Sint32 x, Sint32 y) {
    return InputEvent::touch(type, Vec2{static_cast<float>(x), static_cast<float>(y)});
  }

  void onMouseButton(const SDL_MouseButtonEvent& button, bool down, std::vector<InputEvent>& out) {
    if (button.button != SDL_BUTTON_LEFT || down == mouseDown_) return;
    mouseDown_ = down;
    out.push_back(touch(down ? InputType::TouchBegan : InputType::TouchEnded, button.x, button.y));
  }

  void onKeyUp(SDL_Keycode key, std::vector<InputEvent>& out) {
    if (isBackKey(key)) {
      out.push_back(InputEvent::keyReleased(KeyCode::Back));
    } else {
      onArrow(key, false, out);
    }
  }

  void onArrow(SDL_Keycode key, bool down, std::vector<InputEvent>& out) {
    const double x = tiltX_.value;
    const double y = tiltY_.value;
    if (!tiltX_.update(key, down) && !tiltY_.update(key, down)) return;
    if (!accelerometerEnabled_ || (tiltX_.value == x && tiltY_.value == y)) return;
    const double seconds = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    out.push_back(InputEvent::tiltReading(TiltReading{tiltX_.value, tiltY_.value, 0.0, seconds}));
  }

  void onWindowEvent(Uint8 windowEvent, std::vector<InputEvent>& out) {
    if (isGoingAway(windowEvent) && !minimised_) {
      minimised_ = true;
      out.push_back(InputEvent::lifecycle(InputType::Background));
    } else if (isComingBack(windowEvent) && minimised_) {
      minimised_ = false;
      out.push_back(InputEvent::lifecycle(InputType::Foreground));
    }
  }

  // Members are destroyed in reverse: the canvas, then the window, then SDL itself.
  SdlVideo video_;
  WindowPtr window_;
  SdlCanvas canvas_;

  bool mouseDown_ = false;
  bool minimised_ = false;
  bool accelerometerEnabled_ = false;
  ArrowAxis tiltX_{SDLK_LEFT, SDLK_RIGHT};
  ArrowAxis tiltY_{SDLK_DOWN, SDLK_UP};
  Uint64 nextFrameDue_ = 0;
#ifdef __EMSCRIPTEN__
  DeviceMotion deviceMotion_;
#endif
};

}  // namespace

std::unique_ptr<Backend> makeDesktopBackend() { return std::make_unique<DesktopBackend>(); }

}  // namespace engine
