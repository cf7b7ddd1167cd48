# Copies a density's assets folder for the page's package with every PNG recompressed by
# optipng: the same pixels in fewer bytes (a third fewer for the game's pictures).
#   cmake -DFROM=folder -DTO=folder -DOPTIPNG=path -P optimise_pictures.cmake
# The folder may be a link to another build's assets: its own files are copied, not the link,
# so that the recompression never reaches the native game's pictures.
file(REAL_PATH "${FROM}" FROM)
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}" PATTERN "*.cmake" EXCLUDE PATTERN "CMakeFiles" EXCLUDE)
file(GLOB_RECURSE pictures "${TO}/*.png")
if(pictures)
  execute_process(COMMAND "${OPTIPNG}" -quiet -o2 ${pictures} COMMAND_ERROR_IS_FATAL ANY)
endif()
