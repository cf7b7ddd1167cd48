// The physics world as the tilt levels rely on it: mass 1 for density 0, impulses, bodies
// carrying their nodes, restitutions that multiply, discs too fast for a wall slowed, stray
// discs put back, overlaps pushed apart, filters, and bodies that leave the world with their
// nodes.

#include <gtest/gtest.h>

#include "engine/physics_body.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "support/test_app.h"

namespace {

using engine::PhysicsBody;
using engine::PhysicsMaterial;
using engine::Vec2;

constexpr PhysicsMaterial kBall{0.0f, 1.0f, 0.0f};

class PhysicsTest : public testing::Test {
 protected:
  PhysicsTest() {
    auto scene = engine::Scene::createWithPhysics(t.app());
    scene->physicsWorld()->setGravity({0, 0});
    world = scene->physicsWorld();
    root = scene.get();
    t.app().runWithScene(std::move(scene));
  }

  engine::Node* addBall(Vec2 at, engine::Node* parent = nullptr) {
    auto node = std::make_unique<engine::Node>();
    node->setPosition(at);
    node->setPhysicsBody(PhysicsBody::createCircle(20, kBall));
    return (parent != nullptr ? parent : root)->addChild(std::move(node));
  }
  void addWalls() {
    auto node = std::make_unique<engine::Node>();
    node->setPosition(240, 400);
    node->setPhysicsBody(PhysicsBody::createEdgeBox({480, 800}, {}, 6));
    root->addChild(std::move(node));
  }

  testing_support::TestApp t;
  engine::PhysicsWorld* world = nullptr;
  engine::Node* root = nullptr;
};

TEST_F(PhysicsTest, AnImpulseOnABodyOfDensity0ChangesItsVelocityByItselfAndTheNodeFollows) {
  engine::Node* parent = root->addChild(std::make_unique<engine::Node>());
  parent->setPosition(100, 0);
  engine::Node* ball = addBall({140, 300}, parent);
  PhysicsBody& body = *ball->physicsBody();
  EXPECT_EQ(body.mass(), 1.0f);
  EXPECT_EQ(body.position(), (Vec2{240, 300})) << "the body starts where its node is, in world";
  body.applyImpulse({60, -30});
  EXPECT_EQ(body.velocity(), (Vec2{60, -30}));
  t.frames(60);
  EXPECT_NEAR(ball->position().x, 200, 1e-3) << "node positions stay in the parent's space";
  EXPECT_NEAR(ball->position().y, 270, 1e-3);
}

TEST_F(PhysicsTest, ABallBouncesOffTheWallAtHalfItsSpeed) {
  addWalls();
  engine::Node* ball = addBall({400, 400});
  ball->physicsBody()->setVelocity({300, 0});
  t.frames(60);
  EXPECT_NEAR(ball->physicsBody()->velocity().x, -150, 1e-3);
  EXPECT_NEAR(ball->physicsBody()->velocity().y, 0, 1e-3);
  EXPECT_LT(ball->position().x, 480 - 20 - 3);
}

// Collisions are found between steps: a disc that would move further than its radius in one
// step is slowed to that first, so that a thin wall still stops it.
TEST_F(PhysicsTest, ADiscTooFastForAThinWallIsSlowedToItsRadiusAStepAndBouncesOffIt) {
  addWalls();
  engine::Node* ball = addBall({400, 400});
  ball->physicsBody()->setVelocity({60000, 0});  // 1000 units a step, 50 radii
  t.frames(1);
  EXPECT_NEAR(ball->physicsBody()->velocity().x, 20 * 60, 1e-2) << "its radius a step";
  t.frames(30);
  EXPECT_GT(ball->position().x, 20);
  EXPECT_LT(ball->position().x, 480 - 20);
  EXPECT_LT(ball->physicsBody()->velocity().x, 0) << "back off the wall";
}

// A disc found outside the area it is kept in (squeezed past a wall) is put back just inside
// after the step, without the part of its speed that carries it further out.
TEST_F(PhysicsTest, ADiscOutsideItsAreaIsPutBackJustInsideWithoutItsOutwardSpeed) {
  struct Case {
    const char* name;
    Vec2 start, velocity, endAt, endVelocity;
  };
  const Case cases[] = {
      {"right of it, going on out", {600, 400}, {120, 60}, {460, 401}, {0, 60}},
      {"above and left, coming back down", {-50, 900}, {-60, -30}, {20, 780}, {0, -30}},
      {"below, coming back", {240, -40}, {0, 90}, {240, 20}, {0, 90}},
      {"inside: left alone", {240, 400}, {60, -60}, {241, 399}, {60, -60}},
  };
  world->keepDiscsWithin({0, 0, 480, 800});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node* ball = addBall(c.start);
    ball->physicsBody()->setVelocity(c.velocity);
    t.frames(1);
    EXPECT_NEAR(ball->position().x, c.endAt.x, 1e-3);
    EXPECT_NEAR(ball->position().y, c.endAt.y, 1e-3);
    EXPECT_NEAR(ball->physicsBody()->velocity().x, c.endVelocity.x, 1e-3);
    EXPECT_NEAR(ball->physicsBody()->velocity().y, c.endVelocity.y, 1e-3);
    ball->removeFromParent();
  }
}

TEST_F(PhysicsTest, BallsMeetingHeadOnSwapTheirSpeeds) {
  engine::Node* left = addBall({100, 400});
  engine::Node* right = addBall({200, 400});
  left->physicsBody()->setVelocity({120, 0});
  t.frames(60);
  EXPECT_NEAR(left->physicsBody()->velocity().x, 0, 1e-3);
  EXPECT_NEAR(right->physicsBody()->velocity().x, 120, 1e-3);
}

TEST_F(PhysicsTest, OverlappingBallsArePushedApartWithoutAnyImpulse) {
  addWalls();
  std::vector<engine::Node*> balls;
  for (int i = 0; i < 5; ++i) balls.push_back(addBall({235, 224}));
  t.frames(120);
  for (std::size_t a = 0; a < balls.size(); ++a) {
    for (std::size_t b = a + 1; b < balls.size(); ++b) {
      const Vec2 d = balls[a]->position() + balls[b]->position() * -1.0f;
      EXPECT_GT(d.x * d.x + d.y * d.y, 39.0f * 39.0f) << a << " and " << b;
    }
  }
}

TEST_F(PhysicsTest, BodiesWhoseFiltersDoNotMatchPassThroughEachOther) {
  engine::Node* left = addBall({100, 400});
  engine::Node* right = addBall({200, 400});
  left->physicsBody()->setCategoryBitmask(2);
  right->physicsBody()->setCollisionBitmask(1);
  left->physicsBody()->setVelocity({120, 0});
  t.frames(60);
  EXPECT_NEAR(left->physicsBody()->velocity().x, 120, 1e-3);
  EXPECT_NEAR(right->physicsBody()->velocity().x, 0, 1e-3);
}

TEST_F(PhysicsTest, BodiesLeaveTheWorldWithTheirNodesAndTheWorldWithItsScene) {
  addWalls();
  engine::Node* ball = addBall({100, 100});
  addBall({300, 300});
  EXPECT_EQ(world->bodyCount(), 3u);
  ball->removeFromParent();
  EXPECT_EQ(world->bodyCount(), 2u);
  t.frames(1);
  // The scene goes with its world while its nodes still hold bodies; nothing may be freed twice
  // (the sanitizer build checks), and the next scene's world starts empty.
  t.app().replaceScene(engine::Scene::createWithPhysics(t.app()), 0);
  t.frames(2);
  EXPECT_EQ(t.app().runningScene()->physicsWorld()->bodyCount(), 0u);
}

TEST_F(PhysicsTest, ABodyWaitsForItsSceneToRun) {
  auto waiting = engine::Scene::createWithPhysics(t.app());
  auto node = std::make_unique<engine::Node>();
  node->setPhysicsBody(PhysicsBody::createCircle(20, kBall));
  PhysicsBody* body = node->physicsBody();
  waiting->addChild(std::move(node));
  engine::PhysicsWorld* waitingWorld = waiting->physicsWorld();
  t.app().replaceScene(std::move(waiting), 0.5);
  t.frames(10);
  EXPECT_FALSE(body->isInWorld()) << "not while the fade runs";
  t.frames(30);
  EXPECT_TRUE(body->isInWorld());
  EXPECT_EQ(waitingWorld->bodyCount(), 1u);
}

}  // namespace
