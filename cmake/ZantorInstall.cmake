# Install rules (GNUInstallDirs) and the files installing adds beside the programs. Everything a
# player needs is in the component "zantor"; the score server and its systemd unit are the
# component "zantor-score-server". The level checker is a developer's tool and stays in the build.
include(GNUInstallDirs)

# The game's AppStream id. Software centres and stores key on it, so it never changes once
# published.
set(ZANTOR_APP_ID "org.zantor.zantor")
set(ZANTOR_RELEASE_DATE "2026-12-24")
set(ZANTOR_HOMEPAGE "" CACHE STRING
  "The game's web page. The AppStream metainfo links it and shows the screenshot published there as screenshots/zantor-classic.png (the build makes it)")
# The menu's source-code button opens it when no page is configured.
set_source_files_properties(src/platform/net/ProjectPage.cpp PROPERTIES
  COMPILE_DEFINITIONS "ZANTOR_HOMEPAGE=\"${ZANTOR_HOMEPAGE}\"")
if(NOT ZANTOR_HOMEPAGE)
  message(STATUS "ZANTOR_HOMEPAGE is not set: the AppStream metainfo names no homepage and shows no screenshot")
endif()

set(ZANTOR_DATA_OUT "${CMAKE_BINARY_DIR}/install-data")
set(ZANTOR_PACKAGING "${CMAKE_SOURCE_DIR}/packaging")
# Debian keeps games in /usr/games; the game finds its assets in ../share/zantor from there too.
set(ZANTOR_GAMES_DIR "games" CACHE STRING "Where the game's program is installed, relative to the prefix")
include("${CMAKE_SOURCE_DIR}/cmake/PackageDocs.cmake")
file(GLOB_RECURSE ZANTOR_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")

add_custom_command(
  OUTPUT "${ZANTOR_DATA_OUT}/hicolor.stamp"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZANTOR_DATA_OUT}/hicolor"
  COMMAND zantor-icons "${CMAKE_SOURCE_DIR}/assets/sprites/icon.txt" icon "${ZANTOR_DATA_OUT}/hicolor" zantor
  COMMAND "${CMAKE_COMMAND}" -E touch "${ZANTOR_DATA_OUT}/hicolor.stamp"
  DEPENDS zantor-icons "${CMAKE_SOURCE_DIR}/assets/sprites/icon.txt"
  COMMENT "Desktop icons from the pixel art"
  VERBATIM)

add_custom_command(
  OUTPUT "${ZANTOR_DATA_OUT}/zantor.6" "${ZANTOR_DATA_OUT}/zantor.6.gz"
  COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:zantor>" "-DREADME=${CMAKE_SOURCE_DIR}/README.md"
    "-DTEMPLATE=${ZANTOR_PACKAGING}/zantor.6.in" "-DOUTPUT=${ZANTOR_DATA_OUT}/zantor.6"
    "-DVERSION=${PROJECT_VERSION}" "-DDATE=${ZANTOR_RELEASE_DATE}"
    -P "${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake"
  DEPENDS zantor "${CMAKE_SOURCE_DIR}/README.md" "${ZANTOR_PACKAGING}/zantor.6.in" "${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake"
  COMMENT "Man page from --help and the README's controls"
  VERBATIM)

add_custom_command(
  OUTPUT "${ZANTOR_DATA_OUT}/zantor-score-server.8" "${ZANTOR_DATA_OUT}/zantor-score-server.8.gz"
  COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:zantor-score-server>"
    "-DTEMPLATE=${ZANTOR_PACKAGING}/zantor-score-server.8.in" "-DOUTPUT=${ZANTOR_DATA_OUT}/zantor-score-server.8"
    "-DVERSION=${PROJECT_VERSION}" "-DDATE=${ZANTOR_RELEASE_DATE}"
    -P "${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake"
  DEPENDS zantor-score-server "${ZANTOR_PACKAGING}/zantor-score-server.8.in" "${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake"
  COMMENT "The score server's man page from its --help"
  VERBATIM)

add_custom_command(
  OUTPUT "${ZANTOR_DATA_OUT}/zantor-classic.png"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZANTOR_DATA_OUT}/screenshot-data"
  COMMAND zantor --headless --seed 1 --input "${ZANTOR_PACKAGING}/screenshot.txt"
    --data-dir "${ZANTOR_DATA_OUT}/screenshot-data" --screenshot "${ZANTOR_DATA_OUT}/zantor-classic.png"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZANTOR_DATA_OUT}/screenshot-data"
  DEPENDS zantor "${ZANTOR_PACKAGING}/screenshot.txt" ${ZANTOR_ASSET_FILES}
  COMMENT "Screenshot for the metainfo"
  VERBATIM)

add_custom_command(
  OUTPUT "${ZANTOR_DATA_OUT}/${ZANTOR_APP_ID}.metainfo.xml"
  COMMAND "${CMAKE_COMMAND}" "-DTEMPLATE=${ZANTOR_PACKAGING}/zantor.metainfo.xml.in"
    "-DOUTPUT=${ZANTOR_DATA_OUT}/${ZANTOR_APP_ID}.metainfo.xml" "-DAPP_ID=${ZANTOR_APP_ID}"
    "-DVERSION=${PROJECT_VERSION}" "-DDATE=${ZANTOR_RELEASE_DATE}" "-DHOMEPAGE=${ZANTOR_HOMEPAGE}"
    -P "${CMAKE_SOURCE_DIR}/cmake/Metainfo.cmake"
  DEPENDS "${ZANTOR_PACKAGING}/zantor.metainfo.xml.in" "${CMAKE_SOURCE_DIR}/cmake/Metainfo.cmake"
  COMMENT "AppStream metainfo"
  VERBATIM)

add_custom_target(zantor_install_data ALL DEPENDS
  "${ZANTOR_DATA_OUT}/hicolor.stamp" "${ZANTOR_DATA_OUT}/zantor.6.gz" "${ZANTOR_DATA_OUT}/zantor-classic.png"
  "${ZANTOR_DATA_OUT}/${ZANTOR_APP_ID}.metainfo.xml" "${ZANTOR_DATA_OUT}/zantor-score-server.8.gz"
  "${ZANTOR_DATA_OUT}/changelog.gz")

# The game.
install(TARGETS zantor RUNTIME DESTINATION "${ZANTOR_GAMES_DIR}" COMPONENT zantor)
# The recorded solutions are the tests' replays, not part of the game.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/zantor" COMPONENT zantor
  PATTERN "solutions" EXCLUDE)
install(FILES "${ZANTOR_PACKAGING}/zantor.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
  COMPONENT zantor)
install(FILES "${ZANTOR_DATA_OUT}/${ZANTOR_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
  COMPONENT zantor)
install(DIRECTORY "${ZANTOR_DATA_OUT}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons" COMPONENT zantor)
install(FILES "${ZANTOR_DATA_OUT}/zantor.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT zantor)
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE" "${ZANTOR_DATA_OUT}/zantor-classic.png"
  "${ZANTOR_DATA_OUT}/copyright" "${ZANTOR_DATA_OUT}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT zantor)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT zantor)

# The score server: the program, its unit (loopback only, a user of its own), its man page, its
# README, licence, copyright and changelog.
if(TARGET zantor-score-server)
  # Proofs are replayed by the installed game: the server looks for it beside itself (the build
  # folder), then where installing puts it relative to the server.
  file(RELATIVE_PATH ZANTOR_GAMES_FROM_BINDIR "/usr/${CMAKE_INSTALL_BINDIR}" "/usr/${ZANTOR_GAMES_DIR}")
  set_source_files_properties(tools/score-server/ScoreServerMain.cpp PROPERTIES
    COMPILE_DEFINITIONS "ZANTOR_GAMES_FROM_BINDIR=\"${ZANTOR_GAMES_FROM_BINDIR}\"")
  install(TARGETS zantor-score-server RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT zantor-score-server)
  # The unit names the program by the prefix given at install time (cmake --install --prefix,
  # CPack's /usr), so it is made then.
  install(CODE "
    set(ZANTOR_UNIT_TEMPLATE \"${ZANTOR_PACKAGING}/zantor-score-server.service.in\")
    set(ZANTOR_UNIT_NAME zantor-score-server.service)
    set(ZANTOR_UNIT_DIR \"\")
    set(ZANTOR_UNIT_STAGING \"${ZANTOR_DATA_OUT}\")
    set(ZANTOR_UNIT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(ZANTOR_UNIT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(ZANTOR_UNIT_GAMESDIR \"${ZANTOR_GAMES_DIR}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallUnit.cmake\")"
    COMPONENT zantor-score-server)
  install(FILES "${ZANTOR_DATA_OUT}/zantor-score-server.8.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man8"
    COMPONENT zantor-score-server)
  install(FILES "${CMAKE_SOURCE_DIR}/tools/score-server/README.md" "${CMAKE_SOURCE_DIR}/LICENSE"
    "${ZANTOR_DATA_OUT}/copyright" "${ZANTOR_DATA_OUT}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zantor-score-server" COMPONENT zantor-score-server)
endif()

# The web build (make web), a package of its own that the score server's recommends: the site
# under share/zantor-web and a drop-in for the server's unit that serves it from there.
set(ZANTOR_WEB_SITE_DIR "" CACHE PATH "The web build as served (make web's WEB_DIR/site): packaged as zantor-web and played by the browser tests; empty: neither")
if(ZANTOR_WEB_SITE_DIR)
  install(DIRECTORY "${ZANTOR_WEB_SITE_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/zantor-web" COMPONENT zantor-web)
  install(CODE "
    set(ZANTOR_UNIT_TEMPLATE \"${ZANTOR_PACKAGING}/zantor-score-server-web.conf.in\")
    set(ZANTOR_UNIT_NAME web.conf)
    set(ZANTOR_UNIT_DIR zantor-score-server.service.d)
    set(ZANTOR_UNIT_STAGING \"${ZANTOR_DATA_OUT}\")
    set(ZANTOR_UNIT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(ZANTOR_UNIT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(ZANTOR_UNIT_GAMESDIR \"${ZANTOR_GAMES_DIR}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallUnit.cmake\")"
    COMPONENT zantor-web)
  install(FILES "${CMAKE_SOURCE_DIR}/docs/web.md" "${CMAKE_SOURCE_DIR}/LICENSE" "${ZANTOR_DATA_OUT}/copyright"
    "${ZANTOR_DATA_OUT}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zantor-web" COMPONENT zantor-web)
endif()
