#include "game/app/screen.h"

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

void replaceScreen(std::unique_ptr<engine::Scene> screen, double fadeSeconds) {
  engine::App::current().replaceScene(std::move(screen), fadeSeconds);
}

}  // namespace roomcode
