#pragma once
// Decodes pictures on a thread of its own before the game asks for them, so that the first
// visit of a screen does not spend its frame decoding: the game names the pictures the next
// screen will use, and loading one of them then only takes the finished result.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/backend/sdl/sdl_handles.h"

namespace engine {

struct DecodedPicture {
  SurfacePtr surface;  // null when it could not be decoded
  std::string error;   // why not
};

// Decodes a PNG or JPEG file into one pixel format with alpha, whatever the file held.
DecodedPicture decodePicture(const std::string& filePath);

class PictureDecoder {
 public:
  // Results not taken by then are dropped, oldest first: a relaunched app that never loads
  // what the last one asked for must not keep it for ever.
  static constexpr std::size_t kMaxWaitingResults = 32;

  PictureDecoder() = default;
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Queues the file for decoding (once, however often asked). Where there are no threads (a
  // page without them) it does nothing.
  void request(const std::string& filePath);
  // The picture of a file that was requested, waiting for it if it is being decoded; nothing
  // when it was never requested (or was dropped).
  std::optional<DecodedPicture> take(const std::string& filePath);

 private:
  void work();
  // False (said once a run) when no thread can be made.
  bool startWorker();
  bool isKnown(const std::string& filePath) const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  std::string decoding_;  // the file on the worker's hands, if any
  std::map<std::string, DecodedPicture> done_;
  std::deque<std::string> doneOrder_;
  bool stopping_ = false;
  std::thread worker_;  // started with the first request
};

}  // namespace engine
