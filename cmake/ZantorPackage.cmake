# `make package`: a .deb per component (zantor, zantor-score-server) whose dependencies are the
# runtime libraries the programs link (dpkg-shlibdeps finds them), and a .tar.gz of the game, which
# runs from wherever it is unpacked since the game finds its assets beside itself.
set(CPACK_PACKAGE_NAME "zantor")
set(CPACK_PACKAGE_VENDOR "The Zantor developers")
# CPACK_PACKAGE_CONTACT, the maintainer, is set with the packages' changelog (PackageDocs.cmake).
# No package-wide summary: each component's description opens with its own synopsis line.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "zantor-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_COMPONENTS_ALL zantor)
if(TARGET zantor-score-server)
  list(APPEND CPACK_COMPONENTS_ALL zantor-score-server)
endif()
if(ZANTOR_WEB_SITE_DIR)
  list(APPEND CPACK_COMPONENTS_ALL zantor-web)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(ZANTOR_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZANTOR_HOMEPAGE}")
endif()

set(CPACK_DEBIAN_ZANTOR_PACKAGE_NAME "zantor")
set(CPACK_DEBIAN_ZANTOR_PACKAGE_SECTION games)
# The text is drawn in DejaVu Sans (fontconfig finds it); with no font at all the game cannot
# start. The libraries' dependencies are added to this by dpkg-shlibdeps.
set(CPACK_DEBIAN_ZANTOR_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_ZANTOR_DESCRIPTION "maze-chase game with a classic maze and a story mode
In the classic mode the chomper eats the pellets of a 28 x 31 maze while four
ghosts hunt it, each by its own rule; an energizer turns them blue and makes
them edible. In the story mode veziv crosses six hand-built levels of patrols,
swinging blades, levers, gates and hunters, and can dash ahead.")

set(CPACK_DEBIAN_ZANTOR-SCORE-SERVER_PACKAGE_NAME "zantor-score-server")
set(CPACK_DEBIAN_ZANTOR-SCORE-SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_ZANTOR-SCORE-SERVER_PACKAGE_CONTROL_EXTRA
  "${ZANTOR_PACKAGING}/score-server/postinst" "${ZANTOR_PACKAGING}/score-server/prerm"
  "${ZANTOR_PACKAGING}/score-server/postrm")
# The game replays the recordings sent as proofs; the same version, so a proof replays as it was
# played. Without it the server runs and answers proofs 503.
set(CPACK_DEBIAN_ZANTOR-SCORE-SERVER_PACKAGE_RECOMMENDS "zantor (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_ZANTOR-SCORE-SERVER_DESCRIPTION "web score service for Zantor, on the loopback address
Takes score submissions checked with the shared secret and serves the score
list, as text for the game and as a page for people, keeping the scores in
SQLite or in a PostgreSQL database that several servers share. Recordings sent
as proofs are replayed by the installed game in a sandboxed child, and a score
they prove is marked. The systemd unit listens on 127.0.0.1:8765 only and runs
as a user of its own in a tight sandbox; installing makes a secret of 256
random bits in /etc/zantor-score-server/secret.")

# Phones open the server's address and play: the web build is recommended, not required, so a
# server can carry the scores alone.
set(CPACK_DEBIAN_ZANTOR-SCORE-SERVER_PACKAGE_RECOMMENDS "zantor-web")

set(CPACK_DEBIAN_ZANTOR-WEB_PACKAGE_NAME "zantor-web")
set(CPACK_DEBIAN_ZANTOR-WEB_PACKAGE_SECTION games)
set(CPACK_DEBIAN_ZANTOR-WEB_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_ZANTOR-WEB_PACKAGE_ENHANCES "zantor-score-server")
set(CPACK_DEBIAN_ZANTOR-WEB_PACKAGE_CONTROL_EXTRA "${ZANTOR_PACKAGING}/web/postinst" "${ZANTOR_PACKAGING}/web/postrm")
set(CPACK_COMPONENT_ZANTOR-WEB_DESCRIPTION "Zantor for the browser, served by the Zantor score server
The game built for the browser: a page that installs to a phone's home screen,
plays offline once visited, and shares the score server's list. With this
package the score server serves the game at its own address; put it behind
a TLS proxy (nginx or caddy) so phones can install it.")

set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_SOURCE_DIR}/cmake/CPackOptions.cmake")

include(CPack)
