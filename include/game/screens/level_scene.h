#pragma once
// Level select: four pages of fifteen cells, paged by horizontal swipes. A cell up to the best
// level is a button that starts its level; the others show a lock.

#include <array>
#include <memory>
#include <string_view>

#include "engine/event_dispatcher.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace roomcode {

class Game;

class LevelScene : public engine::Layer {
 public:
  static constexpr std::string_view kScreenName = "LevelScene";
  static constexpr std::string_view kPagePicture = "Image/lvlbg.jpg";
  static constexpr std::string_view kLockPicture = "Image/lock.png";
  static constexpr std::string_view kUnlockPicture = "Image/unlock.png";
  static constexpr std::string_view kPageDot = "Image/pagedot.png";
  static constexpr std::string_view kNumberFont = "fonts/fnt_pub1.fnt";
  static constexpr int kPageCount = 4;
  static constexpr int kCellsPerPage = 15;
  static constexpr int kColumns = 3;
  static constexpr float kPageWidth = 480.0f;
  static constexpr double kPageSlideSeconds = 1.0;
  // A swipe turns the page when the finger travelled more than this along x.
  static constexpr int kSwipeThreshold = 69;

  static std::unique_ptr<engine::Scene> createScene(Game& game);

  explicit LevelScene(Game& game) : game_(game) {}
  // Starts a level of the game through a fade; any other number does nothing.
  void Levels(int level);

  // The page that holds the highest unlocked level (page 0 for values no page holds).
  static int startingPage(int bestLevel);
  // Centre of level i's cell in its page's own coordinates.
  static engine::Vec2 cellCentre(int level);

  bool init() override;
  void describeState(nlohmann::json& state) const override;

  int currentPageIndex() const { return currentPage; }
  const engine::Sprite& pageDot(int page) const { return *pageDots[page]; }
  static constexpr engine::Color3B kCurrentPageDot{255, 193, 7};
  static constexpr engine::Color3B kOtherPageDot{120, 144, 156};
  bool arePagesMoving() const { return pagesMoving; }

 private:
  void addCell(int level);
  bool onTouchBegan(const engine::Touch& touch);
  void onTouchMoved(const engine::Touch& touch);
  void onTouchEnded();
  void slidePages(float deltaX, int pageStep);
  // The dots under the grid that tell which page of four is on screen.
  void addPageDots();
  void showPageDots();

  std::array<engine::Sprite*, kPageCount> pages{};
  std::array<engine::Sprite*, kPageCount> pageDots{};
  engine::Vec2 beginLocation;
  engine::Vec2 moveLocation;
  int currentPage = 0;
  bool pagesMoving = false;
  bool touchBegan = false;
  bool touchMoved = false;
  Game& game_;
};

}  // namespace roomcode
