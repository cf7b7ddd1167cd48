#include "engine/backend/sdl/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/backend/sdl/picture_file.h"
#include "engine/backend/sdl/smaller_pictures.h"
#include "engine/log.h"

#ifdef ROOMCODE_WITH_LIBPNG
#include <png.h>
#endif
#ifdef __EMSCRIPTEN__
#include "engine/backend/sdl/page_pictures.h"
#endif

namespace engine {

namespace {

DecodedPicture notDecoded(std::string reason) { return {nullptr, std::move(reason), {}, false}; }

std::string mebibytes(std::size_t bytes) {
  constexpr std::size_t kMebibyte = 1024 * 1024;
  return std::to_string((bytes + kMebibyte - 1) / kMebibyte) + " MiB";
}

#ifdef ROOMCODE_WITH_LIBPNG
// The PNG library under SDL_image writes its warnings and errors to stderr itself: a warning
// about a picture that shows well, an error before the game's own line. Its reading of a whole
// picture from memory tells instead, and decodes straight into the surface. (It reads a 16-bit
// picture as linear light; the game's pictures have 8 bits.)
SurfacePtr decodePng(const std::string& bytes, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    reason = std::string("a damaged PNG picture (") + image.message + ")";
    return nullptr;
  }
  // The bytes of ARGB8888 as it lies in memory.
  image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                    static_cast<int>(image.height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888));
  if (!picture) {
    png_image_free(&image);
    reason = SDL_GetError();
    return nullptr;
  }
  if (png_image_finish_read(&image, nullptr, picture->pixels, picture->pitch, nullptr) == 0) {
    reason = std::string("a damaged PNG picture (") + image.message + ")";
    return nullptr;
  }
  if (PNG_IMAGE_FAILED(image) == 0 && (image.warning_or_error & PNG_IMAGE_WARNING) != 0) {
    log::debug("assets", std::string("a PNG picture shown despite: ") + image.message);
  }
  return picture;
}
#endif

}  // namespace

PictureBudget::Share::~Share() {
  if (budget_ != nullptr) budget_->held_ -= bytes_;
}

PictureBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

PictureBudget::Share& PictureBudget::Share::operator=(Share&& other) noexcept {
  Share gone(std::move(*this));
  budget_ = std::exchange(other.budget_, nullptr);
  bytes_ = std::exchange(other.bytes_, 0);
  return *this;
}

std::optional<PictureBudget::Share> PictureBudget::take(std::size_t bytes) {
  std::size_t held = held_.load();
  do {
    if (bytes > limit_ - held) return std::nullopt;
  } while (!held_.compare_exchange_weak(held, held + bytes));
  return Share(this, bytes);
}

// The budget is taken before decoding, from the size the header gives, so that a picture past
// it never takes its memory even for a moment.
DecodedPicture decodePicture(const std::string& filePath, PictureBudget* budget) {
  std::string reason;
  PictureSize size;
  const std::optional<std::string> bytes = readPictureFile(filePath, reason, &size);
  if (!bytes) return notDecoded(reason);
  PictureBudget::Share share;
  if (budget != nullptr) {
    const std::size_t decodedBytes = std::size_t{4} * static_cast<std::size_t>(size.width) *
                                     static_cast<std::size_t>(size.height);
    std::optional<PictureBudget::Share> taken = budget->take(decodedBytes);
    if (!taken) {
      DecodedPicture refused = notDecoded(
          std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels (" +
          mebibytes(decodedBytes) + " decoded) would take the pictures held past their " +
          mebibytes(budget->limit()));
      refused.overBudget = true;
      return refused;
    }
    share = std::move(*taken);
  }
#ifdef ROOMCODE_WITH_LIBPNG
  if (bytes->starts_with("\x89PNG")) {
    SurfacePtr picture = decodePng(*bytes, reason);
    if (!picture) return notDecoded(reason);
    bleedIntoClearPixels(*picture);
    const bool opaque = isOpaque(*picture);
    return {std::move(picture), {}, std::move(share), false, opaque};
  }
#endif
  SurfacePtr decoded(
      IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
  if (!decoded) return notDecoded(IMG_GetError());
  SurfacePtr picture(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!picture) return notDecoded(SDL_GetError());
  bleedIntoClearPixels(*picture);
  const bool opaque = isOpaque(*picture);
  return {std::move(picture), {}, std::move(share), false, opaque};
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool PictureDecoder::isKnown(const std::string& filePath) const {
  return std::find(decoding_.begin(), decoding_.end(), filePath) != decoding_.end() ||
         done_.count(filePath) > 0 ||
         std::find(queue_.begin(), queue_.end(), filePath) != queue_.end();
}

#ifdef __EMSCRIPTEN__
// Keeps the picture for decodeOneWaiting or take, dropping the oldest kept past the limit.
void PictureDecoder::keep(std::string filePath, DecodedPicture picture) {
  done_[filePath] = std::move(picture);
  doneOrder_.push_back(std::move(filePath));
  if (doneOrder_.size() > kMaxWaitingResults) {
    done_.erase(doneOrder_.front());
    doneOrder_.pop_front();
  }
}

// A background of the largest set takes stb a second and a half on a slow phone's main
// thread; the browser decodes off it. Its canvas keeps colour with alpha premultiplied, which
// an opaque JPEG passes through unchanged, so the PNGs (with their soft edges) stay with stb.
void PictureDecoder::request(const std::string& filePath) {
  if (isKnown(filePath)) return;
  if (!filePath.ends_with(".jpg")) {
    queue_.push_back(filePath);
    if (queue_.size() > kMaxWaitingResults) queue_.pop_front();
    return;
  }
  for (const auto& [job, file] : inPage_) {
    if (file == filePath) return;
  }
  // A file that is no picture the game takes (its header claims too much, say) is left for
  // take to report. One whose package has not come yet the page keeps, and decodes once it has.
  std::string reason;
  std::error_code absent;
  if (std::filesystem::exists(filePath, absent) && !readPictureFile(filePath, reason)) return;
  const int job = nextJob_++;
  if (decodeInPage(this, job, filePath)) inPage_.emplace(job, filePath);
}

// With no thread to wait for, a picture the browser has not sent back yet is decoded where
// it is taken; the browser's copy, when it comes, is dropped.
std::optional<DecodedPicture> PictureDecoder::take(const std::string& filePath) {
  std::erase_if(inPage_, [&](const auto& entry) { return entry.second == filePath; });
  std::erase(queue_, filePath);
  const auto it = done_.find(filePath);
  if (it == done_.end()) {
    // The pictures the page decoded before the game started (web/pictures.js names them).
    if (takeDecodedInPage(this, filePath)) return std::exchange(filling_, {});
    return std::nullopt;
  }
  DecodedPicture picture = std::move(it->second);
  done_.erase(it);
  doneOrder_.erase(std::find(doneOrder_.begin(), doneOrder_.end(), filePath));
  return picture;
}

void* PictureDecoder::pagePictureArrived(int job, int width, int height) {
  if (inPage_.count(job) == 0) return nullptr;
  void* pixels = pagePictureSurface(width, height);
  // Not kept when over the budget, as on a thread: by the time it is wanted there may be room.
  if (pixels == nullptr) inPage_.erase(job);
  return pixels;
}

void* PictureDecoder::pagePictureSurface(int width, int height) {
  filling_ = {};
  const std::size_t bytes =
      std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::optional<PictureBudget::Share> share;
  if (budget_ != nullptr && !(share = budget_->take(bytes))) return nullptr;
  // Left unclear, since the page writes every pixel at once: clearing a background of the
  // densest set first took a slow phone's main thread longer than copying it in.
  void* pixels = SDL_malloc(bytes);
  if (pixels == nullptr) return nullptr;
  SurfacePtr picture(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, 4 * width,
                                                        SDL_PIXELFORMAT_ARGB8888));
  if (!picture) {
    SDL_free(pixels);
    return nullptr;
  }
  // The surface owns its pixels now and frees them with itself.
  picture->flags &= ~SDL_PREALLOC;
  filling_ = {std::move(picture), {}, share ? std::move(*share) : PictureBudget::Share{}, false};
  return pixels;
}

void PictureDecoder::pagePictureFilled(int job) {
  const auto it = inPage_.find(job);
  if (it == inPage_.end() || !filling_.surface) return;
  std::string filePath = std::move(it->second);
  inPage_.erase(it);
  filling_.opaque = isOpaque(*filling_.surface);
  keep(std::move(filePath), std::exchange(filling_, {}));
}

// One that cannot be decoded, or not within the budget, is left for take to decode and report.
bool PictureDecoder::decodeOneWaiting() {
  if (queue_.empty()) return false;
  std::string filePath = std::move(queue_.front());
  queue_.pop_front();
  DecodedPicture picture = decodePicture(filePath, budget_);
  if (picture.surface) keep(std::move(filePath), std::move(picture));
  return true;
}

// Taken then, it is decoded by stb, which says why it cannot.
void PictureDecoder::pagePictureFailed(int job) { inPage_.erase(job); }
#else
void PictureDecoder::request(const std::string& filePath) {
  {
    std::lock_guard lock(mutex_);
    if (isKnown(filePath)) return;
    queue_.push_back(filePath);
    if (workers_.empty() && !startWorkers())
      queue_.clear();  // asked for, each is decoded where it is taken
  }
  changed_.notify_all();
}
#endif

#ifndef __EMSCRIPTEN__
bool PictureDecoder::startWorkers() {
  try {
    while (workers_.size() < workerCount_) workers_.emplace_back([this] { work(); });
    return true;
  } catch (const std::system_error& error) {
    if (!workers_.empty()) return true;  // fewer decode ahead, no later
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

#ifndef __EMSCRIPTEN__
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
#endif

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
    std::string filePath = std::move(queue_.front());
    queue_.pop_front();
    decoding_.push_back(filePath);
    lock.unlock();
    DecodedPicture picture = decodePicture(filePath, budget_);
    lock.lock();
    decoding_.erase(std::find(decoding_.begin(), decoding_.end(), filePath));
    if (picture.overBudget) {
      // Not kept: by the time it is wanted, pictures may have gone and left room for it.
      changed_.notify_all();
      continue;
    }
    done_[filePath] = std::move(picture);
    doneOrder_.push_back(std::move(filePath));
    if (doneOrder_.size() > kMaxWaitingResults) {
      done_.erase(doneOrder_.front());
      doneOrder_.pop_front();
    }
    changed_.notify_all();
  }
}

}  // namespace engine
