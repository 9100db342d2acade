# Art pipeline. content/art/sprites.json describes every sprite; the sprite
# named N is drawn in content/art/N.svg and rasterised by rsvg-convert into
# build/content/art/N.png at the pixel size the description gives. A PNG is
# redrawn only when its SVG or its size changed. The description itself is
# copied with the other records (it is a JSON file under content/).
#
# Problems are build errors that name the file: a broken description, an entry
# whose SVG is missing, or an SVG that rsvg-convert cannot read.
find_program(GR_RSVG_CONVERT rsvg-convert)
if(NOT GR_RSVG_CONVERT)
  message(FATAL_ERROR "art: rsvg-convert not found (Debian package librsvg2-bin; scripts/setup installs it)")
endif()

set(GR_ART_SRC ${CMAKE_SOURCE_DIR}/content/art)
set(GR_ART_DESC ${GR_ART_SRC}/sprites.json)
set(GR_ART_OUT ${GR_CONTENT_OUT}/art)
set(GR_ART_STAMPS ${CMAKE_BINARY_DIR}/art-sizes)
set(GR_ART_RASTERISE ${CMAKE_SOURCE_DIR}/tools/artcheck/RasteriseSvg.cmake)

# Editing the description re-runs CMake, and so does adding or removing an SVG
# (the glob is re-checked on every build), so a vanished file is reported here.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GR_ART_DESC})
file(GLOB GR_ART_SVGS CONFIGURE_DEPENDS ${GR_ART_SRC}/*.svg)

function(gr_art_fail what)
  message(FATAL_ERROR "art: content/art/sprites.json: ${what}")
endfunction()

if(NOT EXISTS ${GR_ART_DESC})
  message(FATAL_ERROR "art: content/art/sprites.json: file not found")
endif()
file(READ ${GR_ART_DESC} grArtJson)
string(JSON grArtKind ERROR_VARIABLE grArtErr TYPE "${grArtJson}" sprites)
if(grArtErr)
  gr_art_fail("${grArtErr}")
endif()
if(NOT grArtKind STREQUAL "OBJECT")
  gr_art_fail("\"sprites\" must be an object of sprite entries")
endif()
string(JSON grArtCount LENGTH "${grArtJson}" sprites)

file(MAKE_DIRECTORY ${GR_ART_OUT} ${GR_ART_STAMPS})
set(GR_ART_PNGS)
if(grArtCount EQUAL 0)
  gr_art_fail("\"sprites\" lists no sprite")
endif()
math(EXPR grArtLast "${grArtCount} - 1")
foreach(i RANGE ${grArtLast})
  string(JSON name MEMBER "${grArtJson}" sprites ${i})
  if(NOT name MATCHES "^[a-z0-9]+(-[a-z0-9]+)*$")
    gr_art_fail("sprites.\"${name}\": a sprite name is lower-case words joined by '-'")
  endif()
  set(svg ${GR_ART_SRC}/${name}.svg)
  if(NOT EXISTS ${svg})
    message(FATAL_ERROR "art: content/art/${name}.svg: file not found (named by the sprites.json entry \"${name}\")")
  endif()
  string(JSON w ERROR_VARIABLE errW GET "${grArtJson}" sprites ${name} size 0)
  string(JSON h ERROR_VARIABLE errH GET "${grArtJson}" sprites ${name} size 1)
  if(errW OR errH OR NOT w MATCHES "^[1-9][0-9]*$" OR NOT h MATCHES "^[1-9][0-9]*$")
    gr_art_fail("sprites.${name}.size: must be [width, height] in whole pixels")
  endif()
  # The size is kept in a file that changes only when the size does, so a new
  # size redraws this one sprite and nothing else.
  file(CONFIGURE OUTPUT ${GR_ART_STAMPS}/${name}.size CONTENT "${w}x${h}\n")
  set(png ${GR_ART_OUT}/${name}.png)
  # A picture composed of other sprites (<image href="coin.svg"/>) is redrawn
  # when one of them changes; a new reference is seen at the next configure.
  file(STRINGS ${svg} grArtRefLines REGEX "href=\"[a-z0-9-]+\\.svg\"")
  set(grArtRefs)
  foreach(line IN LISTS grArtRefLines)
    string(REGEX MATCHALL "href=\"[a-z0-9-]+\\.svg\"" found "${line}")
    foreach(ref IN LISTS found)
      string(REGEX REPLACE "href=\"([a-z0-9-]+\\.svg)\"" "${GR_ART_SRC}/\\1" ref "${ref}")
      list(APPEND grArtRefs ${ref})
    endforeach()
  endforeach()
  if(grArtRefs)
    list(REMOVE_DUPLICATES grArtRefs)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${svg})
  endif()
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -DRSVG=${GR_RSVG_CONVERT} -DSVG=${svg} -DPNG=${png}
            -DWIDTH=${w} -DHEIGHT=${h} -DLABEL=content/art/${name}.svg
            -P ${GR_ART_RASTERISE}
    DEPENDS ${svg} ${grArtRefs} ${GR_ART_STAMPS}/${name}.size ${GR_ART_RASTERISE}
    COMMENT "Rasterising content/art/${name}.svg"
    VERBATIM)
  list(APPEND GR_ART_PNGS ${png})
endforeach()

add_custom_target(gr_art ALL DEPENDS ${GR_ART_PNGS})
add_dependencies(gr_content gr_art)
