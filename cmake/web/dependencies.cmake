# Dependencies of the WebAssembly build. The toolchain searches only its own sysroot, so the
# header-only JSON library is reached through a folder holding just its headers, GoogleTest is
# built from Debian's sources, and threads are not used (the app starts none).
set(PROMESSAS_BUILD_QT OFF CACHE BOOL "" FORCE)

set(_nlohmann_dir ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_nlohmann_dir})
# Header-only libraries from Debian's packages, one link each.
foreach(_h nlohmann CLI rapidjson)
  if(NOT EXISTS ${_nlohmann_dir}/${_h})
    file(CREATE_LINK /usr/include/${_h} ${_nlohmann_dir}/${_h} SYMBOLIC)
  endif()
endforeach()
set(RAPIDJSON_INCLUDE_DIR ${_nlohmann_dir})
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${_nlohmann_dir})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
# CLI11 is header-only too; stb's header-only PNG coder stands in for libpng.
foreach(_h stb)
  if(NOT EXISTS ${_nlohmann_dir}/${_h})
    file(CREATE_LINK /usr/include/${_h} ${_nlohmann_dir}/${_h} SYMBOLIC)
  endif()
endforeach()
add_library(promessas_cli11 INTERFACE)
target_include_directories(promessas_cli11 SYSTEM INTERFACE ${_nlohmann_dir})
add_library(CLI11::CLI11 ALIAS promessas_cli11)
add_library(promessas_png_stb INTERFACE)
target_include_directories(promessas_png_stb SYSTEM INTERFACE ${_nlohmann_dir})
target_compile_definitions(promessas_png_stb INTERFACE PROMESSAS_PNG_STB)
add_library(PNG::PNG ALIAS promessas_png_stb)

add_library(promessas_no_threads INTERFACE)
add_library(Threads::Threads ALIAS promessas_no_threads)

set(PROMESSAS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${PROMESSAS_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(_t gtest gtest_main gmock)
  if(NOT TARGET GTest::${_t})
    add_library(GTest::${_t} ALIAS ${_t})
  endif()
endforeach()

# Test programs run under Node with the host's files (fixtures, temporary folders).
set(PROMESSAS_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# Tests that need what WebAssembly under Node lacks, so they run only in the host build: captured
# standard error, child processes and process locks, file permissions (Node runs them as root),
# a check that compares addresses of destroyed and new rows (this allocator hands the same address
# back at once), and threads, which the module is built without.
set(PROMESSAS_WEB_HOST_ONLY_TESTS
  "BtnSalvar.AFailedWriteKeepsTheEntryForTheNextWrite:QuedaDuranteASalva.*:Remocao.AFailedWriteStillRebuildsRowsThatMatchTheStore:SaveLoadDanificado.IsKeptAsideReportedAndTheListStartsEmpty:SaveLoadEditado.MissingOrShortListsArePaddedWithEmptyStrings:SaveLoadEscrita.AFailedWriteIsReportedAndLeavesTheOldFile:DoisProcessos.*:ArquivoIlegivel.*:Configuracoes.ValuesOutsideTheIntegerRangeAreRefusedAndTheFileCopied:ListaComLinhas.ReopeningRebuildsInsteadOfAddingRows:Diagnostics.GoToTheInnermostLiveSinkAndScenesInstallTheirOwn:Configuracoes.AnUnreadableFileIsLeftUntouchedAndNotWrittenOver:SceneMemoryTest.ThreadsBuildAndFreeAtOnceAndHandObjectsOver")
