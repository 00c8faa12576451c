#!/usr/bin/env bash
# Builds every preset and runs the whole test suite. This is the README's test
# command and what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh build windows fuzz install gui soak
cmake --workflow --preset release
cmake --workflow --preset sanitize
# The Windows programs, cross-built and tested under Wine, driven by the test
# programs of the release build above.
cmake --workflow --preset win64
cmake --workflow --preset win32
cmake --workflow --preset fuzz
# The Debian package: built, installed with dpkg, run, removed.
tools/deb-install-check.sh
