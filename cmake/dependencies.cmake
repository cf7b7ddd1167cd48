# Every dependency comes from Debian's packages (scripts/setup installs them).

find_package(SDL2 REQUIRED CONFIG)
# Debian's SDL2_image config file rejects any version request, so ask for none.
find_package(SDL2_image REQUIRED CONFIG)
find_package(Freetype REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# libchipmunk-dev ships neither a CMake config nor a pkg-config file.
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
if(NOT TARGET Chipmunk::Chipmunk)
  add_library(Chipmunk::Chipmunk UNKNOWN IMPORTED)
  set_target_properties(Chipmunk::Chipmunk PROPERTIES
    IMPORTED_LOCATION "${CHIPMUNK_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${CHIPMUNK_INCLUDE_DIR}")
endif()

if(ROOMCODE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ROOMCODE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
