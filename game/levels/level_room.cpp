#include "game/levels/level_room.h"

#include <nlohmann/json.hpp>

#include "engine/actions.h"
#include "engine/bitmap_label.h"
#include "engine/physics_body.h"
#include "game/app/game.h"
#include "game/app/language.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"
#include "game/host/host_bridge.h"
#include "game/levels/room_layout.h"
#include "game/levels/room_pictures.h"

namespace roomcode {
namespace {

constexpr float kWallThickness = 6.0f;
constexpr engine::PhysicsMaterial kBallMaterial{0.0f, 1.0f, 0.0f};
constexpr std::uint32_t kBallCollisionBitmask = 1;
constexpr int kBallZ = 3;

// The middle of the lower panel's groove, x 16 … 264 and y 30 … 82.
constexpr engine::Vec2 kLevelNumberAt{140, 56};
constexpr float kLevelNumberScale = 0.6f;
// The groove's room for it, left of the hint button, in design units.
constexpr engine::Size kLevelNumberRoom{250, 40};
constexpr engine::Color3B kLevelNumberColour{255, 193, 7};

// A second cue beside the tint, for players who cannot tell red from green: the colour's
// letter, which the hint of the level uses too. Other tints (the grey decoy) have none.
std::string_view ballMarkPicture(Tint tint) {
  if (tint == kRedTint) return room_pictures::kRedBallMark;
  if (tint == kGreenTint) return room_pictures::kGreenBallMark;
  if (tint == kBlueTint) return room_pictures::kBlueBallMark;
  return {};
}

// A child of the ball, so it rolls with it; left out of the state hash like all feedback.
void addBallMark(engine::TextureCache& textures, engine::Sprite& ball, Tint tint) {
  const std::string_view picture = ballMarkPicture(tint);
  if (picture.empty()) return;
  auto mark = engine::Sprite::create(textures, std::string(picture));
  mark->setName("ballMark");
  mark->setFeedbackOnly(true);
  mark->setPosition(0.5f * ball.contentSize().width, 0.5f * ball.contentSize().height);
  ball.addChild(std::move(mark), 1);
}

}  // namespace

LevelRoom::LevelRoom(Game& game, const LevelSpec& record)
    : game_(game), record_(record), levelNumber(record.number) {}

bool LevelRoom::init() {
  listenForBackKey(*this, [this](engine::KeyEvent&) { goTo(game_, ScreenId::levelSelect()); });
  engine::TouchListener touches;
  touches.swallowTouches = true;
  touches.onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
  app()->events().addTouchListener(this, std::move(touches));

  const bool tilt = record_.mechanics == Mechanics::Tilt;
  if (tilt) addWalls();
  addFixedPictures();
  addProps();
  if (tilt) tiltNote_.addTo(game_, *this, levelNumber, kBallZ - 1);
  if (tilt) addBalls();
  auto lowerPanel =
      engine::Sprite::create(game_.textures(), std::string(room_pictures::kLowerPanel));
  lowerPanel->setPosition(visiblePoint(*app(), 0.5f, 0.07f));
  addChild(std::move(lowerPanel), 2);
  addLevelNumber();
  addHintPanel();
  if (record_.hintByVideo) addVideoButton();
  if (record_.mechanics != Mechanics::PushDoor) {
    keypad = std::make_unique<CodeKeypad>(*this, record_.answerCode);
    keypad->build();
  }
  if (tilt) listenForTilt();
  scheduleUpdate([this](float) { update(); }, [this] { return updateHasWork(); });
  return true;
}

// The walls run along the edges of the visible area, so the balls stay on screen.
void LevelRoom::addWalls() {
  auto walls = std::make_unique<engine::Node>();
  walls->setName("walls");
  walls->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  walls->setPhysicsBody(
      engine::PhysicsBody::createEdgeBox(app()->visibleSize(), {}, kWallThickness));
  addChild(std::move(walls));
}

void LevelRoom::addBalls() {
  for (const TiltBall& ball : record_.tiltBalls) {
    auto sprite = engine::Sprite::create(game_.textures(), std::string(room_pictures::kBall));
    sprite->setName("ball");
    sprite->setPosition(visiblePoint(*app(), ball.x, ball.y));
    const float radius = 0.5f * sprite->contentSize().width;
    if (radius > 0) {  // a missing picture leaves a ball with nothing to roll
      auto body = engine::PhysicsBody::createCircle(radius, kBallMaterial);
      body->setCollisionBitmask(kBallCollisionBitmask);
      sprite->setPhysicsBody(std::move(body));
    }
    sprite->setColor({ball.color.r, ball.color.g, ball.color.b});
    addBallMark(game_.textures(), *sprite, ball.color);
    balls_.push_back({addChild(std::move(sprite), kBallZ), &ball});
  }
}

void LevelRoom::listenForTilt() {
  engine::TiltListener listener;
  listener.onReading = [this](const engine::TiltReading& reading) {
    tiltX = static_cast<float>(reading.x);
    tiltY = static_cast<float>(reading.y);
    tiltNote_.onReading(reading);
  };
  app()->events().addTiltListener(this, std::move(listener));
}

// The same reading pushes again every frame until a new one replaces it; the push is not
// scaled by the frame time.
void LevelRoom::pushBalls() {
  for (const Ball& ball : balls_) {
    if (engine::PhysicsBody* body = ball.sprite->physicsBody()) {
      body->applyImpulse({ball.record->gainX * tiltX, ball.record->gainY * tiltY});
    }
  }
}

// The accelerometer runs while a tilt room does: switched on as the room starts (not as it is
// built, which happens while the previous screen still runs) and off again as it ends, which
// saves the phone's battery.
void LevelRoom::onEnter() {
  if (!balls_.empty()) app()->setAccelerometerEnabled(true);
  // The screen the stairs lead to is decoded while this room is played.
  prefetchScreen(game_, afterLevel(game_, levelNumber));
}

void LevelRoom::onExit() {
  if (!balls_.empty()) app()->setAccelerometerEnabled(false);
}

void LevelRoom::addFixedPictures() {
  auto stairs = engine::Sprite::create(game_.textures(), std::string(room_pictures::kStairs));
  stairs->setPosition(visiblePoint(*app(), 0.5f, 0.55f));
  addChild(std::move(stairs));
  auto doorPicture = engine::Sprite::create(game_.textures(), std::string(room_pictures::kDoor));
  doorPicture->setName("door");
  doorPicture->setPosition(visiblePoint(*app(), room_layout::kDoor.x, room_layout::kDoor.y));
  door = addChild(std::move(doorPicture));
  // Above door and stairs: they show only through the room's doorway.
  auto room = engine::Sprite::create(game_.textures(), std::string(record_.background));
  room->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  addChild(std::move(room), 2);
  addScenery(*this, record_.background);
}

void LevelRoom::addProps() {
  for (const PropSpec& prop : record_.props) {
    auto picture = engine::Sprite::create(game_.textures(), std::string(prop.image));
    picture->setPosition(visiblePoint(*app(), prop.x, prop.y));
    picture->setScale(prop.scale);
    addChild(std::move(picture), prop.z);
  }
}

// In the lower panel's empty groove, so the player knows where they are.
void LevelRoom::addLevelNumber() {
  auto label = engine::BitmapLabel::create(game_.fonts(), std::string(room_pictures::kHintFont),
                                           textWithNumber(game_, "LEVEL %d", levelNumber));
  label->setName("levelNumber");
  label->setFeedbackOnly(true);
  label->setFitLimit(
      {kLevelNumberRoom.width / kLevelNumberScale, kLevelNumberRoom.height / kLevelNumberScale});
  label->setScale(kLevelNumberScale);
  label->setColor(kLevelNumberColour);
  label->setPosition(kLevelNumberAt);
  addChild(std::move(label), 3);
}

void LevelRoom::addHintPanel() {
  auto panel = std::make_unique<HintPanel>(game_.textures());
  panel->setName("hintPanel");
  const engine::Vec2 at{HintPanel::kClosedX, visiblePoint(*app(), 0, room_layout::kHintPanelY).y};
  panel->setPosition(at);
  hintPanel = addChild(std::move(panel), 5);
  const engine::Vec2 labelAt{at.x + 330.0f, at.y - (hintPanel->contentSize().height + 50.0f)};
  if (record_.hintByVideo) {
    currentHintText = text(game_, HintPanel::kVideoCaption);
    hintPanel->showLabel(currentHintText, HintPanel::kCaptionScale, labelAt);
  } else {
    currentHintText = text(game_, record_.hintText);
    hintPanel->showLabel(currentHintText, record_.hintScale, labelAt);
  }
}

// Asked once per visit: a video that becomes ready later does not add the button.
void LevelRoom::addVideoButton() {
  if (!isVideoAvailable()) return;
  auto button =
      engine::PushButton::create(game_.textures(), std::string(room_pictures::kVideoButton));
  button->setName("videoButton");
  button->setSwallowTouches(true);
  const engine::Size panel = hintPanel->contentSize();
  button->setPosition(room_layout::kVideoButtonOnPanel.x * panel.width,
                      room_layout::kVideoButtonOnPanel.y * panel.height);
  button->setOnClick([this] { onVideoButtonTapped(); });
  videoButton_ = hintPanel->addChild(std::move(button), 2);
}

void LevelRoom::onVideoButtonTapped() {
  sound::play(game_, sound::kButton);
  hintPanel->removeLabel();
  videoButton_->removeFromParent();  // it lives on until the end of this frame
  videoButton_ = nullptr;
  currentHintText = text(game_, record_.hintText);
  // Placed from where the panel is now, so a tap during a slide keeps the label on the panel.
  const engine::Vec2 at = hintPanel->position();
  hintPanel->showLabel(currentHintText, record_.hintScale,
                       {at.x - 50.0f, at.y - (hintPanel->contentSize().height + 50.0f)});
  _watchRewardVideo();
}

bool LevelRoom::isVideoAvailable() const { return HostBridge::hasRewardVideo(game_.host()); }

void LevelRoom::_watchRewardVideo() { HostBridge::showRewardVideo(game_.host()); }

void LevelRoom::update() {
  pushBalls();
  if (doorOpening) {
    door->runAction(engine::MoveBy::create(kDoorSlideSeconds, {-kDoorSlideDistance, 0}));
    sound::play(game_, sound::kDoorSlides);
    doorOpening = false;
    doorOpen = true;  // the stairs are live from the start of the slide
  }
  hintSlide_.update(*hintPanel);
  if (keypad) keypad->update();
}

// A room without balls does nothing in its update but start what a touch asked for.
bool LevelRoom::updateHasWork() const {
  return !balls_.empty() || doorOpening || hintSlide_.movingIn() || hintSlide_.movingOut() ||
         (keypad && keypad->updateHasWork());
}

bool LevelRoom::onTouchBegan(const engine::Touch& touch) {
  if (record_.mechanics == Mechanics::PushDoor) {
    handlePushDoorTouch(touch.location);
  } else {
    handleKeypadTouch(touch.location);
  }
  return true;  // every touch is the room's, whatever it hit
}

void LevelRoom::handleKeypadTouch(engine::Vec2 location) {
  completeIfStairs(location);
  if (!toggleHint(location, keypad->keypadOpen())) leaveForMainMenuIfHome(location);
  keypad->onTouch(location);
}

void LevelRoom::handlePushDoorTouch(engine::Vec2 location) {
  if (door->boundingBox().containsPoint(location) && !doorOpening && !doorOpen && !hintOpen) {
    // This touch opened the door; it does not also count as a touch on the stairs.
    doorOpening = true;
  } else {
    completeIfStairs(location);
  }
  if (toggleHint(location, false)) return;
  leaveForMainMenuIfHome(location);
}

bool LevelRoom::toggleHint(engine::Vec2 location, bool keypadBlocks) {
  if (!room_layout::kHintButton.contains(location.x, location.y)) return false;
  if (hintPanel->isClosed() && !hintSlide_.movingIn() && !keypadBlocks && !doorOpen) {
    sound::play(game_, sound::kButton);
    hintSlide_.askIn();
    hintOpen = true;
    return true;
  }
  if (hintPanel->isOpen() && !hintSlide_.movingOut()) {
    sound::play(game_, sound::kButton);
    hintSlide_.askOut();
    hintOpen = false;
    return true;
  }
  return false;
}

void LevelRoom::leaveForMainMenuIfHome(engine::Vec2 location) {
  if (!room_layout::kHomeButton.contains(location.x, location.y)) return;
  sound::play(game_, sound::kButton);
  goTo(game_, ScreenId::mainMenu());
}

void LevelRoom::completeIfStairs(engine::Vec2 location) {
  if (doorOpen && room_layout::kStairs.contains(location.x, location.y)) complete();
}

void LevelRoom::complete() {
  sound::play(game_, sound::kStairs);
  game_.progress().raise(levelNumber);
  // The player goes on whether or not the host can show the advert: a missing advert must
  // not shut the player in an opened room.
  HostBridge::showInterstitial(game_.host());
  goTo(game_, afterLevel(game_, levelNumber));
}

void LevelRoom::describeState(nlohmann::json& state) const {
  state["levelNumber"] = levelNumber;
  state["doorOpening"] = doorOpening;
  state["doorOpen"] = doorOpen;
  state["hintMovingIn"] = hintSlide_.movingIn();
  state["hintMovingOut"] = hintSlide_.movingOut();
  state["hintOpen"] = hintOpen;
  state["currentHintText"] = currentHintText;
  state["doorX"] = door->position().x;
  state["hintPanelX"] = hintPanel->position().x;
  state["keypadMovingIn"] = keypad && keypad->keypadMovingIn();
  state["keypadMovingOut"] = keypad && keypad->keypadMovingOut();
  state["keypadOpen"] = keypad && keypad->keypadOpen();
  state["entryDigits"] = keypad ? keypad->entryText() : "";
  state["keypadPanelX"] = keypad ? nlohmann::json(keypad->panel().position().x) : nlohmann::json();
  if (record_.mechanics != Mechanics::Tilt) return;
  state["tiltX"] = tiltX;
  state["tiltY"] = tiltY;
  nlohmann::json balls = nlohmann::json::array();
  for (const Ball& ball : balls_) {
    const engine::PhysicsBody* body = ball.sprite->physicsBody();
    const engine::Vec2 velocity = body != nullptr ? body->velocity() : engine::Vec2{};
    balls.push_back({{"x", ball.sprite->position().x},
                     {"y", ball.sprite->position().y},
                     {"vx", velocity.x},
                     {"vy", velocity.y}});
  }
  state["balls"] = std::move(balls);
}

}  // namespace roomcode
