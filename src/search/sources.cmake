target_sources(kiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scanner_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_algorithms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shift_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_filter.cpp)
