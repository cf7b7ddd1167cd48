#pragma once
// The languages the game speaks, and which of them a player gets: the one chosen on the main
// menu (kept in the store), else the first the system prefers that the game has, else English.
// A run's --lang overrides both without changing the store.
//
// Texts are written in English in the game's sources and data; a screen shows
// `text(game, english)`, the chosen catalogue's translation where there is one.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace roomcode {

class Game;

struct Language {
  std::string_view code;     // the catalogue's name: assets/locale/<code>.po
  std::string_view ownName;  // how the language's speakers write its name
};

inline constexpr std::string_view kEnglish = "en";
inline constexpr std::array<Language, 11> kLanguages{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"it", "Italiano"},
    {"pt_BR", "Português (Brasil)"},
    {"pl", "Polski"},
    {"tr", "Türkçe"},
    {"ru", "Русский"},
    {"ja", "日本語"},
    {"zh_CN", "简体中文"},
}};

// The store's key for the player's choice.
inline constexpr std::string_view kLanguageKey = "Language";

// The game's language for a locale as a system or a player writes it ("de_AT", "pt-BR", "zh",
// "ja-JP"), or empty where the game has none for it.
std::string_view languageFor(std::string_view locale);
// The first of a system's preferred locales the game speaks, else English.
std::string_view preferredLanguage(const std::vector<std::string>& locales);

namespace language {

// Reads the language's catalogue and points the pictures and fonts at its own versions.
// A language the game does not have is a caller's mistake.
void use(Game& game, std::string_view code);
// What the player chose on the main menu: used now and kept for the next start.
void choose(Game& game, std::string_view code);
// The language of the store's choice, or the system's.
std::string_view stored(const Game& game);

}  // namespace language

// The text the player reads for `english` in the game's language.
std::string text(const Game& game, std::string_view english);
// The same for a text with a number in it ("LEVEL %d"): the translation with the number in
// place of its %d.
std::string textWithNumber(const Game& game, std::string_view english, int number);

}  // namespace roomcode
