# cmake -DTEMPLATE=zantor.metainfo.xml.in -DOUTPUT=ID.metainfo.xml -DAPP_ID=ID -DVERSION=V
#       -DDATE=YYYY-MM-DD -DHOMEPAGE=https://... -P Metainfo.cmake
# Writes the AppStream metainfo. With a web page (HOMEPAGE, may be empty) @WEB@ becomes its
# homepage link and the screenshot published there; AppStream takes screenshots only from the web.
cmake_minimum_required(VERSION 3.20)
foreach(var TEMPLATE OUTPUT APP_ID VERSION DATE)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "Metainfo.cmake: -D${var}=... is missing")
  endif()
endforeach()

set(web "")
if(DEFINED HOMEPAGE AND NOT HOMEPAGE STREQUAL "")
  if(NOT HOMEPAGE MATCHES "^https?://[^ <>\"&']+$")
    message(FATAL_ERROR "Metainfo.cmake: ZANTOR_HOMEPAGE must be an http:// or https:// address, not '${HOMEPAGE}'")
  endif()
  string(REGEX REPLACE "/+$" "" base "${HOMEPAGE}")
  set(web "  <url type=\"homepage\">${HOMEPAGE}</url>
  <screenshots>
    <screenshot type=\"default\">
      <caption>The classic maze: the chomper, the pellets and the four ghosts</caption>
      <image type=\"source\" width=\"448\" height=\"704\">${base}/screenshots/zantor-classic.png</image>
    </screenshot>
  </screenshots>")
endif()

set(WEB "${web}")
file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${OUTPUT}" "${text}")
