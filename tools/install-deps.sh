#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Run as root (or with sudo available). Usage: tools/install-deps.sh [group...]
#   build    compilers (g++; clang, lld and llvm-profdata for the release preset), CMake,
#            GoogleTest, python3 for the link check of the guides (the default)
#   windows  MinGW-w64 cross compilers and Wine (64- and 32-bit) for the Windows programs,
#            zip and unzip for their archive
#   fuzz     clang with libFuzzer and its sanitizer runtimes (the fuzz preset)
#   install  the Debian package tools, lintian and the manual page renderers the
#            installation tests and tools/deb-install-check.sh use
#   soak     fairymax, the opponent of the soak test
#   speed    GNU Chess and Sjeng, the yardsticks of tools/speed-compare.sh (not for the tests)
#   book     Debian's opening book (gnuchess-book) and polyglot, which the
#            opening-book tests read and make books with
#   web      emscripten (em++) for the browser build, Chromium for its page test, and
#            node and npm for its bench, its npm packages and its browser driver
#            (Debian's nodejs and npm, only where no node or npm is on PATH already)
#   referee  Stockfish, whose Chess960 perft counts the perft tests compare with
#   calibrate  Stockfish, the yardstick of the strength levels (tools/calibrate.sh)
#            and the teacher of the evaluation network (tools/train-network.sh,
#            with python3); not for the tests
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)

packages=()
for group in "${groups[@]}"; do
  case "$group" in
    build) packages+=(g++ clang lld llvm cmake make libgtest-dev python3) ;;
    gui) packages+=(xboard xvfb xauth fairymax polyglot) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
                        binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 wine wine64 wine32:i386
                        zip unzip) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    install) packages+=(dpkg-dev groff-base man-db lintian) ;;
    soak) packages+=(fairymax) ;;
    speed) packages+=(gnuchess sjeng) ;;
    book) packages+=(gnuchess-book polyglot) ;;
    web) packages+=(emscripten chromium)
         command -v node >/dev/null || packages+=(nodejs)
         command -v npm >/dev/null || packages+=(npm) ;;
    referee) packages+=(stockfish) ;;
    calibrate) packages+=(stockfish python3) ;;
    *) echo "unknown package group: $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
# 32-bit packages (wine32:i386) come from the i386 architecture.
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
  fi
done
echo "installing: ${missing[*]}"
# Another install may hold the package lock for a while (tests install their own groups).
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
  --no-install-recommends "${missing[@]}"
