#pragma once
// A fingerprint of a scene's state: every node's kind, name, position, anchor, size, scale,
// z-order, visibility, tint and opacity, what it shows (its picture or text), and its physics
// body's position and velocity, taken bit for bit. Two runs of the same inputs give the same
// value; any difference in any float, however small, changes it. Feedback-only nodes
// (Node::setFeedbackOnly) and their subtrees are left out.

#include <cstdint>

namespace engine {

class Node;

std::uint64_t stateHash(const Node& root);

}  // namespace engine
