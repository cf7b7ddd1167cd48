# Writes the scenery drawing of a picture source whose root says how far it bleeds
# (data-bleed="X Y", design units): the same source with the root widened by X on either side
# and heightened by Y above and below, so that the content drawn past the design area shows.
#
#   cmake -DSOURCE=<picture>.svg -DOUTPUT=<scenery>.svg -P scenery_source.cmake
file(READ ${SOURCE} svg)
if(NOT svg MATCHES "<svg [^>]*width=\"([0-9]+)\" height=\"([0-9]+)\" viewBox=\"0 0 [0-9]+ [0-9]+\" data-bleed=\"([0-9]+) ([0-9]+)\"")
  message(FATAL_ERROR "${SOURCE}: the root has no width, height, viewBox and data-bleed to widen")
endif()
math(EXPR width "${CMAKE_MATCH_1} + 2 * ${CMAKE_MATCH_3}")
math(EXPR height "${CMAKE_MATCH_2} + 2 * ${CMAKE_MATCH_4}")
set(root "width=\"${width}\" height=\"${height}\" viewBox=\"-${CMAKE_MATCH_3} -${CMAKE_MATCH_4} ${width} ${height}\"")
string(REGEX REPLACE "width=\"[0-9]+\" height=\"[0-9]+\" viewBox=\"0 0 [0-9]+ [0-9]+\"" "${root}"
  svg "${svg}")
file(WRITE ${OUTPUT} "${svg}")
