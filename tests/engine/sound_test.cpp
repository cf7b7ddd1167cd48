// Sound effects: the core's switch and the recorder of what started, and the SDL_mixer player over
// SDL's dummy audio driver with the built effects.

#include "engine/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/backend/null/null_backend.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "support/captured_errors.h"
#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;

// Hears every start; effects named "missing" cannot be had.
class RecordingPlayer : public engine::SoundPlayer {
 public:
  // The name is kept before the outcome is decided, so a refused effect still shows in `played`; a
  // refusal writes through `problem`, which must point to a string.
  bool play(std::string_view soundName, std::string* problem) override {
    played.emplace_back(soundName);
    if (soundName != "missing") return true;
    *problem = "cannot load sound sounds/missing.wav";
    return false;
  }
  std::vector<std::string> played;
};

class SoundsTest : public testing::Test {
 protected:
  engine::NullRenderer renderer;
  engine::NullPlatform platform;
  engine::KeyValueStore store;
  engine::AbsentHost host;
  RecordingPlayer player;
  // Declared last on purpose: members are built in order and destroyed in reverse, so everything
  // handed over in the services exists before the app and outlives it.
  engine::App app{engine::AppServices{renderer, platform, store, host, "", player}};
};

TEST_F(SoundsTest, WhatStartsIsPlayedAndRecordedOnceAndNothingStartsWhileOff) {
  using Names = std::vector<std::string>;
  engine::SoundRecorder recorder(app.sounds());
  app.sounds().play("key");
  app.sounds().play("key");
  app.sounds().play("door");
  // The parentheses round the braced list keep its commas from splitting the macro's arguments; a
  // list of one name needs none.
  EXPECT_EQ(recorder.takeStarted(), (Names{"key", "key", "door"}));
  EXPECT_EQ(recorder.takeStarted(), Names{}) << "taken: the next record starts empty";

  app.sounds().setOn(false);
  app.sounds().play("stairs");
  EXPECT_EQ(recorder.takeStarted(), Names{});
  app.sounds().setOn(true);
  app.sounds().play("page");
  EXPECT_EQ(recorder.takeStarted(), Names{"page"});
  // This list is never emptied, so it holds the whole test: "stairs" is absent because the switch
  // stops an effect before the player, and recording makes nothing play twice.
  EXPECT_EQ(player.played, (Names{"key", "key", "door", "page"}));
}

TEST_F(SoundsTest, OnlyAnAttachedRecorderKeepsWhatStarted) {
  using Names = std::vector<std::string>;
  app.sounds().play("key");
  {
    engine::SoundRecorder recorder(app.sounds());
    EXPECT_EQ(recorder.takeStarted(), Names{}) << "nothing was kept before it was attached";
    app.sounds().play("door");
    EXPECT_EQ(recorder.takeStarted(), Names{"door"});
  }
  // The closing brace above destroyed the first recorder, so this start reaches the player alone.
  app.sounds().play("stairs");
  engine::SoundRecorder next(app.sounds());
  EXPECT_EQ(next.takeStarted(), Names{}) << "nor after the first recorder went";
  EXPECT_EQ(player.played, (Names{"key", "door", "stairs"})) << "heard all the same";
}

TEST_F(SoundsTest, AnEffectThatCannotBeHadIsReportedAsTheAssetProblemItIs) {
  testing_support::CapturedErrors errors;
  engine::SoundRecorder recorder(app.sounds());
  app.sounds().play("missing");
  app.sounds().play("missing");
  // Another kind of asset fails after the sound has: it must add no second line, so sounds and
  // textures share one report, and the line kept is the sound's.
  app.textures().get("Image/none.png");
  ASSERT_EQ(errors.lines().size(), 1u) << "one line for a broken install, whatever is missing";
  EXPECT_NE(errors.lines()[0].find("sounds/missing.wav"), std::string::npos) << errors.lines()[0];
  EXPECT_EQ(recorder.takeStarted(), (std::vector<std::string>{"missing", "missing"}))
      << "the game asked for it at its moment all the same";
}

TEST(MixerSoundPlayerTest, PlaysTheBuiltEffectsAndNamesAMissingFileOnce) {
  auto player = engine::makeMixerSoundPlayer(ROOMCODE_BUILT_ASSETS, engine::AudioDriver::Dummy);
  std::string problem;
  for (const char* effect :
       {"key", "wrong", "open", "door", "stairs", "button", "page", "letters"}) {
    EXPECT_TRUE(player->play(effect, &problem)) << effect << ": " << problem;
  }
  // More at once than there are channels: the oldest gives way.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(player->play("door", &problem)) << problem;
  EXPECT_FALSE(player->play("nosuch", &problem));
  EXPECT_NE(problem.find("sounds/nosuch.wav"), std::string::npos) << problem;
  // Emptied so that the last check can tell whether the second call wrote anything. A repeated
  // miss returns true and leaves `problem` alone, so true does not prove that an effect was heard.
  problem.clear();
  EXPECT_TRUE(player->play("nosuch", &problem)) << "reported once";
  EXPECT_EQ(problem, "");
}

// A mono PCM WAV of `bytes` of silence whose data chunk says it holds `claimedBytes`.
std::string wav(std::uint32_t bytes, std::uint32_t claimedBytes, std::uint32_t rate,
                std::uint16_t bitsPerSample) {
  // Lowest byte first, as WAV wants, whatever the machine's own order: 22050 is 0x5622 and becomes
  // 22 56 00 00.
  const auto u32 = [](std::uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // One channel, so a frame is one sample: 16 bits give 2 bytes, and at 22050 frames a second
  // 44100 bytes last one second.
  const std::uint16_t frameBytes = bitsPerSample / 8;
  const std::string format =
      u16(1) + u16(1) + u32(rate) + u32(rate * frameBytes) + u16(frameBytes) + u16(bitsPerSample);
  // The format fields add up to the 16 bytes announced before them (2 + 2 + 4 + 4 + 2 + 2).
  // Silence is 0x80 in eight-bit samples, which are unsigned, and zero in sixteen-bit ones.
  const std::string body = "WAVEfmt " + u32(16) + format + "data" + u32(claimedBytes) +
                           std::string(bytes, bitsPerSample == 8 ? '\x80' : '\0');
  // The outer size counts the bytes really there, 36 of headers plus the samples (44136 for
  // 44100), so only the data chunk's own claim can be false.
  return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// A high-water mark for the whole process, which Linux gives in kilobytes. It never falls, so a
// difference of two readings shows only growth past the earlier peak.
long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Whatever lies in place of an effect is read as a file is, capped, and never blocks the game
// or fills its memory: each is reported as a sound that cannot be had.
TEST(MixerSoundPlayerTest, WhatIsNoSoundFileIsRefusedAtOnceAndCheaply) {
  testing_support::TempFolder folder;
  const fs::path sounds = folder.path() / "sounds";
  fs::create_directories(sounds);
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"huge",
       [](const fs::path& p) {
         // Created empty first, since resizing needs an existing file; growing it to 1 GiB writes
         // no data, so the case stays quick.
         std::ofstream(p).close();
         fs::resize_file(p, 1ull << 30);
       },
       "larger than"},
      {"claims4g",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << wav(44100, 0xfffffff0u, 22050, 16);
       },
       "a chunk of it claims 4294967280 bytes, more than the file holds"},
      {"whole",
       [](const fs::path& p) {
         // The one case that must play: its claim matches its bytes, and the empty problem stands
         // for success.
         std::ofstream(p, std::ios::binary) << wav(44100, 44100, 22050, 16);
       },
       ""},
      // Small, but eight bits a hundred times a second: 441 times larger once mixed.
      {"stretched",
       [](const fs::path& p) {
         // At one byte a frame this lasts 10,000 seconds, so it passes the limit on file size and
         // has to be caught by what it would decode to.
         std::ofstream(p, std::ios::binary) << wav(1000000, 1000000, 100, 8);
       },
       "it takes more than"},
  };
  auto player = engine::makeMixerSoundPlayer(folder.path().string(), engine::AudioDriver::Dummy);
  // Read before the first effect, so opening the device and decoding count towards the growth.
  const long peakBefore = peakResidentKilobytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(sounds / (c.name + ".wav"));
    std::string problem;
    EXPECT_EQ(player->play(c.name, &problem), c.problem.empty()) << problem;
    if (!c.problem.empty()) {
      // Searched for as a part, since the message may go on, as "larger than" does with its limit.
      EXPECT_NE(problem.find("sounds/" + c.name + ".wav: " + c.problem), std::string::npos)
          << problem << " (" << c.name << ")";
    }
  }
  // 100 MiB, well below what reading the 1 GiB file whole or mixing the stretched one in full
  // would take.
  EXPECT_LT(peakResidentKilobytes() - peakBefore, 100 * 1024) << "kilobytes more at the peak";
}

// Asks the device to rest, frame by frame, as long as a slow machine may take; false if it
// never does.
bool restsWithin(engine::MixerSoundPlayer& player, std::chrono::milliseconds limit) {
  // A steady clock, so a change of the system's time cannot shorten or stretch the wait. A device
  // already closed returns true at once.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (player.deviceIsOpen()) {
    if (std::chrono::steady_clock::now() > until) return false;
    player.restIfQuiet();
    // Looks again before sleeping, so a device that has just closed costs no further 10 ms.
    if (!player.deviceIsOpen()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(MixerSoundPlayerTest, TheDeviceRestsAfterTheQuietTimeAndTheNextEffectIsHeard) {
  using std::chrono::milliseconds;
  const milliseconds quietTime(300);
  auto player =
      engine::makeMixerSoundPlayer(ROOMCODE_BUILT_ASSETS, engine::AudioDriver::Dummy, quietTime);
  std::string problem;
  EXPECT_FALSE(player->deviceIsOpen()) << "nothing opens before the first effect";
  ASSERT_TRUE(player->play("key", &problem)) << problem;
  EXPECT_TRUE(player->deviceIsOpen());
  // Channel -1 asks SDL_mixer for the number of channels playing, over all of them.
  EXPECT_EQ(Mix_Playing(-1), 1);
  ASSERT_TRUE(restsWithin(*player, milliseconds(5000)));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing is mixed, no audio thread stays awake";

  // The door's second is longer than this quiet time: it is heard to its end all the same.
  ASSERT_TRUE(player->play("door", &problem)) << problem;
  EXPECT_TRUE(player->deviceIsOpen());
  EXPECT_EQ(Mix_Playing(-1), 1) << "the effect that wakes the device is the one heard";
  // 600 ms after the start, twice the quiet time, with the effect still sounding: quiet must be
  // counted from the end of the sound, not from its start.
  std::this_thread::sleep_for(quietTime * 2);
  player->restIfQuiet();
  EXPECT_TRUE(player->deviceIsOpen()) << "closed under a playing effect";
  EXPECT_EQ(Mix_Playing(-1), 1);
  ASSERT_TRUE(restsWithin(*player, milliseconds(5000)));

  // A missing file still opens the device (the effects are decoded for it) and lets it rest.
  EXPECT_FALSE(player->play("nosuch", &problem));
  EXPECT_TRUE(player->deviceIsOpen());
  EXPECT_TRUE(restsWithin(*player, milliseconds(5000)));
  // "key" was first played before the device closed, so this shows that an effect already loaded
  // survives both closings.
  ASSERT_TRUE(player->play("key", &problem)) << problem;
  EXPECT_EQ(Mix_Playing(-1), 1) << "a kept effect plays on the reopened device";
  EXPECT_TRUE(restsWithin(*player, milliseconds(5000))) << "and the player goes with it closed";
}

}  // namespace
