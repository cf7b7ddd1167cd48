# Writes a brotli and a gzip copy beside each file of the site (name.br, name.gz), which
# web/serve.mjs sends to a browser that accepts them; a copy no smaller than its file is left
# out. Copies newer than their file are kept, so a rebuild compresses only what changed.
#   cmake -DSITE=folder -DBROTLI=path -DGZIP=path -P compress_site.cmake
file(GLOB site_files "${SITE}/*")
list(FILTER site_files EXCLUDE REGEX "\\.(br|gz)$")
foreach(site_file IN LISTS site_files)
  if(IS_DIRECTORY "${site_file}")
    continue()
  endif()
  file(SIZE "${site_file}" original_size)
  foreach(coding br gz)
    set(copy "${site_file}.${coding}")
    if(EXISTS "${copy}" AND "${copy}" IS_NEWER_THAN "${site_file}")
      continue()
    endif()
    if(coding STREQUAL "br")
      execute_process(COMMAND "${BROTLI}" --quality=11 --force --keep "${site_file}"
                      COMMAND_ERROR_IS_FATAL ANY)
    else()
      # -n: no name or time inside, so that the same file gives the same copy.
      execute_process(COMMAND "${GZIP}" -9 -n --force --keep "${site_file}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(SIZE "${copy}" copy_size)
    if(copy_size GREATER_EQUAL original_size)
      file(REMOVE "${copy}")
    else()
      # The compressors give the copy its file's time, brotli to the second only: dated now, it
      # is seen as made from the file as it is (web/serve.mjs sends no copy older than its file).
      file(TOUCH_NOCREATE "${copy}")
    endif()
  endforeach()
endforeach()
