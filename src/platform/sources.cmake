# Operating-system services behind one interface (platform.h): portable bodies here, the calls
# that differ per system in posix/ and windows/.
if(WIN32)
  set(kiv_platform_system windows/platform.cpp)
else()
  set(kiv_platform_system posix/platform.cpp)
endif()
kiv_add_component(kiv_platform SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decimal_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/${kiv_platform_system})
if(WIN32)
  target_link_libraries(kiv_platform PUBLIC ws2_32)
endif()
