# Installs the built game into a fresh prefix and starts it from there, the
# way a packager or a player with `cmake --install` would:
#
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DVALIDATE=<desktop-file-validate> -P InstallRuns.cmake
#
# Checks the freedesktop layout (executable, content, menu entry, icons), that
# the menu entry passes desktop-file-validate, and that the installed
# executable finds its content and plays a few frames of level 1.
foreach(arg BUILD_DIR PREFIX VALIDATE)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "install test: -D${arg}=... is missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install test: cmake --install failed: ${err}")
endif()

foreach(installed
    bin/gravity-rover
    share/gravity-rover/content/database.json
    share/gravity-rover/content/art/sprites.json
    share/gravity-rover/content/fonts/DejaVuSans.ttf
    share/applications/gravity-rover.desktop
    share/icons/hicolor/256x256/apps/gravity-rover.png
    share/icons/hicolor/scalable/apps/gravity-rover.svg)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "install test: ${PREFIX}/${installed} was not installed")
  endif()
endforeach()
# Nothing of the build tree's content may sit beside the installed executable:
# the run below must find the content in share/.
if(EXISTS "${PREFIX}/bin/content")
  message(FATAL_ERROR "install test: content was installed beside the executable in bin/")
endif()

execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/gravity-rover.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "install test: desktop-file-validate: ${out}${err}")
endif()

# The installed game, started from another folder with its own data folder.
file(MAKE_DIRECTORY "${PREFIX}/data")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${PREFIX}/data"
                        "${PREFIX}/bin/gravity-rover" --headless --level 1 --frames 10
                WORKING_DIRECTORY "${PREFIX}/data"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install test: the installed game exited with ${rc}: ${out}${err}")
endif()
if(NOT EXISTS "${PREFIX}/data/gravity-rover/save.db")
  message(FATAL_ERROR "install test: the installed game saved nothing in its data folder")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "install test: the game installs into a prefix and plays from there")
