#pragma once
// The level catalogue: one constant record per level, in level order. The room, the tests
// and the benchmarks all read this table; nothing changes it.

#include <array>
#include <string_view>

#include "game/levels/data/level_spec.h"

namespace roomcode {
namespace catalogue_data {

inline constexpr PropSpec kLevel2Props[] = {{"Level1to20/clock.png", 0.2f, 0.65f}};
inline constexpr PropSpec kLevel3Props[] = {{"Level1to20/paint1.png", 0.5f, 0.25f}};
inline constexpr PropSpec kLevel4Props[] = {{"Level1to20/therrmometer.png", 0.2f, 0.5f},
                                            {"Level1to20/boiling.png", 0.2f, 0.2f},
                                            {"Level1to20/ice.png", 0.8f, 0.2f}};
inline constexpr PropSpec kLevel5Props[] = {
    {"Level1to20/num1.png", 0.25f, 0.55f},     {"Level1to20/num2.png", 0.25f, 0.5f},
    {"Level1to20/pencil2H.png", 0.23f, 0.25f}, {"Level1to20/pencil4B.png", 0.23f, 0.2f},
    {"Level1to20/pencil8.png", 0.75f, 0.25f},  {"Level1to20/pencil2B.png", 0.75f, 0.2f}};
inline constexpr PropSpec kLevel6Props[] = {{"Level1to20/paint2.jpg", 0.18f, 0.5f}};
inline constexpr PropSpec kLevel7Props[] = {
    {"Level1to20/star1.png", 0.87f, 0.67f}, {"Level1to20/star2.png", 0.17f, 0.67f},
    {"Level1to20/star3.png", 0.87f, 0.4f},  {"Level1to20/star4.png", 0.5f, 0.85f},
    {"Level1to20/star5.png", 0.17f, 0.4f}};
inline constexpr PropSpec kLevel8Props[] = {{"Level1to20/paint3.png", 0.18f, 0.55f}};
inline constexpr PropSpec kLevel9Props[] = {{"Level1to20/comb.png", 0.5f, 0.23f}};
inline constexpr PropSpec kLevel10Props[] = {{"Level1to20/paint4.png", 0.5f, 0.8f}};
inline constexpr PropSpec kLevel11Props[] = {{"Level1to20/paint5.png", 0.5f, 0.75f}};
inline constexpr PropSpec kLevel12Props[] = {{"Level1to20/paint6.png", 0.2f, 0.5f}};
inline constexpr PropSpec kLevel13Props[] = {{"Level1to20/paint7.png", 0.18f, 0.5f}};
inline constexpr PropSpec kLevel14Props[] = {{"Level1to20/paint8.png", 0.18f, 0.53f}};
inline constexpr PropSpec kLevel15Props[] = {{"Level1to20/paint9.png", 0.18f, 0.53f}};

}  // namespace catalogue_data

inline constexpr std::array kCatalogue = {
    // number, background, props, hint, by video, code, mechanics, hint scale
    LevelSpec{1, "Level1to20/bg1.png", {}, " Push the door ", false, "", Mechanics::PushDoor},
    LevelSpec{2, "Level1to20/bg2.png", catalogue_data::kLevel2Props, " Tell me the time now ", false, "0250"},
    LevelSpec{3, "Level1to20/bg3.png", catalogue_data::kLevel3Props,
              " Find the hidden numbers in the sign on the ground ", false, "1743"},
    LevelSpec{4, "Level1to20/bg1.png", catalogue_data::kLevel4Props,
              " Boiling and freezing temperatures in both Farhenheit and Celcius ", false, "2120"},
    LevelSpec{5, "Level1to20/bg2.png", catalogue_data::kLevel5Props,
              " This level requires simple arithmetic ", false, "2012"},
    LevelSpec{6, "Level1to20/bg1.png", catalogue_data::kLevel6Props,
              "There are three math symbols from top to bottom", true, "101118"},
    LevelSpec{7, "Level1to20/bg2.png", catalogue_data::kLevel7Props,
              "Follow the pattern of drawing stars", true, "153971"},
    LevelSpec{8, "Level1to20/bg3.png", catalogue_data::kLevel8Props, "Cut the four symbols in half", true,
              "6832"},
    LevelSpec{9, "Level1to20/bg1.png", catalogue_data::kLevel9Props,
              "Count the number of teeth on each part of the comb", true, "23168"},
    LevelSpec{10, "Level1to20/bg2.png", catalogue_data::kLevel10Props,
              "Find the missing numbers in each pattern", true, "1318"},
    LevelSpec{11, "Level1to20/bg3.png", catalogue_data::kLevel11Props,
              "Figure out the value of CODE where F is 6", true, "31545", Mechanics::Keypad, 0.5f},
    LevelSpec{12, "Level1to20/bg1.png", catalogue_data::kLevel12Props, "Do you know Binary counting", true,
              "7659"},
    LevelSpec{13, "Level1to20/bg2.png", catalogue_data::kLevel13Props,
              "Look at the big numbers stacked on top of eachother", true, "8329"},
    LevelSpec{14, "Level1to20/bg2.png", catalogue_data::kLevel14Props,
              "Look at the clue which says DOOR is 2", true, "011022"},
    LevelSpec{15, "Level1to20/bg2.png", catalogue_data::kLevel15Props, "Count the sides of shapes", true,
              "6546"},
};

// The record of level `number`, or null when there is none.
constexpr const LevelSpec* levelSpec(int number) {
  if (number < 1 || number > static_cast<int>(kCatalogue.size())) return nullptr;
  return &kCatalogue[static_cast<std::size_t>(number - 1)];
}

// The keypad takes at most this many digits, so no code may be longer.
inline constexpr std::size_t kLongestEntry = 7;

namespace catalogue_checks {

constexpr bool isDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

constexpr bool recordIsSound(const LevelSpec& spec, std::size_t index) {
  const bool pushDoor = spec.mechanics == Mechanics::PushDoor;
  return spec.number == static_cast<int>(index) + 1 && isDigits(spec.answerCode) &&
         spec.answerCode.empty() == pushDoor &&
         (pushDoor || spec.answerCode.size() <= kLongestEntry) &&
         spec.hintByVideo == (spec.number >= 6) && !spec.background.empty() && !spec.hintText.empty();
}

constexpr bool catalogueIsSound() {
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
    if (!recordIsSound(kCatalogue[i], i)) return false;
  }
  return true;
}

static_assert(catalogueIsSound(),
              "Every level record must sit at its number's place, have a code of 1 to 7 digits "
              "exactly when it uses the keypad, and need the video from level 6 on.");

}  // namespace catalogue_checks
}  // namespace roomcode
