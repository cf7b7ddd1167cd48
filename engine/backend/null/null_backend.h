#pragma once
// The backend tests run on: no window, no SDL. Input is queued by the test in frame pixels and
// reaches the game through App::pumpEvents, the way a finger's does; what a frame draws is
// recorded as quads; pictures are never decoded, only their headers read for their sizes; and
// the clock moves only when the driver sleeps or the test advances it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/backend.h"

namespace engine {

class NullBackend final : public Backend {
 public:
  // --- what a test controls and reads -------------------------------------------------------
  // Delivered by the next pollEvents, in order.
  void queue(const InputEvent& event) { queued_.push_back(event); }
  // Arrives when the clock reads `seconds`: it wakes a wait for events then, and is delivered
  // by the first pollEvents after. Arrivals are queued in the order of their times.
  void queueAt(double seconds, const InputEvent& event) { arriving_.push_back({seconds, event}); }
  // The window is uncovered when the clock reads `seconds`: an event of the window system,
  // none of the game's, which wakes a wait as any event does.
  void exposeAt(double seconds) { arriving_.push_back({seconds, std::nullopt}); }
  // Whether waits for events sleep until one arrives (as a window's do) or poll.
  void setWaitsForEvents(bool waits) { waitsForEvents_ = waits; }
  // Every sleep and wait returns this much after the time it was asked for: a stall.
  void setWakeLateness(double seconds) { wakeLateness_ = seconds; }
  // How many times a sleep or a wait for events put the game to sleep.
  int sleeps() const { return sleeps_; }
  void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }
  void advanceClock(double seconds) { clock_ += seconds; }
  // How long each present takes on the clock: a slow screen.
  void setPresentCost(double seconds) { presentCost_ = seconds; }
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
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

  // --- Backend -------------------------------------------------------------------------------
  bool openView(const std::string& title, int widthPixels, int heightPixels) override;
  bool hasView() const override { return hasView_; }
  Size frameSize() const override { return frameSize_; }
  // Also what a window resize looks like to the engine.
  void resize(int widthPixels, int heightPixels);

  TextureInfo loadTexture(const std::string& filePath, std::string* error) override;
  // Nothing is decoded ahead (sizes are read from headers when loaded); the files asked for
  // are kept for the test to read.
  void prefetchTexture(const std::string& filePath) override { prefetched_.push_back(filePath); }
  void releaseTexture(TextureId id) override;
  bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override;

  void beginFrame() override;
  bool keepsPictureBetweenFrames() const override { return keepsPicture_; }
  void beginFrameOverLastPicture() override;
  void setClip(const PixelRect* clip) override;
  bool takeExposure() override;
  void drawQuad(const Quad& quad) override;
  void fillRect(const PixelRect& dest, Color4B color) override;
  void endFrame() override;
  int drawCallsLastFrame() const override { return static_cast<int>(quadsLastFrame_.size()); }
  bool drawsEveryFrame() const override { return drawsEveryFrame_; }
  bool saveScreenshot(const std::string& pngPath, std::string* error) override;

  void pollEvents(std::vector<InputEvent>& out) override;
  void setAccelerometerEnabled(bool enabled) override { accelerometerEnabled_ = enabled; }

  double clockSeconds() const override { return clock_; }
  void sleepUntil(double seconds) override;
  bool waitsForEvents() const override { return waitsForEvents_; }
  bool waitForEventsUntil(double seconds) override;

  std::string userDataFolder(const std::string& appName) override;

 private:
  bool hasView_ = false;
  Size frameSize_;
  struct Arrival {
    double seconds;
    std::optional<InputEvent> event;  // none: an exposure
  };
  void takeArrivals();
  bool hasEventToPoll() const { return !queued_.empty() || exposureToPoll_; }
  std::vector<InputEvent> queued_;
  std::vector<Arrival> arriving_;
  bool exposureToPoll_ = false;  // an exposure arrived that pollEvents has not taken in
  bool waitsForEvents_ = true;
  double wakeLateness_ = 0.0;
  int sleeps_ = 0;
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
  bool drawsEveryFrame_ = false;
  bool accelerometerEnabled_ = false;
  double clock_ = 0.0;
  double presentCost_ = 0.0;
};

std::unique_ptr<NullBackend> makeNullBackend();

}  // namespace engine
