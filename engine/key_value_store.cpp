#include "engine/key_value_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "roomcode-store 1\n";
constexpr std::size_t kMaxKeyLength = 64;
// Enough for a damaged file every second for a long while; past that, giving up beats spinning.
constexpr int kMaxAsideNames = 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Spelled out rather than std::isalnum, which depends on the locale.
bool isKeyChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-' || c == '.';
}

// Only the spelling std::to_string gives: no '+', no leading zeros, no "-0". That keeps one text
// per set of values, so a parsed file serializes back to the same bytes.
std::optional<int> parseValue(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  if (digits.front() == '0' && text.size() != 1) return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

void requireValidKey(std::string_view key) {
  if (KeyValueStore::isValidKey(key)) return;
  std::fprintf(stderr,
               "KeyValueStore::setInt: key '%.*s' must be 1-64 letters, digits, '_', '-' or '.'\n",
               static_cast<int>(key.size()), key.data());
  std::abort();
}

// Closes on every way out. Only the temporary file's close is checked: on some filesystems a
// failed close is the first sign that the write did not make it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

struct FileContents {
  enum class Status { Missing, Read, Unreadable };
  Status status = Status::Missing;
  std::string bytes;
  int error = 0;
};

FileContents readWholeFile(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    // ENOTDIR: a folder on the way is a plain file, so there is no progress file there either.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return {FileContents::Status::Unreadable, {}, errno};
  }
  FileContents contents{FileContents::Status::Read, {}, 0};
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count > 0) {
      contents.bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0) {
      return contents;
    } else if (errno != EINTR) {
      return {FileContents::Status::Unreadable, {}, errno};
    }
  }
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = EIO;  // no progress and no reason: fail rather than spin
    return false;
  }
  return true;
}

bool syncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Makes the rename itself survive a power cut. A filesystem that cannot sync a folder (EINVAL)
// gives no stronger promise to anyone, so that is not worth failing the save over.
int syncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  if (!syncFile(fd.get()) && errno != EINVAL) return errno;
  return 0;
}

// Returns 0, or the errno of the step that failed. Until the rename the old file is untouched,
// and the rename swaps in the complete new file in one step.
int replaceFile(const std::string& folder, const std::string& path, std::string_view bytes) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  std::string tempPath = path + ".tmp-XXXXXX";
  FileDescriptor fd(::mkstemp(tempPath.data()));
  if (!fd.valid()) return errno;
  if (!writeAll(fd.get(), bytes) || !syncFile(fd.get()) || !fd.close() ||
      ::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    return error;
  }
  // Past the rename the new file is in place but may not be durable yet; reporting that as a
  // failure keeps the caller from treating the progress as safe.
  return syncFolder(folder);
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves the file to the first free "<path>.damaged-<time>[-N]" and returns 0, or the errno. It
// links then unlinks, because link() refuses an existing name where rename() would replace it.
int moveAside(const std::string& path, std::string& asidePath) {
  const std::string base = path + ".damaged-" + timestamp();
  for (int attempt = 1; attempt <= kMaxAsideNames; ++attempt) {
    asidePath = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    if (::link(path.c_str(), asidePath.c_str()) == 0) {
      // If this fails the copy is still kept, and the next save replaces the original.
      ::unlink(path.c_str());
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string folder, std::string fileName)
    : folder_(std::move(folder)), filePath_(folder_.empty() ? "" : folder_ + "/" + fileName) {
  load();
}

void KeyValueStore::load() {
  values_.clear();
  quarantinedPath_.clear();
  if (folder_.empty()) return;
  const FileContents file = readWholeFile(filePath_);
  switch (file.status) {
    case FileContents::Status::Missing:
      return;
    case FileContents::Status::Read:
      if (auto parsed = parse(file.bytes)) {
        values_ = std::move(*parsed);
        return;
      }
      quarantine("is damaged");
      return;
    case FileContents::Status::Unreadable:
      quarantine("could not be read (" + std::string(std::strerror(file.error)) + ")");
      return;
  }
}

void KeyValueStore::quarantine(const std::string& problem) {
  const std::string start = "roomcode: progress file " + filePath_ + " " + problem;
  std::string asidePath;
  const int error = moveAside(filePath_, asidePath);
  if (error == 0) {
    quarantinedPath_ = asidePath;
    log::error(start + "; kept it as " + asidePath + "; starting with no progress");
  } else {
    log::error(start + "; could not keep it aside as " + asidePath + " (" +
               std::strerror(error) + "), so the next save will replace it; " +
               "starting with no progress");
  }
}

std::optional<int> KeyValueStore::findInt(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
  return findInt(key).value_or(defaultValue);
}

void KeyValueStore::setInt(std::string_view key, int value) {
  requireValidKey(key);
  values_[std::string(key)] = value;
}

bool KeyValueStore::flush() {
  if (folder_.empty()) return true;
  try {
    const int error = replaceFile(folder_, filePath_, serialize(values_));
    if (error != 0) {
      log::error("roomcode: could not save progress to " + filePath_ + ": " +
                 std::strerror(error));
      return false;
    }
  } catch (const std::bad_alloc&) {
    // Saving is called from the game loop; running out of memory here must not end the game.
    log::error("roomcode: could not save progress: out of memory");
    return false;
  }
  if (onSaved_) onSaved_();
  return true;
}

bool KeyValueStore::isValidKey(std::string_view key) {
  return !key.empty() && key.size() <= kMaxKeyLength &&
         std::all_of(key.begin(), key.end(), isKeyChar);
}

std::string KeyValueStore::serialize(const std::map<std::string, int, std::less<>>& values) {
  std::string text(kHeader);
  for (const auto& [key, value] : values) {
    text += key;
    text += ' ';
    text += std::to_string(value);
    text += '\n';
  }
  return text;
}

std::optional<std::map<std::string, int, std::less<>>> KeyValueStore::parse(
    std::string_view text) {
  if (!text.starts_with(kHeader)) return std::nullopt;
  text.remove_prefix(kHeader.size());
  std::map<std::string, int, std::less<>> values;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd + 1);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, space);
    const std::optional<int> value = parseValue(line.substr(space + 1));
    // Strictly increasing keys: the order serialize() writes, and no key twice.
    if (!isValidKey(key) || !value || (!values.empty() && values.rbegin()->first >= key)) {
      return std::nullopt;
    }
    values.emplace_hint(values.end(), key, *value);
  }
  return values;
}

}  // namespace engine
