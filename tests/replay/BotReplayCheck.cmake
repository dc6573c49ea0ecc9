# Records a bot run that opens a door, picks up a key and walks through the house (level 4 of the
# first mode), replays it (it must end in the same state hash), and replays a copy with its first
# look drag dropped (it must not).
#   cmake -DVESPER=... -DWORK=... -P BotReplayCheck.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${VESPER} bot --level 4 --mode 1 --goal win --record ${WORK}/bot.rec
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot run failed (${rc}):\n${out}\n${err}")
endif()
string(REGEX MATCH "state hash: ([0-9a-f]+)" _ "${out}")
set(recorded ${CMAKE_MATCH_1})
execute_process(COMMAND ${VESPER} --replay ${WORK}/bot.rec RESULT_VARIABLE rc OUTPUT_VARIABLE rout ERROR_VARIABLE rerr)
if(NOT rc EQUAL 0 OR NOT rout MATCHES "state hash: ${recorded}")
  message(FATAL_ERROR "the replay of the bot run did not end in ${recorded} (${rc}):\n${rout}\n${rerr}")
endif()

file(STRINGS ${WORK}/bot.rec lines)
set(out "")
set(dropped FALSE)
foreach(line IN LISTS lines)
  # The first move of a finger that is not the joystick's first touch: a look drag.
  if(NOT dropped AND line MATCHES "^[0-9]+ touch move 910000002 ")
    set(dropped TRUE)
  else()
    string(APPEND out "${line}\n")
  endif()
endforeach()
if(NOT dropped)
  message(FATAL_ERROR "the recording holds no look drag; the bot did not turn through the look field")
endif()
file(WRITE ${WORK}/edited.rec "${out}")
execute_process(COMMAND ${VESPER} --replay ${WORK}/edited.rec RESULT_VARIABLE rc OUTPUT_VARIABLE eout ERROR_VARIABLE eerr)
if(NOT rc EQUAL 1 OR NOT "${eout}${eerr}" MATCHES "did not repeat the run")
  message(FATAL_ERROR "a replay without the bot's first look drag still matched (${rc}):\n${eout}\n${eerr}")
endif()
