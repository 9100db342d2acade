# Sounds and music. Every recipe in content/audio/ is synthesised by gr-synth
# (tools/synth) into build/content/audio/<name>.wav, again only when the recipe
# or the synthesiser has changed. The game's own sounds must all have a recipe.
set(GR_AUDIO_SOUNDS
  coin power-up diamond portal-unlocked portal-absorbing player-hit whoosh heavy-stomp
  electronic-win button-click rocket-engine rocket-launch alien-scanning evil-laugh
  music-1 music-2 music-3)
foreach(name IN LISTS GR_AUDIO_SOUNDS)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/content/audio/${name}.json)
    message(FATAL_ERROR "content/audio/${name}.json: missing recipe of the game's sound \"${name}\"")
  endif()
endforeach()

file(GLOB GR_AUDIO_RECIPES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/audio/*.json)
set(GR_AUDIO_OUTPUTS)
foreach(recipe IN LISTS GR_AUDIO_RECIPES)
  get_filename_component(name ${recipe} NAME_WE)
  set(wav ${GR_CONTENT_OUT}/audio/${name}.wav)
  add_custom_command(
    OUTPUT ${wav}
    COMMAND gr-synth ${recipe} -o ${wav} --root ${CMAKE_SOURCE_DIR}/content
    DEPENDS ${recipe} gr-synth
    COMMENT "Synthesising audio/${name}.wav"
    VERBATIM)
  list(APPEND GR_AUDIO_OUTPUTS ${wav})
endforeach()
add_custom_target(gr_audio ALL DEPENDS ${GR_AUDIO_OUTPUTS})
add_dependencies(gr_content gr_audio)
