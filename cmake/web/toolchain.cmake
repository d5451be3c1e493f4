# CMake toolchain of the WebAssembly build: Debian's emscripten, with its test programs run by
# Node (its loader needs the experimental fetch turned off under Node 20, its optimiser acorn).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
find_program(PROMESSAS_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROMESSAS_NODE};--no-experimental-fetch CACHE STRING "" FORCE)
# emcc's JS optimiser runs at link time and finds acorn only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs CACHE STRING "" FORCE)
