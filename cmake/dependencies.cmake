# Every dependency comes from Debian's packages (scripts/setup installs them).

find_package(SDL2 REQUIRED CONFIG)
# Debian's SDL2_image config file rejects any version request, so ask for none.
find_package(SDL2_image REQUIRED CONFIG)
# Built for the web (scripts/web-build) it is a static library only, named for that.
if(NOT TARGET SDL2_image::SDL2_image)
  add_library(SDL2_image::SDL2_image ALIAS SDL2_image::SDL2_image-static)
endif()
find_package(SDL2_mixer REQUIRED CONFIG)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer::SDL2_mixer-static)
endif()
# The program's command line (CLI11), the font baker (FreeType, stb_rect_pack) and the null
# backend of the tests (stb_image) are not built for the web.
if(NOT EMSCRIPTEN)
  find_package(Freetype REQUIRED)
  find_package(CLI11 2 REQUIRED CONFIG)
  # Debian's libstb-dev builds the stb implementations into one library, libstb, so that no
  # source file of ours has to compile them; it ships no CMake config.
  find_path(STB_INCLUDE_DIR stb/stb_rect_pack.h REQUIRED)
  find_library(STB_LIBRARY stb REQUIRED)
  if(NOT TARGET Stb::Stb)
    add_library(Stb::Stb UNKNOWN IMPORTED)
    set_target_properties(Stb::Stb PROPERTIES
      IMPORTED_LOCATION "${STB_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${STB_INCLUDE_DIR}")
  endif()
endif()
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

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

# The phone's host calls go through JNI. Here a JDK (openjdk-17-jdk-headless) lets them be
# built and tested against a real VM: jni.h, the VM library the tests start, and javac for the
# tests' Java classes. Without one the game still builds, without them.
find_package(Java COMPONENTS Development)
# FindJNI looks in a list of folders that misses Debian's JDK when no default-java link is
# installed; the javac on the path knows where its JDK is.
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" roomcode_javac)
  cmake_path(GET roomcode_javac PARENT_PATH roomcode_jdk_bin)
  cmake_path(GET roomcode_jdk_bin PARENT_PATH JAVA_HOME)
endif()
find_package(JNI COMPONENTS JVM)
if(JNI_FOUND AND Java_Development_FOUND)
  set(roomcode_jdk_found ON)
else()
  set(roomcode_jdk_found OFF)
endif()
option(ROOMCODE_JNI "Build the JNI host calls and test them against a Java VM" ${roomcode_jdk_found})
if(ROOMCODE_JNI AND NOT roomcode_jdk_found)
  message(FATAL_ERROR "ROOMCODE_JNI needs a JDK (jni.h, libjvm and javac): run scripts/setup")
endif()
