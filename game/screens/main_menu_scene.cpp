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
  addScenery(*this, "Image/mainbg.jpg");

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
  static constexpr Setting kSound{
      .name = "sound",
      .offset = kSoundSwitchOffset,
      .isOn = &sound::isOn,
      .setOn = &sound::setOn,
      .onIcon = "Image/soundon.png",
      .offIcon = "Image/soundoff.png",
  };
  static constexpr Setting kVibration{
      .name = "vibration",
      .offset = kVibrationSwitchOffset,
      .isOn = &vibration::isOn,
      .setOn = &vibration::setOn,
      .onIcon = "Image/vibrationon.png",
      .offIcon = "Image/vibrationoff.png",
  };
  sound_ = addCornerSwitch(kSound);
  if (vibration::canVibrate(game_)) vibration_ = addCornerSwitch(kVibration);
  prefetchScreen(game_, ScreenId::levelSelect());
  return true;
}

// In the top right corner, above the title and away from every item and its touch area.
MainMenuScene::CornerSwitch MainMenuScene::addCornerSwitch(const Setting& setting) {
  auto button = engine::PushButton::create(game_.textures(), "Image/soundbtn.png");
  button->setName(std::string(setting.name) + "Switch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(visiblePoint(*app(), 1, 1) + setting.offset);
  auto icon = engine::Sprite::create(game_.textures(), iconOf(setting));
  icon->setName(std::string(setting.name) + "Icon");
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  CornerSwitch shown;
  shown.icon = button->addChild(std::move(icon));
  button->setOnClick([this, &setting, icon = shown.icon] {
    setting.setOn(game_, !setting.isOn(game_));
    icon->setImage(iconOf(setting));
    sound::play(game_, sound::kButton);  // heard only when sound is on, just turned on included
  });
  shown.button = addChild(std::move(button), 1);
  return shown;
}

std::string MainMenuScene::iconOf(const Setting& setting) const {
  return setting.isOn(game_) ? setting.onIcon : setting.offIcon;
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
