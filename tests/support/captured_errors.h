#pragma once
// The log's lines while this lives, kept instead of written, so that expected failures neither
// clutter the output nor go unnoticed; then lines go back where they went before.

#include <string>
#include <vector>

#include "engine/log.h"

namespace testing_support {

class CapturedErrors {
 public:
  CapturedErrors();
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  // The error lines.
  const std::vector<std::string>& lines() const { return lines_; }
  // The debug lines as stderr shows them, "[tag] message": only while they are switched on.
  const std::vector<std::string>& debugLines() const { return debugLines_; }
  void clear();

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> debugLines_;
  engine::log::ScopedSink sink_;
};

}  // namespace testing_support
