#pragma once
// What SDL's log is given while this lives (on a phone SDL hands it to the system log), kept
// instead of written; then SDL writes its log as before.

#include <SDL.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

class CapturedSdlLog {
 public:
  struct Line {
    int category;
    SDL_LogPriority priority;
    std::string message;
    friend bool operator==(const Line&, const Line&) = default;
    friend void PrintTo(const Line& line, std::ostream* out) {
      *out << "priority " << line.priority << ": " << line.message;
    }
  };

  CapturedSdlLog() {
    SDL_LogGetOutputFunction(&previous_, &previousData_);
    SDL_LogSetOutputFunction(&keep, this);
  }
  ~CapturedSdlLog() { SDL_LogSetOutputFunction(previous_, previousData_); }
  CapturedSdlLog(const CapturedSdlLog&) = delete;
  CapturedSdlLog& operator=(const CapturedSdlLog&) = delete;

  // The lines of the application's own category.
  std::vector<Line> applicationLines() const {
    std::lock_guard lock(mutex_);
    std::vector<Line> lines;
    for (const Line& line : lines_) {
      if (line.category == SDL_LOG_CATEGORY_APPLICATION) lines.push_back(line);
    }
    return lines;
  }

 private:
  // SDL may log from any thread.
  static void SDLCALL keep(void* self, int category, SDL_LogPriority priority,
                           const char* message) {
    auto& log = *static_cast<CapturedSdlLog*>(self);
    std::lock_guard lock(log.mutex_);
    log.lines_.push_back(Line{category, priority, message});
  }

  SDL_LogOutputFunction previous_ = nullptr;
  void* previousData_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace testing_support
