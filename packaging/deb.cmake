# packaging/deb.cmake: builds the Debian binary package of a built tree, offline.
#   cmake -D BUILD_DIR=build/release -D OUTPUT_DIR=DIR -D VERSION=1.30 -P packaging/deb.cmake
# Installs the build under the prefix /usr into a staging directory, adds the
# copyright file and the Debian changelog, compresses the manual page and the
# changelog as Debian does, writes the control data, adds the postinst script and
# calls dpkg-deb. The package's version and maintainer are those of the newest entry
# of packaging/changelog, whose upstream part must be VERSION (the project's). Needs
# dpkg and dpkg-deb (package dpkg), dpkg-shlibdeps and dpkg-parsechangelog (package
# dpkg-dev), gzip and strip (package binutils).
cmake_minimum_required(VERSION 3.22)

set(packaging "${CMAKE_CURRENT_LIST_DIR}")
include("${packaging}/script_support.cmake")
require_definitions(deb.cmake BUILD_DIR OUTPUT_DIR VERSION)

foreach(tool dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog gzip strip)
  find_program(${tool}_path ${tool} NO_CACHE)
  if(NOT ${tool}_path)
    message(FATAL_ERROR "${tool} is missing: run tools/install-deps.sh install")
  endif()
endforeach()

# The version and the maintainer of the newest changelog entry.
run(dpkg-parsechangelog -l "${packaging}/changelog" -S Version)
string(STRIP "${run_output}" package_version)
run(dpkg-parsechangelog -l "${packaging}/changelog" -S Maintainer)
string(STRIP "${run_output}" maintainer)
string(FIND "${package_version}" "${VERSION}-" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "packaging/changelog is at ${package_version}, the project at ${VERSION}: "
                      "add an entry for ${VERSION}-1")
endif()

# 1. Stage the installed tree.
set(work "${OUTPUT_DIR}/deb-work")
set(root "${work}/root")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${root}/DEBIAN")
run(${CMAKE_COMMAND} -E env DESTDIR=${root}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --component tavrena --prefix /usr --strip)
# The compiler's notes (.comment, .note) are of no use to the installed program;
# Debian's own packaging strips them too.
run(strip --remove-section=.comment --remove-section=.note "${root}/usr/games/tavrena")
run(gzip -9n "${root}/usr/share/man/man6/tavrena.6")
# The licence and the history, where Debian keeps every package's. gzip -n leaves out
# the file's name and time, so the same changelog always compresses to the same bytes.
set(doc "${root}/usr/share/doc/tavrena")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${packaging}/copyright" "${doc}/copyright")
file(COPY_FILE "${packaging}/changelog" "${doc}/changelog.Debian")
run(gzip -9n "${doc}/changelog.Debian")
file(CHMOD "${doc}/copyright" "${doc}/changelog.Debian.gz" PERMISSIONS
     OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD "${root}/usr/share/doc" "${doc}" PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# 2. Control data: the libraries the program needs, its size, its checksums.
run(dpkg --print-architecture)
string(STRIP "${run_output}" arch)
file(WRITE "${work}/shlibs/debian/control" "Source: tavrena\n\nPackage: tavrena\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O "${root}/usr/games/tavrena"
                WORKING_DIRECTORY "${work}/shlibs" RESULT_VARIABLE status
                OUTPUT_VARIABLE shlibs ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT shlibs MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${status}):\n${shlibs}${err}")
endif()
set(depends "${CMAKE_MATCH_1}")

file(GLOB_RECURSE files RELATIVE "${root}" LIST_DIRECTORIES true "${root}/usr/*")
list(SORT files)
set(size_kib 0)
set(md5sums "")
foreach(path IN LISTS files)
  if(IS_DIRECTORY "${root}/${path}")
    math(EXPR size_kib "${size_kib} + 1")  # dpkg counts each directory as 1 KiB
  else()
    file(SIZE "${root}/${path}" bytes)
    math(EXPR size_kib "${size_kib} + (${bytes} + 1023) / 1024")
    file(MD5 "${root}/${path}" md5)
    string(APPEND md5sums "${md5}  ${path}\n")
  endif()
endforeach()

file(WRITE "${root}/DEBIAN/control" "\
Package: tavrena
Version: ${package_version}
Architecture: ${arch}
Maintainer: ${maintainer}
Installed-Size: ${size_kib}
Depends: ${depends}
Suggests: xboard
Section: games
Priority: optional
Description: chess engine for the text console and for xboard
 Tavrena plays chess against a person at a terminal, through its own command
 loop with Spanish prompts, or under a graphical interface such as xboard
 through the xboard protocol, version 2. It searches with iterative deepening,
 a principal-variation search and a transposition table, and has a built-in
 suite of 23 test positions.
 .
 The package adds the engine to xboard's list of engines.
")
file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
file(COPY_FILE "${packaging}/postinst" "${root}/DEBIAN/postinst")
file(CHMOD "${root}" "${root}/DEBIAN" "${root}/DEBIAN/postinst" PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${root}/DEBIAN/control" "${root}/DEBIAN/md5sums" PERMISSIONS
     OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# 3. The package, owned by root whoever builds it.
set(deb "${OUTPUT_DIR}/tavrena_${package_version}_${arch}.deb")
run(dpkg-deb --root-owner-group --build "${root}" "${deb}")
file(REMOVE_RECURSE "${work}")
message(STATUS "Debian package: ${deb}")
