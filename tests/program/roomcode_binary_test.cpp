// Runs the real program the way scripts and CI do, and reads what it prints.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/platform/posix/posix_store_files.h"
#include "game/app/language.h"
#include "game/levels/room_layout.h"
#include "game/screens/level_scene.h"
#include "support/base_pack.h"
#include "support/picture.h"
#include "support/test_app.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

RunResult runProgram(const std::string& program, const std::string& arguments,
                     const testing_support::TempFolder& folder) {
  const std::string errFile = folder.file("stderr.txt");
  const std::string command = program + " " + arguments + " 2>" + errFile;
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

RunResult runRoomcode(const std::string& arguments, const testing_support::TempFolder& folder) {
  return runProgram(ROOMCODE_BINARY, arguments, folder);
}

std::string writeScript(const testing_support::TempFolder& folder, const std::string& text) {
  const std::string path = folder.file("script.txt");
  std::ofstream(path) << text;
  return path;
}

TEST(RoomcodeBinaryTest, HeadlessScriptDumpsOneJsonLineNamingTheScreen) {
  testing_support::TempFolder folder;
  std::filesystem::create_directories(folder.file("assets"));  // with no pictures in it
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
  const RunResult run = runRoomcode("--headless --script " ROOMCODE_TEST_SCRIPTS
                                    "/launch_to_level.txt"
                                    " --data-dir " +
                                        folder.file("data"),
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
  std::filesystem::create_directories(folder.file("assets"));  // with no pictures in it
  const std::string script = writeScript(folder, "store BestLevel 16\ndump\n");
  const RunResult run = runRoomcode("--headless --script " + script + " --data-dir " +
                                        folder.file("data") + " --assets " + folder.file("assets"),
                                    folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["store"]["BestLevel"], 16);
  EXPECT_EQ(
      engine::KeyValueStore(engine::posix::storeFiles(), folder.file("data")).findInt("BestLevel"),
      16);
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
  for (const Case c :
       {Case{"--frobnicate", "roomcode: unknown option '--frobnicate' (see --help)\n"},
        Case{"--headless",
             "roomcode: --headless needs --script FILE (there is nobody to play) (see --help)\n"},
        Case{"--host alien",
             "roomcode: --host: unknown host 'alien' (desktop, no-video or none) (see --help)\n"},
        Case{"--script", "roomcode: --script: 1 required FILE missing (see --help)\n"}}) {
    const RunResult run = runRoomcode(c.arguments, folder);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, c.message) << c.arguments;
  }
  const RunResult help = runRoomcode("--help", folder);
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--headless", "--script", "--data-dir", "--assets", "--host", "--mute"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

std::vector<nlohmann::json> dumpsOf(const RunResult& run) {
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) dumps.push_back(nlohmann::json::parse(line));
  return dumps;
}

// Each dump lists the sounds started since the one before: every effect, at its moment.
TEST(SoundTest, EveryEffectStartsAtItsMomentAndTheDumpListsIt) {
  testing_support::TempFolder folder;
  const RunResult run = runRoomcode(
      "--headless --script " ROOMCODE_TEST_SCRIPTS "/sounds.txt --data-dir " + folder.file("data"),
      folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "the dummy audio driver plays every effect without a complaint";
  using Names = std::vector<std::string>;
  const std::vector<std::pair<const char*, Names>> expected = {
      {"SplashScene", {}},
      {"SplashScene", {"letters"}},
      {"MainMenuScene", {}},
      {"MainMenuScene", {"button"}},         // like
      {"LevelScene", {"button", "button"}},  // more, play
      {"Level2", {"page", "page"}},          // one page on and back; the cell is silent
      {"Level2", {"button", "button"}},      // the hint button twice; the keypad icon is silent
      {"Level2", Names(6, "key")},
      {"Level2", {"key", "wrong"}},  // the seventh digit, and no match
      {"Level2", {"key", "key", "key"}},
      {"Level2", {"key", "open", "door"}},  // the code, and the door's slide in the same frame
      {"Level2", {"stairs"}},
      {"Level3", {"button"}},  // home
      {"Level6", {"button"}},  // play; the cell is silent
      {"Level6", {"button"}},  // the hint button
      {"Level6", {"button"}},  // the video button
  };
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), expected.size());
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    EXPECT_EQ(dumps[i]["scene"], expected[i].first) << "dump " << i;
    EXPECT_EQ(dumps[i]["sounds"].get<Names>(), expected[i].second) << "dump " << i;
    EXPECT_EQ(dumps[i]["haptics"], nlohmann::json::array()) << "nothing vibrates on the desktop";
  }
}

// A script's sounds go to the dummy driver whatever audio driver the environment asks for: a
// run never plays through the speakers, nor writes the mix into a file.
TEST(SoundTest, AScriptedRunMixesThroughTheDummyDriverWhateverTheEnvironmentSays) {
  struct Case {
    const char* driver;
    bool mixFileNamed;  // else the disk driver's default, in the working folder
  };
  const Case cases[] = {{"disk", true}, {"disk", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.mixFileNamed ? " to a named file" : ""));
    testing_support::TempFolder folder;
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.mixFileNamed) setenv("SDL_DISKAUDIOFILE", folder.file("mix.raw").c_str(), 1);
    const RunResult run =
        runRoomcode("--headless --script " ROOMCODE_TEST_SCRIPTS "/sounds.txt --data-dir " +
                        folder.file("data"),
                    folder);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::current_path(workingFolder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("mix.raw")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("sdlaudio.raw")));
  }
}

// A headless run asked to end (by kill or by Ctrl-C) once its sounds have started the audio
// library ends at once, as at its own end: its progress saved, the signal seen by its parent.
TEST(RoomcodeBinaryTest, AHeadlessRunAskedToEndEndsAtOnceWithItsSaveMade) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    testing_support::TempFolder folder;
    // The splash's letters sound before the dump; the wait would take minutes.
    const std::string script =
        writeScript(folder, "store BestLevel 4\nwait 3\ndump\nwait 86400\nwait 86400\n");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      const std::string data = folder.file("data");
      execl(ROOMCODE_BINARY, ROOMCODE_BINARY, "--headless", "--script", script.c_str(),
            "--data-dir", data.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string firstLine;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') firstLine.push_back(c);
    ASSERT_EQ(kill(child, signal), 0);
    EXPECT_NE(firstLine.find("\"letters\""), std::string::npos) << firstLine;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        close(out[0]);
        FAIL() << "the run went on after the request to end";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    engine::KeyValueStore store(engine::posix::storeFiles(), folder.file("data"));
    EXPECT_EQ(store.getInt("BestLevel", 0), 4);
  }
}

// An asset folder that is not there ends the run at once with one line, before any window.
TEST(RoomcodeBinaryTest, AssetsThatAreNoFolderEndTheRunWithOneLine) {
  testing_support::TempFolder folder;
  std::ofstream(folder.file("file")) << "not a folder";
  const std::string script = writeScript(folder, "wait 1\ndump\n");
  struct Case {
    std::string assets;
    std::string shownAs;  // a name of any bytes is still shown on one line
  };
  const std::vector<Case> cases = {
      {folder.file("missing"), folder.file("missing")},
      {folder.file("file"), folder.file("file")},
      {folder.file("two\nlines"), folder.file("two\\x0alines")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assets);
    const RunResult run = runRoomcode("--headless --script " + script + " --assets '" + c.assets +
                                          "' --data-dir " + folder.file("data"),
                                      folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "roomcode: --assets: " + c.shownAs +
                           " is no folder of the game's pictures and fonts\n");
    EXPECT_EQ(run.out, "");
  }
}

// The largest peak of memory of any child waited for so far, in kilobytes.
long childrensPeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// A script is played as it is read: a long one takes about its text in memory, not the many
// times more its commands would take held all at once.
TEST(RoomcodeBinaryTest, ALongScriptTakesNoMoreMemoryThanItsText) {
  // AddressSanitizer would keep a quarter of a gigabyte of freed blocks aside: the program's
  // own memory is what is measured here.
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const std::string savedOptions = sanitizerOptions != nullptr ? sanitizerOptions : "";
  setenv("ASAN_OPTIONS", (savedOptions + ":quarantine_size_mb=1").c_str(), 1);
  testing_support::TempFolder folder;
  const std::string data = " --data-dir " + folder.file("data");
  const RunResult small =
      runRoomcode("--headless --script " + writeScript(folder, "wait 0\n") + data, folder);
  ASSERT_EQ(small.status, 0) << small.err;
  const long smallPeak = childrensPeakKilobytes();
  for (const std::string& line : {std::string("wait 0\n"), std::string("move 10 10\n")}) {
    SCOPED_TRACE(line);
    std::string text;
    while (text.size() < 8 * 1024 * 1024 - line.size()) text += line;
    const RunResult run =
        runRoomcode("--headless --script " + writeScript(folder, text) + data, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(childrensPeakKilobytes() - smallPeak, 64 * 1024) << "kilobytes more at the peak";
  }
  if (sanitizerOptions != nullptr) {
    setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}

// The first node of that name anywhere in a dump's tree, or null.
const nlohmann::json* findNode(const nlohmann::json& nodes, const std::string& name) {
  for (const nlohmann::json& node : nodes) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("nodes")) {
      if (const nlohmann::json* found = findNode(node["nodes"], name)) return found;
    }
  }
  return nullptr;
}

// The window and the browser have no store: LIKE and MORE say so on the menu for a moment,
// one note at a time, instead of doing nothing.
TEST(RoomcodeBinaryTest, LikeAndMoreShowANoteWhereThereIsNoStore) {
  testing_support::TempFolder folder;
  const std::string script = writeScript(
      folder,
      "wait 4.4\ntap 144 200\nwait 0.5\ndump\ntap 336 200\nwait 0.5\ndump\nwait 2.5\ndump\n");
  const RunResult run =
      runRoomcode("--headless --script " + script + " --data-dir " + folder.file("data"), folder);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 3u);
  const auto noteText = [](const nlohmann::json& dump) -> std::string {
    const nlohmann::json* note = findNode(dump["nodes"], "note");
    if (note == nullptr) return "";
    EXPECT_EQ(note->value("visible", false), true);
    return (*note)["nodes"][0].value("text", "");
  };
  EXPECT_EQ(dumps[0]["scene"], "MainMenuScene");
  EXPECT_EQ(noteText(dumps[0]), "Rating opens on the phone");
  EXPECT_EQ(noteText(dumps[1]), "More games are on the phone");
  const std::string menu = dumps[1]["nodes"].dump();
  EXPECT_EQ(menu.find("Rating opens"), std::string::npos) << "the second note replaced the first";
  EXPECT_EQ(noteText(dumps[2]), "") << "gone after 2.5 s";
}

// A tilt room says how to tilt until the player has: from entry until a reading that tilts,
// but for at least TiltNote::kLeastSeconds (a phone reads from the start), and never again
// once the store knows the level was tilted. The desktop's host takes the arrow keys; a host
// without the method is a phone's. The note is feedback only: the room hashes the same
// without it.
TEST(TiltNoteTest, ATiltRoomSaysHowToTiltUntilTheFirstTiltAndNeverAgain) {
  struct Case {
    int level;
    std::string cell;   // the level's cell on the level select's page
    std::string host;   // --host
    std::string text;   // what the note says
    std::string tilts;  // inputs after entry, each followed by a dump
    std::vector<bool> shown;
  };
  const std::vector<Case> cases = {
      // A flat reading is no tilt; a tilt after the least time takes the note at once.
      {16,
       "80 640",
       "desktop",
       "Arrow keys tilt",
       "tilt 0 0 1\nwait 2.5\ndump\ntilt 0.3 -0.8 0.5\nwait 0.1\ndump\n",
       {true, false}},
      // A tilt at once, as a phone held upright gives: the note stays its least time.
      {30,
       "380 160",
       "none",
       "Tilt the phone",
       "tilt 0.05 -0.95 0.2\nwait 1\ndump\nwait 1.2\ndump\n",
       {true, false}},
  };
  for (const Case& room : cases) {
    SCOPED_TRACE("level " + std::to_string(room.level));
    testing_support::TempFolder folder;
    const std::string entry = "store BestLevel " + std::to_string(room.level) +
                              "\nwait 4.4\ntap 240 320\nwait 1.1\ntap " + room.cell +
                              "\nwait 1.1\ndump\n";
    const std::string options =
        "--headless --host " + room.host + " --data-dir " + folder.file("data") + " --script ";
    RunResult run = runRoomcode(options + writeScript(folder, entry + room.tilts), folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> dumps = dumpsOf(run);
    ASSERT_EQ(dumps.size(), 1 + room.shown.size());
    ASSERT_EQ(dumps[0]["scene"], "Level" + std::to_string(room.level));
    const nlohmann::json* note = findNode(dumps[0]["nodes"], "tiltNote");
    ASSERT_NE(note, nullptr) << "the first visit shows the note";
    EXPECT_EQ((*note)["nodes"][0].value("text", ""), room.text);
    EXPECT_GT(note->value("y", 0.0), 560.0) << "above the door, away from the balls";
    for (std::size_t i = 0; i < room.shown.size(); ++i) {
      EXPECT_EQ(findNode(dumps[1 + i]["nodes"], "tiltNote") != nullptr, room.shown[i])
          << "dump " << 1 + i;
    }
    EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), folder.file("data"))
                  .findInt("Tilted" + std::to_string(room.level)),
              1);

    // The next launch enters the same room without the note, and with the same state hash.
    run = runRoomcode(options + writeScript(folder, entry), folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> again = dumpsOf(run);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(findNode(again[0]["nodes"], "tiltNote"), nullptr);
    EXPECT_EQ(again[0]["stateHash"], dumps[0]["stateHash"]);
  }
}

// --verbose follows the host's requests on stderr, one plain line each; a host that takes none
// logs none.
TEST(RoomcodeBinaryTest, VerboseLogsEachRequestTheHostTakesOnStderr) {
  struct Case {
    const char* host;
    const char* stderrText;
  };
  const Case cases[] = {
      {"desktop", "[game] starts\n[host] rating page requested\n[host] more games requested\n"},
      {"none", "[game] starts\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    testing_support::TempFolder folder;
    const std::string script =
        writeScript(folder, "wait 4.4\ntap 144 200\nwait 0.5\ntap 336 200\n");
    const RunResult run =
        runRoomcode("--headless --verbose --host " + std::string(c.host) + " --script " + script +
                        " --data-dir " + folder.file("data"),
                    folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.stderrText);
  }
}

std::string soundIconOf(const nlohmann::json& dump) {
  const nlohmann::json* icon = findNode(dump["nodes"], "soundIcon");
  return icon != nullptr ? icon->value("image", "") : "";
}

// The switch in the menu's corner silences every effect from the next one on, and the choice
// is stored under its own key, so the next launch starts silent, splash included.
TEST(SoundTest, TheMenuSwitchSilencesEverythingAndIsKeptForTheNextLaunch) {
  testing_support::TempFolder folder;
  const std::string data = folder.file("data");
  const std::string first =
      writeScript(folder, "wait 4.4\ndump\ntap 444 764\ndump\ntap 144 200\ndump\n");
  RunResult run = runRoomcode("--headless --script " + first + " --data-dir " + data, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(soundIconOf(dumps[0]), "Image/soundon.png");
  EXPECT_EQ(findNode(dumps[0]["nodes"], "vibrationSwitch"), nullptr)
      << "no vibration switch where nothing vibrates";
  EXPECT_EQ(dumps[1]["sounds"], nlohmann::json::array()) << "switching off is itself silent";
  EXPECT_EQ(soundIconOf(dumps[1]), "Image/soundoff.png");
  EXPECT_EQ(dumps[2]["sounds"], nlohmann::json::array()) << "like, muted";
  EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), data).findInt("Sound"), 0);
  EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), data).findInt("BestLevel"),
            std::nullopt)
      << "its own key";

  const std::string second = writeScript(
      folder, "wait 4.4\ndump\ntap 144 200\ndump\ntap 444 764\ndump\ntap 144 200\ndump\n");
  run = runRoomcode("--headless --script " + second + " --data-dir " + data, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(dumps[0]["sounds"], nlohmann::json::array()) << "no letters: the launch is silent";
  EXPECT_EQ(soundIconOf(dumps[0]), "Image/soundoff.png");
  EXPECT_EQ(dumps[1]["sounds"], nlohmann::json::array());
  EXPECT_EQ(dumps[2]["sounds"], nlohmann::json::array({"button"})) << "switching on is heard";
  EXPECT_EQ(dumps[3]["sounds"], nlohmann::json::array({"button"}));
  EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), data).findInt("Sound"), 1);
}

// --mute silences one run and leaves the stored switch alone.
TEST(SoundTest, MuteSilencesTheRunWithoutTouchingTheStoredSwitch) {
  testing_support::TempFolder folder;
  const std::string data = folder.file("data");
  const std::string script = writeScript(folder, "wait 4.4\ndump\ntap 144 200\ndump\n");
  RunResult run =
      runRoomcode("--headless --mute --script " + script + " --data-dir " + data, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["sounds"], nlohmann::json::array());
  EXPECT_EQ(soundIconOf(dumps[0]), "Image/soundoff.png") << "the switch shows the run is silent";
  EXPECT_EQ(dumps[1]["sounds"], nlohmann::json::array());
  EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), data).findInt("Sound"),
            std::nullopt);

  run = runRoomcode("--headless --script " + script + " --data-dir " + data, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["sounds"], nlohmann::json::array({"letters"})) << "the next run has sound";
  EXPECT_EQ(dumps[1]["sounds"], nlohmann::json::array({"button"}));
}

// The walkthrough with a dump at the start of every level and at the end.
std::string walkthroughWithDumps(const std::string& walkthrough) {
  std::istringstream lines(walkthrough);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    out += line + "\n";
    if (line.rfind("# Level ", 0) == 0) out += "dump\n";
  }
  return out + "dump\n";
}

// The same inputs give the same scene, bit for bit, in every run and in every build (the
// suite runs in the release and the sanitizer builds): these values are that promise. An
// intended change of the game's behaviour or pictures changes them; nothing else may.
constexpr char kWalkthroughEndHash[] = "990354c6bbb607cc";
constexpr char kTiltSessionHash[] = "81d33bf0339b89ad";

// The thirty rooms of the base pack alone, whatever other packs the assets hold: the held hash
// is theirs.
TEST(WalkthroughTest, PlaysEveryLevelInTurnToTheComingSoonScreen) {
  testing_support::TempFolder folder;
  const RunResult printed = runRoomcode("--walkthrough --packs base", folder);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string script = writeScript(folder, walkthroughWithDumps(printed.out));
  const RunResult run = runRoomcode(
      "--packs base --headless --script " + script + " --data-dir " + folder.file("data"), folder);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  constexpr int kLevels = 30;
  ASSERT_EQ(dumps.size(), static_cast<std::size_t>(kLevels + 1));
  for (int level = 1; level <= kLevels; ++level) {
    const nlohmann::json& dump = dumps[static_cast<std::size_t>(level - 1)];
    EXPECT_EQ(dump["scene"], "Level" + std::to_string(level));
    EXPECT_EQ(dump["state"]["levelNumber"], level);
    EXPECT_EQ(dump["state"]["doorOpen"], false);
    EXPECT_EQ(dump["store"]["BestLevel"], level == 1 ? nlohmann::json() : nlohmann::json(level));
  }
  EXPECT_EQ(dumps.back()["scene"], "ComingScene");
  EXPECT_EQ(dumps.back()["store"]["BestLevel"], kLevels);
  EXPECT_EQ(dumps.back()["stateHash"], kWalkthroughEndHash);
}

// Every language plays the whole game; the dumps name it and show its texts. The coming-soon
// screen shows no words but its picture's, so every language ends on the English end state.
class WalkthroughInEveryLanguage : public testing::TestWithParam<roomcode::Language> {};

TEST_P(WalkthroughInEveryLanguage, PlaysToTheComingSoonScreen) {
  const roomcode::Language language = GetParam();
  testing_support::TempFolder folder;
  const RunResult printed = runRoomcode("--walkthrough --packs base", folder);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string script = writeScript(folder, walkthroughWithDumps(printed.out));
  const RunResult run =
      runRoomcode("--packs base --headless --lang " + std::string(language.code) + " --script " +
                      script + " --data-dir " + folder.file("data"),
                  folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  constexpr int kLevels = 30;  // the base pack's, whose walkthrough the hash is
  ASSERT_EQ(dumps.size(), static_cast<std::size_t>(kLevels + 1));
  for (const nlohmann::json& dump : dumps) EXPECT_EQ(dump["language"], language.code);
  EXPECT_EQ(dumps[0]["scene"], "Level1");
  EXPECT_EQ(dumps.back()["scene"], "ComingScene");
  EXPECT_EQ(dumps.back()["store"]["BestLevel"], kLevels);
  EXPECT_EQ(dumps.back()["stateHash"], kWalkthroughEndHash);
  EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), folder.file("data"))
                .findInt(roomcode::kLanguageKey),
            std::nullopt)
      << "--lang is for one run";
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkthroughInEveryLanguage,
                         testing::ValuesIn(roomcode::kLanguages),
                         [](const testing::TestParamInfo<roomcode::Language>& param) {
                           return std::string(param.param.code);
                         });

// The pictures' design sizes are the same in every set, so the 3× set plays the whole game to
// the very same end.
TEST(WalkthroughTest, EndsOnTheSameStateFromThe3xSet) {
  testing_support::TempFolder folder;
  const RunResult printed = runRoomcode("--walkthrough --packs base", folder);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string script = writeScript(folder, printed.out + "dump\n");
  const RunResult run = runRoomcode("--packs base --headless --density 3 --script " + script +
                                        " --data-dir " + folder.file("data"),
                                    folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps.back()["scene"], "ComingScene");
  EXPECT_EQ(dumps.back()["stateHash"], kWalkthroughEndHash);
}

TEST(WalkthroughTest, ShotsPhotographEveryRoomWithItsHintAndItsKeypad) {
  testing_support::TempFolder folder;
  const RunResult printed = runRoomcode("--walkthrough --shots " + folder.file("shots"), folder);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string script = writeScript(folder, printed.out);
  const RunResult run =
      runRoomcode("--headless --script " + script + " --data-dir " + folder.file("data"), folder);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* shot : {"level01-room.png", "level01-hint.png", "level02-keypad.png",
                           "level30-room.png", "level30-hint.png", "level30-keypad.png"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("shots/" + std::string(shot))))
        << shot;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("shots/level01-keypad.png")))
      << "level 1 has no keypad";
}

TEST(DeterminismTest, ATiltSessionOnLevel16EndsOnTheSameStateEveryTime) {
  testing_support::TempFolder folder;
  std::vector<std::string> hashes;
  for (int run = 0; run < 2; ++run) {
    const RunResult result =
        runRoomcode("--headless --script " ROOMCODE_TEST_SCRIPTS "/tilt_session.txt --data-dir " +
                        folder.file("data" + std::to_string(run)),
                    folder);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<nlohmann::json> dumps = dumpsOf(result);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0]["state"]["balls"], dumps[1]["state"]["balls"]) << "the balls rolled";
    hashes.push_back(dumps[1]["stateHash"]);
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], kTiltSessionHash);
}

std::size_t countLines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whatever file or argument is handed to the program, it ends soon (nothing blocks on a FIFO
// or reads a device without end), with the right status and one short, printable line.
TEST(RoomcodeBinaryTest, HostileFilesAndArgumentsEndWithOneClearLine) {
  struct Case {
    const char* name;
    std::function<std::string(const testing_support::TempFolder&)> arguments;
    int status;
    std::string stderrMentions;
  };
  const auto script = [](const std::string& text) {
    return [text](const testing_support::TempFolder& f) {
      return "--headless --script " + writeScript(f, text) + " --data-dir " + f.file("data");
    };
  };
  const std::vector<Case> cases = {
      {"script is a folder",
       [](const auto& f) { return "--headless --script " + f.path().string(); }, 2,
       "cannot read script "},
      {"script is a FIFO",
       [](const auto& f) {
         mkfifo(f.file("fifo").c_str(), 0600);
         return "--headless --script " + f.file("fifo");
       },
       2, "is a FIFO, not a regular file"},
      {"script is a device",
       [](const auto&) { return std::string("--headless --script /dev/zero"); }, 2,
       "is a device, not a regular file"},
      {"script too big",
       [](const auto& f) {
         std::filesystem::resize_file(writeScript(f, ""), 16 * 1024 * 1024 + 1);
         return "--headless --script " + f.file("script.txt");
       },
       2, "is larger than 16777216 bytes"},
      {"empty data folder name",
       [](const auto& f) {
         return "--headless --script " + writeScript(f, "dump\n") + " --data-dir ''";
       },
       2, "option --data-dir needs a name, not an empty one"},
      {"huge token", script("tap 1 " + std::string(100000, '7') + "x\n"), 2,
       "script:1: '" + std::string(60, '7') + "...' is not a finite number"},
      {"control bytes", script("wait 1\njump\x1b[2J\x07 1\n"), 2,
       "script:2: unknown command 'jump\\x1b[2J\\x07'"},
      {"screenshot to a device", script("screenshot /dev/full\n"), 2,
       "cannot save screenshot /dev/full: there is something other than a regular file there"},
      {"screenshot to a FIFO",
       [](const auto& f) {
         mkfifo(f.file("shot.png").c_str(), 0600);
         return "--headless --script " + writeScript(f, "screenshot " + f.file("shot.png") + "\n");
       },
       2, "there is something other than a regular file there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempFolder folder;
    const RunResult run = runRoomcode(c.arguments(folder), folder);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(countLines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.stderrMentions), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 300u);
    EXPECT_TRUE(std::all_of(run.err.begin(), run.err.end(), [](char ch) {
      return ch == '\n' || (ch >= 0x20 && ch < 0x7f);
    })) << "raw bytes on stderr";
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

// A script saved by an editor that marks its files, with comments after the commands, plays.
TEST(RoomcodeBinaryTest, AByteOrderMarkAndTrailingCommentsAreAccepted) {
  testing_support::TempFolder folder;
  const std::string script = writeScript(
      folder, "\xEF\xBB\xBF# start\nwait 1 # a second\ntap 240 320\t# play\ndump # now\n");
  const RunResult run =
      runRoomcode("--headless --script " + script + " --data-dir " + folder.file("data"), folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dumpsOf(run).size(), 1u);
  EXPECT_TRUE(run.err.empty()) << run.err;
}

struct BrokenInstall {
  const char* name;
  std::function<void(const testing_support::TempFolder&)> breakIt;
  std::string extraArguments;
  std::size_t stderrLines;
  const char* stderrMentions;
  // Without its packs the game has no room to enter: the level select is as far as it goes.
  bool hasRooms = true;
};

std::ostream& operator<<(std::ostream& out, const BrokenInstall& c) { return out << c.name; }

// Each PNG of the game's pictures, changed by `change` (its bytes, and the offset just past its
// header chunk).
void changeEveryPng(const testing_support::TempFolder& f,
                    const std::function<void(std::string&, std::size_t)>& change) {
  constexpr std::size_t kPastHeader = 8 + 8 + 13 + 4;  // signature, then IHDR's chunk
  for (const auto& entry : std::filesystem::directory_iterator(f.file("assets/Image"))) {
    if (entry.path().extension() != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    change(bytes, kPastHeader);
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
  }
}

class BrokenInstallTest : public testing::TestWithParam<BrokenInstall> {};

// Whatever is missing or broken, the game starts, can be played into level 2, and says what
// is wrong in one line at most.
TEST_P(BrokenInstallTest, TheGameStillPlaysAndSaysSoInOneLineAtMost) {
  testing_support::TempFolder folder;
  std::filesystem::copy(testing_support::builtAssetPath(""), folder.file("assets"),
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(folder.file("data"));
  GetParam().breakIt(folder);
  const RunResult run = runRoomcode("--headless --script " ROOMCODE_TEST_SCRIPTS
                                    "/play_to_level2.txt"
                                    " --assets " +
                                        folder.file("assets") + " --data-dir " +
                                        folder.file("data") + " " + GetParam().extraArguments,
                                    folder);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["scene"], GetParam().hasRooms ? "Level2" : "LevelScene");
  EXPECT_EQ(dumps[0]["store"]["BestLevel"],
            GetParam().hasRooms ? nlohmann::json(2) : nlohmann::json());
  EXPECT_EQ(countLines(run.err), GetParam().stderrLines) << run.err;
  EXPECT_NE(run.err.find(GetParam().stderrMentions), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenInstallTest,
    testing::Values(
        BrokenInstall{"NoAssetsAtAll",
                      [](const testing_support::TempFolder& f) {
                        std::filesystem::remove_all(f.file("assets"));
                        std::filesystem::create_directories(f.file("assets"));
                      },
                      "", 1, "cannot load picture Image/lvlbg.jpg", false},
        BrokenInstall{"DamagedFont",
                      [](const testing_support::TempFolder& f) {
                        std::ofstream(f.file("assets/fonts/fnt_pub1.fnt"))
                            << "info face=\"x\"\nchar id=";
                      },
                      "", 1, "cannot use font fonts/fnt_pub1.fnt"},
        BrokenInstall{"FontOfControlBytes",
                      [](const testing_support::TempFolder& f) {
                        std::ofstream(f.file("assets/fonts/fnt_pub1.fnt"))
                            << "info face=\"x\"\ncommon lineHeight=5\x1b[2J\x07\n";
                      },
                      "", 1, "lineHeight: \"5\\x1b[2J\\x07\""},
        BrokenInstall{"DamagedSave",
                      [](const testing_support::TempFolder& f) {
                        std::ofstream(f.file("data/store.txt")) << "BestLevel=banana\n\x01\x02";
                      },
                      "", 1, "store.txt"},
        BrokenInstall{"FontIsAFolder",
                      [](const testing_support::TempFolder& f) {
                        std::filesystem::remove(f.file("assets/fonts/fnt_pub1.fnt"));
                        std::filesystem::create_directories(f.file("assets/fonts/fnt_pub1.fnt/x"));
                      },
                      "", 1, "cannot use font fonts/fnt_pub1.fnt: not a regular file"},
        BrokenInstall{"FontIsAFifo",
                      [](const testing_support::TempFolder& f) {
                        std::filesystem::remove(f.file("assets/fonts/fnt_pub1.fnt"));
                        mkfifo(f.file("assets/fonts/fnt_pub1.fnt").c_str(), 0600);
                      },
                      "", 1, "cannot use font fonts/fnt_pub1.fnt: not a regular file"},
        BrokenInstall{"FontTooLarge",
                      [](const testing_support::TempFolder& f) {
                        std::filesystem::resize_file(f.file("assets/fonts/fnt_pub1.fnt"),
                                                     1024 * 1024 + 1);
                      },
                      "", 1, "cannot use font fonts/fnt_pub1.fnt: larger than 1048576 bytes"},
        BrokenInstall{
            "PictureBomb",
            [](const testing_support::TempFolder& f) {
              // A real picture, small on disk, whose header says it is too big.
              testing_support::writeSolidPng(f.file("assets/Image/lvlbg.jpg"), 4097, 2, 0x336699ff);
            },
            "", 1,
            "cannot load picture Image/lvlbg.jpg: 4097 x 2 pixels, more than the 4096 x 4096"},
        BrokenInstall{"PicturesPastTheBudget",
                      [](const testing_support::TempFolder& f) {
                        // Each as large as a picture may be: only a few fit in the budget.
                        const std::string largest = f.file("largest.png");
                        testing_support::writeSolidPng(largest, 4096, 4096, 0x336699ff);
                        for (const auto& picture :
                             std::filesystem::directory_iterator(f.file("assets/Image"))) {
                          std::filesystem::copy_file(
                              largest, picture.path(),
                              std::filesystem::copy_options::overwrite_existing);
                        }
                      },
                      "", 1,
                      "4096 x 4096 pixels (64 MiB decoded) would take the pictures held past "
                      "their 256 MiB"},
        BrokenInstall{"PicturesWithAWarningShowWell",
                      [](const testing_support::TempFolder& f) {
                        // A text chunk with a wrong checksum is skipped, with a warning.
                        changeEveryPng(f, [](std::string& bytes, std::size_t pastHeader) {
                          bytes.insert(pastHeader, std::string("\0\0\0\x03tEXta\0b\0\0\0\0", 15));
                        });
                      },
                      "", 0, ""},
        BrokenInstall{"DamagedPictures",
                      [](const testing_support::TempFolder& f) {
                        changeEveryPng(f, [](std::string& bytes, std::size_t) {
                          const std::size_t data = bytes.find("IDAT");
                          bytes[data + 4] = static_cast<char>(bytes[data + 4] ^ 0xff);
                        });
                      },
                      "", 1, "a damaged PNG picture (IDAT: "},
        BrokenInstall{"PictureIsAFifo",
                      [](const testing_support::TempFolder& f) {
                        std::filesystem::remove(f.file("assets/Image/lvlbg.jpg"));
                        mkfifo(f.file("assets/Image/lvlbg.jpg").c_str(), 0600);
                      },
                      "", 1, "cannot load picture Image/lvlbg.jpg: not a regular file"},
        BrokenInstall{"ProgressFileIsAFifo",
                      [](const testing_support::TempFolder& f) {
                        mkfifo(f.file("data/store.txt").c_str(), 0600);
                      },
                      "", 1, "store.txt could not be read (is a FIFO, not a regular file)"},
        BrokenInstall{"HostWithoutMethods", [](const testing_support::TempFolder&) {},
                      "--host none", 0, ""}),
    [](const testing::TestParamInfo<BrokenInstall>& param) {
      return std::string(param.param.name);
    });

TEST(MonkeyTest, TheSameSeedPlaysTheSameRunAndEveryCheckHolds) {
  testing_support::TempFolder folder;
  std::vector<std::string> reports;
  for (int run = 0; run < 2; ++run) {
    const RunResult result = runRoomcode("--headless --monkey 7 --events 2000", folder);
    ASSERT_EQ(result.status, 0) << result.err;
    reports.push_back(result.out);
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0].find("monkey: seed 7, 2000 events,"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("MainMenuScene"), std::string::npos) << reports[0];
  const RunResult other = runRoomcode("--headless --monkey 8 --events 2000", folder);
  EXPECT_NE(other.out, reports[0]) << "another seed, another run";
}

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The window played by mouse clicks, with no script: a physics world's library announces its
// debug build on stdout when a world is made. None of that reaches the terminal, and level 1
// played through the clicks is saved.
TEST(RoomcodeWindowTest, PlayedByTheMouseItKeepsStdoutClean) {
  if (!onPath("xvfb-run") || !onPath("xdotool")) {
    GTEST_SKIP() << "no xvfb-run and xdotool for a virtual display and its mouse";
  }
  namespace layout = roomcode::room_layout;
  testing_support::TempFolder folder;
  // The window fills a screen of the design's size, so a window pixel is a design unit, y down.
  const auto click = [](float x, float y, double pauseSeconds) {
    return "xdotool mousemove --window \"$window\" " + std::to_string(static_cast<int>(x)) + " " +
           std::to_string(static_cast<int>(roomcode::kDesignSurfaceHeight - y)) +
           " click 1; sleep " + std::to_string(pauseSeconds) + "\n";
  };
  const engine::Vec2 cell = roomcode::LevelScene::cellCentre(1);
  const layout::Point door = layout::onSurface(layout::kDoor);
  const layout::Point stairs = layout::kStairs.centre();
  std::string play =
      "\"$1\" --data-dir \"$2\" --mute >\"$2/out\" 2>\"$2/err\" &\n"
      "game=$!\n"
      "window=$(xdotool search --sync --name 'Room Code' | head -n 1)\n"
      "sleep 6\n";                     // past the splash
  play += click(240, 320, 1.5);        // PLAY
  play += click(cell.x, cell.y, 1.5);  // level 1
  play += click(door.x, door.y, 1.5);
  for (int attempt = 0; attempt < 4; ++attempt) play += click(stairs.x, stairs.y, 0.5);
  play += "sleep 1\nkill \"$game\"\nwait \"$game\"\n";
  std::ofstream(folder.file("play.sh")) << play;
  const std::string data = folder.file("data");
  std::filesystem::create_directories(data);
  // The display's libraries keep blocks to the end that the sanitizer build would call leaks.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 timeout 60 xvfb-run -a -s '-screen 0 480x800x24' sh " +
      folder.file("play.sh") + " " + ROOMCODE_BINARY + " " + data;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(data + "/out");
  const std::string printed{std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>()};
  EXPECT_EQ(printed, "");
  EXPECT_EQ(engine::KeyValueStore(engine::posix::storeFiles(), data).findInt("BestLevel"), 2)
      << "the clicks did not play level 1";
}

}  // namespace

// --- densities --------------------------------------------------------------------------------

// From launch to level 2 with a dump on each screen: the main menu, the level select, the
// hint panel open, the keypad open with three digits keyed. Each `shot` names a screenshot.
std::string densityScript(const testing_support::TempFolder& folder, const std::string& tag) {
  const auto shot = [&](const std::string& name) {
    return "screenshot " + folder.file(name + "-" + tag + ".png") + "\ndump\n";
  };
  return "wait 4.4\n" + shot("menu") + "tap 240 320\nwait 1.1\n" + shot("levels") +
         "tap 80 640\nwait 1.1\ntap 244.79999 400\nwait 1.1\ntap 248 400\nwait 1.1\n"
         "tap 316.5 57.5\nwait 0.7\n" +
         shot("hint") +
         "tap 316.5 57.5\nwait 0.7\ntap 369.59998 440\nwait 0.7\n"
         "tap 171.5 259\ntap 170 333\ntap 170.5 411.5\nwait 0.2\n" +
         shot("keypad");
}

// Every size, position and touch area is in design units: the game plays the same from every
// set, in frames of any size, to the same dumps and state hashes.
TEST(DensityRunTest, EverySetAndFrameSizePlaysToTheSameDumps) {
  testing_support::TempFolder folder;
  const std::string script = writeScript(folder, densityScript(folder, "any"));
  const auto run = [&](const std::string& arguments, const std::string& data) {
    return runRoomcode(
        "--headless --script " + script + " --data-dir " + folder.file(data) + " " + arguments,
        folder);
  };
  const RunResult at1x = run("", "data1");
  ASSERT_EQ(at1x.status, 0) << at1x.err;
  ASSERT_EQ(dumpsOf(at1x).size(), 4u);
  for (const std::string arguments :
       {"--density 1", "--density 2 --view-size 960x1600", "--density 3 --view-size 1170x2532"}) {
    const RunResult dense = run(arguments, "data-" + std::to_string(arguments.size()));
    ASSERT_EQ(dense.status, 0) << dense.err;
    EXPECT_EQ(dense.err, "") << arguments;
    EXPECT_EQ(dumpsOf(dense), dumpsOf(at1x)) << arguments;
  }
}

// A design rectangle (origin bottom left, y up) in a frame's pixels (origin top left).
struct FrameBox {
  int x0, y0, x1, y1;
};

struct DesignArea {
  const char* what;
  const char* shot;
  float x0, y0, x1, y1;
};

// How wide an edge is, in frame pixels: across a patch of ink on a plain ground, the pixels
// between the two (neither within 10 % of the ink's luminance nor of the ground's) per crossing
// of the halfway luminance along the rows and the columns. A sharp edge takes a pixel or less;
// a picture scaled up by 2 blurs its edges over about two.
double edgeWidth(const testing_support::Picture& picture, FrameBox box) {
  const auto luminance = [&](int x, int y) {
    const testing_support::Rgba& p = picture.at(x, y);
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
  };
  double darkest = 255;
  double lightest = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      darkest = std::min(darkest, luminance(x, y));
      lightest = std::max(lightest, luminance(x, y));
    }
  }
  const double range = lightest - darkest;
  const double halfway = darkest + range / 2;
  int between = 0;
  int crossings = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const double l = luminance(x, y);
      if (l > darkest + 0.1 * range && l < lightest - 0.1 * range) ++between;
      if (x > box.x0 && (luminance(x - 1, y) < halfway) != (l < halfway)) ++crossings;
      if (y > box.y0 && (luminance(x, y - 1) < halfway) != (l < halfway)) ++crossings;
    }
  }
  return crossings == 0 ? 0.0 : static_cast<double>(between) / crossings;
}

// The two frames the game is judged in: a 960 × 1600 window (2 pixels per design unit, the 2×
// set) and a 390 × 844 page at device scale 3 (1170 × 2532 pixels, letterboxed at 2.4375 pixels
// per unit: the 3× set).
struct SharpnessCase {
  const char* viewSize;
  int density;
  float scale;
  float left;
  float top;
};

FrameBox inFrame(const DesignArea& area, const SharpnessCase& frame) {
  const auto x = [&](float design) { return static_cast<int>(frame.left + design * frame.scale); };
  const auto y = [&](float design) {
    return static_cast<int>(frame.top + (800 - design) * frame.scale);
  };
  return {x(area.x0), y(area.y1), x(area.x1), y(area.y0)};
}

constexpr DesignArea kSharpAreas[] = {
    {"the menu's PLAY", "menu", 220, 309, 303, 337},
    {"the menu's THIRTY DOORS", "menu", 122, 600, 357, 629},
    {"level 1's number", "levels", 66, 630, 94, 670},
    {"the keypad's entry", "keypad", 150, 195, 230, 225},
};

// Plays densityScript from the 1× set and from the frame's own (`play` runs the program with
// the arguments that pick the set), then compares each area's edges in the screenshots.
void expectSharperThanThe1xSet(
    const SharpnessCase& frame,
    const std::function<RunResult(const std::string& arguments,
                                  const testing_support::TempFolder&)>& play) {
  testing_support::TempFolder folder;
  for (const int density : {1, frame.density}) {
    const std::string tag = std::to_string(density);
    const std::string script = writeScript(folder, densityScript(folder, tag));
    const RunResult run = play(
        "--script " + script + " --data-dir " + folder.file("data" + tag) + " --density " + tag,
        folder);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  for (const DesignArea& area : kSharpAreas) {
    const auto widthAt = [&](int density) {
      const testing_support::Picture shot = testing_support::loadPicture(
          folder.file(std::string(area.shot) + "-" + std::to_string(density) + ".png"));
      EXPECT_EQ(shot.width, std::stoi(frame.viewSize)) << "a screenshot is the frame's size";
      return edgeWidth(shot, inFrame(area, frame));
    };
    const double scaledUp = widthAt(1);
    const double sharp = widthAt(frame.density);
    EXPECT_GT(scaledUp, 0.0) << area.what << ": the area shows no edge";
    EXPECT_LT(sharp, 0.65 * scaledUp)
        << area.what << " in " << frame.viewSize << ": edges " << sharp << " px wide from the "
        << frame.density << "x set, " << scaledUp << " px from the 1x set scaled up";
  }
}

TEST(DensityRunTest, TextAndEdgesAreSharperFromTheSetTheFrameNeedsThanFromThe1xSetScaledUp) {
  const SharpnessCase frames[] = {{"960x1600", 2, 2.0f, 0, 0}, {"1170x2532", 3, 2.4375f, 0, 291}};
  for (const SharpnessCase& frame : frames) {
    expectSharperThanThe1xSet(
        frame, [&](const std::string& arguments, const testing_support::TempFolder& folder) {
          return runRoomcode(
              "--headless --view-size " + std::string(frame.viewSize) + " " + arguments, folder);
        });
  }
}

// The real window, on a virtual display of 1000 × 1600: it opens at 960 × 1600, the largest
// size of the design's shape that fits, and its screenshots have the window's own pixels.
TEST(DensityRunTest, AWindowOf960x1600IsSharperFromThe2xSet) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "no xvfb-run for a virtual display";
  expectSharperThanThe1xSet(
      {"960x1600", 2, 2.0f, 0, 0},
      [](const std::string& arguments, const testing_support::TempFolder& folder) {
        const std::string errFile = folder.file("window-stderr.txt");
        // The display's libraries (D-Bus, under SDL's X11 video) keep blocks to the end that the
        // sanitizer build would call leaks; the headless tests hold the game's own memory.
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "
            "xvfb-run -a -s '-screen 0 1000x1600x24' " +
            std::string(ROOMCODE_BINARY) + " " + arguments + " >/dev/null 2>" + errFile;
        const int status = std::system(command.c_str());
        RunResult run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errFile);
        run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return run;
      });
}

// A window with no sound device to play on plays silently, and that is no news for the player:
// nothing on stderr, and one line with --verbose. The device named is one no machine has, so
// that the sound library is asked and fails wherever the test runs.
TEST(RoomcodeWindowTest, NoSoundDevicePlaysSilentlyWithoutAWord) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "no xvfb-run for a virtual display";
  struct Case {
    const char* flags;
    std::size_t lines;
  };
  for (const Case& c : {Case{"", 0}, Case{"--verbose", 1}}) {
    SCOPED_TRACE(c.flags);
    testing_support::TempFolder folder;
    const std::string errFile = folder.file("window-stderr.txt");
    // Ended by the test, while the display is still there to say goodbye to.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 SDL_AUDIODRIVER=alsa "
        "AUDIODEV=roomcode_no_such_device timeout 60 xvfb-run -a sh -c '" +
        std::string(ROOMCODE_BINARY) + " " + c.flags + " --data-dir " + folder.file("data") +
        " 2>" + errFile + " >/dev/null & sleep 3; kill -TERM $!; wait $!'";
    ASSERT_NE(std::system(command.c_str()), -1);
    std::ifstream in(errFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.find("sound") != std::string::npos || line.find("ALSA") != std::string::npos)
        lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), c.lines) << testing::PrintToString(lines);
  }
}

// --- the scenery around the design -------------------------------------------------------------

// A frame of another shape than the design's, and where the design lies in it (pixels).
struct SceneryFrame {
  const char* viewSize;
  int left, top, right, bottom;
  bool landscape;
};

constexpr SceneryFrame kSceneryFrames[] = {
    {"1080x2400", 0, 300, 1080, 2100, false},  // a 20:9 phone
    {"1170x2532", 0, 291, 1170, 2241, false},  // a 390 x 844 page at device scale 3
    {"1280x800", 400, 0, 880, 800, true},      // a landscape window
};

struct PixelLine {
  int x, y, dx, dy, length;
};

// What a bar was: a line of pixels all of one dark colour.
bool isBarLine(const testing_support::Picture& shot, const PixelLine& line) {
  const testing_support::Rgba first = shot.at(line.x, line.y);
  if (std::max({first.r, first.g, first.b}) > 40) return false;
  for (int i = 1; i < line.length; ++i) {
    if (!(shot.at(line.x + i * line.dx, line.y + i * line.dy) == first)) return false;
  }
  return true;
}

double meanLuminance(const testing_support::Picture& shot, const PixelLine& line) {
  double sum = 0;
  for (int i = 0; i < line.length; ++i) {
    const testing_support::Rgba p = shot.at(line.x + i * line.dx, line.y + i * line.dy);
    sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
  }
  return sum / line.length;
}

// The lines of the frame outside the design, each across the band it lies in (rows above and
// below a tall design, columns beside a wide one), and the design's own edge line next to the
// nearest of them.
struct OutsideLines {
  std::vector<PixelLine> lines;
  std::vector<std::pair<PixelLine, PixelLine>> edges;  // (just outside, just inside)
};

OutsideLines outsideLines(const SceneryFrame& f, int width, int height) {
  OutsideLines out;
  if (f.top > 0) {
    for (int y = 0; y < f.top; ++y) out.lines.push_back({0, y, 1, 0, width});
    for (int y = f.bottom; y < height; ++y) out.lines.push_back({0, y, 1, 0, width});
    out.edges.push_back({{0, f.top - 1, 1, 0, width}, {0, f.top, 1, 0, width}});
    out.edges.push_back({{0, f.bottom, 1, 0, width}, {0, f.bottom - 1, 1, 0, width}});
  } else {
    for (int x = 0; x < f.left; ++x) out.lines.push_back({x, 0, 0, 1, height});
    for (int x = f.right; x < width; ++x) out.lines.push_back({x, 0, 0, 1, height});
    out.edges.push_back({{f.left - 1, 0, 0, 1, height}, {f.left, 0, 0, 1, height}});
    out.edges.push_back({{f.right, 0, 0, 1, height}, {f.right - 1, 0, 0, 1, height}});
  }
  return out;
}

TEST(SceneryRunTest, TallPhonesAndLandscapeFramesShowEachScreensSceneryWhereBarsWere) {
  const std::string screens[] = {"splash", "menu", "select", "room"};
  for (const SceneryFrame& frame : kSceneryFrames) {
    SCOPED_TRACE(frame.viewSize);
    testing_support::TempFolder folder;
    const std::string script = writeScript(
        folder, "wait 1\nscreenshot " + folder.file("splash.png") + "\nwait 3.5\nscreenshot " +
                    folder.file("menu.png") + "\ntap 240 320\nwait 1.1\nscreenshot " +
                    folder.file("select.png") + "\ntap 80 640\nwait 1.1\nscreenshot " +
                    folder.file("room.png") + "\n");
    const RunResult run =
        runRoomcode("--headless --view-size " + std::string(frame.viewSize) + " --script " +
                        script + " --data-dir " + folder.file("data"),
                    folder);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& screen : screens) {
      SCOPED_TRACE(screen);
      const testing_support::Picture shot =
          testing_support::loadPicture(folder.file(screen + ".png"));
      const OutsideLines outside = outsideLines(frame, shot.width, shot.height);
      ASSERT_FALSE(outside.lines.empty());
      int bars = 0;
      for (const PixelLine& line : outside.lines) bars += isBarLine(shot, line) ? 1 : 0;
      EXPECT_EQ(bars, 0) << "of " << outside.lines.size() << " lines outside the design";
      for (const auto& [beyond, inside] : outside.edges) {
        const double out = meanLuminance(shot, beyond);
        const double in = meanLuminance(shot, inside);
        if (frame.landscape) {
          // The backdrop, darkened but not black.
          EXPECT_LT(out, 0.7 * in);
          EXPECT_GT(out, 0.3 * in);
        } else if (screen != "room" || beyond.y < frame.top) {
          // The picture runs on past the edge (the room's floor below its lower panel aside).
          EXPECT_NEAR(out, in, 12.0) << "at the design's edge, line " << beyond.x + beyond.y;
        }
      }
    }
  }
}

// --- packs --------------------------------------------------------------------------------------

namespace packs {

// An installed game: the built 1× assets in the folder's assets/, with the test pack `fixture`
// of tests/packs copied into its packs folder as `name`. Returns the pack's folder.
std::string installPack(const testing_support::TempFolder& folder, const std::string& fixture,
                        const std::string& name) {
  std::filesystem::copy(testing_support::builtAssetPath(""), folder.file("assets"),
                        std::filesystem::copy_options::recursive);
  const std::string pack = folder.file("assets/packs/" + name);
  std::filesystem::copy(std::string(ROOMCODE_TEST_PACKS) + "/" + fixture, pack,
                        std::filesystem::copy_options::recursive);
  return pack;
}

const nlohmann::json* findImage(const nlohmann::json& nodes, const std::string& image) {
  for (const nlohmann::json& node : nodes) {
    if (node.value("image", "") == image) return &node;
    if (node.contains("nodes")) {
      if (const nlohmann::json* found = findImage(node["nodes"], image)) return found;
    }
  }
  return nullptr;
}

}  // namespace packs

TEST(PackTest, APackFolderAddedToAnInstalledGamePlaysWithoutARebuild) {
  testing_support::TempFolder folder;
  const std::string pack = packs::installPack(folder, "tiny", "tiny");
  const RunResult built = runProgram(ROOMCODE_PACK_TOOL, "build " + pack, folder);
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(pack + "/pictures/note.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(pack + "/locale/de.mo"));
  const std::string assets = " --assets " + folder.file("assets");

  // Its room follows the thirty; alone it is room 1, and the last.
  const RunResult every = runRoomcode("--walkthrough --packs base,tiny" + assets, folder);
  ASSERT_EQ(every.status, 0) << every.err;
  EXPECT_NE(every.out.find("# Level 31: code 4711\n"), std::string::npos);
  const RunResult printed = runRoomcode("--walkthrough --packs tiny" + assets, folder);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string script = writeScript(folder, walkthroughWithDumps(printed.out));
  const RunResult run = runRoomcode("--packs tiny --lang de --headless --script " + script +
                                        assets + " --data-dir " + folder.file("data"),
                                    folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["scene"], "Level1");
  EXPECT_NE(dumps[0].dump().find("Lies den Zettel"), std::string::npos)
      << "the pack's hint in the pack's own German";
  const nlohmann::json* note = packs::findImage(dumps[0]["nodes"], "packs/tiny/pictures/note.png");
  ASSERT_NE(note, nullptr) << "the pack's own picture, drawn by roomcode-pack";
  EXPECT_EQ((*note)["w"], 80);
  EXPECT_EQ((*note)["h"], 50);
  EXPECT_EQ(dumps[1]["scene"], "ComingScene") << "its code opened the last room's door";
  EXPECT_EQ(dumps[1]["store"]["BestLevel"], nlohmann::json())
      << "the only room opens no other: nothing is stored";
}

TEST(PackTest, ADamagedPackIsNamedAndLeftOutAndTheBaseGameStillPlays) {
  testing_support::TempFolder folder;
  const std::string pack = packs::installPack(folder, "tiny", "zz-broken");
  const std::string room = pack + "/rooms/01.json";
  std::ofstream(room) << "{\n  \"background\": \"game/Level1to20/bg1.png\",\n"
                         "  \"hint\": \"Read the note\",\n  \"code\": \"12345678\",\n"
                         "  \"mechanics\": \"keypad\"\n}\n";
  const std::string fault = room + ":4: \"code\" must be 1 to 7 digits, not \"12345678\"\n";

  const RunResult built = runProgram(ROOMCODE_PACK_TOOL, "build " + pack, folder);
  EXPECT_EQ(built.status, 2);
  EXPECT_NE(built.err.find(fault), std::string::npos) << built.err;
  const RunResult checked = runRoomcode("--check-pack " + pack, folder);
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.err, fault);

  const RunResult run =
      runRoomcode("--headless --script " ROOMCODE_TEST_SCRIPTS "/play_to_level2.txt --assets " +
                      folder.file("assets") + " --data-dir " + folder.file("data"),
                  folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, fault + "roomcode: pack \"zz-broken\" is left out: it has the faults above\n");
  const std::vector<nlohmann::json> dumps = dumpsOf(run);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["scene"], "Level2");
  EXPECT_EQ(dumps[0]["store"]["BestLevel"], 2);
}
