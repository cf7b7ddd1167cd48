#include "engine/state_hash.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/node.h"
#include "engine/physics_body.h"

namespace engine {
namespace {

// FNV-1a, 64 bits: small, stable across platforms and builds, good enough to tell states apart.
class Fnv1a {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= 0x100000001b3ull;
    }
  }
  // The float's own bytes: the same bits std::bit_cast would give, which the web build's
  // standard library lacks.
  void real(float f) { bytes(&f, sizeof f); }
  void integer(std::int64_t n) { bytes(&n, sizeof n); }
  void text(std::string_view s) {
    integer(static_cast<std::int64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  void point(Vec2 v) {
    real(v.x);
    real(v.y);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

void hashNode(const Node& node, Fnv1a& hash) {
  hash.text(node.kind());
  hash.text(node.name());
  hash.point(node.position());
  hash.point(node.anchorPoint());
  hash.real(node.contentSize().width);
  hash.real(node.contentSize().height);
  hash.real(node.scaleX());
  hash.real(node.scaleY());
  hash.integer(node.zOrder());
  hash.integer(static_cast<std::int64_t>(node.isVisible()));
  hash.integer(
      static_cast<std::int64_t>(node.color().r << 16 | node.color().g << 8 | node.color().b));
  hash.integer(static_cast<std::int64_t>(node.opacity()));
  // What the node shows (picture path, text, font) as it describes itself.
  nlohmann::json shown = nlohmann::json::object();
  node.describe(shown);
  hash.text(shown.dump());
  if (const PhysicsBody* body = node.physicsBody()) {
    hash.point(body->position());
    hash.point(body->velocity());
  }
  hash.integer(static_cast<std::int64_t>(node.children().size()));
  for (const Node* child : node.childrenInDrawOrder()) hashNode(*child, hash);
}

}  // namespace

std::uint64_t stateHash(const Node& root) {
  Fnv1a hash;
  hashNode(root, hash);
  return hash.value();
}

}  // namespace engine
