/*
 * Feeds short in-memory scripts to parseScript and checks what comes back: a list of commands and
 * an optional error. Scripts meant to parse are checked for their command fields, and broken ones
 * for the error's line number and message. The tests share no state, so they can run in any order.
 */
#include "program/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using roomcode::parseScript;
using roomcode::ScriptOp;

TEST(ScriptParserTest, ReadsEveryCommand) {
  const auto script = parseScript(
      "# a comment\n"
      "\n"
      "wait 2.5\r\n"
      "  tap 240 320\n"
      "down 1 2\nmove -3.5 4\nup 5 6\n"
      "key back\n"
      "tilt 0.5 -0.25\ntilt 0 0 1\n"
      "background\nforeground\n"
      "store BestLevel 16\n"
      "dump\n"
      "screenshot shots/room one.png  \n");
  // These two checks are fatal because the indexing below would run past the end of a shorter
  // list.
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.commands.size(), 13u);
  EXPECT_EQ(script.commands[0].op, ScriptOp::Wait);
  // Waits are given in seconds and stored as frames at 60 a second: 2.5 * 60 = 150.
  EXPECT_EQ(script.commands[0].frames, 150);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[1].op, ScriptOp::Tap);
  EXPECT_EQ(script.commands[1].x, 240);
  EXPECT_EQ(script.commands[3].y, 4);
  EXPECT_EQ(script.commands[5].op, ScriptOp::KeyBack);
  EXPECT_EQ(script.commands[6].y, -0.25);
  EXPECT_EQ(script.commands[7].z, 1);
  EXPECT_EQ(script.commands[10].key, "BestLevel");
  EXPECT_EQ(script.commands[10].value, 16);
  EXPECT_EQ(script.commands[11].op, ScriptOp::Dump);
  EXPECT_EQ(script.commands[12].path, "shots/room one.png");
}

TEST(ScriptParserTest, WaitRoundsToWholeFrames) {
  // The pair near 0.0083 straddles half a frame: 0.0083 * 60 = 0.498 gives 0, while 0.0084 * 60 =
  // 0.504 gives 1. Truncating would turn the latter into 0. The first entry spells out std::pair
  // so that the list's element type can be deduced.
  for (auto [text, frames] : {std::pair{"wait 0", 0L},
                              {"wait 1", 60L},
                              {"wait 0.6", 36L},
                              {"wait 0.0083", 0L},
                              {"wait 0.0084", 1L},
                              {"wait 1.8", 108L}}) {
    const auto script = parseScript(text);
    ASSERT_FALSE(script.error) << text;
    EXPECT_EQ(script.commands[0].frames, frames) << text;
  }
}

TEST(ScriptParserTest, ABadLineNamesItsNumberAndStopsTheParse) {
  struct Case {
    const char* text;
    int line;
    const char* messagePart;
  };
  for (const Case c :
       {Case{"jump 1 2", 1, "unknown command 'jump'"}, Case{"dump\nwait\n", 2, "takes one number"},
        Case{"wait -1", 1, "between 0 and 86400"}, Case{"wait 1e9", 1, "between 0 and 86400"},
        Case{"wait nan", 1, "not a finite number"}, Case{"tap 10", 1, "two numbers"},
        Case{"tap 10 2x", 1, "'2x' is not a finite number"},
        Case{"tap 1 inf", 1, "not a finite number"}, Case{"key home", 1, "unknown key 'home'"},
        Case{"tilt 1", 1, "X Y and an optional Z"},
        Case{"store Best=Level 3", 1, "not a valid key"},
        Case{"store BestLevel 99999999999", 1, "not a 32-bit integer"},
        Case{"store BestLevel 1.5", 1, "not a 32-bit integer"},
        Case{"dump now", 1, "nothing after it"},
        Case{"# fine\n\nscreenshot   ", 3, "takes a file name"}}) {
    const auto script = parseScript(c.text);
    ASSERT_TRUE(script.error) << c.text;
    EXPECT_EQ(script.error->line, c.line) << c.text;
    // Matching only a part leaves the rest of the message free to change.
    EXPECT_NE(script.error->message.find(c.messagePart), std::string::npos)
        << c.text << " gave: " << script.error->message;
  }
}

// Messages quote what the script holds, but never more than a readable piece of it, and never a
// byte a terminal would act on.
TEST(ScriptParserTest, MessagesQuoteAShortPrintablePieceOfTheWord) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The quoted piece is capped at 60 characters after escaping, not before: each \x07 byte takes
  // four characters, so 15 of the 20 fit. A backslash is escaped too, so an escape in a message
  // can't be confused with the same text typed in the script.
  const std::vector<Case> cases = {
      {"tap 1 " + std::string(100000, '9') + "x",
       "'" + std::string(60, '9') + "...' is not a finite number"},
      {"jump\x1b[31m", "unknown command 'jump\\x1b[31m'"},
      {"key \xc3\xa9", "unknown key '\\xc3\\xa9' (only back)"},
      {"key a\\b", "unknown key 'a\\x5cb' (only back)"},
      {"wait " + std::string(20, '\x07'),
       "'" +
           std::string(
               "\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07\\x07") +
           "...' is not a finite number"},
  };
  for (const Case& c : cases) {
    const auto script = parseScript(c.text);
    ASSERT_TRUE(script.error) << c.message;
    EXPECT_EQ(script.error->message, c.message);
  }
}

TEST(ScriptParserTest, AByteOrderMarkIsSkippedAndAHashAfterABlankStartsAComment) {
  const auto script = parseScript(
      "\xEF\xBB\xBFwait 1 # one second\n"
      "tap 240 320\t# the play button\n"
      "screenshot shots/room#1.png # the room\n"
      "   # only a comment\n"
      "dump#1\n");
  ASSERT_TRUE(script.error);
  EXPECT_EQ(script.error->line, 5);
  EXPECT_EQ(script.error->message, "unknown command 'dump#1'")
      << "a '#' inside a word is no comment";
  // Commands read before the bad line are kept; the comment-only fourth line adds none.
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].frames, 60);
  EXPECT_EQ(script.commands[1].y, 320);
  EXPECT_EQ(script.commands[2].path, "shots/room#1.png");
}

}  // namespace
