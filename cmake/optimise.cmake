# cmake/optimise.cmake: how the engine is optimised beyond -O3.
#
#   TAVRENA_LTO  the whole program is optimised at link time.
#   TAVRENA_PGO  the engine is compiled with a profile of its own bench and perft:
#                the build first makes an instrumented copy of the engine and the
#                tools in BUILD/pgo/build, runs `tavrena-bench 8`, the same with the
#                network (`tavrena-bench --network 7`) and
#                `tavrena-perft 5` there (under Wine for the Windows programs),
#                and compiles the real objects with the counts they wrote to
#                BUILD/pgo/profile. Nothing of it is kept in the source tree; a
#                change of any source makes a fresh profile. GCC and Clang both
#                do it (Clang with llvm-profdata, which merges the counts).
#   TAVRENA_PIE  the Linux programs are position-independent, the compiler's own
#                default (ON). OFF links them at a fixed address, so that a table
#                is read with its address inside the instruction, not through one
#                more register: about 5 % fewer instructions in the bench and 7 %
#                in perft. The Windows programs are not affected.
#
# None of them changes what the engine computes, only how fast: the bench node
# counts stay those of a plain build. The release preset (Clang) uses all three.
# The win64 and win32 presets (MinGW-w64's GCC) use link-time optimisation only:
# measured side by side under Wine, GCC's profile gave no steady gain (0.94 to
# 1.10 times the search's speed, 0.93 to 1.10 times perft's, as the sources moved).
#
# TAVRENA_PGO_GENERATE is set only for the instrumented copy: the directory its
# programs write their counts to.
option(TAVRENA_LTO "link-time optimisation" OFF)
option(TAVRENA_PGO "profile-guided optimisation from the bench and perft" OFF)
option(TAVRENA_PIE "position-independent Linux programs (the compiler's default)" ON)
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

if(NOT TAVRENA_PIE AND NOT WIN32)
  add_compile_options(-fno-pie)
  add_link_options(-no-pie)
endif()

# GCC names each object's counts after its path below the build directory, so the
# instrumented copy and the real build, in different directories, agree on them.
# Clang's programs write one file each, named by LLVM_PROFILE_FILE at the training run.
if(TAVRENA_PGO_GENERATE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fprofile-generate=${TAVRENA_PGO_GENERATE}
                        -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-update=single)
    add_link_options(-fprofile-generate=${TAVRENA_PGO_GENERATE})
  else()
    add_compile_options(-fprofile-generate)
    add_link_options(-fprofile-generate)
  endif()
  set(TAVRENA_PGO OFF)
endif()

# Called once the targets exist: compiles the engine and the tools with the
# profile, after the training run that makes it. The program's own main, which
# the training never runs, is compiled as without a profile.
function(tavrena_use_profile)
  if(NOT TAVRENA_PGO)
    return()
  endif()
  set(pgo ${CMAKE_BINARY_DIR}/pgo)
  set(exe ${CMAKE_EXECUTABLE_SUFFIX})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(merge)
    # Code the bench never runs (the console, most of the protocol) is optimised
    # as without a profile, not for size.
    set(flags -fprofile-use=${pgo}/profile -fprofile-prefix-path=${CMAKE_BINARY_DIR}
              -fprofile-partial-training -Wno-missing-profile)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    get_filename_component(compiler_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
    string(REGEX MATCH "^[0-9]+" clang_major ${CMAKE_CXX_COMPILER_VERSION})
    find_program(TAVRENA_LLVM_PROFDATA NAMES llvm-profdata-${clang_major} llvm-profdata
                 HINTS ${compiler_dir})
    if(NOT TAVRENA_LLVM_PROFDATA)
      message(WARNING "no llvm-profdata to merge the training counts (tools/install-deps.sh); "
                      "building without a profile")
      return()
    endif()
    set(merge COMMAND ${TAVRENA_LLVM_PROFDATA} merge -o ${pgo}/profile/tavrena.profdata
                      ${pgo}/profile/bench.profraw ${pgo}/profile/network.profraw
                      ${pgo}/profile/perft.profraw)
    set(flags -fprofile-use=${pgo}/profile/tavrena.profdata)
  else()
    message(WARNING "profile-guided optimisation needs GCC or Clang; building without it")
    return()
  endif()
  # How the training programs run: directly, or under Wine in the Windows build's
  # own prefix (the one its tests use), headless.
  set(run ${CMAKE_COMMAND} -E env)
  set(after)
  if(TAVRENA_PLATFORM STREQUAL "windows")
    find_program(TAVRENA_WINE wine)
    find_program(TAVRENA_WINESERVER wineserver)
    if(NOT TAVRENA_WINE OR NOT TAVRENA_WINESERVER)
      message(WARNING "no Wine to run the training bench (tools/install-deps.sh windows); "
                      "building without a profile")
      return()
    endif()
    set(wine_env --unset=DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
                 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
    list(APPEND run ${wine_env})
    # Wait for this prefix's server to go, so the tests start their own.
    set(after COMMAND ${CMAKE_COMMAND} -E env ${wine_env} ${TAVRENA_WINESERVER} -w)
    set(wine ${TAVRENA_WINE})
  endif()

  set(configure_args
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DCMAKE_CXX_FLAGS_RELEASE=${CMAKE_CXX_FLAGS_RELEASE}
      -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
      -DTAVRENA_PLATFORM=${TAVRENA_PLATFORM}
      -DTAVRENA_LTO=${TAVRENA_LTO}
      -DTAVRENA_PIE=${TAVRENA_PIE}
      -DTAVRENA_PGO=OFF
      -DTAVRENA_EVAL_FILE=${TAVRENA_EVAL_FILE}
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
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
            ${CMAKE_COMMAND} --build ${pgo}/build -j 4 --target tavrena_bench tavrena_perft
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${pgo}/profile
    COMMAND ${run} LLVM_PROFILE_FILE=${pgo}/profile/bench.profraw
            ${wine} ${pgo}/build/tavrena-bench${exe} 8
    COMMAND ${run} LLVM_PROFILE_FILE=${pgo}/profile/network.profraw
            ${wine} ${pgo}/build/tavrena-bench${exe} --network 7
    COMMAND ${run} LLVM_PROFILE_FILE=${pgo}/profile/perft.profraw
            ${wine} ${pgo}/build/tavrena-perft${exe} 5
    ${after}
    ${merge}
    COMMAND ${CMAKE_COMMAND} -E touch ${pgo}/profile.stamp
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/CMakeLists.txt ${CMAKE_SOURCE_DIR}/cmake/optimise.cmake
            ${TAVRENA_EVAL_FILE}
    COMMENT "Training run for profile-guided optimisation (instrumented bench and perft)"
    VERBATIM)
  add_custom_target(tavrena_pgo_profile DEPENDS ${pgo}/profile.stamp)

  foreach(target tavrena_engine tavrena_program tavrena_bench tavrena_perft)
    if(NOT TARGET ${target})
      continue()
    endif()
    add_dependencies(${target} tavrena_pgo_profile)
    if(target STREQUAL "tavrena_program")
      continue()
    endif()
    target_compile_options(${target} PRIVATE ${flags})
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source ${target_sources})
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_dir})
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                   ${pgo}/profile.stamp)
    endforeach()
  endforeach()
endfunction()
