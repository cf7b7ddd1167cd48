// roomcode_room_layout_json FILE: the room's layout table as JSON. Every target has the point
// a finger aims at ("centre", [x, y] in design units), and the fixed areas their edges too.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/levels/room_layout.h"

namespace {

using namespace roomcode::room_layout;

// The shortest decimal that reads back as the same float: 244.8, not 244.8000030517578.
double tidy(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

nlohmann::json point(Point p) { return {tidy(p.x), tidy(p.y)}; }

nlohmann::json target(Point centre) { return {{"centre", point(centre)}}; }

nlohmann::json area(const Area& a) {
  return {{"minX", tidy(a.minX)},
          {"maxX", tidy(a.maxX)},
          {"minY", tidy(a.minY)},
          {"maxY", tidy(a.maxY)},
          {"centre", point(a.centre())}};
}

nlohmann::json layoutAsJson() {
  nlohmann::json keys = nlohmann::json::array();
  for (const Area& key : kKeys) keys.push_back(area(key));
  return {
      {"designSize", {tidy(roomcode::kDesignSurfaceWidth), tidy(roomcode::kDesignSurfaceHeight)}},
      {"hintButton", area(kHintButton)},
      {"homeButton", area(kHomeButton)},
      {"stairs", area(kStairs)},
      {"door", target(onSurface(kDoor))},
      {"keypadIcon", target(onSurface(kKeypadIcon))},
      {"videoButton", target(videoButtonOnOpenPanel())},
      {"keys", std::move(keys)}};  // by digit
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: roomcode_room_layout_json FILE.json\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1]);
  out << layoutAsJson().dump(2) << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "roomcode_room_layout_json: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
