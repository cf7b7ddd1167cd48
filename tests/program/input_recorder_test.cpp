// A session recorded at the platform seam replays, headless, to the very same scene.

#include "program/input_recorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/frame_driver.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "engine/state_hash.h"
#include "game/start.h"
#include "program/script.h"
#include "program/script_runner.h"
#include "support/picture.h"

namespace {

using engine::InputEvent;
using engine::InputType;

// Plays the part of a person at the window: events in window pixels (y down) at given turns
// of the frame loop.
class PersonAtTheWindow : public engine::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  std::multimap<int, InputEvent> schedule;

  void pollEvents(std::vector<InputEvent>& out) override {
    ForwardingPlatform::pollEvents(out);
    auto [first, last] = schedule.equal_range(turn_++);
    for (auto it = first; it != last; ++it) out.push_back(it->second);
  }

 private:
  int turn_ = 0;
};

struct Session {
  engine::KeyValueStore store;
  engine::AbsentHost host;
  std::unique_ptr<engine::App> app;

  Session(engine::Renderer& renderer, engine::Platform& platform) {
    app = roomcode::startGame({renderer, platform, store, host, ROOMCODE_BUILT_ASSETS}, nullptr);
    EXPECT_NE(app, nullptr);
  }
  std::uint64_t hash() const {
    return engine::stateHash(*app->runningScene()) ^ engine::stateHash(*app->incomingScene());
  }
};

InputEvent touch(InputType type, float x, float yDown) {
  return InputEvent::touch(type, {x, yDown});
}

// A recording that does not reach its file is told, with why, rather than lost in silence.
TEST(InputRecorderTest, ARecordingThatCannotBeWrittenSaysWhy) {
  struct Case {
    const char* path;
    const char* mode;
    int error;
  };
  const Case cases[] = {
      {"/dev/full", "w", ENOSPC},  // a full disk
      {"/dev/null", "r", EBADF},   // a file open for reading only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::FILE* file = std::fopen(c.path, c.mode);
    ASSERT_NE(file, nullptr);
    roomcode::InputRecorder recorder(file);
    recorder.event(touch(InputType::TouchBegan, 240, 480));
    recorder.frame();
    recorder.event(touch(InputType::TouchEnded, 240, 480));
    EXPECT_EQ(recorder.finish(), std::strerror(c.error));
    std::fclose(file);
  }
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  roomcode::InputRecorder recorder(file);
  recorder.event(touch(InputType::TouchBegan, 240, 480));
  EXPECT_EQ(recorder.finish(), "");
  std::fclose(file);
}

TEST(InputRecorderTest, ARecordedSessionReplaysToTheSameScene) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::uint64_t liveHash = 0;
  std::uint64_t liveFrames = 0;
  {
    roomcode::InputRecorder recorder(file);
    std::unique_ptr<engine::SdlBackend> window = engine::makeOffscreenBackend();
    PersonAtTheWindow at(window->platform());
    roomcode::RecordingPlatform recording(at, recorder);
    Session live(window->renderer(), recording);
    recording.watch(live.app->view());

    at.schedule = {{270, touch(InputType::TouchBegan, 240, 480)},  // play, once the menu is up
                   {272, touch(InputType::TouchEnded, 240, 480)},
                   {340, touch(InputType::TouchBegan, 80, 160)},  // level 1
                   {341, touch(InputType::TouchMoved, 82.5f, 161.25f)},
                   {343, touch(InputType::TouchEnded, 82.5f, 161.25f)},
                   {420, touch(InputType::TouchBegan, 248, 400)},  // the door
                   {420, touch(InputType::TouchEnded, 248, 400)},
                   {430, InputEvent::tiltReading({0.25, -0.5, 0.75, 0})},
                   {440, InputEvent::lifecycle(InputType::Background)},
                   {450, InputEvent::lifecycle(InputType::Foreground)},
                   {455, InputEvent::keyReleased(engine::KeyCode::Back)}};
    // The desktop loop, without the pacing.
    engine::FrameDriver(*live.app, {.afterFrame = [&recorder] {
      recorder.frame();
    }}).runFrames(470);
    recorder.finish();
    // Mid-fade out of level 1, its door still sliding: a frame early or late shows in the hash.
    ASSERT_TRUE(live.app->isFading());
    liveHash = live.hash();
    liveFrames = live.app->frameCount();
  }  // one app at a time

  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  const roomcode::ParsedScript script = roomcode::parseScript(text);
  ASSERT_FALSE(script.error) << script.error->message << "\n" << text;
  EXPECT_NE(text.find("down 240 320\n"), std::string::npos) << "touches are in design units\n"
                                                            << text;
  EXPECT_NE(text.find("tilt 0.25 -0.5 0.75\n"), std::string::npos) << text;

  std::unique_ptr<engine::SdlBackend> offscreen = engine::makeOffscreenBackend();
  Session replay(offscreen->renderer(), offscreen->platform());
  engine::FrameDriver driver(*replay.app);
  const roomcode::ScriptResult result =
      roomcode::ScriptRunner(*replay.app, driver, stdout).run(script);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_TRUE(replay.app->isFading());
  EXPECT_EQ(replay.app->frameCount(), liveFrames);
  EXPECT_EQ(replay.hash(), liveHash);
}

}  // namespace
