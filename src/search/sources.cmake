# Boyer-Moore search, the one-shot and the incremental scanner, and their kernels.
kiv_add_component(kiv_search
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gram_scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_avx512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_neon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_scalar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe_scan_sse2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prefix_ends.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scanner_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_algorithms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shift_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/two_way.cpp
  DEPENDS kiv_platform kiv_simd)

kiv_simd_sources(kiv_search avx2 ${CMAKE_CURRENT_LIST_DIR}/probe_scan_avx2.cpp)
kiv_simd_sources(kiv_search avx512 ${CMAKE_CURRENT_LIST_DIR}/probe_scan_avx512.cpp)
