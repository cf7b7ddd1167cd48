#include "engine/platform/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine::posix {
namespace {

std::nullopt_t fail(ReadFailure* failure, std::string reason, bool missing = false,
                    bool tooLarge = false) {
  if (failure != nullptr) *failure = ReadFailure{missing, tooLarge, std::move(reason)};
  return std::nullopt;
}

std::string describeKind(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a regular file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string tooLargeReason(std::size_t maxBytes) {
  return "is larger than " + std::to_string(maxBytes) + " bytes";
}

class ClosingFd {
 public:
  explicit ClosingFd(int fd) : fd_(fd) {}
  ClosingFd(const ClosingFd&) = delete;
  ClosingFd& operator=(const ClosingFd&) = delete;
  ~ClosingFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                           ReadFailure* failure) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. It
  // changes nothing for a regular file.
  ClosingFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    const int error = errno;
    return fail(failure, std::strerror(error), error == ENOENT || error == ENOTDIR);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(failure, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail(failure, describeKind(info.st_mode));
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return fail(failure, tooLargeReason(maxBytes), false, true);
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  for (;;) {
    // One byte of room past the cap tells a file that grew while being read.
    if (filled == bytes.size()) bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 4096));
    const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(failure, std::strerror(errno));
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
    if (filled > maxBytes) return fail(failure, tooLargeReason(maxBytes), false, true);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace engine::posix
