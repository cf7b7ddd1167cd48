// Where the real window opens on displays of the sizes people have, under a virtual X server,
// with a window manager that frames it and without one: the whole window, frame and title bar
// included, lies on the screen, as large as fits and in the middle.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/test_app.h"

namespace {

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Display {
  int width;
  int height;
  bool windowManager;
};

std::string describe(const testing::TestParamInfo<Display>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
         (info.param.windowManager ? "WithAWindowManager" : "WithoutAWindowManager");
}

// The first number after `label` in `text`, or -1.
int numberAfter(const std::string& text, const std::string& label) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(label + "\\s*(-?[0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

struct Frame {
  int left, right, top, bottom;
};

// The frame's widths from _NET_FRAME_EXTENTS (left, right, top, bottom); none without a
// window manager.
Frame frameOf(const std::string& text) {
  std::smatch match;
  const std::regex extents(
      "_NET_FRAME_EXTENTS\\(CARDINAL\\) = ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)");
  if (!std::regex_search(text, match, extents)) return {0, 0, 0, 0};
  return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
}

class WindowPlacementTest : public testing::TestWithParam<Display> {};

TEST_P(WindowPlacementTest, TheWholeFramedWindowLiesOnTheScreenAsLargeAsFitsAndCentred) {
  for (const char* program : {"xvfb-run", "xdotool", "xwininfo", "xprop", "openbox"}) {
    if (!onPath(program)) GTEST_SKIP() << "no " << program;
  }
  const Display display = GetParam();
  testing_support::TempFolder folder;
  // The window manager is asked for first and waited for; the window is looked at once it has
  // shown and had a moment to settle.
  std::string script =
      "set -u\n"
      "if [ \"$3\" = wm ]; then\n"
      "  openbox >/dev/null 2>&1 & wm=$!\n"
      "  until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window; do sleep 0.1; done\n"
      "fi\n"
      "\"$1\" --mute --data-dir \"$2/data\" >/dev/null 2>\"$2/err\" & game=$!\n"
      "window=$(xdotool search --sync --onlyvisible --name 'Room Code' | head -n 1)\n"
      "sleep 1\n"
      "xwininfo -id \"$window\" >\"$2/geometry\"\n"
      "xprop -id \"$window\" _NET_FRAME_EXTENTS >>\"$2/geometry\"\n"
      "kill \"$game\"; wait \"$game\"\n"
      "[ \"$3\" = wm ] && kill \"$wm\"\n"
      "exit 0\n";
  std::ofstream(folder.file("place.sh")) << script;
  const std::string screen = std::to_string(display.width) + "x" + std::to_string(display.height);
  // The display's libraries keep blocks to the end that the sanitizer build would call leaks.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 30 xvfb-run -a -s '-screen 0 " +
                              screen + "x24' sh " + folder.file("place.sh") + " " +
                              ROOMCODE_BINARY + " " + folder.path().string() + " " +
                              (display.windowManager ? "wm" : "none");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(folder.file("geometry"));
  const std::string geometry{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int x = numberAfter(geometry, "Absolute upper-left X:");
  const int y = numberAfter(geometry, "Absolute upper-left Y:");
  const int width = numberAfter(geometry, "Width:");
  const int height = numberAfter(geometry, "Height:");
  ASSERT_GT(width, 0) << geometry;
  ASSERT_GT(height, 0) << geometry;
  const Frame frame = frameOf(geometry);
  if (display.windowManager) {
    EXPECT_GT(frame.top, 0) << "the window manager put no title bar on the window:\n" << geometry;
  }
  SCOPED_TRACE(geometry);

  const int outerLeft = x - frame.left;
  const int outerTop = y - frame.top;
  const int outerRight = x + width + frame.right;
  const int outerBottom = y + height + frame.bottom;
  EXPECT_GE(outerLeft, 0);
  EXPECT_GE(outerTop, 0);
  EXPECT_LE(outerRight, display.width);
  EXPECT_LE(outerBottom, display.height);
  // As large as fits: the framed window meets two opposite edges of the screen.
  const bool fillsTheWidth = outerRight - outerLeft >= display.width - 1;
  const bool fillsTheHeight = outerBottom - outerTop >= display.height - 1;
  EXPECT_TRUE(fillsTheWidth || fillsTheHeight);
  EXPECT_LE(std::abs(outerLeft - (display.width - outerRight)), 1);
  EXPECT_LE(std::abs(outerTop - (display.height - outerBottom)), 1);
  // The design's shape, to the pixel the size was rounded to.
  EXPECT_NEAR(width, height * 480.0 / 800.0, 1.0);
}

constexpr Display kDisplays[] = {
    {480, 800, false}, {1366, 768, false}, {1920, 1080, false}, {1080, 1920, false},
    {480, 800, true},  {1366, 768, true},  {1920, 1080, true},  {1080, 1920, true},
};

INSTANTIATE_TEST_SUITE_P(Displays, WindowPlacementTest, testing::ValuesIn(kDisplays), describe);

}  // namespace
