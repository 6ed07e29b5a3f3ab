# The configuration file reader and the tokenizer it shares with option strings.
kiv_add_component(kiv_config
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/configuration_bytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configuration_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configuration_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configuration_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tokenizer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_text.cpp
  DEPENDS kiv_platform)
