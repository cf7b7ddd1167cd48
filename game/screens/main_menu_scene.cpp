#include "game/screens/main_menu_scene.h"

#include "engine/menu.h"
#include "engine/push_button.h"
#include "engine/sprite.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"
#include "game/host/host_bridge.h"

namespace roomcode {

std::unique_ptr<engine::Scene> MainMenuScene::createScene() {
  return buildScreen<MainMenuScene>(kScreenName);
}

bool MainMenuScene::init() {
  listenForBackKey(*this, [](engine::KeyEvent& event) {
    // Consumed even when the host cannot close the app: no other screen may take this key.
    event.stopPropagation();
    HostBridge::closeApp();
  });

  auto background = engine::Sprite::create("Image/mainbg.jpg");
  background->setPosition(visiblePoint(0.5f, 0.5f));
  addChild(std::move(background), 0);

  auto menu = engine::Menu::create();
  menu->setPosition(engine::App::current().visibleOrigin());
  auto play = engine::ImageItem::create("Image/play1.png", "Image/play2.png", [] {
    sound::play(sound::kButton);
    goTo(ScreenId::levelSelect());
  });
  play->setPosition(visiblePoint(0.5f, 0.4f));
  play->setName("play");
  menu->addItem(std::move(play));
  addChild(std::move(menu), 0);

  addSideButton("like", "Image/likebtn.png", visiblePoint(0.3f, 0.25f), &HostBridge::rateGame);
  addSideButton("more", "Image/morebtn.png", visiblePoint(0.7f, 0.25f), &HostBridge::moreGames);
  addSoundSwitch();
  if (vibration::canVibrate()) addVibrationSwitch();
  prefetchScreen(ScreenId::levelSelect());
  return true;
}

// In the top right corner, above the title and away from every item and its touch area.
void MainMenuScene::addSoundSwitch() {
  auto button = engine::PushButton::create("Image/soundbtn.png");
  button->setName("soundSwitch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(visiblePoint(1, 1) + kSoundSwitchOffset);
  auto icon = engine::Sprite::create(soundIcon());
  icon->setName("soundIcon");
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  soundIcon_ = button->addChild(std::move(icon));
  button->setOnClick([this] {
    sound::setOn(!sound::isOn());
    soundIcon_->setImage(soundIcon());
    sound::play(sound::kButton);  // heard only when the switch has just turned sound on
  });
  soundSwitch_ = addChild(std::move(button), 1);
}

std::string MainMenuScene::soundIcon() {
  return sound::isOn() ? "Image/soundon.png" : "Image/soundoff.png";
}

// Beside the sound switch, on the same plate; like it, it changes nothing of the game's state.
void MainMenuScene::addVibrationSwitch() {
  auto button = engine::PushButton::create("Image/soundbtn.png");
  button->setName("vibrationSwitch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(visiblePoint(1, 1) + kVibrationSwitchOffset);
  auto icon = engine::Sprite::create(vibrationIcon());
  icon->setName("vibrationIcon");
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  vibrationIcon_ = button->addChild(std::move(icon));
  button->setOnClick([this] {
    vibration::setOn(!vibration::isOn());
    vibrationIcon_->setImage(vibrationIcon());
    sound::play(sound::kButton);
  });
  vibrationSwitch_ = addChild(std::move(button), 1);
}

std::string MainMenuScene::vibrationIcon() {
  return vibration::isOn() ? "Image/vibrationon.png" : "Image/vibrationoff.png";
}

void MainMenuScene::addSideButton(const char* name, const char* picture, engine::Vec2 position,
                                  bool (*hostCall)()) {
  auto button = engine::PushButton::create(picture);
  button->setName(name);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(position);
  button->setScale(kSideButtonScale);
  button->setOnClick([hostCall] {
    sound::play(sound::kButton);
    hostCall();
  });
  addChild(std::move(button), 1);
}

}  // namespace roomcode
