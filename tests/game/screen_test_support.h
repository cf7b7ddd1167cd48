#pragma once
// The game, started as it always starts, on the null backend with the real pictures (their
// sizes decide where touches land) and a test host that takes every request, a rewarded video
// ready, its requests recorded.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "game/app/game.h"
#include "game/levels/room_layout.h"
#include "game/start.h"
#include "support/test_app.h"

namespace testing_support {

// Where a finger touches the room's targets, from the room's layout table.
namespace room {
namespace layout = roomcode::room_layout;
constexpr engine::Vec2 at(layout::Point p) { return {p.x, p.y}; }
inline constexpr engine::Vec2 kHintButton = at(layout::kHintButton.centre());
inline constexpr engine::Vec2 kHomeButton = at(layout::kHomeButton.centre());
inline constexpr engine::Vec2 kStairs = at(layout::kStairs.centre());
inline constexpr engine::Vec2 kDoor = at(layout::onSurface(layout::kDoor));
inline constexpr engine::Vec2 kKeypadIcon = at(layout::onSurface(layout::kKeypadIcon));
inline constexpr engine::Vec2 kVideoButton = at(layout::videoButtonOnOpenPanel());
constexpr engine::Vec2 keyCentre(int digit) {
  return at(layout::kKeys[static_cast<std::size_t>(digit)].centre());
}
}  // namespace room

class ScreenTest : public testing::Test {
 protected:
  ScreenTest() : t(LaunchTheGame{}, ROOMCODE_BUILT_ASSETS) {}
  // The game playing these packs alone.
  explicit ScreenTest(std::vector<std::string> packs)
      : t(LaunchTheGame{.packs = std::move(packs)}, ROOMCODE_BUILT_ASSETS) {}

  // Runs the screen in place of the running one (a fade of no time, which takes its frame),
  // then one frame of the screen's own.
  void start(std::unique_ptr<engine::Scene> screen) {
    t.app().replaceScene(std::move(screen), 0.0);
    t.frames(2);
  }

  roomcode::Game& game() { return roomcode::gameOf(t.app()); }

  std::string running() { return t.app().runningScene()->name(); }

  // The running screen's layer, as its class (null when it is another screen).
  template <class LayerT>
  LayerT* layer() {
    engine::Scene* scene = t.app().runningScene();
    if (scene == nullptr || scene->children().empty()) return nullptr;
    return dynamic_cast<LayerT*>(scene->children()[0].get());
  }

  TestApp t;
};

}  // namespace testing_support
