# Composes every rasterised sprite into one picture for a quick look at the
# whole art set:
#
#   cmake -DRSVG=<rsvg-convert> -DDESC=<sprites.json> -DROOT=<build dir>
#         -DOUT=<sheet.png> -P ContactSheet.cmake
#
# The sheet is an SVG written into ROOT that <image>-embeds ROOT/content/art/*.png
# (rsvg-convert only loads pictures beside or below the SVG that names them),
# one cell per sprite with its name underneath, on the game's space colour.
foreach(arg RSVG DESC ROOT OUT)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "art: ContactSheet.cmake: -D${arg}=... is missing")
  endif()
endforeach()

file(READ "${DESC}" json)
string(JSON count LENGTH "${json}" sprites)
set(cell 220)
set(fit 180)
set(columns 10)
math(EXPR rows "(${count} + ${columns} - 1) / ${columns}")
math(EXPR width "${columns} * ${cell}")
math(EXPR height "${rows} * ${cell}")

set(svg "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"${width}\" height=\"${height}\">\n")
string(APPEND svg "<rect width=\"100%\" height=\"100%\" fill=\"#141028\"/>\n")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${json}" sprites ${i})
  string(JSON w GET "${json}" sprites ${name} size 0)
  string(JSON h GET "${json}" sprites ${name} size 1)
  math(EXPR col "${i} % ${columns}")
  math(EXPR row "${i} / ${columns}")
  # Fit the sprite into the cell, keeping its aspect ratio (integer maths).
  if(w GREATER h)
    set(dw ${fit})
    math(EXPR dh "${h} * ${fit} / ${w}")
  else()
    set(dh ${fit})
    math(EXPR dw "${w} * ${fit} / ${h}")
  endif()
  math(EXPR x "${col} * ${cell} + (${cell} - ${dw}) / 2")
  math(EXPR y "${row} * ${cell} + 6 + (${fit} - ${dh}) / 2")
  math(EXPR cx "${col} * ${cell}")
  math(EXPR cy "${row} * ${cell}")
  math(EXPR tx "${col} * ${cell} + ${cell} / 2")
  math(EXPR ty "${row} * ${cell} + ${cell} - 12")
  string(APPEND svg "<rect x=\"${cx}\" y=\"${cy}\" width=\"${cell}\" height=\"${cell}\" fill=\"none\" stroke=\"#2a2450\"/>\n")
  string(APPEND svg "<image x=\"${x}\" y=\"${y}\" width=\"${dw}\" height=\"${dh}\" preserveAspectRatio=\"none\" xlink:href=\"content/art/${name}.png\"/>\n")
  string(APPEND svg "<text x=\"${tx}\" y=\"${ty}\" font-family=\"DejaVu Sans\" font-size=\"14\" fill=\"#d8d4f0\" text-anchor=\"middle\">${name}</text>\n")
endforeach()
string(APPEND svg "</svg>\n")

set(sheetSvg "${ROOT}/art-contact-sheet.svg")
file(WRITE "${sheetSvg}" "${svg}")
execute_process(COMMAND "${RSVG}" --output "${OUT}" "${sheetSvg}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "art: ${sheetSvg}: ${err}")
endif()
message(STATUS "art: contact sheet of ${count} sprites in ${OUT}")
