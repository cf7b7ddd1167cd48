// Every text the player reads, in every language the build has a catalogue for, shown where
// the game shows it: each character has a glyph in the font it is drawn with, and the text
// lies within the room its place gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/bitmap_label.h"
#include "game/app/game.h"
#include "game/app/language.h"
#include "game/app/screen.h"
#include "game/host/desktop_host.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/levels/tilt_note.h"
#include "game/screens/main_menu_scene.h"
#include "screen_test_support.h"
#include "support/test_app.h"

namespace {

using testing_support::LaunchTheGame;
using testing_support::TestApp;
namespace room = testing_support::room;

// Searches depth first and tests the node itself before its children, so with duplicate names the
// first in that order wins. Null when no node matches.
engine::Node* findNamed(engine::Node& node, std::string_view name) {
  if (node.name() == name) return &node;
  for (const auto& child : node.children()) {
    if (engine::Node* found = findNamed(*child, name)) return found;
  }
  return nullptr;
}

// Accepts the label itself or a parent holding it as a direct child; deeper labels are not found.
// Null goes straight through, so a failed findNamed can be handed in and is reported by
// expectDrawnWhole.
engine::BitmapLabel* labelOn(engine::Node* node) {
  if (node == nullptr) return nullptr;
  if (auto* label = dynamic_cast<engine::BitmapLabel*>(node)) return label;
  for (const auto& child : node->children()) {
    if (auto* label = dynamic_cast<engine::BitmapLabel*>(child.get())) return label;
  }
  return nullptr;
}

// The null check ends only this helper, so the calling test carries on with its next text. Fitting
// is not enough by itself: a label with no width limit or with no glyphs placed, such as one with
// empty text, fails too.
void expectDrawnWhole(const engine::BitmapLabel* label, const std::string& where) {
  ASSERT_NE(label, nullptr) << where;
  EXPECT_EQ(label->missingGlyphs(), 0) << where << ": " << label->text();
  EXPECT_TRUE(label->fitsLimit()) << where << ": " << label->text();
  EXPECT_GT(label->fitLimit().width, 0) << where << " is given no room";
  EXPECT_FALSE(label->placedGlyphs().empty()) << where;
}

// English needs no catalogue file; any other language counts only if its .mo file is among the
// built assets. This is evaluated when the test suite is instantiated, so the files must exist
// before the program starts.
std::vector<std::string> languagesBuilt() {
  std::vector<std::string> codes;
  for (const roomcode::Language& language : roomcode::kLanguages) {
    const std::string catalogue =
        std::string(ROOMCODE_BUILT_ASSETS) + "/locale/" + std::string(language.code) + ".mo";
    if (language.code == roomcode::kEnglish || std::filesystem::exists(catalogue)) {
      codes.emplace_back(language.code);
    }
  }
  return codes;
}

class TextFit : public testing::TestWithParam<std::string> {
 protected:
  // The parameter is the language code the game is launched in, and the empty first member leaves
  // the packs unset.
  TextFit() : t(LaunchTheGame{{}, GetParam()}, ROOMCODE_BUILT_ASSETS) {}
  roomcode::Game& game() { return roomcode::gameOf(t.app()); }
  // Takes the first child unchecked, so the running scene must have a layer.
  engine::Node& running() { return *t.app().runningScene()->children()[0]; }
  void show(std::unique_ptr<engine::Scene> screen) {
    t.app().replaceScene(std::move(screen), 0.0);
    t.frames(2);
  }
  void tapAt(engine::Vec2 p) {
    t.tap(p.x, p.y);
    t.frames(1);
  }
  TestApp t;
};

TEST_P(TextFit, EveryRoomsHintCaptionNumberAndTiltNote) {
  // Without this a launch that fell back to another language would pass every check below while
  // testing the wrong texts.
  ASSERT_EQ(game().language(), GetParam());
  for (int level = 1; level <= game().rooms().levelCount(); ++level) {
    const std::string where = GetParam() + " level " + std::to_string(level);
    show(roomcode::createLevelScreen(game(), level));
    auto* levelRoom = dynamic_cast<roomcode::LevelRoom*>(&running());
    ASSERT_NE(levelRoom, nullptr) << where;
    expectDrawnWhole(labelOn(findNamed(running(), "levelNumber")), where + " number");
    expectDrawnWhole(levelRoom->hint().label(), where + " hint panel");
    // The panel is checked twice where there is a video button: first as the room starts, then
    // with the hint itself. The panel has to be open before the second tap, because kVideoButton
    // is the button's place on the open panel; 36 frames, 0.6 seconds, let it get there. The
    // button disappearing confirms that the tap landed.
    if (levelRoom->videoButton() != nullptr) {
      tapAt(room::kHintButton);
      t.frames(36);
      tapAt(room::kVideoButton);
      ASSERT_EQ(levelRoom->videoButton(), nullptr) << where << ": the video button was tapped";
      expectDrawnWhole(levelRoom->hint().label(), where + " hint");
    }
    // Rooms without a tilt note skip this. Where there is one, both wordings are set on the same
    // label in turn, so each is measured against the real limit whichever one the room chose to
    // show.
    if (engine::BitmapLabel* note = labelOn(findNamed(running(), roomcode::TiltNote::kNodeName))) {
      for (std::string_view text :
           {roomcode::TiltNote::kPhoneText, roomcode::TiltNote::kKeysText}) {
        note->setText(roomcode::text(game(), text));
        expectDrawnWhole(note, where + " tilt note");
      }
    }
  }
}

TEST_P(TextFit, TheMenusNotesAndLanguageList) {
  show(roomcode::MainMenuScene::createScene(game()));
  for (std::string_view note : {roomcode::kRatingNote, roomcode::kMoreGamesNote}) {
    roomcode::showNote(t.app(), std::string(note));
    expectDrawnWhole(labelOn(findNamed(running(), "note")), GetParam() + " note");
  }
  auto* menu = dynamic_cast<roomcode::MainMenuScene*>(&running());
  ASSERT_NE(menu, nullptr);
  // Taps the middle of the switch wherever the menu has placed it: a box 40 wide starting at x =
  // 10 is tapped at x = 30.
  const engine::Rect corner = menu->languageSwitch().boundingBox();
  tapAt({corner.minX() + corner.width / 2, corner.minY() + corner.height / 2});
  ASSERT_NE(menu->languageList(), nullptr);
  // Goes through the whole language table, not just the languages with a catalogue, so every row
  // of the list must exist and show its name in full in each language the game runs in.
  for (const roomcode::Language& language : roomcode::kLanguages) {
    expectDrawnWhole(labelOn(findNamed(running(), "language-" + std::string(language.code))),
                     GetParam() + " list: " + std::string(language.ownName));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, testing::ValuesIn(languagesBuilt()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           // The code becomes part of the test's name, and GoogleTest accepts only
                           // letters, digits and underscores there, so a code with a hyphen would
                           // need converting first.
                           return param.param;
                         });

}  // namespace
