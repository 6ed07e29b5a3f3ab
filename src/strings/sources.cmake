# String, UnicodeString with its conversions, and Options (which reads with the tokenizer). The
# conversion kernels of each vector level are a file of their own.
kiv_add_component(kiv_strings
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode_sse2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode_string.cpp
  DEPENDS kiv_config kiv_platform)

# The AVX2 kernels alone are compiled for AVX2, and run only where the CPU has it; on other
# targets, and with the vector kernels off, the file compiles to nothing.
if(KIV_SIMD AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(kiv_avx2_options -mavx2)
  # MinGW-w64's GCC keeps the stack 16-byte aligned and cannot align a spilled 32-byte vector;
  # the assembler then writes every aligned vector move as an unaligned one.
  if(MINGW)
    list(APPEND kiv_avx2_options -Wa,-muse-unaligned-vector-move)
  endif()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/transcode_avx2.cpp
    TARGET_DIRECTORY kiv_strings PROPERTIES COMPILE_OPTIONS "${kiv_avx2_options}")
endif()
