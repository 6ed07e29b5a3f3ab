include(CMakePackageConfigHelpers)

install(TARGETS kiv_core EXPORT KivCoreTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(KIV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KivCore)
install(EXPORT KivCoreTargets NAMESPACE Kiv:: DESTINATION ${KIV_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KivCoreConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KivCoreConfig.cmake INSTALL_DESTINATION ${KIV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KivCoreConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KivCoreConfig.cmake ${PROJECT_BINARY_DIR}/KivCoreConfigVersion.cmake
  DESTINATION ${KIV_CMAKE_DIR})

get_target_property(KIV_OUTPUT_NAME kiv_core OUTPUT_NAME)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv-core.pc.in ${PROJECT_BINARY_DIR}/kiv-core.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kiv-core.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
