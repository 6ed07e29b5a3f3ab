# Operating-system services behind one interface (platform.h): platform.cpp holds the portable
# bodies and includes Unix/platform.inc or Windows/platform.inc for the calls that differ.
kiv_add_component(kiv_platform SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/decimal_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system.cpp)
if(WIN32)
  target_link_libraries(kiv_platform PUBLIC ws2_32)
endif()
