# Channels, levels per scope, output streams and files, breakpoints, call trace.
kiv_add_component(kiv_diagnostics
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/breakpoint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channel_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/debug.cpp
    ${CMAKE_CURRENT_LIST_DIR}/debug_manager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/debug_manager_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/level_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/level_site.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_prefix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prefix_buffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prefix_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thread_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace.cpp
  DEPENDS kiv_config kiv_platform)
