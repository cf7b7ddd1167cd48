/*
 * The sink set up at construction sorts what is logged by level: error messages bare into one
 * list, every other level with its tag into the other.
 */
#include "support/captured_errors.h"

namespace testing_support {

CapturedErrors::CapturedErrors()
    : sink_([this](engine::log::Level level, std::string_view tag, std::string_view message) {
        if (level == engine::log::Level::Error) {
          lines_.emplace_back(message);
        } else {
          debugLines_.push_back("[" + std::string(tag) + "] " + std::string(message));
        }
      }) {}

void CapturedErrors::clear() {
  lines_.clear();
  debugLines_.clear();
}

}  // namespace testing_support
