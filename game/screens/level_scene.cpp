#include "game/screens/level_scene.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/actions.h"
#include "engine/bitmap_label.h"
#include "engine/push_button.h"
#include "game/app/game.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"

namespace roomcode {
namespace {

// Every cell is built, past the last level too: those stay locked unless the stored record
// reaches them, and their taps lead nowhere.
constexpr int kCellCount = LevelScene::kPageCount * LevelScene::kCellsPerPage;

}  // namespace

std::unique_ptr<engine::Scene> LevelScene::createScene(Game& game) {
  return buildScreen<LevelScene>(game, kScreenName);
}

void LevelScene::Levels(int level) {
  if (level < 1 || level > game_.progress().lastLevel()) return;
  goTo(game_, ScreenId::level(level));
}

int LevelScene::startingPage(int bestLevel) {
  if (bestLevel < 1 || bestLevel > kCellCount) return 0;
  return (bestLevel - 1) / kCellsPerPage;
}

engine::Vec2 LevelScene::cellCentre(int level) {
  const int cell = (level - 1) % kCellsPerPage;
  const int row = cell / kColumns;
  const int column = cell % kColumns;
  return {80.0f + 150.0f * column, 640.0f - 120.0f * row};
}

bool LevelScene::init() {
  game_.progress().load();

  listenForBackKey(*this, [this](engine::KeyEvent&) { goTo(game_, ScreenId::mainMenu()); });
  engine::TouchListener touches;
  touches.swallowTouches = true;
  touches.onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
  touches.onMoved = [this](const engine::Touch& touch) { onTouchMoved(touch); };
  touches.onEnded = [this](const engine::Touch&) { onTouchEnded(); };
  app()->events().addTouchListener(this, std::move(touches));

  currentPage = startingPage(game_.progress().bestLevel());
  for (int k = 0; k < kPageCount; ++k) {
    auto page = engine::Sprite::create(game_.textures(), std::string(kPagePicture));
    page->setName("page" + std::to_string(k));
    // The cells stand in the page's own coordinates: without its picture the page would have
    // no size, and the whole grid would sit off the screen.
    if (page->contentSize().width == 0) page->setContentSize(app()->visibleSize());
    page->setPosition(visiblePoint(*app(), 0.5f, 0.5f) +
                      engine::Vec2{kPageWidth * static_cast<float>(k - currentPage), 0});
    pages[k] = addChild(std::move(page), 0);
  }
  // The pages slide; the scenery around them stays.
  addScenery(*this, kPagePicture);
  for (int level = 1; level <= kCellCount; ++level) addCell(level);
  addPageDots();
  // The level the player most likely picks: the furthest one open.
  prefetchScreen(game_, ScreenId::level(game_.progress().bestLevel()));
  return true;
}

// Below the lowest row of cells (which ends at y 108), over the page, not on it: the dots stay
// while the pages slide.
void LevelScene::addPageDots() {
  constexpr float kDotSpacing = 28.0f;
  constexpr float kDotsY = 60.0f;
  for (int k = 0; k < kPageCount; ++k) {
    auto dot = engine::Sprite::create(game_.textures(), std::string(kPageDot));
    dot->setName("pageDot" + std::to_string(k));
    dot->setFeedbackOnly(true);
    const float offset = static_cast<float>(k) - 0.5f * static_cast<float>(kPageCount - 1);
    dot->setPosition(visiblePoint(*app(), 0.5f, 0) + engine::Vec2{kDotSpacing * offset, kDotsY});
    pageDots[k] = addChild(std::move(dot), 10);
  }
  showPageDots();
}

void LevelScene::showPageDots() {
  for (int k = 0; k < kPageCount; ++k) {
    pageDots[k]->setColor(k == currentPage ? kCurrentPageDot : kOtherPageDot);
    pageDots[k]->setScale(k == currentPage ? 1.25f : 1.0f);
  }
}

void LevelScene::addCell(int level) {
  engine::Sprite& page = *pages[(level - 1) / kCellsPerPage];
  const engine::Vec2 centre = cellCentre(level);
  if (level > game_.progress().bestLevel()) {
    auto lock = engine::Sprite::create(game_.textures(), std::string(kLockPicture));
    lock->setPosition(centre);
    page.addChild(std::move(lock), 5);
    return;
  }
  auto button = engine::PushButton::create(game_.textures(), std::string(kUnlockPicture));
  button->setName("level" + std::to_string(level));
  button->setPosition(centre);
  button->setOnClick([this, level] { Levels(level); });
  page.addChild(std::move(button), 5);

  auto number =
      engine::BitmapLabel::create(game_.fonts(), std::string(kNumberFont), std::to_string(level));
  number->setPosition(centre.x, centre.y + 10.0f);
  page.addChild(std::move(number), 5);
}

bool LevelScene::onTouchBegan(const engine::Touch& touch) {
  touchBegan = true;
  beginLocation = touch.location;
  return true;
}

void LevelScene::onTouchMoved(const engine::Touch& touch) {
  moveLocation = touch.location;
  touchMoved = true;
}

void LevelScene::onTouchEnded() {
  if (pagesMoving) return;
  if (!touchBegan || !touchMoved) return;
  // Whole units, truncated toward zero, decide: the end point itself and y play no part.
  const int bx = static_cast<int>(beginLocation.x);
  const int mx = static_cast<int>(moveLocation.x);
  if (currentPage <= kPageCount - 2 && bx - mx > kSwipeThreshold) {
    slidePages(-kPageWidth, +1);
  } else if (currentPage >= 1 && mx - bx > kSwipeThreshold) {
    slidePages(+kPageWidth, -1);
  }
  touchBegan = false;
  touchMoved = false;
}

void LevelScene::slidePages(float deltaX, int pageStep) {
  pagesMoving = true;
  sound::play(game_, sound::kPageTurn);
  for (int k = 0; k < kPageCount - 1; ++k) {
    pages[k]->runAction(engine::MoveBy::create(kPageSlideSeconds, {deltaX, 0}));
  }
  // The last page's move ends the slide: only then does the page count as turned.
  pages[kPageCount - 1]->runAction(
      engine::Sequence::of(engine::MoveBy::create(kPageSlideSeconds, {deltaX, 0}),
                           engine::CallBack::create([this, pageStep] {
                             currentPage += pageStep;
                             pagesMoving = false;
                             showPageDots();
                           })));
}

void LevelScene::describeState(nlohmann::json& state) const {
  state["currentPage"] = currentPage;
  state["pagesMoving"] = pagesMoving;
  state["touchBegan"] = touchBegan;
  state["touchMoved"] = touchMoved;
  state["beginLocation"] = {beginLocation.x, beginLocation.y};
  state["moveLocation"] = {moveLocation.x, moveLocation.y};
  state["bestlevel"] = game_.progress().bestLevel();
}

}  // namespace roomcode
