# Renders one of the README's pictures of the game, headless: the main
# menu as the game program shows it after the intro (menu), a computer
# pilots' chase in the AI demo (ai_demo), or the benchmark's battle of
# sixteen aircraft (battle). Run as
#   cmake -D SHOT=... -D GAME=... -D VORUN=... -D DATA=... -D OUT=... [-D LENGTH=short] -P ReadmeShots.cmake
# on a data root of its own (links to the generated data), so that the
# programs' settings and pilots never land in the build's data root and
# the pictures can be made side by side. A picture that cannot be made
# fails the build, and none is left half written.
# LENGTH "full" (the default) plays the chase and the battle long enough
# for the picture to show them under way; "short" only a second or two of
# each (enough to show the same scene, for a build that only checks them).
foreach(var SHOT GAME VORUN DATA OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ReadmeShots: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED LENGTH OR LENGTH STREQUAL "full")
  set(ai_demo_frames 400)
  set(battle_frames 600)
elseif(LENGTH STREQUAL "short")
  set(ai_demo_frames 100)
  set(battle_frames 100)
else()
  message(FATAL_ERROR "ReadmeShots: LENGTH is full or short, not ${LENGTH}")
endif()

set(root ${OUT}/root-${SHOT})
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root})
foreach(entry demo.kp frontend.kp Packlist.ini english.loc Graphics video game)
  if(NOT EXISTS ${DATA}/${entry})
    message(FATAL_ERROR "ReadmeShots: the generated data lacks ${DATA}/${entry}")
  endif()
  file(CREATE_LINK ${DATA}/${entry} ${root}/${entry} SYMBOLIC)
endforeach()

# name; program; its arguments (a list)
function(shot name program)
  set(staged ${OUT}/${name}.part.tga)
  file(REMOVE ${staged})
  execute_process(COMMAND ${program} --data ${root} --headless --driver gthal --shot ${staged} ${ARGN}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT status EQUAL 0 OR NOT EXISTS ${staged})
    file(REMOVE ${staged})
    message(FATAL_ERROR "ReadmeShots: ${name} was not made (${status}): ${errors}")
  endif()
  file(RENAME ${staged} ${OUT}/${name}.tga)
endfunction()

if(SHOT STREQUAL "menu")
  # The intro's two movies skipped with Space, then a second of the menu.
  shot(menu ${GAME} --step 20 --frames 100 --input "wait 100; press Space; wait 100; press Space")
elseif(SHOT STREQUAL "ai_demo")
  shot(ai_demo ${VORUN} --frames ${ai_demo_frames} --step 20 --no-console --splash none
    "set playertype AcHurricane" "set mission AIDemo" server "mode Solo" spawn "ai on")
elseif(SHOT STREQUAL "battle")
  shot(battle ${VORUN} --frames ${battle_frames} --step 16 --no-console --splash none
    "set playertype AcHurricane" "set mission GameBench" server "mode Solo" spawn "ai on")
else()
  message(FATAL_ERROR "ReadmeShots: no picture is called ${SHOT}")
endif()
file(REMOVE_RECURSE ${root})
