# Build for the browser (WebAssembly) with Debian's em++ (emscripten). Debian ships
# emscripten's system libraries prebuilt, so nothing is fetched at build time.
# Its own CMake platform file does the rest (compilers, archiver, the .js suffix).
find_program(TAVRENA_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${TAVRENA_EM_CONFIG} EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE TAVRENA_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
include(${TAVRENA_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# The linker runs node scripts that load Debian's acorn, which lives in Debian's
# own module folder, not where node looks by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
