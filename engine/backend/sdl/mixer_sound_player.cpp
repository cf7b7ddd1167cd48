#include "engine/backend/sdl/mixer_sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 22050;  // the rate the effects are made at: no resampling
constexpr int kChunkSamples = 512;  // about 23 ms: a key's tick is heard with the touch
constexpr int kChannels = 8;        // effects at once; a ninth start takes the oldest's place

class MixerPlayer : public MixerSoundPlayer {
 public:
  MixerPlayer(std::string soundFolder, AudioDriver driver, std::chrono::milliseconds quietTime)
      : folder_(std::move(soundFolder)), driver_(driver), quietTime_(quietTime) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  }

  ~MixerPlayer() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    restWatch_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    closeDevice();
  }

  MixerPlayer(const MixerPlayer&) = delete;
  MixerPlayer& operator=(const MixerPlayer&) = delete;

  bool play(std::string_view soundName, std::string* problem) override {
    std::lock_guard lock(mutex_);
    if (!wakeDevice()) return true;
    auto found = chunks_.find(soundName);
    if (found == chunks_.end()) {
      const std::string file = "sounds/" + std::string(soundName) + ".wav";
      Mix_Chunk* chunk = load(folder_ + file);
      found = chunks_.emplace(std::string(soundName), chunk).first;
      if (chunk == nullptr) {
        *problem = "roomcode: cannot load sound " + file + ": " + SDL_GetError();
        return false;
      }
    }
    if (found->second == nullptr) return true;  // reported when it first failed
    if (Mix_PlayChannel(-1, found->second, 0) < 0) {
      // Every channel busy: the oldest effect gives way to the new one.
      Mix_HaltChannel(Mix_GroupOldest(-1));
      Mix_PlayChannel(-1, found->second, 0);
    }
    return true;
  }

  bool deviceIsOpen() override {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Opens the device for an effect: the first time, or after a rest. A device that could not be
  // opened the first time is not asked again on every key.
  bool wakeDevice() {
    lastAsked_ = Clock::now();
    if (open_) return true;
    if (unavailable_) return false;
    if (!openDevice()) {
      unavailable_ = true;
      return false;
    }
    startWatching();
    restWatch_.notify_all();
    return true;
  }

  bool openDevice() {
    if (driver_ == AudioDriver::Dummy) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::debug("sound", std::string("no audio device, playing silently: ") + SDL_GetError());
      return false;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 1, kChunkSamples) != 0) {
      log::debug("sound",
                 std::string("cannot open the audio device, playing silently: ") + Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
  }

  // The whole audio subsystem goes: some drivers keep a thread of their own awake while it lives.
  void closeDevice() {
    if (!open_) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

  // A page has no threads to spare, and its audio may only start again from a touch.
  void startWatching() {
#ifndef __EMSCRIPTEN__
    if (!watcher_.joinable()) watcher_ = std::thread([this] { watchForRest(); });
#endif
  }

  // Sleeps while the device is closed; closes it once nothing was asked for a quiet time and
  // nothing plays any more.
  void watchForRest() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (!open_) {
        restWatch_.wait(lock);
        continue;
      }
      const Clock::time_point quietFrom = lastAsked_ + quietTime_;
      if (Clock::now() < quietFrom) {
        restWatch_.wait_until(lock, quietFrom);
      } else if (Mix_Playing(-1) > 0) {
        lastAsked_ = Clock::now();  // an effect longer than the quiet time is heard to its end
      } else {
        closeDevice();
      }
    }
  }

  // Opened apart from the decoding, so that a missing file is reported as such.
  static Mix_Chunk* load(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    return file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
  }

  std::string folder_;
  AudioDriver driver_;
  std::chrono::milliseconds quietTime_;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: its file failed to load

  // Between the game's thread, which plays, and the watcher, which closes the device.
  std::mutex mutex_;
  std::condition_variable restWatch_;
  bool open_ = false;
  bool unavailable_ = false;
  bool stopping_ = false;
  Clock::time_point lastAsked_;
  std::thread watcher_;  // started with the first opening
};

}  // namespace

std::unique_ptr<MixerSoundPlayer> makeMixerSoundPlayer(std::string soundFolder, AudioDriver driver,
                                                       std::chrono::milliseconds quietTime) {
  return std::make_unique<MixerPlayer>(std::move(soundFolder), driver, quietTime);
}

}  // namespace engine
