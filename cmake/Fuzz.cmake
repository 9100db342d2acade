# Fuzz targets (tests/fuzz/fuzz_*.cpp), one program each.
#
# With GR_FUZZ=ON (clang only; `make fuzz` configures build-fuzz that way)
# everything is built with libFuzzer's coverage and the address and
# undefined-behaviour sanitizers, and each target is a libFuzzer program.
# Otherwise each target is built with a small driver that replays files,
# and the test suite replays its seed corpus (tests/fuzz/corpus/<name>/),
# so the targets keep compiling and the seeds stay sound on every build.
set(GR_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
if(GR_FUZZ)
  # clang 14 cannot assemble a coroutine that is a free function with both
  # the coverage counters and the function-type check ("Cannot represent a
  # difference across sections"); such files go without that one check.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/vehicle/Wheel.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
endif()
file(GLOB GR_FUZZ_SOURCES CONFIGURE_DEPENDS ${GR_FUZZ_DIR}/fuzz_*.cpp)

add_library(gr_fuzz_support STATIC ${GR_FUZZ_DIR}/FuzzSupport.cpp)
target_link_libraries(gr_fuzz_support PUBLIC gravity_rover_core)
target_compile_definitions(gr_fuzz_support PRIVATE GR_FUZZ_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")

set(GR_FUZZ_TARGETS)
foreach(src IN LISTS GR_FUZZ_SOURCES)
  get_filename_component(name ${src} NAME_WE)
  if(GR_FUZZ)
    add_executable(${name} ${src})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${src} ${GR_FUZZ_DIR}/ReplayMain.cpp)
    if(GR_BUILD_TESTS)
      string(REPLACE "fuzz_" "" corpus ${name})
      add_test(NAME ${name}.seeds COMMAND ${name} ${GR_FUZZ_DIR}/corpus/${corpus})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE gr_fuzz_support)
  list(APPEND GR_FUZZ_TARGETS ${name})
endforeach()
add_custom_target(fuzz_targets DEPENDS ${GR_FUZZ_TARGETS})
