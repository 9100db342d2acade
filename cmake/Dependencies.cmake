# Third-party libraries, all from Debian packages (see scripts/setup).
# They are gathered behind one interface target so the library links them once.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(box2d CONFIG QUIET)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# Music is Ogg Vorbis: the game decodes it (vorbisfile), gr-synth encodes it (vorbisenc).
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

add_library(gr_deps INTERFACE)
add_library(gr::deps ALIAS gr_deps)
target_link_libraries(gr_deps INTERFACE
  nlohmann_json::nlohmann_json CLI11::CLI11 Eigen3::Eigen
  PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF PkgConfig::EPOXY
  PkgConfig::SQLITE3 PkgConfig::VORBISFILE Threads::Threads)
if(TARGET box2d::box2d)
  target_link_libraries(gr_deps INTERFACE box2d::box2d)
else()
  find_library(BOX2D_LIB box2d REQUIRED)
  target_link_libraries(gr_deps INTERFACE ${BOX2D_LIB})
endif()
