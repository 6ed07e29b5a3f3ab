# Packages made by `cpack` from an install tree: on Linux three Debian packages, one per install
# component; on Windows one .zip SDK holding every component. scripts/package-test.sh builds them
# both and installs and uses them as a user would.
#
# The Debian packages follow the usual split of a shared library: liblumo-kiv-core1 holds only the
# library whose SONAME gives its name, so that a later major version installs beside it;
# liblumo-kiv-core-dev what building against it needs (headers, the unversioned link, CMake
# package, pkg-config file), which a second major version replaces. kiv goes in a package of its
# own, kiv-tools: a program in the library's package would make two major versions of it clash on
# /usr/bin/kiv, and a library user needs no command-line tool.

set(CPACK_PACKAGE_NAME lumo-kiv-core)
set(CPACK_PACKAGE_VENDOR Lumo)
set(CPACK_PACKAGE_CONTACT "Lumo.KIV.Core developers <kiv-core@lumo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/KivCPackOptions.cmake)
set(CPACK_KIV_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# Each description is a summary line, then lines of at most 80 columns (cpack folds none).
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "C++ utility library of the Lumo engineering product
Lumo.KIV.Core is a C++17 shared library that depends on nothing beyond the C++
standard library. It holds diagnostic channels with levels per scope,
breakpoints and call traces; stopwatches and named timers; 3-D affine
transforms; ordering, identification and matching of point sets; Boyer-Moore
search over texts and streams; Latin-1, UTF-8 and UTF-16 strings; option
strings; and environment and system services.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "development files of the Lumo.KIV.Core library
The headers (kiv/*.h), the CMake package KivCore (imported target Kiv::Core)
and the pkg-config file kiv-core.pc, for building programs against the
Lumo.KIV.Core C++ utility library.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool of the Lumo.KIV.Core library
kiv runs the library's main jobs from a shell: identifying, matching and
ordering point sets, affine transforms of point files, searching files for
byte patterns, converting text between Latin-1, UTF-8 and UTF-16, and checking
and showing diagnostics configurations.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS Runtime)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Lumo.KIV.Core-${PROJECT_VERSION}-windows-x86_64")
  # One archive: the SDK is the whole install tree, under a folder named as the archive.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Runtime Development Tools)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The library is not installed on this machine while kiv-tools is made: dpkg-shlibdeps reads
  # the build tree's copy (kiv-tools' dependency on the library comes from the component's own).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME liblumo-kiv-core${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liblumo-kiv-core-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kiv-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/KivDebianFiles.cmake)
endif()

include(CPack)
