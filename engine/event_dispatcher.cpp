/*
 * Keeps touch, key and tilt listeners, each tied to an owner node, and delivers an input event to
 * those whose owners are in the running tree, front-most first. An event first has the matching
 * listeners gathered into ordered_, which the handler for its kind then walks. A touch belongs to
 * the listeners that accepted its beginning, and its later events go to them alone. Removal only
 * marks an entry; purgeRetired frees it and must not run while an event is being delivered.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/node.h"

namespace engine {

ListenerId EventDispatcher::add(Node* owner, Entry entry) {
  assert(owner && "EventDispatcher: a listener needs an owner node.");
  owner->markRegistered();
  entry.id = nextId_++;
  entry.owner = owner;
  // Each entry has its own allocation, so growth of the list during a handler moves the owning
  // pointers but not the entries that ordered_ points to.
  listeners_.push_back(std::make_unique<Entry>(std::move(entry)));
  return listeners_.back()->id;
}

ListenerId EventDispatcher::addTouchListener(Node* owner, TouchListener listener) {
  Entry entry;
  entry.kind = Kind::Touch;
  entry.touch = std::move(listener);
  return add(owner, std::move(entry));
}

ListenerId EventDispatcher::addKeyListener(Node* owner, KeyListener listener) {
  Entry entry;
  entry.kind = Kind::Key;
  entry.key = std::move(listener);
  return add(owner, std::move(entry));
}

ListenerId EventDispatcher::addTiltListener(Node* owner, TiltListener listener) {
  Entry entry;
  entry.kind = Kind::Tilt;
  entry.tilt = std::move(listener);
  return add(owner, std::move(entry));
}

void EventDispatcher::removeListener(ListenerId id) {
  if (Entry* entry = find(id)) entry->alive = false;
}

void EventDispatcher::setSwallowTouches(ListenerId id, bool swallow) {
  if (Entry* entry = find(id)) entry->touch.swallowTouches = swallow;
}

void EventDispatcher::removeAllFor(const Node* owner) {
  // Once its entries are marked, the owner may be destroyed before the purge, which does not look
  // at the owner of a dead entry.
  for (auto& entry : listeners_) {
    if (entry->owner == owner) entry->alive = false;
  }
}

EventDispatcher::Entry* EventDispatcher::find(ListenerId id) {
  for (auto& entry : listeners_) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

void EventDispatcher::collectInPriorityOrder(Kind kind, const Node& root) {
  // Walk the tree in drawing order (children below zero, the node, the rest); reversing that
  // puts the front-most node first.
  ordered_.clear();
  struct Visitor {
    EventDispatcher& self;
    Kind kind;
    // Backwards, so that after the final reversal one node's listeners keep the order in
    // which they were added.
    void listenersOf(const Node& node) {
      for (auto it = self.listeners_.rbegin(); it != self.listeners_.rend(); ++it) {
        const auto& entry = *it;
        if (entry->alive && entry->kind == kind && entry->owner == &node) {
          self.ordered_.push_back(entry.get());
        }
      }
    }
    void visit(const Node& node) {
      // A node that is not running hides its whole subtree from input, not just its own listeners.
      if (!node.isRunning()) return;
      const auto& children = node.childrenInDrawOrder();
      std::size_t i = 0;
      for (; i < children.size() && children[i]->zOrder() < 0; ++i) visit(*children[i]);
      listenersOf(node);
      for (; i < children.size(); ++i) visit(*children[i]);
    }
  };
  // A node with listeners n1 and n2, a child A below zero and a child B above is gathered as A,
  // n2, n1, B, and reversed to B, n1, n2, A.
  Visitor{*this, kind}.visit(root);
  std::reverse(ordered_.begin(), ordered_.end());
}

void EventDispatcher::dispatch(const InputEvent& event, const Node& root) {
  switch (event.type) {
    case InputType::TouchBegan:
    case InputType::TouchMoved:
    case InputType::TouchEnded:
    case InputType::TouchCancelled:
      collectInPriorityOrder(Kind::Touch, root);
      dispatchTouch(event);
      break;
    case InputType::KeyReleased:
      collectInPriorityOrder(Kind::Key, root);
      dispatchKey(event);
      break;
    case InputType::Tilt:
      collectInPriorityOrder(Kind::Tilt, root);
      dispatchTilt(event);
      break;
    default:
      break;
  }
}

// Entries stay where they are until purgeRetired at the end of the frame, so the pointers in
// ordered_ remain valid while handlers add or remove listeners; removed ones are skipped.
void EventDispatcher::dispatchTouch(const InputEvent& event) {
  for (Entry* entry : ordered_) {
    if (!entry->alive) continue;
    auto claim =
        std::find(entry->claimedTouches.begin(), entry->claimedTouches.end(), event.touchId);
    const bool claimed = claim != entry->claimedTouches.end();
    if (event.type == InputType::TouchBegan) {
      if (claimed || !entry->touch.onBegan) continue;
      // A handler that returns false declines the touch: it gets none of its later events, and
      // listeners further back are still asked.
      if (!entry->touch.onBegan(Touch{event.touchId, event.location, event.location})) continue;
      entry->claimedTouches.push_back(event.touchId);
      entry->startLocation = event.location;
      // Listeners behind a swallowing one never see the beginning, so they hold no claim and stay
      // out of the rest of this touch as well.
      if (entry->touch.swallowTouches) break;
      continue;
    }
    if (!claimed) continue;
    const Touch touch{event.touchId, event.location, entry->startLocation};
    // The claim goes before the handler runs, so the touch no longer counts as under way inside
    // it, and the iterator is not used after a handler could have changed the list.
    if (event.type != InputType::TouchMoved) entry->claimedTouches.erase(claim);
    const auto& handler = event.type == InputType::TouchMoved   ? entry->touch.onMoved
                          : event.type == InputType::TouchEnded ? entry->touch.onEnded
                                                                : entry->touch.onCancelled;
    if (handler) handler(touch);
  }
}

void EventDispatcher::dispatchKey(const InputEvent& event) {
  // One event object is passed along to all handlers, so a consumed mark set by one stops those
  // behind it.
  KeyEvent keyEvent(event.key);
  for (Entry* entry : ordered_) {
    if (!entry->alive || !entry->key.onReleased) continue;
    entry->key.onReleased(keyEvent);
    if (keyEvent.isConsumed()) break;
  }
}

void EventDispatcher::dispatchTilt(const InputEvent& event) {
  for (Entry* entry : ordered_) {
    if (entry->alive && entry->tilt.onReading) entry->tilt.onReading(event.tilt);
  }
}

void EventDispatcher::cancelClaims() {
  // No onCancelled handler is called. Fingers still down are simply ignored until they begin a new
  // touch.
  for (auto& entry : listeners_) entry->claimedTouches.clear();
}

bool EventDispatcher::hasTouchUnderWay() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](const std::unique_ptr<Entry>& e) {
    return e->alive && !e->claimedTouches.empty();
  });
}

void EventDispatcher::purgeRetired() {
  // The alive test comes first, so an owner is only asked while its listener is still registered;
  // such an owner must still exist here.
  std::erase_if(listeners_,
                [](const std::unique_ptr<Entry>& e) { return !e->alive || e->owner->isRetired(); });
}

}  // namespace engine
