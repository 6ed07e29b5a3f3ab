# The correctly rounded numerics: sine, cosine and atan2 with their tables, the wide and
# double-double arithmetic they rest on, and the square root the transforms take. Pure arithmetic
# on the standard library, below everything that computes with it; results must agree bit for bit
# on every build, so no source here forms fused multiply-adds. trigonometry_tables_generator.cpp and
# trigonometry_tables_mpfr.h are not part of the library: the generator writes
# trigonometry_tables.cpp from MPFR, and is built with the tests (tests/numerics/CMakeLists.txt).
set(kiv_numerics_sources
  ${CMAKE_CURRENT_LIST_DIR}/quarter_turns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigonometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigonometry_exact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigonometry_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wide_float.cpp)
kiv_add_component(kiv_numerics SOURCES ${kiv_numerics_sources})
kiv_strict_floating_point(kiv_numerics ${kiv_numerics_sources})
