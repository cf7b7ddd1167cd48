/*
 * Holds one inner backend and answers each call with that backend's own result, arguments
 * unchanged. It keeps no state besides the inner backend, so the order of calls that Backend asks
 * for, such as saveScreenshot before endFrame, passes through as the caller made it. A subclass
 * overrides a call, does its own work and reaches the inner backend through the ForwardingBackend
 * version, since inner_ is private.
 */
#pragma once
// A backend that hands every call to another one: the base of decorators that watch or record
// what passes through the seam and override only the calls they care about.

#include <memory>
#include <utility>

#include "engine/backend/backend.h"

namespace engine {

class ForwardingBackend : public Backend {
 public:
  // Takes ownership. The pointer must not be null: the calls below dereference it unchecked.
  explicit ForwardingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

  bool openView(const std::string& title, int w, int h) override {
    return inner_->openView(title, w, h);
  }
  bool hasView() const override { return inner_->hasView(); }
  Size frameSize() const override { return inner_->frameSize(); }
  // Backend has a default for this one, so leaving it out would still compile, but would report
  // frameSize() even where the inner backend has more pixels.
  Size drawableSize() const override { return inner_->drawableSize(); }
  TextureInfo loadTexture(const std::string& path, std::string* error) override {
    return inner_->loadTexture(path, error);
  }
  void prefetchTexture(const std::string& path) override { inner_->prefetchTexture(path); }
  void releaseTexture(TextureId id) override { inner_->releaseTexture(id); }
  bool readAsset(const std::string& path, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override {
    return inner_->readAsset(path, maxBytes, bytes, error);
  }
  void beginFrame() override { inner_->beginFrame(); }
  bool keepsPictureBetweenFrames() const override { return inner_->keepsPictureBetweenFrames(); }
  void beginFrameOverLastPicture() override { inner_->beginFrameOverLastPicture(); }
  void setClip(const PixelRect* clip) override { inner_->setClip(clip); }
  // Reading this uses up the inner backend's one-time answer, so an override that calls it must
  // pass the result on.
  bool takeExposure() override { return inner_->takeExposure(); }
  void drawQuad(const Quad& quad) override { inner_->drawQuad(quad); }
  void fillRect(const PixelRect& dest, Color4B color) override { inner_->fillRect(dest, color); }
  void endFrame() override { inner_->endFrame(); }
  int drawCallsLastFrame() const override { return inner_->drawCallsLastFrame(); }
  bool drawsEveryFrame() const override { return inner_->drawsEveryFrame(); }
  bool saveScreenshot(const std::string& path, std::string* error) override {
    return inner_->saveScreenshot(path, error);
  }
  // Events are appended, so `out` may already hold earlier ones on entry.
  void pollEvents(std::vector<InputEvent>& out) override { inner_->pollEvents(out); }
  void setAccelerometerEnabled(bool enabled) override { inner_->setAccelerometerEnabled(enabled); }
  double clockSeconds() const override { return inner_->clockSeconds(); }
  void sleepUntil(double seconds) override { inner_->sleepUntil(seconds); }
  bool waitsForEvents() const override { return inner_->waitsForEvents(); }
  // Forwarded whole: an inner backend that falls back on sleepUntil here calls its own, not a
  // subclass's override.
  bool waitForEventsUntil(double seconds) override { return inner_->waitForEventsUntil(seconds); }
  std::string userDataFolder(const std::string& appName) override {
    return inner_->userDataFolder(appName);
  }

 private:
  std::unique_ptr<Backend> inner_;
};

}  // namespace engine
