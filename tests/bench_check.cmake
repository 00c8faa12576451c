# Runs the bench twice at one depth and checks that both node totals agree with
# each other and with the expected fingerprint.
# cmake -DBENCH=<program> -DDEPTH=<plies> -DEXPECTED=<nodes> [-DRUNNER=<program>] [-DARGS=<words>]
#       -P bench_check.cmake
# An empty DEPTH runs the bench at its default depth; RUNNER runs it (node for the
# browser build's bench, wine for the Windows programs); ARGS, a list, come
# before the depth (--network, or "--network;bench" for the engine program);
# OUTPUT_MATCHES, a regular expression the output must match.
foreach(run 1 2)
  execute_process(COMMAND ${RUNNER} ${BENCH} ${ARGS} ${DEPTH} OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the bench failed (${status}):\n${out}")
  endif()
  if(NOT out MATCHES "Nodes searched: ([0-9]+)")
    message(FATAL_ERROR "no node total in the bench output:\n${out}")
  endif()
  set(total_${run} ${CMAKE_MATCH_1})
  if(DEFINED OUTPUT_MATCHES AND NOT out MATCHES "${OUTPUT_MATCHES}")
    message(FATAL_ERROR "the bench output does not match '${OUTPUT_MATCHES}':\n${out}")
  endif()
endforeach()
if(NOT total_1 EQUAL total_2)
  message(FATAL_ERROR "two runs gave different totals: ${total_1} and ${total_2}")
endif()
if(NOT DEPTH)
  set(DEPTH "the default")
endif()
if(NOT total_1 EQUAL EXPECTED)
  message(FATAL_ERROR "bench total ${total_1} at depth ${DEPTH}, expected ${EXPECTED}: "
                      "if the search or the evaluation changed on purpose, update the figure "
                      "in tests/bench_figures.cmake in the same commit")
endif()
message(STATUS "bench total ${total_1} at depth ${DEPTH}")
