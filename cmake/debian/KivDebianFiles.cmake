# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged components before the Debian packages are
# made, so that a plain `cmake --install` stays free of Debian's layout: each package gets its
# copyright file and changelog under /usr/share/doc/<package>/, and manual pages are compressed,
# as Debian's policy asks of every binary package.

# The release date is the one CHANGELOG.md gives this version, so a release without its entry
# there cannot be packaged.
file(STRINGS ${CPACK_KIV_SOURCE_DIR}/CHANGELOG.md heading
     REGEX "^## \\[${CPACK_PACKAGE_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(NOT heading)
  message(FATAL_ERROR "CHANGELOG.md has no entry '## [${CPACK_PACKAGE_VERSION}] - YYYY-MM-DD'")
endif()
string(REGEX REPLACE ".* - " "" release_date "${heading}")
execute_process(COMMAND date -u -R -d "${release_date} 12:00" OUTPUT_VARIABLE release_date
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# gzip -9n: best compression and no time stamp, as Debian's tools compress.
function(kiv_gzip file)
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${component})
  set(doc ${root}/usr/share/doc/${package})

  file(MAKE_DIRECTORY ${doc})
  file(COPY ${CPACK_KIV_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${doc})
  file(WRITE ${doc}/changelog
"${package} (${CPACK_PACKAGE_VERSION}) stable; urgency=medium

  * Lumo.KIV.Core ${CPACK_PACKAGE_VERSION}: the changes are listed in CHANGELOG.md of the
    library's sources.

 -- ${CPACK_PACKAGE_CONTACT}  ${release_date}
")
  kiv_gzip(${doc}/changelog)

  file(GLOB_RECURSE pages ${root}/usr/share/man/*)
  foreach(page IN LISTS pages)
    if(NOT page MATCHES "\\.gz$")
      kiv_gzip(${page})
    endif()
  endforeach()
endforeach()
