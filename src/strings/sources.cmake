# Sources of this subsystem: target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/options.cpp)
