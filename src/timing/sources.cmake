# Stopwatch and the registry of named timers, which reports on the time channel.
kiv_add_component(kiv_timing
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stopwatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timer.cpp
  DEPENDS kiv_diagnostics kiv_platform)
