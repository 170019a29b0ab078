# The web build as served (docs/web.md): the web app's icons drawn from the game's icon frame by
# the desktop's icon maker (ZANTOR_ICONS_TOOL, a native program: `make web` builds it first), then
# cmake/WebRelease.cmake over the program, the page and the icons into ZANTOR_WEB_SITE.
set(ZANTOR_ICONS_TOOL "" CACHE FILEPATH "The desktop build's zantor-icons, which draws the web app's icons")
if(NOT ZANTOR_ICONS_TOOL OR NOT EXISTS "${ZANTOR_ICONS_TOOL}")
  message(FATAL_ERROR "ZANTOR_ICONS_TOOL: no zantor-icons at \"${ZANTOR_ICONS_TOOL}\" (make web builds it in the desktop build)")
endif()
find_program(ZANTOR_GZIP gzip REQUIRED)
find_program(ZANTOR_BROTLI brotli REQUIRED)

set(ZANTOR_WEB_ICONS "${CMAKE_BINARY_DIR}/web-icons")
set(ZANTOR_ICON_SHEET "${CMAKE_SOURCE_DIR}/assets/sprites/icon.txt")
add_custom_command(
  OUTPUT "${ZANTOR_WEB_ICONS}/icon-192.png" "${ZANTOR_WEB_ICONS}/icon-512.png" "${ZANTOR_WEB_ICONS}/icon-maskable-512.png"
  # The maskable icon's square is the icon's own night blue.
  COMMAND "${ZANTOR_ICONS_TOOL}" --web "${ZANTOR_ICON_SHEET}" icon "${ZANTOR_WEB_ICONS}" "#000033"
  DEPENDS "${ZANTOR_ICON_SHEET}" "${ZANTOR_ICONS_TOOL}"
  COMMENT "The web app's icons"
  VERBATIM)

list(TRANSFORM ZANTOR_WEB_PAGE_FILES PREPEND "${ZANTOR_WEB_PROGRAM}/" OUTPUT_VARIABLE page_copies)
add_custom_command(
  OUTPUT "${ZANTOR_WEB_SITE}/sw.js"
  COMMAND "${CMAKE_COMMAND}" "-DPROGRAM_DIR=${ZANTOR_WEB_PROGRAM}" "-DICONS_DIR=${ZANTOR_WEB_ICONS}"
    "-DPAGE_DIR=${CMAKE_SOURCE_DIR}/web/page" "-DOUT_DIR=${ZANTOR_WEB_SITE}" "-DGZIP=${ZANTOR_GZIP}"
    "-DBROTLI=${ZANTOR_BROTLI}" -P "${CMAKE_SOURCE_DIR}/cmake/WebRelease.cmake"
  DEPENDS zantor ${page_copies} "${ZANTOR_WEB_ICONS}/icon-192.png" "${ZANTOR_WEB_ICONS}/icon-512.png"
    "${ZANTOR_WEB_ICONS}/icon-maskable-512.png" "${CMAKE_SOURCE_DIR}/web/page/sw.js.in"
    "${CMAKE_SOURCE_DIR}/web/page/manifest.webmanifest.in" "${CMAKE_SOURCE_DIR}/cmake/WebRelease.cmake"
  COMMENT "The web build as served, in ${ZANTOR_WEB_SITE}"
  VERBATIM)
add_custom_target(zantor_web_site ALL DEPENDS "${ZANTOR_WEB_SITE}/sw.js")
