# Sources of this subsystem: target_sources(kiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)

# Affine transforms: bit-for-bit results on every build, so no fused multiply-adds.
set(KIV_AFFINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform_apply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform_impl.cpp)
target_sources(kiv_core PRIVATE ${KIV_AFFINE_SOURCES})
kiv_strict_floating_point(${KIV_AFFINE_SOURCES})
# Point-set algorithms. Distances and the triangle test must agree bit for bit on every build.
set(kiv_mesh_sources
  ${CMAKE_CURRENT_LIST_DIR}/identify_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_sort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_vertices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_vertices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_in_triangle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sweep_window.cpp)
target_sources(kiv_core PRIVATE ${kiv_mesh_sources})
kiv_strict_floating_point(${kiv_mesh_sources})
