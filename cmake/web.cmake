# cmake/web.cmake: the browser build (TAVRENA_PLATFORM wasm, the web preset).
#
# The engine program becomes tavrena.js and tavrena.wasm, run by
# web/engine-worker.js in a Web Worker; its standard input is the lines the page
# posts (platform/wasm/page_input.js), its standard output the lines it gets back.
# The bench and perft become programs for node (tavrena-bench.js, tavrena-perft.js)
# built from the same objects with the same link, so the bench under node measures
# the code the browser runs. The page (web/) is put together with the engine and the
# pinned npm files it loads into BUILD/site, the whole static site and nothing else.

# Every program: input through asynchronous imports (Asyncify unwinds the
# engine's stack around them; the deepest searches need a larger buffer than
# the default for the saved stack), a memory that grows, up to 2 GiB.
set(TAVRENA_WEB_LINK
    --js-library=${CMAKE_SOURCE_DIR}/platform/wasm/page_input.js
    -sASYNCIFY -sASYNCIFY_IMPORTS=[page_input_poll,page_input_read,page_input_wait] -sASYNCIFY_STACK_SIZE=65536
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

# The page's npm packages (chessground, chess.js; puppeteer-core for the tests),
# installed from the pinned lock file into BUILD/npm, then the files the page
# loads copied to BUILD/vendor. Nothing is fetched once this has run.
find_program(TAVRENA_NPM npm REQUIRED)
set(npm_dir ${CMAKE_BINARY_DIR}/npm)
set(npm_stamp ${npm_dir}/node_modules/.package-lock.json)
file(MAKE_DIRECTORY ${npm_dir})
add_custom_command(
  OUTPUT ${npm_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/package.json ${CMAKE_SOURCE_DIR}/web/package-lock.json ${npm_dir}
  COMMAND ${TAVRENA_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${npm_dir}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/package.json ${CMAKE_SOURCE_DIR}/web/package-lock.json
  COMMENT "Installing the page's npm packages from web/package-lock.json"
  VERBATIM)
set(vendor ${CMAKE_BINARY_DIR}/vendor)
set(vendor_stamp ${vendor}/.copied)
add_custom_command(
  OUTPUT ${vendor_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${vendor}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${npm_dir}/node_modules/chessground/dist ${vendor}/chessground
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${npm_dir}/node_modules/chessground/assets ${vendor}/chessground/assets
  COMMAND ${CMAKE_COMMAND} -E copy ${npm_dir}/node_modules/chessground/LICENSE ${vendor}/chessground/LICENSE
  COMMAND ${CMAKE_COMMAND} -E copy ${npm_dir}/node_modules/chess.js/dist/esm/chess.js ${vendor}/chess.js/chess.js
  COMMAND ${CMAKE_COMMAND} -E copy ${npm_dir}/node_modules/chess.js/LICENSE ${vendor}/chess.js/LICENSE
  COMMAND ${CMAKE_COMMAND} -E touch ${vendor_stamp}
  DEPENDS ${npm_stamp}
  COMMENT "Copying the page's npm files to vendor/"
  VERBATIM)

# The site: the page's files, the engine and the vendored npm files, in
# BUILD/site and nothing else (tools/web-site.mjs), with the service worker's
# list of files and the version that makes a new build replace the cached one.
find_program(TAVRENA_NODE NAMES node nodejs REQUIRED)
file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.svg ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
set(site_stamp ${CMAKE_BINARY_DIR}/site/sw.js)
add_custom_command(
  OUTPUT ${site_stamp}
  COMMAND ${TAVRENA_NODE} ${CMAKE_SOURCE_DIR}/tools/web-site.mjs ${CMAKE_SOURCE_DIR}/web ${CMAKE_BINARY_DIR}
          ${CMAKE_BINARY_DIR}/site
  DEPENDS ${page_sources} ${vendor_stamp} tavrena_program $<TARGET_FILE:tavrena_program>
          ${CMAKE_SOURCE_DIR}/tools/web-site.mjs
  COMMENT "Assembling the site in site/"
  VERBATIM)
add_custom_target(tavrena_page ALL DEPENDS ${site_stamp})
