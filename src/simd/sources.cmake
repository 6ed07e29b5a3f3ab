# The vector wing: the level detection and the dispatch that every kernel family shares. The
# register operations of each level are headers (sse2/, avx2/, neon/) that the families' kernel
# files include, compiled for their level by kiv_simd_sources (cmake/KivSimd.cmake).
kiv_add_component(kiv_simd SOURCES ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
