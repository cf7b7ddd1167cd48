#pragma once
// The characters a font must draw for a language: those of the texts its catalogue shows, and of
// any other text the font is asked to hold (the language list's names).
//
// A catalogue is a gettext .po file. Of each entry the translations count (msgstr, msgstr[N]);
// the header and a fuzzy entry do not, since the game shows the English text in their place.

#include <string>
#include <string_view>
#include <vector>

namespace roomcode {

struct CatalogueEntry {
  std::string context;  // msgctxt, empty when there is none
  std::string id;       // the English text
  bool fuzzy = false;
  std::vector<std::string> translations;  // msgstr, or msgstr[0], msgstr[1] ...
};

// Every entry but the header, in the file's order. Throws BakeError
// "<sourceName>:<line>: <reason>" where the text is not a catalogue.
std::vector<CatalogueEntry> catalogueEntries(std::string_view poText, std::string_view sourceName);

// The non-empty translations of the entries that are not fuzzy.
std::vector<std::string> catalogueTranslations(std::string_view poText,
                                               std::string_view sourceName);

// The code points of UTF-8 text, line breaks and tabs left out. Throws BakeError
// "<sourceName>: ..." at bytes that are not UTF-8.
std::u32string codePointsOf(std::string_view utf8, std::string_view sourceName);

}  // namespace roomcode
