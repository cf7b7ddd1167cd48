// roomcode: the game on the desktop, or headless under a script of inputs.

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
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "game/app/game_application.h"
#include "game/host/desktop_host.h"
#include "program/contact_sheet.h"
#include "program/input_recorder.h"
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

// Script mode owns stdout for its JSON lines: anything else that writes to stdout (a library's
// chatter) is sent to stderr instead. Returns the stream for the JSON lines.
std::FILE* takeOverStdout() {
  std::fflush(stdout);
  const int jsonFd = dup(STDOUT_FILENO);
  if (jsonFd < 0) return stdout;
  dup2(STDERR_FILENO, STDOUT_FILENO);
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
  engine::App app({*backend, store, *host, assets});
  appForHost = &app;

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
  if (parsed.options.walkthrough) {
    std::fputs(roomcode::makeWalkthroughScript(parsed.options.shotsDir).c_str(), stdout);
    return 0;
  }
  return runGame(parsed.options, argv[0]);
}
