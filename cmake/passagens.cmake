# Passage texts: runs tools/importar_passagens over data/catalogo.json into
# ${PROMESSAS_ASSET_DIR}/passagens.json. Without libsword or the Bible module the build still
# succeeds; the app then shows each reference with an empty text.
# The WebAssembly build takes the imported texts from a host build (scripts/web.sh).
if(EMSCRIPTEN)
  set(PROMESSAS_WEB_PASSAGENS "" CACHE FILEPATH "passagens.json of a host build, for the WebAssembly build")
  if(PROMESSAS_WEB_PASSAGENS AND EXISTS "${PROMESSAS_WEB_PASSAGENS}")
    set(PROMESSAS_PASSAGENS_FILE ${PROMESSAS_ASSET_DIR}/passagens.json)
    add_custom_command(OUTPUT ${PROMESSAS_PASSAGENS_FILE}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROMESSAS_WEB_PASSAGENS} ${PROMESSAS_PASSAGENS_FILE}
      DEPENDS ${PROMESSAS_WEB_PASSAGENS}
      VERBATIM)
    add_custom_target(passagens ALL DEPENDS ${PROMESSAS_PASSAGENS_FILE})
  endif()
  return()
endif()
set(PROMESSAS_SWORD_MODULE "PorBLivreTR" CACHE STRING "SWORD module the passage texts are read from")
set(PROMESSAS_SWORD_PATH "" CACHE PATH
  "SWORD folder (with mods.d/) holding the module; empty: unpack PROMESSAS_SWORD_ZIP, else look in the usual SWORD folders")
set(PROMESSAS_SWORD_ZIP "${CMAKE_SOURCE_DIR}/../shared/biblia/${PROMESSAS_SWORD_MODULE}.zip" CACHE FILEPATH
  "Zipped SWORD module unpacked into the build tree when PROMESSAS_SWORD_PATH is empty")

set(PROMESSAS_PASSAGENS_FILE ${PROMESSAS_ASSET_DIR}/passagens.json)
set(PROMESSAS_PASSAGENS_SWORD_DIR "")   # where the import reads the module from; empty = no import

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SWORD QUIET IMPORTED_TARGET sword)
endif()
if(SWORD_FOUND)
  set(PROMESSAS_HAVE_SWORD ON)
else()
  set(PROMESSAS_HAVE_SWORD OFF)
  message(WARNING "libsword não encontrada (pacote Debian libsword-dev): as passagens não serão importadas; "
                  "o app mostrará só as referências.")
endif()

# True when DIR/mods.d has a .conf declaring [MODULE] (names compare without case, as SWORD does).
function(_promessas_sword_has_module dir module out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT IS_DIRECTORY "${dir}/mods.d")
    return()
  endif()
  string(TOLOWER "${module}" _want)
  file(GLOB _confs "${dir}/mods.d/*.conf")
  foreach(_conf IN LISTS _confs)
    file(STRINGS "${_conf}" _heads REGEX "^\\[.*\\]")
    foreach(_h IN LISTS _heads)
      string(TOLOWER "${_h}" _h)
      if(_h STREQUAL "[${_want}]")
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

if(PROMESSAS_HAVE_SWORD)
  set(_sword_stamp "")
  if(PROMESSAS_SWORD_PATH)
    _promessas_sword_has_module("${PROMESSAS_SWORD_PATH}" "${PROMESSAS_SWORD_MODULE}" _found)
    if(_found)
      set(PROMESSAS_PASSAGENS_SWORD_DIR "${PROMESSAS_SWORD_PATH}")
    else()
      message(WARNING "PROMESSAS_SWORD_PATH=${PROMESSAS_SWORD_PATH} não tem o módulo ${PROMESSAS_SWORD_MODULE}: "
                      "as passagens não serão importadas.")
    endif()
  elseif(EXISTS "${PROMESSAS_SWORD_ZIP}")
    # Unpacked at build time, so a changed zip is unpacked again.
    set(PROMESSAS_PASSAGENS_SWORD_DIR "${CMAKE_BINARY_DIR}/sword")
    set(_sword_stamp "${CMAKE_BINARY_DIR}/sword/.desempacotado")
    add_custom_command(
      OUTPUT ${_sword_stamp}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/sword
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sword
      COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/sword ${CMAKE_COMMAND} -E tar xf ${PROMESSAS_SWORD_ZIP}
      COMMAND ${CMAKE_COMMAND} -E touch ${_sword_stamp}
      DEPENDS ${PROMESSAS_SWORD_ZIP}
      COMMENT "Desempacotando o módulo SWORD ${PROMESSAS_SWORD_MODULE}"
      VERBATIM)
  else()
    # A user who installed the module with scripts/instalar-modulo-biblia.sh has it here.
    foreach(_dir "$ENV{SWORD_PATH}" "$ENV{HOME}/.sword" "/usr/share/sword")
      if(_dir)
        _promessas_sword_has_module("${_dir}" "${PROMESSAS_SWORD_MODULE}" _found)
        if(_found)
          set(PROMESSAS_PASSAGENS_SWORD_DIR "${_dir}")
          break()
        endif()
      endif()
    endforeach()
    if(NOT PROMESSAS_PASSAGENS_SWORD_DIR)
      message(WARNING "Módulo SWORD ${PROMESSAS_SWORD_MODULE} não encontrado (nem ${PROMESSAS_SWORD_ZIP}, "
                      "nem ~/.sword, nem /usr/share/sword): as passagens não serão importadas e o app mostrará "
                      "só as referências. Instale-o com scripts/instalar-modulo-biblia.sh ou indique "
                      "-DPROMESSAS_SWORD_PATH=<pasta>.")
    endif()
  endif()

  if(PROMESSAS_PASSAGENS_SWORD_DIR)
    message(STATUS "Passagens: módulo ${PROMESSAS_SWORD_MODULE} de ${PROMESSAS_PASSAGENS_SWORD_DIR}")
    add_custom_command(
      OUTPUT ${PROMESSAS_PASSAGENS_FILE}
      COMMAND importar_passagens
              --sword-path ${PROMESSAS_PASSAGENS_SWORD_DIR}
              --module ${PROMESSAS_SWORD_MODULE}
              --catalogue ${CMAKE_SOURCE_DIR}/data/catalogo.json
              --books ${CMAKE_SOURCE_DIR}/data/livros.json
              --out ${PROMESSAS_PASSAGENS_FILE}
      DEPENDS importar_passagens ${_sword_stamp}
              ${CMAKE_SOURCE_DIR}/data/catalogo.json ${CMAKE_SOURCE_DIR}/data/livros.json
      COMMENT "Importando as passagens de ${PROMESSAS_SWORD_MODULE}"
      VERBATIM)
    add_custom_target(passagens ALL DEPENDS ${PROMESSAS_PASSAGENS_FILE})
    install(FILES ${PROMESSAS_PASSAGENS_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/promessas)
  endif()
endif()

# The credit text travels with the passages, for the "Sobre" screen.
configure_file(${CMAKE_SOURCE_DIR}/data/creditos.txt ${PROMESSAS_ASSET_DIR}/creditos.txt COPYONLY)
install(FILES ${PROMESSAS_ASSET_DIR}/creditos.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/promessas)
