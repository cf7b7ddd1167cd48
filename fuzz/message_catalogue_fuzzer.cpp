// Compiled catalogues sit in the assets folder, where anyone can replace them. Whatever the
// bytes, reading stays inside them (the sanitizers watch), a refusal gives its reason, and a
// catalogue that reads holds no more texts than its header counts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/message_catalogue.h"
#include "fuzz/property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto catalogue = engine::MessageCatalogue::parse(bytes, &error);
  if (!catalogue) {
    roomcode::requireProperty(!error.empty(), "a refused catalogue gives no reason");
    return 0;
  }
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < 4; ++i) count |= static_cast<std::uint32_t>(data[8 + i]) << (8 * i);
  const std::uint32_t swapped = __builtin_bswap32(count);
  roomcode::requireProperty(catalogue->size() <= count || catalogue->size() <= swapped,
                            "a catalogue holds more texts than its header counts");
  roomcode::requireProperty(catalogue->translate("") == "", "the header reads as a text");
  return 0;
}
