# cmake -P check_file_banners.cmake HEADER...: fails unless every header opens its documentation
# with a /// @file banner. Doxygen checks only the members of a documented file or class, so the
# free functions of a header without one would never be reported as undocumented.
math(EXPR last "${CMAKE_ARGC} - 1")
set(missing "")
foreach(i RANGE 3 ${last})
  file(STRINGS "${CMAKE_ARGV${i}}" banner REGEX "^/// @file$")
  if(NOT banner)
    list(APPEND missing "${CMAKE_ARGV${i}}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "Public headers without a '/// @file' banner:\n  ${missing}")
endif()
