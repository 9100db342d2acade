# Rasterises one sprite's SVG into a PNG of the given pixel size.
#
#   cmake -DRSVG=<rsvg-convert> -DSVG=<file.svg> -DPNG=<file.png>
#         -DWIDTH=<px> -DHEIGHT=<px> -DLABEL=<name shown in messages>
#         -P RasteriseSvg.cmake
#
# Every failure is one line "art: <LABEL>: <what is wrong>", so a broken or
# missing drawing names its file in the build log. The PNG is written to a
# temporary file first and moved into place only when rsvg-convert succeeded,
# so a failed run never leaves a half-written sprite behind.
foreach(arg RSVG SVG PNG WIDTH HEIGHT)
  if(NOT DEFINED ${arg} OR "${${arg}}" STREQUAL "")
    message(FATAL_ERROR "art: RasteriseSvg.cmake: -D${arg}=... is missing")
  endif()
endforeach()
if(NOT DEFINED LABEL)
  set(LABEL "${SVG}")
endif()

if(NOT EXISTS "${SVG}")
  message(FATAL_ERROR "art: ${LABEL}: file not found")
endif()
foreach(dim WIDTH HEIGHT)
  if(NOT "${${dim}}" MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "art: ${LABEL}: ${dim} \"${${dim}}\" is not a positive whole number of pixels")
  endif()
endforeach()

get_filename_component(outDir "${PNG}" DIRECTORY)
file(MAKE_DIRECTORY "${outDir}")
set(tmp "${PNG}.part")
file(REMOVE "${tmp}")
execute_process(
  COMMAND "${RSVG}" --width ${WIDTH} --height ${HEIGHT} --format png
          --output "${tmp}" "${SVG}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${tmp}")
  file(REMOVE "${tmp}")
  string(STRIP "${err}${out}" why)
  string(REPLACE "\n" " " why "${why}")
  if(why STREQUAL "")
    set(why "rsvg-convert failed (${rc})")
  endif()
  message(FATAL_ERROR "art: ${LABEL}: ${why}")
endif()
file(SIZE "${tmp}" bytes)
if(bytes EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "art: ${LABEL}: rsvg-convert wrote an empty picture")
endif()
file(RENAME "${tmp}" "${PNG}")
