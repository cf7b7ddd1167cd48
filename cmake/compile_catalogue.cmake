# Checks one translator's catalogue and compiles it for the game, then says which of its texts
# the game will show in English: those left untranslated and those marked fuzzy (msgfmt leaves
# a fuzzy translation out of what it compiles).
#
#   cmake -DMSGFMT=... -DMSGATTRIB=... -DPO=<lang>.po -DOUTPUTS="a.mo;b.mo" -P compile_catalogue.cmake

foreach(variable MSGFMT MSGATTRIB PO OUTPUTS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "compile_catalogue.cmake: -D${variable}=... is missing")
  endif()
endforeach()

list(GET OUTPUTS 0 first_output)
get_filename_component(output_dir ${first_output} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
execute_process(COMMAND ${MSGFMT} --check -o ${first_output} ${PO}
  RESULT_VARIABLE failed ERROR_VARIABLE problems)
if(failed)
  message(FATAL_ERROR "${PO}: msgfmt --check refuses it:\n${problems}")
endif()
foreach(output IN LISTS OUTPUTS)
  if(NOT output STREQUAL first_output)
    get_filename_component(dir ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${first_output} ${output} ONLY_IF_DIFFERENT)
  endif()
endforeach()

get_filename_component(language ${PO} NAME_WE)
foreach(kind untranslated only-fuzzy)
  execute_process(COMMAND ${MSGATTRIB} --${kind} --no-obsolete --no-wrap ${PO}
    OUTPUT_VARIABLE entries RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PO}: msgattrib --${kind} failed")
  endif()
  # A text with line breaks continues on lines of its own; the header's empty id is no text.
  string(REGEX MATCHALL "\nmsgid \"[^\n]*\"(\n\"[^\n]*\")*" ids "\n${entries}")
  set(word "untranslated")
  if(kind STREQUAL "only-fuzzy")
    set(word "fuzzy")
  endif()
  foreach(id IN LISTS ids)
    string(REGEX REPLACE "^\nmsgid " "" id "${id}")
    string(REPLACE "\"\n\"" "" id "${id}")
    if(id STREQUAL "\"\"")
      continue()
    endif()
    message("${language}: ${word}, shown in English: ${id}")
  endforeach()
endforeach()
