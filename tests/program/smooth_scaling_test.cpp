// Pictures drawn at a frame's own scale against the same SVGs drawn by rsvg-convert at exactly
// that size: drawn through SDL's software renderer, the game's menu and a hint stay within
// 30 dB PSNR of the ideal. Pictures scaled by picking their nearest pixel, or drawn much smaller
// than their set without halving first, fall below it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/test_app.h"

namespace {

constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 800;

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A box in the frame's pixels, origin top left.
struct Box {
  int x0, y0, x1, y1;
};

// The design area in the frame: the whole frame, or the largest part of the design's shape
// in the middle of a frame of another shape.
struct FrameCase {
  int width;
  int height;
  Box design;
};

// Each drawn picture of the dump as an SVG <image> in design units, y down, and each label's
// box: labels are drawn from baked font pages, which no SVG holds.
struct Scene {
  std::string images;
  std::vector<Box> labels;
};

void collect(const nlohmann::json& node, const FrameCase& frame, const std::string& assets,
             const std::string& folder, Scene& scene) {
  if (!node.value("visible", true)) return;
  const float w = node["w"];
  const float h = node["h"];
  const float left = node["x"].get<float>() - w / 2;
  const float top = kDesignHeight - (node["y"].get<float>() + h / 2);
  if (node.contains("image")) {
    // rsvg-convert reads only files beside the SVG it draws.
    std::string name = node["image"];
    for (char& c : name) c = c == '/' ? '_' : c;
    std::filesystem::copy_file(assets + "/" + node["image"].get<std::string>() + ".svg",
                               folder + "/" + name + ".svg",
                               std::filesystem::copy_options::skip_existing);
    scene.images += "<image href=\"" + name + ".svg\" x=\"" + std::to_string(left) + "\" y=\"" +
                    std::to_string(top) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\" preserveAspectRatio=\"none\"/>\n";
  }
  if (node["kind"] == "Label") {
    const float sx = static_cast<float>(frame.design.x1 - frame.design.x0) / kDesignWidth;
    const float sy = static_cast<float>(frame.design.y1 - frame.design.y0) / kDesignHeight;
    scene.labels.push_back({frame.design.x0 + static_cast<int>(left * sx) - 2,
                            frame.design.y0 + static_cast<int>(top * sy) - 2,
                            frame.design.x0 + static_cast<int>((left + w) * sx) + 3,
                            frame.design.y0 + static_cast<int>((top + h) * sy) + 3});
  }
  if (node.contains("nodes")) {
    for (const nlohmann::json& child : node["nodes"]) collect(child, frame, assets, folder, scene);
  }
}

bool inside(const Box& box, int x, int y) {
  return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
}

// PSNR over the design area outside the labels, of the shot against the reference moved by
// (dx, dy): the game places a picture to a fraction of a pixel, which is not what this measures.
double psnr(const testing_support::Picture& shot, const testing_support::Picture& reference,
            const FrameCase& frame, const std::vector<Box>& labels, int dx, int dy) {
  double squares = 0;
  long count = 0;
  for (int y = frame.design.y0 + 1; y < frame.design.y1 - 1; ++y) {
    for (int x = frame.design.x0 + 1; x < frame.design.x1 - 1; ++x) {
      bool onLabel = false;
      for (const Box& label : labels) onLabel = onLabel || inside(label, x, y);
      if (onLabel) continue;
      const testing_support::Rgba& a = shot.at(x, y);
      const testing_support::Rgba& b = reference.at(x + dx, y + dy);
      for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b}) squares += d * d;
      count += 3;
    }
  }
  const double meanSquare = squares / static_cast<double>(count);
  return meanSquare == 0 ? std::numeric_limits<double>::infinity()
                         : 10 * std::log10(255.0 * 255.0 / meanSquare);
}

double bestPsnr(const testing_support::Picture& shot, const testing_support::Picture& reference,
                const FrameCase& frame, const std::vector<Box>& labels) {
  double best = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx)
      best = std::max(best, psnr(shot, reference, frame, labels, dx, dy));
  }
  return best;
}

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// From launch: the main menu, then level 2 with its hint panel open.
std::string menuAndHintScript(const testing_support::TempFolder& folder) {
  return "wait 4.4\nscreenshot " + folder.file("menu.png") +
         "\ndump\ntap 240 320\nwait 1.1\ntap 80 640\nwait 1.1\ntap 244.79999 400\nwait 1.1\n"
         "tap 248 400\nwait 1.1\ntap 316.5 57.5\nwait 0.7\nscreenshot " +
         folder.file("hint.png") + "\ndump\n";
}

class SmoothScalingTest : public testing::TestWithParam<FrameCase> {};

TEST_P(SmoothScalingTest, TheMenuAndAHintStayWithin30DbOfTheirSvgsDrawnAtThatSize) {
  if (!onPath("rsvg-convert")) GTEST_SKIP() << "no rsvg-convert";
  const FrameCase frame = GetParam();
  testing_support::TempFolder folder;
  std::ofstream(folder.file("script.txt")) << menuAndHintScript(folder);
  const std::string size = std::to_string(frame.width) + "x" + std::to_string(frame.height);
  const std::string command = std::string(ROOMCODE_BINARY) + " --headless --view-size " + size +
                              " --script " + folder.file("script.txt") + " --data-dir " +
                              folder.file("data") + " >" + folder.file("dumps") + " 2>" +
                              folder.file("err");
  ASSERT_EQ(std::system(command.c_str()), 0) << readAll(folder.file("err"));
  std::vector<nlohmann::json> dumps;
  {
    std::istringstream lines(readAll(folder.file("dumps")));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.front() == '{') dumps.push_back(nlohmann::json::parse(line));
    }
  }
  ASSERT_EQ(dumps.size(), 2u);
  const std::string shots[] = {"menu", "hint"};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(shots[i] + " at " + size);
    Scene scene;
    for (const nlohmann::json& node : dumps[i]["nodes"]) {
      collect(node, frame, ROOMCODE_ASSET_SOURCES, folder.path().string(), scene);
    }
    // The frame in design units, so that the design area lands where the game draws it.
    const float sx = static_cast<float>(frame.design.x1 - frame.design.x0) / kDesignWidth;
    const float sy = static_cast<float>(frame.design.y1 - frame.design.y0) / kDesignHeight;
    const std::string svg = folder.file(shots[i] + ".svg");
    std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << frame.width
                       << "\" height=\"" << frame.height << "\" viewBox=\"" << -frame.design.x0 / sx
                       << " " << -frame.design.y0 / sy << " " << frame.width / sx << " "
                       << frame.height / sy << "\" preserveAspectRatio=\"none\">\n"
                       << scene.images << "</svg>\n";
    const std::string reference = folder.file(shots[i] + "-reference.png");
    ASSERT_EQ(std::system(("rsvg-convert -w " + std::to_string(frame.width) + " -h " +
                           std::to_string(frame.height) + " " + svg + " -o " + reference)
                              .c_str()),
              0);
    const testing_support::Picture shot =
        testing_support::loadPicture(folder.file(shots[i] + ".png"));
    const testing_support::Picture ideal = testing_support::loadPicture(reference);
    ASSERT_EQ(shot.width, frame.width);
    ASSERT_EQ(shot.height, frame.height);
    ASSERT_EQ(ideal.width, frame.width);
    ASSERT_EQ(ideal.height, frame.height);
    const double figure = bestPsnr(shot, ideal, frame, scene.labels);
    std::printf("%s at %s: %.2f dB\n", shots[i].c_str(), size.c_str(), figure);
    EXPECT_GE(figure, 30.0);
  }
}

// A laptop's 768-pixel-high window, a small tablet's, and a tall phone's page at device scale
// 3, where the design is letterboxed at 2.4375 pixels per unit.
constexpr FrameCase kFrames[] = {
    {460, 768, {0, 0, 460, 768}},
    {658, 1096, {0, 0, 658, 1096}},
    {1170, 2532, {0, 291, 1170, 2241}},
};

std::string frameName(const testing::TestParamInfo<FrameCase>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Frames, SmoothScalingTest, testing::ValuesIn(kFrames), frameName);

}  // namespace
