#pragma once
// A fuzz target checks properties of what a parser returns. A violated one aborts, which
// libFuzzer treats as a crash: it keeps the input and stops with the message on stderr.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace roomcode {

[[noreturn]] inline void propertyViolated(std::string_view property) {
  std::fprintf(stderr, "fuzz property violated: %.*s\n", static_cast<int>(property.size()),
               property.data());
  std::abort();
}

inline void requireProperty(bool holds, std::string_view property) {
  if (!holds) propertyViolated(property);
}

}  // namespace roomcode
