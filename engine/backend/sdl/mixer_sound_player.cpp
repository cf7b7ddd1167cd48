#include "engine/backend/sdl/mixer_sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 22050;  // the rate the effects are made at: no resampling
constexpr int kChunkSamples = 512;  // about 23 ms: a key's tick is heard with the touch
constexpr int kChannels = 8;        // effects at once; a ninth start takes the oldest's place

class MixerSoundPlayer : public SoundPlayer {
 public:
  MixerSoundPlayer(std::string soundFolder, AudioDriver driver)
      : folder_(std::move(soundFolder)), driver_(driver) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  }

  ~MixerSoundPlayer() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  MixerSoundPlayer(const MixerSoundPlayer&) = delete;
  MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

  bool play(std::string_view soundName, std::string* problem) override {
    if (!openOnce()) return true;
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

 private:
  bool openOnce() {
    if (tried_) return open_;
    tried_ = true;
    // Over SDL_AUDIODRIVER too: a disk driver would write the mix into the working folder.
    if (driver_ == AudioDriver::Dummy) {
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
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

  // Opened apart from the decoding, so that a missing file is reported as such.
  static Mix_Chunk* load(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    return file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
  }

  std::string folder_;
  AudioDriver driver_;
  bool tried_ = false;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: its file failed to load
};

}  // namespace

std::unique_ptr<SoundPlayer> makeMixerSoundPlayer(std::string soundFolder, AudioDriver driver) {
  return std::make_unique<MixerSoundPlayer>(std::move(soundFolder), driver);
}

}  // namespace engine
