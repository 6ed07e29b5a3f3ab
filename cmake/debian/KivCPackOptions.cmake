# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  # Each package's description opens with a summary line of its own; without this, cpack would put
  # the project's one summary before every package's.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
