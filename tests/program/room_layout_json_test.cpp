// The JSON the build writes for the browser test says what the room's layout table says:
// every target, at the same floats, the keys in digit order.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/levels/room_layout.h"

namespace {

namespace layout = roomcode::room_layout;

nlohmann::json builtLayout() {
  std::ifstream in(ROOMCODE_ROOM_LAYOUT_JSON);
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Read back as floats, the written numbers are the table's bit for bit.
void expectPoint(const nlohmann::json& written, layout::Point expected) {
  ASSERT_TRUE(written.is_array() && written.size() == 2u) << written;
  EXPECT_EQ(written[0].get<float>(), expected.x);
  EXPECT_EQ(written[1].get<float>(), expected.y);
}

void expectArea(const nlohmann::json& written, const layout::Area& expected) {
  ASSERT_TRUE(written.is_object()) << written;
  EXPECT_EQ(written["minX"].get<float>(), expected.minX);
  EXPECT_EQ(written["maxX"].get<float>(), expected.maxX);
  EXPECT_EQ(written["minY"].get<float>(), expected.minY);
  EXPECT_EQ(written["maxY"].get<float>(), expected.maxY);
  expectPoint(written["centre"], expected.centre());
}

TEST(RoomLayoutJsonTest, TheBuiltFileHoldsEveryTargetOfTheTable) {
  const nlohmann::json written = builtLayout();
  ASSERT_TRUE(written.is_object()) << "no JSON at " ROOMCODE_ROOM_LAYOUT_JSON;
  expectPoint(written["designSize"],
              {roomcode::kDesignSurfaceWidth, roomcode::kDesignSurfaceHeight});
  for (const auto& [name, area] :
       {std::pair{"hintButton", layout::kHintButton}, std::pair{"homeButton", layout::kHomeButton},
        std::pair{"stairs", layout::kStairs}}) {
    SCOPED_TRACE(name);
    expectArea(written[name], area);
  }
  expectPoint(written["door"]["centre"], layout::onSurface(layout::kDoor));
  expectPoint(written["keypadIcon"]["centre"], layout::onSurface(layout::kKeypadIcon));
  expectPoint(written["videoButton"]["centre"], layout::videoButtonOnOpenPanel());
  ASSERT_EQ(written["keys"].size(), layout::kKeys.size());
  for (std::size_t digit = 0; digit < layout::kKeys.size(); ++digit) {
    SCOPED_TRACE("key " + std::to_string(digit));
    expectArea(written["keys"][digit], layout::kKeys[digit]);
  }
}

}  // namespace
