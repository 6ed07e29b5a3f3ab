# Affine transforms and the point-set algorithms, on the correctly rounded numerics; the point-set
# algorithms report on the debug channel. Results must agree bit for bit on every build, so no
# source here forms fused multiply-adds.
set(kiv_geometry_sources
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform_apply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/affine_transform_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/equal_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/identify_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_sort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_vertices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_vertices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_in_triangle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/small_sweep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sweep_window.cpp)
kiv_add_component(kiv_geometry SOURCES ${kiv_geometry_sources} DEPENDS kiv_numerics kiv_diagnostics)
kiv_strict_floating_point(kiv_geometry ${kiv_geometry_sources})
