// The figures of the game as a player meets it: in a real window, in real time, on SDL's
// software renderer, started the one way it always starts. Each argument names one
// measurement, which prints its figures (NAME VALUE UNIT GOAL PASS|MISS; see bench/README.md):
//   menu_idle_cpu        the idle main menu for 10 s: CPU of the process and its wake-ups,
//                        start-up left out
//   level16_rest_cpu     level 16 once its balls have come to rest, without tilt: the same
//   walkthrough_window   the whole walkthrough in the window: the longest wall time from the
//                        start of one frame to the next
//   walkthrough_headless the walkthrough as --headless plays it: the longest frame
//   level16_pacing_1440  level 16 rolling in a 1440 × 2560 window: game time against wall time
// A window needs an X server (bench/run starts Xvfb); run level16_pacing_1440 under
// `taskset -c 0` for the one-core figure.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/figures.h"
#include "engine/app.h"
#include "engine/backend/forwarding_backend.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/frame_driver.h"
#include "engine/key_value_store.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/scene.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/host/desktop_host.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/screens/coming_scene.h"
#include "game/screens/main_menu_scene.h"
#include "game/start.h"
#include "program/script.h"
#include "program/script_runner.h"
#include "program/walkthrough.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 60;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// User and system time of every thread of this process.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// How many times the threads of this process were switched out, waiting or pre-empted: each
// one is a wake-up.
long processContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

// A fresh folder for the game's progress, as a first launch finds it, removed afterwards. The
// store writes to disk as the game does, syncs included, since those are part of its frames.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "roomcode-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a data folder");
    path_ = pattern;
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The SDL window at a size of our choosing, where the game asks for its phone-sized one; it
// counts the pictures it presents.
class WindowOfSize final : public engine::SdlBackend {
 public:
  WindowOfSize(std::unique_ptr<engine::SdlBackend> inner, int width, int height)
      : inner_(std::move(inner)),
        platform_(inner_->platform(), width, height),
        renderer_(inner_->renderer()) {}
  engine::Platform& platform() override { return platform_; }
  engine::Renderer& renderer() override { return renderer_; }
  std::int64_t pictures() const { return renderer_.pictures; }

 private:
  struct Sized : engine::ForwardingPlatform {
    Sized(engine::Platform& inner, int w, int h) : ForwardingPlatform(inner), width(w), height(h) {}
    bool openView(const std::string& title, int, int) override {
      return ForwardingPlatform::openView(title, width, height);
    }
    int width;
    int height;
  };
  struct Counted : engine::ForwardingRenderer {
    using ForwardingRenderer::ForwardingRenderer;
    void endFrame() override {
      ForwardingRenderer::endFrame();
      ++pictures;
    }
    std::int64_t pictures = 0;
  };

  std::unique_ptr<engine::SdlBackend> inner_;
  Sized platform_;
  Counted renderer_;
};

std::unique_ptr<engine::SdlBackend> softwareWindow() {
  return engine::makeSdlBackend(engine::RendererChoice::Software);
}

// Where the game keeps its progress: on disk as roomcode does, or in memory, which takes the
// store's saves out of the frames' times.
enum class Progress { OnDisk, InMemory };

// The game as roomcode runs it: its backend, a store, the desktop host and one frame driver,
// real time in a window and unpaced headless. `beforeFrame` hears every frame.
class Game {
 public:
  Game(std::unique_ptr<engine::SdlBackend> backend, engine::Pacing pacing,
       std::function<void()> beforeFrame = nullptr, Progress progress = Progress::OnDisk)
      : backend_(std::move(backend)),
        store_(engine::posix::storeFiles(), progress == Progress::OnDisk ? data_.path() : ""),
        host_(roomcode::makeDesktopHost(
            roomcode::DesktopHostKind::Full, [this] { app_->end(); },
            [this](std::string_view note) { roomcode::showNote(*app_, std::string(note)); })),
        // The set of pictures follows the view's pixels, as roomcode picks it for a person
        // (only its scripts keep the 1x set): the 1x set in a 1440 x 2400 window would scale
        // every background to three times its size, which no player's window does.
        app_(roomcode::startGame({.renderer = backend_->renderer(),
                                  .platform = backend_->platform(),
                                  .store = store_,
                                  .host = *host_,
                                  .assetRoot = ROOMCODE_BUILT_ASSETS,
                                  .density = 0},
                                 nullptr)) {
    if (!app_) throw std::runtime_error("the game did not start (is there a display?)");
    store_.saveInBackground();  // as roomcode saves
    driver_ = std::make_unique<engine::FrameDriver>(
        *app_, engine::FrameDriverOptions{.pacing = pacing, .beforeFrame = std::move(beforeFrame)});
  }

  engine::App& app() { return *app_; }
  engine::FrameDriver& driver() { return *driver_; }
  void run(double seconds) { driver_->runFrames(std::lround(seconds * kFramesPerSecond)); }
  template <class LayerT>
  LayerT* screen() {
    engine::Scene* scene = app_->runningScene();
    if (scene == nullptr || scene->children().empty()) return nullptr;
    return dynamic_cast<LayerT*>(scene->children().front().get());
  }

 private:
  DataFolder data_;
  std::unique_ptr<engine::SdlBackend> backend_;
  engine::KeyValueStore store_;
  std::unique_ptr<engine::Host> host_;
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<engine::FrameDriver> driver_;
};

// The share of one core the process used over `seconds` of the game running in real time.
double cpuShareOver(Game& game, double seconds) {
  const double cpuBefore = processCpuSeconds();
  const auto start = Clock::now();
  game.run(seconds);
  return (processCpuSeconds() - cpuBefore) / secondsSince(start);
}

constexpr double kCpuSeconds = 10.0;
constexpr double kIdleCpuGoalPercent = 3.0;
constexpr double kIdleWakesGoalPerSecond = 2.0;

void measureMenuIdleCpu() {
  Game game(softwareWindow(), engine::Pacing::RealTime);
  game.run(4.4);  // the splash and its fade, as the walkthrough waits for them
  if (game.screen<roomcode::MainMenuScene>() == nullptr) {
    throw std::runtime_error("the main menu is not up after the splash");
  }
  game.run(1.0);
  const long switchesBefore = processContextSwitches();
  const auto start = Clock::now();
  bench::recordFigure("menu_idle_cpu", 100.0 * cpuShareOver(game, kCpuSeconds), "%core",
                      bench::atMost(kIdleCpuGoalPercent));
  const double wakes = static_cast<double>(processContextSwitches() - switchesBefore);
  bench::recordFigure("menu_idle_wakes", wakes / secondsSince(start), "wakes/s",
                      bench::atMost(kIdleWakesGoalPerSecond));
}

// The balls' positions, to tell when they have stopped.
std::vector<engine::Vec2> ballPositions(const roomcode::LevelRoom& room) {
  std::vector<engine::Vec2> positions;
  for (const roomcode::LevelRoom::Ball& ball : room.balls()) {
    positions.push_back(ball.sprite->position());
  }
  return positions;
}

// Level 16 from the start, untouched: runs until its balls have kept still for a second.
// Returns the game seconds that took, or a negative number when they still move after a
// minute.
double showLevel16AtRest(Game& game) {
  game.app().replaceScene(roomcode::createLevelScreen(roomcode::gameOf(game.app()), 16), 0.0);
  game.run(1.0 / kFramesPerSecond);
  const auto* room = game.screen<roomcode::LevelRoom>();
  if (room == nullptr || room->balls().empty()) throw std::runtime_error("level 16 has no balls");
  constexpr int kStillFrames = kFramesPerSecond;
  constexpr int kMostFrames = 60 * kFramesPerSecond;
  std::vector<engine::Vec2> last = ballPositions(*room);
  int still = 0;
  for (int frame = 1; frame <= kMostFrames; ++frame) {
    game.driver().runFrames(1);
    std::vector<engine::Vec2> now = ballPositions(*room);
    still = now == last ? still + 1 : 0;
    if (still == kStillFrames) return static_cast<double>(frame) / kFramesPerSecond;
    last = std::move(now);
  }
  return -1.0;
}

void measureLevel16RestCpu() {
  Game game(softwareWindow(), engine::Pacing::RealTime);
  game.run(4.4);
  const double settled = showLevel16AtRest(game);
  if (settled < 0) throw std::runtime_error("level 16's balls still move after a minute");
  bench::recordFigure("level16_rest_settle_time", settled, "s", bench::noGoal());
  bench::recordFigure("level16_rest_cpu", 100.0 * cpuShareOver(game, kCpuSeconds), "%core",
                      bench::atMost(kIdleCpuGoalPercent));
}

// Every wait of the frame driver: when it was asked for, until when, and when it returned.
// The sleeps until the next frame apart from the waits of a driver at rest, which end at an
// event or at the first frame that does something.
class SleepLog final : public engine::SdlBackend, public engine::ForwardingPlatform {
 public:
  struct Sleep {
    Clock::time_point asked, woke;
    double lateMilliseconds = 0.0;  // past the time asked for
  };
  struct IdleWait {
    Clock::time_point asked, woke;
  };
  explicit SleepLog(std::unique_ptr<engine::SdlBackend> inner)
      : ForwardingPlatform(inner->platform()), inner_(std::move(inner)) {}
  engine::Platform& platform() override { return *this; }
  engine::Renderer& renderer() override { return inner_->renderer(); }
  void sleepUntil(double seconds) override {
    const auto asked = Clock::now();
    const double wanted = seconds - clockSeconds();
    ForwardingPlatform::sleepUntil(seconds);
    const auto woke = Clock::now();
    const double slept = std::chrono::duration<double>(woke - asked).count();
    sleeps_.push_back({asked, woke, 1000.0 * std::max(0.0, slept - std::max(0.0, wanted))});
  }
  bool waitForEventsUntil(double seconds) override {
    const auto asked = Clock::now();
    const bool event = ForwardingPlatform::waitForEventsUntil(seconds);
    idleWaits_.push_back({asked, Clock::now()});
    return event;
  }
  const std::vector<Sleep>& sleeps() const { return sleeps_; }
  const std::vector<IdleWait>& idleWaits() const { return idleWaits_; }

 private:
  std::unique_ptr<engine::SdlBackend> inner_;
  std::vector<Sleep> sleeps_;
  std::vector<IdleWait> idleWaits_;
};

// The wall clock at the start of every frame the driver steps.
class FrameStarts {
 public:
  FrameStarts() { starts_.reserve(64 * 1024); }
  void mark() { starts_.push_back(Clock::now()); }
  // A gap in which the driver waited at rest is no late frame: nothing was due in it, and
  // the frames it held are stepped together as it ends. Such gaps are left out.
  void leaveOutIdleWaits(const std::vector<SleepLog::IdleWait>& waits) {
    idle_.assign(starts_.size(), false);
    std::size_t i = 1;
    for (const SleepLog::IdleWait& wait : waits) {
      while (i < starts_.size() && starts_[i] < wait.asked) ++i;
      if (i < starts_.size()) idle_[i] = true;
    }
  }

  struct Gap {
    double milliseconds = 0.0;
    std::size_t beforeFrame = 0;  // the frame that started late, counted from the first marked
    Clock::time_point from, to;
  };
  // The longest times between consecutive marks, longest first.
  std::vector<Gap> longest(std::size_t count) const {
    std::vector<Gap> gaps;
    for (std::size_t i = 1; i < starts_.size(); ++i) {
      if (isIdle(i)) continue;
      gaps.push_back({milliseconds(starts_[i] - starts_[i - 1]), i, starts_[i - 1], starts_[i]});
    }
    count = std::min(count, gaps.size());
    std::partial_sort(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(count), gaps.end(),
                      [](const Gap& a, const Gap& b) { return a.milliseconds > b.milliseconds; });
    gaps.resize(count);
    return gaps;
  }
  std::size_t countLongerThan(double limit) const {
    std::size_t longer = 0;
    for (std::size_t i = 1; i < starts_.size(); ++i) {
      if (!isIdle(i) && milliseconds(starts_[i] - starts_[i - 1]) > limit) ++longer;
    }
    return longer;
  }
  static double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

 private:
  bool isIdle(std::size_t gap) const { return gap < idle_.size() && idle_[gap]; }

  std::vector<Clock::time_point> starts_;
  std::vector<bool> idle_;  // by the index of the frame that ends the gap
};

// Says, on stderr for whoever looks into a miss, what the longest gaps were made of: the work
// of the turn, the sleep and how late it woke.
void describeLongestGaps(const char* run, const FrameStarts& starts, const SleepLog* sleepLog) {
  for (const FrameStarts::Gap& gap : starts.longest(5)) {
    std::fprintf(stderr, "%s: %.2f ms before frame %zu", run, gap.milliseconds, gap.beforeFrame);
    if (sleepLog != nullptr) {
      for (const SleepLog::Sleep& sleep : sleepLog->sleeps()) {
        if (sleep.asked < gap.from || sleep.asked > gap.to) continue;
        std::fprintf(stderr, ": %.2f ms awake, %.2f ms asleep of which %.2f ms late waking",
                     FrameStarts::milliseconds(sleep.asked - gap.from) +
                         FrameStarts::milliseconds(gap.to - sleep.woke),
                     FrameStarts::milliseconds(sleep.woke - sleep.asked), sleep.lateMilliseconds);
      }
    }
    std::fprintf(stderr, "\n");
  }
}

// Plays the walkthrough; the last mark closes the last frame.
FrameStarts playWalkthrough(const char* run, std::unique_ptr<engine::SdlBackend> backend,
                            engine::Pacing pacing, Progress progress,
                            const SleepLog* sleepLog = nullptr) {
  FrameStarts starts;
  Game game(
      std::move(backend), pacing, [&starts] { starts.mark(); }, progress);
  const roomcode::ParsedScript script =
      roomcode::parseScript(roomcode::makeWalkthroughScript(roomcode::gameOf(game.app()).rooms()));
  const roomcode::ScriptResult result =
      roomcode::ScriptRunner(game.app(), game.driver(), stderr).run(script);
  starts.mark();
  if (sleepLog != nullptr) starts.leaveOutIdleWaits(sleepLog->idleWaits());
  if (!result.ok) {
    throw std::runtime_error("walkthrough line " + std::to_string(result.line) + ": " +
                             result.message);
  }
  // A walkthrough that lost its way would be timing something else.
  if (game.screen<roomcode::ComingScene>() == nullptr) {
    throw std::runtime_error("the walkthrough did not reach the coming-soon screen");
  }
  describeLongestGaps(run, starts, sleepLog);
  return starts;
}

// A thread that only sleeps a frame at a time and notes how late it wakes: what the machine
// itself does to a sleeper meanwhile, the yardstick of the game's own late wake-ups.
class Sleeper {
 public:
  Sleeper()
      : thread_([this] {
          constexpr auto kFrame = std::chrono::microseconds(16667);
          while (!stop_) {
            const auto asked = Clock::now();
            std::this_thread::sleep_for(kFrame);
            const double late = FrameStarts::milliseconds(Clock::now() - asked - kFrame);
            latestMilliseconds_ = std::max(latestMilliseconds_.load(), late);
          }
        }) {}
  ~Sleeper() { stop(); }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  // Returns how late its latest wake-up was, in milliseconds.
  double stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return latestMilliseconds_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> latestMilliseconds_{0.0};
  std::thread thread_;
};

void measureWalkthroughInWindow() {
  constexpr double kGoalMs = 20.0;
  auto window = std::make_unique<SleepLog>(softwareWindow());
  const SleepLog& sleepLog = *window;
  Sleeper sleeper;
  const FrameStarts starts = playWalkthrough("walkthrough_window", std::move(window),
                                             engine::Pacing::RealTime, Progress::OnDisk, &sleepLog);
  const double machineLatestWake = sleeper.stop();
  bench::recordFigure("walkthrough_window_worst_frame_gap", starts.longest(1).front().milliseconds,
                      "ms", bench::atMost(kGoalMs));
  bench::recordFigure("walkthrough_window_gaps_over_20ms",
                      static_cast<double>(starts.countLongerThan(kGoalMs)), "gaps",
                      bench::noGoal());
  double latest = 0.0;
  for (const SleepLog::Sleep& sleep : sleepLog.sleeps()) {
    latest = std::max(latest, sleep.lateMilliseconds);
  }
  bench::recordFigure("walkthrough_window_latest_wake", latest, "ms", bench::noGoal());
  bench::recordFigure("walkthrough_window_idle_waits",
                      static_cast<double>(sleepLog.idleWaits().size()), "waits", bench::noGoal());
  bench::recordFigure("walkthrough_window_bare_sleeper_latest_wake", machineLatestWake, "ms",
                      bench::noGoal());
}

void measureWalkthroughHeadless() {
  constexpr double kGoalMs = 1000.0 / 120.0;
  const FrameStarts starts = playWalkthrough("walkthrough_headless", engine::makeOffscreenBackend(),
                                             engine::Pacing::Unpaced, Progress::OnDisk);
  bench::recordFigure("walkthrough_headless_longest_frame", starts.longest(1).front().milliseconds,
                      "ms", bench::atMost(kGoalMs));
  bench::recordFigure("walkthrough_headless_frames_over_8.33ms",
                      static_cast<double>(starts.countLongerThan(kGoalMs)), "frames",
                      bench::noGoal());
  const FrameStarts withoutSaves =
      playWalkthrough("walkthrough_headless (store in memory)", engine::makeOffscreenBackend(),
                      engine::Pacing::Unpaced, Progress::InMemory);
  bench::recordFigure("walkthrough_headless_longest_frame_store_in_memory",
                      withoutSaves.longest(1).front().milliseconds, "ms", bench::noGoal());
}

// Level 16 in a 1440 × 2560 window with its balls kept rolling (the tilt turns a quarter
// every second): 10 s of game against the wall time it took.
void measureLevel16Pacing1440() {
  constexpr int kWidth = 1440;
  constexpr int kHeight = 2560;
  auto window = std::make_unique<WindowOfSize>(softwareWindow(), kWidth, kHeight);
  const WindowOfSize& pictures = *window;
  Game game(std::move(window), engine::Pacing::RealTime);
  if (game.app().view()->frameSize() != engine::Size{kWidth, kHeight}) {
    throw std::runtime_error("the window did not open at 1440 x 2560 (is the screen that big?)");
  }
  game.run(4.4);
  game.app().replaceScene(roomcode::createLevelScreen(roomcode::gameOf(game.app()), 16), 0.0);
  game.run(1.0);
  constexpr engine::TiltReading kTilts[] = {
      {0.4, 0.0, 0.9, 0}, {0.0, 0.4, 0.9, 0}, {-0.4, 0.0, 0.9, 0}, {0.0, -0.4, 0.9, 0}};
  constexpr int kSeconds = 10;
  const std::uint64_t firstFrame = game.app().frameCount();
  const std::int64_t firstPicture = pictures.pictures();
  const double cpuBefore = processCpuSeconds();
  const auto start = Clock::now();
  for (int second = 0; second < kSeconds; ++second) {
    game.app().dispatch(engine::InputEvent::tiltReading(kTilts[second % 4]));
    game.run(1.0);
  }
  const double wall = secondsSince(start);
  const double gameSeconds =
      static_cast<double>(game.app().frameCount() - firstFrame) / kFramesPerSecond;
  bench::recordFigure("level16_1440_game_vs_wall_time", 100.0 * std::abs(wall - gameSeconds) / wall,
                      "%off", bench::atMost(2.0));
  bench::recordFigure("level16_1440_pictures", (pictures.pictures() - firstPicture) / wall,
                      "pictures/s", bench::noGoal());
  bench::recordFigure("level16_1440_cpu", 100.0 * (processCpuSeconds() - cpuBefore) / wall, "%core",
                      bench::noGoal());
}

struct Measurement {
  const char* name;
  void (*run)();
};

constexpr Measurement kMeasurements[] = {
    {"menu_idle_cpu", measureMenuIdleCpu},
    {"level16_rest_cpu", measureLevel16RestCpu},
    {"walkthrough_window", measureWalkthroughInWindow},
    {"walkthrough_headless", measureWalkthroughHeadless},
    {"level16_pacing_1440", measureLevel16Pacing1440},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MEASUREMENT...  (", argv[0]);
    for (const Measurement& m : kMeasurements) std::fprintf(stderr, " %s", m.name);
    std::fprintf(stderr, " )\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const auto found = std::find_if(std::begin(kMeasurements), std::end(kMeasurements),
                                    [&name](const Measurement& m) { return name == m.name; });
    if (found == std::end(kMeasurements)) {
      std::fprintf(stderr, "%s: no measurement called %s\n", argv[0], name.c_str());
      return 2;
    }
    try {
      found->run();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s: %s\n", argv[0], name.c_str(), error.what());
      return 1;
    }
  }
  bench::printFigures();
  return 0;
}
