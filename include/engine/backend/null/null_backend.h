#pragma once
// The backend tests run on: no window, no SDL, a renderer and a platform of its own.
//   NullRenderer  what a frame draws is recorded as quads; pictures are never decoded, only
//                 their headers read for their sizes
//   NullPlatform  input is queued by the test in frame pixels and reaches the game through
//                 App::pumpEvents, the way a finger's does; the clock moves only when the
//                 driver sleeps, the test advances it or a slow present takes its time

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"

namespace engine {

class NullRenderer;

class NullPlatform final : public Platform {
 public:
  // --- what a test controls and reads -------------------------------------------------------
  // Delivered by the next pollEvents, in order.
  void queue(const InputEvent& event) { queued_.push_back(event); }
  // Arrives when the clock reads `seconds`: it wakes a wait for events then, and is delivered
  // by the first pollEvents after. Arrivals are queued in the order of their times.
  void queueAt(double seconds, const InputEvent& event) {
    arriving_.push_back({seconds, event, nullptr});
  }
  // The window is uncovered when the clock reads `seconds`: an event of the window system,
  // none of the game's, which wakes a wait as any event does and tells `renderer` its picture
  // is lost when it is polled.
  void exposeAt(double seconds, NullRenderer& renderer) {
    arriving_.push_back({seconds, std::nullopt, &renderer});
  }
  // Whether waits for events sleep until one arrives (as a window's do) or poll.
  void setWaitsForEvents(bool waits) { waitsForEvents_ = waits; }
  // Every sleep and wait returns this much after the time it was asked for: a stall.
  void setWakeLateness(double seconds) { wakeLateness_ = seconds; }
  // How many times a sleep or a wait for events put the game to sleep.
  int sleeps() const { return sleeps_; }
  void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }
  void advanceClock(double seconds) { clock_ += seconds; }
  // Also what a window resize looks like to the engine.
  void resize(int widthPixels, int heightPixels);
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
  void setPreferredLocales(std::vector<std::string> locales) {
    preferredLocales_ = std::move(locales);
  }
  void setSafeInsets(Insets insets) { safeInsets_ = insets; }

  // --- Platform ------------------------------------------------------------------------------
  bool openView(const std::string& title, int widthPixels, int heightPixels) override;
  bool hasView() const override { return hasView_; }
  Size frameSize() const override { return frameSize_; }
  Insets safeInsets() const override { return safeInsets_; }
  bool drawsEveryFrame() const override { return drawsEveryFrame_; }

  bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override;

  void pollEvents(std::vector<InputEvent>& out) override;
  void setAccelerometerEnabled(bool enabled) override { accelerometerEnabled_ = enabled; }

  double clockSeconds() const override { return clock_; }
  void sleepUntil(double seconds) override;
  bool waitsForEvents() const override { return waitsForEvents_; }
  bool waitForEventsUntil(double seconds) override;

  std::vector<std::string> preferredLocales() const override { return preferredLocales_; }
  std::string userDataFolder(const std::string& appName) override;

 private:
  struct Arrival {
    double seconds;
    std::optional<InputEvent> event;  // none: an exposure of `exposed`'s picture
    NullRenderer* exposed;
  };
  void takeArrivals();
  bool hasEventToPoll() const { return !queued_.empty() || !exposuresToPoll_.empty(); }

  bool hasView_ = false;
  Size frameSize_;
  Insets safeInsets_;
  std::vector<InputEvent> queued_;
  std::vector<Arrival> arriving_;
  // Exposures that arrived and that pollEvents has not taken in.
  std::vector<NullRenderer*> exposuresToPoll_;
  bool waitsForEvents_ = true;
  double wakeLateness_ = 0.0;
  int sleeps_ = 0;
  bool drawsEveryFrame_ = false;
  bool accelerometerEnabled_ = false;
  std::vector<std::string> preferredLocales_;
  double clock_ = 0.0;
};

class NullRenderer final : public Renderer {
 public:
  // --- what a test controls and reads -------------------------------------------------------
  // How long each present takes on the platform's clock: a slow screen.
  void setPresentCost(double seconds, NullPlatform& clock);
  // Behaves as a software renderer's surface, whose picture stays between frames.
  void setKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
  // The window was uncovered: the next frame must be whole.
  void expose() { exposed_ = true; }
  // The quads and filled rectangles of the last frame that ended.
  const std::vector<Quad>& quadsLastFrame() const { return quadsLastFrame_; }
  std::size_t liveTextureCount() const { return liveTextures_; }
  const std::vector<std::string>& prefetchedFiles() const { return prefetched_; }
  int framesPresented() const { return framesPresented_; }
  // Whether the last frame was drawn over the last picture, and the clips it was drawn in.
  bool lastFrameWasPartial() const { return lastFramePartial_; }
  const std::vector<PixelRect>& clipsLastFrame() const { return clipsLastFrame_; }

  // --- Renderer ------------------------------------------------------------------------------
  TextureInfo loadTexture(const std::string& filePath, std::string* error) override;
  // Nothing is decoded ahead (sizes are read from headers when loaded); the files asked for
  // are kept for the test to read.
  void prefetchTexture(const std::string& filePath) override { prefetched_.push_back(filePath); }
  void releaseTexture(TextureId id) override;

  void beginFrame() override;
  bool keepsPictureBetweenFrames() const override { return keepsPicture_; }
  void beginFrameOverLastPicture() override;
  void setClip(const PixelRect* clip) override;
  bool takeExposure() override;
  void drawQuad(const Quad& quad) override;
  void fillRect(const PixelRect& dest, Color4B color) override;
  void endFrame() override;
  int drawCallsLastFrame() const override { return static_cast<int>(quadsLastFrame_.size()); }
  bool saveScreenshot(const std::string& pngPath, std::string* error) override;
  // As many pixels as the frame has.
  Size drawableSize() const override { return {}; }

 private:
  std::vector<std::string> prefetched_;
  std::vector<Quad> quads_;
  std::vector<Quad> quadsLastFrame_;
  std::vector<PixelRect> clips_;
  std::vector<PixelRect> clipsLastFrame_;
  bool partial_ = false;
  bool lastFramePartial_ = false;
  bool keepsPicture_ = false;
  bool exposed_ = false;
  std::vector<bool> textureLive_;  // texture id N is textureLive_[N - 1]
  std::size_t liveTextures_ = 0;
  int framesPresented_ = 0;
  NullPlatform* presentClock_ = nullptr;
  double presentCost_ = 0.0;
};

}  // namespace engine
