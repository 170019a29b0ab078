# The libraries of the browser build, under the target names the desktop build uses, so the rest
# of the build links the same names on both.
#
# The compiled ones come from ZANTOR_WEB_PREFIX, where web/build-libs.sh installs them built from
# Debian's sources. The header-only ones are the Debian -dev packages' own headers: each is linked
# into a folder of its own, since putting /usr/include itself on a browser build's include path
# would let the system's C library headers shadow emscripten's.
set(ZANTOR_WEB_PREFIX "" CACHE PATH "Where web/build-libs.sh installed the libraries built for the web")
if(NOT ZANTOR_WEB_PREFIX OR NOT EXISTS "${ZANTOR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ZANTOR_WEB_PREFIX must name the prefix of web/build-libs.sh (make web sets it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${ZANTOR_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ZANTOR_WEB_PREFIX}")

# Only the prefix's own package files: emscripten's sysroot has an SDL2 one of its own that turns
# on its "ports", which download SDL from the internet.
macro(zantor_web_package name)
  find_package(${name} REQUIRED CONFIG PATHS "${ZANTOR_WEB_PREFIX}/lib/cmake/${name}"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endmacro()
zantor_web_package(SDL2)
zantor_web_package(SDL2_ttf)
zantor_web_package(SDL2_mixer)
# SDL_image reads PNG through stb_image and writes it through its own miniz here, yet its package
# file asks for libpng whenever PNG is on; an empty target answers for it.
add_library(PNG::PNG INTERFACE IMPORTED)
zantor_web_package(SDL2_image)
zantor_web_package(box2d)

# The add-ons export static targets only; the desktop names point at them.
foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

find_path(ZANTOR_WEB_LIBMD_INCLUDE md5.h PATHS "${ZANTOR_WEB_PREFIX}/include" NO_DEFAULT_PATH)
find_library(ZANTOR_WEB_LIBMD md PATHS "${ZANTOR_WEB_PREFIX}/lib" NO_DEFAULT_PATH)
if(NOT ZANTOR_WEB_LIBMD_INCLUDE OR NOT ZANTOR_WEB_LIBMD)
  message(FATAL_ERROR "libmd is missing from ${ZANTOR_WEB_PREFIX}")
endif()
add_library(zantor::md INTERFACE IMPORTED)
set_target_properties(zantor::md PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ZANTOR_WEB_LIBMD_INCLUDE}"
  INTERFACE_LINK_LIBRARIES "${ZANTOR_WEB_LIBMD}")

set(ZANTOR_WEB_HEADERS "${CMAKE_BINARY_DIR}/header-only")
# A target TARGET whose include folder holds only /usr/include/FOLDER, from Debian's -dev package.
function(zantor_web_header_only target folder package)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: install ${package}")
  endif()
  file(MAKE_DIRECTORY "${ZANTOR_WEB_HEADERS}")
  file(CREATE_LINK "/usr/include/${folder}" "${ZANTOR_WEB_HEADERS}/${folder}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZANTOR_WEB_HEADERS}")
endfunction()
zantor_web_header_only(nlohmann_json::nlohmann_json nlohmann nlohmann-json3-dev)
zantor_web_header_only(CLI11::CLI11 CLI libcli11-dev)
zantor_web_header_only(zantor::rapidjson rapidjson rapidjson-dev)
set(RAPIDJSON_INCLUDE_DIRS "${ZANTOR_WEB_HEADERS}")

# What the compiler knows of C++20 and its library (libc++ 13) does not yet: web/compat.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# Its compiler finds the coroutine types in std through web/compat/coroutine, yet warns at every
# coroutine that they come from std::experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)
