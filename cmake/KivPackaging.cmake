# The Windows SDK, made by `cpack` from the install tree (preset windows-package): one .zip with
# every install component, and a second one with the debug information of its binaries. The
# Debian packages are built the distribution's way from debian/ (dpkg-buildpackage); CPack makes
# none. scripts/package-test.sh builds both kinds and installs and uses them as a user would.
if(NOT WIN32)
  return()
endif()

# What the SDK says about itself: the licence, the changes, and a readme that names the compiler,
# thread model and exception model the DLL was built with, which its users must match.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v ERROR_VARIABLE kiv_compiler_about)
string(REGEX MATCH "Thread model: ([a-z0-9]+)" _ "${kiv_compiler_about}")
set(KIV_SDK_THREAD_MODEL ${CMAKE_MATCH_1})
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dM -E -x c++ ${CMAKE_CURRENT_LIST_DIR}/sdk/empty.cpp
                OUTPUT_VARIABLE kiv_compiler_macros)
if(kiv_compiler_macros MATCHES "#define __SEH__ ")
  set(KIV_SDK_EXCEPTION_MODEL "SEH (structured exception handling, libgcc_s_seh-1.dll)")
elseif(kiv_compiler_macros MATCHES "#define __USING_SJLJ_EXCEPTIONS__ ")
  set(KIV_SDK_EXCEPTION_MODEL "SJLJ (setjmp/longjmp)")
else()
  set(KIV_SDK_EXCEPTION_MODEL "DWARF-2")
endif()
get_filename_component(KIV_SDK_COMPILER ${CMAKE_CXX_COMPILER} NAME)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/README.txt.in ${PROJECT_BINARY_DIR}/sdk/README.txt
               @ONLY)
foreach(component Runtime Debug)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/sdk/README.txt
          DESTINATION . COMPONENT ${component})
endforeach()

# The binaries of the SDK are stripped; their DWARF goes into <binary>.debug files of a second
# archive, and each stripped binary names its file in a .gnu_debuglink section (with its CRC), so
# that gdb finds them beside the binaries once that archive is unpacked over the SDK's folder. The
# files are made once by the build, since objcopy stamps each file of PE format it writes anew;
# the link is added at install time, since the strip comes with the install itself.
set(kiv_debug_files)
foreach(target_component kiv_core:Runtime kiv:Tools)
  string(REPLACE ":" ";" target_component ${target_component})
  list(GET target_component 0 target)
  list(GET target_component 1 component)
  if(NOT TARGET ${target})
    continue()
  endif()
  # The file's name, known before generation (a target's name expression is not allowed there).
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    string(APPEND name ${CMAKE_EXECUTABLE_SUFFIX})
  else()
    string(APPEND name ${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  set(debug_file ${PROJECT_BINARY_DIR}/sdk/${name}.debug)
  add_custom_command(OUTPUT ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    DEPENDS ${target} VERBATIM)
  list(APPEND kiv_debug_files ${debug_file})
  install(FILES ${debug_file} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Debug)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\"
  \"--add-gnu-debuglink=${debug_file}\"
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\"
  COMMAND_ERROR_IS_FATAL ANY)" COMPONENT ${component})
endforeach()
add_custom_target(kiv_sdk_debug_files ALL DEPENDS ${kiv_debug_files})

set(CPACK_PACKAGE_NAME Lumo.KIV.Core)
set(CPACK_PACKAGE_VENDOR Lumo)
set(CPACK_PACKAGE_VERSION ${KIV_VERSION_FULL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(kiv_sdk_name "Lumo.KIV.Core-${KIV_VERSION_FULL}-windows-x86_64")
set(CPACK_PACKAGE_FILE_NAME ${kiv_sdk_name})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL Runtime Development Tools Documentation Debug)
foreach(component RUNTIME DEVELOPMENT TOOLS DOCUMENTATION)
  set(CPACK_COMPONENT_${component}_GROUP SDK)
endforeach()
set(CPACK_COMPONENT_DEBUG_GROUP Debug)
set(CPACK_ARCHIVE_SDK_FILE_NAME ${kiv_sdk_name})
set(CPACK_ARCHIVE_DEBUG_FILE_NAME ${kiv_sdk_name}-debug)

include(CPack)
