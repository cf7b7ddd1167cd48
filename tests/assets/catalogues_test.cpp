// The language catalogues against the game: every text the game shows has an entry, every
// language translates every entry, and what a puzzle needs stays as the pictures draw it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/host/desktop_host.h"
#include "game/levels/hint_panel.h"
#include "game/levels/tilt_note.h"
#include "support/base_pack.h"
#include "tools/font_baker/text_characters.h"

namespace {

namespace fs = std::filesystem;
using roomcode::CatalogueEntry;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<CatalogueEntry> entriesOf(const std::string& file) {
  const fs::path path = fs::path(ROOMCODE_LOCALE_SOURCES) / file;
  return roomcode::catalogueEntries(readFile(path), path.string());
}

// The hints of a catalogue's rooms, in level order: the one place this file reads the rooms'
// data. The game's own catalogues hold the base pack's; each other pack holds its own.
std::vector<std::string> hintsOf(const roomcode::Catalogue& rooms) {
  std::vector<std::string> hints;
  for (const roomcode::LevelSpec* record : rooms.levels()) hints.emplace_back(record->hintText);
  return hints;
}

std::vector<std::string> gameHints() { return hintsOf(testing_support::baseRooms()); }

const std::vector<std::string> kLanguages = {"de", "es",    "fr", "it", "ja",
                                             "pl", "pt_BR", "ru", "tr", "zh_CN"};

// (context, id) of each entry.
std::set<std::pair<std::string, std::string>> keysOf(const std::vector<CatalogueEntry>& entries) {
  std::set<std::pair<std::string, std::string>> keys;
  for (const CatalogueEntry& entry : entries) keys.insert({entry.context, entry.id});
  return keys;
}

TEST(CataloguesTest, TheTemplateHoldsEveryTextTheGameShowsCharacterForCharacter) {
  const auto keys = keysOf(entriesOf("roomcode.pot"));
  std::vector<std::string> shown = {
      std::string(roomcode::HintPanel::kVideoCaption), std::string(roomcode::TiltNote::kPhoneText),
      std::string(roomcode::TiltNote::kKeysText), std::string(roomcode::kRatingNote),
      std::string(roomcode::kMoreGamesNote)};
  const std::vector<std::string> hints = gameHints();
  ASSERT_EQ(hints.size(), 30u);
  shown.insert(shown.end(), hints.begin(), hints.end());
  for (const std::string& text : shown) {
    EXPECT_TRUE(keys.count({"", text})) << '"' << text << "\" has no entry";
  }
  const nlohmann::json words =
      nlohmann::json::parse(readFile(fs::path(ROOMCODE_LOCALE_SOURCES) / "picture-words.json"));
  std::set<std::string> drawn;
  for (const auto& [asset, list] : words.items()) {
    if (asset == "comment") continue;
    for (const auto& word : list) drawn.insert(word["text"]);
  }
  std::set<std::string> pictureIds;
  for (const auto& [context, id] : keys) {
    if (context == "picture") pictureIds.insert(id);
  }
  EXPECT_EQ(pictureIds, drawn);
}

TEST(CataloguesTest, EveryLanguageTranslatesEveryEntryOfTheTemplate) {
  const std::vector<CatalogueEntry> pot = entriesOf("roomcode.pot");
  for (const std::string& code : kLanguages) {
    SCOPED_TRACE(code);
    const std::vector<CatalogueEntry> entries = entriesOf(code + ".po");
    EXPECT_EQ(keysOf(entries), keysOf(pot));
    for (const CatalogueEntry& entry : entries) {
      EXPECT_FALSE(entry.fuzzy) << entry.id;
      ASSERT_EQ(entry.translations.size(), 1u) << entry.id;
      const std::string& translation = entry.translations[0];
      EXPECT_FALSE(translation.empty()) << entry.id;
      // A hint framed by blanks on its panel keeps them in every language.
      EXPECT_EQ(translation.starts_with(' '), entry.id.starts_with(' ')) << entry.id;
      EXPECT_EQ(translation.ends_with(' '), entry.id.ends_with(' ')) << entry.id;
    }
  }
}

// A pack other than the base carries its hints' translations itself, in every language the
// game speaks, so that its rooms read in the player's language like the game's own.
TEST(CataloguesTest, EachOtherPackTranslatesItsOwnHintsInEveryLanguage) {
  int packsChecked = 0;
  for (const roomcode::Pack& pack : testing_support::everyRoom().packs()) {
    if (pack.folder == "packs/base") continue;
    SCOPED_TRACE(pack.folder);
    std::set<std::pair<std::string, std::string>> hints;
    for (const roomcode::LevelSpec& room : pack.rooms) hints.insert({"", room.hintText});
    for (const std::string& code : kLanguages) {
      SCOPED_TRACE(code);
      const fs::path path =
          fs::path(ROOMCODE_LOCALE_SOURCES).parent_path() / pack.folder / "locale" / (code + ".po");
      const std::vector<CatalogueEntry> entries =
          roomcode::catalogueEntries(readFile(path), path.string());
      EXPECT_EQ(keysOf(entries), hints);
      for (const CatalogueEntry& entry : entries) {
        EXPECT_FALSE(entry.fuzzy) << entry.id;
        EXPECT_FALSE(entry.translations.at(0).empty()) << entry.id;
      }
    }
    ++packsChecked;
  }
  EXPECT_GE(packsChecked, 1) << "the game ships a pack besides the base";
}

// The letters, names and numbers a hint shares with its pictures: a translation that changed
// one would point away from the code.
TEST(CataloguesTest, HintsKeepTheWordsAndNumbersThePuzzlesDraw) {
  const std::map<int, std::vector<std::string>> kept = {
      {11, {"CODE", "F", "6"}},
      {14, {"DOOR", "2"}},
      {16, {"RGB"}},
      {18, {"B"}},
      {22, {"2"}},
      {25, {"X", "Y"}},
      {26, {"X", "Y"}},
      {27, {"6"}},
      {29, {"375", "75"}},
      {30, {"i", "4"}},
  };
  for (const std::string& code : kLanguages) {
    std::map<std::string, std::string> translations;
    for (const CatalogueEntry& entry : entriesOf(code + ".po")) {
      translations[entry.id] = entry.translations.at(0);
    }
    for (const auto& [level, words] : kept) {
      const std::string hint = gameHints().at(std::size_t(level - 1));
      const std::string& translation = translations.at(hint);
      for (const std::string& word : words) {
        // A whole word or number: no letter or digit joined to a word, no digit to a number
        // ("375km" keeps 375, "375" does not hold 75).
        const bool number = std::isdigit(static_cast<unsigned char>(word[0])) != 0;
        const std::string apart = number ? "[^0-9]" : "[^A-Za-z0-9]";
        const std::regex alone("(^|" + apart + ")" + word + "($|" + apart + ")");
        EXPECT_TRUE(std::regex_search(translation, alone))
            << code << ", level " << level << ": \"" << translation << "\" lost \"" << word << '"';
      }
    }
  }
}

}  // namespace
