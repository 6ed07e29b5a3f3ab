# On the Windows leg the tests run under Wine. Wine finds the MinGW C++ runtime DLLs through
# WINEPATH; a small generated launcher sets it (keeps Wine quiet, and its crash debugger off) so that ctest, test
# discovery and any script can run a .exe of this build the same way.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()

find_program(KIV_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_CACHE)
if(NOT KIV_WINE)
  message(WARNING "Wine not found: the Windows tests can be built but not run")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/KivMingwRuntime.cmake)
kiv_mingw_runtime_dlls(_kiv_runtime_dlls)
set(_kiv_winepath "")
foreach(_dll IN LISTS _kiv_runtime_dlls)
  get_filename_component(_dir "${_dll}" DIRECTORY)
  list(APPEND _kiv_winepath "${_dir}")
endforeach()
list(REMOVE_DUPLICATES _kiv_winepath)
set(KIV_WINEPATH "${_kiv_winepath}")

set(KIV_WINE_LAUNCHER ${PROJECT_BINARY_DIR}/kiv-wine)
file(WRITE ${KIV_WINE_LAUNCHER}
"#!/bin/sh
# Generated: runs a Windows program of this build under Wine.
WINEPATH='${KIV_WINEPATH}'
export WINEPATH
WINEDEBUG=\${WINEDEBUG:--all}
export WINEDEBUG
# A test program that crashes or breaks ends with its status instead of starting Wine's debugger.
WINEDLLOVERRIDES=\${WINEDLLOVERRIDES-winedbg.exe=d}
export WINEDLLOVERRIDES
exec '${KIV_WINE}' \"$@\"
")
file(CHMOD ${KIV_WINE_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KIV_WINE_LAUNCHER})
