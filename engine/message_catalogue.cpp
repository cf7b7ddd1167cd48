#include "engine/message_catalogue.h"

#include <cstdint>

namespace engine {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;
constexpr std::size_t kEntryBytes = 8;  // a string's length and offset

class MoReader {
 public:
  MoReader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  std::uint32_t word(std::size_t at) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[at + i]);
      value |= static_cast<std::uint32_t>(byte) << (8 * (swapped_ ? 3 - i : i));
    }
    return value;
  }

  // The string a table's entry `index` points at; null when it reaches past the file or lacks
  // the terminating NUL msgfmt writes.
  std::optional<std::string_view> string(std::size_t table, std::size_t index) const {
    const std::size_t entry = table + index * kEntryBytes;
    const std::size_t length = word(entry);
    const std::size_t offset = word(entry + 4);
    if (offset > bytes_.size() || length >= bytes_.size() - offset) return std::nullopt;
    if (bytes_[offset + length] != '\0') return std::nullopt;
    return bytes_.substr(offset, length);
  }

  bool tableFits(std::size_t table, std::size_t count) const {
    return table <= bytes_.size() && count <= (bytes_.size() - table) / kEntryBytes;
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string_view bytes,
                                                        std::string* error) {
  const auto fail = [error](const char* reason) -> std::optional<MessageCatalogue> {
    if (error) *error = reason;
    return std::nullopt;
  };
  if (bytes.size() < kHeaderBytes) return fail("too short for a catalogue's header");
  const std::uint32_t magic = MoReader(bytes, false).word(0);
  if (magic != kMagic && magic != kSwappedMagic) return fail("not a compiled catalogue");
  const MoReader reader(bytes, magic == kSwappedMagic);
  if (reader.word(4) >> 16 != 0) return fail("a catalogue revision this reader does not know");
  const std::size_t count = reader.word(8);
  const std::size_t sources = reader.word(12);
  const std::size_t translations = reader.word(16);
  if (!reader.tableFits(sources, count) || !reader.tableFits(translations, count)) {
    return fail("its tables reach past its end");
  }
  MessageCatalogue catalogue;
  for (std::size_t i = 0; i < count; ++i) {
    const auto source = reader.string(sources, i);
    const auto translation = reader.string(translations, i);
    if (!source || !translation) return fail("a text reaches past its end");
    // A plural entry is looked up by its singular and shows its first form. The empty source
    // is the catalogue's own header, whatever follows it.
    const std::string_view singular = source->substr(0, source->find('\0'));
    const std::string_view first = translation->substr(0, translation->find('\0'));
    if (!singular.empty() && !first.empty()) catalogue.translations_.emplace(singular, first);
  }
  return catalogue;
}

std::string_view MessageCatalogue::translate(std::string_view source) const {
  const auto it = translations_.find(source);
  return it == translations_.end() ? source : std::string_view(it->second);
}

void MessageCatalogue::addMissing(const MessageCatalogue& other) {
  for (const auto& [source, translation] : other.translations_)
    translations_.try_emplace(source, translation);
}

bool MessageCatalogue::has(std::string_view source) const {
  return translations_.find(source) != translations_.end();
}

}  // namespace engine
