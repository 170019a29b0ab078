# The two files every Debian package carries in its documentation folder: the copyright file (the
# machine-readable format, made from LICENSE) and the changelog (gzipped, as a native package's
# changelog.gz), both for the game and the score server.
set(CPACK_PACKAGE_CONTACT "The Zantor developers <zantor@example.org>" CACHE STRING
  "Maintainer of the packages, \"Name <address>\"; the changelog names them too")

file(READ "${CMAKE_SOURCE_DIR}/LICENSE" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "PackageDocs.cmake: LICENSE has no \"Copyright (c) ...\" line before its text")
endif()
set(holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" terms)
# In the format, a licence's text is indented by one space and a blank line is " .".
string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " terms "${terms}")
file(CONFIGURE OUTPUT "${ZANTOR_DATA_OUT}/copyright" CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zantor

Files: *
Copyright: ${holders}
License: Expat
 ${terms}
" @ONLY)

# A changelog date is RFC 5322's, as `date -R` writes it.
execute_process(COMMAND date -u -R -d "${ZANTOR_RELEASE_DATE} 12:00:00" OUTPUT_VARIABLE ZANTOR_CHANGELOG_DATE
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "PackageDocs.cmake: date cannot read the release date ${ZANTOR_RELEASE_DATE}")
endif()
configure_file("${ZANTOR_PACKAGING}/changelog.in" "${ZANTOR_DATA_OUT}/changelog" @ONLY)
add_custom_command(
  OUTPUT "${ZANTOR_DATA_OUT}/changelog.gz"
  # -n leaves the time and name out of the archive, so the same changelog gives the same file.
  COMMAND gzip -9 -n -f -k "${ZANTOR_DATA_OUT}/changelog"
  DEPENDS "${ZANTOR_DATA_OUT}/changelog"
  COMMENT "Changelog for the packages"
  VERBATIM)
