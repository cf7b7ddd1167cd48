/*
 * Both classes hold one reference and pass arguments, results and error pointers through
 * untouched, so a subclass that overrides nothing behaves as the object it wraps. A call enters at
 * the decorator and goes inward only: what the inner object calls on itself does not come back
 * through the overrides. An override that still wants the work done must call the base version,
 * which does the forwarding.
 */
#pragma once
// A renderer and a platform that hand every call to another one: the bases of decorators that
// watch or record what passes through one seam and override only the calls they care about.
// The inner renderer or platform belongs to whoever made it and must outlive the decorator.

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"

namespace engine {

class ForwardingRenderer : public Renderer {
 public:
  explicit ForwardingRenderer(Renderer& inner) : inner_(inner) {}

  // The id in the result is the inner renderer's own, so quads and releaseTexture can hand it back
  // without translation.
  TextureInfo loadTexture(const std::string& path, std::string* error) override {
    return inner_.loadTexture(path, error);
  }
  void prefetchTexture(const std::string& path) override { inner_.prefetchTexture(path); }
  void releaseTexture(TextureId id) override { inner_.releaseTexture(id); }
  void beginFrame() override { inner_.beginFrame(); }
  bool keepsPictureBetweenFrames() const override { return inner_.keepsPictureBetweenFrames(); }
  // A frame starts here or in beginFrame, so a subclass that resets something per frame must
  // override both.
  void beginFrameOverLastPicture() override { inner_.beginFrameOverLastPicture(); }
  void setClip(const PixelRect* clip) override { inner_.setClip(clip); }
  // Asking uses up the inner renderer's answer, which is true once per loss: an override that asks
  // must return what it got, or the next frame is not drawn whole.
  bool takeExposure() override { return inner_.takeExposure(); }
  void drawQuad(const Quad& quad) override { inner_.drawQuad(quad); }
  // The base class gives this and prepareAll empty bodies, so without these two lines the code
  // would still compile and the inner renderer would never be asked to prepare.
  void prepare(const std::vector<Quad>& quads) override { inner_.prepare(quads); }
  void prepareAll(const std::vector<Quad>& quads) override { inner_.prepareAll(quads); }
  void fillRect(const PixelRect& dest, Color4B color) override { inner_.fillRect(dest, color); }
  void endFrame() override { inner_.endFrame(); }
  int drawCallsLastFrame() const override { return inner_.drawCallsLastFrame(); }
  bool saveScreenshot(const std::string& path, std::string* error) override {
    return inner_.saveScreenshot(path, error);
  }
  Size drawableSize() const override { return inner_.drawableSize(); }

 private:
  Renderer& inner_;
};

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  bool openView(const std::string& title, int w, int h) override {
    return inner_.openView(title, w, h);
  }
  bool hasView() const override { return inner_.hasView(); }
  Size frameSize() const override { return inner_.frameSize(); }
  // Not pure in Platform, like waitsForEvents, waitForEventsUntil and preferredLocales: left out,
  // it would report no insets whatever the inner platform has.
  Insets safeInsets() const override { return inner_.safeInsets(); }
  bool drawsEveryFrame() const override { return inner_.drawsEveryFrame(); }
  bool readAsset(const std::string& path, std::size_t maxBytes, std::string& bytes,
                 std::string* error) override {
    return inner_.readAsset(path, maxBytes, bytes, error);
  }
  bool hasAsset(const std::string& path) const override { return inner_.hasAsset(path); }
  // The inner platform appends, so `out` may already hold events: an override that looks at the
  // new ones must note the size before the call.
  void pollEvents(std::vector<InputEvent>& out) override { inner_.pollEvents(out); }
  void setAccelerometerEnabled(bool enabled) override { inner_.setAccelerometerEnabled(enabled); }
  double clockSeconds() const override { return inner_.clockSeconds(); }
  void sleepUntil(double seconds) override { inner_.sleepUntil(seconds); }
  // Goes together with waitForEventsUntil: the answer here tells the frame driver whether that
  // wait really sleeps until an event, so both must come from the same platform.
  bool waitsForEvents() const override { return inner_.waitsForEvents(); }
  bool waitForEventsUntil(double seconds) override { return inner_.waitForEventsUntil(seconds); }
  std::vector<std::string> preferredLocales() const override { return inner_.preferredLocales(); }
  std::string userDataFolder(const std::string& appName) override {
    return inner_.userDataFolder(appName);
  }

 private:
  Platform& inner_;
};

}  // namespace engine
