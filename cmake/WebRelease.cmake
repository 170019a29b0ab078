# The web build as it is served (cmake -P): the program and the page from PROGRAM_DIR and the web
# app's icons from ICONS_DIR, written to OUT_DIR with
#   - every file but index.html, sw.js and the manifest renamed to carry its content's version
#     (zantor.3f9a41c2d07b6e55.wasm), so a server may let browsers keep it for a year;
#   - index.html naming those files, with the build's version and the program's file names in a
#     JSON block the page reads (id "zantor-build");
#   - manifest.webmanifest and the service worker sw.js from the templates in PAGE_DIR, the worker
#     knowing the build's version (its cache's name) and every file to keep for offline play;
#   - a .gz (and, with BROTLI, a .br) beside every file that compresses, for the server to send to
#     a browser that takes it.
# The version is a hash of everything served, so the same sources give the same names and a
# change anywhere gives a new version.
foreach(required PROGRAM_DIR ICONS_DIR PAGE_DIR OUT_DIR GZIP)
  if(NOT ${required})
    message(FATAL_ERROR "WebRelease.cmake: ${required} is not given")
  endif()
endforeach()

set(version_length 16)
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}/icons")

function(copy_versioned source relative)
  file(SHA256 "${source}" hash)
  string(SUBSTRING "${hash}" 0 ${version_length} short)
  get_filename_component(dir "${relative}" DIRECTORY)
  get_filename_component(name "${relative}" NAME)
  string(FIND "${name}" "." dot)
  string(SUBSTRING "${name}" 0 ${dot} stem)
  string(SUBSTRING "${name}" ${dot} -1 extension)
  set(target "${stem}.${short}${extension}")
  if(dir)
    set(target "${dir}/${target}")
  endif()
  configure_file("${source}" "${OUT_DIR}/${target}" COPYONLY)
  set_property(GLOBAL APPEND PROPERTY ZANTOR_VERSIONED "${relative}=${target}")
  set_property(GLOBAL APPEND_STRING PROPERTY ZANTOR_VERSION_TEXT "${relative} ${hash}\n")
endfunction()

foreach(name zantor.js zantor.wasm zantor.data)
  if(NOT EXISTS "${PROGRAM_DIR}/${name}")
    message(FATAL_ERROR "WebRelease.cmake: ${PROGRAM_DIR}/${name} is missing: build the program first")
  endif()
  copy_versioned("${PROGRAM_DIR}/${name}" "${name}")
endforeach()
file(GLOB page_files RELATIVE "${PROGRAM_DIR}" "${PROGRAM_DIR}/*.js" "${PROGRAM_DIR}/*.css")
list(REMOVE_ITEM page_files zantor.js)
list(SORT page_files)
foreach(name ${page_files})
  copy_versioned("${PROGRAM_DIR}/${name}" "${name}")
endforeach()
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  if(NOT EXISTS "${ICONS_DIR}/${icon}")
    message(FATAL_ERROR "WebRelease.cmake: ${ICONS_DIR}/${icon} is missing: make the web icons first")
  endif()
  copy_versioned("${ICONS_DIR}/${icon}" "icons/${icon}")
endforeach()
# name=versioned name, for the page, the manifest and the worker.
get_property(versioned_names GLOBAL PROPERTY ZANTOR_VERSIONED)
get_property(version_text GLOBAL PROPERTY ZANTOR_VERSION_TEXT)

function(versioned_name relative out)
  foreach(pair ${versioned_names})
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 from)
    if(from STREQUAL relative)
      list(GET parts 1 to)
      set(${out} "${to}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "WebRelease.cmake: no versioned name for ${relative}")
endfunction()

# The templates count towards the version too: a changed worker or manifest is a new build.
file(READ "${PROGRAM_DIR}/index.html" index_html)
file(READ "${PAGE_DIR}/manifest.webmanifest.in" manifest_template)
file(READ "${PAGE_DIR}/sw.js.in" worker_template)
string(SHA256 version "${version_text}${index_html}${manifest_template}${worker_template}")
string(SUBSTRING "${version}" 0 ${version_length} version)

# The manifest.
foreach(icon icon-192 icon-512 icon-maskable-512)
  versioned_name("icons/${icon}.png" name)
  string(REPLACE "-" "_" key "${icon}")
  set(${key} "${name}")
endforeach()
set(ICON_192 "${icon_192}")
set(ICON_512 "${icon_512}")
set(ICON_MASKABLE_512 "${icon_maskable_512}")
string(CONFIGURE "${manifest_template}" manifest @ONLY)
file(WRITE "${OUT_DIR}/manifest.webmanifest" "${manifest}")

# The page: its own files by their versioned names, and the block the page script reads.
set(files_json "")
foreach(pair ${versioned_names})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  string(REPLACE "\"${from}\"" "\"${to}\"" index_html "${index_html}")
  if(files_json)
    string(APPEND files_json ", ")
  endif()
  string(APPEND files_json "\"${from}\": \"${to}\"")
endforeach()
string(FIND "${index_html}" "<script" first_script)
if(first_script LESS 0)
  message(FATAL_ERROR "WebRelease.cmake: ${PROGRAM_DIR}/index.html has no script to put the build's names before")
endif()
set(build_block "<script id=\"zantor-build\" type=\"application/json\">{\"version\": \"${version}\", \"files\": {${files_json}}}</script>\n  ")
string(SUBSTRING "${index_html}" 0 ${first_script} before)
string(SUBSTRING "${index_html}" ${first_script} -1 after)
file(WRITE "${OUT_DIR}/index.html" "${before}${build_block}${after}")

# The worker: the build's version and everything it keeps, as paths beside it.
set(kept "\"./\", \"manifest.webmanifest\"")
foreach(pair ${versioned_names})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 1 to)
  string(APPEND kept ",\n  \"${to}\"")
endforeach()
set(VERSION "${version}")
set(FILES "${kept}")
string(CONFIGURE "${worker_template}" worker @ONLY)
file(WRITE "${OUT_DIR}/sw.js" "${worker}")

# Compressed forms of what compresses (the PNGs are compressed already), each kept only where it
# is smaller. gzip -n leaves out the name and time, so the same build gives the same bytes.
function(compress relative suffix)
  execute_process(COMMAND ${ARGN} "${OUT_DIR}/${relative}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "WebRelease.cmake: ${ARGN} failed on ${relative}")
  endif()
  file(SIZE "${OUT_DIR}/${relative}" original_size)
  file(SIZE "${OUT_DIR}/${relative}${suffix}" compressed_size)
  if(NOT compressed_size LESS original_size)
    file(REMOVE "${OUT_DIR}/${relative}${suffix}")
  else()
    # The server serves a form only when it is at least as new as its original; brotli gives its
    # output the original's time cut to whole seconds, which makes it older.
    file(TOUCH_NOCREATE "${OUT_DIR}/${relative}${suffix}")
  endif()
endfunction()
file(GLOB_RECURSE served RELATIVE "${OUT_DIR}" "${OUT_DIR}/*")
foreach(relative ${served})
  if(NOT relative MATCHES "\\.png$")
    compress("${relative}" .gz "${GZIP}" -9 -n -k -f)
    if(BROTLI)
      compress("${relative}" .br "${BROTLI}" -q 11 -k -f)
    endif()
  endif()
endforeach()
message(STATUS "Web build ${version} in ${OUT_DIR}")
