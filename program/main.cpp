// roomcode: the game on the desktop, or headless under a script of inputs.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/backend/backend.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "game/app/game_application.h"
#include "game/host/desktop_host.h"
#include "program/contact_sheet.h"
#include "program/input_recorder.h"
#include "program/monkey.h"
#include "program/options.h"
#include "program/script.h"
#include "program/script_runner.h"
#include "program/walkthrough.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void complain(const std::string& message) { std::fprintf(stderr, "roomcode: %s\n", message.c_str()); }

std::string defaultAssetsDir(const char* argv0) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) exe = std::filesystem::absolute(argv0, error);
  return (exe.parent_path() / "assets").string();
}

bool readFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  contents = text.str();
  return !in.bad();
}

// Script mode owns stdout for its JSON lines. Anything else that writes to stdout is a
// library's chatter (the physics library announces its debug build there) and is dropped, so
// that stderr keeps only the game's own messages. Returns the stream for the JSON lines.
std::FILE* takeOverStdout() {
  std::fflush(stdout);
  const int jsonFd = dup(STDOUT_FILENO);
  if (jsonFd < 0) return stdout;
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere >= 0 ? nowhere : STDERR_FILENO, STDOUT_FILENO);
  if (nowhere >= 0) close(nowhere);
  std::FILE* json = fdopen(jsonFd, "w");
  return json != nullptr ? json : stdout;
}

int runGame(const roomcode::Options& options, const char* argv0) {
  std::FILE* dumpOutput = stdout;
  roomcode::ParsedScript script;
  if (!options.scriptPath.empty()) {
    std::string text;
    if (!readFile(options.scriptPath, text)) {
      complain("cannot read script " + options.scriptPath);
      return kExitUsage;
    }
    script = roomcode::parseScript(text);
    if (script.error) {
      std::fprintf(stderr, "script:%d: %s\n", script.error->line, script.error->message.c_str());
      return kExitUsage;
    }
    dumpOutput = takeOverStdout();
  }

  std::unique_ptr<engine::Backend> backend =
      options.headless ? engine::makeHeadlessBackend() : engine::makeDesktopBackend();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> recording(nullptr, &std::fclose);
  std::unique_ptr<roomcode::InputRecorder> recorder;
  roomcode::RecordingBackend* recordingBackend = nullptr;
  if (!options.recordPath.empty()) {
    recording.reset(std::fopen(options.recordPath.c_str(), "w"));
    if (!recording) {
      complain("cannot write the recording to " + options.recordPath);
      return kExitFailure;
    }
    recorder = std::make_unique<roomcode::InputRecorder>(recording.get());
    auto wrapped = std::make_unique<roomcode::RecordingBackend>(std::move(backend), *recorder);
    recordingBackend = wrapped.get();
    backend = std::move(wrapped);
  }
  std::string dataDir = options.dataDir.empty() ? backend->userDataFolder("RoomCode") : options.dataDir;
  if (dataDir.empty()) complain("found no folder for saved progress; progress will not be kept");
  engine::KeyValueStore store(dataDir);

  engine::App* appForHost = nullptr;
  auto host = roomcode::makeDesktopHost(options.host, [&appForHost] {
    if (appForHost != nullptr) appForHost->end();
  });
  const std::string assets = options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  // A script is automation: its sounds are mixed through SDL's dummy driver, never heard.
  const bool silentDriver = options.headless || !options.scriptPath.empty();
  auto sound = engine::makeMixerSoundPlayer(
      assets, silentDriver ? engine::AudioDriver::Dummy : engine::AudioDriver::System);
  engine::App app({*backend, store, *host, assets, *sound});
  appForHost = &app;
  if (options.mute) app.sounds().setOn(false);

  // On the desktop the window is the view; headless, the game makes its own at launch.
  if (!options.headless && app.openView("Room Code", 480, 800) == nullptr) {
    complain("cannot open a window (is there a display? try --headless --script FILE)");
    return kExitFailure;
  }
  roomcode::GameApplication& application = roomcode::roomcodeAppInit();
  if (!app.launch(application)) {
    complain("the game could not start");
    return kExitFailure;
  }

  if (options.scriptPath.empty()) {
    if (recordingBackend != nullptr) recordingBackend->watch(app.view());
    app.runLoop();
    if (recorder) recorder->finish();
    return 0;
  }
  roomcode::ScriptResult result = roomcode::ScriptRunner(app, dumpOutput).run(script);
  std::fflush(dumpOutput);
  if (!result.ok) {
    std::fprintf(stderr, "script:%d: %s\n", result.line, result.message.c_str());
    return kExitUsage;
  }
  return 0;
}

int runMonkey(const roomcode::Options& options, const char* argv0) {
  std::unique_ptr<engine::Backend> backend = engine::makeHeadlessBackend();
  // In memory unless asked: random play must not touch the player's own progress.
  engine::KeyValueStore store(options.dataDir);
  roomcode::MonkeyOptions monkey;
  monkey.seed = *options.monkeySeed;
  monkey.events = options.monkeyEvents;
  monkey.assetRoot = options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  std::FILE* out = takeOverStdout();  // library chatter stays out of the report
  const roomcode::MonkeyReport report = roomcode::runMonkey(*backend, store, monkey);
  std::fprintf(out, "%s\n", roomcode::describeReport(monkey, report).c_str());
  std::fflush(out);
  if (!report.failure.empty()) {
    complain("monkey: " + report.failure + " (seed " + std::to_string(monkey.seed) + ")");
    return kExitFailure;
  }
  return 0;
}

int drawContactSheet(const roomcode::Options& options, const char* argv0) {
  const std::string assets = options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  std::string error;
  const std::string pictures = options.picturesDir.empty() ? assets : options.picturesDir;
  const std::string captionFont = (std::filesystem::path(assets) / "fonts/hint.fnt").string();
  if (!roomcode::writeContactSheet(pictures, captionFont, options.contactSheetPath, &error)) {
    complain("cannot draw the contact sheet: " + error);
    return kExitFailure;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const roomcode::ParsedOptions parsed = roomcode::parseOptions(arguments);
  if (!parsed.error.empty()) {
    complain(parsed.error + " (see --help)");
    return kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(roomcode::usageText(), stdout);
    return 0;
  }
  engine::log::setDebugEnabled(parsed.options.verbose);
  if (!parsed.options.contactSheetPath.empty()) return drawContactSheet(parsed.options, argv[0]);
  if (parsed.options.monkeySeed) return runMonkey(parsed.options, argv[0]);
  if (parsed.options.walkthrough) {
    std::fputs(roomcode::makeWalkthroughScript(parsed.options.shotsDir).c_str(), stdout);
    return 0;
  }
  return runGame(parsed.options, argv[0]);
}
