include(CMakePackageConfigHelpers)

# Three install components, which the packages follow: Runtime is what a program that uses the
# library needs at run time, Development what building against it needs, Tools the kiv program.
install(TARGETS kiv_core EXPORT KivCoreTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

set(KIV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KivCore)
install(EXPORT KivCoreTargets NAMESPACE Kiv:: DESTINATION ${KIV_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KivCoreConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KivCoreConfig.cmake INSTALL_DESTINATION ${KIV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KivCoreConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KivCoreConfig.cmake ${PROJECT_BINARY_DIR}/KivCoreConfigVersion.cmake
  DESTINATION ${KIV_CMAKE_DIR} COMPONENT Development)

get_target_property(KIV_OUTPUT_NAME kiv_core OUTPUT_NAME)
# The Windows SDK is unpacked wherever its user likes: its pkg-config file finds the prefix from
# its own folder. Elsewhere the prefix is the one installed to, as distributions expect.
if(WIN32)
  file(RELATIVE_PATH kiv_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" kiv_pc_to_prefix "${kiv_pc_to_prefix}")
  set(KIV_PC_PREFIX "\${pcfiledir}/${kiv_pc_to_prefix}")
else()
  set(KIV_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv-core.pc.in ${PROJECT_BINARY_DIR}/kiv-core.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kiv-core.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development)

# The DLL and kiv.exe load the MinGW C++ runtime as DLLs (one heap, one std::cout with their
# callers), so an installed bin/ carries them: a Windows machine has no MinGW of its own.
if(MINGW)
  include(${CMAKE_CURRENT_LIST_DIR}/KivMingwRuntime.cmake)
  kiv_mingw_runtime_dlls(kiv_runtime_dlls)
  install(FILES ${kiv_runtime_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  # The compiler's copies carry their debug information (libstdc++-6.dll is 23 MB of it); a
  # stripping install (cpack, `cmake --install --strip`) strips them as it strips our own.
  foreach(dll IN LISTS kiv_runtime_dlls)
    get_filename_component(name "${dll}" NAME)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT Runtime)
  endforeach()
endif()
