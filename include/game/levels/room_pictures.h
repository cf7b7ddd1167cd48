#pragma once
// The pictures of a level's room: those every room shows, whatever its level, and the ones its
// record names. Named once here so that a room can be decoded before it is entered.

#include <string_view>

namespace roomcode::room_pictures {

inline constexpr std::string_view kStairs = "Image/stairs.png";
inline constexpr std::string_view kDoor = "Level1to20/door1.png";
inline constexpr std::string_view kLowerPanel = "Image/lowpannel2.png";
inline constexpr std::string_view kHintPanel = "Image/hint.png";
inline constexpr std::string_view kVideoButton = "Image/videobtn.png";
inline constexpr std::string_view kKeypadIcon = "Image/keypad.jpg";
inline constexpr std::string_view kKeypadPanel = "Image/codekeypad.jpg";
inline constexpr std::string_view kBall = "Level1to20/whiteCircle.png";
inline constexpr std::string_view kRedBallMark = "Level1to20/ballmarkR.png";
inline constexpr std::string_view kGreenBallMark = "Level1to20/ballmarkG.png";
inline constexpr std::string_view kBlueBallMark = "Level1to20/ballmarkB.png";
inline constexpr std::string_view kKeyLightRed = "Image/keylightred.png";
inline constexpr std::string_view kKeyLightGreen = "Image/keylightgreen.png";
inline constexpr std::string_view kKeyPressed = "Image/keypressed.png";
// The hint and the level's number, and the keypad's entry.
inline constexpr std::string_view kHintFont = "fonts/hint.fnt";
inline constexpr std::string_view kKeypadFont = "fonts/lvlpgfont-export.fnt";

}  // namespace roomcode::room_pictures

namespace roomcode {

class Game;

// Has the backend decode the pictures of level `level`'s room ahead, off the frame path, so
// that its first visit costs no frame. Nothing for a level that does not exist.
void prefetchRoomPictures(Game& game, int level);

}  // namespace roomcode
