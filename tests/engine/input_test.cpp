/*
 * Drives input through a small scene and checks which node hears it. The fixture builds an app
 * holding a full-screen layer that swallows touches and a button in front of it, and both report
 * into the fixture: the layer adds lines to a list and the button raises a counter. Each test then
 * sends touches, keys or tilt readings through the app and compares those records, or ones of its
 * own, with what the order of nodes, their visibility and the listeners' swallowing should give.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/menu.h"
#include "engine/push_button.h"
#include "engine/scene.h"
#include "support/test_app.h"

namespace {

using testing_support::TestApp;

// A scene with a full-screen layer that records the touches it hears, like a level room, and
// a 100 × 100 button on it at (240, 400).
class InputTest : public ::testing::Test {
 protected:
  // Declared before the app so that it is destroyed after it: members go in reverse order, and the
  // folder with the pictures outlasts the app that was given its path.
  testing_support::TempFolder assets;
  std::unique_ptr<TestApp> t;
  // Borrowed pointers: the scene owns the layer, and the layer owns the button. They stay good
  // when the scene is moved into the app, because only the owning pointer changes hands.
  engine::Layer* layer = nullptr;
  engine::PushButton* button = nullptr;
  std::vector<std::string> heard;
  int clicks = 0;

  void SetUp() override {
    testing_support::writeSolidPng(assets.file("button.png"), 100, 100, 0xffffffff);
    testing_support::writeSolidPng(assets.file("play1.png"), 220, 84, 0xffffffff);
    testing_support::writeSolidPng(assets.file("play2.png"), 220, 84, 0x000000ff);
    t = std::make_unique<TestApp>(assets.path().string());
    auto scene = engine::Scene::create(t->app());
    layer = scene->addChild(std::make_unique<engine::Layer>());
    engine::TouchListener listener;
    listener.swallowTouches = true;
    // Returning true claims the touch, so the layer also hears how it ends. A touch the layer gets
    // therefore leaves two lines in the list.
    listener.onBegan = [this](const engine::Touch&) {
      heard.push_back("layer began");
      return true;
    };
    listener.onEnded = [this](const engine::Touch&) { heard.push_back("layer ended"); };
    t->app().events().addTouchListener(layer, std::move(listener));
    button = layer->addChild(engine::PushButton::create(t->app().textures(), "button.png"), 5);
    button->setPosition(240, 400);
    button->setOnClick([this] { ++clicks; });
    t->app().runWithScene(std::move(scene));
  }
};

TEST_F(InputTest, AButtonAboveItsLayerTakesTheTouchAndSwallowsIt) {
  t->tap(240, 400);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(heard.empty());
  t->tap(100, 100);  // off the button: the layer hears it
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"layer began", "layer ended"}));
}

TEST_F(InputTest, AButtonThatDoesNotSwallowLetsTheLayerHearTheTouchToo) {
  button->setSwallowTouches(false);
  t->tap(240, 400);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"layer began", "layer ended"}));
}

TEST_F(InputTest, AButtonClicksOnlyWhenTheTouchBeginsAndEndsOnIt) {
  // Each case is one press, one slide and one lift. The second goes from one corner of the button
  // to the opposite one and still clicks. The last two have one end at x = 300, ten past the right
  // edge at 290, and must not click.
  struct Case {
    engine::Vec2 down;
    engine::Vec2 up;
    int clicks;
  };
  // The button covers 190 … 290 × 350 … 450, edges included.
  for (const Case c : {Case{{240, 400}, {240, 400}, 1}, Case{{190, 350}, {290, 450}, 1},
                       Case{{240, 400}, {300, 400}, 0}, Case{{300, 400}, {240, 400}, 0}}) {
    // The counter belongs to the fixture and would otherwise carry the clicks of earlier cases
    // into this one.
    clicks = 0;
    t->down(c.down.x, c.down.y);
    t->move(c.up.x, c.up.y);
    t->up(c.up.x, c.up.y);
    EXPECT_EQ(clicks, c.clicks) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
  }
}

TEST_F(InputTest, HiddenButtonsTakeNoTouches) {
  button->setVisible(false);
  t->tap(240, 400);
  EXPECT_EQ(clicks, 0);
  // The button is made visible again here, so the second tap can be refused only because of its
  // hidden parent.
  layer->setVisible(false);
  button->setVisible(true);
  t->tap(240, 400);
  EXPECT_EQ(clicks, 0) << "a hidden ancestor hides the button too";
}

TEST_F(InputTest, AMenuItemActivatesOnlyWhenTheTouchEndsOnIt) {
  int played = 0;
  auto menu = engine::Menu::create(t->app().visibleSize());
  // The menu owns the item. The pointer kept here stays good after the menu is moved into the
  // layer below.
  engine::ImageItem* play = menu->addItem(
      engine::ImageItem::create(t->app().textures(), "play1.png", "play2.png", [&] { ++played; }));
  play->setPosition(240, 320);
  layer->addChild(std::move(menu));

  t->down(240, 320);
  EXPECT_TRUE(play->isSelected());
  // The slide ends 160 to the right of the item's position, more than half of its 220 width, so
  // the touch is off the picture while the finger is still down.
  t->move(400, 320);
  EXPECT_FALSE(play->isSelected()) << "sliding off shows the normal picture";
  t->up(400, 320);
  EXPECT_EQ(played, 0);

  t->down(240, 320);
  t->move(400, 320);
  t->move(245, 330);
  t->up(245, 330);
  EXPECT_EQ(played, 1) << "coming back onto the item before lifting still counts";
  EXPECT_FALSE(play->isSelected());
  EXPECT_TRUE(heard.empty()) << "the menu swallows the touches it takes";
}

TEST_F(InputTest, KeysGoFrontToBackUntilConsumed) {
  std::vector<std::string> keys;
  // The listener copies the name and the flag, since both are gone once this helper returns, but
  // refers to the shared list, which outlives the key presses.
  auto listen = [&](engine::Node* owner, std::string name, bool consume) {
    engine::KeyListener listener;
    listener.onReleased = [&keys, name, consume](engine::KeyEvent& event) {
      keys.push_back(name);
      if (consume) event.stopPropagation();
    };
    t->app().events().addKeyListener(owner, std::move(listener));
  };
  // The layer is registered first on purpose: the expected order, button before layer, then shows
  // that position in the scene decides and not the order of registration.
  listen(layer, "layer", false);
  listen(button, "button", false);
  t->backKey();
  EXPECT_EQ(keys, (std::vector<std::string>{"button", "layer"}));

  keys.clear();
  // The button now has two listeners, heard in the order they were added. The second one stops the
  // event, so the layer behind gets nothing.
  listen(button, "consumer", true);
  t->backKey();
  EXPECT_EQ(keys, (std::vector<std::string>{"button", "consumer"}));
}

TEST_F(InputTest, TiltReadingsArriveOnlyWhileTheAccelerometerIsOn) {
  std::vector<double> readings;
  engine::TiltListener listener;
  listener.onReading = [&](const engine::TiltReading& r) { readings.push_back(r.x); };
  t->app().events().addTiltListener(layer, std::move(listener));
  // Sent while the accelerometer is off. The reading must be dropped, not held back: 0.5 may not
  // turn up after the switch is turned on.
  t->deliver(engine::InputEvent::tiltReading({0.5, 0, 0, 0}));
  t->app().setAccelerometerEnabled(true);
  t->deliver(engine::InputEvent::tiltReading({-0.5, 0, 0, 0}));
  EXPECT_EQ(readings, (std::vector<double>{-0.5}));
}

// Whatever a sensor, a browser or a script sends, listeners hear a reading a phone could give.
TEST_F(InputTest, TiltReadingsAreHeldToTheSensorsRangeAndNonFiniteOnesAreDropped) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    engine::TiltReading sent;
    std::optional<engine::TiltReading> heard;
  };
  // Finite values are clamped to ±16 on each axis, so 17 becomes 16 and even 1e308, far beyond the
  // range of a float, becomes 16. One infinite or NaN axis drops the whole reading.
  const std::vector<Case> cases = {
      {{0.5, -1, 0.25, 0}, engine::TiltReading{0.5, -1, 0.25, 0}},
      {{16, -16, 16, 0}, engine::TiltReading{16, -16, 16, 0}},
      {{3e37, -3e37, 17, 0}, engine::TiltReading{16, -16, 16, 0}},
      {{1e308, 0, -1e308, 0}, engine::TiltReading{16, 0, -16, 0}},
      {{kInf, 0, 0, 0}, std::nullopt},
      {{0, -kInf, 0, 0}, std::nullopt},
      {{0, 0, kNaN, 0}, std::nullopt},
  };
  std::optional<engine::TiltReading> received;
  engine::TiltListener listener;
  listener.onReading = [&](const engine::TiltReading& r) { received = r; };
  t->app().events().addTiltListener(layer, std::move(listener));
  t->app().setAccelerometerEnabled(true);
  for (const Case& c : cases) {
    // Without the reset, the reading of the case before would pass for one heard now.
    received.reset();
    t->app().dispatch(engine::InputEvent::tiltReading(c.sent));
    // Stops the test on a mismatch, because the lines below read both optionals.
    ASSERT_EQ(received.has_value(), c.heard.has_value())
        << c.sent.x << " " << c.sent.y << " " << c.sent.z;
    if (!received) continue;
    EXPECT_EQ(received->x, c.heard->x);
    EXPECT_EQ(received->y, c.heard->y);
    EXPECT_EQ(received->z, c.heard->z);
  }
}

}  // namespace
