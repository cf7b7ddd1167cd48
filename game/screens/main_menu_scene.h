#pragma once
// The main menu: play (to level select), like and more (requests to the host). Its back key
// asks the host to close the app.

#include <memory>
#include <string_view>

#include "engine/scene.h"

namespace roomcode {

class MainMenuScene : public engine::Layer {
 public:
  static constexpr std::string_view kScreenName = "MainMenuScene";
  static constexpr float kSideButtonScale = 0.95f;

  static std::unique_ptr<engine::Scene> createScene();

  bool init() override;

 private:
  void addSideButton(const char* name, const char* picture, engine::Vec2 position,
                     bool (*hostCall)());
};

}  // namespace roomcode
