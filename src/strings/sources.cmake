# Sources of this subsystem: target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/options.cpp)

# String and UnicodeString. The vector kernels of each level are a file of their own; the AVX2
# one alone is compiled for AVX2 and runs only where the CPU has it.
target_sources(kiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transcode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transcode_avx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transcode_sse2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unicode_string.cpp)
# The AVX2 kernels are built for AVX2 where the compiler targets x86-64 and vector kernels are
# on; elsewhere the file compiles to nothing.
if(KIV_SIMD AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(kiv_avx2_options -mavx2)
  # MinGW-w64's GCC keeps the stack 16-byte aligned and cannot align a spilled 32-byte vector;
  # the assembler then writes every aligned vector move as an unaligned one.
  if(MINGW)
    list(APPEND kiv_avx2_options -Wa,-muse-unaligned-vector-move)
  endif()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/transcode_avx2.cpp
    TARGET_DIRECTORY kiv_core PROPERTIES COMPILE_OPTIONS "${kiv_avx2_options}")
endif()
