target_sources(kiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/latin1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unicode_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp)
# Sources of this subsystem: target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/options.cpp)
