# Writes sizes.json, the bytes of the files the loading bar counts, as the page reads them: a
# server that compresses sends fewer, and its Content-Length says nothing of the whole. Beside
# them, where each JPEG of a density's starting package lies in its data, so that the page can
# have the browser decode them as soon as the bytes have come, before the game's code is ready
# to unpack the package.
#   cmake -DSITE=folder -P write_sizes.cmake
file(GLOB counted RELATIVE "${SITE}" "${SITE}/index.wasm" "${SITE}/assets-*.data")
list(SORT counted)
set(entries "")
foreach(name IN LISTS counted)
  file(SIZE "${SITE}/${name}" size)
  list(APPEND entries "\"${name}\": ${size}")
endforeach()
file(GLOB start_packages RELATIVE "${SITE}" "${SITE}/assets-?x.js")
list(SORT start_packages)
set(packages "")
set(kFileEntry "\"filename\": \"([^\"]+\\.jpg)\", \"start\": ([0-9]+), \"end\": ([0-9]+)")
foreach(script IN LISTS start_packages)
  file(READ "${SITE}/${script}" text)
  string(REGEX MATCHALL "${kFileEntry}" found "${text}")
  set(pictures "")
  foreach(entry IN LISTS found)
    string(REGEX REPLACE "${kFileEntry}" "\"\\1\": [\\2, \\3]" picture "${entry}")
    list(APPEND pictures "${picture}")
  endforeach()
  list(JOIN pictures ", " pictures)
  string(REPLACE ".js" ".data" data "${script}")
  list(APPEND packages "\"${data}\": {${pictures}}")
endforeach()
list(JOIN packages ",\n    " packages)
list(APPEND entries "\"startPictures\": {\n    ${packages}\n  }")
list(JOIN entries ",\n  " body)
file(CONFIGURE OUTPUT "${SITE}/sizes.json" CONTENT "{\n  ${body}\n}\n" @ONLY)
