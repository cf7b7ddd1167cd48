/*
 * Gathers the .png and .jpg files under a folder and paints them as one captioned grid, saved as a
 * PNG. The sorted list of files fixes the number of rows and so the size of an offscreen view; a
 * scene is filled with one cell per picture, a single frame is run and the result is saved. World
 * y grows upwards here, so the first row has the largest y and a cell is laid out downwards from
 * its top left corner.
 */
#include "program/contact_sheet.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/app.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/bitmap_label.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/render_context.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace roomcode {
namespace {

constexpr int kColumns = 6;
constexpr float kCellWidth = 250.0f;
constexpr float kPictureBox = 230.0f;  // pictures larger than this are shown smaller
constexpr float kCaptionHeight = 28.0f;
// 230 for the picture, 28 for the caption and 12 of gap before the next row: 270 in all.
constexpr float kCellHeight = kPictureBox + kCaptionHeight + 12.0f;
constexpr float kMargin = 10.0f;

// A grey checkerboard behind each picture, so that transparent parts show as such.
class Checkerboard : public engine::Node {
 public:
  explicit Checkerboard(engine::Size size) { setContentSize(size); }

  void draw(engine::RenderContext& context, const engine::Transform2D& nodeToWorld) const override {
    constexpr float kSquare = 10.0f;
    const engine::Size size = contentSize();
    for (float y = 0; y < size.height; y += kSquare) {
      for (float x = 0; x < size.width; x += kSquare) {
        // An even sum of column and row is light, so neighbours differ: the square at x 20, y 10
        // gives 2 + 1 = 3 and is dark.
        const bool light = (static_cast<int>(x / kSquare) + static_cast<int>(y / kSquare)) % 2 == 0;
        // Squares at the far edges are cut to what is left, so the board keeps to its size: at a
        // height of 57.5 the row at y 50 is only 7.5 high.
        const engine::Rect square{x, y, std::min(kSquare, size.width - x),
                                  std::min(kSquare, size.height - y)};
        context.fillWorldRect(nodeToWorld.apply(square), light
                                                             ? engine::Color4B{200, 200, 200, 255}
                                                             : engine::Color4B{160, 160, 160, 255});
      }
    }
  }
};

class Paper : public engine::Node {
 public:
  explicit Paper(engine::Size size) { setContentSize(size); }

  void draw(engine::RenderContext& context, const engine::Transform2D& nodeToWorld) const override {
    const engine::Rect whole{0, 0, contentSize().width, contentSize().height};
    context.fillWorldRect(nodeToWorld.apply(whole), {245, 240, 230, 255});
  }
};

// Shrinks to fit the box but never enlarges: 460 x 115 gives min(1, 0.5, 2) = 0.5. A picture
// without width or height keeps scale 1, which avoids dividing by zero.
float fitScale(engine::Size size) {
  if (size.width <= 0 || size.height <= 0) return 1.0f;
  return std::min({1.0f, kPictureBox / size.width, kPictureBox / size.height});
}

// One cell: the picture centred in its box over a checkerboard, its path and size below.
struct Cell {
  std::string file;     // where the picture is
  std::string caption;  // its path within the folder
};

void addCell(engine::App& app, engine::Node& sheet, const Cell& cell,
             const std::string& captionFont, engine::Vec2 cellTopLeft) {
  const engine::Vec2 boxCentre{cellTopLeft.x + kCellWidth / 2, cellTopLeft.y - kPictureBox / 2};
  auto picture = engine::Sprite::create(app.textures(), cell.file);
  // Taken before scaling, because the caption states the picture's own size and not the one shown.
  const engine::Size size = picture->contentSize();
  const float scale = fitScale(size);
  const engine::Size shown{size.width * scale, size.height * scale};

  // Built at the shown size instead of being scaled with the picture, so the squares measure 10
  // units in every cell.
  auto board = std::make_unique<Checkerboard>(shown);
  board->setAnchorPoint({0.5f, 0.5f});
  board->setPosition(boxCentre);
  sheet.addChild(std::move(board));

  picture->setScale(scale);
  picture->setPosition(boxCentre);
  sheet.addChild(std::move(picture), 1);

  const std::string caption = cell.caption + "  " + std::to_string(static_cast<int>(size.width)) +
                              " x " + std::to_string(static_cast<int>(size.height));
  auto label = engine::BitmapLabel::create(app.fonts(), captionFont, caption);
  label->setScale(0.26f);
  label->setColor({0, 0, 0});
  // Half way down the caption strip, which begins where the picture box ends.
  label->setPosition(boxCentre.x, cellTopLeft.y - kPictureBox - kCaptionHeight / 2);
  sheet.addChild(std::move(label), 1);
}

}  // namespace

// Paths are relative to the folder, with forward slashes. The extension must match in lower case,
// so "A.PNG" is passed over. A folder that cannot be opened gives an empty list, and an error
// during the walk ends it with what was found so far.
std::vector<std::string> listPictures(const std::string& assetsDir) {
  std::vector<std::string> pictures;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string extension = it->path().extension().string();
    if (it->is_regular_file() && (extension == ".png" || extension == ".jpg")) {
      pictures.push_back(std::filesystem::relative(it->path(), assetsDir).generic_string());
    }
  }
  // Directory order is unspecified; sorting gives the same files the same cells on every run.
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// `error` must not be null: the early failures write through it unchecked.
bool writeContactSheet(const std::string& picturesDir, const std::string& captionFont,
                       const std::string& pngPath, std::string* error) {
  const std::vector<std::string> pictures = listPictures(picturesDir);
  if (pictures.empty()) {
    *error = "found no pictures in " + picturesDir;
    return false;
  }
  // Rounds up so that a part-filled last row still counts: 13 pictures give (13 + 5) / 6 = 3 rows.
  const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
  const engine::Size sheetSize{kColumns * kCellWidth + 2 * kMargin,
                               rows * kCellHeight + 2 * kMargin};

  std::unique_ptr<engine::SdlBackend> backend = engine::makeOffscreenBackend();
  // The backend, store and host are declared before the app that is given them, so they are
  // destroyed after it.
  engine::KeyValueStore store;
  engine::AbsentHost host;
  engine::App app({backend->renderer(), backend->platform(), store, host,
                   ""});  // every path below is a file path
  engine::View* view = app.openView("contact sheet", static_cast<int>(sheetSize.width),
                                    static_cast<int>(sheetSize.height));
  if (view == nullptr) {
    *error = "cannot make an offscreen surface";
    return false;
  }
  // The design size equals the size asked of the view, so one unit of the layout is meant to be
  // one pixel.
  view->setDesignResolution(sheetSize, engine::ResolutionPolicy::ExactFit);

  auto scene = engine::Scene::create(app);
  auto paper = std::make_unique<Paper>(sheetSize);
  paper->setAnchorPoint({0, 0});
  // Order -1 keeps the paper beneath the boards, pictures and captions.
  scene->addChild(std::move(paper), -1);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int column = static_cast<int>(i) % kColumns;
    const int row = static_cast<int>(i) / kColumns;
    const Cell cell{(std::filesystem::path(picturesDir) / pictures[i]).string(), pictures[i]};
    // With two rows the sheet is 560 high, so picture 7 (column 1, row 1) starts at x 10 + 250 =
    // 260 and y 560 - 10 - 270 = 280.
    addCell(app, *scene, cell, captionFont,
            {kMargin + column * kCellWidth, sheetSize.height - kMargin - row * kCellHeight});
  }
  app.runWithScene(std::move(scene));
  app.stepFrame();
  return app.saveScreenshot(pngPath, error);
}

}  // namespace roomcode
