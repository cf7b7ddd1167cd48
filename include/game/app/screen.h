#pragma once
// How every screen is built and left.
//
// A screen is a scene holding exactly one layer, whose class is the screen's class and which is
// made with the game it belongs to. The layer is allocated without throwing, put in its scene
// (so that it reaches the app's services) and initialised; when either fails the scene is
// returned empty, so a broken screen shows black instead of taking the game down.

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "engine/app.h"
#include "engine/event_dispatcher.h"
#include "engine/scene.h"

namespace roomcode {

class Game;

// The fades between screens.
inline constexpr double kScreenFadeSeconds = 1.0;

// The app a game plays on (game.h, without including it in every screen's header).
engine::App& gameApp(Game& game);

// Builds the screen's layer into `scene` (a plain one, or one with a physics world).
template <class LayerT, class... Args>
std::unique_ptr<engine::Scene> buildScreenIn(std::unique_ptr<engine::Scene> scene, Game& game,
                                             std::string_view screenName, Args&&... args) {
  scene->setName(std::string(screenName));
  std::unique_ptr<LayerT> layer(new (std::nothrow) LayerT(game, std::forward<Args>(args)...));
  if (!layer) return scene;
  LayerT* added = scene->addChild(std::move(layer), 0);
  if (!added->init()) added->removeFromParent();
  return scene;
}

template <class LayerT, class... Args>
std::unique_ptr<engine::Scene> buildScreen(Game& game, std::string_view screenName,
                                           Args&&... args) {
  return buildScreenIn<LayerT>(engine::Scene::create(gameApp(game)), game, screenName,
                               std::forward<Args>(args)...);
}

// The back key (released) calls `onBack` with the key event, which it may consume; other keys
// are ignored.
void listenForBackKey(engine::Node& owner, std::function<void(engine::KeyEvent&)> onBack);

// A point given as fractions of the visible size, from the visible origin: where screens
// place their pictures.
engine::Vec2 visiblePoint(const engine::App& app, float fractionX, float fractionY);

// The scenery drawn for a background picture past the design's edges ("Image/mainbg.jpg":
// "Image/mainbg.scenery.jpg"), shown outside the design around the screen `layer` belongs to,
// with copies to its left and right for a landscape frame. Shown only while the frame's shape
// leaves room outside the design, so that a phone of the design's shape decodes none of it, and
// only where the background has scenery (a room pack's may have none: then bars show); a frame
// that changes shape while the screen shows gains or loses it with the next frame.
void addScenery(engine::Node& layer, std::string_view backgroundPicture);
std::string sceneryPicture(std::string_view backgroundPicture);
// Has the backend decode that scenery ahead, where the frame's shape will show it.
void prefetchScenery(engine::App& app, std::string_view backgroundPicture);

// A short line of text over the running screen, for a moment: what the game says when a
// request has nowhere to go here. A new note replaces the one showing.
inline constexpr double kNoteSeconds = 2.5;
inline constexpr float kNoteTextScale = 0.4f;
void showNote(engine::App& app, std::string text);
// The room a note's words have on its strip, in the font's pixels at `textScale`.
engine::Size textRoomOnStrip(engine::Size strip, float textScale);

// Replaces the running screen through a fade to black (screens go through goTo, navigation.h).
void replaceScreen(engine::App& app, std::unique_ptr<engine::Scene> screen,
                   double fadeSeconds = kScreenFadeSeconds);

}  // namespace roomcode
