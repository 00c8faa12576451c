#!/usr/bin/env bash
# Builds every preset and runs the whole test suite. This is the README's test
# command and what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh build
cmake --workflow --preset release
cmake --workflow --preset sanitize
