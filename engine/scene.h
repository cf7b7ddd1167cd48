#pragma once
// Scene: the root of one screen, as big as the visible design surface. Layer: a full-screen
// node that screens derive from to hold their pictures and listeners.

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class Scene : public Node {
 public:
  static std::unique_ptr<Scene> create();
  Scene();

  std::string_view kind() const override { return "Scene"; }
};

class Layer : public Node {
 public:
  Layer();

  std::string_view kind() const override { return "Layer"; }
};

}  // namespace engine
