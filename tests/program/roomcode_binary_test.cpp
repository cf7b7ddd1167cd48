// Runs the real program the way scripts and CI do, and reads what it prints.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_app.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

RunResult runRoomcode(const std::string& arguments, const testing_support::TempFolder& folder) {
  const std::string errFile = folder.file("stderr.txt");
  const std::string command =
      std::string(ROOMCODE_BINARY) + " " + arguments + " 2>" + errFile;
  RunResult run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::ostringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

std::string writeScript(const testing_support::TempFolder& folder, const std::string& text) {
  const std::string path = folder.file("script.txt");
  std::ofstream(path) << text;
  return path;
}

TEST(RoomcodeBinaryTest, HeadlessScriptDumpsOneJsonLineNamingTheScreen) {
  testing_support::TempFolder folder;
  const std::string script = writeScript(folder, "wait 1\ndump\n");
  const RunResult run = runRoomcode("--headless --script " + script + " --data-dir " +
                                  folder.file("data") + " --assets " + folder.file("assets"),
                              folder);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  const nlohmann::json dump = nlohmann::json::parse(run.out);
  EXPECT_EQ(dump["scene"], "SplashScene");
  EXPECT_EQ(dump["time"], 1.0);
  EXPECT_TRUE(dump["store"]["BestLevel"].is_null());
  EXPECT_TRUE(dump["nodes"].is_array());
  EXPECT_TRUE(dump["state"].is_object());
  const nlohmann::json& layer = dump["nodes"][0];
  EXPECT_EQ(layer["kind"], "Layer");
  EXPECT_EQ(layer["nodes"][0]["image"], "Image/lvlbg.jpg");
  EXPECT_EQ(layer["nodes"][0]["x"], 240);
  EXPECT_EQ(layer["nodes"][0]["y"], 400);
}

TEST(RoomcodeBinaryTest, AScriptPlaysFromLaunchThroughTheMenuIntoALevel) {
  testing_support::TempFolder folder;
  const RunResult run = runRoomcode("--headless --script " ROOMCODE_TEST_SCRIPTS "/launch_to_level.txt"
                                    " --data-dir " + folder.file("data"),
                                    folder);
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<nlohmann::json> dumps;
  for (std::string line; std::getline(lines, line);) dumps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(dumps.size(), 4u) << run.out;
  EXPECT_EQ(dumps[0]["scene"], "MainMenuScene");
  EXPECT_EQ(dumps[1]["scene"], "LevelScene");
  EXPECT_EQ(dumps[1]["state"]["currentPage"], 1);
  EXPECT_EQ(dumps[2]["state"]["currentPage"], 0);
  EXPECT_EQ(dumps[3]["scene"], "Level2");
}

TEST(RoomcodeBinaryTest, StoreCommandSavesLikeTheGameAndTheDumpShowsIt) {
  testing_support::TempFolder folder;
  const std::string script = writeScript(folder, "store BestLevel 16\ndump\n");
  const RunResult run = runRoomcode("--headless --script " + script + " --data-dir " +
                                  folder.file("data") + " --assets " + folder.file("assets"),
                              folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["store"]["BestLevel"], 16);
  EXPECT_EQ(engine::KeyValueStore(folder.file("data")).findInt("BestLevel"), 16);
}

TEST(RoomcodeBinaryTest, ABadScriptLineStopsWithItsNumberAndStatus2) {
  testing_support::TempFolder folder;
  const std::string script = writeScript(folder, "wait 1\ndump\nfly away\n");
  const RunResult run = runRoomcode("--headless --script " + script, folder);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "script:3: unknown command 'fly'\n");
  EXPECT_TRUE(run.out.empty()) << "the script is checked before it runs";
}

TEST(RoomcodeBinaryTest, CommandLineMistakesAreReportedClearly) {
  testing_support::TempFolder folder;
  struct Case {
    const char* arguments;
    const char* message;
  };
  for (const Case c : {Case{"--frobnicate", "roomcode: unknown option '--frobnicate' (see --help)\n"},
                       Case{"--headless", "roomcode: --headless needs --script FILE (there is nobody to play) (see --help)\n"},
                       Case{"--host alien", "roomcode: unknown host 'alien' (desktop, no-video or none) (see --help)\n"},
                       Case{"--script", "roomcode: option --script needs a value (see --help)\n"}}) {
    const RunResult run = runRoomcode(c.arguments, folder);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, c.message) << c.arguments;
  }
  const RunResult help = runRoomcode("--help", folder);
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--script", "--data-dir", "--assets", "--host"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
