# A tree that builds the code another way (under a sanitizer, by a second compiler, for the
# web page's tools) would draw the same pictures, and drawing them is a third of its build. It
# shares the assets of the tree ROOMCODE_SHARED_ASSETS_FROM names instead: its asset folders are
# links to that tree's, and its roomcode_assets brings that tree's up to date.
function(roomcode_share_assets from)
  if(NOT EXISTS ${from}/CMakeCache.txt)
    message(FATAL_ERROR "ROOMCODE_SHARED_ASSETS_FROM: ${from} is no configured build tree "
                        "(scripts/build configures build/release first)")
  endif()
  foreach(density IN LISTS ROOMCODE_ASSET_DENSITIES)
    roomcode_density_dir(${density} link)
    string(REPLACE ${CMAKE_BINARY_DIR} ${from} shared ${link})
    # What this tree once drew itself would stand in the link's way.
    if(IS_DIRECTORY ${link} AND NOT IS_SYMLINK ${link})
      file(REMOVE_RECURSE ${link})
    endif()
    file(CREATE_LINK ${shared} ${link} SYMBOLIC)
  endforeach()
  add_custom_target(roomcode_assets ALL
    COMMAND ${CMAKE_COMMAND} --build ${from} --target roomcode_assets
    COMMENT "Bringing the assets shared from ${from} up to date" USES_TERMINAL VERBATIM)
endfunction()

roomcode_share_assets(${ROOMCODE_SHARED_ASSETS_FROM})
