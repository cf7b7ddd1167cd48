#pragma once
// The first screen: the seven letters of LOADING spring up from the bottom edge into a row
// while shrinking to their size, and 2.5 s after the screen starts the main menu fades in.

#include <array>
#include <memory>
#include <string_view>

#include "engine/scene.h"
#include "engine/sprite.h"

namespace roomcode {

class Game;

class SplashScene : public engine::Layer {
 public:
  static constexpr std::string_view kScreenName = "SplashScene";
  static constexpr int kLetterCount = 7;
  // The letter pictures, in the order they stand on screen.
  static const std::array<std::string_view, kLetterCount> loadingarray;

  static constexpr double kLetterSeconds = 2.0;
  static constexpr float kLetterStartScale = 1.9f;
  static constexpr float kLetterElasticPeriod = 0.35f;
  static constexpr double kHandOverSeconds = 2.5;
  static constexpr double kFadeToMenuSeconds = 1.8;

  static std::unique_ptr<engine::Scene> createScene(Game& game);
  // Asks for the pictures the screen shows, for a start that decodes them ahead.
  static void prefetchPictures(Game& game);

  explicit SplashScene(Game& game) : game_(game) {}

  bool init() override;
  const std::array<engine::Sprite*, kLetterCount>& letterSprites() const { return letters; }

 private:
  void addLetter(int index, engine::Size visible);

  std::array<engine::Sprite*, kLetterCount> letters{};
  Game& game_;
};

}  // namespace roomcode
