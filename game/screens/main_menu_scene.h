#pragma once
// The main menu: play (to level select), like and more (requests to the host). Its back key
// asks the host to close the app. A switch in the corner turns sound on and off.

#include <memory>
#include <string>
#include <string_view>

#include "engine/host_calls.h"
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

  static std::unique_ptr<engine::Scene> createScene(Game& game);

  explicit MainMenuScene(Game& game) : game_(game) {}

  bool init() override;
  const engine::PushButton& soundSwitch() const { return *soundSwitch_; }
  const engine::Sprite& soundIconShown() const { return *soundIcon_; }

 private:
  void addSideButton(const char* name, const char* picture, engine::Vec2 position,
                     bool (*hostCall)(engine::HostCalls&));
  void addSoundSwitch();
  std::string soundIcon() const;

  engine::PushButton* soundSwitch_ = nullptr;
  engine::Sprite* soundIcon_ = nullptr;
  Game& game_;
};

}  // namespace roomcode
