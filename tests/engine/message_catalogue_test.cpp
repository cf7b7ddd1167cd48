/*
 * Checks the reader of compiled gettext catalogues against a sample file, as it stands and with
 * bytes changed in memory. Each test loads its own copy, parses it and looks at the translations
 * or the error text. Changed copies are made by overwriting 32-bit words, with table positions
 * read from the sample's own header.
 */
#include "engine/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

std::string sampleBytes() {
  std::ifstream in(ROOMCODE_SAMPLE_CATALOGUE, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void putWord(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t wordAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended where char
    // is signed, which would set the bits above it too.
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

TEST(MessageCatalogue, ReadsWhatMsgfmtMakesAndLeavesTheRestInEnglish) {
  std::string error;
  const auto catalogue = MessageCatalogue::parse(sampleBytes(), &error);
  ASSERT_TRUE(catalogue) << error;
  const struct {
    const char* source;
    const char* shown;
  } cases[] = {
      {"Rating opens on the phone", "Bewertung öffnet sich auf dem Telefon"},
      {"Two lines\nof text", "Zwei Zeilen\nText"},
      {"Arrow keys tilt", "Arrow keys tilt"},  // fuzzy: left out by msgfmt
      {"Tilt the phone", "Tilt the phone"},    // untranslated
      {"", ""},                                // the header is no text
      {"Not in the catalogue", "Not in the catalogue"},
  };
  for (const auto& c : cases) EXPECT_EQ(catalogue->translate(c.source), c.shown) << c.source;
  EXPECT_EQ(catalogue->size(), 2u);
}

TEST(MessageCatalogue, RefusesBytesThatPointOutsideThemselves) {
  const std::string good = sampleBytes();
  // The header is seven words, 28 bytes; a shorter or unreadable sample stops here, before the
  // reads at 8, 12 and 16.
  ASSERT_GT(good.size(), 28u);
  const std::uint32_t count = wordAt(good, 8);
  const std::uint32_t sources = wordAt(good, 12);
  const std::uint32_t translations = wordAt(good, 16);
  // A table entry is a length word, then an offset word, so translations + 4 is the first
  // translation's offset and sources + 8 * (count - 1) the last source's length. A table at
  // 0xFFFFFFF8 wraps in 32-bit sums: with three entries its end would come out as 16.
  const auto with = [&good](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    putWord(bytes, at, value);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a header cut short", good.substr(0, 20)},
      {"another magic number", with(0, 0x12345678)},
      {"an unknown major revision", with(4, 0x00010000)},
      {"more entries than the tables hold", with(8, 0x10000000)},
      {"a source table past the end", with(12, static_cast<std::uint32_t>(good.size()))},
      {"a translation table that wraps", with(16, 0xFFFFFFF8)},
      {"a string's offset past the end", with(translations + 4, 0xFFFFFF00)},
      {"a string's length past the end", with(sources + 8 * (count - 1), 0x7FFFFFFF)},
      {"a string without its NUL", with(sources, wordAt(good, sources) + 1)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(MessageCatalogue::parse(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(MessageCatalogue, ReadsACatalogueWrittenBigEndian) {
  std::string bytes = sampleBytes();
  // Every word of the header and both tables, byte-swapped: what a big-endian machine writes.
  const std::uint32_t sources = wordAt(bytes, 12);
  // The swap ends with the translation table, which is taken to lie after the source table; the
  // texts are single bytes and have no byte order.
  const std::uint32_t tablesEnd = wordAt(bytes, 16) + 8 * wordAt(bytes, 8);
  for (std::size_t at = 0; at + 4 <= tablesEnd; at += 4) {
    if (at >= 28 && at < sources) continue;  // between header and tables
    std::swap(bytes[at], bytes[at + 3]);
    std::swap(bytes[at + 1], bytes[at + 2]);
  }
  std::string error;
  const auto catalogue = MessageCatalogue::parse(bytes, &error);
  ASSERT_TRUE(catalogue) << error;
  EXPECT_EQ(catalogue->translate("Two lines\nof text"), "Zwei Zeilen\nText");
}

}  // namespace
}  // namespace engine
