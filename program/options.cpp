/*
 * Turns the program's arguments into an Options value or a one-line error, and builds the --help
 * text from the same definitions. parseOptions() binds a CommandLine to a fresh Options. CLI11
 * then writes plain values straight into its fields, while values that need converting wait as
 * text or numbers in CommandLine until finish() moves them over. Each check returns "" for success
 * and a message otherwise. finish() runs last, because it relies on those checks and tests
 * combinations of options that must already be set.
 */
#include "program/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "game/app/language.h"

namespace roomcode {
namespace {

constexpr char kDescription[] =
    "Plays Room Code in a 480 x 800 window (mouse = finger; Escape or Backspace = back;\n"
    "arrow keys tilt the phone; minimising the window sends the game to the background).";

// CLI11 reads numbers the way strtoull does, so "010" would be the seed 8 and "-1" a huge
// count. A seed has to replay exactly as it was typed, so only plain decimal digits pass; the
// text is rewritten without leading zeros for CLI11's own conversion.
CLI::Validator wholeNumberUpTo(std::uint64_t largest) {
  // The text comes in by reference, and the rewriting reaches CLI11 only when this is attached
  // with transform(). Under check(), CLI11 hands the function a copy and the new text would be
  // lost.
  return CLI::Validator(
      [largest](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        // For an unsigned type from_chars takes no sign, blank or "0x", and reports a number too
        // big for 64 bits as an error. It stops at the first character that is not a digit, so
        // "12x" gives 12 with `stop` on the 'x', and only the comparison with `end` rejects it.
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end || value > largest) {
          return "'" + text + "' is not a whole number from 0 to " + std::to_string(largest);
        }
        // "010" was read as ten and goes on as "10"; "000" becomes "0".
        text = std::to_string(value);
        return "";
      },
      "");
}

std::string checkDensity(const std::string& text) {
  // Comparing whole strings also guarantees a text of exactly one digit, which finish() relies on
  // when it converts only the first character.
  if (text == "1" || text == "2" || text == "3") return "";
  return "'" + text + "' is not a density (1, 2 or 3)";
}

// The codes of every language, for --help and for the error of an unknown one.
std::string languageCodes() {
  std::string codes;
  for (const Language& language : kLanguages) {
    if (!codes.empty()) codes += ", ";
    codes += language.code;
  }
  return codes;
}

// Builds lines by hand, breaking only between languages so that a code stays beside its name. The
// heading ends without a line break, because each finished line brings its own "\n" in front.
std::string languageHelp() {
  std::string help = "play this run in another language than the player's own:";
  std::string line;
  for (const Language& language : kLanguages) {
    // The last entry is recognised by its code, so the comma is right only while no two languages
    // share a code.
    const std::string entry = std::string(language.code) + " (" + std::string(language.ownName) +
                              ")" + (language.code == kLanguages.back().code ? "" : ",");
    // The sizes are in bytes and leave out the joining blank: 50 + 10 stays on one line, 50 + 11
    // starts a new one. An entry over the limit by itself still gets a line, since an empty line
    // is never flushed.
    if (!line.empty() && line.size() + entry.size() > 60) {
      help += "\n" + line;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + entry;
  }
  return help + "\n" + line;
}

// A code of the list, or a system's way of writing one (pt-BR, zh-CN, pt, zh).
std::string checkLanguage(const std::string& text) {
  if (!languageFor(text).empty()) return "";
  return "'" + text + "' is not a language of the game (" + languageCodes() + ")";
}

constexpr int kLargestViewSide = 8192;

// "960x1600" into its two sides, each from 1 to kLargestViewSide.
std::optional<std::pair<int, int>> parseViewSize(const std::string& text) {
  // The first 'x' divides the text. In "1x2x3" the height is then read from "2x3", stops at the
  // second 'x' and fails the test for a whole number.
  const std::size_t cross = text.find('x');
  if (cross == std::string::npos) return std::nullopt;
  int width = 0;
  int height = 0;
  const char* end = text.data() + text.size();
  const auto [widthEnd, widthError] = std::from_chars(text.data(), text.data() + cross, width);
  // With "960x" this starts exactly at `end`. The empty range is valid to pass and comes back as
  // an error, as does the empty width of "x1600".
  const auto [heightEnd, heightError] = std::from_chars(text.data() + cross + 1, end, height);
  const bool whole = widthError == std::errc() && widthEnd == text.data() + cross &&
                     heightError == std::errc() && heightEnd == end;
  // from_chars accepts a minus sign for int, so "-5x10" parses completely and is turned away only
  // by the lower bound.
  if (!whole || width < 1 || height < 1 || width > kLargestViewSide || height > kLargestViewSide) {
    return std::nullopt;
  }
  return std::pair{width, height};
}

std::string checkViewSize(const std::string& text) {
  if (parseViewSize(text)) return "";
  return "'" + text + "' is not WIDTHxHEIGHT (each 1 to " + std::to_string(kLargestViewSide) + ")";
}

std::string checkHostKind(const std::string& kind) {
  if (parseDesktopHostKind(kind)) return "";
  return "unknown host '" + kind + "' (desktop, no-video or none)";
}

// Used twice on the same text: checkRendererName() asks whether there is a value, and finish()
// later takes it.
std::optional<engine::RendererChoice> parseRendererName(const std::string& name) {
  if (name == "software") return engine::RendererChoice::Software;
  if (name == "gpu") return engine::RendererChoice::Gpu;
  return std::nullopt;
}

std::string checkRendererName(const std::string& name) {
  if (parseRendererName(name)) return "";
  return "unknown renderer '" + name + "' (software or gpu)";
}

// The command line bound to the fields it sets. The host kind and the monkey's seed arrive as
// text and a number first; finish() turns them into Options' own types once CLI11 is done.
class CommandLine {
 public:
  // CLI11 keeps references to the variables it is given, so both `options` and this object must
  // stay alive and in place until parsing is over.
  explicit CommandLine(Options& options) : options_(options) {
    app_.description(kDescription);
    app_.get_formatter()->column_width(26);
    // Anything not understood is collected rather than thrown, so that it can be named.
    app_.allow_extras();
    app_.set_help_flag("-h,--help", "show this text");
    addOptions();
  }

  // "" when the arguments were understood.
  std::string parse(const std::vector<std::string>& arguments) {
    // CLI11 takes arguments from the back of the vector, so the first one typed must come last.
    // The program's own name must not be among them: no positional argument is defined, so it
    // would be reported as an unknown option.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
      app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
      // CallForHelp is itself a ParseError, so its handler has to stand first or --help would be
      // reported as an error. Returning here skips finish(), and the fields it fills keep their
      // defaults.
      options_.help = true;
      return "";
    } catch (const CLI::ParseError& error) {
      return error.what();
    }
    const std::vector<std::string> extras = app_.remaining();
    // Stray words end up here as well as misspelt options, and only the first is named.
    if (!extras.empty()) return "unknown option '" + extras.front() + "'";
    return finish();
  }

  std::string help() const { return app_.help(); }

 private:
  // needs() and excludes() take pointers to options that already exist, so --headless, --script
  // and --walkthrough are added before the options that refer to them. An exclusion works both
  // ways once stated on either side; a need binds only the option that states it.
  void addOptions() {
    Options& o = options_;
    CLI::Option* headless =
        app_.add_flag("--headless", o.headless,
                      "no window: run a script with the fixed clock, as fast as possible");
    CLI::Option* script =
        app_.add_option("--script", o.scriptPath,
                        "play a script of inputs (in the window, in real time, unless\n"
                        "--headless); see the README for its commands")
            ->type_name("FILE");
    app_.add_option("--data-dir", o.dataDir,
                    "where progress is stored (default: the per-user data folder)")
        ->type_name("DIR");
    app_.add_option("--assets", o.assetsDir,
                    "where the pictures and fonts are (default: assets/ beside the program)")
        ->type_name("DIR");
    app_.add_option("--host", hostKind_,
                    "the host the game calls: desktop (default), no-video (no rewarded\n"
                    "video is ever ready) or none (the host has no methods)")
        ->type_name("KIND")
        ->check(checkHostKind);
    CLI::Option* walkthrough =
        app_.add_flag("--walkthrough", o.walkthrough,
                      "print a script that plays the whole game from launch, as a person\n"
                      "would, and exit");
    walkthrough->excludes(script);
    app_.add_option("--shots", o.shotsDir,
                    "with --walkthrough: the script saves two screenshots of every\n"
                    "room in DIR (hint panel open, keypad open)")
        ->type_name("DIR")
        ->needs(walkthrough);
    app_.add_option("--record", o.recordPath,
                    "write the input of a session played by hand in the window to\n"
                    "FILE, as a script that --headless --script replays")
        ->type_name("FILE")
        ->excludes(headless)
        ->excludes(script)
        ->excludes(walkthrough);
    monkey_ = app_.add_option("--monkey", monkeySeed_,
                              "with --headless: play seeded random input, checking the game\n"
                              "after every event; progress stays in memory unless --data-dir")
                  ->type_name("SEED")
                  ->transform(wholeNumberUpTo(kLargestCount))
                  ->needs(headless)
                  ->excludes(script);
    app_.add_option("--events", monkeyEvents_, "how many events the monkey plays (default 10000)")
        ->type_name("N")
        ->transform(wholeNumberUpTo(kLargestCount));
    CLI::Option* contactSheet =
        app_.add_option("--contact-sheet", o.contactSheetPath,
                        "draw every picture of the assets folder on one labelled sheet\n"
                        "and exit")
            ->type_name("FILE.png")
            ->excludes(script)
            ->excludes(walkthrough);
    app_.add_option("--pictures", o.picturesDir,
                    "with --contact-sheet: the pictures of DIR instead (for example\n"
                    "the walkthrough's shots)")
        ->type_name("DIR")
        ->needs(contactSheet);
    app_.add_option("--renderer", rendererName_,
                    "draw the window with SDL's software renderer or the GPU's (default:\n"
                    "the GPU's, unless it is a software rasteriser)")
        ->type_name("KIND")
        ->check(checkRendererName)
        ->excludes(headless);
    app_.add_option("--packs", o.packs,
                    "play only these packs of the assets' packs/ folder, named by their\n"
                    "folders (default: every one, in the order the names sort)")
        ->type_name("NAME[,NAME...]")
        ->delimiter(',')
        ->check(checkPackName);
    app_.add_option("--check-pack", o.checkPackDir,
                    "check the pack in DIR (a folder in an assets' packs/ folder; the\n"
                    "game's shared pictures from --assets, by default the folder that\n"
                    "holds packs/), print each fault as FILE:LINE: message and exit")
        ->type_name("DIR")
        ->excludes(script)
        ->excludes(walkthrough);
    app_.add_flag("--mute", o.mute, "no sound this run (the menu's sound switch is kept as it is)");
    app_.add_option("--density", densityText_,
                    "draw from the pictures and fonts made for 1, 2 or 3 pixels per design\n"
                    "unit (default: 1 with --headless or --script, else the window's)")
        ->type_name("N")
        ->check(checkDensity);
    app_.add_option("--view-size", viewSizeText_,
                    "with --headless: the offscreen frame's size in pixels, for\n"
                    "screenshots at another size than 480x800")
        ->type_name("WxH")
        ->check(checkViewSize)
        ->needs(headless);
    app_.add_option("--lang", languageText_, languageHelp())
        ->type_name("CODE")
        ->check(checkLanguage);
    app_.add_flag("--verbose", o.verbose,
                  "print debug lines (host requests, missing pictures, the renderer) on\n"
                  "stderr");
  }

  // Call only after CLI11 has parsed without an error. The optionals are dereferenced untested,
  // because the check attached to each option accepted the same text through the same parser.
  std::string finish() {
    Options& o = options_;
    // An empty text means the option was not given, so the default in Options stays. The same
    // holds for the four texts below.
    if (!hostKind_.empty()) o.host = *parseDesktopHostKind(hostKind_);
    if (!rendererName_.empty()) o.renderer = *parseRendererName(rendererName_);
    if (!densityText_.empty()) o.density = densityText_[0] - '0';
    // Stores what languageFor() returns and not what was typed, so a system's spelling does not
    // travel further.
    if (!languageText_.empty()) o.language = std::string(languageFor(languageText_));
    if (!viewSizeText_.empty()) std::tie(o.viewWidth, o.viewHeight) = *parseViewSize(viewSizeText_);
    // The number alone cannot tell "--monkey 0" from no --monkey, since monkeySeed_ starts at 0;
    // the option's count can.
    if (monkey_->count() > 0) o.monkeySeed = monkeySeed_;
    // The cast cannot overflow, because the option's transform refuses anything above
    // kLargestCount.
    o.monkeyEvents = static_cast<long>(monkeyEvents_);
    // The test for empty must come first: fitsAScriptLine() reads the first character without
    // looking at the length.
    if (!o.shotsDir.empty() && !fitsAScriptLine(o.shotsDir)) {
      return "--shots: the walkthrough's screenshot lines cannot carry a folder that starts "
             "with a blank, holds a control character or has a '#' after a blank";
    }
    // Which of these makes a headless run is more than CLI11's needs and excludes can say.
    if (o.headless && o.scriptPath.empty() && o.contactSheetPath.empty() && !o.walkthrough &&
        !o.monkeySeed && o.checkPackDir.empty()) {
      return "--headless needs --script FILE (there is nobody to play)";
    }
    return "";
  }

  // A pack is a folder of the packs/ folder, named by its own name alone.
  static std::string checkPackName(const std::string& name) {
    // "." and ".." hold no separator, so they need naming. Both kinds of slash are refused on
    // every system, which keeps a name to a single path component.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos) {
      return "a pack is named by its folder's name alone, not \"" + name + "\"";
    }
    return "";
  }

  // A script's line ends at a control character and its comment starts at a '#' that begins a
  // word; a screenshot's file name starts after the blanks that follow the command.
  static bool fitsAScriptLine(std::string_view folder) {
    // Refusing a leading '#' here also lets the loop below look at folder[i - 1], since a '#' is
    // then never at index 0.
    if (folder.front() == ' ' || folder.front() == '\t' || folder.front() == '#') return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
      // Where char is signed, the bytes of a UTF-8 name would be negative and count as control
      // characters without this cast.
      const auto c = static_cast<unsigned char>(folder[i]);
      if (c < 0x20 || c == 0x7f) return false;
      // "room#1" passes, while "my #1" is refused because the script line would be cut after "my
      // ".
      if (c == '#' && (folder[i - 1] == ' ' || folder[i - 1] == '\t')) return false;
    }
    return true;
  }

  // The monkey counts its events in a long.
  static constexpr std::uint64_t kLargestCount = std::numeric_limits<long>::max();

  Options& options_;
  CLI::App app_{"", "roomcode"};
  std::string hostKind_;
  std::string rendererName_;
  std::string densityText_;
  std::string languageText_;
  std::string viewSizeText_;
  std::uint64_t monkeySeed_ = 0;
  // Starts from the default in Options, so finish() can assign it whether or not --events was
  // given.
  std::uint64_t monkeyEvents_ = static_cast<std::uint64_t>(Options().monkeyEvents);
  // Owned by app_ and set in addOptions(); kept only so that finish() can ask for its count.
  CLI::Option* monkey_ = nullptr;
};

}  // namespace

// Read `error` before `options`: after a failure some fields may already have been set.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  parsed.error = CommandLine(parsed.options).parse(arguments);
  return parsed;
}

const char* usageText() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid
  // and must not be freed. Asking for help needs no parse, so `unused` serves only as something to
  // bind to.
  static const std::string text = [] {
    Options unused;
    return CommandLine(unused).help();
  }();
  return text.c_str();
}

}  // namespace roomcode
