# Sources of this subsystem: target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)

# Affine transforms: bit-for-bit results on every build, so no fused multiply-adds.
set(KIV_AFFINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform_apply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform_impl.cpp)
target_sources(kiv_core PRIVATE ${KIV_AFFINE_SOURCES})
kiv_strict_floating_point(${KIV_AFFINE_SOURCES})
