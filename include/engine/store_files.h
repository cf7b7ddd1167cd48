#pragma once
// The file operations the key-value store needs, so that the store's rules stay free of any
// one platform's calls. engine/platform/posix/ has the implementation the game uses; tests can
// stand in their own to play out failures a real folder cannot be made to give.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct StoredFile {
  enum class Status {
    Missing,     // there is no file (nor, perhaps, its folder)
    Read,        // `bytes` holds the whole file
    TooLarge,    // a regular file longer than asked for; not read
    Unreadable,  // there is something, but it could not be read; `reason` says why
  };
  Status status = Status::Missing;
  std::string bytes;
  std::string reason;
};

class StoreFiles {
 public:
  virtual ~StoreFiles() = default;

  // Reads a regular file of at most `maxBytes`; anything else is Unreadable or TooLarge.
  virtual StoredFile read(const std::string& path, std::size_t maxBytes) = 0;
  // Puts a file holding `bytes` at `path` in one step, so that a crash leaves either the old
  // or the new file, and makes it durable. Makes `folder` when missing. Returns "" or why not.
  virtual std::string replace(const std::string& folder, const std::string& path,
                              std::string_view bytes) = 0;
  // Moves the file at `path` to a free name beside it that no save will ever write. `bytes` is
  // its content when known, for a copy where the file cannot be moved. Returns "" and sets
  // `asidePath`, or why not (with the name tried in `asidePath`).
  virtual std::string keepAside(const std::string& path, const std::optional<std::string>& bytes,
                                std::string& asidePath) = 0;
  // Removes what replace() leaves behind for `path` when the program dies in the middle of it.
  virtual void removeStaleTemporaryFiles(const std::string& folder, const std::string& path) = 0;
};

}  // namespace engine
