#pragma once
// The app: runs one scene at a time, replaces it through a fade to black and back, advances
// the fixed-step frame, and owns the services every node uses (scheduler, actions, events,
// textures, fonts, the store, the host, sound and vibration).
//
// One frame (stepFrame) is exactly one frame interval of game time, whatever the wall clock:
//   1. input that arrived before the frame has been dispatched (dispatch / pumpEvents)
//   2. timers and per-frame updates, in registration order
//   3. actions
//   4. the running scene's physics world
//   5. the fade's progress; at its end the new scene starts running
//   6. nodes removed during the frame, and a scene that was replaced, are destroyed
// While a fade runs neither scene runs and input is dropped, so a screen cannot be left twice.
//
// The loop that calls these, paced or not, is the FrameDriver's (frame_driver.h).
//
// Nothing here is global: an app is the engine context of the scenes it runs, handed to each
// node of theirs, and several apps may live in one process. AppClient is what a game gives
// its app to hear about its life cycle.

#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/event_dispatcher.h"
#include "engine/haptics.h"
#include "engine/input_event.h"
#include "engine/scheduler.h"
#include "engine/sound.h"
#include "engine/texture_cache.h"
#include "engine/view.h"

namespace engine {

class FontCache;
class RenderContext;
class Host;
class KeyValueStore;
class Node;
class Scene;

// The game behind an app, owned by it: hears of the platform's background and foreground, and
// of the moment a fade hands over to the next scene.
class AppClient {
 public:
  virtual ~AppClient() = default;
  virtual void enterBackground() {}
  virtual void enterForeground() {}
  // The fade has ended; the incoming scene starts running right after this returns.
  virtual void sceneWillShow() {}
};

struct AppServices {
  Renderer& renderer;
  Platform& platform;
  KeyValueStore& store;
  Host& host;
  std::string assetRoot;
  SoundPlayer& sound = silentSoundPlayer();
  // Which set of pictures and fonts is read (texture_cache.h): 1, 2 or 3, or 0 to follow the
  // view's pixels per design unit, rounded up, as the frame changes size.
  int density = 1;
};

class App {
 public:
  explicit App(AppServices services);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- life cycle -----------------------------------------------------------------------------
  // The app owns its client, which outlives every scene of the app.
  void setClient(std::unique_ptr<AppClient> client) { client_ = std::move(client); }
  AppClient* client() const { return client_.get(); }
  // The scene must have been made for this app (Scene::create).
  void runWithScene(std::unique_ptr<Scene> scene);
  // Fades the running scene to black over half the time, then the new one in.
  void replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds);
  Scene* runningScene() const { return running_.get(); }
  Scene* incomingScene() const { return incoming_.get(); }
  bool isFading() const { return incoming_ != nullptr; }

  // The frame loop: while stopped, frames neither advance game time nor draw.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // The platform's background and foreground notifications, passed to the client.
  void enterBackground();
  void enterForeground();
  // Ends the program's loop (the host closed the app, or the window was closed).
  void end() { ended_ = true; }
  bool hasEnded() const { return ended_; }

  // --- frames and input -----------------------------------------------------------------------
  void setFrameInterval(double seconds) { frameInterval_ = seconds; }
  double frameInterval() const { return frameInterval_; }
  void stepFrame();
  // Handles one event whose touches are in design units, at once.
  void dispatch(const InputEvent& event);
  // Takes the platform's events (frame pixels), converts them and dispatches them.
  void pumpEvents();
  // Draws the running scene (and the fade) through the renderer: only what changed since the
  // last picture where the renderer keeps it, nothing at all when nothing changed. Returns
  // whether a picture was presented.
  enum class Redraw { WhatChanged, Whole };
  bool render(Redraw redraw = Redraw::WhatChanged);
  // Makes, all at once, what drawing the running scene's next frame needs (its textures and
  // scaled copies): at the start, while the view shows black, so that the first frame the
  // player waits for does not make them (at 1440 x 2400, 20-30 ms of it).
  void readyFirstFrame();
  // Draws the current frame and saves it as a PNG file.
  bool saveScreenshot(const std::string& pngPath, std::string* error);
  std::uint64_t frameCount() const { return frameCount_; }
  double gameTime() const { return static_cast<double>(frameCount_) * frameInterval_; }
  // The first of the coming frames (1: the next) that does anything but count game time: a
  // timer's, or the next one while anything else waits for a frame (input just dispatched, a
  // per-frame update with work, an action, a dynamic body, a fade, a removed node, a touch
  // under way). kNoFrameDue while nothing does.
  std::int64_t firstFrameDue() const;

  // --- view -----------------------------------------------------------------------------------
  View* view() const { return view_.get(); }
  // Opens the platform's view (a window on the desktop) and makes it the app's view.
  View* openView(const std::string& name, int widthPixels, int heightPixels);
  // The visible design size, or 0 × 0 before there is a view.
  Size visibleSize() const;
  Vec2 visibleOrigin() const;

  // --- services -------------------------------------------------------------------------------
  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actions() { return actions_; }
  EventDispatcher& events() { return events_; }
  TextureCache& textures() { return textures_; }
  FontCache& fonts() { return *fonts_; }
  KeyValueStore& store() { return services_.store; }
  Host& host() { return services_.host; }
  Renderer& renderer() { return services_.renderer; }
  Platform& platform() { return services_.platform; }
  Sounds& sounds() { return sounds_; }
  Haptics& haptics() { return haptics_; }
  // The density of the asset set the view wants now: the fixed one, or the view's pixels per
  // design unit rounded up.
  int wantedDensity() const;
  void setAccelerometerEnabled(bool enabled);
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

  // Keeps a removed node alive until the end of the frame.
  void retire(std::unique_ptr<Node> node);
  // Drops every service entry that targets this node (it is being destroyed).
  void forget(const Node* node);

 private:
  void stepPhysics();
  void advanceFade();
  void followFrameShape();
  void finishFade();
  void composeFrame(std::vector<Quad>& frame) const;
  void drawOutside(const Scene& scene, std::vector<Quad>& frame) const;
  double fadeProgress() const;
  void prepareIncoming();
  void present(const std::vector<Quad>& frame) const;
  void presentChanges(const std::vector<Quad>& frame, const std::vector<PixelRect>& areas) const;
  void collectRetired();
  bool acceptsInput() const;

  AppServices services_;
  std::unique_ptr<AppClient> client_;
  Scheduler scheduler_;
  ActionManager actions_;
  EventDispatcher events_;
  TextureCache textures_;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<View> view_;
  Sounds sounds_;
  Haptics haptics_;

  std::unique_ptr<Scene> running_;
  std::unique_ptr<Scene> incoming_;
  double fadeDuration_ = 0.0;
  double fadeElapsed_ = 0.0;
  std::vector<std::unique_ptr<Node>> retired_;
  std::vector<InputEvent> backendEvents_;
  // The quads of the picture on screen, of the one being made, and where they differ: kept
  // between frames so that a steady frame allocates nothing.
  std::vector<Quad> shownFrame_;
  std::vector<Quad> nextFrame_;
  std::vector<PixelRect> changedAreas_;
  // The quads of a screen waiting behind a fade.
  std::vector<Quad> incomingFrame_;
  bool pictureLost_ = true;    // nothing shown yet, or the frame changed size or insets
  bool touchOnBar_ = false;    // the touch under way began outside the design
  bool sceneRetired_ = false;  // a replaced scene waits to be destroyed

  double frameInterval_ = 1.0 / 60.0;
  std::uint64_t frameCount_ = 0;
  bool animating_ = true;
  bool ended_ = false;
  bool accelerometerEnabled_ = false;
  // An event was dispatched since the last frame stepped.
  bool inputSinceFrame_ = false;
};

}  // namespace engine
