# String, UnicodeString with its conversions, and Options (which reads with the tokenizer).
kiv_add_component(kiv_strings
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/latin1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode_string.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf16.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  DEPENDS kiv_config kiv_platform)
