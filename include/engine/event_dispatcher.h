#pragma once
// Listeners for single touches, released keys and tilt readings, each owned by a node.
//
// Priority follows the scene graph: the node drawn last (front-most) hears an event first.
// A touch listener claims a touch by returning true when it begins; only claimers hear its
// moves and end, and a claimer that swallows keeps later listeners from seeing the touch at
// all. A key event can be consumed, which stops it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/input_event.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;       // design units
  Vec2 startLocation;  // where the touch began
};

struct TouchListener {
  std::function<bool(const Touch&)> onBegan;  // true claims the touch
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;
  bool swallowTouches = false;
};

class KeyEvent {
 public:
  explicit KeyEvent(KeyCode key) : key_(key) {}
  KeyCode key() const { return key_; }
  // No listener after this one hears the key.
  void stopPropagation() { consumed_ = true; }
  bool isConsumed() const { return consumed_; }

 private:
  KeyCode key_;
  bool consumed_ = false;
};

struct KeyListener {
  std::function<void(KeyEvent&)> onReleased;
};

struct TiltListener {
  std::function<void(const TiltReading&)> onReading;
};

using ListenerId = std::uint64_t;

class EventDispatcher {
 public:
  ListenerId addTouchListener(Node* owner, TouchListener listener);
  ListenerId addKeyListener(Node* owner, KeyListener listener);
  ListenerId addTiltListener(Node* owner, TiltListener listener);
  void removeListener(ListenerId id);
  void setSwallowTouches(ListenerId id, bool swallow);
  void removeAllFor(const Node* owner);

  // Delivers one event (design units) to the listeners of running nodes under `root`.
  void dispatch(const InputEvent& event, const Node& root);
  // Forgets every claimed touch (the screen changed).
  void cancelClaims();
  // Whether a listener holds a touch that has not ended yet.
  bool hasTouchUnderWay() const;
  void purgeRetired();
  std::size_t size() const { return listeners_.size(); }

 private:
  enum class Kind { Touch, Key, Tilt };
  struct Entry {
    ListenerId id = 0;
    Node* owner = nullptr;
    Kind kind = Kind::Touch;
    bool alive = true;
    TouchListener touch;
    KeyListener key;
    TiltListener tilt;
    std::vector<int> claimedTouches;
    Vec2 startLocation;
  };
  ListenerId add(Node* owner, Entry entry);
  // The live listeners of one kind under `root`, front-most first, into ordered_.
  void collectInPriorityOrder(Kind kind, const Node& root);
  Entry* find(ListenerId id);
  void dispatchTouch(const InputEvent& event);
  void dispatchKey(const InputEvent& event);
  void dispatchTilt(const InputEvent& event);

  // Held by pointer: a handler may add listeners while it runs, and must not be moved meanwhile.
  std::vector<std::unique_ptr<Entry>> listeners_;
  std::vector<Entry*> ordered_;  // scratch, kept to avoid allocating per event
  ListenerId nextId_ = 1;
};

}  // namespace engine
