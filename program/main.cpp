// roomcode: the game on the desktop, or headless under a script of inputs.

#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/backend/sdl/alsa_messages.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/frame_driver.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/platform/posix/regular_file.h"
#include "engine/platform/posix/termination.h"
#include "game/host/desktop_host.h"
#include "game/launch.h"
#include "game/levels/packs.h"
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

void complain(const std::string& message) {
  std::fprintf(stderr, "roomcode: %s\n", engine::log::oneLine(message).c_str());
}

// A line that names its own source (a pack's file and line) as it is.
void complainLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", engine::log::oneLine(line).c_str());
}

std::string defaultAssetsDir(const char* argv0) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) exe = std::filesystem::absolute(argv0, error);
  return (exe.parent_path() / "assets").string();
}

// Far beyond any script a person or --walkthrough writes; a bigger one is a mistake, and
// reading it whole would only run out of memory.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

// Every option that names a file or folder: an empty name would quietly mean something else
// (the player's own progress folder, for --data-dir).
constexpr const char* kPathOptions[] = {"--script",        "--data-dir",  "--assets",
                                        "--shots",         "--record",    "--pictures",
                                        "--contact-sheet", "--check-pack"};

// "" when every path option that is given names something; the parser takes empty values.
std::string findEmptyPathOption(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    for (const char* option : kPathOptions) {
      if (arguments[i] == option && arguments[i + 1].empty()) {
        return std::string("option ") + option + " needs a name, not an empty one";
      }
    }
  }
  return "";
}

// The game owns stdout: a script's JSON lines go there, and nothing else in any mode. Anything
// else that writes to stdout is a library's chatter (the physics library announces its debug
// build there) and is dropped, so that stderr keeps only the game's own messages. Returns the
// stream for the JSON lines.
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
  // Nothing to draw with: a window of black, said only as a missing picture, helps nobody.
  std::error_code unknown;
  if (!options.assetsDir.empty() && !std::filesystem::is_directory(options.assetsDir, unknown)) {
    complain("--assets: " + options.assetsDir + " is no folder of the game's pictures and fonts");
    return kExitUsage;
  }
  // Checked whole before the game starts, then read again command by command as it plays.
  std::string scriptText;
  if (!options.scriptPath.empty()) {
    engine::posix::ReadFailure failure;
    std::optional<std::string> text =
        engine::posix::readRegularFile(options.scriptPath, kMaxScriptBytes, &failure);
    if (!text) {
      complain("cannot read script " + options.scriptPath + ": " + failure.reason);
      return kExitUsage;
    }
    const std::optional<roomcode::ScriptError> error =
        roomcode::forEachScriptCommand(*text, [](const roomcode::ScriptCommand&) { return true; });
    if (error) {
      std::fprintf(stderr, "script:%lld: %s\n", static_cast<long long>(error->line),
                   error->message.c_str());
      return kExitUsage;
    }
    scriptText = std::move(*text);
  }
  std::FILE* dumpOutput = takeOverStdout();

  std::unique_ptr<engine::SdlBackend> backend =
      options.headless ? engine::makeOffscreenBackend({static_cast<float>(options.viewWidth),
                                                       static_cast<float>(options.viewHeight)})
                       : engine::makeSdlBackend(options.renderer);
  engine::Platform* platform = &backend->platform();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> recording(nullptr, &std::fclose);
  std::unique_ptr<roomcode::InputRecorder> recorder;
  std::unique_ptr<roomcode::RecordingPlatform> recordingPlatform;
  if (!options.recordPath.empty()) {
    recording.reset(std::fopen(options.recordPath.c_str(), "w"));
    if (!recording) {
      complain("cannot write the recording to " + options.recordPath);
      return kExitFailure;
    }
    recorder = std::make_unique<roomcode::InputRecorder>(recording.get());
    recordingPlatform = std::make_unique<roomcode::RecordingPlatform>(*platform, *recorder);
    platform = recordingPlatform.get();
  }
  std::string dataDir =
      options.dataDir.empty() ? platform->userDataFolder("RoomCode") : options.dataDir;
  if (dataDir.empty()) complain("found no folder for saved progress; progress will not be kept");
  const std::string assets =
      options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  // A script is automation: its sounds are mixed through SDL's dummy driver, never heard; and
  // it plays the same at any size of window, where a person sees the window's own pixels.
  const bool scripted = options.headless || !options.scriptPath.empty();
  roomcode::StartFailure failure = roomcode::StartFailure::None;
  roomcode::Launch launch{
      .renderer = backend->renderer(),
      .platform = *platform,
      .dataFolder = std::move(dataDir),
      .assetRoot = assets,
      .language = options.language,
      .audio = scripted ? engine::AudioDriver::Dummy : engine::AudioDriver::System,
      .hostKind = options.host,
      .muted = options.mute,
      .density = options.density > 0 ? options.density : (scripted ? 1 : 0)};
  launch.packs = options.packs;
  std::unique_ptr<roomcode::LaunchedGame> launched =
      roomcode::LaunchedGame::start(launch, &failure);
  if (!launched) {
    complain(failure == roomcode::StartFailure::NoView && !options.headless
                 ? "cannot open a window (is there a display? try --headless --script FILE)"
                 : "the game could not start");
    return kExitFailure;
  }
  engine::App* app = &launched->app();

  // A window keeps real time, whether a person or a script plays it.
  const engine::Pacing pacing =
      options.headless ? engine::Pacing::Unpaced : engine::Pacing::RealTime;
  if (options.scriptPath.empty()) {
    engine::FrameDriverOptions driving{.pacing = pacing};
    if (recorder) {
      recordingPlatform->watch(app->view());
      driving.afterFrame = [&recorder] { recorder->frame(); };
    }
    engine::FrameDriver(*app, std::move(driving)).run();
    if (recorder) {
      std::string error = recorder->finish();
      if (std::fclose(recording.release()) != 0 && error.empty()) error = std::strerror(errno);
      // A session recorded to be replayed is lost when its file is not whole.
      if (!error.empty()) {
        complain("cannot write the recording to " + options.recordPath + ": " + error);
        return kExitUsage;
      }
    }
    return 0;
  }
  // A headless run reads no window's events: a request to end it is looked for every frame.
  std::function<void()> endOnRequest;
  if (options.headless) {
    endOnRequest = [&app] {
      if (engine::posix::terminationRequested() != 0) app->end();
    };
  }
  engine::FrameDriver driver(*app, {.pacing = pacing, .beforeFrame = std::move(endOnRequest)});
  roomcode::ScriptResult result = roomcode::ScriptRunner(*app, driver, dumpOutput).run(scriptText);
  std::fflush(dumpOutput);
  if (!result.ok) {
    std::fprintf(stderr, "script:%lld: %s\n", static_cast<long long>(result.line),
                 result.message.c_str());
    return kExitUsage;
  }
  return 0;
}

int runMonkey(const roomcode::Options& options, const char* argv0) {
  std::unique_ptr<engine::SdlBackend> backend = engine::makeOffscreenBackend();
  // In memory unless asked: random play must not touch the player's own progress.
  engine::KeyValueStore store(engine::posix::storeFiles(), options.dataDir);
  roomcode::MonkeyOptions monkey;
  monkey.seed = *options.monkeySeed;
  monkey.events = options.monkeyEvents;
  monkey.assetRoot = options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  std::FILE* out = takeOverStdout();  // library chatter stays out of the report
  const roomcode::MonkeyReport report =
      roomcode::runMonkey(backend->renderer(), backend->platform(), store, monkey);
  std::fprintf(out, "%s\n", roomcode::describeReport(monkey, report).c_str());
  std::fflush(out);
  if (!report.failure.empty()) {
    complain("monkey: " + report.failure + " (seed " + std::to_string(monkey.seed) + ")");
    return kExitFailure;
  }
  return 0;
}

int drawContactSheet(const roomcode::Options& options, const char* argv0) {
  const std::string assets =
      options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  std::string error;
  const std::string pictures = options.picturesDir.empty() ? assets : options.picturesDir;
  const std::string captionFont = (std::filesystem::path(assets) / "fonts/hint.fnt").string();
  if (!roomcode::writeContactSheet(pictures, captionFont, options.contactSheetPath, &error)) {
    complain("cannot draw the contact sheet: " + error);
    return kExitFailure;
  }
  return 0;
}

// The walkthrough plays the rooms of the packs a game with these options plays.
int printWalkthrough(const roomcode::Options& options, const char* argv0) {
  std::unique_ptr<engine::SdlBackend> backend = engine::makeOffscreenBackend();
  const std::string assets =
      options.assetsDir.empty() ? defaultAssetsDir(argv0) : options.assetsDir;
  std::vector<std::string> faults;
  const roomcode::Catalogue catalogue =
      roomcode::loadCatalogue(backend->platform(), assets, options.packs, faults);
  for (const std::string& fault : faults) complainLine(fault);
  std::fputs(roomcode::makeWalkthroughScript(catalogue, options.shotsDir).c_str(), stdout);
  return 0;
}

int checkPack(const roomcode::Options& options) {
  std::unique_ptr<engine::SdlBackend> backend = engine::makeOffscreenBackend();
  // By default the pack lies where the game keeps its packs: <assets>/packs/<name>.
  const std::string assets = !options.assetsDir.empty()
                                 ? options.assetsDir
                                 : std::filesystem::path(options.checkPackDir)
                                       .lexically_normal()
                                       .parent_path()
                                       .parent_path()
                                       .string();
  const std::vector<std::string> faults = roomcode::checkPackFolder(
      backend->platform(), options.checkPackDir, assets.empty() ? "." : assets);
  for (const std::string& fault : faults) complainLine(fault);
  if (!faults.empty()) return kExitUsage;
  std::printf("%s: a sound pack\n", engine::log::oneLine(options.checkPackDir).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit (a save, a screenshot) fails and is reported, like a full
  // disk, instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
  // A screen's pictures are freed when it goes. glibc would raise its threshold for mapping
  // blocks of their own to the size of the first one freed and put later pictures on the heap,
  // which keeps every size it ever reached; a fixed threshold gives the memory back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  roomcode::ParsedOptions parsed = roomcode::parseOptions(arguments);
  if (parsed.error.empty()) parsed.error = findEmptyPathOption(arguments);
  if (!parsed.error.empty()) {
    complain(parsed.error + " (see --help)");
    return kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(roomcode::usageText(), stdout);
    return 0;
  }
  engine::log::setDebugEnabled(parsed.options.verbose);
  engine::silenceAlsaMessages();
  if (!parsed.options.contactSheetPath.empty()) return drawContactSheet(parsed.options, argv[0]);
  if (parsed.options.monkeySeed) return runMonkey(parsed.options, argv[0]);
  if (!parsed.options.checkPackDir.empty()) return checkPack(parsed.options);
  if (parsed.options.walkthrough) return printWalkthrough(parsed.options, argv[0]);
  // Caught only where no window's events bring the request.
  if (parsed.options.headless) engine::posix::catchTerminationRequests();
  const int status = runGame(parsed.options, argv[0]);
  // Once the run has ended as at its own end, its save finished.
  if (const int signal = engine::posix::terminationRequested())
    engine::posix::endAsRequested(signal);
  return status;
}
