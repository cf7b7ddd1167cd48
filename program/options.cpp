#include "program/options.h"

#include <charconv>
#include <limits>

namespace roomcode {

const char* usageText() {
  return "usage: roomcode [options]\n"
         "\n"
         "Plays Room Code in a 480 x 800 window (mouse = finger; Escape or Backspace = back;\n"
         "arrow keys tilt the phone; minimising the window sends the game to the background).\n"
         "\n"
         "options:\n"
         "  --headless           no window: run a script with the fixed clock, as fast as "
         "possible\n"
         "  --script FILE        play a script of inputs (in the window, in real time, unless\n"
         "                       --headless); see the README for its commands\n"
         "  --data-dir DIR       where progress is stored (default: the per-user data folder)\n"
         "  --assets DIR         where the pictures and fonts are (default: assets/ beside the\n"
         "                       program)\n"
         "  --host KIND          the host the game calls: desktop (default), no-video (no\n"
         "                       rewarded video is ever ready) or none (the host has no methods)\n"
         "  --walkthrough        print a script that plays the whole game from launch, as a\n"
         "                       person would, and exit\n"
         "  --shots DIR          with --walkthrough: the script saves three screenshots of every\n"
         "                       room in DIR (as entered, hint panel open, keypad open)\n"
         "  --record FILE        write the input of a session in the window to FILE, as a script\n"
         "                       that --headless --script replays\n"
         "  --monkey SEED        with --headless: play seeded random input, checking the game\n"
         "                       after every event; progress stays in memory unless --data-dir\n"
         "  --events N           how many events the monkey plays (default 10000)\n"
         "  --contact-sheet FILE.png\n"
         "                       draw every picture of the assets folder on one labelled sheet\n"
         "                       and exit\n"
         "  --pictures DIR       with --contact-sheet: the pictures of DIR instead (for example\n"
         "                       the walkthrough's shots)\n"
         "  --mute               no sound this run (the menu's sound switch is kept as it is)\n"
         "  --verbose            print debug lines (host requests, missing pictures) on stderr\n"
         "  --help               show this text\n";
}

namespace {

std::optional<std::uint64_t> parseCount(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return std::nullopt;
  return value;
}

// What the options ask for that cannot be done together, or "".
std::string conflicts(const Options& options) {
  if (options.monkeySeed && (!options.headless || !options.scriptPath.empty())) {
    return "--monkey plays headless, instead of a script (add --headless)";
  }
  const bool playsScript = !options.scriptPath.empty();
  if (!options.contactSheetPath.empty() && (playsScript || options.walkthrough)) {
    return "--contact-sheet draws pictures; it plays nothing";
  }
  if (options.walkthrough && playsScript) return "--walkthrough prints a script; it plays nothing";
  if (!options.shotsDir.empty() && !options.walkthrough) return "--shots goes with --walkthrough";
  if (!options.picturesDir.empty() && options.contactSheetPath.empty()) {
    return "--pictures goes with --contact-sheet";
  }
  if (!options.recordPath.empty() && (options.headless || playsScript || options.walkthrough)) {
    return "--record records a session played by hand in the window";
  }
  return "";
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        parsed.error = "option " + argument + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--mute") {
      options.mute = true;
    } else if (argument == "--script") {
      if (!value(options.scriptPath)) return parsed;
    } else if (argument == "--data-dir") {
      if (!value(options.dataDir)) return parsed;
    } else if (argument == "--assets") {
      if (!value(options.assetsDir)) return parsed;
    } else if (argument == "--walkthrough") {
      options.walkthrough = true;
    } else if (argument == "--shots") {
      if (!value(options.shotsDir)) return parsed;
    } else if (argument == "--record") {
      if (!value(options.recordPath)) return parsed;
    } else if (argument == "--monkey" || argument == "--events") {
      std::string text;
      if (!value(text)) return parsed;
      const std::optional<std::uint64_t> number = parseCount(text);
      if (!number) {
        parsed.error = argument + " takes a whole number, not '" + text + "'";
        return parsed;
      }
      if (argument == "--monkey") {
        options.monkeySeed = *number;
      } else {
        options.monkeyEvents = static_cast<long>(*number);
      }
    } else if (argument == "--pictures") {
      if (!value(options.picturesDir)) return parsed;
    } else if (argument == "--contact-sheet") {
      if (!value(options.contactSheetPath)) return parsed;
    } else if (argument == "--host") {
      std::string kind;
      if (!value(kind)) return parsed;
      std::optional<DesktopHostKind> host = parseDesktopHostKind(kind);
      if (!host) {
        parsed.error = "unknown host '" + kind + "' (desktop, no-video or none)";
        return parsed;
      }
      options.host = *host;
    } else {
      parsed.error = "unknown option '" + argument + "'";
      return parsed;
    }
  }
  parsed.error = conflicts(options);
  if (!parsed.error.empty()) return parsed;
  if (options.headless && options.scriptPath.empty() && options.contactSheetPath.empty() &&
      !options.walkthrough && !options.monkeySeed) {
    parsed.error = "--headless needs --script FILE (there is nobody to play)";
  }
  return parsed;
}

}  // namespace roomcode
