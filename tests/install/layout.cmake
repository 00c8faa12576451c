# tests/install/layout.cmake: installs the build into temporary prefixes and
# checks that every file lands where Debian's chess engines keep theirs, and nothing
# else is installed.
#   cmake -D SOURCE_DIR=... -D BUILD_DIR=... -D WORK_DIR=... -P layout.cmake
include("${CMAKE_CURRENT_LIST_DIR}/support.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Each case: a name, the prefix given to cmake --install, where the files land (under
# the case's own directory) and the program's directory there. The prefix "-" stands
# for that landing place itself, given without DESTDIR; the others are staged in
# DESTDIR, the way packages are built.
set(cases
  "plain|-|opt/tavrena|bin"
  "debian|/usr|usr|games"            # Debian keeps games in /usr/games
  "debian-slash|/usr/|usr|games"
  "local|/usr/local|usr/local|bin")  # xboard also reads /usr/local/share/games/plugins

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 prefix)
  list(GET case 2 under)
  list(GET case 3 program_dir)
  set(root "${WORK_DIR}/${name}")
  string(TIMESTAMP installed_after "%s")
  if(prefix STREQUAL "-")
    run(ignored ${CMAKE_COMMAND} -E env --unset=DESTDIR
        ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component tavrena --prefix "${root}/${under}")
  else()
    run(ignored ${CMAKE_COMMAND} -E env "DESTDIR=${root}"
        ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component tavrena --prefix "${prefix}")
  endif()

  expect_tree("${root}"
    "${under}/${program_dir}/tavrena"
    "${under}/share/man/man6/tavrena.6"
    "${under}/share/games/plugins/xboard/tavrena.eng")
  expect_console_program("${root}/${under}/${program_dir}/tavrena")

  file(READ "${root}/${under}/share/man/man6/tavrena.6" installed)
  file(READ "${SOURCE_DIR}/packaging/tavrena.6" source)
  expect_equal("${name}: installed manual page" "${installed}" "${source}")

  # xboard's plugin entry, installed as written: the format line, the command that
  # starts the engine (the program's name, found on the PATH as Debian's engines
  # do), the variants.
  file(READ "${root}/${under}/share/games/plugins/xboard/tavrena.eng" entry)
  file(READ "${SOURCE_DIR}/packaging/tavrena.eng" entry_source)
  expect_equal("${name}: xboard entry" "${entry}" "${entry_source}")
  string(REGEX MATCH "^plugin [a-z]+ 0\\.0\ntavrena\nchess\n$" entry_lines "${entry}")
  if(NOT entry_lines)
    message(FATAL_ERROR "${name}: the xboard entry does not name tavrena for chess: ${entry}")
  endif()
  # xboard adds entries newer than its saved settings, so the entry is dated now.
  file(TIMESTAMP "${root}/${under}/share/games/plugins/xboard/tavrena.eng" dated "%s")
  if(dated LESS installed_after)
    message(FATAL_ERROR "${name}: the xboard entry keeps an old time (${dated} < ${installed_after})")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
