# Where a build tree's assets lie, for the tree that draws them and for one that shares them.
set(ROOMCODE_ASSET_DIR ${CMAKE_BINARY_DIR}/assets CACHE INTERNAL "Where the built assets go")
set(ROOMCODE_ASSET_DENSITIES 1 2 3 CACHE INTERNAL "The densities the assets are built for")

# The folder of one density's set: assets, assets@2x, assets@3x.
function(roomcode_density_dir density out)
  if(density EQUAL 1)
    set(${out} ${ROOMCODE_ASSET_DIR} PARENT_SCOPE)
  else()
    set(${out} ${ROOMCODE_ASSET_DIR}@${density}x PARENT_SCOPE)
  endif()
endfunction()

# The catalogues' tools; the tests compile a catalogue of their own with them too.
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGATTRIB msgattrib REQUIRED)
