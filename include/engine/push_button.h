#pragma once
// A button showing one picture. It takes a touch that begins on it and reports a click when
// that touch also ends on it. By default it swallows the touches it takes, so nodes behind it
// never see them.

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/renderer.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/texture_cache.h"

namespace engine {

class PushButton : public Node {
 public:
  static std::unique_ptr<PushButton> create(TextureCache& textures, std::string normalImage);
  PushButton(TextureCache& textures, std::string normalImage);

  void setOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }
  void setSwallowTouches(bool swallow);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // Between a touch that began on the button and its end.
  bool isPressed() const { return pressed_; }

  std::string_view kind() const override { return "PushButton"; }
  void draw(RenderContext& context, const Transform2D& nodeToWorld) const override;
  void describe(nlohmann::json& entry) const override;

 protected:
  // The button hears touches from when it is in an app's scene.
  void onAttached() override;

 private:
  std::string normalImage_;
  TextureUse texture_;
  std::function<void()> onClick_;
  ListenerId listener_ = 0;
  bool swallowTouches_ = true;
  bool enabled_ = true;
  bool pressed_ = false;
};

}  // namespace engine
