# Runs the game on a command line that must fail, and checks that it ends with the exit
# status and the message expected (see CMakeLists.txt, the cli_* tests):
#   cmake -DGAME=build/default/game -DARGS="--headless|--scene|X" -DSTATUS=1 -DMATCH="no scene named" \
#         [-DWORK=/tmp/w -DFIXTURE=fifo-include] -P scripts/expect-run.cmake
# ARGS are separated by '|'; "<WORK>" in them stands for WORK. A FIXTURE is made in WORK
# first: "fifo-include", a content folder WORK/content whose MainMenu includes a FIFO.
# The run is stopped after 60 s, so a read that blocks fails the test instead of hanging it.
foreach(var GAME ARGS STATUS MATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "expect-run.cmake needs -D${var}=...")
  endif()
endforeach()
if(DEFINED FIXTURE)
  file(REMOVE_RECURSE ${WORK})
  if(FIXTURE STREQUAL "fifo-include")
    file(MAKE_DIRECTORY ${WORK}/content/scenes ${WORK}/content/parts)
    file(WRITE ${WORK}/content/scenes/MainMenu.toml "include = \"../parts/fifo.toml\"\n")
    execute_process(COMMAND mkfifo ${WORK}/content/parts/fifo.toml RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "cannot make the FIFO ${WORK}/content/parts/fifo.toml")
    endif()
  else()
    message(FATAL_ERROR "no fixture named '${FIXTURE}'")
  endif()
endif()
string(REPLACE "<WORK>" "${WORK}" ARGS "${ARGS}")
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${GAME} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
if(DEFINED FIXTURE)
  file(REMOVE_RECURSE ${WORK})
endif()
if(NOT code STREQUAL "${STATUS}")
  message(FATAL_ERROR "the game exited with ${code}, not ${STATUS}:\n${out}")
endif()
if(NOT out MATCHES "${MATCH}")
  message(FATAL_ERROR "the game did not say '${MATCH}':\n${out}")
endif()
message(STATUS "exit status ${code}, as expected; said '${MATCH}'")
