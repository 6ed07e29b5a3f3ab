# cmake -DNM=... -DOBJECTS=a.o|b.o|... -DLEVEL_FILES=x.cpp|y.cpp
#       -P level_objects_share_nothing.cmake
#
# A file compiled for a level above its architecture's baseline must define no function that other
# files share (an inline function or template instance of external linkage, a weak symbol): the
# linker keeps one copy of each for every caller, and if it keeps this one, a caller on a CPU
# without the level meets its instructions. A symbol of the level's own namespace (a file is named
# for its level, `*_avx2.cpp`) is exempt: only files of that level can define it; so is the
# compiler's own pointer to the exception personality routine (`DW.ref.`, data, not code).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" objects "${OBJECTS}")
string(REPLACE "|" ";" level_files "${LEVEL_FILES}")
set(checked 0)
set(shared "")
foreach(object ${objects})
  get_filename_component(name ${object} NAME)
  string(REGEX REPLACE "\\.(o|obj)$" "" source ${name})
  if(NOT source IN_LIST level_files)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND ${NM} -C --defined-only ${object} OUTPUT_VARIABLE symbols
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]* [WVu] [^\n]*" weak "${symbols}")
  string(REGEX REPLACE "^.*_([a-z0-9]+)\\.[a-z]+$" "\\1" level ${source})
  foreach(symbol ${weak})
    if(NOT symbol MATCHES "KIV::detail::${level}::" AND NOT symbol MATCHES " DW\\.ref\\.")
      string(APPEND shared "  ${source}: ${symbol}\n")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no object of a level's file among those given")
endif()
if(shared)
  message(FATAL_ERROR
          "files compiled for a vector level define functions other files share:\n${shared}")
endif()
message(STATUS "${checked} objects of the levels' files define no shared function")
