# Part of the install script (see ZantorInstall.cmake): writes a systemd unit file (the score
# server's unit, or zantor-web's drop-in for it) for the prefix being installed to, under
# PREFIX/lib/systemd/system/ZANTOR_UNIT_DIR as ZANTOR_UNIT_NAME; the template names the program's
# folder @BINDIR@, the data folder @DATADIR@ and the game's folder @GAMESDIR@. Each install stages
# its own copy, so installs into several prefixes at once do not share a file.
string(REGEX REPLACE "/+" "/" BINDIR "${CMAKE_INSTALL_PREFIX}/${ZANTOR_UNIT_BINDIR}")
string(REGEX REPLACE "/+" "/" DATADIR "${CMAKE_INSTALL_PREFIX}/${ZANTOR_UNIT_DATADIR}")
string(REGEX REPLACE "/+" "/" GAMESDIR "${CMAKE_INSTALL_PREFIX}/${ZANTOR_UNIT_GAMESDIR}")
string(RANDOM LENGTH 12 staging)
set(staging "${ZANTOR_UNIT_STAGING}/unit-${staging}")
configure_file("${ZANTOR_UNIT_TEMPLATE}" "${staging}/${ZANTOR_UNIT_NAME}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system/${ZANTOR_UNIT_DIR}" TYPE FILE
  FILES "${staging}/${ZANTOR_UNIT_NAME}")
file(REMOVE_RECURSE "${staging}")
