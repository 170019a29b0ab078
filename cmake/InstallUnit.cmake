# Part of the install script (see ZantorInstall.cmake): writes the score server's systemd unit
# for the prefix being installed to, into PREFIX/lib/systemd/system. Each install stages its own
# copy, so installs into several prefixes at once do not share a file.
string(REGEX REPLACE "/+" "/" BINDIR "${CMAKE_INSTALL_PREFIX}/${ZANTOR_UNIT_BINDIR}")
string(REGEX REPLACE "/+" "/" GAMESDIR "${CMAKE_INSTALL_PREFIX}/${ZANTOR_UNIT_GAMESDIR}")
string(RANDOM LENGTH 12 staging)
set(staging "${ZANTOR_UNIT_STAGING}/unit-${staging}")
configure_file("${ZANTOR_UNIT_TEMPLATE}" "${staging}/zantor-score-server.service" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system" TYPE FILE
  FILES "${staging}/zantor-score-server.service")
file(REMOVE_RECURSE "${staging}")
