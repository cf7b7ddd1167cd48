#include "game/app/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/backend/forwarding_backend.h"
#include "engine/backend/null/null_backend.h"
#include "engine/texture_cache.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/host/desktop_host.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/screens/main_menu_scene.h"
#include "game/start.h"
#include "screen_test_support.h"
#include "support/captured_errors.h"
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
// A pack's own catalogue translates its rooms' hints; the game's own texts stay the game's.
TEST(Translation, APacksHintsComeFromThePacksOwnCatalogue) {
  TestApp t(LaunchTheGame{{}, "ja"}, ROOMCODE_BUILT_ASSETS);
  roomcode::Game& game = roomcode::gameOf(t.app());
  const roomcode::Catalogue& rooms = game.rooms();
  ASSERT_GT(rooms.packs().size(), 1u) << "the build ships a pack besides the base";
  const roomcode::Pack& pack = rooms.packs()[1];
  for (const roomcode::LevelSpec& room : pack.rooms) {
    EXPECT_NE(roomcode::text(game, room.hintText), room.hintText) << pack.folder;
  }
  EXPECT_NE(roomcode::text(game, rooms.record(2)->hintText), rooms.record(2)->hintText);
}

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

// A page of the old language's font has no file in the new one: it stays as it is (the screens
// built next use the new font's pages) and nothing is reported missing.
TEST(LanguageFolder, APictureOfTheOldLanguageAloneStaysUntilReleased) {
  TempFolder assets;
  testing_support::writeSolidPng(assets.file("ja/fonts/hint_2.png"), 8, 8, 0xFFFFFFFF);
  testing_support::writeSolidPng(assets.file("Image/sign.png"), 4, 2, 0xFF0000FF);
  TestApp t(assets.path().string());
  engine::TextureCache& textures = t.app().textures();
  textures.setLanguageFolder("ja");
  const engine::TextureInfo& page = textures.get("fonts/hint_2.png");
  ASSERT_EQ(page.width, 8);
  testing_support::CapturedErrors log;
  textures.setLanguageFolder("de");
  EXPECT_EQ(page.width, 8);
  EXPECT_EQ(log.lines(), std::vector<std::string>{});
  EXPECT_EQ(textures.get("Image/sign.png").width, 4);
}

// A phone's packaged assets are not in the file system: only the platform knows which are
// there, so a language's own picture in an app's archive is found through it.
class ArchivePlatform final : public engine::ForwardingPlatform {
 public:
  ArchivePlatform(engine::Platform& inner, std::vector<std::string> packaged)
      : ForwardingPlatform(inner), packaged_(std::move(packaged)) {}
  bool hasAsset(const std::string& path) const override {
    return std::find(packaged_.begin(), packaged_.end(), path) != packaged_.end();
  }

 private:
  std::vector<std::string> packaged_;
};

TEST(LanguageFolder, ALanguagesPictureOnlyThePlatformKnowsOfIsTheOneRead) {
  engine::NullRenderer renderer;
  engine::NullPlatform disk;
  ArchivePlatform archive(disk, {"assets/de/Image/play1.png", "assets/de/fonts/hint.fnt"});
  engine::TextureCache textures(renderer, archive, "assets");
  textures.setLanguageFolder("de");
  EXPECT_EQ(textures.resolve("Image/play1.png"), "assets/de/Image/play1.png");
  EXPECT_EQ(textures.resolve("Image/likebtn.png"), "assets/Image/likebtn.png");
  EXPECT_TRUE(textures.hasFile("de/fonts/hint.fnt"));
  EXPECT_FALSE(textures.hasFile("ru/fonts/hint.fnt"));
}

// A language's files may come after the start (the page fetches them then): what they bring is
// read once they are there, in place of the shared picture or of none.
TEST(LanguageFolder, FilesThatArriveLaterAreReadThen) {
  TempFolder assets;
  testing_support::writeSolidPng(assets.file("Image/sign.png"), 4, 2, 0xFF0000FF);
  testing_support::writeSolidPng(assets.file("Image/plain.png"), 3, 3, 0x0000FFFF);
  TestApp t(assets.path().string());
  engine::TextureCache& textures = t.app().textures();
  textures.setLanguageFolder("de");
  const engine::TextureInfo& sign = textures.get("Image/sign.png");
  const engine::TextureInfo& plain = textures.get("Image/plain.png");
  const engine::TextureId plainBefore = plain.id;
  const engine::TextureInfo& late = textures.get("Image/late.png");
  ASSERT_EQ(sign.width, 4);
  ASSERT_EQ(late.id, 0u);
  textures.get("Image/gone.png");
  testing_support::writeSolidPng(assets.file("de/Image/sign.png"), 6, 2, 0x00FF00FF);
  testing_support::writeSolidPng(assets.file("Image/late.png"), 5, 5, 0x0000FFFF);
  textures.readArrivedFiles();
  EXPECT_EQ(sign.width, 6) << "the language's own, in place";
  EXPECT_EQ(late.width, 5) << "missing before, there now";
  EXPECT_NE(late.id, 0u);
  EXPECT_EQ(textures.get("Image/gone.png").id, 0u) << "still missing";
  EXPECT_EQ(plain.id, plainBefore) << "nothing came for it: not decoded again";
}

engine::Rect worldBox(const engine::Node& node) {
  const engine::Rect local = node.boundingBox();
  const engine::Vec2 origin = node.parent()->convertToWorldSpace({local.x, local.y});
  return {origin.x, origin.y, local.width, local.height};
}

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.width / 2, box.minY() + box.height / 2};
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

class LanguageListTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override { start(roomcode::MainMenuScene::createScene(game())); }
  roomcode::MainMenuScene& menu() { return *layer<roomcode::MainMenuScene>(); }
  void tapOn(const engine::Node& node) {
    const engine::Vec2 centre = centreOf(worldBox(node));
    t.tap(centre.x, centre.y);
    t.frames(1);
  }
  void openList() {
    tapOn(menu().languageSwitch());
    ASSERT_NE(menu().languageList(), nullptr);
  }
};

// The switch keeps to its corner, clear of every item and of the other switches; the list
// covers the menu, so a touch meant for an item behind it reaches none.
TEST_F(LanguageListTest, TheSwitchKeepsClearOfTheItemsAndTheListTakesEveryTouch) {
  const engine::Rect corner = worldBox(menu().languageSwitch());
  EXPECT_GE(corner.minX(), 0);
  EXPECT_LE(corner.maxY(), 800);
  for (const char* item : {"play", "like", "more", "soundSwitch"}) {
    const engine::Node* node = findNamed(menu(), item);
    ASSERT_NE(node, nullptr) << item;
    EXPECT_FALSE(overlaps(corner, worldBox(*node))) << item;
  }
  openList();
  for (const char* item : {"play", "like", "more"}) {
    const engine::Vec2 at = centreOf(worldBox(*findNamed(menu(), item)));
    t.tap(at.x, at.y);
    t.frames(1);
    if (menu().languageList() == nullptr) openList();
  }
  t.seconds(1.0);
  EXPECT_EQ(running(), "MainMenuScene");
  EXPECT_EQ(t.hostCalls().count(engine::HostRequest::RateGame), 0);
  EXPECT_EQ(t.hostCalls().count(engine::HostRequest::MoreGames), 0);

  t.tap(8, 400);  // on the shade, beside the plate
  t.frames(1);
  EXPECT_EQ(menu().languageList(), nullptr);
  openList();
  t.backKey();
  t.frames(1);
  EXPECT_EQ(menu().languageList(), nullptr) << "the back key closes the list first";
  EXPECT_EQ(t.hostCalls().count(engine::HostRequest::CloseApp), 0);
}

// A row names its language in that language, in letters its font has, within the row; a tap
// on it keeps the choice and shows the menu again in it.
TEST_F(LanguageListTest, EachLanguageIsNamedInItsOwnWordsAndATapChoosesIt) {
  openList();
  for (const roomcode::Language& language : roomcode::kLanguages) {
    const engine::Node* row = findNamed(menu(), "language-" + std::string(language.code));
    ASSERT_NE(row, nullptr) << language.code;
    ASSERT_EQ(row->children().size(), 1u);
    const auto* name = dynamic_cast<const engine::BitmapLabel*>(row->children()[0].get());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), language.ownName);
    EXPECT_EQ(name->missingGlyphs(), 0) << language.ownName;
    EXPECT_TRUE(name->fitsLimit()) << language.ownName;
    EXPECT_FALSE(name->placedGlyphs().empty()) << language.ownName;
  }
  tapOn(*findNamed(menu(), "language-ru"));
  t.frames(2);
  EXPECT_EQ(game().language(), "ru");
  EXPECT_EQ(t.store().findInt(roomcode::kLanguageKey), 9);
  ASSERT_EQ(running(), "MainMenuScene");
  EXPECT_EQ(menu().languageList(), nullptr);
  EXPECT_EQ(t.app().textures().resolve("Image/play1.png"),
            std::string(ROOMCODE_BUILT_ASSETS) + "/ru/Image/play1.png")
      << "the menu's pictures with words are Russian ones";
}

}  // namespace
