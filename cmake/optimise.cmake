# cmake/optimise.cmake: link-time and profile-guided optimisation of the engine.
#
#   TAVRENA_LTO  the whole program is optimised at link time.
#   TAVRENA_PGO  the engine is compiled with a profile of its own bench: the build
#                first makes an instrumented copy of the engine and the tools in
#                BUILD/pgo/build, runs its bench and perft there (under Wine for
#                the Windows programs), and compiles the real objects with the
#                counts it wrote to BUILD/pgo/profile. Nothing of it is kept in
#                the source tree; a change of any source makes a fresh profile.
#
# Neither changes what the engine computes, only how fast: the bench node counts
# stay those of a plain build. The release, win64 and win32 presets use link-time
# optimisation only: measured side by side on the bench, the profile made the
# search slower (about 8 % on an AMD EPYC), though perft some 10 % faster.
# `cmake --preset release -DTAVRENA_PGO=ON` builds with it.
#
# TAVRENA_PGO_GENERATE is set only for the instrumented copy: the directory its
# programs write their counts to.
option(TAVRENA_LTO "link-time optimisation" OFF)
option(TAVRENA_PGO "profile-guided optimisation from the bench (GCC)" OFF)
set(TAVRENA_PGO_GENERATE "" CACHE PATH "internal: build instrumented, writing counts here")
mark_as_advanced(TAVRENA_PGO_GENERATE)

if(TAVRENA_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT tavrena_ipo OUTPUT tavrena_ipo_output LANGUAGES CXX)
  if(tavrena_ipo)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(WARNING "link-time optimisation is not available: ${tavrena_ipo_output}")
  endif()
endif()

# The profile's file names are the object paths below the build directory, so the
# instrumented copy and the real build, in different directories, agree on them.
if(TAVRENA_PGO_GENERATE)
  add_compile_options(-fprofile-generate=${TAVRENA_PGO_GENERATE}
                      -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-update=single)
  add_link_options(-fprofile-generate=${TAVRENA_PGO_GENERATE})
  set(TAVRENA_PGO OFF)
endif()

# Called once the targets exist: compiles the engine, the program and the tools
# with the profile, after the training run that makes it.
function(tavrena_use_profile)
  if(NOT TAVRENA_PGO)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(WARNING "profile-guided optimisation needs GCC; building without it")
    return()
  endif()
  set(pgo ${CMAKE_BINARY_DIR}/pgo)
  set(exe ${CMAKE_EXECUTABLE_SUFFIX})
  # How the training programs run: directly, or under Wine in the Windows build's
  # own prefix (the one its tests use), headless.
  set(run)
  if(TAVRENA_PLATFORM STREQUAL "windows")
    find_program(TAVRENA_WINE wine)
    find_program(TAVRENA_WINESERVER wineserver)
    if(NOT TAVRENA_WINE OR NOT TAVRENA_WINESERVER)
      message(WARNING "no Wine to run the training bench (tools/install-deps.sh windows); "
                      "building without a profile")
      return()
    endif()
    set(wine_env ${CMAKE_COMMAND} -E env --unset=DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
                 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
    set(run ${wine_env} ${TAVRENA_WINE})
    # Wait for this prefix's server to go, so the tests start their own.
    set(after COMMAND ${wine_env} ${TAVRENA_WINESERVER} -w)
  endif()

  set(configure_args
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DCMAKE_CXX_FLAGS_RELEASE=${CMAKE_CXX_FLAGS_RELEASE}
      -DTAVRENA_PLATFORM=${TAVRENA_PLATFORM}
      -DTAVRENA_LTO=${TAVRENA_LTO}
      -DTAVRENA_PGO=OFF
      -DTAVRENA_PGO_GENERATE=${pgo}/profile
      -DTAVRENA_BUILD_TESTS=OFF
      -DTAVRENA_BUILD_TOOLS=ON)
  if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  endif()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/position/* ${CMAKE_SOURCE_DIR}/search/* ${CMAKE_SOURCE_DIR}/eval/*
       ${CMAKE_SOURCE_DIR}/frontend/* ${CMAKE_SOURCE_DIR}/platform/* ${CMAKE_SOURCE_DIR}/tools/*.cpp)
  add_custom_command(
    OUTPUT ${pgo}/profile.stamp
    COMMAND ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S ${CMAKE_SOURCE_DIR} -B ${pgo}/build ${configure_args}
    COMMAND ${CMAKE_COMMAND} --build ${pgo}/build -j 4 --target tavrena_bench tavrena_perft
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${pgo}/profile
    COMMAND ${run} ${pgo}/build/tavrena-bench${exe} 8
    COMMAND ${run} ${pgo}/build/tavrena-perft${exe} 5
    ${after}
    COMMAND ${CMAKE_COMMAND} -E touch ${pgo}/profile.stamp
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/CMakeLists.txt ${CMAKE_SOURCE_DIR}/cmake/optimise.cmake
    COMMENT "Training run for profile-guided optimisation (instrumented bench and perft)"
    VERBATIM)
  add_custom_target(tavrena_pgo_profile DEPENDS ${pgo}/profile.stamp)

  # Code the bench never runs (the console, most of the protocol) is optimised
  # as without a profile, not for size.
  set(flags -fprofile-use=${pgo}/profile -fprofile-prefix-path=${CMAKE_BINARY_DIR}
            -fprofile-partial-training -Wno-missing-profile)
  foreach(target tavrena_engine tavrena_program tavrena_bench tavrena_perft)
    if(NOT TARGET ${target})
      continue()
    endif()
    target_compile_options(${target} PRIVATE ${flags})
    add_dependencies(${target} tavrena_pgo_profile)
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source ${target_sources})
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_dir})
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                   ${pgo}/profile.stamp)
    endforeach()
  endforeach()
endfunction()
