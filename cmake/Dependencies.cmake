# Every system library the program links, found once through pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(CDIO REQUIRED IMPORTED_TARGET libcdio)
pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(SPEECHD REQUIRED IMPORTED_TARGET speech-dispatcher)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

add_library(sonateca_deps INTERFACE)
add_library(sonateca::deps ALIAS sonateca_deps)
target_link_libraries(sonateca_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG PkgConfig::MPV
  PkgConfig::FLUIDSYNTH PkgConfig::CDIO PkgConfig::ESPEAK PkgConfig::SPEECHD PkgConfig::X11
  ${CMAKE_DL_LIBS})
