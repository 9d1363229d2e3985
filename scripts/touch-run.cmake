# Records, or plays again, a run of one level by touch alone (see CMakeLists.txt, the
# touch_record_level_N and touch_level_N tests), each from a fresh data folder:
#   cmake -DGAME=build/default/game -DLEVEL=9 -DCONTENT=content -DDATA=/tmp/d -DTOUCHES=/tmp/level9.txt \
#         [-DREPLAY=1] -P scripts/touch-run.cmake
# Recording: the autopilot plays from the main menu through the level selector by touch and
# writes its touches to TOUCHES. Playing again: the game runs TOUCHES alone (no autopilot)
# and prints the scene tree a second after the recording reached the success box.
foreach(var GAME LEVEL CONTENT DATA TOUCHES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "touch-run.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA})
if(NOT REPLAY)
  execute_process(COMMAND ${GAME} --headless --autopilot --level ${LEVEL} --unlock ${LEVEL} --record-touches ${TOUCHES}
                          --content-dir ${CONTENT} --data-dir ${DATA}
                  RESULT_VARIABLE code)
else()
  file(STRINGS ${TOUCHES} done REGEX "^# done at [0-9]+")
  if(NOT done)
    message(FATAL_ERROR "${TOUCHES}: no '# done at' line: the recording did not finish")
  endif()
  string(REGEX REPLACE "^# done at ([0-9]+).*" "\\1" seconds "${done}")
  math(EXPR dumpAt "${seconds} + 1")
  math(EXPR until "${seconds} + 2")
  execute_process(COMMAND ${GAME} --headless --level ${LEVEL} --unlock ${LEVEL} --input ${TOUCHES} --seconds ${until} --dump-at ${dumpAt}
                          --content-dir ${CONTENT} --data-dir ${DATA}
                  RESULT_VARIABLE code)
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}")
endif()
