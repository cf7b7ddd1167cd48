#include "game/app/language.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <optional>

#include "engine/bitmap_font.h"
#include "engine/key_value_store.h"
#include "engine/texture_cache.h"
#include "game/app/game.h"

namespace roomcode {
namespace {

// A catalogue of a few hundred short texts is some tens of kilobytes.
constexpr std::size_t kMaxCatalogueBytes = 1024 * 1024;

// Where a system names a language the game has under another of its forms.
struct LanguageAlias {
  std::string_view language;  // lower case, before any region
  std::string_view code;
};
constexpr LanguageAlias kAliases[] = {{"pt", "pt_BR"}, {"zh", "zh_CN"}};

std::optional<std::size_t> indexOf(std::string_view code) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i].code == code) return i;
  }
  return std::nullopt;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view languageFor(std::string_view locale) {
  // "de_DE.UTF-8" and "sr@latin" carry an encoding or a variant after the region.
  locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
  std::string written(locale);
  std::replace(written.begin(), written.end(), '-', '_');
  for (const Language& language : kLanguages) {
    if (lowered(language.code) == lowered(written)) return language.code;
  }
  const std::string base = lowered(written.substr(0, written.find('_')));
  for (const LanguageAlias& alias : kAliases) {
    if (alias.language == base) return alias.code;
  }
  for (const Language& language : kLanguages) {
    if (language.code == base) return language.code;
  }
  return {};
}

std::string_view preferredLanguage(const std::vector<std::string>& locales) {
  for (const std::string& locale : locales) {
    if (const std::string_view code = languageFor(locale); !code.empty()) return code;
  }
  return kEnglish;
}

namespace language {

namespace {

// The catalogue at `path`, or none (and a line on stderr where it is there but unreadable).
std::optional<engine::MessageCatalogue> readCatalogue(Game& game, const std::string& path) {
  std::string bytes;
  std::string error;
  if (!game.textures().readFile(path, kMaxCatalogueBytes, bytes, &error)) {
    game.textures().reportProblem("roomcode: cannot read " + path + ": " + error);
    return std::nullopt;
  }
  std::optional<engine::MessageCatalogue> read = engine::MessageCatalogue::parse(bytes, &error);
  if (!read) game.textures().reportProblem("roomcode: cannot use " + path + ": " + error);
  return read;
}

}  // namespace

// The game's own texts, then each pack's hints from the pack's own catalogue where it has one.
void use(Game& game, std::string_view code) {
  assert(indexOf(code) && "language::use: a code the game has no language for.");
  engine::MessageCatalogue catalogue;
  if (code != kEnglish) {
    const std::string file = "locale/" + std::string(code) + ".mo";
    if (auto read = readCatalogue(game, file)) catalogue = std::move(*read);
    for (const Pack& pack : game.rooms().packs()) {
      const std::string path = pack.folder + "/" + file;
      if (!game.textures().hasFile(path)) continue;
      if (auto read = readCatalogue(game, path)) catalogue.addMissing(*read);
    }
  }
  game.setLanguage(std::string(code), std::move(catalogue));
  game.textures().setLanguageFolder(code == kEnglish ? "" : std::string(code));
  game.fonts().forgetAll();
}

// The store keeps a language by its place in kLanguages, from 1 (0: none chosen), as it keeps
// only numbers: the list only ever grows at its end.
void choose(Game& game, std::string_view code) {
  use(game, code);
  engine::KeyValueStore& store = game.store();
  store.setInt(kLanguageKey, static_cast<int>(*indexOf(code)) + 1);
  store.flush();
}

std::string_view stored(const Game& game) {
  const int place = game.store().getInt(kLanguageKey, 0);
  if (place >= 1 && place <= static_cast<int>(kLanguages.size())) {
    return kLanguages[static_cast<std::size_t>(place - 1)].code;
  }
  return preferredLanguage(game.app().platform().preferredLocales());
}

}  // namespace language

std::string text(const Game& game, std::string_view english) {
  return std::string(game.catalogue().translate(english));
}

std::string textWithNumber(const Game& game, std::string_view english, int number) {
  std::string shown = text(game, english);
  // msgfmt --check holds a translation to the %d its source has.
  if (const std::size_t at = shown.find("%d"); at != std::string::npos) {
    shown.replace(at, 2, std::to_string(number));
  }
  return shown;
}

}  // namespace roomcode
