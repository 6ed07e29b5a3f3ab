# The vector wing's one decision of which instruction-set families this build holds kernels for,
# from KIV_SIMD, the target processor and the compiler (the kernels use GCC and clang intrinsics
# and builtins). Every component and everything compiled against one sees the result as
# KIV_SIMD_X86 and KIV_SIMD_NEON (src/simd/features.h).
set(kiv_simd_x86 OFF)
set(kiv_simd_neon OFF)
if(KIV_SIMD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(kiv_simd_x86 ON)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(kiv_simd_neon ON)
  endif()
endif()
set(KIV_SIMD_DEFINITIONS KIV_SIMD_X86=$<BOOL:${kiv_simd_x86}> KIV_SIMD_NEON=$<BOOL:${kiv_simd_neon}>)

# kiv_simd_sources(TARGET LEVEL SOURCES...): kernel files of one level (sse2, avx2, avx512,
# neon), compiled with that level's instructions; the dispatch reaches them only where the CPU
# runs the level. Each file tests its family's macro, so on other targets and with the vector
# kernels off it compiles to nothing. SSE2 and NEON are their architecture's baseline. MinGW-w64's
# GCC keeps the stack 16-byte aligned and cannot align a spilled wider vector; the assembler then
# writes every aligned vector move as an unaligned one.
function(kiv_simd_sources target level)
  if(level STREQUAL "avx2")
    set(options -mavx2)
  elseif(level STREQUAL "avx512")
    # Exactly the subsets that cpu_features.cpp tests before the level runs.
    set(options -mavx2 -mavx512f -mavx512bw)
  elseif(level STREQUAL "sse2" OR level STREQUAL "neon")
    return()
  else()
    message(FATAL_ERROR "kiv_simd_sources: no vector level named ${level}")
  endif()
  if(NOT kiv_simd_x86)
    return()
  endif()
  if(MINGW)
    list(APPEND options -Wa,-muse-unaligned-vector-move)
  endif()
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${options}")
  # For the test that none of them holds a function other files share (tests/simd).
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    set_property(GLOBAL APPEND PROPERTY KIV_SIMD_LEVEL_FILES ${name})
  endforeach()
endfunction()
