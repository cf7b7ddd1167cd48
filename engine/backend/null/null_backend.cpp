#include "engine/backend/null/null_backend.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// As the SDL backend: a picture file this big is a mistake or an attack.
constexpr std::size_t kMaxPictureFileBytes = 32 * 1024 * 1024;

// Only a regular file, and only one of at most `maxBytes`: what the SDL backend allows.
bool readWholeFile(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                   std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(filePath, failure);
  std::string why;
  if (!fs::exists(status)) {
    why = "not found";
  } else if (!fs::is_regular_file(status)) {
    why = "not a regular file";
  } else if (fs::file_size(filePath, failure) > maxBytes) {
    why = "larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    std::ifstream in(filePath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.bad()) return true;
    why = "could not be read";
  }
  if (error) *error = why;
  return false;
}

}  // namespace

bool NullPlatform::openView(const std::string& /*title*/, int widthPixels, int heightPixels) {
  if (widthPixels <= 0 || heightPixels <= 0) return false;
  resize(widthPixels, heightPixels);
  hasView_ = true;
  return true;
}

void NullPlatform::resize(int widthPixels, int heightPixels) {
  frameSize_ = {static_cast<float>(widthPixels), static_cast<float>(heightPixels)};
}

bool NullPlatform::hasAsset(const std::string& filePath) const {
  std::error_code unknown;
  return std::filesystem::is_regular_file(filePath, unknown);
}

bool NullPlatform::readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                             std::string* error) {
  return readWholeFile(filePath, maxBytes, bytes, error);
}

void NullPlatform::takeArrivals() {
  auto arrived = arriving_.begin();
  for (; arrived != arriving_.end() && arrived->seconds <= clock_; ++arrived) {
    if (arrived->event) {
      queued_.push_back(*arrived->event);
    } else {
      exposuresToPoll_.push_back(arrived->exposed);
    }
  }
  arriving_.erase(arriving_.begin(), arrived);
}

void NullPlatform::pollEvents(std::vector<InputEvent>& out) {
  takeArrivals();
  for (NullRenderer* renderer : exposuresToPoll_) renderer->expose();
  exposuresToPoll_.clear();
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

void NullPlatform::sleepUntil(double seconds) {
  ++sleeps_;
  clock_ = std::max(clock_, seconds + wakeLateness_);
}

bool NullPlatform::waitForEventsUntil(double seconds) {
  takeArrivals();
  if (hasEventToPoll()) return true;
  ++sleeps_;
  const bool arrives = !arriving_.empty() && arriving_.front().seconds <= seconds;
  clock_ = std::max(clock_, (arrives ? arriving_.front().seconds : seconds) + wakeLateness_);
  takeArrivals();
  return hasEventToPoll();
}

// Tests name their folders; a test that asks for the player's own would touch real progress.
std::string NullPlatform::userDataFolder(const std::string& /*appName*/) { return {}; }

TextureInfo NullRenderer::loadTexture(const std::string& filePath, std::string* error) {
  std::string bytes;
  if (!readWholeFile(filePath, kMaxPictureFileBytes, bytes, error)) return {};
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels) == 0) {
    if (error) *error = std::string("not a picture: ") + stbi_failure_reason();
    return {};
  }
  textureLive_.push_back(true);
  ++liveTextures_;
  return {static_cast<TextureId>(textureLive_.size()), width, height};
}

void NullRenderer::releaseTexture(TextureId id) {
  if (id == 0 || id > textureLive_.size() || !textureLive_[id - 1]) return;
  textureLive_[id - 1] = false;
  --liveTextures_;
}

void NullRenderer::beginFrame() {
  quads_.clear();
  clips_.clear();
  partial_ = false;
}

void NullRenderer::beginFrameOverLastPicture() {
  beginFrame();
  partial_ = true;
}

void NullRenderer::setClip(const PixelRect* clip) {
  if (clip != nullptr) clips_.push_back(*clip);
}

void NullRenderer::setPresentCost(double seconds, NullPlatform& clock) {
  presentCost_ = seconds;
  presentClock_ = &clock;
}

bool NullRenderer::takeExposure() { return std::exchange(exposed_, false); }

void NullRenderer::drawQuad(const Quad& quad) { quads_.push_back(quad); }

void NullRenderer::fillRect(const PixelRect& dest, Color4B color) {
  quads_.push_back(Quad{0, {}, dest, color});
}

void NullRenderer::endFrame() {
  quadsLastFrame_.swap(quads_);
  clipsLastFrame_.swap(clips_);
  lastFramePartial_ = partial_;
  ++framesPresented_;
  if (presentClock_ != nullptr) presentClock_->advanceClock(presentCost_);
}

bool NullRenderer::saveScreenshot(const std::string& /*pngPath*/, std::string* error) {
  if (error) *error = "the null renderer keeps no pictures";
  return false;
}

}  // namespace engine
