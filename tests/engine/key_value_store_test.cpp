#include "engine/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Values = std::map<std::string, int, std::less<>>;

bool contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& folder, std::string_view piece = "") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (contains(name, piece)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Collects error lines while a test runs, then gives stderr back.
class CapturedErrors {
 public:
  CapturedErrors() {
    log::setSink([this](log::Level level, std::string_view, std::string_view message) {
      if (level == log::Level::Error) lines_.emplace_back(message);
    });
  }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  ~CapturedErrors() { log::setSink({}); }

  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

// Makes writes past `bytes` fail with EFBIG. Unlike taking away write permission, this still
// bites when the tests run as root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

class KeyValueStoreFiles : public testing::Test {
 protected:
  void SetUp() override {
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

TEST_F(KeyValueStoreFiles, ValuesSurviveAFlushAndAreReadByTheNextStore) {
  KeyValueStore store(folder_);
  store.setInt("BestLevel", 7);
  store.setInt("negative", -42);
  store.setInt("Min", INT_MIN);
  store.setInt("Max", INT_MAX);
  ASSERT_TRUE(store.flush());  // also creates the missing folder
  EXPECT_EQ(readBytes(file_),
            "roomcode-store 1\nBestLevel 7\nMax 2147483647\nMin -2147483648\nnegative -42\n");

  KeyValueStore reader(folder_);
  EXPECT_EQ(reader.findInt("BestLevel"), 7);
  EXPECT_EQ(reader.findInt("negative"), -42);
  EXPECT_EQ(reader.findInt("Min"), INT_MIN);
  EXPECT_EQ(reader.findInt("Max"), INT_MAX);
  EXPECT_EQ(reader.findInt("Absent"), std::nullopt);
  EXPECT_EQ(reader.getInt("Absent", 5), 5);
  EXPECT_EQ(reader.getInt("BestLevel", 5), 7);

  reader.setInt("BestLevel", 8);
  ASSERT_TRUE(reader.flush());  // replaces an existing file this time
  EXPECT_EQ(KeyValueStore(folder_).getInt("BestLevel", 0), 8);

  EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"store.txt"});
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(KeyValueStoreFiles, EmptyFolderKeepsValuesInMemoryAndWritesNothing) {
  const fs::path previous = fs::current_path();
  fs::current_path(root_);  // a stray relative write would land here
  KeyValueStore store("");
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
  KeyValueStore store(folder_);
  store.setOnSaved([&] { filesSeen.push_back(readBytes(file_)); });
  store.setInt("BestLevel", 2);
  ASSERT_TRUE(store.flush());
  store.setInt("BestLevel", 3);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(filesSeen, (std::vector<std::string>{"roomcode-store 1\nBestLevel 2\n",
                                                 "roomcode-store 1\nBestLevel 3\n"}));

  writeBytes(root_ / "blocker", "not a folder");
  int wrongCalls = 0;
  KeyValueStore failing((root_ / "blocker" / "save").string());
  KeyValueStore inMemory("");
  for (KeyValueStore* other : {&failing, &inMemory}) {
    other->setOnSaved([&] { ++wrongCalls; });
    other->setInt("BestLevel", 4);
    other->flush();
  }
  EXPECT_EQ(wrongCalls, 0);
}

TEST(KeyValueStoreParse, RejectsEverythingSerializeWouldNotWrite) {
  const std::string h = "roomcode-store 1\n";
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
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(KeyValueStore::parse(text), std::nullopt) << name;
  }
}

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

  const Values values = {{"BestLevel", 12}, {"Min", INT_MIN}, {"Max", INT_MAX}, {"z.9-_", 0}};
  EXPECT_EQ(KeyValueStore::parse(KeyValueStore::serialize(values)), values);
}

TEST(KeyValueStoreKeys, AcceptsOnlyShortNamesOfSafeCharacters) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"BestLevel", true},    {"a", true},          {"level_2.hint-count", true},
      {"0", true},            {"", false},          {"has space", false},
      {"slash/key", false},   {"new\nline", false}, {"caf\xc3\xa9", false},
      {"nul\0"s, false},      {std::string(64, 'k'), true},
      {std::string(65, 'k'), false},
  };
  for (const auto& [key, valid] : cases) {
    EXPECT_EQ(KeyValueStore::isValidKey(key), valid) << '"' << key << '"';
  }
}

TEST(KeyValueStoreKeysDeathTest, SetIntWithAnInvalidKeyAbortsWithASentence) {
  KeyValueStore store("");
  EXPECT_DEATH(store.setInt("has space", 1),
               "KeyValueStore::setInt: key 'has space' must be 1-64 letters, digits");
  EXPECT_DEATH(store.setInt("", 1), "key '' must be");
}

TEST_F(KeyValueStoreFiles, DamagedFileIsKeptAsideAndNeverOverwritten) {
  fs::create_directory(folder_);
  const std::string firstBytes = "roomcode-store 1\nBestLevel 12";  // cut off mid-line
  writeBytes(file_, firstBytes);

  KeyValueStore store(folder_);
  const std::string firstCopy = store.quarantinedPath();
  const std::string prefix = file_.string() + ".damaged-";
  ASSERT_TRUE(firstCopy.starts_with(prefix)) << firstCopy;
  EXPECT_TRUE(std::regex_match(firstCopy.substr(prefix.size()), std::regex(R"(\d{8}-\d{6})")));
  EXPECT_EQ(readBytes(firstCopy), firstBytes);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(store.findInt("BestLevel"), std::nullopt);
  ASSERT_EQ(errors_.lines().size(), 1u);
  EXPECT_EQ(errors_.lines()[0], "roomcode: progress file " + file_.string() +
                                    " is damaged; kept it as " + firstCopy +
                                    "; starting with no progress");

  store.setInt("BestLevel", 1);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(folder_).getInt("BestLevel", 0), 1);
  EXPECT_EQ(readBytes(firstCopy), firstBytes);

  // Usually within the same second, so this takes the "-2" name.
  const std::string secondBytes = "garbage\0"s;
  writeBytes(file_, secondBytes);
  KeyValueStore second(folder_);
  ASSERT_FALSE(second.quarantinedPath().empty());
  EXPECT_NE(second.quarantinedPath(), firstCopy);
  EXPECT_EQ(readBytes(second.quarantinedPath()), secondBytes);
  EXPECT_EQ(readBytes(firstCopy), firstBytes);
  EXPECT_EQ(errors_.lines().size(), 2u);
}

TEST_F(KeyValueStoreFiles, UnreadableFileThatCannotBeMovedAsideIsReported) {
  fs::create_directories(file_ / "inside");  // read() fails on a folder, and link() refuses one

  KeyValueStore store(folder_);
  EXPECT_TRUE(store.quarantinedPath().empty());
  ASSERT_EQ(errors_.lines().size(), 1u);
  const std::string& line = errors_.lines()[0];
  EXPECT_TRUE(contains(line, "progress file " + file_.string() + " could not be read (" +
                                 std::strerror(EISDIR) + ")"))
      << line;
  EXPECT_TRUE(contains(line, "could not keep it aside as " + file_.string() + ".damaged-"))
      << line;
  EXPECT_TRUE(line.ends_with("; starting with no progress")) << line;

  // The final rename cannot replace a folder: the temporary file must not be left behind.
  errors_.clear();
  store.setInt("BestLevel", 2);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(errors_.lines().size(), 1u);
  EXPECT_TRUE(contains(errors_.lines()[0], std::strerror(EISDIR)));
  EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"store.txt"});
  EXPECT_EQ(store.getInt("BestLevel", 0), 2);
}

TEST_F(KeyValueStoreFiles, SaveUnderAPlainFileFailsAndKeepsTheValues) {
  const fs::path blocker = root_ / "blocker";
  writeBytes(blocker, "not a folder");
  // The first makes mkdir fail, the second mkstemp (the "folder" already exists, as a file).
  for (const fs::path& folder : {blocker / "save", blocker}) {
    SCOPED_TRACE(folder.string());
    errors_.clear();
    KeyValueStore store(folder.string());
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

TEST_F(KeyValueStoreFiles, FailedWriteLeavesTheOldFileAndKeepsTheNewValues) {
  KeyValueStore store(folder_);
  store.setInt("BestLevel", 3);
  ASSERT_TRUE(store.flush());
  const std::string saved = readBytes(file_);

  store.setInt("BestLevel", 4);
  store.setInt("Hints", 2);
  bool flushed = true;
  {
    // Shorter than the file: the first write comes back short and the next one fails.
    FileSizeLimit limit(8);
    flushed = store.flush();
  }
  EXPECT_FALSE(flushed);
  ASSERT_EQ(errors_.lines().size(), 1u);
  EXPECT_EQ(errors_.lines()[0], "roomcode: could not save progress to " + file_.string() + ": " +
                                    std::strerror(EFBIG));
  EXPECT_EQ(readBytes(file_), saved);
  EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"store.txt"});
  EXPECT_EQ(store.getInt("BestLevel", 0), 4);

  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(folder_).getInt("Hints", 0), 2);
}

[[noreturn]] void saveForever(const std::string& folder) {
  KeyValueStore store(folder);
  for (int level = store.getInt("BestLevel", 0) + 1;; ++level) {
    store.setInt("BestLevel", level);
    if (!store.flush()) _exit(1);
  }
}

TEST_F(KeyValueStoreFiles, KillingASaveAtAnyMomentKeepsTheFileWhole) {
  std::mt19937 random(20240611);  // the same pauses every run
  std::uniform_int_distribution<int> pauseMicros(0, 3000);
  int lastSeen = 0;
  for (int kills = 1; kills <= 1000; ++kills) {
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) saveForever(folder_);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped on its own: a save failed";

    KeyValueStore store(folder_);
    ASSERT_TRUE(store.quarantinedPath().empty()) << "damaged after kill " << kills;
    const int seen = store.getInt("BestLevel", 0);
    ASSERT_GE(seen, lastSeen) << "progress went backwards after kill " << kills;
    lastSeen = seen;
    // A kill between mkstemp and rename strands that one temporary file. It is harmless: load()
    // only ever opens store.txt, and a later save picks a fresh random name. More than one per
    // kill would mean a save that finished left its temporary file behind.
    if (fs::exists(folder_)) {
      ASSERT_LE(namesIn(folder_, ".tmp-").size(), static_cast<std::size_t>(kills));
    }
  }
  EXPECT_GT(lastSeen, 0) << "no save ever finished, so nothing was tested";
  EXPECT_TRUE(namesIn(folder_, ".damaged-").empty());
  EXPECT_TRUE(errors_.lines().empty());
}

}  // namespace
}  // namespace engine
