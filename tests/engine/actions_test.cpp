/*
 * Drives moves, scales, sequences and call-backs on a scene's node frame by frame and checks where
 * the node stands afterwards. The fixture puts the node in the running scene; a test starts
 * actions on it, and t.frames(n) then advances them by n frames of 1/60 s, so a one-second action
 * takes 60 frames. Positions at rest are compared exactly, except where two moves add up, and
 * positions in mid-move get a small tolerance. The elastic curve is also checked by itself,
 * without an app.
 */
#include "engine/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene.h"
#include "support/test_app.h"

namespace {

using engine::Vec2;

class ActionsTest : public ::testing::Test {
 protected:
  testing_support::TestApp t;
  engine::Node* node = nullptr;

  void SetUp() override {
    auto scene = engine::Scene::create(t.app());
    // The scene owns the node and the app takes over the scene, so this raw pointer lasts only as
    // long as the app keeps that scene.
    node = scene->addChild(std::make_unique<engine::Node>());
    t.app().runWithScene(std::move(scene));
  }
};

TEST_F(ActionsTest, MovesLandExactlyOnTheirEndPositions) {
  // Panels slide ±400 between −200 and 200 and are tested at rest with ==.
  struct Case {
    float start;
    float delta;
    double seconds;
    // The length of the move at 60 frames a second: 0.6 s is 36 frames.
    int frames;
  };
  for (const Case c : {Case{-200, 400, 0.6, 36}, Case{200, -400, 0.6, 36},
                       Case{244.8f, -100, 1.0, 60}, Case{240, -480, 1.0, 60}}) {
    node->setPosition(c.start, 360);
    node->runAction(engine::MoveBy::create(c.seconds, {c.delta, 0}));
    t.frames(c.frames - 1);
    EXPECT_NE(node->position().x, c.start + c.delta) << "arrived a frame early";
    t.frames(1);
    EXPECT_EQ(node->position(), (Vec2{c.start + c.delta, 360})) << c.start << " " << c.delta;
    t.frames(5);
    EXPECT_EQ(node->position(), (Vec2{c.start + c.delta, 360})) << "moved past the end";
  }
}

// Move-bys are relative: one started while another runs on the same node adds its own delta,
// and neither the first one's steps nor its landing on its end undo the other's progress.
TEST_F(ActionsTest, TwoMoveBysRunningAtOnceBothApplyInFull) {
  struct Case {
    const char* name;
    Vec2 first;
    Vec2 second;
    int framesBetween;  // from the first move's start to the second's
  };
  for (const Case c :
       {Case{"the second starts halfway", {-100, 0}, {-100, 0}, 30},
        Case{"the second starts two frames before the end", {-100, 0}, {-100, 0}, 58},
        Case{"both start in the same frame", {0, 40}, {-100, 0}, 0},
        Case{"across each other", {-100, 0}, {0, 60}, 20}}) {
    SCOPED_TRACE(c.name);
    node->setPosition(244.8f, 400);
    node->runAction(engine::MoveBy::create(1.0, c.first));
    t.frames(c.framesBetween);
    node->runAction(engine::MoveBy::create(1.0, c.second));
    const int sharedFrames = 60 - c.framesBetween;
    t.frames(sharedFrames / 2);
    // For the first case 30 frames are shared, and after 15 of them the first move is 45/60 done
    // and the second 15/60, so x is 244.8 - 75 - 25 = 144.8.
    const float firstDone = static_cast<float>(c.framesBetween + sharedFrames / 2) / 60.0f;
    const float secondDone = static_cast<float>(sharedFrames / 2) / 60.0f;
    EXPECT_NEAR(node->position().x, 244.8f + c.first.x * firstDone + c.second.x * secondDone, 1e-3);
    EXPECT_NEAR(node->position().y, 400 + c.first.y * firstDone + c.second.y * secondDone, 1e-3);
    // At least half of the second move is behind it by rounding down, or nearly so; 60 more frames
    // outlast whatever is left of either move.
    t.frames(60);
    EXPECT_FLOAT_EQ(node->position().x, 244.8f + c.first.x + c.second.x);
    EXPECT_FLOAT_EQ(node->position().y, 400 + c.first.y + c.second.y);
    EXPECT_EQ(t.app().actions().countFor(node), 0u);
  }
}

// A jump made by hand during a move is kept: the move goes on from where the node was put.
TEST_F(ActionsTest, AMoveByKeepsAJumpMadeMeanwhile) {
  node->setPosition(0, 0);
  node->runAction(engine::MoveBy::create(1.0, {100, 0}));
  t.frames(30);
  // The jump is across the move's direction, so the 25 units must survive the remaining 30 steps
  // while x still covers its full 100.
  node->setPosition(node->position() + Vec2{0, 25});
  t.frames(30);
  EXPECT_EQ(node->position(), (Vec2{100, 25}));
}

TEST_F(ActionsTest, ScaleToEndsOnItsScaleAlongsideAnEasedMove) {
  node->setScale(1.9f);
  node->runAction(engine::ElasticOut::create(engine::MoveBy::create(2.0, {138, 240}), 0.35f));
  node->runAction(engine::ScaleTo::create(2.0, 1.0f));
  t.frames(60);
  EXPECT_GT(node->scale(), 1.0f);
  EXPECT_LT(node->scale(), 1.9f);
  t.frames(60);
  EXPECT_EQ(node->scale(), 1.0f);
  EXPECT_EQ(node->position(), (Vec2{138, 240}));
}

TEST(ElasticOutTest, FollowsThePennerFormula) {
  const float period = 0.35f;
  // Both ends must be exact, which the formula alone does not give: at t = 1 it yields about
  // 0.9994, and an eased move would stop short of its end.
  EXPECT_EQ(engine::elasticOut(0.0f, period), 0.0f);
  EXPECT_EQ(engine::elasticOut(1.0f, period), 1.0f);
  for (float t : {0.05f, 0.1f, 0.25f, 0.5f, 0.9f}) {
    const double expected =
        std::pow(2.0, -10.0 * t) * std::sin((t - period / 4.0) * 2.0 * std::numbers::pi / period) +
        1.0;
    EXPECT_NEAR(engine::elasticOut(t, period), expected, 1e-6) << "t = " << t;
  }
  // It overshoots: the letters of the splash screen spring past their places.
  EXPECT_GT(engine::elasticOut(0.1f, period), 1.0f);
}

TEST_F(ActionsTest, SequenceRunsItsCallBackInTheFrameTheMoveEnds) {
  int calls = 0;
  engine::Vec2 positionAtCall;
  node->runAction(
      engine::Sequence::of(engine::MoveBy::create(1.0, {-480, 0}), engine::CallBack::create([&] {
                             ++calls;
                             // Read inside the call-back, so it shows that the move has already
                             // set its final position when the next step of the sequence runs.
                             positionAtCall = node->position();
                           })));
  t.frames(59);
  EXPECT_EQ(calls, 0);
  t.frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(positionAtCall, (Vec2{-480, 0}));
  t.frames(10);
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, ActionsWaitWhileTheirNodeIsNotRunning) {
  auto loose = std::make_unique<engine::Node>();
  engine::Node* raw = loose.get();
  raw->runAction(engine::MoveBy::create(0.5, {10, 0}));
  // Twice the action's length, so any time counted while the node is outside the scene would show
  // up as movement.
  t.frames(60);
  EXPECT_EQ(raw->position(), (Vec2{0, 0}));
  node->addChild(std::move(loose));
  // Exactly the 0.5 s of the move: its time starts from zero once the node is in the running
  // scene.
  t.frames(30);
  EXPECT_EQ(raw->position(), (Vec2{10, 0}));
}

TEST_F(ActionsTest, ACallBackMayStopItsOwnSequence) {
  int calls = 0;
  node->runAction(engine::Sequence::of(engine::CallBack::create([&] {
                                         ++calls;
                                         // Removes the sequence while that sequence is still
                                         // executing this call-back; the move queued behind it
                                         // must then not start.
                                         node->stopAllActions();
                                       }),
                                       engine::MoveBy::create(1.0, {5, 0})));
  t.frames(70);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node->position(), (Vec2{0, 0}));
  EXPECT_EQ(t.app().actions().countFor(node), 0u);
}

}  // namespace
