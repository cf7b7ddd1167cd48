/*
 * Checks the node tree that scenes are built from: drawing order, placement within a parent,
 * removal during a touch, sprites without a picture, and which nodes the state hash takes in. Most
 * tests build a small tree by hand and ask it directly; the removal test runs a scene in a test
 * app and sends it touches and frames. Parents own their children, so the tests keep plain
 * pointers that last only as long as the tree holds the node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/state_hash.h"
#include "support/test_app.h"

namespace {

std::vector<std::string> drawOrderNames(const engine::Node& parent) {
  std::vector<std::string> names;
  for (const engine::Node* child : parent.childrenInDrawOrder()) names.push_back(child->name());
  return names;
}

engine::Node* addNamed(engine::Node& parent, const std::string& name, int z) {
  auto node = std::make_unique<engine::Node>();
  node->setName(name);
  return parent.addChild(std::move(node), z);
}

TEST(SceneGraphTest, ZOrderIsStableAmongEquals) {
  testing_support::TestApp t;
  engine::Node root;
  // The order a level room adds its pictures in: equal z-orders keep their order of addition.
  addNamed(root, "stairs", 0);
  addNamed(root, "door", 0);
  addNamed(root, "room", 2);
  addNamed(root, "hintPanel", 5);
  addNamed(root, "prop", 2);
  addNamed(root, "lowerPanel", 2);
  addNamed(root, "behind", -1);
  EXPECT_EQ(drawOrderNames(root), (std::vector<std::string>{"behind", "stairs", "door", "room",
                                                            "prop", "lowerPanel", "hintPanel"}));
  // The stairs are still first in children(), which keeps the order of addition although "behind"
  // is drawn before them. At 3 they move past the three nodes at 2 and stay below the hint panel
  // at 5.
  root.children()[0]->setZOrder(3);  // stairs
  EXPECT_EQ(drawOrderNames(root), (std::vector<std::string>{"behind", "door", "room", "prop",
                                                            "lowerPanel", "stairs", "hintPanel"}));
}

TEST(SceneGraphTest, ChildrenArePlacedFromTheParentsLowerLeftCorner) {
  testing_support::TestApp t;
  engine::Node panel;
  panel.setContentSize({280, 190});
  panel.setAnchorPoint({0.5f, 0.5f});
  panel.setPosition(200, 360);
  engine::Node* label = panel.addChild(std::make_unique<engine::Node>());
  label->setPosition(130, 120);
  // The panel's anchor is its middle, so its lower left corner is at 200 - 280 / 2 = 60 and 360 -
  // 190 / 2 = 265; the label's position is added to that corner, not to the panel's position.
  EXPECT_EQ(label->convertToWorldSpace({0, 0}), (engine::Vec2{60 + 130, 265 + 120}));

  panel.setScale(0.5f);
  const engine::Rect box = panel.boundingBox();
  // Scaling works about the anchor: the size halves to 140 by 95 while the middle stays at (200,
  // 360), which puts the corner at 200 - 70 = 130 and 360 - 47.5 = 312.5.
  EXPECT_EQ(box, (engine::Rect{130, 312.5f, 140, 95}));
  EXPECT_TRUE(panel.containsWorldPoint({130, 312.5f})) << "edges count as inside";
  EXPECT_TRUE(panel.containsWorldPoint({270, 407.5f}));
  EXPECT_FALSE(panel.containsWorldPoint({129.9f, 360}));
}

TEST(SceneGraphTest, ANodeRemovedInItsOwnHandlerLivesUntilTheFrameEnds) {
  testing_support::TestApp t;
  auto scene = engine::Scene::create(t.app());
  auto* button = scene->addChild(std::make_unique<engine::Node>());
  button->setContentSize({100, 100});
  bool destroyed = false;
  struct Watch : engine::Node {
    bool* flag;
    explicit Watch(bool* f) : flag(f) {}
    ~Watch() override { *flag = true; }
  };
  // The button owns this child, so the flag turns true only when the button's subtree is really
  // destroyed, not when it is merely detached.
  button->addChild(std::make_unique<Watch>(&destroyed));
  int afterRemoval = 0;
  engine::TouchListener listener;
  listener.onBegan = [&](const engine::Touch&) {
    button->removeFromParent();
    // Still safe to use: destruction waits for the end of the frame.
    afterRemoval = static_cast<int>(button->children().size());
    return true;
  };
  t.app().events().addTouchListener(button, std::move(listener));
  t.app().runWithScene(std::move(scene));

  t.down(50, 50);
  // The handler has already run, before any frame: it found the one Watch child still in place
  // after the removal.
  EXPECT_EQ(afterRemoval, 1);
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(t.app().runningScene()->children().empty()) << "detached at once";
  t.frames(1);
  EXPECT_TRUE(destroyed);
  t.up(50, 50);  // the listener went with its node
  t.frames(1);
}

TEST(SceneGraphTest, AMissingPictureGivesAnEmptySprite) {
  testing_support::TempFolder assets;
  testing_support::TestApp t(assets.path().string());
  testing_support::writeSolidPng(assets.file("Image/door.png"), 108, 256, 0x8d5a3bff);
  auto door = engine::Sprite::create(t.app().textures(), "Image/door.png");
  auto missing = engine::Sprite::create(t.app().textures(), "Image/nothing.png");
  EXPECT_EQ(door->contentSize(), (engine::Size{108, 256}));
  // A picture that can't be loaded still gives a sprite, not null, so callers may use the result
  // without a check; it just has no size.
  EXPECT_EQ(missing->contentSize(), (engine::Size{0, 0}));
  EXPECT_EQ(door->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
}

// Feedback may come and go without touching the hash, but only feedback: any other change of
// the tree still shows, including one under a feedback node's hashed sibling.
TEST(StateHashTest, LeavesFeedbackOnlyNodesAndTheirSubtreesOut) {
  testing_support::TestApp t;
  engine::Node root;
  engine::Node* door = addNamed(root, "door", 0);
  // Taken with the door alone, this is the value the later hashes are compared with.
  const std::uint64_t bare = engine::stateHash(root);

  engine::Node* light = addNamed(root, "light", 3);
  light->setFeedbackOnly(true);
  addNamed(*light, "glow", 0)->setPosition(5, 5);
  EXPECT_EQ(engine::stateHash(root), bare) << "a feedback node and its child are left out";
  light->setVisible(false);
  light->children()[0]->setColor({255, 0, 0});
  EXPECT_EQ(engine::stateHash(root), bare) << "and so are their changes";

  door->setPosition(1, 0);
  EXPECT_NE(engine::stateHash(root), bare) << "a hashed node still counts";
  // The door goes back first, so that the last check sees the light's flag and not the moved door;
  // otherwise it would pass even if clearing the flag did nothing.
  door->setPosition(0, 0);
  light->setFeedbackOnly(false);
  EXPECT_NE(engine::stateHash(root), bare) << "a node that is not feedback counts";
}

}  // namespace
