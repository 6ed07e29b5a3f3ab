target_sources(kiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/configuration_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/configuration_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tokenizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_text.cpp)
