#include "engine/platform/posix/posix_store_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/platform/posix/regular_file.h"

// Index: file descriptors and whole writes; replacing a file durably; keeping a file aside;
// stale temporary files; the StoreFiles of the process.

namespace engine::posix {
namespace {

// mkstemp's six random characters follow this.
constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;
// No save takes this long, so a temporary file as old as this belongs to a save that died.
constexpr std::time_t kStaleTemporarySeconds = 60;
// Enough for a damaged file every second for a long while; past that, giving up beats spinning.
constexpr int kMaxAsideNames = 1000;

// --- file descriptors and whole writes ----------------------------------------------------

// Closes on every way out. Only the written file's close is checked: on some filesystems a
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

std::string errorText(int error) { return std::strerror(error); }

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

// Writes, syncs and closes a file just made; returns 0 or the errno of the step that failed.
int finishFile(FileDescriptor& fd, std::string_view bytes) {
  if (!writeAll(fd.get(), bytes) || !syncFile(fd.get()) || !fd.close()) return errno;
  return 0;
}

// --- replacing a file durably ---------------------------------------------------------------

// Makes a rename or a new name survive a power cut. A filesystem that cannot sync a folder
// (EINVAL) gives no stronger promise to anyone, so that is not worth failing the save over.
int syncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  if (!syncFile(fd.get()) && errno != EINVAL) return errno;
  return 0;
}

// Until the rename the old file is untouched, and the rename swaps in the complete new file in
// one step.
int replaceFile(const std::string& folder, const std::string& path, std::string_view bytes) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  std::string tempPath = path + std::string(kTemporarySuffix) + "XXXXXX";
  FileDescriptor fd(::mkstemp(tempPath.data()));
  if (!fd.valid()) return errno;
  int error = finishFile(fd, bytes);
  if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath.c_str());
    return error;
  }
  // Past the rename the new file is in place but may not be durable yet; reporting that as a
  // failure keeps the caller from treating the progress as safe.
  return syncFolder(folder);
}

// --- keeping a file aside -------------------------------------------------------------------

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A copy under a name nobody else holds (O_EXCL); returns 0, EEXIST for a taken name, or the
// errno.
int copyTo(const std::string& asidePath, const std::string& bytes) {
  FileDescriptor fd(::open(asidePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return errno;
  if (const int error = finishFile(fd, bytes); error != 0) {
    ::unlink(asidePath.c_str());
    return error;
  }
  return 0;
}

// A link keeps the file itself (its owner and times too); link() refuses an existing name
// where rename() would replace it. Where links are refused (a file of another user under
// protected hard links, a filesystem without them) a copy of the bytes read does as well.
int linkOrCopy(const std::string& path, const std::string& asidePath,
               const std::optional<std::string>& bytes) {
  if (::link(path.c_str(), asidePath.c_str()) == 0) return 0;
  const int error = errno;
  if (error == EEXIST || !bytes) return error;
  return copyTo(asidePath, *bytes);
}

std::string keepFileAside(const std::string& path, const std::optional<std::string>& bytes,
                          std::string& asidePath) {
  const std::string base = path + ".damaged-" + timestamp();
  for (int attempt = 1; attempt <= kMaxAsideNames; ++attempt) {
    asidePath = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    const int error = linkOrCopy(path, asidePath, bytes);
    if (error == EEXIST) continue;
    if (error != 0) return errorText(error);
    // If this fails the copy is still kept, and the next save replaces the original.
    ::unlink(path.c_str());
    syncFolder(folderOf(path));
    return "";
  }
  return errorText(EEXIST);
}

// --- stale temporary files ------------------------------------------------------------------

bool isTemporaryFileOf(std::string_view name, std::string_view fileName) {
  return name.size() == fileName.size() + kTemporarySuffix.size() + kTemporaryRandomLength &&
         name.starts_with(fileName) && name.substr(fileName.size()).starts_with(kTemporarySuffix);
}

// Only files old enough that no running save can still be writing them: another instance on
// the same folder may be in the middle of one.
void removeStaleFiles(const std::string& folder, const std::string& path) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string fileName = path.substr(path.find_last_of('/') + 1);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryFileOf(entry->d_name, fileName)) continue;
    struct stat info {};
    const std::string temporary = folder + "/" + entry->d_name;
    if (::lstat(temporary.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (now - info.st_mtime >= kStaleTemporarySeconds) ::unlink(temporary.c_str());
  }
  ::closedir(dir);
}

// --- the StoreFiles of the process ----------------------------------------------------------

class PosixStoreFiles final : public StoreFiles {
 public:
  StoredFile read(const std::string& path, std::size_t maxBytes) override {
    ReadFailure failure;
    std::optional<std::string> bytes = readRegularFile(path, maxBytes, &failure);
    if (bytes) return {StoredFile::Status::Read, std::move(*bytes), ""};
    if (failure.missing) return {};
    if (failure.tooLarge) return {StoredFile::Status::TooLarge, {}, failure.reason};
    return {StoredFile::Status::Unreadable, {}, failure.reason};
  }

  std::string replace(const std::string& folder, const std::string& path,
                      std::string_view bytes) override {
    // Past a file-size limit the write must fail like a full disk does, and be reported, not
    // end the game. Set at every save: nothing else in the program wants this signal.
    std::signal(SIGXFSZ, SIG_IGN);
    const int error = replaceFile(folder, path, bytes);
    return error == 0 ? "" : errorText(error);
  }

  std::string keepAside(const std::string& path, const std::optional<std::string>& bytes,
                        std::string& asidePath) override {
    return keepFileAside(path, bytes, asidePath);
  }

  void removeStaleTemporaryFiles(const std::string& folder, const std::string& path) override {
    removeStaleFiles(folder, path);
  }
};

}  // namespace

StoreFiles& storeFiles() {
  static PosixStoreFiles files;
  return files;
}

}  // namespace engine::posix
