# Runs one driver script in a fresh data folder and compares its standard output.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Scripts that expect bad lines say so with a first line "# exit 2".
file(STRINGS ${SCRIPT} _first LIMIT_COUNT 1)
set(_want_rc 0)
if(_first MATCHES "^# exit ([0-9]+)")
  set(_want_rc ${CMAKE_MATCH_1})
endif()
# Scenarios run on placeholder assets and without passage texts, so their output does not
# depend on generated content.
file(MAKE_DIRECTORY ${WORK}/conteudo)
set(ENV{PROMESSAS_ASSET_DIR} ${WORK}/conteudo)
execute_process(
  COMMAND ${DRIVER} --data-dir ${WORK}/dados --seed 1 --now "2024-03-05 14:07" ${SCRIPT}
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc)
file(WRITE ${WORK}/stdout.txt "${_out}")
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected output ${EXPECTED}; this run printed (saved in ${WORK}/stdout.txt):\n${_out}\nstderr:\n${_err}")
endif()
file(READ ${EXPECTED} _want)
if(NOT _rc EQUAL _want_rc)
  message(FATAL_ERROR "exit status ${_rc}, expected ${_want_rc}\nstderr:\n${_err}")
endif()
if(NOT _out STREQUAL _want)
  message(FATAL_ERROR "standard output differs from ${EXPECTED}\n--- got (saved in ${WORK}/stdout.txt):\n${_out}\n--- stderr:\n${_err}")
endif()
