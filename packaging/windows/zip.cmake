# packaging/windows/zip.cmake: writes the Windows archive from the two Windows builds.
#   cmake -D SOURCE_DIR=. -D VERSION=1.30 -D PROGRAM64=build/win64/tavrena64.exe
#         -D WIN32_BUILD_DIR=build/win32 -D OBJDUMP=x86_64-w64-mingw32-objdump
#         -D OUTPUT=build/win64/tavrena-1.30-windows.zip -P packaging/windows/zip.cmake
# The target windows-zip of the win64 build runs it (cmake/windows_zip.cmake).
#
# The archive holds, in this order (sorted by name, capitals first):
#   LEEME.txt, LICENSE, README.txt, tavrena32.exe, tavrena64.exe
# with no folder. The texts get Windows line ends (CR LF) so that every Notepad
# shows them; LEEME.txt, the only one that is not plain ASCII, also starts with the
# UTF-8 byte order mark, without which older Notepads read it as a legacy code page.
#
# The same sources give the same bytes: the programs link without a time stamp
# (cmake/toolchain-mingw-*.cmake), and every entry gets fixed permissions and the
# time of the newest entry of packaging/changelog (the version's release), in UTC.
# zip -X leaves out the owner and the Unix times, which differ between machines.
# Needs zip (tools/install-deps.sh windows).
cmake_minimum_required(VERSION 3.22)

set(here "${CMAKE_CURRENT_LIST_DIR}")
include("${here}/../script_support.cmake")
require_definitions(zip.cmake SOURCE_DIR VERSION PROGRAM64 WIN32_BUILD_DIR OBJDUMP OUTPUT)

find_program(zip_path zip NO_CACHE)
if(NOT zip_path)
  message(FATAL_ERROR "zip is missing: run tools/install-deps.sh windows")
endif()

# 1. The 32-bit program, brought up to date in its own build tree. The win32
#    preset's tree is configured with that preset when it does not exist yet; any
#    other tree must be a configured 32-bit Windows build of these same sources.
get_filename_component(win32_dir "${WIN32_BUILD_DIR}" ABSOLUTE)
get_filename_component(source_dir "${SOURCE_DIR}" REALPATH)
if(NOT EXISTS "${win32_dir}/CMakeCache.txt")
  if(NOT win32_dir STREQUAL "${SOURCE_DIR}/build/win32")
    message(FATAL_ERROR "${win32_dir} is no configured build: configure a 32-bit Windows build "
                        "there, or leave TAVRENA_WIN32_BUILD_DIR at the win32 preset's build/win32")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --preset win32 WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --preset win32 failed (${status}):\n${out}${err}")
  endif()
endif()
file(STRINGS "${win32_dir}/CMakeCache.txt" home REGEX "^CMAKE_HOME_DIRECTORY:")
string(REGEX REPLACE "^[^=]*=" "" home "${home}")
get_filename_component(home "${home}" REALPATH)
if(NOT home STREQUAL source_dir)
  message(FATAL_ERROR "${win32_dir} builds ${home}, not ${source_dir}")
endif()
file(STRINGS "${win32_dir}/CMakeCache.txt" program32 REGEX "^TAVRENA_PROGRAM:")
string(REGEX REPLACE "^[^=]*=" "" program32 "${program32}")
# The outer build's make must not hand its job slots to this one.
run(${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
    ${CMAKE_COMMAND} --build "${win32_dir}" -j 4 --target tavrena_program)
set(PROGRAM32 "${win32_dir}/${program32}.exe")

# Each program must be what its name in the archive says.
foreach(pair "${PROGRAM64}|pei-x86-64" "${PROGRAM32}|pei-i386")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 format)
  run(${OBJDUMP} -f "${program}")
  if(NOT run_output MATCHES "file format ${format}\n")
    message(FATAL_ERROR "${program} is not a ${format} program:\n${run_output}")
  endif()
endforeach()

# 2. Stage the entries.
set(work "${OUTPUT}-work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(COPY_FILE "${PROGRAM64}" "${work}/tavrena64.exe")
file(COPY_FILE "${PROGRAM32}" "${work}/tavrena32.exe")

# A text with CR LF line ends, @VERSION@ replaced, and a byte order mark before
# any text that is not plain ASCII.
function(windows_text source entry)
  file(READ "${source}" text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  if(NOT text MATCHES "^[\t\r\n -~]*$")
    string(ASCII 239 187 191 bom)
    string(PREPEND text "${bom}")
  endif()
  file(WRITE "${work}/${entry}" "${text}")
endfunction()
windows_text("${here}/LEEME.txt.in" LEEME.txt)
windows_text("${here}/README.txt.in" README.txt)
windows_text("${SOURCE_DIR}/LICENSE" LICENSE)

set(entries LEEME.txt LICENSE README.txt tavrena32.exe tavrena64.exe)
file(CHMOD "${work}/LEEME.txt" "${work}/LICENSE" "${work}/README.txt"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD "${work}/tavrena32.exe" "${work}/tavrena64.exe" PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# 3. The release date, "Thu, 24 Dec 2026 16:00:00 +0000", from the changelog's
#    first signature line.
file(STRINGS "${SOURCE_DIR}/packaging/changelog" signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT signature MATCHES ">  ([A-Z][a-z][a-z], [0-9].*)$")
  message(FATAL_ERROR "packaging/changelog: no date in its first signature line '${signature}'")
endif()
set(release_date "${CMAKE_MATCH_1}")
list(TRANSFORM entries PREPEND "${work}/" OUTPUT_VARIABLE staged)
run(touch -d "${release_date}" ${staged})

# 4. The archive. zip reads default options from ZIPOPT and ZIP; they must not count.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZIPOPT --unset=ZIP TZ=UTC
                        ${zip_path} -X -9 -q "${OUTPUT}" ${entries}
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zip failed (${status}): ${err}")
endif()
file(REMOVE_RECURSE "${work}")
file(SHA256 "${OUTPUT}" checksum)
message(STATUS "${OUTPUT}: sha256 ${checksum}")
