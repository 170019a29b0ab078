# One code base for the desktop and the browser, as SDL keeps one driver per platform beside the
# others: where the browser needs its own way, a module has NAME.web.cpp beside its desktop
# NAME.cpp, both behind the same header. docs/architecture.md lists the pairs.

# Sets OUT to the sources of ARGN this platform builds: the browser (EMSCRIPTEN) takes the web
# file of a pair, the desktop the other; files without a twin are built on both.
function(zantor_platform_sources out)
  set(picked)
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND picked "${file}")
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" ".web.cpp" twin "${file}")
      if(NOT (EMSCRIPTEN AND EXISTS "${twin}"))
        list(APPEND picked "${file}")
      endif()
    endif()
  endforeach()
  set(${out} "${picked}" PARENT_SCOPE)
endfunction()
