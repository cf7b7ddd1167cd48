#include "game/app/screen.h"

#include "engine/bitmap_label.h"
#include "engine/sprite.h"

namespace roomcode {

void listenForBackKey(engine::Node& owner, std::function<void(engine::KeyEvent&)> onBack) {
  engine::KeyListener listener;
  listener.onReleased = [onBack = std::move(onBack)](engine::KeyEvent& event) {
    if (event.key() == engine::KeyCode::Back) onBack(event);
  };
  engine::App::current().events().addKeyListener(&owner, std::move(listener));
}

engine::Vec2 visiblePoint(float fractionX, float fractionY) {
  const engine::App& app = engine::App::current();
  const engine::Size visible = app.visibleSize();
  const engine::Vec2 origin = app.visibleOrigin();
  return {origin.x + fractionX * visible.width, origin.y + fractionY * visible.height};
}

void showNote(std::string text) {
  engine::Scene* scene = engine::App::current().runningScene();
  if (scene == nullptr || scene->children().empty()) return;
  engine::Node& layer = *scene->children()[0];
  for (const auto& child : layer.children()) {
    if (child->name() == "note") {
      child->removeFromParent();
      break;
    }
  }
  auto strip = engine::Sprite::create("Image/note.png");
  strip->setName("note");
  strip->setFeedbackOnly(true);
  strip->setPosition(visiblePoint(0.5f, 0.13f));
  auto label = engine::BitmapLabel::create("fonts/hint.fnt", std::move(text));
  label->setScale(0.4f);
  label->setPosition(0.5f * strip->contentSize().width, 0.5f * strip->contentSize().height);
  strip->addChild(std::move(label));
  engine::Sprite* shown = layer.addChild(std::move(strip), 20);
  shown->scheduleOnce([shown] { shown->removeFromParent(); }, kNoteSeconds);
}

void replaceScreen(std::unique_ptr<engine::Scene> screen, double fadeSeconds) {
  engine::App::current().replaceScene(std::move(screen), fadeSeconds);
}

}  // namespace roomcode
