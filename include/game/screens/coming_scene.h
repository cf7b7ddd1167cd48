#pragma once
// The coming-soon screen shown after the last level. Its back key leads to level select.

#include <memory>
#include <string_view>

#include "engine/scene.h"

namespace roomcode {

class Game;

class ComingScene : public engine::Layer {
 public:
  static constexpr std::string_view kScreenName = "ComingScene";
  static constexpr std::string_view kPicture = "Image/coming.jpg";

  static std::unique_ptr<engine::Scene> createScene(Game& game);

  explicit ComingScene(Game& game) : game_(game) {}

  bool init() override;

 private:
  Game& game_;
};

}  // namespace roomcode
