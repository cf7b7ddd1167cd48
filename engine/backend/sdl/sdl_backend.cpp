// The SDL backend: on the desktop a resizable window stands in for the phone's screen, the
// left mouse button for a finger, the arrow keys for tilting the phone and Escape for its back
// key.
//
// On the phone it is the same backend over the phone's surface: one finger touches, the
// accelerometer tilts (sdl_accelerometer.h), the back key is the back key, and the activity's
// pause and resume are the background and the foreground.
//
// Built for the web it is the same backend over the page's canvas, with two differences: a
// hidden tab is the background, and the device's motion sensor tilts the phone as well; the page
// measures its safe-area insets itself (web/shell.html).

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/backend/sdl/sdl_accelerometer.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/sdl_services.h"
#include "engine/log.h"

namespace engine {
namespace {

// How far one held arrow key tilts the phone, in units of gravity.
constexpr double kArrowTilt = 0.5;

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

bool isBackKey(const SDL_Keysym& key) {
  return key.scancode == SDL_SCANCODE_AC_BACK || key.sym == SDLK_ESCAPE ||
         key.sym == SDLK_BACKSPACE || key.sym == SDLK_AC_BACK;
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

// A finger also moves SDL's mouse, and on the phone a mouse also makes a finger: only the
// device itself counts, or every touch would arrive twice.
bool isMouseMadeByAFinger(Uint32 mouseId) { return mouseId == SDL_TOUCH_MOUSEID; }
bool isFingerMadeByTheMouse(SDL_TouchID touchId) { return touchId == SDL_MOUSE_TOUCHID; }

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

// The name of the GL implementation behind the current context, or "" where there is none.
std::string glRendererName() {
  if (SDL_GL_GetCurrentContext() == nullptr) return {};
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// A "GPU" renderer drawn by the CPU (Mesa's llvmpipe under a virtual X server, a machine
// without a graphics driver) costs many threads' worth of CPU; SDL's own software renderer
// does the same frame for a fraction, and lets frames redraw only what changed.
bool isSoftwareRasteriser(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (glRenderer.find(name) != std::string::npos) return true;
  }
  return false;
}

RendererPtr makeSoftwareRenderer(SDL_Window* window, const std::string& why) {
  log::debug("backend", "renderer: SDL's software renderer (" + why + ")");
  return RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

RendererPtr makeRenderer(SDL_Window* window, RendererChoice choice) {
  if (choice == RendererChoice::Software) return makeSoftwareRenderer(window, "asked for");
  RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
  if (!renderer) {
    return makeSoftwareRenderer(window, std::string("no GPU renderer: ") + SDL_GetError());
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer.get(), &info);
  const std::string gl = glRendererName();
  const std::string gpu = std::string(info.name) + (gl.empty() ? "" : " on " + gl);
  if (choice == RendererChoice::Automatic && isSoftwareRasteriser(gl)) {
    renderer.reset();
    return makeSoftwareRenderer(window, "the GPU renderer, " + gpu + ", is a software rasteriser");
  }
  log::debug("backend", "renderer: " + gpu + (choice == RendererChoice::Gpu ? " (asked for)" : ""));
  return renderer;
}

// A window opens as large as the display's usable area (without its panels) allows at the
// asked shape, the frame the window manager puts round it included: never taller than the
// screen on a small laptop, never a postage stamp on a large monitor. It is placed by hand in
// the middle of that area, as centring it on the size it had before would leave its title bar
// above the screen. A page sizes its canvas itself.
void fitToDisplay(SDL_Window* window, int width, int height) {
#ifdef __EMSCRIPTEN__
  (void)window;
  (void)width;
  (void)height;
#else
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  const int roomWidth = usable.w - left - right;
  const int roomHeight = usable.h - top - bottom;
  const double scale =
      std::min(static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height);
  if (scale <= 0.0) return;
  const int fittedWidth = static_cast<int>(width * scale);
  const int fittedHeight = static_cast<int>(height * scale);
  SDL_SetWindowSize(window, fittedWidth, fittedHeight);
  // SDL places a window by its inside; the frame lies round it.
  SDL_SetWindowPosition(window, usable.x + left + (roomWidth - fittedWidth) / 2,
                        usable.y + top + (roomHeight - fittedHeight) / 2);
#endif
}

// The drawing buffer a page's WebGL context asks for. SDL's renderer draws flat pictures and
// never reads a depth buffer, so it gets none. Its alpha the page shows over its own black
// background, which a premultiplied picture leaves as drawn: the same picture as an opaque one.
// Where the browser composites in software (a phone without GPU compositing, the audits' headless
// browser) it reads every frame back, and both cut the time that takes (the page's context, made
// ahead in shell.html, has the same attributes).
void askForPageDrawingBuffer() {
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#endif
}

#ifdef __EMSCRIPTEN__
// A page's window, which always draws with WebGL (SdlWindow::pickable), is made for OpenGL ES
// from the start: the GPU renderer would otherwise make it again, and each making resizes the
// canvas twice, its WebGL drawing buffer with it, which held a slow phone's main thread for a
// tenth of a second.
constexpr Uint32 kDrawingFlags = SDL_WINDOW_OPENGL;
#else
constexpr Uint32 kDrawingFlags = 0;
#endif

#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
// A page's canvas and the phone's surface are shown as they are, and nobody frames them.
constexpr Uint32 kOpensHidden = 0;

void showFitted(SDL_Window* window, int width, int height) {
  fitToDisplay(window, width, height);
  SDL_ShowWindow(window);
}
#else
// A desktop window stays hidden until it has its place. The window manager frames a window
// only once it shows, and says how wide the frame is a moment later, so the window is fitted
// before it shows (without a window manager that is final) and again once its frame is known.
// Without a window manager no frame ever comes: that wait is bounded.
constexpr Uint32 kOpensHidden = SDL_WINDOW_HIDDEN;
constexpr Uint32 kFrameWaitMilliseconds = 300;

bool frameKnown(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
         (top | left | bottom | right) != 0;
}

void showFitted(SDL_Window* window, int width, int height) {
  fitToDisplay(window, width, height);
  SDL_ShowWindow(window);
  const Uint64 giveUp = SDL_GetTicks64() + kFrameWaitMilliseconds;
  while (!frameKnown(window) && SDL_GetTicks64() < giveUp) {
    SDL_PumpEvents();  // leaves the events queued for the game
    SDL_Delay(5);
  }
  if (frameKnown(window)) fitToDisplay(window, width, height);
}
#endif

// SDL's wait for events sleeps until the window system has one only on these video drivers,
// and only while no joystick or sensor needs polling; otherwise it polls every millisecond,
// which would cost more than waking for every frame. A page and the phone wake every frame.
bool sdlWaitSleeps(const SdlAccelerometer& accelerometer) {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
  (void)accelerometer;
  return false;
#else
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  if (name != "x11" && name != "wayland" && name != "windows" && name != "cocoa") return false;
  const bool joysticksPolled = SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0;
  return !joysticksPolled && !accelerometer.isOpen();
#endif
}

#ifdef __EMSCRIPTEN__
// The page's own measure of an edge (0 top, 1 right, 2 bottom, 3 left) in CSS pixels, which
// are the canvas's window coordinates.
EM_JS(double, pageSafeInset, (int side),
      { return (Module.safeInsets && Module.safeInsets[side]) || 0; });
#endif

// The insets pushed last, and the event that says so: SDL's events carry no four numbers.
struct PushedInsets {
  std::mutex lock;
  Insets insets;
};

PushedInsets& pushedInsets() {
  static PushedInsets pushed;
  return pushed;
}

Uint32 safeInsetsEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

Insets takePushedInsets() {
  PushedInsets& pushed = pushedInsets();
  const std::lock_guard<std::mutex> hold(pushed.lock);
  return pushed.insets;
}

class SdlWindow final : public SdlBackend, public Platform {
 public:
  explicit SdlWindow(RendererChoice choice) : rendererChoice_(pickable(choice)) {
    // A software renderer draws into the window's own framebuffer rather than into a texture
    // that a (software) GL then copies again.
    if (rendererChoice_ != RendererChoice::Gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  Platform& platform() override { return *this; }
  Renderer& renderer() override { return renderer_; }
  bool makeWaitingTextures(std::size_t pixels) override {
    return renderer_.makeWaitingTextures(pixels);
  }
#ifdef __EMSCRIPTEN__
  bool decodeWaitingPicture() override { return renderer_.decodeWaitingPicture(); }
#endif

  // On a page, making the window (the canvas sized and measured) and then its renderer (the
  // WebGL context, the shaders compiled) held a slow phone's main thread for too long in one.
  void openWindowAhead(const std::string& title, int widthPixels, int heightPixels) override {
    if (video_.start()) windowAhead_ = makeWindow(title, widthPixels, heightPixels);
  }

  bool openView(const std::string& title, int widthPixels, int heightPixels) override {
    if (!video_.start()) return failToOpen(SDL_GetError());
    WindowPtr window =
        windowAhead_ ? std::move(windowAhead_) : makeWindow(title, widthPixels, heightPixels);
    if (!window) return failToOpen(SDL_GetError());
    fitToDisplay(window.get(), widthPixels, heightPixels);
    RendererPtr renderer = makeRenderer(window.get(), rendererChoice_);
    if (!renderer) return failToOpen(SDL_GetError());
    // Trying a GPU renderer may have made the window again, where it was first asked for.
    showFitted(window.get(), widthPixels, heightPixels);
    // The old renderer goes before the old window it draws into.
    renderer_.drawWith(std::move(renderer), window.get());
    renderer_.showBlack();
    // Insets the phone reported before SDL's queue was there to take them.
    safeInsets_ = takePushedInsets();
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
  bool drawsEveryFrame() const override { return true; }
#ifdef __EMSCRIPTEN__
  Insets safeInsets() const override {
    const auto side = [](int index) { return static_cast<float>(pageSafeInset(index)); };
    return {side(0), side(1), side(2), side(3)};
  }
#else
  Insets safeInsets() const override { return safeInsets_; }
#endif

  bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override {
    return sdlReadFile(filePath, maxBytes, bytes, error);
  }
  bool hasAsset(const std::string& filePath) const override { return sdlHasFile(filePath); }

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
    if (enabled) {
      if (!accelerometer_.open()) log::debug("backend", "no accelerometer; the arrow keys tilt");
    } else {
      accelerometer_.close();
    }
#ifdef __EMSCRIPTEN__
    deviceMotion_.listen(enabled);
#endif
  }

  double clockSeconds() const override { return sdlClockSeconds(); }
  void sleepUntil(double seconds) override { sdlSleepUntil(seconds); }
  bool waitsForEvents() const override { return window_ && sdlWaitSleeps(accelerometer_); }
  // Leaves the event in SDL's queue for pollEvents. SDL times the wait by its millisecond
  // tick and may end it a little early; the rest is slept, as the driver would otherwise wake
  // a second time for the frame it waited for. Waking a little late costs nothing, as the
  // frame driver turns the late time into frames.
  bool waitForEventsUntil(double seconds) override {
    const double remaining = seconds - sdlClockSeconds();
    if (remaining <= 0.0) return SDL_WaitEventTimeout(nullptr, 0) == 1;
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(remaining * 1000.0))) == 1) {
      return true;
    }
    sdlSleepUntil(seconds);
    return false;
  }

  // SDL asks the desktop's environment, the phone's settings, or the page's
  // navigator.languages.
  std::vector<std::string> preferredLocales() const override {
    std::vector<std::string> locales;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (list == nullptr) return locales;
    for (const SDL_Locale* locale = list; locale->language != nullptr; ++locale) {
      std::string code = locale->language;
      if (locale->country != nullptr) code += std::string("_") + locale->country;
      locales.push_back(std::move(code));
    }
    SDL_free(list);
    return locales;
  }

  std::string userDataFolder(const std::string& appName) override {
    return sdlUserDataFolder(appName);
  }

 private:
  static WindowPtr makeWindow(const std::string& title, int widthPixels, int heightPixels) {
    askForPageDrawingBuffer();
    return WindowPtr(SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPixels, heightPixels,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | kOpensHidden | kDrawingFlags));
  }

  static bool failToOpen(const std::string& reason) {
    log::error("roomcode: cannot open the window: " + reason);
    return false;
  }

  void translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    if (event.type == safeInsetsEventType() && event.type != static_cast<Uint32>(-1)) {
      safeInsets_ = takePushedInsets();
      return;
    }
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        onMouseButton(event.button, out);
        break;
      case SDL_MOUSEMOTION:
        if (toucher_ == Toucher::Mouse && !isMouseMadeByAFinger(event.motion.which)) {
          emitTouch(InputType::TouchMoved, pixel(event.motion.x, event.motion.y), out);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        onFinger(event.tfinger, out);
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0) onArrow(event.key.keysym.sym, true, out);
        break;
      case SDL_KEYUP:
        onKeyUp(event.key.keysym, out);
        break;
      case SDL_SENSORUPDATE:
      case SDL_JOYAXISMOTION:
        onAccelerometer(event, out);
        break;
      case SDL_WINDOWEVENT:
        onWindowEvent(event.window.event, out);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        goToBackground(out);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        comeToForeground(out);
        break;
      case SDL_APP_TERMINATING:
      case SDL_QUIT:
#ifdef __EMSCRIPTEN__
        // SDL reports a page being left as the app terminating; but the browser may keep the
        // page and bring it back (the back/forward cache), and a game that had ended would come
        // back frozen. The progress is kept with every save, so there is nothing to end for.
        if (event.type == SDL_APP_TERMINATING) break;
#endif
        // The progress is on disk already (each raise flushes), so ending saves nothing more.
        out.push_back(InputEvent::lifecycle(InputType::Quit));
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        renderer_.losePicture();
        break;
      default:
        // SDL_APP_LOWMEMORY among them: the game holds only the pictures it shows.
        break;
    }
  }

  static Vec2 pixel(Sint32 x, Sint32 y) { return {static_cast<float>(x), static_cast<float>(y)}; }

  void emitTouch(InputType type, Vec2 location, std::vector<InputEvent>& out) {
    touchLocation_ = location;
    out.push_back(InputEvent::touch(type, location));
  }

  void onMouseButton(const SDL_MouseButtonEvent& button, std::vector<InputEvent>& out) {
    if (button.button != SDL_BUTTON_LEFT || isMouseMadeByAFinger(button.which)) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (down ? toucher_ != Toucher::None : toucher_ != Toucher::Mouse) return;
    toucher_ = down ? Toucher::Mouse : Toucher::None;
    emitTouch(down ? InputType::TouchBegan : InputType::TouchEnded, pixel(button.x, button.y), out);
  }

  // The game is played with one finger: the first one down; others are ignored until it
  // lifts. SDL gives finger positions as fractions of the window.
  void onFinger(const SDL_TouchFingerEvent& finger, std::vector<InputEvent>& out) {
    if (isFingerMadeByTheMouse(finger.touchId)) return;
    const bool isTheFinger = toucher_ == Toucher::Finger && finger.fingerId == fingerId_;
    InputType type = InputType::TouchMoved;
    if (finger.type == SDL_FINGERDOWN) {
      if (toucher_ != Toucher::None) return;
      toucher_ = Toucher::Finger;
      fingerId_ = finger.fingerId;
      type = InputType::TouchBegan;
    } else if (!isTheFinger) {
      return;
    } else if (finger.type == SDL_FINGERUP) {
      toucher_ = Toucher::None;
      type = InputType::TouchEnded;
    }
    const Size frame = frameSize();
    emitTouch(type, Vec2{finger.x * frame.width, finger.y * frame.height}, out);
  }

  void onKeyUp(const SDL_Keysym& key, std::vector<InputEvent>& out) {
    if (isBackKey(key)) {
      out.push_back(InputEvent::keyReleased(KeyCode::Back));
    } else {
      onArrow(key.sym, false, out);
    }
  }

  void onAccelerometer(const SDL_Event& event, std::vector<InputEvent>& out) {
    if (!accelerometerEnabled_) return;
    if (std::optional<TiltReading> reading = accelerometer_.reading(event)) {
      out.push_back(InputEvent::tiltReading(*reading));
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
    if (windowEvent == SDL_WINDOWEVENT_EXPOSED || windowEvent == SDL_WINDOWEVENT_SIZE_CHANGED) {
      renderer_.losePicture();
    }
    if (isGoingAway(windowEvent)) {
      goToBackground(out);
    } else if (isComingBack(windowEvent)) {
      comeToForeground(out);
    }
  }

  // A phone's pause comes as a minimised window and as the app's own events, one after the
  // other; the game hears of it once, and of the resume once. A touch still down then is
  // cancelled first: whatever ends it may never arrive, and until it did no finger would
  // touch again.
  void goToBackground(std::vector<InputEvent>& out) {
    if (inBackground_) return;
    inBackground_ = true;
    if (toucher_ != Toucher::None) {
      toucher_ = Toucher::None;
      emitTouch(InputType::TouchCancelled, touchLocation_, out);
    }
    out.push_back(InputEvent::lifecycle(InputType::Background));
  }

  void comeToForeground(std::vector<InputEvent>& out) {
    if (!inBackground_) return;
    inBackground_ = false;
    out.push_back(InputEvent::lifecycle(InputType::Foreground));
  }

  // Who is touching: nobody, the left mouse button, or the finger fingerId_.
  enum class Toucher { None, Mouse, Finger };

  // A page draws with the browser's WebGL, whatever draws that: SDL's software renderer would
  // copy every frame's whole picture into the canvas by script.
  static RendererChoice pickable(RendererChoice choice) {
#ifdef __EMSCRIPTEN__
    (void)choice;
    return RendererChoice::Gpu;
#else
    return choice;
#endif
  }

  // Members are destroyed in reverse: the renderer, the window, the accelerometer, then SDL.
  RendererChoice rendererChoice_;
  SdlVideo video_;
  SdlAccelerometer accelerometer_;
  WindowPtr window_;
  WindowPtr windowAhead_;  // made by openWindowAhead for the next openView
  SdlRenderer renderer_;

  Toucher toucher_ = Toucher::None;
  SDL_FingerID fingerId_ = 0;
  Vec2 touchLocation_;  // where the touch was last
  bool inBackground_ = false;
  bool accelerometerEnabled_ = false;
  Insets safeInsets_;
  ArrowAxis tiltX_{SDLK_LEFT, SDLK_RIGHT};
  ArrowAxis tiltY_{SDLK_DOWN, SDLK_UP};
#ifdef __EMSCRIPTEN__
  DeviceMotion deviceMotion_;
#endif
};

}  // namespace

bool pushSafeInsets(Insets insets) {
  const Uint32 type = safeInsetsEventType();
  if (type == static_cast<Uint32>(-1)) return false;
  {
    PushedInsets& pushed = pushedInsets();
    const std::lock_guard<std::mutex> hold(pushed.lock);
    pushed.insets = insets;
  }
  SDL_Event event{};
  event.type = type;
  return SDL_PushEvent(&event) == 1;
}

std::unique_ptr<SdlBackend> makeSdlBackend(RendererChoice choice) {
  return std::make_unique<SdlWindow>(choice);
}

}  // namespace engine
