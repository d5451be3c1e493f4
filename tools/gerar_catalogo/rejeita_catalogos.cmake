# Runs gerar_catalogo on catalogues that break one rule each; every one must fail the build with
# a message naming the fault, and a sound one must pass. -DTOOL=... -DWORK=...
set(_theme_a [[{"stem": "paz", "key": "Paz", "color": "Verde", "index": 0, "label": "Paz", "title": "Paz", "menuOrder": 0, "references": ["(A 1:1)"]}]])
set(_theme_b [[{"stem": "fe", "key": "Fe", "color": "Verde", "index": 1, "label": "Fe", "title": "Fé", "menuOrder": 1, "references": ["(B 1:1)"]}]])
# name | catalogue | what the message says
set(_cases
  "sound|{\"themes\": [${_theme_a}, ${_theme_b}]}|"
  "no list|{\"temas\": []}|no \"themes\" list"
  "stem repeats|{\"themes\": [${_theme_a}, ${_theme_a}]}|repeats"
  "menu order out of range|{\"themes\": [${_theme_a}, ${_theme_b}]}|menuOrder"
  "unknown colour|{\"themes\": [${_theme_a}]}|unknown colour"
  "stem not a name|{\"themes\": [${_theme_a}]}|identifiers"
  "index gap|{\"themes\": [${_theme_b}]}|without gaps"
  "no references|{\"themes\": [${_theme_a}]}|needs a reference")
file(MAKE_DIRECTORY ${WORK})
set(_failures "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _json)
  list(LENGTH _parts _n)
  set(_want "")
  if(_n GREATER 2)
    list(GET _parts 2 _want)
  endif()
  # Each case breaks its rule on top of the shared themes.
  if(_name STREQUAL "menu order out of range")
    string(REPLACE "\"menuOrder\": 1" "\"menuOrder\": 7" _json "${_json}")
  elseif(_name STREQUAL "unknown colour")
    string(REPLACE "Verde" "Cinza" _json "${_json}")
  elseif(_name STREQUAL "stem not a name")
    string(REPLACE "\"stem\": \"paz\"" "\"stem\": \"paz eterna\"" _json "${_json}")
  elseif(_name STREQUAL "no references")
    string(REPLACE "[\"(A 1:1)\"]" "[]" _json "${_json}")
  elseif(_name STREQUAL "index gap")
    string(REPLACE "\"menuOrder\": 1" "\"menuOrder\": 0" _json "${_json}")
  endif()
  file(WRITE ${WORK}/catalogo.json "${_json}")
  execute_process(COMMAND ${TOOL} --catalogue ${WORK}/catalogo.json --header ${WORK}/out.h --source ${WORK}/out.cpp
    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(_want STREQUAL "")
    if(NOT _rc EQUAL 0)
      string(APPEND _failures "${_name}: refused a sound catalogue: ${_err}\n")
    endif()
  elseif(_rc EQUAL 0)
    string(APPEND _failures "${_name}: accepted\n")
  elseif(NOT _err MATCHES "${_want}")
    string(APPEND _failures "${_name}: the message does not say '${_want}': ${_err}\n")
  endif()
endforeach()
if(_failures)
  message(FATAL_ERROR "${_failures}")
endif()
