#pragma once
// The screens of the catalogue's levels: Level1::createScene() … Level30::createScene().

#include <memory>

#include "engine/scene.h"
#include "game/levels/data/catalogue.h"

namespace roomcode {

// The screen of a level of the catalogue; an empty scene for any other number.
std::unique_ptr<engine::Scene> createLevelScreen(int level);

template <int N>
struct Level {
  static_assert(N >= 1 && N <= kLevelCount, "Levels are numbered from 1 to the catalogue's count.");
  static std::unique_ptr<engine::Scene> createScene() { return createLevelScreen(N); }
};

using Level1 = Level<1>;
using Level2 = Level<2>;
using Level3 = Level<3>;
using Level4 = Level<4>;
using Level5 = Level<5>;
using Level6 = Level<6>;
using Level7 = Level<7>;
using Level8 = Level<8>;
using Level9 = Level<9>;
using Level10 = Level<10>;
using Level11 = Level<11>;
using Level12 = Level<12>;
using Level13 = Level<13>;
using Level14 = Level<14>;
using Level15 = Level<15>;
using Level16 = Level<16>;
using Level17 = Level<17>;
using Level18 = Level<18>;
using Level19 = Level<19>;
using Level20 = Level<20>;
using Level21 = Level<21>;
using Level22 = Level<22>;
using Level23 = Level<23>;
using Level24 = Level<24>;
using Level25 = Level<25>;
using Level26 = Level<26>;
using Level27 = Level<27>;
using Level28 = Level<28>;
using Level29 = Level<29>;
using Level30 = Level<30>;

}  // namespace roomcode
