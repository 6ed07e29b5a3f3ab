include_guard(GLOBAL)

# kiv_mingw_runtime_dlls(VAR): the MinGW C++ runtime DLLs that the library and its programs load,
# as the compiler finds them (real files, so that an install copies the DLL, not a link to it).
function(kiv_mingw_runtime_dlls var)
  set(dlls "")
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
    endif()
    list(APPEND dlls "${path}")
  endforeach()
  set(${var} "${dlls}" PARENT_SCOPE)
endfunction()
