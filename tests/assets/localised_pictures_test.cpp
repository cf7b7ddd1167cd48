// The pictures with words the build makes for each language: the shared picture with only its
// words changed, each word inside the room it has on its button or screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/picture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;

// Compares every translated picture with the shared one pixel by pixel, at three densities. A JSON
// table gives the words on each picture and the columns they may fill, and a language's catalogue
// tells whether those words are translated. From the two the test works out whether a picture has
// to differ and between which columns. A file that can't be opened reads as an empty string here.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both edges are columns at density 1; the test multiplies them for the larger sets.
struct Word {
  std::string text;
  int left = 0;
  int right = 0;
};

struct WordPicture {
  std::string asset;
  std::vector<Word> words;
};

std::vector<WordPicture> wordPictures() {
  // An empty text is no valid JSON, so a missing table throws here and fails the test instead of
  // giving an empty list.
  const nlohmann::json table =
      nlohmann::json::parse(readFile(fs::path(ROOMCODE_LOCALE_SOURCES) / "picture-words.json"));
  std::vector<WordPicture> pictures;
  for (const auto& [asset, words] : table.items()) {
    if (asset == "comment") continue;
    WordPicture picture{asset, {}};
    for (const auto& word : words) {
      picture.words.push_back({word["text"], word["left"], word["right"]});
    }
    pictures.push_back(picture);
  }
  return pictures;
}

// The catalogue's translation of a picture's word, or the word itself.
std::string pictureWordIn(const std::string& code, const std::string& word) {
  const std::string catalogue = readFile(fs::path(ROOMCODE_LOCALE_SOURCES) / (code + ".po"));
  const std::regex entry("msgctxt \"picture\"\nmsgid \"" + word + "\"\nmsgstr \"([^\"]*)\"");
  std::smatch found;
  // An entry left empty counts as untranslated, and so does a catalogue that could not be read:
  // the word comes back as it went in.
  if (!std::regex_search(catalogue, found, entry) || found[1].str().empty()) return word;
  return found[1];
}

const std::vector<std::string> kLanguages = {"de", "es",    "fr", "it", "ja",
                                             "pl", "pt_BR", "ru", "tr", "zh_CN"};

// The built set of one density: "assets", "assets@2x", "assets@3x".
std::string builtFile(int density, const std::string& asset) {
  const std::string base = testing_support::builtAssetPath("");
  const std::string folder = fs::path(base).parent_path().string();
  return (density == 1 ? folder : folder + "@" + std::to_string(density) + "x") + "/" + asset;
}

// Columns where the two pictures differ by more than `tolerance` in any channel.
std::vector<int> changedColumns(const Picture& a, const Picture& b, int tolerance) {
  // Filled from left to right, each column at most once, so the caller can take front and back as
  // the edges of the change. Both pictures must have the same size, which the test asserts first.
  std::vector<int> columns;
  for (int x = 0; x < a.width; ++x) {
    for (int y = 0; y < a.height; ++y) {
      const testing_support::Rgba& p = a.at(x, y);
      const testing_support::Rgba& q = b.at(x, y);
      const int most = std::max(
          {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      if (most > tolerance) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

TEST(LanguagePicturesTest, EachLanguageChangesOnlyItsWordsAndKeepsThemInTheirRoom) {
  const std::vector<WordPicture> pictures = wordPictures();
  ASSERT_EQ(pictures.size(), 7u);
  for (const WordPicture& picture : pictures) {
    const bool jpeg = picture.asset.ends_with(".jpg");
    for (int density = 1; density <= 3; ++density) {
      const Picture shared = testing_support::loadPicture(builtFile(density, picture.asset));
      // Starts as an empty span and grows to hold all the words: 20 to 60 and 80 to 110 at density
      // 2 give 40 to 220.
      int left = shared.width;
      int right = 0;
      for (const Word& word : picture.words) {
        left = std::min(left, word.left * density);
        right = std::max(right, word.right * density);
      }
      for (const std::string& code : kLanguages) {
        SCOPED_TRACE(code + "/" + picture.asset + " at " + std::to_string(density) + "x");
        const Picture translated =
            testing_support::loadPicture(builtFile(density, code + "/" + picture.asset));
        ASSERT_EQ(translated.width, shared.width);
        ASSERT_EQ(translated.height, shared.height);
        bool translatedWord = false;
        for (const Word& word : picture.words) {
          translatedWord = translatedWord || pictureWordIn(code, word.text) != word.text;
        }
        // JPEG spreads a change over its 8 x 8 blocks, faintly; PNG keeps every other pixel.
        const std::vector<int> columns = changedColumns(shared, translated, jpeg ? 48 : 0);
        // Checked both ways: a translated word must show, and a picture with none translated must
        // match the shared one.
        EXPECT_EQ(!columns.empty(), translatedWord);
        // Without a changed column there is no front or back to read.
        if (columns.empty()) continue;
        const int slack = jpeg ? 8 * density : 0;
        EXPECT_GE(columns.front(), left - slack);
        EXPECT_LE(columns.back(), right + slack);
      }
    }
  }
}

}  // namespace
