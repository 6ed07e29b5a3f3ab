# Warnings: every target of the project links kiv_warnings (test code kiv_test_warnings), so that
# a consumer who adds the project with add_subdirectory gets none of them. KIV_WERROR turns them
# into errors (CI).
option(KIV_WERROR "Treat compiler warnings as errors" OFF)
set(kiv_warning_options -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    $<$<BOOL:${KIV_WERROR}>:-Werror>)
add_library(kiv_warnings INTERFACE)
target_compile_options(kiv_warnings INTERFACE ${kiv_warning_options})
# Test code (unit tests, their programs, fuzz targets, benchmarks) indexes its fixtures with int
# throughout. clang's -Wconversion includes changes of signedness, gcc's does not; test code is
# held to gcc's rule on both compilers, the library and the tool to clang's.
add_library(kiv_test_warnings INTERFACE)
target_compile_options(kiv_test_warnings INTERFACE ${kiv_warning_options}
  $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)

# Sanitizer builds: KIV_SANITIZE is a comma list handed to -fsanitize (address,undefined ...).
# They instrument every target, the test programs too, so they stay global.
set(KIV_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
if(KIV_SANITIZE)
  add_compile_options(-fsanitize=${KIV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KIV_SANITIZE})
endif()

# Fuzzing builds instrument every target for libFuzzer's coverage; only the fuzz programs link
# libFuzzer's own main.
if(KIV_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# kiv_strict_floating_point(TARGET SOURCES...): sources whose floating-point results must agree
# bit for bit on every build, so that no compiler forms fused multiply-adds from them.
function(kiv_strict_floating_point target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
endfunction()
