# The same seed and games give the same file, however many jobs play them:
# SELFPLAY is run with --jobs 3 and with --jobs 1 into DIR, and the files compared.
foreach(jobs 3 1)
  execute_process(COMMAND ${SELFPLAY} ${DIR}/same-${jobs}.bin --games 12 --nodes 400 --seed 5 --jobs ${jobs}
                          --openings ${OPENINGS}
                  RESULT_VARIABLE status ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tavrena-selfplay --jobs ${jobs} failed (${status}):\n${log}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/same-3.bin ${DIR}/same-1.bin RESULT_VARIABLE differ)
file(SIZE ${DIR}/same-1.bin size)
if(NOT differ EQUAL 0 OR size EQUAL 0)
  message(FATAL_ERROR "the files of --jobs 3 and --jobs 1 differ (or are empty: ${size} bytes)")
endif()
message("same file, ${size} bytes")
