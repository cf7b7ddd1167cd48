#pragma once
// The persisted key-value store: integers under short keys, kept in one small text file.
//
// A save never damages what was there before: the file is replaced in one step (StoreFiles),
// so a crash at any moment leaves either the old or the new contents. A file that is not what
// a save writes is moved aside (never overwritten, so it can still be looked at), one line on
// stderr says so, and the store starts empty. A file that cannot be read at all, or that
// cannot be moved aside, is not known to be worthless: it is left as it is, never saved over,
// and the store keeps its values in memory for the rest of the run. A failed save is reported
// on stderr and the values stay in memory.
//
// Saves may run in the background: the file is then put in place (and synced to the disk,
// which can take a good part of a second) on a thread of the store's own while the game goes
// on; waitUntilSaved() is where someone who must know the value is on disk waits for it (the
// app, before it shows the screen after a fade). A raise then reads what the file holds now
// on that thread too, never on the caller's.
//
// What is saved can always be read back: a key that could make the file longer than a start
// reads is not kept (one line on stderr says so), while the keys already there always are;
// room is kept for raised keys, the player's progress, that plain ones cannot take.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class StoreFiles;

class KeyValueStore {
 public:
  // Keeps everything in memory: nothing is read or written.
  KeyValueStore();
  // An empty folder keeps everything in memory too.
  KeyValueStore(StoreFiles& files, std::string folder, std::string fileName = "store.txt");
  // Finishes every save still under way.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // From now on flush() hands its file work to a thread of its own and returns at once (true
  // unless it knows the save cannot be made); a failure is said on stderr when it happens.
  // The newest values are what is saved: saves asked for while one runs are made as one.
  // Where no thread can be made, saves stay on the caller's thread, and stderr says so once.
  void saveInBackground();
  // Returns once every save asked for so far is done; false when one of them failed. A raised
  // value that the file held higher is in memory from then on.
  bool waitUntilSaved();

  // Reads the file, if there is one, after clearing away what interrupted saves left behind.
  // Called by the constructor.
  void load();

  std::optional<int> findInt(std::string_view key) const;
  int getInt(std::string_view key, int defaultValue) const;
  // Changes the value in memory; flush() writes it. A key is letters, digits, '_', '-' or '.'.
  // False, with one line on stderr, for a new key the file has no room left for.
  bool setInt(std::string_view key, int value);
  // Writes every value to disk; returns false (and says why on stderr) when it could not.
  bool flush();
  // Sets the largest of `value`, the value in memory and what the file holds now, and flushes:
  // another program on the same folder may have raised it since this store was loaded. Every
  // later save reads the file for the key again, until setInt() gives it a value of its own.
  // Returns what flush() does.
  bool raiseInt(std::string_view key, int value);
  // Runs after each save that put its file in place (on the saving thread, when saves run in
  // the background). A browser keeps files only in memory until told to copy them to its own
  // storage, which is what the web build does here.
  void setOnSaved(std::function<void()> onSaved) { onSaved_ = std::move(onSaved); }

  // Empty for a store kept in memory only.
  const std::string& filePath() const { return filePath_; }
  // Where load() or a raise put a damaged file, or empty (a background raise: once waited for).
  const std::string& quarantinedPath() const { return quarantinedPath_; }
  // True once the file turned out to be one that must not be saved over.
  bool keepsToMemory() const { return keepsToMemory_.load(); }

  static bool isValidKey(std::string_view key);

  // The file's contents for these values, and the reverse; parse() gives nullopt for anything
  // that is not exactly what serialize() writes. Exposed for the fuzzer and tests.
  static std::string serialize(const std::map<std::string, int, std::less<>>& values);
  static std::optional<std::map<std::string, int, std::less<>>> parse(std::string_view text);

 private:
  using Values = std::map<std::string, int, std::less<>>;

  // What the file holds now; nullopt when there is none or it is unusable (which is then
  // dealt with and reported).
  std::optional<Values> readFile();
  // Moves the unusable file aside and says so on stderr; `problem` completes "progress file X ".
  void quarantine(const std::string& problem, const std::optional<std::string>& bytes);
  // From now on nothing is written over the file; says so on stderr.
  void keepToMemory(const std::string& problem);
  using Keys = std::set<std::string, std::less<>>;
  // Raises the `raised` keys of `values` to what the file holds now, then puts them in place.
  // Runs on the saving thread when saves run in the background.
  bool save(Values& values, const Keys& raised);
  // Sets the value in memory; false (said once) for a new key that could make the file longer
  // than `maxFileBytes`.
  bool keep(std::string_view key, int value, std::size_t maxFileBytes);
  // Puts `text` in place as the file: true when it is there.
  bool write(const std::string& text);
  // Takes into memory what the saves read from the file for keys still being raised.
  void takeRaisedFromFile(const Values& fromFile);

  StoreFiles* files_ = nullptr;
  std::string folder_;
  std::string filePath_;
  std::string quarantinedPath_;
  Values values_;
  Keys raised_;  // keys whose saves take the larger of memory and file
  // The most the file of values_ can take, each value at its longest: kept under what a start
  // reads, so that whatever the values become, the file can be read back.
  std::size_t longestFileBytes_ = 0;
  bool toldFileFull_ = false;
  bool noThreadToSaveOn_ = false;  // saveInBackground() found none: said once, not tried again
  std::function<void()> onSaved_;
  std::atomic<bool> keepsToMemory_ = false;

  class BackgroundSaver;
  // Last: it is destroyed first, finishing its save while everything that save uses is there.
  std::unique_ptr<BackgroundSaver> saver_;  // set by saveInBackground()
};

}  // namespace engine
