# The text labels and the records say the same: RECORDS written out as text by
# tavrena-selfplay dump and read back by tavrena-train --labels train, with one
# seed, the same network file byte for byte as the records themselves.
execute_process(COMMAND ${SELFPLAY} dump ${RECORDS} OUTPUT_FILE ${DIR}/labels.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavrena-selfplay dump failed (${status})")
endif()
set(fit --hidden 32 --epochs 2 --threads 2 --held-out 0.1)
execute_process(COMMAND ${TRAIN} ${DIR}/from-records.tvnn ${RECORDS} ${fit} RESULT_VARIABLE a ERROR_VARIABLE log_a)
execute_process(COMMAND ${TRAIN} ${DIR}/from-labels.tvnn --labels ${DIR}/labels.txt ${fit}
                RESULT_VARIABLE b ERROR_VARIABLE log_b)
if(NOT a EQUAL 0 OR NOT b EQUAL 0)
  message(FATAL_ERROR "tavrena-train failed:\n${log_a}\n${log_b}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/from-records.tvnn ${DIR}/from-labels.tvnn
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the networks from the records and from their text differ")
endif()
