# cmake/install.cmake: what `cmake --install` puts where, laid out like Debian's chess
# engines, and the target `deb`, which builds a Debian binary package from this build.
#
#   program          PREFIX/bin/tavrena; under the prefix /usr, /usr/games/tavrena
#   manual page      PREFIX/share/man/man6/tavrena.6
#   xboard entry     PREFIX/share/games/plugins/xboard/tavrena.eng
#
# xboard adds each engine described in /usr/share/games/plugins/xboard or
# /usr/local/share/games/plugins/xboard to its engine list.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program's directory depends on the prefix given at install time
# (`cmake --install build --prefix /usr`), so the choice is made then, not now.
string(CONFIGURE [[
  string(REGEX REPLACE "/+$" "" tavrena_prefix "${CMAKE_INSTALL_PREFIX}")
  if(tavrena_prefix STREQUAL "/usr")
    set(tavrena_program_dir "${tavrena_prefix}/games")
  else()
    set(tavrena_program_dir "${tavrena_prefix}/@CMAKE_INSTALL_BINDIR@")
  endif()
  file(INSTALL DESTINATION "${tavrena_program_dir}" TYPE EXECUTABLE
       FILES "$<TARGET_FILE:tavrena_program>")
  if(CMAKE_INSTALL_DO_STRIP AND NOT "@CMAKE_STRIP@" STREQUAL "")
    execute_process(COMMAND "@CMAKE_STRIP@"
                    "$ENV{DESTDIR}${tavrena_program_dir}/$<TARGET_FILE_NAME:tavrena_program>")
  endif()
]] TAVRENA_INSTALL_PROGRAM @ONLY)
# Everything is in the component "tavrena": the tests and the package install it with
# --component tavrena, which records its files in install_manifest_tavrena.txt and
# leaves install_manifest.txt, the record of the user's own install, alone.
install(CODE "${TAVRENA_INSTALL_PROGRAM}" COMPONENT tavrena)
install(FILES packaging/tavrena.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT tavrena)
install(FILES packaging/tavrena.eng DESTINATION ${CMAKE_INSTALL_DATADIR}/games/plugins/xboard
        COMPONENT tavrena)
# xboard adds an engine to its list when the entry is newer than the settings it saved
# last; the copy would keep the source file's time, so date it to the installation.
set(TAVRENA_XBOARD_ENTRY "${CMAKE_INSTALL_DATADIR}/games/plugins/xboard/tavrena.eng")
install(CODE "file(TOUCH \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVRENA_XBOARD_ENTRY}\")" COMPONENT tavrena)

# cmake --build --preset release --target deb (or cmake --workflow --preset deb)
# writes tavrena_<version>-<revision>_<architecture>.deb into the build directory (the
# version and revision of the newest entry of packaging/changelog).
add_custom_target(deb
  COMMAND ${CMAKE_COMMAND} -D BUILD_DIR=${CMAKE_BINARY_DIR} -D OUTPUT_DIR=${CMAKE_BINARY_DIR}
          -D VERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/packaging/deb.cmake
  DEPENDS tavrena_program
  COMMENT "Building the Debian package"
  VERBATIM)
