# Copies a density's assets folder for the page's package with every PNG recompressed by
# optipng: the same pixels in fewer bytes (a third fewer for the game's pictures).
#   cmake -DFROM=folder -DTO=folder -DOPTIPNG=path -P optimise_pictures.cmake
# FROM may be a link to another tree's folder (a tree that shares its assets): its files are
# copied, never the link, so that the other tree's pictures stay as they were drawn.
file(REAL_PATH "${FROM}" FROM)
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}" PATTERN "*.cmake" EXCLUDE PATTERN "CMakeFiles" EXCLUDE)
file(GLOB_RECURSE pictures "${TO}/*.png")
if(pictures)
  execute_process(COMMAND "${OPTIPNG}" -quiet -o2 ${pictures} COMMAND_ERROR_IS_FATAL ANY)
endif()
