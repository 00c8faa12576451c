# tests/install/debian_package.cmake: builds the Debian package of the build and
# inspects it with dpkg-deb, without installing it: the control fields, the exact
# file list with owners and modes, the checksums, the compressed manual page and
# changelog, the copyright file, a program that still runs after stripping, and the
# postinst.
#   cmake -D SOURCE_DIR=... -D BUILD_DIR=... -D WORK_DIR=... -D VERSION=... -P debian_package.cmake
include("${CMAKE_CURRENT_LIST_DIR}/support.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run(ignored ${CMAKE_COMMAND} -D BUILD_DIR=${BUILD_DIR} -D OUTPUT_DIR=${WORK_DIR}
    -D VERSION=${VERSION} -P "${SOURCE_DIR}/packaging/deb.cmake")
run(arch dpkg --print-architecture)
string(STRIP "${arch}" arch)
# The package's version is the project's with a Debian revision: the newest entry of
# packaging/changelog.
run(version dpkg-parsechangelog -l "${SOURCE_DIR}/packaging/changelog" -S Version)
string(STRIP "${version}" version)
if(NOT version MATCHES "^${VERSION}-[0-9]+$")
  message(FATAL_ERROR "packaging/changelog is at ${version}, not at a revision of ${VERSION}")
endif()
set(deb "${WORK_DIR}/tavrena_${version}_${arch}.deb")

# 1. Control fields.
foreach(field "Package|tavrena" "Version|${version}" "Architecture|${arch}" "Section|games"
              "Maintainer|Tavrena developers <devel@tavrena.invalid>")
  string(REPLACE "|" ";" field "${field}")
  list(GET field 0 name)
  list(GET field 1 expected)
  run(value dpkg-deb --field "${deb}" ${name})
  string(STRIP "${value}" value)
  expect_equal("control field ${name}" "${value}" "${expected}")
endforeach()
run(depends dpkg-deb --field "${deb}" Depends)
string(STRIP "${depends}" depends)
if(NOT depends MATCHES "(^|, )libc6 \\(>= [0-9.]+\\)(,|$)")
  message(FATAL_ERROR "Depends should name the C library with its version: ${depends}")
endif()

# 2. Contents: these paths, owned by root, with these modes, and nothing else.
run(listing dpkg-deb --contents "${deb}")
string(REGEX REPLACE "[ \t]+[0-9]+ [0-9-]+ [0-9:]+ " " " listing "${listing}")
set(expected "\
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/games/
-rwxr-xr-x root/root ./usr/games/tavrena
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tavrena/
-rw-r--r-- root/root ./usr/share/doc/tavrena/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/tavrena/copyright
drwxr-xr-x root/root ./usr/share/games/
drwxr-xr-x root/root ./usr/share/games/plugins/
drwxr-xr-x root/root ./usr/share/games/plugins/xboard/
-rw-r--r-- root/root ./usr/share/games/plugins/xboard/tavrena.eng
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/tavrena.6.gz
")
expect_equal("package contents" "${listing}" "${expected}")

# 3. Unpacked: the checksums hold, the manual page, changelog and copyright are the
# source's, the program runs.
set(unpacked "${WORK_DIR}/unpacked")
run(ignored dpkg-deb --extract "${deb}" "${unpacked}")
run(ignored dpkg-deb --control "${deb}" "${WORK_DIR}/control")
execute_process(COMMAND md5sum --check --quiet "${WORK_DIR}/control/md5sums"
                WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
expect_equal("md5sum --check of the package's md5sums: ${out}" "${status}" "0")
# Compressed files carry no name and no time (gzip -n: the flags byte and the four
# time bytes of the header are zero), so that each build gives the same bytes.
foreach(pair "man/man6/tavrena.6.gz|tavrena.6" "doc/tavrena/changelog.Debian.gz|changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 packaged)
  list(GET pair 1 source_name)
  file(READ "${unpacked}/usr/share/${packaged}" header LIMIT 8 HEX)
  expect_equal("gzip header of ${packaged}" "${header}" "1f8b080000000000")
  run(text gzip -dc "${unpacked}/usr/share/${packaged}")
  file(READ "${SOURCE_DIR}/packaging/${source_name}" source)
  expect_equal("packaged ${packaged}" "${text}" "${source}")
endforeach()
file(READ "${unpacked}/usr/share/doc/tavrena/copyright" copyright)
file(READ "${SOURCE_DIR}/packaging/copyright" source)
expect_equal("packaged copyright file" "${copyright}" "${source}")
if(NOT copyright MATCHES "\nLicense: GPL-3\\+\n" OR
   NOT copyright MATCHES "\"/usr/share/common-licenses/GPL-3\"")
  message(FATAL_ERROR "the copyright file names no GPL-3+ licence or not Debian's copy of it:\n"
                      "${copyright}")
endif()
expect_console_program("${unpacked}/usr/games/tavrena")
# The maintainer script that dates the xboard entry to the installation.
run(ignored sh -n "${WORK_DIR}/control/postinst")
file(READ "${WORK_DIR}/control/postinst" postinst)
if(NOT postinst MATCHES "\n    touch /usr/share/games/plugins/xboard/tavrena.eng\n")
  message(FATAL_ERROR "the postinst does not date the xboard entry:\n${postinst}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
