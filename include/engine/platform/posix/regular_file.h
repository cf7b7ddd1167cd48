#pragma once
// Reading a file whose name came from outside the program (a command line, a data folder, an
// asset folder). Only a regular file is read: a FIFO would block, a device such as /dev/zero
// would never end, and a folder is no file at all. The size is capped, so a huge file is
// refused rather than eating the memory.

#include <cstddef>
#include <optional>
#include <string>

namespace engine::posix {

struct ReadFailure {
  bool missing = false;  // nothing at the path (or a folder on the way is a file)
  bool tooLarge = false;
  std::string reason;  // completes "<path> ...": "is not a regular file", "is larger than ..."
};

// The whole file, or nullopt with *failure saying why (the reason is one line).
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                           ReadFailure* failure);

}  // namespace engine::posix
