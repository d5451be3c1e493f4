# The look: palette, materials, fonts and colour schemes copied beside the
# programs, and the generated backgrounds, main screens and icon.
find_package(Qt6 6.4 QUIET COMPONENTS Gui)
if(Qt6Gui_FOUND)
  set(PROMESSAS_HAVE_QT_GUI ON)
else()
  set(PROMESSAS_HAVE_QT_GUI OFF)
endif()

set(_promessas_look_data paleta.json materiais.json fontes.json esquemas_cores.json fundos.json)
set(_promessas_look_copies)
foreach(_f IN LISTS _promessas_look_data)
  add_custom_command(OUTPUT ${PROMESSAS_ASSET_DIR}/${_f}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/${_f} ${PROMESSAS_ASSET_DIR}/${_f}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${_f}
    VERBATIM)
  list(APPEND _promessas_look_copies ${PROMESSAS_ASSET_DIR}/${_f})
  install(FILES ${CMAKE_SOURCE_DIR}/data/${_f} DESTINATION ${CMAKE_INSTALL_DATADIR}/promessas)
endforeach()
add_custom_target(promessas_look_data ALL DEPENDS ${_promessas_look_copies})
# The WebAssembly build takes the pictures from a host build (scripts/web.sh).
if(EMSCRIPTEN)
  return()
endif()

if(PROMESSAS_HAVE_QT_GUI)
  set(_promessas_fundos_stamp ${CMAKE_BINARY_DIR}/gerar_fundos.stamp)
  # A few real outputs beside the stamp, so a deleted asset folder is drawn again.
  add_custom_command(OUTPUT ${_promessas_fundos_stamp}
      ${PROMESSAS_ASSET_DIR}/icone.png ${PROMESSAS_ASSET_DIR}/fundos/000.png
      ${PROMESSAS_ASSET_DIR}/fundos/miniaturas/144.png ${PROMESSAS_ASSET_DIR}/telas/0.png
    COMMAND gerar_fundos --dados ${CMAKE_SOURCE_DIR}/data --saida ${PROMESSAS_ASSET_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${_promessas_fundos_stamp}
    DEPENDS gerar_fundos ${CMAKE_SOURCE_DIR}/data/paleta.json ${CMAKE_SOURCE_DIR}/data/esquemas_cores.json
    COMMENT "Drawing the backgrounds, main screens and icon"
    VERBATIM)
  add_custom_target(promessas_fundos ALL DEPENDS ${_promessas_fundos_stamp})
  install(DIRECTORY ${PROMESSAS_ASSET_DIR}/fundos ${PROMESSAS_ASSET_DIR}/telas
    DESTINATION ${CMAKE_INSTALL_DATADIR}/promessas)
  install(FILES ${PROMESSAS_ASSET_DIR}/icone.png DESTINATION ${CMAKE_INSTALL_DATADIR}/promessas)
else()
  message(WARNING "Qt6 Gui not found: the backgrounds, main screens and icon are not generated")
endif()
