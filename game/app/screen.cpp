/*
 * Places things within the visible area, fills the space around a letterboxed design with scenery,
 * and shows short notes over the running scene. Scenery is found by file name: prefetchScenery and
 * addScenery both ask sceneryShownFor, so the picture loaded ahead is the one drawn later. Notes
 * go on the first child of the running scene, which holds at most one at a time if they are put
 * there only by showNote.
 */
#include "game/app/screen.h"

#include <cassert>

#include "engine/bitmap_label.h"
#include "engine/sprite.h"
#include "game/app/game.h"
#include "game/app/language.h"

namespace roomcode {

engine::App& gameApp(Game& game) { return game.app(); }

void listenForBackKey(engine::Node& owner, std::function<void(engine::KeyEvent&)> onBack) {
  engine::KeyListener listener;
  listener.onReleased = [onBack = std::move(onBack)](engine::KeyEvent& event) {
    if (event.key() == engine::KeyCode::Back) onBack(event);
  };
  owner.requireApp().events().addKeyListener(&owner, std::move(listener));
}

// Fractions count from the visible origin, which need not be 0: with origin x 10 and width 200,
// fraction 0.5 gives 110.
engine::Vec2 visiblePoint(const engine::App& app, float fractionX, float fractionY) {
  const engine::Size visible = app.visibleSize();
  const engine::Vec2 origin = app.visibleOrigin();
  return {origin.x + fractionX * visible.width, origin.y + fractionY * visible.height};
}

engine::Size textRoomOnStrip(engine::Size strip, float textScale) {
  // Clear of the strip's rounded ends.
  const float ends = strip.height / 2;
  return {(strip.width - 2 * ends) / textScale, strip.height / textScale};
}

// Swaps the extension: "Image/room.png" gives "Image/room.scenery.jpg". A name without a dot is
// kept whole, as rfind then returns npos.
std::string sceneryPicture(std::string_view backgroundPicture) {
  return std::string(backgroundPicture.substr(0, backgroundPicture.rfind('.'))) + ".scenery.jpg";
}

namespace {

// The scenery of that background where the frame's shape shows scenery and the background has
// any (a picture source with a bleed gives it): "" otherwise.
std::string sceneryShownFor(engine::App& app, std::string_view backgroundPicture) {
  if (app.view() == nullptr || !app.view()->isLetterboxed()) return "";
  std::string picture = sceneryPicture(backgroundPicture);
  return app.textures().hasFile(picture) ? picture : "";
}

}  // namespace

void prefetchScenery(engine::App& app, std::string_view backgroundPicture) {
  const std::string picture = sceneryShownFor(app, backgroundPicture);
  if (!picture.empty()) app.textures().prefetch(picture);
}

void addScenery(engine::Node& layer, std::string_view backgroundPicture) {
  auto* scene = dynamic_cast<engine::Scene*>(layer.parent());
  assert(scene != nullptr && "addScenery is called on a screen's layer, once it is in its scene");
  // The layout function can run after this call has returned, so it owns a copy of the name
  // instead of the view. It asks for the scenery again on each run, as the frame's shape may have
  // changed.
  scene->setOutsideLayout([background = std::string(backgroundPicture)](engine::Scene& shown) {
    engine::App& app = shown.requireApp();
    const std::string picture = sceneryShownFor(app, background);
    if (picture.empty()) return;
    const engine::Vec2 centre = visiblePoint(app, 0.5f, 0.5f);
    // One copy in the middle and one flush on each side: with centre 360 and width 720 they stand
    // at 360, -360 and 1080.
    for (int copy : {0, -1, 1}) {
      auto scenery = engine::Sprite::create(app.textures(), picture);
      const float width = scenery->contentSize().width;
      // A picture without a width would put all three copies on the same spot, so none is added.
      if (width <= 0.0f) return;
      scenery->setPosition(centre.x + static_cast<float>(copy) * width, centre.y);
      shown.outside().addChild(std::move(scenery));
    }
  });
}

void showNote(engine::App& app, std::string text) {
  engine::Scene* scene = app.runningScene();
  if (scene == nullptr || scene->children().empty()) return;
  engine::Node& layer = *scene->children()[0];
  // A new note replaces the one still showing. The loop must end right after the removal, because
  // that changes the list being walked.
  for (const auto& child : layer.children()) {
    if (child->name() == "note") {
      child->removeFromParent();
      break;
    }
  }
  auto strip = engine::Sprite::create(app.textures(), "Image/note.png");
  strip->setName("note");
  strip->setFeedbackOnly(true);
  strip->setPosition(visiblePoint(app, 0.5f, 0.13f));
  // Translation needs the Game; an app with another client shows the text as it was given.
  if (const auto* game = dynamic_cast<const Game*>(app.client()))
    text = roomcode::text(*game, text);
  auto label = engine::BitmapLabel::create(app.fonts(), "fonts/hint.fnt", std::move(text));
  label->setFitLimit(textRoomOnStrip(strip->contentSize(), kNoteTextScale));
  label->setScale(kNoteTextScale);
  label->setPosition(0.5f * strip->contentSize().width, 0.5f * strip->contentSize().height);
  strip->addChild(std::move(label));
  // The layer owns the strip from here on, and the plain pointer serves only to let the note
  // remove itself when its time is up.
  engine::Sprite* shown = layer.addChild(std::move(strip), 20);
  shown->scheduleOnce([shown] { shown->removeFromParent(); }, kNoteSeconds);
}

void replaceScreen(engine::App& app, std::unique_ptr<engine::Scene> screen, double fadeSeconds) {
  app.replaceScene(std::move(screen), fadeSeconds);
}

}  // namespace roomcode
