# Dependencies of the WebAssembly build. The toolchain searches only its own sysroot, so the
# header-only JSON library is reached through a folder holding just its headers, GoogleTest is
# built from Debian's sources, and threads are not used (the app starts none).
set(PROMESSAS_BUILD_QT OFF CACHE BOOL "" FORCE)

set(_nlohmann_dir ${CMAKE_BINARY_DIR}/web-include)
if(NOT EXISTS ${_nlohmann_dir}/nlohmann)
  file(MAKE_DIRECTORY ${_nlohmann_dir})
  file(CREATE_LINK /usr/include/nlohmann ${_nlohmann_dir}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${_nlohmann_dir})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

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
# Tests that capture standard error or fork a child: neither exists in WebAssembly, so they run
# only in the host build (their file behaviour is covered there and by the others here).
set(PROMESSAS_WEB_HOST_ONLY_TESTS
  "BtnSalvar.AFailedWriteKeepsTheEntryForTheNextWrite:QuedaDuranteASalva.*:Remocao.AFailedWriteStillRebuildsRowsThatMatchTheStore:SaveLoadDanificado.IsKeptAsideReportedAndTheListStartsEmpty:SaveLoadEditado.MissingOrShortListsArePaddedWithEmptyStrings:SaveLoadEscrita.AFailedWriteIsReportedAndLeavesTheOldFile")

# libpng's simplified API as far as the core uses it (the toolchain has no libpng).
add_library(promessas_png_web STATIC ${CMAKE_SOURCE_DIR}/src/web/png/png_minimo.cpp)
target_include_directories(promessas_png_web SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/src/web/png)
add_library(PNG::PNG ALIAS promessas_png_web)

# CLI11 is header-only, reached like the JSON library.
if(NOT EXISTS ${_nlohmann_dir}/CLI)
  file(CREATE_LINK /usr/include/CLI ${_nlohmann_dir}/CLI SYMBOLIC)
endif()
add_library(promessas_cli11 INTERFACE)
target_include_directories(promessas_cli11 SYSTEM INTERFACE ${_nlohmann_dir})
add_library(CLI11::CLI11 ALIAS promessas_cli11)

# RapidJSON (the save file's streaming reader and writer) is header-only too.
if(NOT EXISTS ${_nlohmann_dir}/rapidjson)
  file(CREATE_LINK /usr/include/rapidjson ${_nlohmann_dir}/rapidjson SYMBOLIC)
endif()
set(RAPIDJSON_INCLUDE_DIR ${_nlohmann_dir})
