# The browser's program and its page: zantor.js, zantor.wasm and zantor.data (the assets and the
# font, as one download), and index.html with the page's scripts, all in ZANTOR_WEB_PROGRAM; then
# the build as served, with the manifest, the icons and the service worker, in ZANTOR_WEB_SITE
# (cmake/ZantorWebSite.cmake).
set(ZANTOR_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web build as served is written")
set(ZANTOR_WEB_PROGRAM "${CMAKE_BINARY_DIR}/program")

# Fontconfig has no place in a browser: the font the desktop prefers is shipped in the data.
find_file(ZANTOR_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZANTOR_WEB_FONT)
  message(FATAL_ERROR "DejaVuSans.ttf not found: install fonts-dejavu-core")
endif()

add_executable(zantor src/app/main.web.cpp)
target_link_libraries(zantor PRIVATE zantor_app)
set_target_properties(zantor PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${ZANTOR_WEB_PROGRAM}")

# The recorded solutions are the tests' (the desktop's install leaves them out too).
file(GLOB_RECURSE ZANTOR_WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
list(FILTER ZANTOR_WEB_ASSETS EXCLUDE REGEX "/assets/solutions/")
# SDL's audio driver calls these from its own JavaScript, which the linker does not see. Named in a
# file: a shell would read their leading "$" as its own.
set(ZANTOR_WEB_SDL_FUNCTIONS "${CMAKE_BINARY_DIR}/sdl-library-functions.json")
file(WRITE "${ZANTOR_WEB_SDL_FUNCTIONS}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_property(TARGET zantor APPEND PROPERTY LINK_DEPENDS ${ZANTOR_WEB_ASSETS} "${ZANTOR_WEB_FONT}")
target_link_options(zantor PRIVATE
  # The page starts the program once its checks pass and it has the stored data (web/page.js).
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s FETCH=1"
  "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,IDBFS,ENV,ccall,addRunDependency,removeRunDependency]"
  "SHELL:-s EXPORTED_FUNCTIONS=[_main,_malloc]"
  "SHELL:-s MIN_WEBGL_VERSION=1"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZANTOR_WEB_SDL_FUNCTIONS}"
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/solutions"
  "SHELL:--preload-file ${ZANTOR_WEB_FONT}@/fonts/DejaVuSans.ttf")

# The page itself, copied beside the program.
set(ZANTOR_WEB_PAGE_FILES index.html page.css storage.js phone.js offline.js page.js)
foreach(file ${ZANTOR_WEB_PAGE_FILES})
  configure_file("${CMAKE_SOURCE_DIR}/web/page/${file}" "${ZANTOR_WEB_PROGRAM}/${file}" COPYONLY)
endforeach()

include("${CMAKE_SOURCE_DIR}/cmake/ZantorWebSite.cmake")
