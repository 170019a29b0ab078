# The hardening Debian builds its packages with (dpkg-buildflags): libc calls checked against the
# buffer sizes the compiler knows (fortify), a stack protector, relocations read-only and bound at
# start (RELRO, BIND_NOW), and position-independent programs, so their addresses are randomised.
# Sanitizer builds leave them out: AddressSanitizer replaces the checked calls with its own, and
# fortify needs an optimised build.
if(NOT ZANTOR_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
