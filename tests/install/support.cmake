# tests/install/support.cmake: helpers shared by the installation tests (cmake -P scripts).

# run(<output variable> COMMAND...): runs the command, stops the test with its output
# when it fails, and hands back what it wrote on standard output.
function(run out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown}: status ${status}\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# expect_equal(<what> <actual> <expected>)
function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n  found    [${actual}]\n  expected [${expected}]")
  endif()
endfunction()

# expect_tree(<root> <path>...): the files under root are exactly these paths.
function(expect_tree root)
  file(GLOB_RECURSE found RELATIVE "${root}" "${root}/*")
  set(expected ${ARGN})
  list(SORT found)
  list(SORT expected)
  string(REPLACE ";" "\n    " found "${found}")
  string(REPLACE ";" "\n    " expected "${expected}")
  expect_equal("files under ${root}" "\n    ${found}" "\n    ${expected}")
endfunction()

# expect_console_program(<path>): the program starts with the console banner, and the
# command q ends it with status 1.
function(expect_console_program path)
  file(WRITE "${WORK_DIR}/quit.txt" "q\n")
  execute_process(COMMAND "${path}" INPUT_FILE "${WORK_DIR}/quit.txt"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect_equal("exit status of ${path} after q" "${status}" "1")
  string(FIND "${out}" "\n   Tavrena II version 1.30 RX, febrero 2013" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${path} printed no banner:\n${out}${err}")
  endif()
endfunction()
