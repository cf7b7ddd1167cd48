#include "engine/app.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

#include "engine/bitmap_font.h"
#include "engine/damage.h"
#include "engine/node.h"
#include "engine/physics_world.h"
#include "engine/render_context.h"
#include "engine/scene.h"

namespace engine {
namespace {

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

// A phone's sensor tops out about here; anything beyond is a broken sensor or a made-up event,
// and would throw the physics out of its range.
constexpr double kLargestTiltG = 16.0;

// Half the light: the backdrop of a landscape frame still reads as the screen's own.
constexpr Color4B kOutsideDimming{0, 0, 0, 128};

// Every reading passes here, whether from a script, the window, a browser or a phone: a
// non-finite one is dropped, a finite one held to the sensor's range.
std::optional<InputEvent> physicalReading(InputEvent event) {
  TiltReading& r = event.tilt;
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return std::nullopt;
  r.x = std::clamp(r.x, -kLargestTiltG, kLargestTiltG);
  r.y = std::clamp(r.y, -kLargestTiltG, kLargestTiltG);
  r.z = std::clamp(r.z, -kLargestTiltG, kLargestTiltG);
  return event;
}

}  // namespace

App::App(AppServices services)
    : services_(std::move(services)),
      textures_(services_.renderer, services_.platform, services_.assetRoot),
      fonts_(std::make_unique<FontCache>(textures_)),
      sounds_(services_.sound, [this](const std::string& line) { textures_.reportProblem(line); }) {
  textures_.setDensitySource([this] { return wantedDensity(); });
}

App::~App() {
  // Scenes and removed nodes go while the services are still here: their destructors ask the
  // app to forget their timers, actions and listeners. The client goes after them, since the
  // scenes hold on to it.
  incoming_.reset();
  running_.reset();
  retired_.clear();
  client_.reset();
}

void App::runWithScene(std::unique_ptr<Scene> scene) {
  assert(scene && "App::runWithScene: the scene must not be null.");
  assert(!running_ && "App::runWithScene: a scene runs already; use replaceScene.");
  assert(scene->app() == this && "App::runWithScene: the scene was made for another app.");
  running_ = std::move(scene);
  running_->setRunningInTree(true);
}

void App::replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds) {
  assert(scene && "App::replaceScene: the scene must not be null.");
  assert(scene->app() == this && "App::replaceScene: the scene was made for another app.");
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
  if (client_) client_->enterBackground();
}

void App::enterForeground() {
  if (client_) client_->enterForeground();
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
  sounds_.restIfQuiet();
  ++frameCount_;
  inputSinceFrame_ = false;
}

std::int64_t App::firstFrameDue() const {
  if (!animating_) return kNoFrameDue;
  const PhysicsWorld* world = running_ && !incoming_ ? running_->physicsWorld() : nullptr;
  const bool nextFrameDue = inputSinceFrame_ || isFading() || !retired_.empty() ||
                            actions_.hasActionToStep() || events_.hasTouchUnderWay() ||
                            (world && world->hasDynamicBodies());
  return nextFrameDue ? 1 : scheduler_.firstFrameDue(frameInterval_);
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
  if (client_) client_->sceneWillShow();
  std::unique_ptr<Scene> outgoing = std::move(running_);
  running_ = std::move(incoming_);
  outgoing->retireTree();
  retired_.push_back(std::move(outgoing));
  sceneRetired_ = true;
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
  // Only a whole screen's going frees pictures: a panel closed and opened again within a
  // screen keeps its pictures rather than decoding them on a frame.
  if (sceneRetired_) textures_.releaseUnused();
  sceneRetired_ = false;
}

void App::retire(std::unique_ptr<Node> node) { retired_.push_back(std::move(node)); }

void App::forget(const Node* node) {
  scheduler_.unscheduleAllFor(node);
  actions_.stopAllFor(node);
  events_.removeAllFor(node);
}

bool App::acceptsInput() const { return running_ && !incoming_ && animating_; }

void App::dispatch(const InputEvent& event) {
  inputSinceFrame_ = true;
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
      if (std::optional<InputEvent> reading = physicalReading(event)) {
        if (acceptsInput()) events_.dispatch(*reading, *running_);
      }
      return;
    default:
      break;
  }
  if (acceptsInput()) events_.dispatch(event, *running_);
}

void App::pumpEvents() {
  if (view_) {
    const Size frame = services_.platform.frameSize();
    const Insets insets = services_.platform.safeInsets();
    if (!(frame == view_->frameSize()) || !(insets == view_->safeInsets())) {
      view_->setFrameSize(frame);
      view_->setSafeInsets(insets);
      pictureLost_ = true;
      followFrameShape();
    }
    const int density = textures_.density();
    textures_.followDensity();
    if (textures_.density() != density) pictureLost_ = true;
  }
  backendEvents_.clear();
  services_.platform.pollEvents(backendEvents_);
  for (InputEvent event : backendEvents_) {
    if (view_ && isTouch(event.type)) {
      // A touch that begins outside the design reaches nothing, and neither do its moves and its
      // end.
      if (event.type == InputType::TouchBegan) touchOnBar_ = !view_->showsDesignAt(event.location);
      if (touchOnBar_) continue;
      event.location = view_->frameToDesign(event.location);
    }
    dispatch(event);
  }
}

// Both the screen shown and one waiting behind a fade are laid out for the frame they will show
// in.
void App::followFrameShape() {
  if (running_) running_->layOutOutside();
  if (incoming_) incoming_->layOutOutside();
}

bool App::render(Redraw redraw) {
  if (!view_) return false;
  prepareIncoming();
  Renderer& renderer = services_.renderer;
  nextFrame_.clear();
  composeFrame(nextFrame_);
  const bool lost = renderer.takeExposure() || pictureLost_;
  if (redraw == Redraw::Whole || lost || !renderer.keepsPictureBetweenFrames()) {
    // A renderer that keeps no picture still skips a frame identical to the last.
    if (redraw == Redraw::WhatChanged && !lost && nextFrame_ == shownFrame_) return false;
    present(nextFrame_);
  } else if (findChangedAreas(shownFrame_, nextFrame_, view_->frameSize(), changedAreas_)) {
    if (changedAreas_.empty()) return false;
    presentChanges(nextFrame_, changedAreas_);
  } else {
    present(nextFrame_);
  }
  pictureLost_ = false;
  shownFrame_.swap(nextFrame_);
  return true;
}

void App::readyFirstFrame() {
  if (!view_ || !running_) return;
  incomingFrame_.clear();
  composeFrame(incomingFrame_);
  services_.renderer.prepareAll(incomingFrame_);
}

double App::fadeProgress() const {
  return fadeDuration_ > 0.0 ? fadeElapsed_ / fadeDuration_ : 1.0;
}

// A screen waiting behind a fade shows from its middle on, unchanged by then: while the old
// screen darkens, the renderer readies a share of what the new one's first frame would make.
void App::prepareIncoming() {
  if (!incoming_ || fadeProgress() >= 0.5) return;
  incomingFrame_.clear();
  RenderContext context(incomingFrame_, *view_);
  drawTree(*incoming_, Transform2D{}, context);
  drawOutside(*incoming_, incomingFrame_);
  services_.renderer.prepare(incomingFrame_);
}

void App::composeFrame(std::vector<Quad>& frame) const {
  RenderContext context(frame, *view_);
  const Transform2D identity;
  // Through black: the old screen darkens over the first half of a fade, the new one brightens
  // over the second.
  const double progress = fadeProgress();
  const Scene* shown = running_.get();
  if (incoming_ && progress >= 0.5) shown = incoming_.get();
  if (!shown) return;
  drawTree(*shown, identity, context);
  drawOutside(*shown, frame);
  if (incoming_) {
    const double darkness = progress < 0.5 ? progress * 2.0 : (1.0 - progress) * 2.0;
    const auto alpha = static_cast<std::uint8_t>(std::clamp(darkness, 0.0, 1.0) * 255.0 + 0.5);
    context.fillFrame(Color4B{0, 0, 0, alpha});
  }
}

// Over the scene's own tree, so that pictures reaching past the design's edges (a panel
// waiting off screen) are hidden there: bars, then the scene's scenery on them, dimmed on a
// landscape frame.
void App::drawOutside(const Scene& scene, std::vector<Quad>& frame) const {
  const std::vector<PixelRect> areas = view_->outsideAreas();
  if (areas.empty()) return;
  for (const PixelRect& area : areas) frame.push_back(Quad{0, {}, area, view_->barColor()});
  RenderContext outside(frame, *view_, areas);
  drawTree(scene.outside(), Transform2D{}, outside);
  if (view_->dimsOutside()) {
    for (const PixelRect& area : areas) frame.push_back(Quad{0, {}, area, kOutsideDimming});
  }
}

namespace {

void draw(Renderer& renderer, const Quad& quad) {
  if (quad.texture == 0) {
    renderer.fillRect(quad.dest, quad.color);
  } else {
    renderer.drawQuad(quad);
  }
}

}  // namespace

void App::present(const std::vector<Quad>& frame) const {
  Renderer& renderer = services_.renderer;
  renderer.beginFrame();
  for (const Quad& quad : frame) draw(renderer, quad);
  renderer.endFrame();
}

// Each changed area is cleared and drawn again from every quad that reaches into it, in
// order, inside its clip: the rest of the last picture stays as it is.
void App::presentChanges(const std::vector<Quad>& frame,
                         const std::vector<PixelRect>& areas) const {
  Renderer& renderer = services_.renderer;
  renderer.beginFrameOverLastPicture();
  for (const PixelRect& area : areas) {
    renderer.setClip(&area);
    renderer.fillRect(area, Color4B{0, 0, 0, 255});
    for (const Quad& quad : frame) {
      if (overlaps(quad.dest, area)) draw(renderer, quad);
    }
  }
  renderer.setClip(nullptr);
  renderer.endFrame();
}

bool App::saveScreenshot(const std::string& pngPath, std::string* error) {
  if (!view_) {
    *error = "there is no view to take a picture of";
    return false;
  }
  Renderer& renderer = services_.renderer;
  nextFrame_.clear();
  composeFrame(nextFrame_);
  renderer.beginFrame();
  for (const Quad& quad : nextFrame_) draw(renderer, quad);
  const bool saved = renderer.saveScreenshot(pngPath, error);
  renderer.endFrame();
  pictureLost_ = false;
  shownFrame_.swap(nextFrame_);
  return saved;
}

View* App::openView(const std::string& name, int widthPixels, int heightPixels) {
  if (!services_.platform.openView(name, widthPixels, heightPixels)) return nullptr;
  view_ = std::make_unique<View>(name, services_.platform.frameSize());
  return view_.get();
}

int App::wantedDensity() const {
  if (services_.density > 0) return services_.density;
  if (!view_) return 1;
  const Size drawable = services_.renderer.drawableSize();
  const bool ownPixels = drawable.width > 0 && drawable.height > 0;
  return densityForScale(
      view_->pixelsPerDesignUnit(ownPixels ? drawable : services_.platform.frameSize()));
}

Size App::visibleSize() const { return view_ ? view_->visibleSize() : Size{}; }

Vec2 App::visibleOrigin() const { return view_ ? view_->visibleOrigin() : Vec2{}; }

void App::setAccelerometerEnabled(bool enabled) {
  accelerometerEnabled_ = enabled;
  services_.platform.setAccelerometerEnabled(enabled);
}

}  // namespace engine
