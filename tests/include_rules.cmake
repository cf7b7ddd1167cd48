# How the game's parts may include each other, checked over the sources:
#   · game/levels/ and game/screens/ never include each other: a screen or a room names the
#     screen it goes to by its ScreenId (game/app/navigation.h), and only the table behind it
#     knows every screen;
#   · the catalogue (game/levels/data/) is plain data and includes nothing of the engine;
#   · the game and the entry points (program/, phone/, web/) include no library's private
#     header: the ones left beside the sources in engine/, out of include/.
# Each game folder's rule holds for its sources in game/ and its headers in include/game/.
# Every include that breaks a rule is named, with its file and line.
#
#   cmake -DROOT=<repository> -P include_rules.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${ROOT}/game")
  message(FATAL_ERROR "ROOT must name the repository (it has no game/ folder: '${ROOT}')")
endif()

# Each rule: a folder, then the include prefix its files must not use.
set(rules
  "game/levels" "game/screens/"
  "game/screens" "game/levels/"
  "game/levels/data" "engine/")

set(broken 0)
list(LENGTH rules count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folder)
  list(GET rules ${j} forbidden)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp"
       "${ROOT}/include/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"${forbidden}")
        message(SEND_ERROR "${source}:${number}: ${folder}/ must not include ${forbidden}: ${line}")
        math(EXPR broken "${broken} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# Every header under engine/ is private to its library: what others may include is in include/.
file(GLOB_RECURSE private_headers RELATIVE "${ROOT}" "${ROOT}/engine/*.h")
if(NOT private_headers)
  message(FATAL_ERROR "found no private header under ${ROOT}/engine: the rule would check nothing")
endif()
set(outside)
foreach(folder game include/game program include/program phone include/phone)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND outside ${sources})
endforeach()
# Only the page's entry point: web/ also holds the browser test's node modules.
file(GLOB sources RELATIVE "${ROOT}" "${ROOT}/web/*.h" "${ROOT}/web/*.cpp")
list(APPEND outside ${sources})
foreach(source IN LISTS outside)
  file(STRINGS "${ROOT}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\""
       AND CMAKE_MATCH_1 IN_LIST private_headers)
      message(SEND_ERROR "${source}:${number}: a library's private header: ${line}")
      math(EXPR broken "${broken} + 1")
    endif()
  endforeach()
endforeach()

if(broken EQUAL 0)
  message(STATUS "include rules hold")
endif()
