# The interface's fonts: DejaVu Sans regular and bold from the system's
# fonts-dejavu-core package, copied into build/content/fonts where the game
# reads them. A missing font stops the configure step, naming the file.
set(GR_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(GR_FONT_COPIES)
foreach(font IN LISTS GR_FONT_FILES)
  find_file(GR_FONT_${font} ${font}
    PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF /usr/local/share/fonts
    NO_DEFAULT_PATH)
  if(NOT GR_FONT_${font})
    message(FATAL_ERROR "fonts: ${font} not found; install the fonts-dejavu-core package (scripts/setup does)")
  endif()
  add_custom_command(
    OUTPUT ${GR_CONTENT_OUT}/fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GR_FONT_${font}} ${GR_CONTENT_OUT}/fonts/${font}
    DEPENDS ${GR_FONT_${font}}
    COMMENT "Copying the font ${font}"
    VERBATIM)
  list(APPEND GR_FONT_COPIES ${GR_CONTENT_OUT}/fonts/${font})
endforeach()
add_custom_target(gr_fonts ALL DEPENDS ${GR_FONT_COPIES})
add_dependencies(gr_content gr_fonts)
