#include "game/app/language.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/texture_cache.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/host/desktop_host.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/start.h"
#include "support/test_app.h"

namespace {

using testing_support::LaunchTheGame;
using testing_support::TempFolder;
using testing_support::TestApp;

const engine::Node* findNamed(const engine::Node& node, std::string_view name) {
  if (node.name() == name) return &node;
  for (const auto& child : node.children()) {
    if (const engine::Node* found = findNamed(*child, name)) return found;
  }
  return nullptr;
}

TEST(LanguageFor, ReadsALocaleAsSystemsAndPlayersWriteIt) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"de", "de"},
      {"de_AT", "de"},
      {"de-DE", "de"},
      {"JA_jp", "ja"},
      {"pt-BR", "pt_BR"},
      {"pt", "pt_BR"},
      {"pt_PT", "pt_BR"},
      {"zh-CN", "zh_CN"},
      {"zh", "zh_CN"},
      {"en_US", "en"},
      {"ru_RU.UTF-8", "ru"},
      {"sr@latin", ""},
      {"xx", ""},
      {"C", ""},
      {"", ""},
      {"dee", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(roomcode::languageFor(c.locale), c.language) << c.locale;
  EXPECT_EQ(roomcode::preferredLanguage({"xx_XX", "tr_TR", "de"}), "tr");
  EXPECT_EQ(roomcode::preferredLanguage({"nl", "sv"}), "en");
  EXPECT_EQ(roomcode::preferredLanguage({}), "en");
}

// The store's choice beats the system's, a run's --lang beats both and leaves the store alone.
TEST(ChoosingTheLanguage, SystemThenStoreThenTheRunsOwn) {
  TempFolder data;
  {
    TestApp t(LaunchTheGame{{"nl_NL", "ru_RU", "de"}}, ROOMCODE_BUILT_ASSETS, data.file("d"));
    roomcode::Game& game = roomcode::gameOf(t.app());
    EXPECT_EQ(game.language(), "ru") << "the first the game has";
    EXPECT_EQ(t.store().findInt(roomcode::kLanguageKey), std::nullopt);
    roomcode::language::choose(game, "ja");
    EXPECT_EQ(game.language(), "ja");
  }
  {
    TestApp t(LaunchTheGame{{"ru_RU"}}, ROOMCODE_BUILT_ASSETS, data.file("d"));
    EXPECT_EQ(roomcode::gameOf(t.app()).language(), "ja") << "kept in the store";
  }
  {
    TestApp t(LaunchTheGame{{"ru_RU"}, "fr"}, ROOMCODE_BUILT_ASSETS, data.file("d"));
    EXPECT_EQ(roomcode::gameOf(t.app()).language(), "fr");
  }
  TestApp t(LaunchTheGame{}, ROOMCODE_BUILT_ASSETS, data.file("d"));
  EXPECT_EQ(roomcode::gameOf(t.app()).language(), "ja") << "the run's language was not kept";
  TestApp fresh(LaunchTheGame{}, ROOMCODE_BUILT_ASSETS);
  EXPECT_EQ(roomcode::gameOf(fresh.app()).language(), "en") << "a system that says nothing";
}

// The words the player reads come from the language's catalogue, a text it lacks in English.
TEST(Translation, TheRoomsHintItsNumberAndTheNotesAreShownTranslated) {
  TestApp t(LaunchTheGame{{}, "de"}, ROOMCODE_BUILT_ASSETS);
  roomcode::Game& game = roomcode::gameOf(t.app());
  ASSERT_GT(game.catalogue().size(), 0u) << "the build compiled assets/locale/de.po";
  t.app().replaceScene(roomcode::createLevelScreen(game, 6), 0.0);
  t.frames(2);
  auto* room = dynamic_cast<roomcode::LevelRoom*>(t.app().runningScene()->children()[0].get());
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->hintTextShown(), roomcode::text(game, " To get hint watch video "));
  EXPECT_NE(room->hintTextShown(), " To get hint watch video ");
  const engine::Node* number = findNamed(*room, "levelNumber");
  ASSERT_NE(number, nullptr);
  nlohmann::json shown;
  number->describe(shown);
  EXPECT_EQ(shown["text"], roomcode::textWithNumber(game, "LEVEL %d", 6));
  EXPECT_NE(shown["text"].get<std::string>().find('6'), std::string::npos);

  roomcode::showNote(t.app(), std::string(roomcode::kRatingNote));
  const engine::Node* note = findNamed(*room, "note");
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(note->children().size(), 1u);
  nlohmann::json noteShown;
  note->children()[0]->describe(noteShown);
  EXPECT_EQ(noteShown["text"], game.catalogue().translate(roomcode::kRatingNote));
  EXPECT_NE(noteShown["text"], roomcode::kRatingNote);
}

// A language's own version of a file is read where it has one; the shared one otherwise, and
// a change of language reloads what is loaded.
TEST(LanguageFolder, APictureOfTheLanguageComesBeforeTheSharedOne) {
  TempFolder assets;
  testing_support::writeSolidPng(assets.file("Image/sign.png"), 4, 2, 0xFF0000FF);
  testing_support::writeSolidPng(assets.file("de/Image/sign.png"), 6, 2, 0x00FF00FF);
  testing_support::writeSolidPng(assets.file("Image/plain.png"), 3, 3, 0x0000FFFF);
  TestApp t(assets.path().string());
  engine::TextureCache& textures = t.app().textures();
  const engine::TextureInfo& sign = textures.get("Image/sign.png");
  EXPECT_EQ(sign.width, 4);
  textures.setLanguageFolder("de");
  EXPECT_EQ(sign.width, 6) << "reloaded in place";
  EXPECT_EQ(textures.resolve("Image/sign.png"), assets.file("de/Image/sign.png"));
  EXPECT_EQ(textures.resolve("Image/plain.png"), assets.file("Image/plain.png"));
  textures.setLanguageFolder("fr");
  EXPECT_EQ(sign.width, 4) << "French has no sign of its own";
}

}  // namespace
