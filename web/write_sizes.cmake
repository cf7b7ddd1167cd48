# Writes sizes.json, the bytes of the files the loading bar counts, as the page reads them: a
# server that compresses sends fewer, and its Content-Length says nothing of the whole.
#   cmake -DSITE=folder -P write_sizes.cmake
file(GLOB counted RELATIVE "${SITE}" "${SITE}/index.wasm" "${SITE}/assets-*.data")
list(SORT counted)
set(entries "")
foreach(name IN LISTS counted)
  file(SIZE "${SITE}/${name}" size)
  list(APPEND entries "\"${name}\": ${size}")
endforeach()
list(JOIN entries ",\n  " body)
file(CONFIGURE OUTPUT "${SITE}/sizes.json" CONTENT "{\n  ${body}\n}\n" @ONLY)
