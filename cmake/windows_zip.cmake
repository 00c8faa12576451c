# cmake/windows_zip.cmake: the target windows-zip of the 64-bit Windows build, which
# writes tavrena-VERSION-windows.zip into the build directory: both Windows
# programs, the licence and the guides of packaging/windows/ (see
# packaging/windows/zip.cmake, which makes it).
#
# The 32-bit program comes from the 32-bit build tree TAVRENA_WIN32_BUILD_DIR (the
# win32 preset's build/win32 by default): the target builds tavrena32.exe there
# first, and configures that tree with the win32 preset when it is not there yet.
set(TAVRENA_WIN32_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/win32" CACHE PATH
    "32-bit Windows build tree whose tavrena32.exe goes into the Windows archive")
set(TAVRENA_WINDOWS_ZIP "${CMAKE_BINARY_DIR}/tavrena-${PROJECT_VERSION}-windows.zip")

add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${CMAKE_SOURCE_DIR} -D VERSION=${PROJECT_VERSION}
          -D PROGRAM64=$<TARGET_FILE:tavrena_program> -D WIN32_BUILD_DIR=${TAVRENA_WIN32_BUILD_DIR}
          -D OBJDUMP=${CMAKE_OBJDUMP} -D OUTPUT=${TAVRENA_WINDOWS_ZIP}
          -P ${CMAKE_SOURCE_DIR}/packaging/windows/zip.cmake
  COMMENT "Building the Windows archive"
  VERBATIM)
add_dependencies(windows-zip tavrena_program)
