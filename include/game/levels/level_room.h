#pragma once
// The room of one level, the same machinery for every level: stairs behind a door, the room
// picture with its clue pictures, the lower panel with the hint and home buttons, the sliding
// hint panel (with the video button from level 6 on) and, except in level 1, the code keypad.
//
// Touch handlers only set requests; the next frame starts the slide they ask for. Panels are
// toggled only at rest, tested by their exact resting x.

#include <memory>
#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/push_button.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/levels/code_keypad.h"
#include "game/levels/data/level_record.h"
#include "game/levels/hint_panel.h"
#include "game/levels/panel_slide.h"
#include "game/levels/tilt_note.h"

namespace roomcode {

class Game;

class LevelRoom : public engine::Layer {
 public:
  static constexpr double kDoorSlideSeconds = 1.0;
  static constexpr float kDoorSlideDistance = 100.0f;

  LevelRoom(Game& game, const LevelSpec& record);

  bool init() override;
  void describeState(nlohmann::json& state) const override;

  // For the keypad.
  Game& game() const { return game_; }
  bool isHintOpen() const { return hintOpen; }
  void requestDoor() { doorOpening = true; }

  // For tests and tools.
  bool isDoorOpen() const { return doorOpen; }
  const engine::Sprite& doorSprite() const { return *door; }
  const HintPanel& hint() const { return *hintPanel; }
  const CodeKeypad* codeKeypad() const { return keypad.get(); }
  const std::string& hintTextShown() const { return currentHintText; }
  const engine::PushButton* videoButton() const { return videoButton_; }

  struct Ball {
    engine::Sprite* sprite;
    const TiltBall* record;
  };
  const std::vector<Ball>& balls() const { return balls_; }
  engine::Vec2 tilt() const { return {tiltX, tiltY}; }

  // The host calls behind the video hint.
  bool isVideoAvailable() const;
  void _watchRewardVideo();

 protected:
  void onEnter() override;
  void onExit() override;

 private:
  void addWalls();
  void addFixedPictures();
  void addProps();
  void addBalls();
  void listenForTilt();
  void pushBalls();
  void addLevelNumber();
  void addHintPanel();
  void addVideoButton();
  void onVideoButtonTapped();

  void update();
  bool updateHasWork() const;
  bool onTouchBegan(const engine::Touch& touch);
  void handleKeypadTouch(engine::Vec2 location);
  void handlePushDoorTouch(engine::Vec2 location);
  // The hint button's two steps; true when one of them toggled the panel.
  bool toggleHint(engine::Vec2 location, bool keypadBlocks);
  void leaveForMainMenuIfHome(engine::Vec2 location);
  void completeIfStairs(engine::Vec2 location);
  void complete();

  Game& game_;
  const LevelSpec& record_;
  int levelNumber;
  engine::Sprite* door = nullptr;
  HintPanel* hintPanel = nullptr;
  std::unique_ptr<CodeKeypad> keypad;
  engine::PushButton* videoButton_ = nullptr;
  std::string currentHintText;
  bool doorOpening = false;
  bool doorOpen = false;
  PanelSlide hintSlide_{HintPanel::kClosedX, HintPanel::kOpenX};
  bool hintOpen = false;
  // Tilt levels only: the latest accelerometer reading and the balls it pushes.
  float tiltX = 0.0f;
  float tiltY = 0.0f;
  std::vector<Ball> balls_;
  TiltNote tiltNote_;
};

}  // namespace roomcode
