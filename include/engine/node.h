#pragma once
// Node: one element of the scene graph.
//
// Sections: tree (children owned by their parent, z-order stable among equals, deferred
// destruction), geometry (position of the anchor point in the parent, scale, bounding box),
// look (visibility, tint, opacity), running state (only nodes of the running scene get
// actions, timers and events), and the hooks subclasses override (init, draw, describe).
//
// Coordinates of a child are relative to its parent's lower-left corner (y up), whatever the
// parent's anchor point: a label placed at (130, 120) on a panel picture sits 130 units right
// of and 120 units above the picture's lower-left corner.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Action;
class App;
class PhysicsBody;
class RenderContext;

class Node {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Builds what a subclass needs once it is constructed; false means it could not.
  virtual bool init() { return true; }

  // --- tree -----------------------------------------------------------------------------------
  template <class T>
  T* addChild(std::unique_ptr<T> child, int zOrder = 0) {
    T* raw = child.get();
    adopt(std::unique_ptr<Node>(std::move(child)), zOrder);
    return raw;
  }
  // Detaches this node from its parent at once (it is no longer drawn, run or touched) and
  // destroys it at the end of the frame, so a node may remove itself in its own handler.
  void removeFromParent();
  void removeAllChildren();
  Node* parent() const { return parent_; }
  // Children in the order they were added.
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  // Children in drawing order: by z-order, and by order of addition among equal z-orders.
  const std::vector<Node*>& childrenInDrawOrder() const;
  // Root of the tree this node is in (itself when it has no parent).
  const Node* root() const;

  int zOrder() const { return zOrder_; }
  void setZOrder(int zOrder);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // What sort of node this is, for dumps ("Node", "Sprite", "Label", …).
  virtual std::string_view kind() const { return "Node"; }

  // --- geometry -------------------------------------------------------------------------------
  Vec2 position() const { return position_; }
  void setPosition(Vec2 position) { position_ = position; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  // Normalised: (0, 0) is the lower-left corner of the content, (0.5, 0.5) its centre.
  Vec2 anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Vec2 anchor) { anchorPoint_ = anchor; }
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size) { contentSize_ = size; }
  float scale() const { return scaleX_; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void setScale(float scale) { scaleX_ = scaleY_ = scale; }
  void setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
  }

  Transform2D nodeToParentTransform() const;
  Transform2D nodeToWorldTransform() const;
  // The content rectangle in the parent's coordinates.
  Rect boundingBox() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  // Whether a world point lies on the content rectangle, edges included.
  bool containsWorldPoint(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 localPoint) const;

  // --- look -----------------------------------------------------------------------------------
  bool isVisible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  // True when this node and all its ancestors are visible.
  bool isVisibleInTree() const;
  // The tint multiplies the node's own pictures; children keep their own.
  Color3B color() const { return color_; }
  void setColor(Color3B color) { color_ = color; }
  std::uint8_t opacity() const { return opacity_; }
  void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
  // A node that only answers the player (a light, a pressed key, a caption) and holds no state
  // of the game is left out of the state hash, with its subtree, so that feedback can be added
  // or restyled without breaking the runs the hash holds. Dumps still list it.
  bool isFeedbackOnly() const { return feedbackOnly_; }
  void setFeedbackOnly(bool feedbackOnly) { feedbackOnly_ = feedbackOnly; }

  // --- running state --------------------------------------------------------------------------
  // A node runs while it belongs to the running scene; only running nodes advance their actions
  // and timers and hear events.
  bool isRunning() const { return running_; }
  // Removed (or its scene ended): it will be destroyed at the end of the frame.
  bool isRetired() const { return retired_; }

  // The app whose services this node uses: its scene's, given to the node when it joins the
  // scene's tree (null before). A node registers with the services only once it has one: the
  // actions, timers and updates asked for before wait on the node until then.
  App* app() const { return app_; }
  // The app, for code that runs only on a node of an app's scene; asserts otherwise.
  App& requireApp() const;

  // Shorthands for the app's services, with this node as the target.
  void runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  void scheduleOnce(std::function<void()> callback, double delaySeconds);
  void scheduleUpdate(std::function<void(float dt)> update,
                      std::function<bool()> hasWork = nullptr);

  // --- physics --------------------------------------------------------------------------------
  // The node owns its body; the body joins the scene's world while the node runs there.
  void setPhysicsBody(std::unique_ptr<PhysicsBody> body);
  PhysicsBody* physicsBody() const { return physicsBody_.get(); }

  // --- hooks ----------------------------------------------------------------------------------
  // Draws this node's own pictures (not its children) with the given node-to-world transform.
  virtual void draw(RenderContext& context, const Transform2D& nodeToWorld) const;
  // Adds this node's own fields ("image", "text", …) to its entry in a dump.
  virtual void describe(nlohmann::json& entry) const;
  // Adds the fields a screen keeps ("currentPage", "doorOpen", …) to the dump's state.
  virtual void describeState(nlohmann::json& state) const;

  // Runs (or stops running) this node and its subtree. The app calls this for scenes.
  void setRunningInTree(bool running);
  // Marks this node and its subtree for destruction; the app's services drop their entries.
  void retireTree();
  // Set by the app's services when they keep an entry targeting this node, so that the
  // destructor knows to have them forget it.
  void markRegistered() { registered_ = true; }

 protected:
  virtual void onEnter() {}
  virtual void onExit() {}
  // Called once, when the node (or a tree it is in) is given its app.
  virtual void onAttached() {}
  // A scene gives itself, and so its future children, the app it is made for.
  void attachTo(App& app);

 private:
  void adopt(std::unique_ptr<Node> child, int zOrder);
  void registerPending();
  void joinPhysicsWorld();
  void leavePhysicsWorld();
  std::unique_ptr<Node> detachChild(Node* child);

  Node* parent_ = nullptr;
  App* app_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  mutable std::vector<Node*> drawOrder_;
  mutable bool drawOrderDirty_ = false;
  std::uint64_t arrival_ = 0;  // when it was added to its parent, for stable z-ordering
  int zOrder_ = 0;
  std::string name_;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;

  bool visible_ = true;
  Color3B color_ = kWhite;
  std::uint8_t opacity_ = 255;
  bool feedbackOnly_ = false;

  std::unique_ptr<PhysicsBody> physicsBody_;

  // Asked for before the node had an app, each kind in the order asked.
  struct PendingTimer {
    double delaySeconds;
    std::function<void()> callback;
  };
  std::vector<std::unique_ptr<Action>> pendingActions_;
  std::vector<PendingTimer> pendingTimers_;
  struct PendingUpdate {
    std::function<void(float dt)> update;
    std::function<bool()> hasWork;
  };
  std::vector<PendingUpdate> pendingUpdates_;

  bool running_ = false;
  bool retired_ = false;
  bool registered_ = false;
};

}  // namespace engine
