// roomcode's command line: what each option sets, which go together, and how a mistake reads.

#include "program/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/language.h"
#include "program/script.h"
#include "program/walkthrough.h"
#include "support/base_pack.h"

namespace {

using roomcode::DesktopHostKind;
using roomcode::Options;

// The arguments as the shell splits them; none of the cases needs a quoted blank.
std::vector<std::string> words(const std::string& commandLine) {
  // Extraction skips runs of whitespace, so the empty command line gives no arguments at all,
  // which is the case for the plain defaults.
  std::istringstream in(commandLine);
  std::vector<std::string> arguments;
  for (std::string word; in >> word;) arguments.push_back(word);
  return arguments;
}

TEST(OptionsTest, EachOptionSetsItsField) {
  struct Case {
    std::string commandLine;
    std::function<void(Options&)> expectedChanges;  // to the defaults
  };
  // What is stored need not be what was typed: pt-BR becomes pt_BR, and zh becomes zh_CN. In the
  // last case -h wins over --frobnicate, which is an error when it stands alone.
  const Case cases[] = {
      {"", [](Options&) {}},
      {"--headless --script s.txt --data-dir d --assets a --host no-video --verbose",
       [](Options& o) {
         o.headless = o.verbose = true;
         o.scriptPath = "s.txt";
         o.dataDir = "d";
         o.assetsDir = "a";
         o.host = DesktopHostKind::NoVideo;
       }},
      {"--script=s.txt --host none",
       [](Options& o) {
         // The form with an equals sign must give the same field as the two-word form above.
         o.scriptPath = "s.txt";
         o.host = DesktopHostKind::None;
       }},
      {"--walkthrough --shots shots",
       [](Options& o) {
         o.walkthrough = true;
         o.shotsDir = "shots";
       }},
      {"--headless --walkthrough", [](Options& o) { o.headless = o.walkthrough = true; }},
      {"--contact-sheet c.png --pictures p --assets a",
       [](Options& o) {
         o.contactSheetPath = "c.png";
         o.picturesDir = "p";
         o.assetsDir = "a";
       }},
      {"--headless --contact-sheet c.png",
       [](Options& o) {
         // No script is needed here, although --headless by itself is refused: the contact sheet
         // is work enough for a run without a window.
         o.headless = true;
         o.contactSheetPath = "c.png";
       }},
      {"--record r.txt --data-dir d",
       [](Options& o) {
         o.recordPath = "r.txt";
         o.dataDir = "d";
       }},
      {"--renderer software", [](Options& o) { o.renderer = engine::RendererChoice::Software; }},
      {"--renderer gpu", [](Options& o) { o.renderer = engine::RendererChoice::Gpu; }},
      {"--density 3", [](Options& o) { o.density = 3; }},
      {"--lang de", [](Options& o) { o.language = "de"; }},
      {"--lang pt-BR", [](Options& o) { o.language = "pt_BR"; }},
      {"--lang zh", [](Options& o) { o.language = "zh_CN"; }},
      {"--headless --script s --density 1 --view-size 960x1600",
       [](Options& o) {
         // The script is here because --view-size requires --headless, and --headless in turn
         // needs something to play.
         o.headless = true;
         o.scriptPath = "s";
         o.density = 1;
         o.viewWidth = 960;
         o.viewHeight = 1600;
       }},
      // A seed replays exactly as typed: decimal, whatever the leading zeros.
      {"--headless --monkey 010 --events 0",
       [](Options& o) {
         o.headless = true;
         // Taken as octal, 010 would be 8.
         o.monkeySeed = 10;
         // Zero is a count like another, the lowest one accepted, and must not be taken for a
         // missing value.
         o.monkeyEvents = 0;
       }},
      {"--headless --monkey 9223372036854775807 --events 9223372036854775807",
       [](Options& o) {
         o.headless = true;
         // This is 2^63 - 1, the top of the accepted range; the number one above it is among the
         // mistakes in the next test.
         o.monkeySeed = 9223372036854775807u;
         o.monkeyEvents = 9223372036854775807;
       }},
      {"--help", [](Options& o) { o.help = true; }},
      {"-h --frobnicate", [](Options& o) { o.help = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Options expected;
    c.expectedChanges(expected);
    const roomcode::ParsedOptions parsed = roomcode::parseOptions(words(c.commandLine));
    EXPECT_EQ(parsed.error, "");
    // The whole struct is compared, so an option that also disturbs a field its case does not name
    // fails here.
    EXPECT_TRUE(parsed.options == expected);
  }
}

TEST(OptionsTest, AMistakeIsNamedInOneLine) {
  struct Case {
    std::string commandLine;
    std::string error;
  };
  // Shared by --monkey and --events, which have the same range. The leading blank joins it to the
  // quoted value.
  const std::string notACount = " is not a whole number from 0 to 9223372036854775807";
  // Values are judged as text: 2.0 is no density although it equals 2, and 0x1600 is a width of 0,
  // not a hexadecimal number. The last --events case has twenty digits, too many even for an
  // unsigned 64-bit integer, so overflow has to be refused rather than wrapped. In "--headless
  // --host" the missing value is reported before the missing script.
  const Case cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--script s.txt stray", "unknown option 'stray'"},
      {"--script", "--script: 1 required FILE missing"},
      {"--headless --host", "--host: 1 required KIND missing"},
      {"--script a --script b", "--script: At Most 1 required but received 2"},
      {"--host alien", "--host: unknown host 'alien' (desktop, no-video or none)"},
      {"--renderer fast", "--renderer: unknown renderer 'fast' (software or gpu)"},
      {"--density 4", "--density: '4' is not a density (1, 2 or 3)"},
      {"--density 2.0", "--density: '2.0' is not a density (1, 2 or 3)"},
      {"--lang xx",
       "--lang: 'xx' is not a language of the game (en, de, fr, es, it, pt_BR, pl, tr, ru, ja, "
       "zh_CN)"},
      {"--headless --script s --view-size 960",
       "--view-size: '960' is not WIDTHxHEIGHT (each 1 to 8192)"},
      {"--headless --script s --view-size 0x1600",
       "--view-size: '0x1600' is not WIDTHxHEIGHT (each 1 to 8192)"},
      {"--headless --script s --view-size 960x1600x2",
       "--view-size: '960x1600x2' is not WIDTHxHEIGHT (each 1 to 8192)"},
      {"--headless --monkey abc", "--monkey: 'abc'" + notACount},
      {"--headless --monkey -3", "--monkey: '-3'" + notACount},
      {"--headless --monkey 1 --events 0x10", "--events: '0x10'" + notACount},
      {"--headless --monkey 1 --events 2.5", "--events: '2.5'" + notACount},
      {"--headless --monkey 1 --events 9223372036854775808",
       "--events: '9223372036854775808'" + notACount},
      {"--headless --monkey 1 --events 99999999999999999999",
       "--events: '99999999999999999999'" + notACount},
  };
  for (const Case& c : cases) {
    // The text is compared whole, so a change of wording in the parser has to be made here too.
    EXPECT_EQ(roomcode::parseOptions(words(c.commandLine)).error, c.error) << c.commandLine;
  }
}

TEST(OptionsTest, OptionsThatCannotGoTogetherAreRefused) {
  struct Case {
    std::string commandLine;
    std::string error;
  };
  // The order in a message is not the order typed: --contact-sheet before --script still reads
  // "--script excludes --contact-sheet". Where two options both clash with --record, as --headless
  // and --script do, only the --headless clash is told.
  const Case cases[] = {
      {"--headless", "--headless needs --script FILE (there is nobody to play)"},
      {"--headless --data-dir d --host none",
       "--headless needs --script FILE (there is nobody to play)"},
      {"--monkey 1", "--monkey requires --headless"},
      {"--headless --monkey 1 --script s", "--script excludes --monkey"},
      {"--contact-sheet c.png --script s", "--script excludes --contact-sheet"},
      {"--contact-sheet c.png --walkthrough", "--walkthrough excludes --contact-sheet"},
      {"--walkthrough --script s", "--script excludes --walkthrough"},
      {"--shots d", "--shots requires --walkthrough"},
      {"--pictures p", "--pictures requires --contact-sheet"},
      {"--script s --view-size 960x1600", "--view-size requires --headless"},
      {"--record r --headless --script s", "--headless excludes --record"},
      {"--record r --script s", "--script excludes --record"},
      {"--record r --walkthrough", "--walkthrough excludes --record"},
      {"--headless --script s --renderer gpu", "--headless excludes --renderer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roomcode::parseOptions(words(c.commandLine)).error, c.error) << c.commandLine;
  }
}

// The walkthrough writes each screenshot as a script line: a folder that such a line cannot
// carry whole is refused, one that it can is taken as it is.
TEST(OptionsTest, AShotsFolderIsOneAScriptLineCarries) {
  const std::string refused =
      "--shots: the walkthrough's screenshot lines cannot carry a folder that starts with a "
      "blank, holds a control character or has a '#' after a blank";
  // A '#' counts only after a blank, so my#shots passes while "my shots #" does not. #shots is
  // refused too, because in the script line a blank comes before the folder. The escape \x7f ends
  // at the 's' only because 's' is no hexadecimal digit; a letter from a to f there would be read
  // as part of it.
  const std::pair<std::string, std::string> cases[] = {
      {"my #shots", refused}, {"my\t#shots", refused}, {"#shots", refused},
      {"a\nb", refused},      {" shots", refused},     {"my\x7fshots", refused},
      {"my#shots", ""},       {"my shots #", refused}, {"my shots", ""},
  };
  for (const auto& [folder, error] : cases) {
    // Passed as a ready list, because words() would split "my shots" in two and lose the leading
    // blank of " shots".
    const roomcode::ParsedOptions parsed =
        roomcode::parseOptions({"--walkthrough", "--shots", folder});
    EXPECT_EQ(parsed.error, error) << folder;
    // A refused folder is done here; an accepted one goes on to prove that the script parser reads
    // it back unchanged.
    if (!error.empty()) continue;
    const roomcode::ParsedScript script = roomcode::parseScript(
        roomcode::makeWalkthroughScript(testing_support::baseRooms(), folder));
    ASSERT_FALSE(script.error) << folder << ": " << script.error->message;
    std::set<std::string> shots;
    for (const roomcode::ScriptCommand& command : script.commands) {
      if (command.op != roomcode::ScriptOp::Screenshot) continue;
      // With a start of 0, rfind matches only at the beginning, so this is a prefix test. A path
      // cut at the blank, "my" instead of "my shots/level...", gives npos and fails.
      EXPECT_EQ(command.path.rfind(folder + "/level", 0), 0u) << command.path;
      // The second member of insert's result is false for a path already in the set, where one
      // screenshot would overwrite another.
      EXPECT_TRUE(shots.insert(command.path).second) << "two shots in " << command.path;
    }
    // Thirty rooms with a room and a hint picture each make 60; the keypad pictures come on top,
    // hence a lower bound.
    EXPECT_GE(shots.size(), 60u) << folder;
  }
}

TEST(OptionsTest, TheHelpTextListsEveryOption) {
  const std::string help = roomcode::usageText();
  for (const char* option : {"--headless", "--script FILE", "--data-dir DIR", "--assets DIR",
                             "--host KIND", "--walkthrough", "--shots DIR", "--record FILE",
                             "--monkey SEED", "--events N", "--contact-sheet FILE.png",
                             "--pictures DIR", "--renderer KIND", "--verbose", "-h,--help"}) {
    // The line break and two blanks before the name demand an entry of its own; a mention inside
    // another option's description does not count.
    EXPECT_NE(help.find("\n  " + std::string(option)), std::string::npos) << option;
  }
  EXPECT_NE(help.find("480 x 800 window"), std::string::npos) << help;
  EXPECT_NE(help.find("\n  --lang CODE"), std::string::npos);
  // Runs over the game's own table, so a language added there must appear in the help without a
  // change here.
  for (const roomcode::Language& language : roomcode::kLanguages) {
    const std::string entry =
        std::string(language.code) + " (" + std::string(language.ownName) + ")";
    EXPECT_NE(help.find(entry), std::string::npos) << entry;
  }
}

}  // namespace
