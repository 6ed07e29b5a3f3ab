# String, UnicodeString with its conversions, and Options (which reads with the tokenizer). The
# conversion kernels of each vector level are a file of their own (AVX2's a table and a file per
# family of conversions); the kernels that are one algorithm at every width are written once
# (vector_steps.h) and the tables from one list (transcoders.def).
kiv_add_component(kiv_strings
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode_neon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transcode_sse2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode_string.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf16_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8_decode_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8_encode_avx2.cpp
  DEPENDS kiv_config kiv_platform kiv_simd)

kiv_simd_sources(kiv_strings sse2 ${CMAKE_CURRENT_LIST_DIR}/transcode_sse2.cpp)
kiv_simd_sources(kiv_strings avx2
  ${CMAKE_CURRENT_LIST_DIR}/transcode_avx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf16_avx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_decode_avx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_encode_avx2.cpp)
kiv_simd_sources(kiv_strings neon ${CMAKE_CURRENT_LIST_DIR}/transcode_neon.cpp)
