/*
 * Checks a store of named integers that lives in memory and is saved as a small, strictly parsed
 * text file. Values set in one store go through a flush to disk, and a second store opened on the
 * same folder shows what really arrived there. Most tests use the real file system in a fresh
 * temporary folder; others put in their own file layer, to refuse operations or to hold a write
 * back until the test lets it go. Child processes cover what would end the test program itself,
 * such as signals and kills. Captured error lines show that trouble is reported, and how often.
 */
#include "engine/key_value_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/backend/null/null_backend.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/scene.h"
#include "engine/store_files.h"
#include "game/app/game.h"
#include "support/captured_errors.h"
#include "support/without_threads.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Values = std::map<std::string, int, std::less<>>;

// An empty piece is found in every text, which is what lets namesIn list a whole folder by
// default.
bool contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// A file that cannot be opened gives an empty string, just like an empty file, so tests that care
// about the difference also ask whether the file exists.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces what the file held. The stream is a temporary, so the bytes are flushed and the file
// closed by the end of the statement, before a store opens it.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& folder, std::string_view piece = "") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (contains(name, piece)) names.push_back(name);
  }
  // A directory is listed in no particular order; sorting lets tests compare the result with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

using testing_support::CapturedErrors;
using testing_support::exitStatusWithoutThreads;
using testing_support::kWithoutThreadsStatuses;

// Makes writes past `bytes` fail with EFBIG. Unlike taking away write permission, this still
// bites when the tests run as root.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is lowered: by default SIGXFSZ ends the process, and
  // only when it is ignored does the write return EFBIG.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. The hard limit stays as it was, so that a process without
    // special rights may raise the soft one again in the destructor.
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // A copy would put the old limit and handler back a second time, possibly while another limit is
  // meant to hold.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Undoes the constructor in reverse: the limit goes up before the old handler returns, so there
  // is no moment at which a low limit meets the default action.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

// Gives each test a folder of its own and removes it afterwards. The save folder inside is only
// named, not made, so a test either creates it or relies on the store to do so at its first save.
class KeyValueStoreFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters in place, which is why the pattern
    // is a string that can be changed and is read back as the root.
    std::string pattern = (fs::temp_directory_path() / "roomcode-kvs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    root_ = pattern;
    folder_ = (root_ / "save").string();
    file_ = root_ / "save" / "store.txt";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  std::string folder_;
  fs::path file_;
  CapturedErrors errors_;
};

// The expected text shows the format: a header line, then one "key value" line for each entry in
// byte order. Capitals sort before small letters, so "negative" comes last, after "Max" and "Min".
TEST_F(KeyValueStoreFiles, ValuesSurviveAFlushAndAreReadByTheNextStore) {
  KeyValueStore store(posix::storeFiles(), folder_);
  store.setInt("BestLevel", 7);
  store.setInt("negative", -42);
  store.setInt("Min", INT_MIN);
  store.setInt("Max", INT_MAX);
  ASSERT_TRUE(store.flush());  // also creates the missing folder
  EXPECT_EQ(readBytes(file_),
            "roomcode-store 1\nBestLevel 7\nMax 2147483647\nMin -2147483648\nnegative -42\n");

  // A second store has no memory in common with the first, so whatever it finds has come from the
  // file.
  KeyValueStore reader(posix::storeFiles(), folder_);
  EXPECT_EQ(reader.findInt("BestLevel"), 7);
  EXPECT_EQ(reader.findInt("negative"), -42);
  EXPECT_EQ(reader.findInt("Min"), INT_MIN);
  EXPECT_EQ(reader.findInt("Max"), INT_MAX);
  EXPECT_EQ(reader.findInt("Absent"), std::nullopt);
  EXPECT_EQ(reader.getInt("Absent", 5), 5);
  EXPECT_EQ(reader.getInt("BestLevel", 5), 7);

  reader.setInt("BestLevel", 8);
  ASSERT_TRUE(reader.flush());  // replaces an existing file this time
  EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("BestLevel", 0), 8);

  // Also shows that neither save left a temporary file beside the real one.
  EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"store.txt"});
  EXPECT_TRUE(errors_.lines().empty());
}

// A store without a folder has nowhere to save, and its flush still reports success. The working
// folder is put back before the first expectation, so the rest of the program does not run in a
// folder that is about to be removed.
TEST_F(KeyValueStoreFiles, EmptyFolderKeepsValuesInMemoryAndWritesNothing) {
  const fs::path previous = fs::current_path();
  fs::current_path(root_);  // a stray relative write would land here
  KeyValueStore store;
  store.setInt("BestLevel", 3);
  const bool flushed = store.flush();
  fs::current_path(previous);

  EXPECT_TRUE(flushed);
  EXPECT_EQ(store.getInt("BestLevel", 0), 3);
  EXPECT_TRUE(namesIn(root_).empty());
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(KeyValueStoreFiles, OnSavedSeesEachNewFileInPlaceAndNothingOfSavesThatWroteNoFile) {
  std::vector<std::string> filesSeen;
  KeyValueStore store(posix::storeFiles(), folder_);
  // The callback reads the file itself, so the list proves that the new bytes were already under
  // the final name when the store called it.
  store.setOnSaved([&] { filesSeen.push_back(readBytes(file_)); });
  store.setInt("BestLevel", 2);
  ASSERT_TRUE(store.flush());
  store.setInt("BestLevel", 3);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(filesSeen, (std::vector<std::string>{"roomcode-store 1\nBestLevel 2\n",
                                                 "roomcode-store 1\nBestLevel 3\n"}));

  // A plain file stands where a folder is needed, so no folder can be made below it and the first
  // store's flush fails. The second store has no folder at all. Neither puts a file in place, so
  // neither may call back.
  writeBytes(root_ / "blocker", "not a folder");
  int wrongCalls = 0;
  KeyValueStore failing(posix::storeFiles(), (root_ / "blocker" / "save").string());
  KeyValueStore inMemory;
  for (KeyValueStore* other : {&failing, &inMemory}) {
    other->setOnSaved([&] { ++wrongCalls; });
    other->setInt("BestLevel", 4);
    other->flush();
  }
  EXPECT_EQ(wrongCalls, 0);
}

TEST(KeyValueStoreParse, RejectsEverythingSerializeWouldNotWrite) {
  const std::string h = "roomcode-store 1\n";
  // Every value has just one accepted spelling: "+1", "01" and "-0" are refused although they name
  // numbers. Keys must rise strictly, which rules out duplicates as well. The s suffix on the last
  // texts keeps their NUL bytes; a plain literal would end at the first one.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"other version", "roomcode-store 2\n"},
      {"header without newline", "roomcode-store 1"},
      {"header in other case", "Roomcode-store 1\n"},
      {"header with CRLF", "roomcode-store 1\r\nBestLevel 1\r\n"},
      {"header with trailing space", "roomcode-store 1 \n"},
      {"last line without newline", h + "a 1"},
      {"blank line", h + "\n"},
      {"blank line after a value", h + "a 1\n\n"},
      {"carriage return", h + "a 1\r\n"},
      {"two values", h + "a 1 2\n"},
      {"no value", h + "a\n"},
      {"empty value", h + "a \n"},
      {"empty key", h + " 1\n"},
      {"two spaces", h + "a  1\n"},
      {"tab", h + "a\t1\n"},
      {"letters", h + "a x\n"},
      {"digits then letters", h + "a 1x\n"},
      {"lone minus", h + "a -\n"},
      {"plus sign", h + "a +1\n"},
      {"leading zero", h + "a 01\n"},
      {"negative zero", h + "a -0\n"},
      {"far out of range", h + "a 99999999999\n"},
      {"one past INT_MAX", h + "a 2147483648\n"},
      {"one past INT_MIN", h + "a -2147483649\n"},
      {"duplicate key", h + "a 1\na 2\n"},
      {"keys out of order", h + "b 1\na 2\n"},
      {"slash in key", h + "a/b 1\n"},
      {"non-ASCII key", h + "\xc3\xa9 1\n"},
      {"65-character key", h + std::string(65, 'k') + " 1\n"},
      {"NUL in key", h + "a\0b 1\n"s},
      {"NUL after value", h + "a 1\0\n"s},
      {"NUL byte alone", "\0"s},
  };
  // The name is printed rather than the text, which may be empty or hold bytes that cannot be
  // seen.
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(KeyValueStore::parse(text), std::nullopt) << name;
  }
}

// Goes round both ways: from text to values and back to the same bytes, then from values to text
// and back to the same values. The texts include the header alone, which stands for a store with
// no values, and a key of the longest length, 64.
TEST(KeyValueStoreParse, AcceptedTextsSerializeBackToTheSameBytes) {
  const std::string h = "roomcode-store 1\n";
  const std::vector<std::string> texts = {
      h,
      h + "a 0\n",
      h + "A 1\nB -1\na 2\n",  // byte order: capitals first
      h + "Max 2147483647\nMin -2147483648\n",
      h + "level-1.best_time 90\n",
      h + std::string(64, 'k') + " 12\n",
  };
  for (const std::string& text : texts) {
    const auto values = KeyValueStore::parse(text);
    ASSERT_TRUE(values.has_value()) << text;
    EXPECT_EQ(KeyValueStore::serialize(*values), text);
  }

  // The entries are listed out of order here; the map sorts them, so the text has the rising keys
  // that parse insists on.
  const Values values = {{"BestLevel", 12}, {"Min", INT_MIN}, {"Max", INT_MAX}, {"z.9-_", 0}};
  EXPECT_EQ(KeyValueStore::parse(KeyValueStore::serialize(values)), values);
}

// A space ends the key and a newline ends the entry in the file, so a key holding either could not
// be read back as it was written. The last two cases sit on both sides of the length limit, 64 and
// 65.
TEST(KeyValueStoreKeys, AcceptsOnlyShortNamesOfSafeCharacters) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"BestLevel", true},
      {"a", true},
      {"level_2.hint-count", true},
      {"0", true},
      {"", false},
      {"has space", false},
      {"slash/key", false},
      {"new\nline", false},
      {"caf\xc3\xa9", false},
      {"nul\0"s, false},
      {std::string(64, 'k'), true},
      {std::string(65, 'k'), false},
  };
  for (const auto& [key, valid] : cases) {
    EXPECT_EQ(KeyValueStore::isValidKey(key), valid) << '"' << key << '"';
  }
}

// Each statement runs in a child process, whose standard error is matched against the pattern, so
// the abort does not end the test program. GoogleTest runs suites whose names end in DeathTest
// before the others.
TEST(KeyValueStoreKeysDeathTest, SetIntWithAnInvalidKeyAbortsWithASentence) {
  KeyValueStore store;
  EXPECT_DEATH(store.setInt("has space", 1),
               "KeyValueStore::setInt: key 'has space' must be 1-64 letters, digits");
  EXPECT_DEATH(store.setInt("", 1), "key '' must be");
}

TEST_F(KeyValueStoreFiles, DamagedFileIsKeptAsideAndNeverOverwritten) {
  fs::create_directory(folder_);
  const std::string firstBytes = "roomcode-store 1\nBestLevel 12";  // cut off mid-line
  writeBytes(file_, firstBytes);

  KeyValueStore store(posix::storeFiles(), folder_);
  // Opening the store has already done the work: it found the last line without its newline, moved
  // the file aside and started empty.
  const std::string firstCopy = store.quarantinedPath();
  const std::string prefix = file_.string() + ".damaged-";
  ASSERT_TRUE(firstCopy.starts_with(prefix)) << firstCopy;
  // The suffix is eight digits, a hyphen and six digits, with nothing after it when the name is
  // still free.
  EXPECT_TRUE(std::regex_match(firstCopy.substr(prefix.size()), std::regex(R"(\d{8}-\d{6})")));
  EXPECT_EQ(readBytes(firstCopy), firstBytes);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(store.findInt("BestLevel"), std::nullopt);
  ASSERT_EQ(errors_.lines().size(), 1u);
  EXPECT_EQ(errors_.lines()[0], "roomcode: progress file " + file_.string() +
                                    " is damaged; kept it as " + firstCopy +
                                    "; starting with no progress");

  store.setInt("BestLevel", 1);
  // With the damaged file out of the way this save makes a new one, and the copy must keep its
  // bytes.
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("BestLevel", 0), 1);
  EXPECT_EQ(readBytes(firstCopy), firstBytes);

  // Usually within the same second, so this takes the "-2" name.
  const std::string secondBytes = "garbage\0"s;
  // Damages the file again, this time with a NUL at the end, to show that a copy keeps every byte
  // and takes a name of its own instead of replacing the first copy.
  writeBytes(file_, secondBytes);
  KeyValueStore second(posix::storeFiles(), folder_);
  ASSERT_FALSE(second.quarantinedPath().empty());
  EXPECT_NE(second.quarantinedPath(), firstCopy);
  EXPECT_EQ(readBytes(second.quarantinedPath()), secondBytes);
  EXPECT_EQ(readBytes(firstCopy), firstBytes);
  EXPECT_EQ(errors_.lines().size(), 2u);
}

// Whatever stands where the progress file should be, starting takes no time (a FIFO must not
// block the open), says what is wrong in one line, and never loses what was there: a file
// that could not be read may hold progress, so it is left as it is and never saved over.
TEST_F(KeyValueStoreFiles, HostileThingsInPlaceOfTheFileAreLeftOrKeptAsideNeverSavedOver) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* problem;  // completes "progress file <path> "
    bool keptAside;
  };
  // The first three can be told by their type, without reading: a FIFO has no writer here and
  // /dev/zero has no end. The last is an ordinary file of 65537 bytes, one more than the limit, so
  // it can be kept aside and a new file saved in its place.
  const std::vector<Case> cases = {
      {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
       "could not be read (is a folder, not a regular file)", false},
      {"FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       "could not be read (is a FIFO, not a regular file)", false},
      {"device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "could not be read (is a device, not a regular file)", false},
      {"huge file", [](const fs::path& f) { writeBytes(f, std::string(65537, '1')); },
       "is larger than 65536 bytes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    errors_.clear();
    c.make(file_);
    // Looks at the entry itself and does not follow a link, so the device case checks that the
    // symbolic link is still there, not just that its target is.
    const auto typeBefore = fs::symlink_status(file_).type();

    KeyValueStore store(posix::storeFiles(), folder_);
    store.setInt("BestLevel", 2);
    const bool saved = store.flush();

    // The line was written when the store opened. The refused save adds none, so a player is not
    // told the same thing at each save.
    ASSERT_EQ(errors_.lines().size(), 1u) << "one line, also after the save";
    const std::string& line = errors_.lines()[0];
    EXPECT_TRUE(line.starts_with("roomcode: progress file " + file_.string() + " " + c.problem))
        << line;
    EXPECT_FALSE(contains(line, "next save")) << line;
    EXPECT_EQ(store.getInt("BestLevel", 0), 2) << "play goes on in memory";
    if (c.keptAside) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(readBytes(store.quarantinedPath()), std::string(65537, '1'));
      EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("BestLevel", 0), 2);
    } else {
      EXPECT_FALSE(saved);
      EXPECT_TRUE(store.keepsToMemory());
      EXPECT_TRUE(contains(line, "leaving it as it is and keeping progress in memory only"))
          << line;
      EXPECT_EQ(fs::symlink_status(file_).type(), typeBefore);
      EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"store.txt"});
    }
  }
}

// Stands in for the file system where a real one cannot be made to fail as asked (the tests
// may run as root, who reads every file and may link any).
class FailingFiles final : public StoreFiles {
 public:
  // When set, stands for the outcome of every read; when empty, reads go to the real file system.
  std::optional<StoredFile> readResult;
  std::string keepAsideError;
  // Counts attempts to write the file, so a test can show that the store did not even try.
  int replaces = 0;

  StoredFile read(const std::string& path, std::size_t maxBytes) override {
    return readResult ? *readResult : posix::storeFiles().read(path, maxBytes);
  }
  std::string replace(const std::string& folder, const std::string& path,
                      std::string_view bytes) override {
    ++replaces;
    return posix::storeFiles().replace(folder, path, bytes);
  }
  std::string keepAside(const std::string& path, const std::optional<std::string>& bytes,
                        std::string& asidePath) override {
    // With no error set the real work is done. Otherwise the path is filled in before the error is
    // returned, because the store's message names the place where the copy should have gone.
    if (keepAsideError.empty()) return posix::storeFiles().keepAside(path, bytes, asidePath);
    asidePath = path + ".damaged-x";
    return keepAsideError;
  }
  void removeStaleTemporaryFiles(const std::string&, const std::string&) override {}
};

TEST_F(KeyValueStoreFiles, AFileThatCannotBeReadOrKeptAsideIsNeverSavedOver) {
  struct Case {
    const char* name;
    std::optional<StoredFile> read;
    std::string keepAsideError;
    const char* problem;
  };
  // The two cases fail at different steps. In the first the read is refused, so the contents stay
  // unknown. In the second the file is read and found damaged, as its last line has no newline,
  // but the copy cannot be made.
  const std::vector<Case> cases = {
      {"left root-owned by a run under sudo",
       StoredFile{StoredFile::Status::Unreadable, "", std::strerror(EACCES)}, "",
       "could not be read (Permission denied)"},
      {"damaged, and the folder refuses the copy", std::nullopt, std::strerror(EPERM),
       "is damaged; could not keep it aside as "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(folder_);
    writeBytes(file_, "roomcode-store 1\nBestLevel 30");
    errors_.clear();
    FailingFiles files;
    files.readResult = c.read;
    files.keepAsideError = c.keepAsideError;

    KeyValueStore store(files, folder_);
    store.setInt("BestLevel", 2);
    EXPECT_FALSE(store.flush());
    // The raise reports that nothing was saved, yet the value in memory goes from 2 to 3, as
    // checked below.
    EXPECT_FALSE(store.raiseInt("BestLevel", 3));

    // Zero calls, not just unchanged bytes: the store has to give up before it reaches the file
    // layer.
    EXPECT_EQ(files.replaces, 0);
    EXPECT_EQ(readBytes(file_), "roomcode-store 1\nBestLevel 30");
    EXPECT_EQ(store.getInt("BestLevel", 0), 3);
    ASSERT_EQ(errors_.lines().size(), 1u);
    EXPECT_TRUE(contains(errors_.lines()[0], c.problem)) << errors_.lines()[0];
    EXPECT_FALSE(contains(errors_.lines()[0], "next save")) << errors_.lines()[0];
  }
}

TEST_F(KeyValueStoreFiles, ARaiseNeverWritesLessThanTheFileHoldsNow) {
  // Both stores open before there is a file, so the first knows nothing of the 30 the second
  // saves. It has to look at the file again when it raises: the larger of 2 and 30 is written, and
  // 30 becomes its own value too.
  KeyValueStore early(posix::storeFiles(), folder_);
  KeyValueStore late(posix::storeFiles(), folder_);
  late.setInt("BestLevel", 30);
  ASSERT_TRUE(late.flush());

  EXPECT_TRUE(early.raiseInt("BestLevel", 2));
  EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("BestLevel", 0), 30);
  EXPECT_EQ(early.getInt("BestLevel", 0), 30);

  EXPECT_TRUE(late.raiseInt("BestLevel", 31));
  EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("BestLevel", 0), 31);
  EXPECT_TRUE(late.raiseInt("BestLevel", 5)) << "a raise to less keeps what is there";
  EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("BestLevel", 0), 31);
  EXPECT_TRUE(errors_.lines().empty());
}

// However many keys a run sets, what it saves is a file the next start reads, and the keys
// already there, the best level first, keep being saved.
TEST_F(KeyValueStoreFiles, ASaveIsNeverTooLargeToReadBack) {
  struct Case {
    std::string name;
    int keys;
    std::size_t keyLength;
    bool bestLevelFirst;
  };
  // Each row asks for more than the 65536 bytes a start will read. A short entry takes 10 + 1 + 11
  // + 1 = 23 bytes, so 4,000 of them make 92,000. The longest keys take 64 + 1 + 11 + 1 = 77
  // bytes, so 1,200 of them make 92,400.
  const std::vector<Case> cases = {
      {"4,000 short keys after the best level", 4000, 10, true},
      {"4,000 short keys before the best level", 4000, 10, false},
      {"1,200 of the longest keys", 1200, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    errors_.clear();
    {
      KeyValueStore store(posix::storeFiles(), folder_);
      if (c.bestLevelFirst) {
        ASSERT_TRUE(store.raiseInt("BestLevel", 2));
      }
      for (int key = 0; key < c.keys; ++key) {
        std::string name = "k" + std::to_string(key);
        // Pads the name to the wanted length. The names stay distinct, because the digits end
        // where the first x begins: "k1xxxxxxxx" is not "k10xxxxxxx".
        name.resize(c.keyLength, 'x');
        store.setInt(name, -1000000000);
      }
      // Raised after all the other keys, so the best level must reach the file even when the store
      // is already over its limit. The results of both calls are left unchecked; what counts is
      // what the next start reads.
      store.raiseInt("BestLevel", 7);
      store.flush();
    }
    EXPECT_LE(fs::file_size(file_), 64u * 1024);
    KeyValueStore next(posix::storeFiles(), folder_);
    EXPECT_TRUE(next.quarantinedPath().empty());
    EXPECT_EQ(next.getInt("BestLevel", 0), 7);
    // One line in all, although both the raise and the flush above may meet the limit.
    ASSERT_EQ(errors_.lines().size(), 1u);
    EXPECT_TRUE(contains(errors_.lines()[0], "bytes a start reads back")) << errors_.lines()[0];
  }
}

// Whatever a folder's name holds, each message about its file is one line a terminal shows as
// it is.
TEST_F(KeyValueStoreFiles, AMessageShowsAPathOfAnyBytesOnOneLine) {
  // Each pair holds a folder name and the form the message must show. A control byte appears as \x
  // and two hexadecimal digits, so a newline becomes \x0a and the escape that starts a colour code
  // becomes \x1b.
  const std::pair<std::string, std::string> cases[] = {
      {"two\nlines", "two\\x0alines"},
      {"a\ttab", "a\\x09tab"},
      {"\x1b[31mred", "\\x1b[31mred"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(shown);
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    writeBytes(folder / "store.txt", "not a store");
    errors_.clear();
    KeyValueStore store(posix::storeFiles(), folder.string());
    ASSERT_EQ(errors_.lines().size(), 1u);
    const std::string& line = errors_.lines()[0];
    // Where char is signed, bytes from 0x80 up are negative and would count as control characters
    // without the cast.
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20;
    })) << line;
    EXPECT_TRUE(contains(line, (root_ / shown).string() + "/store.txt is damaged")) << line;
  }
}

// Sets both the access and the modification time back by the given age, in whole seconds. It acts
// on a link itself, not on its target. The assertion inside needs a function that returns nothing.
void setAge(const fs::path& path, std::chrono::seconds age) {
  const auto then = std::chrono::system_clock::now() - age;
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::chrono::system_clock::to_time_t(then);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// What a save killed half-way leaves behind is cleared at the next start; a save that may
// still be running in another instance is left alone, and so is everything not the store's.
TEST_F(KeyValueStoreFiles, StaleTemporaryFilesOfTheStoreAreRemovedAtStart) {
  fs::create_directories(folder_);
  struct Entry {
    std::string name;
    bool isFolder;
    int ageSeconds;
    bool removed;
  };
  // Only a plain file named "store.txt.tmp-" plus exactly six characters and old enough goes: 61
  // seconds is enough, a file made just now is not. "long123" has seven characters, "other.txt" is
  // not the store's, and a folder stays even when its name fits.
  const std::vector<Entry> entries = {
      {"store.txt.tmp-Ab12Cd", false, 3600, true},   {"store.txt.tmp-zzzzzz", false, 61, true},
      {"store.txt.tmp-Fresh1", false, 0, false},  // another instance may be writing it
      {"store.txt.tmp-long123", false, 3600, false}, {"other.txt.tmp-Ab12Cd", false, 3600, false},
      {"store.txt.tmp-Dir123", true, 3600, false},
  };
  for (const Entry& e : entries) {
    const fs::path path = fs::path(folder_) / e.name;
    if (e.isFolder) {
      fs::create_directory(path);
    } else {
      writeBytes(path, "roomcode-store 1\nBestLevel 9\n");
    }
    // Comes after the file is written, since writing would set its time to now again.
    setAge(path, std::chrono::seconds(e.ageSeconds));
  }
  writeBytes(file_, "roomcode-store 1\nBestLevel 4\n");

  KeyValueStore store(posix::storeFiles(), folder_);
  EXPECT_EQ(store.getInt("BestLevel", 0), 4);
  for (const Entry& e : entries) {
    EXPECT_EQ(fs::exists(fs::path(folder_) / e.name), !e.removed) << e.name;
  }
  EXPECT_TRUE(errors_.lines().empty());
}

// The default action of SIGXFSZ ends the process; a save past a file-size limit must fail
// and be reported like a full disk instead.
TEST_F(KeyValueStoreFiles, ASavePastTheFileSizeLimitFailsInsteadOfKillingTheProgram) {
  // The test runs in a child, because a store that did not cope with the signal would take the
  // whole test program with it.
  const pid_t child = fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    // Put back to the default, in case the parent was ignoring the signal; the store itself then
    // has to deal with it.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Eight bytes are fewer than the header line alone takes, so no save can fit.
    limit.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &limit);
    log::setSink({});
    KeyValueStore store(posix::storeFiles(), folder_);
    store.setInt("BestLevel", 3);
    // The meaning is turned round: status 0 says that the save failed, as it should. _exit leaves
    // without running the exit handlers copied from the test program.
    _exit(store.flush() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checked first, because the exit status below means something only for a child that ended by
  // itself.
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed";
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(KeyValueStoreFiles, SaveUnderAPlainFileFailsAndKeepsTheValues) {
  const fs::path blocker = root_ / "blocker";
  writeBytes(blocker, "not a folder");
  // The first makes mkdir fail, the second mkstemp (the "folder" already exists, as a file).
  for (const fs::path& folder : {blocker / "save", blocker}) {
    SCOPED_TRACE(folder.string());
    errors_.clear();
    KeyValueStore store(posix::storeFiles(), folder.string());
    store.setInt("BestLevel", 4);

    EXPECT_FALSE(store.flush());
    ASSERT_EQ(errors_.lines().size(), 1u);
    EXPECT_EQ(errors_.lines()[0], "roomcode: could not save progress to " + store.filePath() +
                                      ": " + std::strerror(ENOTDIR));
    EXPECT_EQ(store.getInt("BestLevel", 0), 4);
    EXPECT_EQ(readBytes(blocker), "not a folder");
    EXPECT_EQ(namesIn(root_), std::vector<std::string>{"blocker"});
  }
}

// Saves that fail every time say why every time, and never promise what the next one will do.
TEST_F(KeyValueStoreFiles, SavesThatKeepFailingSayWhyAndPromiseNothing) {
  writeBytes(root_ / "blocker", "not a folder");
  // The second folder has a name of 300 characters, longer than the 255 bytes common file systems
  // allow for one name, so it fails for another reason than the first.
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {root_ / "blocker", std::strerror(ENOTDIR)},
      {root_ / std::string(300, 'n'), std::strerror(ENAMETOOLONG)},
  };
  for (const auto& [folder, reason] : cases) {
    SCOPED_TRACE(reason);
    errors_.clear();
    KeyValueStore store(posix::storeFiles(), folder.string());
    // A raise that cannot be saved returns false but still counts in memory, so the second one
    // goes from 2 to 3.
    for (int level = 2; level <= 3; ++level) EXPECT_FALSE(store.raiseInt("BestLevel", level));
    EXPECT_EQ(store.getInt("BestLevel", 0), 3);
    ASSERT_FALSE(errors_.lines().empty());
    for (const std::string& line : errors_.lines()) {
      EXPECT_TRUE(contains(line, reason)) << line;
      EXPECT_FALSE(contains(line, "next save")) << line;
    }
  }
}

TEST_F(KeyValueStoreFiles, FailedWriteLeavesTheOldFileAndKeepsTheNewValues) {
  KeyValueStore store(posix::storeFiles(), folder_);
  store.setInt("BestLevel", 3);
  ASSERT_TRUE(store.flush());
  const std::string saved = readBytes(file_);

  store.setInt("BestLevel", 4);
  store.setInt("Hints", 2);
  bool flushed = true;
  {
    // Shorter than the file: the first write comes back short and the next one fails.
    FileSizeLimit limit(8);
    // Only the flush runs under the limit. The expectations come after the block, so that a report
    // the test program itself writes is not cut short.
    flushed = store.flush();
  }
  EXPECT_FALSE(flushed);
  ASSERT_EQ(errors_.lines().size(), 1u);
  EXPECT_EQ(errors_.lines()[0],
            "roomcode: could not save progress to " + file_.string() + ": " + std::strerror(EFBIG));
  EXPECT_EQ(readBytes(file_), saved);
  // The failed save has also removed the temporary file it had begun.
  EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"store.txt"});
  EXPECT_EQ(store.getInt("BestLevel", 0), 4);

  // The store still counts its values as unsaved, so a plain second flush, with nothing set in
  // between, writes both of them.
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(posix::storeFiles(), folder_).getInt("Hints", 0), 2);
}

// Reports through `reportFd` each value once its save has finished.
[[noreturn]] void saveForever(const std::string& folder, int reportFd) {
  KeyValueStore store(posix::storeFiles(), folder);
  // Starts one above what the file holds, so the values keep rising from one child to the next.
  // The loop ends only when a save or a report fails, or when the process is killed.
  for (int level = store.getInt("BestLevel", 0) + 1;; ++level) {
    store.setInt("BestLevel", level);
    if (!store.flush()) _exit(1);
    // Sent only after the flush has returned, so a number in the pipe stands for a finished save.
    // A write this small to a pipe arrives whole or not at all.
    if (write(reportFd, &level, sizeof level) != static_cast<ssize_t>(sizeof level)) _exit(1);
  }
}

// Each kill waits for the saver's first finished save, however slow the disk, and then lands
// at a random moment of the saves after it. The saver's reports say the least the file must
// then hold: the last save reported, or the one after it, finished but not yet reported.
TEST_F(KeyValueStoreFiles, KillingASaveAtAnyMomentKeepsTheFileWholeAndEveryFinishedSave) {
  std::mt19937 random(20240611);  // the same pauses every run
  std::uniform_int_distribution<int> pauseMicros(0, 3000);
  int lastSeen = 0;
  for (int kills = 1; kills <= 200; ++kills) {
    int report[2];
    ASSERT_EQ(pipe(report), 0) << std::strerror(errno);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      close(report[0]);
      saveForever(folder_, report[1]);
    }
    // The parent must give up its own writing end. While any copy is open, the loop that empties
    // the pipe below would wait for more instead of seeing the end.
    close(report[1]);
    int saved = 0;
    // Blocks until the child reports its first save. If the child stops before that, the read
    // returns 0 and the flag is false.
    const bool firstSaveFinished = read(report[0], &saved, sizeof saved) == sizeof saved;
    if (firstSaveFinished)
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // The child is gone before the pipe is emptied, so no further report can come in after the
    // last one read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Reads the reports still waiting and keeps the newest, up to the end of the pipe.
    for (int value = 0; read(report[0], &value, sizeof value) == sizeof value;) saved = value;
    close(report[0]);
    ASSERT_TRUE(firstSaveFinished && WIFSIGNALED(status)) << "the saver stopped: a save failed";

    KeyValueStore store(posix::storeFiles(), folder_);
    ASSERT_TRUE(store.quarantinedPath().empty()) << "damaged after kill " << kills;
    const int seen = store.getInt("BestLevel", 0);
    // If the last report said 41, the file holds 41, or 42 when the kill came after the rename but
    // before the report.
    ASSERT_TRUE(seen == saved || seen == saved + 1)
        << "after kill " << kills << " the file holds " << seen << ", the last save was " << saved;
    ASSERT_GT(seen, lastSeen) << "every run saved at least once more";
    lastSeen = seen;
    // A kill between making the temporary file and the rename strands it; a start removes
    // only those old enough that no other instance can still be writing them.
    ASSERT_LE(namesIn(folder_, ".tmp-").size(), static_cast<std::size_t>(kills));
  }
  // The stranded files were too young for the starts in the loop. Two minutes of age make them old
  // enough for the next start to remove.
  for (const std::string& name : namesIn(folder_, ".tmp-")) {
    setAge(fs::path(folder_) / name, std::chrono::minutes(2));
  }
  KeyValueStore store(posix::storeFiles(), folder_);
  EXPECT_TRUE(namesIn(folder_, ".tmp-").empty()) << "stranded temporary files outlive a start";
  EXPECT_TRUE(namesIn(folder_, ".damaged-").empty());
  EXPECT_TRUE(errors_.lines().empty());
}

// --- saving in the background ------------------------------------------------------------------

// Files whose replace waits at a gate the test opens: a disk that takes its time. They hold
// `stored` as the file, and note where each write went and which thread read.
class GatedFiles final : public StoreFiles {
 public:
  // Opens the gate for good: a write already waiting goes on, and later ones do not wait at all.
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Hands out a copy made under the lock, since the saving thread may be adding to the list at the
  // same time.
  std::vector<std::string> written() {
    std::lock_guard lock(mutex_);
    return written_;
  }
  std::vector<std::string> writtenTo() {
    std::lock_guard lock(mutex_);
    return writtenTo_;
  }
  std::vector<std::thread::id> readers() {
    std::lock_guard lock(mutex_);
    return readers_;
  }
  // Tests set this and the next field without the lock, so they have to do it before asking for
  // the save or raise that uses them.
  std::string failWith;
  std::optional<std::string> stored;

  StoredFile read(const std::string&, std::size_t) override {
    std::lock_guard lock(mutex_);
    readers_.push_back(std::this_thread::get_id());
    // An empty result stands for a folder with no progress file yet.
    if (!stored) return {};
    return {StoredFile::Status::Read, *stored, ""};
  }
  std::string replace(const std::string& folder, const std::string& path,
                      std::string_view bytes) override {
    std::unique_lock lock(mutex_);
    // Waiting releases the lock, so the test can still ask what was written and open the gate. A
    // write leaves the stored file as it was, so later reads give what the test put there.
    changed_.wait(lock, [this] { return open_; });
    written_.emplace_back(bytes);
    writtenTo_.push_back(folder + " " + path);
    return failWith;
  }
  std::string keepAside(const std::string&, const std::optional<std::string>&,
                        std::string&) override {
    return "not here";
  }
  void removeStaleTemporaryFiles(const std::string&, const std::string&) override {}

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::vector<std::string> written_;
  std::vector<std::string> writtenTo_;
  std::vector<std::thread::id> readers_;
};

TEST(KeyValueStoreInBackground, AFlushReturnsAtOnceAndTheNewestValuesReachTheDisk) {
  // The files come before the store so that they are destroyed after it: a save still running at
  // the end uses them.
  GatedFiles files;
  KeyValueStore store(files, "/nowhere");
  store.saveInBackground();
  for (int level = 2; level <= 5; ++level) {
    store.setInt("BestLevel", level);
    EXPECT_TRUE(store.flush()) << "the disk is shut, yet the game goes on";
  }
  files.open();
  EXPECT_TRUE(store.waitUntilSaved());
  const std::vector<std::string> written = files.written();
  ASSERT_FALSE(written.empty());
  // The first save may be held at the gate with level 2 while 3, 4 and 5 are set; these become one
  // more write, of 5. If the saving thread starts late, there is a single write, of 5.
  EXPECT_LE(written.size(), 2u) << "saves asked for while one runs are made as one";
  EXPECT_EQ(written.back(), "roomcode-store 1\nBestLevel 5\n");
}

TEST(KeyValueStoreInBackground, AFailedSaveIsReportedOnStderrAndByTheWait) {
  CapturedErrors errors;
  GatedFiles files;
  files.failWith = "the disk is full";
  files.open();
  KeyValueStore store(files, "/nowhere");
  store.saveInBackground();
  store.setInt("BestLevel", 3);
  // In the background a flush only hands the values over, so it reports success here; the failure
  // comes out at the wait below.
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(store.waitUntilSaved());
  EXPECT_TRUE(store.waitUntilSaved()) << "a failure is told once";
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_NE(errors.lines()[0].find("the disk is full"), std::string::npos);
}

// The save still under way when the store goes is made with the store's folder and path,
// not with what is left of them: folders too long to sit inside a string show a freed one.
TEST(KeyValueStoreInBackground, ASaveUnderWayIsFinishedWhenTheStoreGoes) {
  struct Case {
    std::string folder;
    int flushes;
  };
  // The second folder is too long for the space inside a common string object, so its text lies in
  // memory that is freed with the string. Three flushes add a save that is still waiting its turn
  // behind the first.
  const std::vector<Case> cases = {
      {"/nowhere", 1},
      {"/home/player/.local/share/RoomCode", 1},
      {"/home/player/.local/share/RoomCode", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " after " + std::to_string(c.flushes) + " saves");
    GatedFiles files;
    // Declared outside the block, because it has to outlive the store and be joined after it.
    std::thread opener;
    {
      KeyValueStore store(files, c.folder);
      store.saveInBackground();
      for (int level = 1; level <= c.flushes; ++level) {
        store.setInt("BestLevel", 8 + level);
        store.flush();
      }
      // The disk answers a moment after the store has begun to go.
      opener = std::thread([&files] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        files.open();
      });
    }
    opener.join();
    const std::vector<std::string> written = files.written();
    ASSERT_FALSE(written.empty());
    // The newest value must be the last one written: after three flushes that is 8 + 3 = 11.
    EXPECT_EQ(written.back(),
              "roomcode-store 1\nBestLevel " + std::to_string(8 + c.flushes) + "\n");
    for (const std::string& where : files.writtenTo()) {
      EXPECT_EQ(where, c.folder + " " + c.folder + "/store.txt");
    }
  }
}

// The game's thread never waits on a read of the file: a raise reads it on the saving thread,
// never writes less than it found there, and what it found is in memory once waited for.
TEST(KeyValueStoreInBackground, ARaiseReadsTheFileOnTheSavingThread) {
  struct Case {
    std::string name;
    std::optional<std::string> stored;
    int raisedTo;
    int expected;
  };
  // The larger of the two values must win: 30 in the file against a raise to 2 gives 30, 3 against
  // 7 gives 7, and with no file the raise to 4 stands.
  const std::vector<Case> cases = {
      {"another run went further", "roomcode-store 1\nBestLevel 30\n", 2, 30},
      {"this run went further", "roomcode-store 1\nBestLevel 3\n", 7, 7},
      {"no file", std::nullopt, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GatedFiles files;
    files.open();
    KeyValueStore store(files, "/nowhere");
    store.saveInBackground();
    files.stored = c.stored;  // written by another run since this one started
    ASSERT_EQ(files.readers().size(), 1u) << "the start reads the file once";

    EXPECT_TRUE(store.raiseInt("BestLevel", c.raisedTo));
    // The number found in the file reaches the store's memory only here, so the check of the value
    // has to come after the wait.
    EXPECT_TRUE(store.waitUntilSaved());

    const std::vector<std::thread::id> readers = files.readers();
    // Exactly one read was added to the one made at the start, and the next line checks which
    // thread made it.
    ASSERT_EQ(readers.size(), 2u);
    EXPECT_NE(readers[1], std::this_thread::get_id()) << "the raise read on the game's thread";
    EXPECT_EQ(files.written(), (std::vector<std::string>{"roomcode-store 1\nBestLevel " +
                                                         std::to_string(c.expected) + "\n"}));
    EXPECT_EQ(store.getInt("BestLevel", 0), c.expected);
  }
}

// Another run's higher value found by a raise still under way is not saved over by the next
// save, nor by a key set meanwhile; a value set on purpose after the raise is saved as it is.
TEST(KeyValueStoreInBackground, SavesAfterARaiseKeepWhatTheFileHeld) {
  GatedFiles files;
  // The store starts with 30 in memory, and then the file goes up to 31 as if another run had
  // saved. Only a fresh read during the raise can find the 31.
  files.stored = "roomcode-store 1\nBestLevel 30\n";
  KeyValueStore store(files, "/nowhere");
  files.stored = "roomcode-store 1\nBestLevel 31\n";
  store.saveInBackground();
  store.raiseInt("BestLevel", 2);
  // Set while the gate is shut, so the raise cannot have finished. The flush that follows must
  // save this key together with the 31, not with the 30 the store started from.
  store.setInt("Sound", 0);
  store.flush();
  files.open();
  ASSERT_TRUE(store.waitUntilSaved());
  EXPECT_EQ(files.written().back(), "roomcode-store 1\nBestLevel 31\nSound 0\n");

  // The stored file still says 31, so writing 1 shows that a plain set is not held up to the
  // file's value as a raise is.
  store.setInt("BestLevel", 1);
  store.flush();
  ASSERT_TRUE(store.waitUntilSaved());
  EXPECT_EQ(files.written().back(), "roomcode-store 1\nBestLevel 1\nSound 0\n");
}

// Where the process may make no more threads, saves are made on the caller's thread.
TEST(KeyValueStoreInBackground, NoThreadToSaveOnSavesOnTheCallersThread) {
  // The body reports through its return value. Each check has a number of its own, so the status
  // tells which one failed.
  const int status = exitStatusWithoutThreads([](const std::vector<std::string>& errors) {
    GatedFiles files;
    files.open();
    KeyValueStore store(files, "/nowhere");
    store.saveInBackground();
    // Asked for twice, yet the message about the missing thread may appear only once, as the count
    // of errors below checks.
    store.saveInBackground();
    store.setInt("BestLevel", 3);
    if (!store.flush()) return 12;
    if (files.written().size() != 1) return 13;  // saved before the flush returned
    if (errors.size() != 1 || !contains(errors[0], "saving on the game's thread instead")) {
      return 14;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << kWithoutThreadsStatuses;
}

// The next screen shows only once what was saved is on disk: a player who quits on it has kept
// the progress.
TEST(KeyValueStoreInBackground, AFadeEndsOnlyOnceTheSaveMadeDuringItIsOnDisk) {
  GatedFiles files;
  KeyValueStore store(files, "/nowhere");
  store.saveInBackground();
  NullRenderer renderer;
  NullPlatform platform;
  AbsentHost host;
  App app({renderer, platform, store, host, ""});
  app.openView("test", 480, 800);
  // The wait is the game's rule, kept by the game's context.
  app.setClient(std::make_unique<roomcode::Game>(app, roomcode::Catalogue{}));
  app.runWithScene(Scene::create(app));
  // The fade lasts one second, which is 60 frames here: after 59 it is still running, and the next
  // frame ends it.
  app.replaceScene(Scene::create(app), 1.0);
  store.setInt("BestLevel", 4);
  store.flush();
  for (int frame = 0; frame < 59; ++frame) app.stepFrame();
  EXPECT_TRUE(app.isFading());
  // The gate opens from another thread, because the game's thread will be held inside the last
  // frame until the write is done.
  std::thread disk([&files] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    files.open();
  });
  app.stepFrame();  // the fade's last frame
  EXPECT_FALSE(app.isFading());
  // Looked at before the helper thread is joined, so the write can be there only if the last frame
  // waited for it.
  EXPECT_EQ(files.written().size(), 1u) << "the fade ended before the save was on disk";
  disk.join();
}

}  // namespace
}  // namespace engine
