# Boyer-Moore search, the one-shot and the incremental scanner, and their kernels.
kiv_add_component(kiv_search
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gram_scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_scalar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_sse2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prefix_ends.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scanner_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_algorithms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shift_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/two_way.cpp
  DEPENDS kiv_platform)

# The AVX2 kernel alone is compiled for AVX2; the dispatch calls it only on processors that run
# it. MinGW does not align the stack beyond 16 bytes, so the assembler turns aligned vector moves
# (of spilled registers, in unoptimised builds) into unaligned ones.
if(KIV_SIMD AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(kiv_avx2_options -mavx2)
  if(MINGW)
    list(APPEND kiv_avx2_options -Wa,-muse-unaligned-vector-move)
  endif()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/probe_scan_avx2.cpp
    TARGET_DIRECTORY kiv_search PROPERTIES COMPILE_OPTIONS "${kiv_avx2_options}")
endif()
