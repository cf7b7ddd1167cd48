/*
 * Turns the running scene into JSON that a reader or a script can compare. One walk describes the
 * nodes as a nested tree in draw order, a second gathers state fields into one flat object, and a
 * hash stands for the whole scene. Taking a dump also empties the sound and haptics recorders it
 * is given, so two dumps in a row do not report the same effects twice.
 */
#include "program/dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/app.h"
#include "engine/key_value_store.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "engine/state_hash.h"
#include "game/app/game.h"
#include "game/app/progress.h"

namespace roomcode {
namespace {

// Floats printed through double show their binary noise (0.3 → 0.30000001192092896); the
// shortest decimal that reads back as the same float is what a reader expects.
double tidy(float value) {
  char buffer[32];
  // One byte is held back for the terminator, which to_chars does not write and strtod needs.
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

// Describes a node and, by recursion, everything below it. An empty name, a white tint and an
// empty child list are left out to keep the dump short. The node's own describe runs before the
// position and size are written, so those shared keys win over any it sets under the same names.
nlohmann::json describeNode(const engine::Node& node) {
  nlohmann::json entry;
  entry["kind"] = node.kind();
  if (!node.name().empty()) entry["name"] = node.name();
  node.describe(entry);

  // A position is relative to the parent, so the parent converts it; a node without one is already
  // in world units.
  const engine::Vec2 world = node.parent() != nullptr
                                 ? node.parent()->convertToWorldSpace(node.position())
                                 : node.position();
  const engine::Transform2D toWorld = node.nodeToWorldTransform();
  const engine::Size size = node.contentSize();
  entry["x"] = tidy(world.x);
  entry["y"] = tidy(world.y);
  // Size uses the scale of the whole chain while "scale" is the node's own: 100 wide at 0.5 under
  // a parent at 2 gives w 100 and scale 0.5.
  entry["w"] = tidy(size.width * toWorld.scaleX);
  entry["h"] = tidy(size.height * toWorld.scaleY);
  entry["scale"] = tidy(node.scale());
  entry["visible"] = node.isVisible();
  entry["z"] = node.zOrder();
  if (node.color() != engine::kWhite) {
    entry["tint"] = {node.color().r, node.color().g, node.color().b};
  }
  if (!node.children().empty()) {
    nlohmann::json children = nlohmann::json::array();
    for (const engine::Node* child : node.childrenInDrawOrder())
      children.push_back(describeNode(*child));
    entry["nodes"] = std::move(children);
  }
  return entry;
}

// As text: JSON numbers lose the low bits of a 64-bit value in many readers.
std::string hexHash(std::uint64_t hash) {
  // Sixteen digits and the terminator; zero padding keeps the length fixed, so 255 ends in "ff"
  // after fourteen zeros.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

// Every node is handed the same object, parents before their children, so the fields are not
// nested by node.
void collectState(const engine::Node& node, nlohmann::json& state) {
  node.describeState(state);
  for (const auto& child : node.children()) collectState(*child, state);
}

}  // namespace

// The app is given the address of started_, so this record must stay in place while attached, and
// the app must outlive it.
HapticsRecord::HapticsRecord(engine::App& app) : app_(app) {
  app_.haptics().attachRecorder(&started_);
}

HapticsRecord::~HapticsRecord() { app_.haptics().attachRecorder(nullptr); }

// Leaves an empty vector at the same address, so recording goes on without attaching again.
std::vector<std::string> HapticsRecord::take() { return std::exchange(started_, {}); }

nlohmann::json dumpRunningScreen(engine::App& app, engine::SoundRecorder* startedSounds,
                                 HapticsRecord* haptics) {
  nlohmann::json dump;
  const engine::Scene* scene = app.runningScene();
  dump["scene"] = scene != nullptr ? scene->name() : "";
  // Whole frames of 1/60 s: rounding to the microsecond hides the binary noise of the sum.
  dump["time"] = std::round(app.gameTime() * 1e6) / 1e6;
  if (const engine::Scene* incoming = app.incomingScene()) dump["fadingTo"] = incoming->name();
  // The key is left out when the app's client is not a Game.
  if (const auto* game = dynamic_cast<const Game*>(app.client()))
    dump["language"] = game->language();

  std::optional<int> best = app.store().findInt(Progress::kBestLevelKey);
  // A pair that starts with a string makes this an object; the key stays, with null, when no level
  // is stored.
  dump["store"] = {
      {std::string(Progress::kBestLevelKey), best ? nlohmann::json(*best) : nlohmann::json()}};

  nlohmann::json nodes = nlohmann::json::array();
  nlohmann::json state = nlohmann::json::object();
  if (scene != nullptr) {
    for (const engine::Node* child : scene->childrenInDrawOrder())
      nodes.push_back(describeNode(*child));
    // Begins at the scene itself, whose own fields count too, while "nodes" begins at its
    // children.
    collectState(*scene, state);
  }
  dump["nodes"] = std::move(nodes);
  dump["state"] = std::move(state);
  dump["stateHash"] = scene != nullptr ? hexHash(engine::stateHash(*scene)) : "";
  dump["sounds"] =
      startedSounds != nullptr ? startedSounds->takeStarted() : std::vector<std::string>{};
  dump["haptics"] = haptics != nullptr ? nlohmann::json(haptics->take()) : nlohmann::json::array();
  return dump;
}

}  // namespace roomcode
