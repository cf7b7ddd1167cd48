#pragma once
// Decodes pictures on a thread of its own before the game asks for them, so that the first
// visit of a screen does not spend its frame decoding: the game names the pictures the next
// screen will use, and loading one of them then only takes the finished result.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_handles.h"

namespace engine {

// The memory pictures may take decoded (4 bytes a pixel), all held together: a set of pictures
// each within the size a picture may have could still take gigabytes. Shared by the threads
// that decode.
class PictureBudget {
 public:
  // Bytes of a picture held, given back when it goes (moved, never copied).
  class Share {
   public:
    Share() = default;
    ~Share();
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;

   private:
    friend class PictureBudget;
    Share(PictureBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
    PictureBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
  };

  explicit PictureBudget(std::size_t limitBytes) : limit_(limitBytes) {}
  PictureBudget(const PictureBudget&) = delete;
  PictureBudget& operator=(const PictureBudget&) = delete;

  // A share of `bytes`; nullopt when it would take what is held past the limit.
  std::optional<Share> take(std::size_t bytes);
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::atomic<std::size_t> held_ = 0;
};

struct DecodedPicture {
  SurfacePtr surface;          // null when it could not be decoded
  std::string error;           // why not
  PictureBudget::Share share;  // the surface's part of the budget
  bool overBudget = false;     // refused only for want of room in the budget
  // Every pixel, found where it was decoded: reading a window's worth of pixels again took the
  // frame that first drew it 3-5 ms.
  bool opaque = false;
};

// Decodes a PNG or JPEG file into one pixel format with alpha, whatever the file held; with a
// budget, only if the picture fits in what is left of it.
DecodedPicture decodePicture(const std::string& filePath, PictureBudget* budget = nullptr);

class PictureDecoder {
 public:
  // Results not taken by then are dropped, oldest first: a relaunched app that never loads
  // what the last one asked for must not keep it for ever.
  static constexpr std::size_t kMaxWaitingResults = 32;
  // A screen asks for a dozen pictures at once and its first frame waits for the last of them:
  // two decode them in about half the time.
  static constexpr std::size_t kWorkers = 2;

  // Decodes within the budget, if given, which must outlive the decoder, on `workers` threads
  // (one finishes in the order asked). A picture decoded ahead and not taken holds its part of
  // the budget until it is dropped.
  explicit PictureDecoder(PictureBudget* budget = nullptr, std::size_t workers = kWorkers)
      : budget_(budget), workerCount_(workers) {}
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Queues the file for decoding (once, however often asked). A page without threads hands
  // JPEGs to the browser's own decoder, off its main thread, and leaves the rest to take.
  void request(const std::string& filePath);
  // The picture of a file that was requested, waiting for it if it is being decoded; nothing
  // when it was never requested (or was dropped, or did not fit in the budget when decoded
  // ahead, which may have room by now).
  std::optional<DecodedPicture> take(const std::string& filePath);

#ifdef __EMSCRIPTEN__
  // A page without threads keeps the other pictures asked for until they are taken, which
  // decodes them then, or until this decodes the first of them here and keeps it for take, as
  // a page does with its first screen's, a task each. False when none was waiting.
  bool decodeOneWaiting();

  // The page's answers (page_pictures.cpp) to request `job`, which may have been taken
  // meanwhile: the pixels to fill, 4 bytes each as ARGB8888 lies in memory, or null when they
  // are not wanted; then that they are filled, or that the browser could not decode the file.
  void* pagePictureArrived(int job, int width, int height);
  void pagePictureFilled(int job);
  void pagePictureFailed(int job);
  // A picture of that size, within the budget, for the page to fill; null when it cannot be.
  void* pagePictureSurface(int width, int height);
#endif

 private:
  void work();
  // False (said once a run) when no thread can be made.
  bool startWorkers();
  bool isKnown(const std::string& filePath) const;

  PictureBudget* budget_;
  std::size_t workerCount_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  std::vector<std::string> decoding_;  // the files on the workers' hands
  std::map<std::string, DecodedPicture> done_;
  std::deque<std::string> doneOrder_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // started with the first request
#ifdef __EMSCRIPTEN__
  void keep(std::string filePath, DecodedPicture picture);
  // The files with the browser, by job, and the picture whose pixels are being filled.
  std::map<int, std::string> inPage_;
  int nextJob_ = 1;
  DecodedPicture filling_;
#endif
};

}  // namespace engine
