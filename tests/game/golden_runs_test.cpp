// Golden runs: the same inputs end on the same scene, bit for bit, in every build. Played here
// as the program plays a script headless (tests/program/roomcode_binary_test.cpp plays the
// same through the program itself), so that a change to the game's behaviour shows in the
// unit tests too. An intended change of behaviour or pictures changes these hashes; nothing
// else may.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "program/script.h"
#include "program/script_runner.h"
#include "program/walkthrough.h"
#include "screen_test_support.h"
#include "support/base_pack.h"

namespace {

std::string readScript(const std::string& name) {
  std::ifstream file(std::string(ROOMCODE_TEST_SCRIPTS) + "/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct GoldenRun {
  const char* name;
  std::string script;
  const char* lastScene;
  const char* hash;
};

// Named by its name alone in a failure's message.
void PrintTo(const GoldenRun& run, std::ostream* out) { *out << run.name; }

// The game from its launch, with a host that has every method and a rewarded video ready, as
// the desktop's host has.
class GoldenRunTest : public testing_support::ScreenTest,
                      public testing::WithParamInterface<GoldenRun> {
 protected:
  // The thirty rooms the hashes were held for, whatever other packs the assets have.
  GoldenRunTest() : ScreenTest({"base"}) {}

  // The dumps of the script played on the game, one JSON object each.
  std::vector<nlohmann::json> play(const std::string& script) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* dumps = open_memstream(&buffer, &size);
    engine::FrameDriver driver(t.app());
    const roomcode::ScriptResult result =
        roomcode::ScriptRunner(t.app(), driver, dumps).run(roomcode::parseScript(script));
    std::fclose(dumps);
    std::istringstream lines(std::string(buffer, size));
    std::free(buffer);
    EXPECT_TRUE(result.ok) << "line " << result.line << ": " << result.message;
    std::vector<nlohmann::json> parsed;
    for (std::string line; std::getline(lines, line);) {
      parsed.push_back(nlohmann::json::parse(line));
    }
    return parsed;
  }
};

TEST_P(GoldenRunTest, EndsOnItsHash) {
  const std::vector<nlohmann::json> dumps = play(GetParam().script);
  ASSERT_FALSE(dumps.empty());
  EXPECT_EQ(dumps.back()["scene"], GetParam().lastScene);
  EXPECT_EQ(dumps.back()["stateHash"], GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenRunTest,
    testing::Values(GoldenRun{"Walkthrough",
                              roomcode::makeWalkthroughScript(testing_support::baseRooms()) +
                                  "dump\n",
                              "ComingScene", "990354c6bbb607cc"},
                    GoldenRun{"Level16TiltedThisWayAndThat", readScript("tilt_session.txt"),
                              "Level16", "81d33bf0339b89ad"},
                    GoldenRun{"Level30TiltedThenShakenHard", readScript("tilt_session_30.txt"),
                              "Level30", "ee08f0fd75c71860"}),
    [](const testing::TestParamInfo<GoldenRun>& run) { return std::string(run.param.name); });

}  // namespace
