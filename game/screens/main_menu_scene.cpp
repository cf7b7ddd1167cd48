#include "game/screens/main_menu_scene.h"

#include "engine/menu.h"
#include "engine/push_button.h"
#include "engine/sprite.h"
#include "game/app/game.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"
#include "game/host/host_bridge.h"

namespace roomcode {

std::unique_ptr<engine::Scene> MainMenuScene::createScene(Game& game) {
  return buildScreen<MainMenuScene>(game, kScreenName);
}

bool MainMenuScene::init() {
  listenForBackKey(*this, [this](engine::KeyEvent& event) {
    // Consumed even when the host cannot close the app: no other screen may take this key.
    event.stopPropagation();
    HostBridge::closeApp(game_.host());
  });

  auto background = engine::Sprite::create(game_.textures(), "Image/mainbg.jpg");
  background->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  addChild(std::move(background), 0);

  auto menu = engine::Menu::create(app()->visibleSize());
  menu->setPosition(app()->visibleOrigin());
  auto play =
      engine::ImageItem::create(game_.textures(), "Image/play1.png", "Image/play2.png", [this] {
        sound::play(game_, sound::kButton);
        goTo(game_, ScreenId::levelSelect());
      });
  play->setPosition(visiblePoint(*app(), 0.5f, 0.4f));
  play->setName("play");
  menu->addItem(std::move(play));
  addChild(std::move(menu), 0);

  addSideButton("like", "Image/likebtn.png", visiblePoint(*app(), 0.3f, 0.25f),
                &HostBridge::rateGame);
  addSideButton("more", "Image/morebtn.png", visiblePoint(*app(), 0.7f, 0.25f),
                &HostBridge::moreGames);
  addSoundSwitch();
  if (vibration::canVibrate(game_)) addVibrationSwitch();
  prefetchScreen(game_, ScreenId::levelSelect());
  return true;
}

// In the top right corner, above the title and away from every item and its touch area.
void MainMenuScene::addSoundSwitch() {
  auto button = engine::PushButton::create(game_.textures(), "Image/soundbtn.png");
  button->setName("soundSwitch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(visiblePoint(*app(), 1, 1) + kSoundSwitchOffset);
  auto icon = engine::Sprite::create(game_.textures(), soundIcon());
  icon->setName("soundIcon");
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  soundIcon_ = button->addChild(std::move(icon));
  button->setOnClick([this] {
    sound::setOn(game_, !sound::isOn(game_));
    soundIcon_->setImage(soundIcon());
    sound::play(game_, sound::kButton);  // heard only when the switch has just turned sound on
  });
  soundSwitch_ = addChild(std::move(button), 1);
}

std::string MainMenuScene::soundIcon() const {
  return sound::isOn(game_) ? "Image/soundon.png" : "Image/soundoff.png";
}

// Beside the sound switch, on the same plate; like it, it changes nothing of the game's state.
void MainMenuScene::addVibrationSwitch() {
  auto button = engine::PushButton::create(game_.textures(), "Image/soundbtn.png");
  button->setName("vibrationSwitch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(visiblePoint(*app(), 1, 1) + kVibrationSwitchOffset);
  auto icon = engine::Sprite::create(game_.textures(), vibrationIcon());
  icon->setName("vibrationIcon");
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  vibrationIcon_ = button->addChild(std::move(icon));
  button->setOnClick([this] {
    vibration::setOn(game_, !vibration::isOn(game_));
    vibrationIcon_->setImage(vibrationIcon());
    sound::play(game_, sound::kButton);
  });
  vibrationSwitch_ = addChild(std::move(button), 1);
}

std::string MainMenuScene::vibrationIcon() const {
  return vibration::isOn(game_) ? "Image/vibrationon.png" : "Image/vibrationoff.png";
}

void MainMenuScene::addSideButton(const char* name, const char* picture, engine::Vec2 position,
                                  bool (*hostCall)(engine::Host&)) {
  auto button = engine::PushButton::create(game_.textures(), picture);
  button->setName(name);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(position);
  button->setScale(kSideButtonScale);
  button->setOnClick([this, hostCall] {
    sound::play(game_, sound::kButton);
    hostCall(game_.host());
  });
  addChild(std::move(button), 1);
}

}  // namespace roomcode
