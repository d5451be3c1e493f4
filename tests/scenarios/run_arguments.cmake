# Runs the driver with ARGS (a ;-list) on an empty script (or standard input from INPUT); checks
# the exit status and that standard output or error contains TEXT.
if(NOT DEFINED INPUT)
  set(INPUT /dev/null)
endif()
execute_process(
  COMMAND ${DRIVER} ${ARGS}
  INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL WANT_RC)
  message(FATAL_ERROR "exit status ${_rc}, expected ${WANT_RC}\nstdout:\n${_out}\nstderr:\n${_err}")
endif()
string(FIND "${_out}${_err}" "${TEXT}" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "no '${TEXT}' in the output\nstdout:\n${_out}\nstderr:\n${_err}")
endif()
