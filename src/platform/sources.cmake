target_sources(kiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/decimal_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system.cpp)

if(WIN32)
  target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/platform.cpp)
  target_link_libraries(kiv_core PRIVATE ws2_32)
else()
  target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/posix/platform.cpp)
endif()
target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
