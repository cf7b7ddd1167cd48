#pragma once
// The main menu: play (to level select), like and more (requests to the host). Its back key
// asks the host to close the app. A switch in the corner turns sound on and off, and one
// beside it vibration, where the device can vibrate. In the opposite corner, a switch opens the
// list of languages, each in its own name; a choice shows the menu again in that language.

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
  static constexpr std::string_view kBackground = "Image/mainbg.jpg";
  static constexpr float kSideButtonScale = 0.95f;
  // From the visible area's top right corner to the switch's centre.
  static constexpr engine::Vec2 kSoundSwitchOffset{-36, -36};
  static constexpr engine::Vec2 kVibrationSwitchOffset{-96, -36};
  // From the visible area's top left corner to the language switch's centre.
  static constexpr engine::Vec2 kLanguageSwitchOffset{36, -36};
  // Each language's row of the list, from the top one down, in design units.
  static constexpr float kLanguageRowStep = 48;
  static constexpr float kLanguageNameScale = 0.5f;
  // Every name of the language list, each in its own letters.
  static constexpr std::string_view kLanguageNamesFont = "fonts/languages/hint.fnt";

  static std::unique_ptr<engine::Scene> createScene(Game& game);
  // Has the pictures the menu opens with decoded ahead, off the frame path.
  static void prefetchPictures(Game& game);

  explicit MainMenuScene(Game& game) : game_(game) {}

  bool init() override;
  const engine::PushButton& soundSwitch() const { return *sound_.button; }
  const engine::Sprite& soundIconShown() const { return *sound_.icon; }
  // Null where the device cannot vibrate.
  const engine::PushButton* vibrationSwitch() const { return vibration_.button; }
  const engine::Sprite* vibrationIconShown() const { return vibration_.icon; }
  const engine::PushButton& languageSwitch() const { return *languageSwitch_; }
  // Null while the list is closed.
  const engine::Node* languageList() const { return languageList_; }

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
  // The switches keep these: constants, which outlive the screen.
  static const Setting kSound;
  static const Setting kVibration;
  static std::string iconOf(const Setting& setting, const Game& game);
  void addLanguageSwitch();
  void openLanguageList();
  void closeLanguageList();
  void addLanguageRow(engine::Node& list, std::size_t index);

  CornerSwitch sound_;
  CornerSwitch vibration_;
  engine::PushButton* languageSwitch_ = nullptr;
  engine::Node* languageList_ = nullptr;
  Game& game_;
};

}  // namespace roomcode
