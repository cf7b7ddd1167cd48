#pragma once
// A language's translations, read from a compiled gettext catalogue (.mo): what the build makes
// of a translator's .po file. The build's msgfmt leaves fuzzy entries out, so a text a
// translator has not finished reads as the English it was written in.
//
// The reader trusts nothing of the file: every table and string must lie inside it, or the
// file gives no catalogue and one reason.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class MessageCatalogue {
 public:
  // An empty catalogue: every text reads as itself.
  MessageCatalogue() = default;

  // Null and *error set when the bytes are not a catalogue or point outside themselves.
  static std::optional<MessageCatalogue> parse(std::string_view bytes, std::string* error);

  // The translation of `source`, or `source` itself where there is none.
  std::string_view translate(std::string_view source) const;
  bool has(std::string_view source) const;
  // Takes in the other's translations of texts this one has none for.
  void addMissing(const MessageCatalogue& other);
  std::size_t size() const { return translations_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> translations_;
};

}  // namespace engine
