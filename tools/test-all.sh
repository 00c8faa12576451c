#!/usr/bin/env bash
# Builds every preset and runs the whole test suite. This is the README's test
# command and what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# A clone has nothing outside its tree, so no tracked file may name a path there:
# the shared folder beside the checkout, a folder of the machine the project grew
# on, or this checkout's own absolute path. The pieces are joined here so that this
# script does not name them itself.
up=.. shared=shared work=work farm=farm library=library
outside=("$up/$shared" "/$work/" "/$farm/" "/.$library" "$PWD/")
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  search=()
  for path in "${outside[@]}"; do search+=(-e "$path"); done
  status=0
  named=$(git grep -n -I -F "${search[@]}" -- .) || status=$?
  if [ "$status" -eq 0 ]; then
    echo "test-all: tracked files name paths outside the tree, which a clone does not have:" >&2
    echo "$named" >&2
    exit 1
  fi
  [ "$status" -eq 1 ] || { echo "test-all: git grep failed (status $status)" >&2; exit 1; }
else
  echo "test-all: not a git checkout, so the tracked files are not searched for outside paths" >&2
fi

tools/install-deps.sh build windows fuzz install gui soak book web referee
cmake --workflow --preset release
cmake --workflow --preset sanitize
# The Windows programs, cross-built and tested under Wine, driven by the test
# programs of the release build above.
cmake --workflow --preset win64
cmake --workflow --preset win32
cmake --workflow --preset fuzz
# The browser build: its build runs npm ci from web/package-lock.json, its tests
# run the bench under node and the page in headless Chromium.
cmake --workflow --preset web
# The Debian package: built, installed with dpkg, run, removed.
tools/deb-install-check.sh
