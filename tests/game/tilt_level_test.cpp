// The tilt levels: balls made from their table, pushed by the held reading every frame, kept
// in by the walls, and never in the way of a touch.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/physics_body.h"
#include "game/levels/data/catalogue.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "screen_test_support.h"

namespace {

using roomcode::LevelRoom;

// Drives a tilt level the way a phone does: a reading goes in as an input event, frames are run,
// and the balls' bodies and sprites are then looked at. A test calls open() first, since tilt()
// only matters to an opened room and body() reads through the room pointer that open() sets.
class TiltLevelTest : public testing_support::ScreenTest {
 protected:
  // Each call replaces the room pointer, so a ball or body reference taken before it belongs to
  // the earlier room. ASSERT_NE returns from the function it stands in, which is why this one must
  // return void.
  void open(int level) {
    start(roomcode::createLevelScreen(game(), level));
    room = layer<LevelRoom>();
    ASSERT_NE(room, nullptr);
  }
  // One call is enough for many frames: the reading holds until the next one is delivered.
  void tilt(double x, double y) {
    t.deliver(engine::InputEvent::tiltReading(engine::TiltReading{x, y, 0, 0}));
  }
  // The index counts from 0, so body(0) is the ball that messages call ball 1. It is not checked
  // against the number of balls.
  engine::PhysicsBody& body(std::size_t ball) { return *room->balls()[ball].sprite->physicsBody(); }

  LevelRoom* room = nullptr;
};

TEST_F(TiltLevelTest, BallsAreMadeFromTheirTableTintedAboveThePropsAndTheAccelerometerIsOn) {
  struct Count {
    int red = 0, green = 0, blue = 0, grey = 0;
  };
  // The numbers stand in the order of Count's fields: level 16 expects 6 + 4 + 6 = 16 coloured
  // balls and no grey one, level 30 one of each tint.
  for (const auto& [level, expected] :
       std::map<int, Count>{{16, {6, 4, 6, 0}}, {30, {1, 1, 1, 1}}}) {
    open(level);
    Count counted;
    for (const LevelRoom::Ball& ball : room->balls()) {
      const engine::Color3B c = ball.sprite->color();
      // Each comparison adds 1 or 0, so a ball is counted under one tint at most, and under none
      // if its colour is a shade off.
      counted.red += c == engine::Color3B{255, 0, 0};
      counted.green += c == engine::Color3B{0, 255, 0};
      counted.blue += c == engine::Color3B{0, 0, 255};
      counted.grey += c == engine::Color3B{100, 100, 100};
      EXPECT_EQ(ball.sprite->zOrder(), 3);
      EXPECT_EQ(ball.sprite->physicsBody()->mass(), 1.0f);
      EXPECT_EQ(ball.sprite->physicsBody()->collisionBitmask(), 1u);
    }
    EXPECT_EQ(counted.red, expected.red) << "level " << level;
    EXPECT_EQ(counted.green, expected.green) << "level " << level;
    EXPECT_EQ(counted.blue, expected.blue) << "level " << level;
    EXPECT_EQ(counted.grey, expected.grey) << "level " << level;
    EXPECT_TRUE(t.app().isAccelerometerEnabled());
    EXPECT_EQ(room->balls().front().sprite->position(), (engine::Vec2{240, 144}));
  }
}

// The tint alone fails players who cannot tell red from green: each red, green and blue ball
// carries its letter, as a child that rolls with it, and the grey decoy carries none.
TEST_F(TiltLevelTest, EachColouredBallCarriesItsLetterWhereverItRolls) {
  const auto letterOf = [](engine::Color3B tint) -> std::string {
    if (tint == engine::Color3B{255, 0, 0}) return "Level1to20/ballmarkR.png";
    if (tint == engine::Color3B{0, 255, 0}) return "Level1to20/ballmarkG.png";
    if (tint == engine::Color3B{0, 0, 255}) return "Level1to20/ballmarkB.png";
    return "";
  };
  for (int level : {16, 30}) {
    open(level);
    // The balls are set rolling first, so the letters are checked away from the starting position.
    tilt(0.6, -0.4);
    t.frames(30);
    for (const LevelRoom::Ball& ball : room->balls()) {
      const std::string expected = letterOf(ball.sprite->color());
      const auto& children = ball.sprite->children();
      if (expected.empty()) {
        EXPECT_TRUE(children.empty()) << "level " << level;
        continue;
      }
      // An assertion, because children[0] is read next.
      ASSERT_EQ(children.size(), 1u) << "level " << level;
      const auto* mark = dynamic_cast<const engine::Sprite*>(children[0].get());
      ASSERT_NE(mark, nullptr);
      EXPECT_EQ(mark->imagePath(), expected);
      EXPECT_EQ(mark->color(), engine::kWhite) << "the letter keeps its own colours";
      EXPECT_TRUE(mark->isFeedbackOnly());
      // Both points go through the ball's own transform, so its place and rotation cancel out: the
      // two agree only if the mark sits at {20, 20}, the middle of the ball in its own
      // coordinates.
      const engine::Vec2 centre = ball.sprite->convertToWorldSpace({20, 20});
      const engine::Vec2 markAt = ball.sprite->convertToWorldSpace(mark->position());
      EXPECT_NEAR(markAt.x, centre.x, 1e-3);
      EXPECT_NEAR(markAt.y, centre.y, 1e-3);
    }
  }
}

TEST_F(TiltLevelTest, AHeldReadingSpeedsTheBallsUpAndTheWallSendsThemBackAtHalfSpeed) {
  open(30);
  tilt(1, 0);
  t.frames(10);
  // Ball 1 meets nothing on its way right: ten pushes of gainX × 1 each.
  EXPECT_NEAR(body(0).velocity().x, 100, 1e-3);
  EXPECT_NEAR(body(0).velocity().y, 0, 1e-3);
  // Keeps the speed from the frame before the bounce, as the loop ends only once the sign has
  // already turned. The limit of 120 frames ends the loop if no wall is met.
  float before = body(0).velocity().x;
  for (int frame = 0; frame < 120 && body(0).velocity().x > 0; ++frame) {
    before = body(0).velocity().x;
    t.frames(1);
  }
  ASSERT_LT(body(0).velocity().x, 0) << "the ball should have reached the wall";
  // The frame of the bounce still adds its push of 10 before the wall halves and reverses the
  // speed: 200 before it would give -0.5 × 210 = -105.
  EXPECT_NEAR(body(0).velocity().x, -0.5f * (before + 10), 0.05);
  EXPECT_LT(room->balls().front().sprite->position().x, 480 - 3) << "inside the wall";
}

// However hard the phone is tilted or shaken, no ball gets through the walls: a ball outside
// the room can never be rolled to where the level's count is made.
TEST_F(TiltLevelTest, NoTiltOrShakeGetsABallThroughTheWalls) {
  struct Motion {
    const char* name;
    std::function<engine::Vec2(int frame)> reading;
  };
  // Swung back and forth, a ball gathers speed across the whole room before each wall.
  const auto swung = [](engine::Vec2 reading, int halfSwingFrames) {
    // Whole-number division groups the frames: with 48, frames 0 to 47 give the reading, 48 to 95
    // its opposite, and so on. The captures are copies because the returned function outlives
    // swung's parameters.
    return
        [=](int frame) { return (frame / halfSwingFrames) % 2 == 0 ? reading : reading * -1.0f; };
  };
  // At the gain of 10 seen on level 30, the last reading comes to 3e38, just under a float's limit
  // of about 3.4e38; two such pushes the same way would pass it.
  const std::vector<Motion> motions = {
      {"2 g held down-left",
       [](int) {
         return engine::Vec2{-1.4f, -1.4f};
       }},
      {"2 g swung up and down every 0.8 s", swung({0, 2}, 48)},
      {"2 g swung sideways every 0.8 s", swung({2, 0}, 48)},
      {"3 g shaken sideways every 0.5 s", swung({3, 0}, 30)},
      {"3 g shaken corner to corner every 0.8 s", swung({3, 3}, 48)},
      {"16 g, the sensor's limit", swung({16, 16}, 30)},
      {"a reading far past any sensor", swung({3e37f, -3e37f}, 1)},
  };
  for (int level : {16, 30}) {
    for (const Motion& motion : motions) {
      SCOPED_TRACE(std::string(motion.name) + ", level " + std::to_string(level));
      // Every motion starts in a fresh room, so speed gathered under one does not carry into the
      // next.
      open(level);
      std::string escape;
      // Stops at the first frame with an escape, so a failing motion gives one message rather than
      // one for every later frame.
      for (int frame = 0; frame < 1200 && escape.empty(); ++frame) {
        const engine::Vec2 reading = motion.reading(frame);
        tilt(reading.x, reading.y);
        t.frames(1);
        for (const auto& ball : room->balls()) {
          const engine::Vec2 at = ball.sprite->position();
          if (at.x < 0 || at.x > 480 || at.y < 0 || at.y > 800) {
            escape = "a ball left the room at (" + std::to_string(at.x) + ", " +
                     std::to_string(at.y) + ") in frame " + std::to_string(frame);
          }
        }
      }
      EXPECT_EQ(escape, "");
    }
  }
}

TEST_F(TiltLevelTest, WithoutAReadingTheBallsOnOnePointStillSeparate) {
  open(16);
  t.frames(90);
  const auto& balls = room->balls();
  for (std::size_t a = 0; a < balls.size(); ++a) {
    // Starting at a + 1 takes each pair once and never sets a ball against itself.
    for (std::size_t b = a + 1; b < balls.size(); ++b) {
      // Adding the second position times -1 gives the difference. Its squared length is compared
      // with 38² = 1444, which needs no square root.
      const engine::Vec2 d = balls[a].sprite->position() + balls[b].sprite->position() * -1.0f;
      EXPECT_GT(d.x * d.x + d.y * d.y, 38.0f * 38.0f) << "balls " << a + 1 << " and " << b + 1;
    }
  }
  EXPECT_EQ(room->tilt(), (engine::Vec2{0, 0}));
}

TEST_F(TiltLevelTest, ABallOverAButtonOrTheIconDoesNotStopTheTouch) {
  open(16);
  using namespace testing_support::room;
  // The bodies are moved, not the sprites, and a frame is run before the first tap.
  body(0).setPosition(kHintButton);
  body(1).setPosition(kKeypadIcon);
  t.frames(1);
  t.tap(kHintButton.x, kHintButton.y);
  t.frames(40);
  EXPECT_TRUE(room->isHintOpen());
  t.tap(kHintButton.x, kHintButton.y);
  t.frames(40);
  t.tap(kKeypadIcon.x, kKeypadIcon.y);
  EXPECT_TRUE(room->codeKeypad()->keypadOpen());
}

TEST_F(TiltLevelTest, TheDumpShowsTheReadingAndEveryBallAndTheAccelerometerGoesOffWithTheRoom) {
  open(30);
  tilt(0.25, -0.5);
  t.frames(1);
  nlohmann::json state;
  room->describeState(state);
  // Exact comparison works here because 0.25 and -0.5 have exact binary forms; the speeds below
  // are products and get a tolerance.
  EXPECT_EQ(state["tiltX"], 0.25);
  EXPECT_EQ(state["tiltY"], -0.5);
  ASSERT_EQ(state["balls"].size(), 4u);
  // One frame gives one push: 0.25 × 10 = 2.5 across and -0.5 × 10 = -5 up.
  EXPECT_NEAR(state["balls"][0]["vx"].get<double>(), 2.5, 1e-4);
  EXPECT_NEAR(state["balls"][0]["vy"].get<double>(), -5.0, 1e-4);
  // Comes last because it leaves the level: the room pointer is not to be used after it.
  t.backKey();
  EXPECT_FALSE(t.app().isAccelerometerEnabled());
}

}  // namespace
