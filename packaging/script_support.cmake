# packaging/script_support.cmake: what the packaging scripts (cmake -P) share.

# Stops unless every named variable was given with -D NAME=... on the command line.
function(require_definitions script)
  foreach(required ${ARGN})
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "${script} needs -D ${required}=...")
    endif()
  endforeach()
endfunction()

# Runs a command; stops with its output when it fails, else leaves its standard
# output in run_output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown} failed (${status}):\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()
