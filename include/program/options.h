#pragma once
// The command line of roomcode.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "game/host/desktop_host.h"

namespace roomcode {

struct Options {
  bool headless = false;
  bool help = false;
  bool verbose = false;
  bool mute = false;
  std::string scriptPath;
  std::string dataDir;             // empty: the platform's per-user folder
  std::string assetsDir;           // empty: "assets" beside the executable
  std::string contactSheetPath;    // set: draw every picture on one sheet instead of playing
  std::string picturesDir;         // with the contact sheet: another folder than the assets
  bool walkthrough = false;        // print the script that plays the whole game
  std::string shotsDir;            // with walkthrough: screenshots of every room go here
  std::string recordPath;          // set: write the window session's input as a script
  std::vector<std::string> packs;  // the packs to play by folder name; empty: every one
  std::string checkPackDir;        // set: check the pack in this folder and exit
  std::optional<std::uint64_t> monkeySeed;  // set: play random input instead of a script
  long monkeyEvents = 10000;
  DesktopHostKind host = DesktopHostKind::Full;
  engine::RendererChoice renderer = engine::RendererChoice::Automatic;  // the window's
  int density = 0;    // the asset set; 0: 1 for headless and script runs, else the window's
  int viewWidth = 0;  // with --headless: the offscreen frame's size (0: the design's)
  int viewHeight = 0;
  std::string language;  // --lang: the game's code for it; empty: the player's own
  friend bool operator==(const Options&, const Options&) = default;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood
};

// `arguments` without the program's name. On an error the options are incomplete.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);
// The --help text, which lists every option.
const char* usageText();

}  // namespace roomcode
