# Sounds and music. Every recipe in content/audio/ is synthesised by gr-synth
# (tools/synth), again only when the recipe or the synthesiser has changed:
# sound effects into build/content/audio/<name>.wav (played from memory),
# music (recipes of "kind": "music") into build/content/audio/<name>.ogg,
# Ogg Vorbis that the game streams while it plays. The game's own sounds must
# all have a recipe.
set(GR_AUDIO_SOUNDS
  coin power-up diamond portal-unlocked portal-absorbing player-hit whoosh heavy-stomp
  electronic-win button-click rocket-engine rocket-launch alien-scanning evil-laugh
  music-1 music-2 music-3)
foreach(name IN LISTS GR_AUDIO_SOUNDS)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/content/audio/${name}.json)
    message(FATAL_ERROR "content/audio/${name}.json: missing recipe of the game's sound \"${name}\"")
  endif()
endforeach()
# Vorbis quality of the music (-0.1 to 1).
set(GR_MUSIC_QUALITY 0.2 CACHE STRING "Ogg Vorbis quality of the music, -0.1 (smallest) to 1 (best)")

file(GLOB GR_AUDIO_RECIPES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/audio/*.json)
set(GR_AUDIO_OUTPUTS)
foreach(recipe IN LISTS GR_AUDIO_RECIPES)
  get_filename_component(name ${recipe} NAME_WE)
  # The recipe's kind decides the format; a recipe that does not parse is
  # left to gr-synth, which names the fault.
  file(READ ${recipe} text)
  string(JSON kind ERROR_VARIABLE no_kind GET "${text}" kind)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${recipe})
  if(NOT no_kind AND kind STREQUAL "music")
    set(out ${GR_CONTENT_OUT}/audio/${name}.ogg)
    set(extra --quality ${GR_MUSIC_QUALITY})
    set(stale ${GR_CONTENT_OUT}/audio/${name}.wav)
  else()
    set(out ${GR_CONTENT_OUT}/audio/${name}.wav)
    set(extra)
    set(stale ${GR_CONTENT_OUT}/audio/${name}.ogg)
  endif()
  # A sound that changed format leaves no old file behind for the game to find.
  file(REMOVE ${stale})
  get_filename_component(file_name ${out} NAME)
  add_custom_command(
    OUTPUT ${out}
    COMMAND gr-synth ${recipe} -o ${out} ${extra} --root ${CMAKE_SOURCE_DIR}/content
    DEPENDS ${recipe} gr-synth
    COMMENT "Synthesising audio/${file_name}"
    VERBATIM)
  list(APPEND GR_AUDIO_OUTPUTS ${out})
endforeach()
add_custom_target(gr_audio ALL DEPENDS ${GR_AUDIO_OUTPUTS})
add_dependencies(gr_content gr_audio)
