target_sources(kiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stopwatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer.cpp)
