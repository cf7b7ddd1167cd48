#include "engine/key_value_store.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"
#include "engine/store_files.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "roomcode-store 1\n";
constexpr std::size_t kMaxKeyLength = 64;
// Far more than the game's few keys take; a longer file is not one a save wrote.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
// Kept free of keys set plainly, so that a raise (the player's progress) always finds room.
constexpr std::size_t kRoomForRaisedKeys = 4 * 1024;

// A key's line with the longest value there is: "key -2147483648\n".
std::size_t longestLineBytes(std::string_view key) {
  return key.size() + 1 + std::to_string(std::numeric_limits<int>::min()).size() + 1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Spelled out rather than std::isalnum, which depends on the locale.
bool isKeyChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' ||
         c == '.';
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

}  // namespace

// One thread that saves the newest values it was given, one save after another.
class KeyValueStore::BackgroundSaver {
 public:
  // Throws std::system_error when no thread can be made.
  explicit BackgroundSaver(KeyValueStore& store) : store_(store), thread_([this] { work(); }) {}
  ~BackgroundSaver() {
    waitUntilSaved();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void save(Values values, const Keys& raised) {
    {
      std::lock_guard lock(mutex_);
      if (!pending_) pending_.emplace();
      pending_->values = std::move(values);
      // A save that was asked to raise a key and is now made as one with this must still do.
      pending_->raised.insert(raised.begin(), raised.end());
      ++asked_;
    }
    changed_.notify_all();
  }

  bool waitUntilSaved() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_ == asked_; });
    return std::exchange(failedSinceWait_, false) == false;
  }

  // The raised keys' values the saves made so far found in (or put in) the file.
  Values takeRaisedFromFile() {
    std::lock_guard lock(mutex_);
    return std::exchange(raisedFromFile_, {});
  }

 private:
  struct Job {
    Values values;
    Keys raised;
  };

  void work() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
      if (!pending_) return;  // stopping, and nothing left to save
      Job job = std::move(*pending_);
      pending_.reset();
      const std::uint64_t covers = asked_;  // every save asked for so far holds these values
      lock.unlock();
      const bool saved = store_.save(job.values, job.raised);
      lock.lock();
      for (const std::string& key : job.raised) {
        if (const auto found = job.values.find(key); found != job.values.end()) {
          raisedFromFile_[key] = found->second;
        }
      }
      done_ = covers;
      failedSinceWait_ = failedSinceWait_ || !saved;
      changed_.notify_all();
    }
  }

  KeyValueStore& store_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> pending_;
  Values raisedFromFile_;
  std::uint64_t asked_ = 0;
  std::uint64_t done_ = 0;
  bool failedSinceWait_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts working once everything above is there
};

KeyValueStore::KeyValueStore() { load(); }

KeyValueStore::KeyValueStore(StoreFiles& files, std::string folder, std::string fileName)
    : files_(folder.empty() ? nullptr : &files),
      folder_(std::move(folder)),
      filePath_(folder_.empty() ? "" : folder_ + "/" + fileName) {
  load();
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::saveInBackground() {
  if (files_ == nullptr || saver_ || noThreadToSaveOn_) return;
  try {
    saver_ = std::make_unique<BackgroundSaver>(*this);
  } catch (const std::system_error& error) {
    noThreadToSaveOn_ = true;
    // A machine out of threads can still save, only with the game waiting for the disk.
    log::error(std::string("roomcode: could not start a thread to save progress on (") +
               error.what() + "); saving on the game's thread instead");
  }
}

bool KeyValueStore::waitUntilSaved() {
  if (!saver_) return true;
  const bool saved = saver_->waitUntilSaved();
  takeRaisedFromFile(saver_->takeRaisedFromFile());
  return saved;
}

void KeyValueStore::takeRaisedFromFile(const Values& fromFile) {
  for (const auto& [key, stored] : fromFile) {
    const auto mine = values_.find(key);
    if (raised_.contains(key) && mine != values_.end())
      mine->second = std::max(mine->second, stored);
  }
}

void KeyValueStore::load() {
  values_.clear();
  raised_.clear();
  quarantinedPath_.clear();
  keepsToMemory_ = false;
  longestFileBytes_ = kHeader.size();
  if (files_ == nullptr) return;
  files_->removeStaleTemporaryFiles(folder_, filePath_);
  if (auto stored = readFile()) values_ = std::move(*stored);
  for (const auto& entry : values_) longestFileBytes_ += longestLineBytes(entry.first);
}

std::optional<KeyValueStore::Values> KeyValueStore::readFile() {
  StoredFile file = files_->read(filePath_, kMaxFileBytes);
  switch (file.status) {
    case StoredFile::Status::Missing:
      return std::nullopt;
    case StoredFile::Status::Read:
      if (auto parsed = parse(file.bytes)) return parsed;
      quarantine("is damaged", std::move(file.bytes));
      return std::nullopt;
    case StoredFile::Status::TooLarge:
      quarantine(file.reason, std::nullopt);
      return std::nullopt;
    case StoredFile::Status::Unreadable:
      keepToMemory("could not be read (" + file.reason + ")");
      return std::nullopt;
  }
  return std::nullopt;
}

void KeyValueStore::quarantine(const std::string& problem,
                               const std::optional<std::string>& bytes) {
  std::string asidePath;
  const std::string error = files_->keepAside(filePath_, bytes, asidePath);
  if (!error.empty()) {
    keepToMemory(problem + "; could not keep it aside as " + asidePath + " (" + error + ")");
    return;
  }
  quarantinedPath_ = asidePath;
  log::error("roomcode: progress file " + filePath_ + " " + problem + "; kept it as " + asidePath +
             "; starting with no progress");
}

void KeyValueStore::keepToMemory(const std::string& problem) {
  keepsToMemory_ = true;
  log::error("roomcode: progress file " + filePath_ + " " + problem +
             "; leaving it as it is and keeping progress in memory only for this run");
}

std::optional<int> KeyValueStore::findInt(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
  return findInt(key).value_or(defaultValue);
}

bool KeyValueStore::setInt(std::string_view key, int value) {
  requireValidKey(key);
  if (const auto raised = raised_.find(key); raised != raised_.end()) raised_.erase(raised);
  return keep(key, value, kMaxFileBytes - kRoomForRaisedKeys);
}

bool KeyValueStore::keep(std::string_view key, int value, std::size_t maxFileBytes) {
  if (const auto found = values_.find(key); found != values_.end()) {
    found->second = value;
    return true;
  }
  if (longestFileBytes_ + longestLineBytes(key) > maxFileBytes) {
    if (!std::exchange(toldFileFull_, true)) {
      log::error("roomcode: not keeping '" + std::string(key) + "' or any other new key: the " +
                 "progress file would grow past the " + std::to_string(kMaxFileBytes) +
                 " bytes a start reads back");
    }
    return false;
  }
  values_.emplace(key, value);
  longestFileBytes_ += longestLineBytes(key);
  return true;
}

bool KeyValueStore::flush() {
  if (files_ == nullptr) return true;
  // Said once already, when the file was found.
  if (keepsToMemory_) return false;
  try {
    if (saver_) {
      takeRaisedFromFile(saver_->takeRaisedFromFile());
      saver_->save(values_, raised_);
      return true;
    }
    Values values = values_;
    const bool saved = save(values, raised_);
    takeRaisedFromFile(values);
    return saved;
  } catch (const std::bad_alloc&) {
    // Saving is called from the game loop; running out of memory here must not end the game.
    log::error("roomcode: could not save progress: out of memory");
    return false;
  }
}

bool KeyValueStore::save(Values& values, const Keys& raised) {
  if (!raised.empty()) {
    if (const auto stored = readFile()) {
      for (const std::string& key : raised) {
        const auto theirs = stored->find(key);
        const auto mine = values.find(key);
        if (theirs != stored->end() && mine != values.end()) {
          mine->second = std::max(mine->second, theirs->second);
        }
      }
    }
    if (keepsToMemory_) return false;  // said by readFile()
  }
  try {
    return write(serialize(values));
  } catch (const std::bad_alloc&) {
    log::error("roomcode: could not save progress: out of memory");
    return false;
  }
}

bool KeyValueStore::write(const std::string& text) {
  if (text.size() > kMaxFileBytes) {
    // Only a file loaded near the limit can get here; the old file is still one a start reads.
    log::error("roomcode: could not save progress to " + filePath_ + ": it would take " +
               std::to_string(text.size()) + " bytes, more than the " +
               std::to_string(kMaxFileBytes) + " a start reads back");
    return false;
  }
  const std::string error = files_->replace(folder_, filePath_, text);
  if (!error.empty()) {
    log::error("roomcode: could not save progress to " + filePath_ + ": " + error);
    return false;
  }
  if (onSaved_) onSaved_();
  return true;
}

bool KeyValueStore::raiseInt(std::string_view key, int value) {
  requireValidKey(key);
  if (!keep(key, std::max(value, getInt(key, value)), kMaxFileBytes)) return false;
  raised_.emplace(key);
  return flush();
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

std::optional<std::map<std::string, int, std::less<>>> KeyValueStore::parse(std::string_view text) {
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
