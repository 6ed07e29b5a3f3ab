# Boyer-Moore search, the one-shot and the incremental scanner, and their kernels.
kiv_add_component(kiv_search
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scanner_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_algorithms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shift_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_filter.cpp
  DEPENDS kiv_platform)
