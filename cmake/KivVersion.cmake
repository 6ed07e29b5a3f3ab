# The version a build reports (KIV_VERSION_FULL: kiv --version, kiv/version.h, the packages).
# project(VERSION) names the latest release, and only the commit tagged v<that version> builds as
# that version: any other commit builds as <release>+git<N>.<hash>, N commits past the tag (past
# the first commit while the tag does not exist), which Debian and semantic versioning both order
# after the release and before the next one. A tree without git history (a source archive) builds
# as the release. -DKIV_VERSION_FULL=... wins over all of this: the Debian build passes the
# version of its changelog, so that the package and the program inside it agree.
#
# As a script, `cmake -P cmake/KivVersion.cmake` prints the version that a build of the checkout
# would report (scripts/package-test.sh names its Debian snapshot with it).

# kiv_version_full(OUT SOURCE_DIR RELEASE): the version of a build of SOURCE_DIR's checkout.
function(kiv_version_full out source_dir release)
  set(${out} ${release} PARENT_SCOPE)
  find_program(KIV_GIT git)
  if(NOT KIV_GIT)
    return()
  endif()
  # Only the library's own history counts, not that of a project it was copied into.
  execute_process(COMMAND ${KIV_GIT} -C ${source_dir} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed
                  ERROR_QUIET)
  file(REAL_PATH ${source_dir} real_source_dir)
  if(failed OR NOT top STREQUAL real_source_dir)
    return()
  endif()
  execute_process(COMMAND ${KIV_GIT} -C ${source_dir} rev-parse --short=8 HEAD
                  OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed)
    return()
  endif()
  execute_process(COMMAND ${KIV_GIT} -C ${source_dir} rev-list --count v${release}..HEAD
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_tag
                  ERROR_QUIET)
  if(no_tag)
    execute_process(COMMAND ${KIV_GIT} -C ${source_dir} rev-list --count HEAD
                    OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(NOT count EQUAL 0)
    set(${out} "${release}+git${count}.${hash}" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  get_filename_component(kiv_source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  file(STRINGS ${kiv_source_dir}/CMakeLists.txt kiv_project REGEX "^project\\(.* VERSION ")
  string(REGEX REPLACE ".* VERSION ([0-9.]+).*" "\\1" kiv_release "${kiv_project}")
  kiv_version_full(kiv_version ${kiv_source_dir} ${kiv_release})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${kiv_version})
  return()
endif()

set(KIV_VERSION_FULL "" CACHE STRING
    "The version this build reports; empty: from project(VERSION) and git")
if(NOT KIV_VERSION_FULL)
  kiv_version_full(KIV_VERSION_FULL ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
endif()
