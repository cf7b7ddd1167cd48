#pragma once
// Where the screens lead. A screen names the screen it goes to by its identity, and the one
// table behind createScreen builds it: the levels and the other screens never include each
// other, and a new screen is added in one place.

#include <memory>

#include "engine/scene.h"
#include "game/app/screen.h"

namespace roomcode {

class Game;

struct ScreenId {
  enum class Kind { Splash, MainMenu, LevelSelect, Level, Coming };

  Kind kind = Kind::Splash;
  int levelNumber = 0;  // for Kind::Level only

  static constexpr ScreenId splash() { return {Kind::Splash}; }
  static constexpr ScreenId mainMenu() { return {Kind::MainMenu}; }
  static constexpr ScreenId levelSelect() { return {Kind::LevelSelect}; }
  static constexpr ScreenId level(int number) { return {Kind::Level, number}; }
  static constexpr ScreenId coming() { return {Kind::Coming}; }

  friend constexpr bool operator==(ScreenId a, ScreenId b) = default;
};

// A new screen of that identity; for a level the catalogue does not hold, an empty scene.
std::unique_ptr<engine::Scene> createScreen(Game& game, ScreenId screen);

// Replaces the running screen with a new one of that identity, through a fade to black.
void goTo(Game& game, ScreenId screen, double fadeSeconds = kScreenFadeSeconds);

// Has the backend decode the pictures of the screen ahead, off the frame path, so that its
// first visit costs no frame: what a screen asks for the screen it most likely leads to.
void prefetchScreen(Game& game, ScreenId screen);

// Where completing a level leads: the next level, or the coming-soon screen after the last.
ScreenId afterLevel(const Game& game, int level);

}  // namespace roomcode
