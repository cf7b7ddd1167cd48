#include "engine/backend/sdl/mixer_sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/backend/sdl/sdl_services.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 22050;  // the rate the effects are made at: no resampling
constexpr int kChunkSamples = 512;  // about 23 ms: a key's tick is heard with the touch
constexpr int kChannels = 8;        // effects at once; a ninth start takes the oldest's place
// Far above any effect (the longest is a second or two); a larger file or mix is no effect.
constexpr std::size_t kMaxSoundFileBytes = 4 * 1024 * 1024;
constexpr double kMaxMixedBytes = 16 * 1024 * 1024;
constexpr double kMixedFrameBytes = 2;  // 16-bit mono
#ifdef __EMSCRIPTEN__
// A page's audio may only start again from a touch: its device stays open, and the page's audio
// context sleeps instead while nothing plays, which stops its callback pulling silence from the
// mixer tens of times a second.
constexpr bool kDeviceStaysOpen = true;

// Whether the context should run is kept here, never read back from its state: that changes
// only once a suspend or a resume has gone through, so a decision taken on it while one is
// under way would be undone by it. The browser carries the calls out in the order made, and the
// last one holds. A touch or a key resumes it inside its own handler, since some browsers let a
// page's audio start only there (the sound it brings comes a frame later, outside it), and
// keeps it awake for the quiet time as an effect does.
EM_JS(void, keepPageAudio, (int awake, double quietMilliseconds), {
  var context = Module['SDL2'] && Module['SDL2'].audioContext;
  if (!context) return;
  var keeper = Module.roomcodeAudio;
  if (!keeper) {
    keeper = Module.roomcodeAudio = {awake : true, touched : -Infinity};
    var touched = function() {
      keeper.touched = performance.now();
      if (keeper.awake && context.state == 'running') return;
      keeper.awake = true;
      context.resume();
    };
    [ 'pointerdown', 'pointerup', 'mousedown', 'touchend', 'keydown' ].forEach(function(type) {
      window.addEventListener(type, touched, {capture : true, passive : true});
    });
  }
  if (awake) {
    if (keeper.awake) return;
    keeper.awake = true;
    context.resume();
    return;
  }
  if (!keeper.awake || performance.now() - keeper.touched < quietMilliseconds) return;
  keeper.awake = false;
  context.suspend();
});

void wakePageAudio() { keepPageAudio(1, 0.0); }
void sleepPageAudio(std::chrono::milliseconds quietTime) {
  keepPageAudio(0, static_cast<double>(quietTime.count()));
}
#else
constexpr bool kDeviceStaysOpen = false;

void wakePageAudio() {}
void sleepPageAudio(std::chrono::milliseconds) {}
#endif

class MixerPlayer final : public MixerSoundPlayer {
 public:
  MixerPlayer(std::string soundFolder, AudioDriver driver, std::chrono::milliseconds quietTime)
      : folder_(std::move(soundFolder)), driver_(driver), quietTime_(quietTime) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  }

  ~MixerPlayer() override {
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    closeDevice();
  }

  MixerPlayer(const MixerPlayer&) = delete;
  MixerPlayer& operator=(const MixerPlayer&) = delete;

  bool play(std::string_view soundName, std::string* problem) override {
    if (!wakeDevice()) return true;
    wakePageAudio();
    auto found = chunks_.find(soundName);
    if (found == chunks_.end()) {
      const std::string file = "sounds/" + std::string(soundName) + ".wav";
      std::string why;
      Mix_Chunk* chunk = load(folder_ + file, why);
      found = chunks_.emplace(std::string(soundName), chunk).first;
      if (chunk == nullptr) {
        *problem = "roomcode: cannot load sound " + file + ": " + why;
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

  // Closes the device (in a page: lets its audio sleep) once nothing was asked for the quiet
  // time and nothing plays any more: an effect longer than the quiet time is heard to its end.
  void restIfQuiet() override {
    if (!open_ || Clock::now() - lastAsked_ < quietTime_) return;
    if (Mix_Playing(-1) > 0) return;
    if (kDeviceStaysOpen) {
      sleepPageAudio(quietTime_);
      return;
    }
    closeDevice();
  }

  bool deviceIsOpen() const override { return open_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Opens the device for an effect: the first time, or after a rest. A device that could not be
  // opened the first time is not asked again on every key.
  bool wakeDevice() {
    lastAsked_ = Clock::now();
    if (open_) return true;
    if (unavailable_) return false;
    unavailable_ = !openDevice();
    return open_;
  }

  bool openDevice() {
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

  // The whole audio subsystem goes: some drivers keep a thread of their own awake while it lives
  // (SDL's, even paused, mixes silence about 43 times a second).
  void closeDevice() {
    if (!open_) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

  // Read as every other file is (a regular file, its size capped), so that a FIFO or a device
  // in its place cannot block the game or fill its memory; then decoded from memory, once its
  // size as mixed is known to be that of an effect.
  static Mix_Chunk* load(const std::string& path, std::string& why) {
    std::string bytes;
    if (!sdlReadFile(path, kMaxSoundFileBytes, bytes, &why)) return nullptr;
    if (!mixesSmallEnough(bytes, why)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(fromMemory(bytes), 1);
    if (chunk == nullptr) why = SDL_GetError();
    return chunk;
  }

  static SDL_RWops* fromMemory(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  }

  // SDL takes a chunk's length as it is written and makes room for all of it before reading:
  // a small file that claims gigabytes would take them. The length of the first chunk that
  // claims more than is left of the file, if any.
  static std::optional<std::uint32_t> overlongChunk(std::string_view bytes) {
    constexpr std::size_t kRiffHeader = 12;               // "RIFF", the file's length, "WAVE"
    constexpr std::size_t kChunkHeader = 8;               // its name and its length
    if (bytes.size() < kRiffHeader) return std::nullopt;  // SDL says what is wrong with it
    for (std::size_t at = kRiffHeader; bytes.size() - at >= kChunkHeader;) {
      const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + 4 + i]); };
      const std::uint32_t length = static_cast<std::uint32_t>(byte(0)) | byte(1) << 8 |
                                   byte(2) << 16 | static_cast<std::uint32_t>(byte(3)) << 24;
      at += kChunkHeader;
      if (length > bytes.size() - at) return length;
      at += length + (length & 1);  // chunks start at even offsets
      if (at > bytes.size()) break;
    }
    return std::nullopt;
  }

  // A few bytes of a slow, narrow sound become many once mixed at our rate and width: a
  // megabyte of 8-bit samples at 100 Hz would take near a gigabyte.
  static bool mixesSmallEnough(const std::string& bytes, std::string& why) {
    if (const std::optional<std::uint32_t> claimed = overlongChunk(bytes)) {
      why = "a chunk of it claims " + std::to_string(*claimed) + " bytes, more than the file holds";
      return false;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(fromMemory(bytes), 1, &wavFormat, &samples, &length) == nullptr) {
      why = SDL_GetError();
      return false;
    }
    SDL_FreeWAV(samples);
    const double frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8.0 * wavFormat.channels;
    const double mixedBytes = length / frameBytes *
                              (static_cast<double>(kSampleRate) / wavFormat.freq) *
                              kMixedFrameBytes;
    if (frameBytes > 0 && wavFormat.freq > 0 && mixedBytes <= kMaxMixedBytes) return true;
    why = "it takes more than " + std::to_string(kMaxMixedBytes) + " bytes once mixed";
    return false;
  }

  std::string folder_;
  AudioDriver driver_;
  std::chrono::milliseconds quietTime_;
  bool open_ = false;
  bool unavailable_ = false;
  Clock::time_point lastAsked_;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: its file failed to load
};

}  // namespace

std::unique_ptr<MixerSoundPlayer> makeMixerSoundPlayer(std::string soundFolder, AudioDriver driver,
                                                       std::chrono::milliseconds quietTime) {
  return std::make_unique<MixerPlayer>(std::move(soundFolder), driver, quietTime);
}

}  // namespace engine
