#pragma once
// The level catalogue: one constant record per level, in level order. The room, the tests
// and the benchmarks all read this table; nothing changes it.

#include <array>
#include <string_view>

#include "game/levels/data/level_record.h"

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
inline constexpr PropSpec kLevel7Props[] = {{"Level1to20/star1.png", 0.87f, 0.67f},
                                            {"Level1to20/star2.png", 0.17f, 0.67f},
                                            {"Level1to20/star3.png", 0.87f, 0.4f},
                                            {"Level1to20/star4.png", 0.5f, 0.85f},
                                            {"Level1to20/star5.png", 0.17f, 0.4f}};
inline constexpr PropSpec kLevel8Props[] = {{"Level1to20/paint3.png", 0.18f, 0.55f}};
inline constexpr PropSpec kLevel9Props[] = {{"Level1to20/comb.png", 0.5f, 0.23f}};
inline constexpr PropSpec kLevel10Props[] = {{"Level1to20/paint4.png", 0.5f, 0.8f}};
inline constexpr PropSpec kLevel11Props[] = {{"Level1to20/paint5.png", 0.5f, 0.75f}};
inline constexpr PropSpec kLevel12Props[] = {{"Level1to20/paint6.png", 0.2f, 0.5f}};
inline constexpr PropSpec kLevel13Props[] = {{"Level1to20/paint7.png", 0.18f, 0.5f}};
inline constexpr PropSpec kLevel14Props[] = {{"Level1to20/paint8.png", 0.18f, 0.53f}};
inline constexpr PropSpec kLevel15Props[] = {{"Level1to20/paint9.png", 0.18f, 0.53f}};
inline constexpr PropSpec kLevel17Props[] = {{"Level1to20/paint10.png", 0.5f, 0.75f},
                                             {"Level1to20/flowerport4.png", 0.18f, 0.23f}};
inline constexpr PropSpec kLevel18Props[] = {{"Level1to20/paint11.png", 0.18f, 0.55f},
                                             {"Level1to20/paint12.png", 0.18f, 0.48f},
                                             {"Level1to20/Booktable.png", 0.18f, 0.23f},
                                             {"Level1to20/Tv.png", 0.5f, 0.77f}};
inline constexpr PropSpec kLevel19Props[] = {{"Level1to20/calendar.png", 0.18f, 0.55f},
                                             {"Level1to20/paint13.png", 0.5f, 0.72f},
                                             {"Level1to20/Booktable.png", 0.18f, 0.23f}};
inline constexpr PropSpec kLevel20Props[] = {{"Level1to20/paint14.png", 0.18f, 0.65f},
                                             {"Level1to20/paint142.png", 0.18f, 0.45f},
                                             {"Level1to20/paint143.png", 0.5f, 0.72f},
                                             {"Level1to20/Booktable.png", 0.18f, 0.23f}};
// One picture three times, at three sizes: the star is drawn through all of them.
inline constexpr PropSpec kLevel21Props[] = {{"Level1to20/paint15.png", 0.18f, 0.65f},
                                             {"Level1to20/paint152.png", 0.18f, 0.45f, 2, 1.2f},
                                             {"Level1to20/paint15.png", 0.6f, 0.75f, 2, 0.5f},
                                             {"Level1to20/paint15.png", 0.77f, 0.38f, 2, 0.8f}};
inline constexpr PropSpec kLevel22Props[] = {{"Level1to20/paint16.png", 0.5f, 0.75f},
                                             {"Level1to20/waterjug1.png", 0.2f, 0.25f},
                                             {"Level1to20/waterjug2.png", 0.5f, 0.25f},
                                             {"Level1to20/waterjug3.png", 0.8f, 0.25f}};
inline constexpr PropSpec kLevel23Props[] = {
    {"Level1to20/shap1.png", 0.18f, 0.75f},  {"Level1to20/shap2.png", 0.18f, 0.65f},
    {"Level1to20/shap3.png", 0.18f, 0.55f},  {"Level1to20/shap4.png", 0.18f, 0.45f},
    {"Level1to20/paint17.png", 0.5f, 0.72f}, {"Level1to20/Booktable.png", 0.18f, 0.23f}};
inline constexpr PropSpec kLevel24Props[] = {{"Level1to20/paint18.png", 0.18f, 0.5f},
                                             {"Level1to20/Booktable.png", 0.18f, 0.23f}};
inline constexpr PropSpec kLevel25Props[] = {{"Level1to20/graph1.png", 0.18f, 0.5f},
                                             {"Level1to20/Booktable.png", 0.18f, 0.23f}};
inline constexpr PropSpec kLevel26Props[] = {{"Level1to20/graph2.png", 0.18f, 0.5f},
                                             {"Level1to20/Booktable.png", 0.18f, 0.23f}};
inline constexpr PropSpec kLevel27Props[] = {
    {"Level1to20/bucket1.png", 0.5f, 0.23f}, {"Level1to20/bucket2.png", 0.18f, 0.6f},
    {"Level1to20/bucket3.png", 0.18f, 0.5f}, {"Level1to20/cup.png", 0.5f, 0.75f},
    {"Level1to20/cup.png", 0.55f, 0.7f},     {"Level1to20/cup.png", 0.75f, 0.62f},
    {"Level1to20/cup.png", 0.76f, 0.67f},    {"Level1to20/cup.png", 0.77f, 0.37f},
    {"Level1to20/cup.png", 0.8f, 0.42f}};
inline constexpr PropSpec kLevel28Props[] = {{"Level1to20/paint19.jpg", 0.2f, 0.55f},
                                             {"Level1to20/paint191.png", 0.77f, 0.62f}};
inline constexpr PropSpec kLevel29Props[] = {{"Level1to20/Speedometer.jpg", 0.18f, 0.5f},
                                             {"Level1to20/puzzle1.jpg", 0.5f, 0.8f}};
inline constexpr PropSpec kLevel30Props[] = {{"Level1to20/puzzle2.jpg", 0.18f, 0.47f}};

inline constexpr Tint kRed{255, 0, 0};
inline constexpr Tint kGreen{0, 255, 0};
inline constexpr Tint kBlue{0, 0, 255};
inline constexpr Tint kGrey{100, 100, 100};

// Balls 4 to 16 start on one point; the world pushes them apart before anyone tilts.
inline constexpr TiltBall kLevel16Balls[] = {
    {0.5f, 0.18f, kRed, 10, 10},    {0.54f, 0.28f, kGreen, 12, 10}, {0.58f, 0.3f, kBlue, 8, 13},
    {0.49f, 0.28f, kBlue, 13, 10},  {0.49f, 0.28f, kBlue, 15, 15},  {0.49f, 0.28f, kBlue, 10, 10},
    {0.49f, 0.28f, kRed, 10, 10},   {0.49f, 0.28f, kRed, 12, 10},   {0.49f, 0.28f, kGreen, 8, 13},
    {0.49f, 0.28f, kGreen, 13, 10}, {0.49f, 0.28f, kBlue, 15, 15},  {0.49f, 0.28f, kRed, 10, 10},
    {0.49f, 0.28f, kGreen, 10, 10}, {0.49f, 0.28f, kRed, 10, 10},   {0.49f, 0.28f, kBlue, 10, 10},
    {0.49f, 0.28f, kRed, 10, 10}};
inline constexpr TiltBall kLevel30Balls[] = {{0.5f, 0.18f, kRed, 10, 10},
                                             {0.54f, 0.28f, kGreen, 12, 10},
                                             {0.58f, 0.3f, kBlue, 8, 13},
                                             {0.49f, 0.28f, kGrey, 13, 10}};

}  // namespace catalogue_data

inline constexpr std::array kCatalogue = {
    // number, background, props, hint, by video, code, mechanics, hint scale, balls
    LevelSpec{1, "Level1to20/bg1.png", {}, " Push the door ", false, "", Mechanics::PushDoor},
    LevelSpec{2, "Level1to20/bg2.png", catalogue_data::kLevel2Props, " Tell me the time now ",
              false, "0250"},
    LevelSpec{3, "Level1to20/bg3.png", catalogue_data::kLevel3Props,
              " Find the hidden numbers in the sign on the ground ", false, "1743"},
    LevelSpec{4, "Level1to20/bg1.png", catalogue_data::kLevel4Props,
              " Boiling and freezing temperatures in both Fahrenheit and Celsius ", false, "2120"},
    LevelSpec{5, "Level1to20/bg2.png", catalogue_data::kLevel5Props,
              " This level requires simple arithmetic ", false, "2012"},
    LevelSpec{6, "Level1to20/bg1.png", catalogue_data::kLevel6Props,
              "There are three math symbols from top to bottom", true, "101118"},
    LevelSpec{7, "Level1to20/bg2.png", catalogue_data::kLevel7Props,
              "Follow the pattern of drawing stars", true, "153971"},
    LevelSpec{8, "Level1to20/bg3.png", catalogue_data::kLevel8Props, "Cut the four symbols in half",
              true, "6832"},
    LevelSpec{9, "Level1to20/bg1.png", catalogue_data::kLevel9Props,
              "Count the number of teeth on each part of the comb", true, "23168"},
    LevelSpec{10, "Level1to20/bg2.png", catalogue_data::kLevel10Props,
              "Find the missing numbers in each pattern", true, "1318"},
    LevelSpec{11, "Level1to20/bg3.png", catalogue_data::kLevel11Props,
              "Figure out the value of CODE where F is 6", true, "31545", Mechanics::Keypad, 0.5f},
    LevelSpec{12, "Level1to20/bg1.png", catalogue_data::kLevel12Props,
              "Do you know Binary counting", true, "7659"},
    LevelSpec{13, "Level1to20/bg2.png", catalogue_data::kLevel13Props,
              "Look at the big numbers stacked on top of each other", true, "8329"},
    LevelSpec{14, "Level1to20/bg2.png", catalogue_data::kLevel14Props,
              "Look at the clue which says DOOR is 2", true, "011022"},
    LevelSpec{15, "Level1to20/bg2.png", catalogue_data::kLevel15Props, "Count the sides of shapes",
              true, "6546"},
    LevelSpec{16,
              "Level1to20/bg2.png",
              {},
              "Count the balls in sequence RGB",
              true,
              "646",
              Mechanics::Tilt,
              0.3f,
              catalogue_data::kLevel16Balls},
    LevelSpec{17, "Level1to20/bg3.png", catalogue_data::kLevel17Props, "Solve the Equation BODMAS",
              true, "12"},
    LevelSpec{18, "Level1to20/bg1.png", catalogue_data::kLevel18Props, "Numbers of B in a word",
              true, "10100"},
    LevelSpec{19, "Level1to20/bg2.png", catalogue_data::kLevel19Props, "Date format", true,
              "040917"},
    LevelSpec{20, "Level1to20/bg1.png", catalogue_data::kLevel20Props, "Match alphabets", true,
              "1005"},
    LevelSpec{21, "Level1to20/bg1.png", catalogue_data::kLevel21Props, "Make star shape", true,
              "42739"},
    LevelSpec{22, "Level1to20/bg2.png", catalogue_data::kLevel22Props, "Divide by 2", true,
              "203010"},
    LevelSpec{23, "Level1to20/bg2.png", catalogue_data::kLevel23Props,
              "Corners of each shape from bottom to top", true, "10657"},
    LevelSpec{24, "Level1to20/bg3.png", catalogue_data::kLevel24Props, "Multiply the equation",
              true, "910"},
    LevelSpec{25, "Level1to20/bg1.png", catalogue_data::kLevel25Props,
              "Add values of X and Y on the plane", true, "5575"},
    LevelSpec{26, "Level1to20/bg2.png", catalogue_data::kLevel26Props,
              "Values of X and Y on marked points of plane", true, "143342"},
    LevelSpec{27, "Level1to20/bg1.png", catalogue_data::kLevel27Props,
              "Value of mug is 6, find the value of bucket", true, "42"},
    LevelSpec{28, "Level1to20/bg2.png", catalogue_data::kLevel28Props,
              "Yellow first and then Orange", true, "78117"},
    LevelSpec{29, "Level1to20/bg1.png", catalogue_data::kLevel29Props,
              "Calculate Time car will cover distance of 375km at the speed of 75km/hr", true, "5"},
    LevelSpec{30, "Level1to20/bg2.png", catalogue_data::kLevel30Props, "Value of i is 4", true,
              "728", Mechanics::Tilt, 0.3f, catalogue_data::kLevel30Balls},
};

inline constexpr int kLevelCount = static_cast<int>(kCatalogue.size());

// The record of level `number`, or null when there is none.
constexpr const LevelSpec* levelRecord(int number) {
  if (number < 1 || number > kLevelCount) return nullptr;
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

constexpr bool recordIsSound(const LevelSpec& record, std::size_t index) {
  const bool pushDoor = record.mechanics == Mechanics::PushDoor;
  const bool tilt = record.mechanics == Mechanics::Tilt;
  return record.number == static_cast<int>(index) + 1 && isDigits(record.answerCode) &&
         record.tiltBalls.empty() != tilt && record.answerCode.empty() == pushDoor &&
         (pushDoor || record.answerCode.size() <= kLongestEntry) &&
         record.hintByVideo == (record.number >= 6) && !record.background.empty() &&
         !record.hintText.empty();
}

constexpr bool catalogueIsSound() {
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
    if (!recordIsSound(kCatalogue[i], i)) return false;
  }
  return true;
}

static_assert(catalogueIsSound(),
              "Every level record must sit at its number's place, have a code of 1 to 7 digits "
              "exactly when it uses the keypad, need the video from level 6 on, and have balls "
              "exactly when it is a tilt level.");
static_assert(kCatalogue.size() == 30, "The game has thirty levels.");

}  // namespace catalogue_checks
}  // namespace roomcode
