#include "engine/app.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/bitmap_font.h"
#include "engine/node.h"
#include "engine/render_context.h"
#include "engine/scene.h"

namespace engine {
namespace {

App* gCurrentApp = nullptr;
Application* gApplication = nullptr;
int gLiveApplications = 0;

// Children below z-order 0 are drawn under their parent, the others over it.
void drawTree(const Node& node, const Transform2D& parentToWorld, RenderContext& context) {
  if (!node.isVisible()) return;
  const Transform2D nodeToWorld = parentToWorld * node.nodeToParentTransform();
  const auto& children = node.childrenInDrawOrder();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->zOrder() < 0; ++i) {
    drawTree(*children[i], nodeToWorld, context);
  }
  node.draw(context, nodeToWorld);
  for (; i < children.size(); ++i) drawTree(*children[i], nodeToWorld, context);
}

}  // namespace

// --- Application ------------------------------------------------------------------------------

Application::Application() {
  gApplication = this;
  ++gLiveApplications;
}

Application::~Application() {
  --gLiveApplications;
  if (gApplication == this) gApplication = nullptr;
}

Application* Application::instance() { return gApplication; }

int Application::liveCount() { return gLiveApplications; }

// --- App --------------------------------------------------------------------------------------

App::App(AppServices services)
    : services_(std::move(services)),
      textures_(services_.backend, services_.assetRoot),
      fonts_(std::make_unique<FontCache>(textures_)),
      sounds_(services_.sound, [this](const std::string& line) { textures_.reportProblem(line); }) {
  if (gCurrentApp != nullptr) {
    std::fprintf(stderr, "App: only one app may exist at a time; destroy the first one.\n");
    std::abort();
  }
  gCurrentApp = this;
}

App::~App() {
  // Scenes and removed nodes go while the app is still current: their destructors ask it to
  // forget their timers, actions and listeners.
  incoming_.reset();
  running_.reset();
  retired_.clear();
  gCurrentApp = nullptr;
}

App& App::current() {
  if (gCurrentApp == nullptr) {
    std::fprintf(stderr, "App::current: no app exists; create an engine::App first.\n");
    std::abort();
  }
  return *gCurrentApp;
}

App* App::currentOrNull() { return gCurrentApp; }

bool App::launch(Application& application) {
  application.initContextAttributes();
  return application.applicationDidFinishLaunching();
}

void App::runWithScene(std::unique_ptr<Scene> scene) {
  assert(scene && "App::runWithScene: the scene must not be null.");
  assert(!running_ && "App::runWithScene: a scene runs already; use replaceScene.");
  running_ = std::move(scene);
  running_->setRunningInTree(true);
}

void App::replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds) {
  assert(scene && "App::replaceScene: the scene must not be null.");
  if (!running_) {
    runWithScene(std::move(scene));
    return;
  }
  if (incoming_) {
    // A second request during a fade replaces the first; the fade goes on.
    incoming_->retireTree();
    retired_.push_back(std::move(incoming_));
  } else {
    running_->setRunningInTree(false);
    fadeElapsed_ = 0.0;
  }
  incoming_ = std::move(scene);
  fadeDuration_ = std::max(0.0, fadeSeconds);
  events_.cancelClaims();
}

void App::enterBackground() {
  if (Application* application = Application::instance()) {
    application->applicationDidEnterBackground();
  }
}

void App::enterForeground() {
  if (Application* application = Application::instance()) {
    application->applicationWillEnterForeground();
  }
}

void App::stepFrame() {
  if (!animating_) return;
  // A fade that a timer or an action asks for during this frame starts counting with the
  // next frame, as timers and actions set during a frame do.
  const bool fadeRanBefore = isFading();
  scheduler_.tick(frameInterval_);
  actions_.tick(frameInterval_);
  stepPhysics();
  if (fadeRanBefore) advanceFade();
  collectRetired();
  ++frameCount_;
}

void App::stepPhysics() {
  // A scene waiting behind a fade is not running yet, and its world waits with it.
  if (incoming_ || !running_) return;
  if (PhysicsWorld* world = running_->physicsWorld()) world->step(frameInterval_);
}

void App::advanceFade() {
  if (!incoming_) return;
  fadeElapsed_ += frameInterval_;
  // Same tolerance as actions: a 1 s fade ends on its 60th frame.
  if (fadeElapsed_ + 1e-9 >= fadeDuration_) finishFade();
}

void App::finishFade() {
  std::unique_ptr<Scene> outgoing = std::move(running_);
  running_ = std::move(incoming_);
  outgoing->retireTree();
  retired_.push_back(std::move(outgoing));
  events_.cancelClaims();
  running_->setRunningInTree(true);
}

void App::collectRetired() {
  if (retired_.empty()) return;
  // Services drop their entries for retired nodes before the nodes themselves go.
  scheduler_.purgeRetired();
  actions_.purgeRetired();
  events_.purgeRetired();
  retired_.clear();
}

void App::retire(std::unique_ptr<Node> node) { retired_.push_back(std::move(node)); }

void App::forget(const Node* node) {
  scheduler_.unscheduleAllFor(node);
  actions_.stopAllFor(node);
  events_.removeAllFor(node);
}

bool App::acceptsInput() const { return running_ && !incoming_ && animating_; }

void App::dispatch(const InputEvent& event) {
  switch (event.type) {
    case InputType::Background:
      enterBackground();
      return;
    case InputType::Foreground:
      enterForeground();
      return;
    case InputType::Quit:
      end();
      return;
    case InputType::Tilt:
      if (!accelerometerEnabled_) return;
      break;
    default:
      break;
  }
  if (acceptsInput()) events_.dispatch(event, *running_);
}

void App::pumpEvents() {
  if (view_) view_->setFrameSize(services_.backend.frameSize());
  backendEvents_.clear();
  services_.backend.pollEvents(backendEvents_);
  for (InputEvent event : backendEvents_) {
    if (view_) event.location = view_->frameToDesign(event.location);
    dispatch(event);
  }
}

void App::render() {
  if (!view_) return;
  Backend& backend = services_.backend;
  backend.beginFrame();
  drawFrame();
  backend.endFrame();
}

void App::drawFrame() {
  RenderContext context(services_.backend, *view_);
  const Transform2D identity;
  if (!incoming_) {
    if (running_) drawTree(*running_, identity, context);
    return;
  }
  // Through black: the old screen darkens over the first half, the new one brightens over the
  // second.
  const double progress = fadeDuration_ > 0.0 ? fadeElapsed_ / fadeDuration_ : 1.0;
  const bool firstHalf = progress < 0.5;
  drawTree(firstHalf ? *running_ : *incoming_, identity, context);
  const double darkness = firstHalf ? progress * 2.0 : (1.0 - progress) * 2.0;
  const auto alpha = static_cast<std::uint8_t>(std::clamp(darkness, 0.0, 1.0) * 255.0 + 0.5);
  context.fillFrame(Color4B{0, 0, 0, alpha});
}

bool App::saveScreenshot(const std::string& pngPath, std::string* error) {
  if (!view_) {
    *error = "there is no view to take a picture of";
    return false;
  }
  Backend& backend = services_.backend;
  backend.beginFrame();
  drawFrame();
  const bool saved = backend.saveScreenshot(pngPath, error);
  backend.endFrame();
  return saved;
}

bool App::runFrame() {
  pumpEvents();
  if (ended_) return false;
  stepFrame();
  if (animating_ && services_.backend.drawsEveryFrame()) render();
  return true;
}

void App::runLoop() {
  while (!ended_ && runFrame()) services_.backend.waitForNextFrame(frameInterval_);
}

View* App::openView(const std::string& name, int widthPixels, int heightPixels) {
  if (!services_.backend.openView(name, widthPixels, heightPixels)) return nullptr;
  view_ = std::make_unique<View>(name, services_.backend.frameSize());
  return view_.get();
}

Size App::visibleSize() const { return view_ ? view_->visibleSize() : Size{}; }

Vec2 App::visibleOrigin() const { return view_ ? view_->visibleOrigin() : Vec2{}; }

void App::setAccelerometerEnabled(bool enabled) {
  accelerometerEnabled_ = enabled;
  services_.backend.setAccelerometerEnabled(enabled);
}

}  // namespace engine
