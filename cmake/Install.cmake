# `cmake --install build --prefix P` lays the game out like a desktop game:
#   P/bin/gravity-rover                                  the executable
#   P/share/gravity-rover/content/                       the built content it reads
#   P/share/applications/gravity-rover.desktop           the menu entry
#   P/share/icons/hicolor/256x256/apps/gravity-rover.png the icon (art pipeline's app-icon)
#   P/share/icons/hicolor/scalable/apps/gravity-rover.svg
# The installed executable finds its content at ../share/gravity-rover/content
# from its own folder (defaultContentRoot).
include(GNUInstallDirs)
install(TARGETS gravity-rover RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${GR_CONTENT_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gravity-rover/content)
install(FILES ${CMAKE_SOURCE_DIR}/dist/gravity-rover.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GR_CONTENT_OUT}/art/app-icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME gravity-rover.png)
install(FILES ${CMAKE_SOURCE_DIR}/content/art/app-icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME gravity-rover.svg)
# Where the installed executable looks for its content, relative to its own folder.
file(RELATIVE_PATH GR_INSTALLED_CONTENT ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/gravity-rover/content)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/content/ContentValidation.cpp PROPERTIES
  COMPILE_DEFINITIONS "GR_INSTALLED_CONTENT=\"${GR_INSTALLED_CONTENT}\"")
