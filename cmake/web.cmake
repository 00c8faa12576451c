# cmake/web.cmake: the browser build (TAVRENA_PLATFORM wasm, the web preset).
#
# The engine program becomes tavrena.js and tavrena.wasm, run by
# web/engine-worker.js in a Web Worker; its standard input is the lines the page
# posts (platform/wasm/page_input.js), its standard output the lines it gets back.
# The bench and perft become programs for node (tavrena-bench.js, tavrena-perft.js)
# built from the same objects with the same link, so the bench under node measures
# the code the browser runs. The page (web/) is copied beside the engine with the
# pinned npm files it loads, so the build folder is the whole static site.

# Every program: input through asynchronous imports (Asyncify unwinds the
# engine's stack around them; the deepest searches need a larger buffer than
# the default for the saved stack), a memory that grows, up to 2 GiB.
set(TAVRENA_WEB_LINK
    --js-library=${CMAKE_SOURCE_DIR}/platform/wasm/page_input.js
    -sASYNCIFY -sASYNCIFY_IMPORTS=[page_input_poll,page_input_read] -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=2GB -sTOTAL_STACK=4MB)

target_link_options(tavrena_program PRIVATE ${TAVRENA_WEB_LINK} -sENVIRONMENT=worker)
set_property(TARGET tavrena_program APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/platform/wasm/page_input.js)
# Under node the loader must compile the module before main runs.
foreach(tool tavrena_bench tavrena_perft)
  if(TARGET ${tool})
    target_link_options(${tool} PRIVATE ${TAVRENA_WEB_LINK} -sENVIRONMENT=node,worker
                        -sWASM_ASYNC_COMPILATION=0)
    set_property(TARGET ${tool} APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_SOURCE_DIR}/platform/wasm/page_input.js)
  endif()
endforeach()

