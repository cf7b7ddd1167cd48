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
  const engine::PushButton& soundSwitch() const { return *sound_.button; }
  const engine::Sprite& soundIconShown() const { return *sound_.icon; }
  // Null where the device cannot vibrate.
  const engine::PushButton* vibrationSwitch() const { return vibration_.button; }
  const engine::Sprite* vibrationIconShown() const { return vibration_.icon; }

 private:
  // An on/off setting kept in the store, shown as a button whose icon says which it is.
  struct Setting {
    const char* name;
    engine::Vec2 offset;
    bool (*isOn)(const Game&);
    void (*setOn)(Game&, bool);
    const char* onIcon;
    const char* offIcon;
  };
  struct CornerSwitch {
    engine::PushButton* button = nullptr;
    engine::Sprite* icon = nullptr;
  };

  void addSideButton(const char* name, const char* picture, engine::Vec2 position,
                     bool (*hostCall)(engine::Host&));
  // The switch keeps the setting it was made with: a constant, which outlives the screen.
  CornerSwitch addCornerSwitch(const Setting& setting);
  std::string iconOf(const Setting& setting) const;

  CornerSwitch sound_;
  CornerSwitch vibration_;
  Game& game_;
};

}  // namespace roomcode
