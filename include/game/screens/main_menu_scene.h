#pragma once
// The main menu: play (to level select), like and more (requests to the host). Its back key
// asks the host to close the app. A switch in the corner turns sound on and off, and one
// beside it vibration, where the device can vibrate.

#include <memory>
#include <string>
#include <string_view>

#include "engine/host.h"
#include "engine/push_button.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace roomcode {

class Game;

class MainMenuScene : public engine::Layer {
 public:
  static constexpr std::string_view kScreenName = "MainMenuScene";
  static constexpr float kSideButtonScale = 0.95f;
  // From the visible area's top right corner to the switch's centre.
  static constexpr engine::Vec2 kSoundSwitchOffset{-36, -36};
  static constexpr engine::Vec2 kVibrationSwitchOffset{-96, -36};

  static std::unique_ptr<engine::Scene> createScene(Game& game);

  explicit MainMenuScene(Game& game) : game_(game) {}

  bool init() override;
  const engine::PushButton& soundSwitch() const { return *soundSwitch_; }
  const engine::Sprite& soundIconShown() const { return *soundIcon_; }
  // Null where the device cannot vibrate.
  const engine::PushButton* vibrationSwitch() const { return vibrationSwitch_; }
  const engine::Sprite* vibrationIconShown() const { return vibrationIcon_; }

 private:
  void addSideButton(const char* name, const char* picture, engine::Vec2 position,
                     bool (*hostCall)(engine::Host&));
  void addSoundSwitch();
  std::string soundIcon() const;
  void addVibrationSwitch();
  std::string vibrationIcon() const;

  engine::PushButton* soundSwitch_ = nullptr;
  engine::Sprite* soundIcon_ = nullptr;
  engine::PushButton* vibrationSwitch_ = nullptr;
  engine::Sprite* vibrationIcon_ = nullptr;
  Game& game_;
};

}  // namespace roomcode
