// The progress file both ways: whatever parse() accepts is exactly the text serialize() writes
// for what it read, and whatever serialize() writes for values setInt() could hold, parse()
// reads back. The input is read once as a file and once as a recipe for a set of values.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/key_value_store.h"
#include "fuzz/property.h"

namespace {

using engine::KeyValueStore;
using roomcode::requireProperty;
using Values = std::map<std::string, int, std::less<>>;

// What engine/key_value_store.h promises a key may be: 1 to 64 of these characters.
constexpr std::size_t kMaxKeyLength = 64;
constexpr std::string_view kKeyCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.";

void checkFile(std::string_view text) {
  const auto values = KeyValueStore::parse(text);
  if (!values) return;
  for (const auto& entry : *values) {
    requireProperty(KeyValueStore::isValidKey(entry.first), "parse accepted an invalid key");
  }
  const std::string written = KeyValueStore::serialize(*values);
  requireProperty(written == text, "parse accepted a text that serialize does not write");
  requireProperty(KeyValueStore::parse(written) == values,
                  "a parsed file, serialized, parses to other values");
}

std::string keyFrom(FuzzedDataProvider& recipe) {
  std::string key(recipe.ConsumeIntegralInRange<std::size_t>(1, kMaxKeyLength), '\0');
  for (char& c : key) {
    c = kKeyCharacters[recipe.ConsumeIntegralInRange<std::size_t>(0, kKeyCharacters.size() - 1)];
  }
  return key;
}

void checkValues(FuzzedDataProvider& recipe) {
  Values values;
  while (recipe.remaining_bytes() > 0) {
    std::string key = keyFrom(recipe);
    requireProperty(KeyValueStore::isValidKey(key), "a key of the promised characters is invalid");
    values[std::move(key)] = recipe.ConsumeIntegral<int>();
  }
  requireProperty(KeyValueStore::parse(KeyValueStore::serialize(values)) == values,
                  "parse does not read back what serialize wrote");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkFile(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider recipe(data, size);
  checkValues(recipe);
  return 0;
}
