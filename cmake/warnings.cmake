# Settings shared by every target of ours: warnings as errors, no floating-point contraction
# (the same inputs must give the same bits in every build), and the sanitizers when asked.

add_library(roomcode_settings INTERFACE)
target_compile_options(roomcode_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
  -ffp-contract=off)
if(ROOMCODE_SANITIZE)
  target_compile_options(roomcode_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(roomcode_settings INTERFACE -fsanitize=address,undefined)
endif()
if(ROOMCODE_SANITIZE_THREAD)
  target_compile_options(roomcode_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(roomcode_settings INTERFACE -fsanitize=thread)
endif()

# GCC 12 at -O3 reports -Wrestrict on plain std::string concatenation (a false positive that
# later GCCs fixed); it is switched off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(roomcode_settings INTERFACE -Wno-restrict)
endif()
