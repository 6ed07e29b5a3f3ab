# Warnings: every target of the project links kiv_warnings, so that a consumer who adds the
# project with add_subdirectory gets none of them. KIV_WERROR turns them into errors (CI).
option(KIV_WERROR "Treat compiler warnings as errors" OFF)
add_library(kiv_warnings INTERFACE)
target_compile_options(kiv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow
  $<$<BOOL:${KIV_WERROR}>:-Werror>)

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

# kiv_avx2_sources(TARGET SOURCES...): kernels compiled for AVX2, which the dispatch reaches only
# where the CPU has it; on other targets, and with the vector kernels off, they compile to
# nothing. MinGW-w64's GCC keeps the stack 16-byte aligned and cannot align a spilled 32-byte
# vector; the assembler then writes every aligned vector move as an unaligned one.
function(kiv_avx2_sources target)
  if(NOT KIV_SIMD OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    return()
  endif()
  set(options -mavx2)
  if(MINGW)
    list(APPEND options -Wa,-muse-unaligned-vector-move)
  endif()
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
