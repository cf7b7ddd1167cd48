#include "engine/backend/sdl/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/backend/sdl/picture_file.h"
#include "engine/log.h"

namespace engine {

DecodedPicture decodePicture(const std::string& filePath) {
  std::string reason;
  const std::optional<std::string> bytes = readPictureFile(filePath, reason);
  if (!bytes) return {nullptr, reason};
  SurfacePtr decoded(
      IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
  if (!decoded) return {nullptr, IMG_GetError()};
  SurfacePtr picture(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!picture) return {nullptr, SDL_GetError()};
  return {std::move(picture), {}};
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool PictureDecoder::isKnown(const std::string& filePath) const {
  return filePath == decoding_ || done_.count(filePath) > 0 ||
         std::find(queue_.begin(), queue_.end(), filePath) != queue_.end();
}

void PictureDecoder::request(const std::string& filePath) {
#ifdef __EMSCRIPTEN__
  (void)filePath;
#else
  {
    std::lock_guard lock(mutex_);
    if (isKnown(filePath)) return;
    queue_.push_back(filePath);
    if (!worker_.joinable() && !startWorker())
      queue_.clear();  // asked for, each is decoded where it is taken
  }
  changed_.notify_all();
#endif
}

#ifndef __EMSCRIPTEN__
bool PictureDecoder::startWorker() {
  try {
    worker_ = std::thread([this] { work(); });
    return true;
  } catch (const std::system_error& error) {
    // Pictures are then decoded on the game's thread, only later than they could have been.
    static std::atomic<bool> told = false;
    if (!told.exchange(true)) {
      log::error(std::string("roomcode: could not start a thread to decode pictures on (") +
                 error.what() + "); decoding them on the game's thread instead");
    }
    return false;
  }
}
#endif

std::optional<DecodedPicture> PictureDecoder::take(const std::string& filePath) {
  std::unique_lock lock(mutex_);
  if (!isKnown(filePath)) return std::nullopt;
  // Dropped meanwhile (more finished than are kept): the caller decodes it itself.
  changed_.wait(lock, [&] { return done_.count(filePath) > 0 || !isKnown(filePath); });
  if (done_.count(filePath) == 0) return std::nullopt;
  DecodedPicture picture = std::move(done_.at(filePath));
  done_.erase(filePath);
  doneOrder_.erase(std::find(doneOrder_.begin(), doneOrder_.end(), filePath));
  return picture;
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      // SDL keeps its error messages per thread and frees them itself only for threads it
      // started.
      SDL_TLSCleanup();
      return;
    }
    decoding_ = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    DecodedPicture picture = decodePicture(decoding_);
    lock.lock();
    done_[decoding_] = std::move(picture);
    doneOrder_.push_back(std::move(decoding_));
    decoding_.clear();
    if (doneOrder_.size() > kMaxWaitingResults) {
      done_.erase(doneOrder_.front());
      doneOrder_.pop_front();
    }
    changed_.notify_all();
  }
}

}  // namespace engine
