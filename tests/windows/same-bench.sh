#!/usr/bin/env bash
# The bench's node counts, position by position, must be the same for the Linux
# build and a Windows build (run under Wine); only the times may differ.
#   same-bench.sh LINUX_BENCH WINDOWS_BENCH.exe DEPTH
set -euo pipefail
counts() { tr -d '\r' | grep -E '^(Position|Nodes searched)'; }
linux=$("$1" "$3" | counts)
windows=$(wine "$2" "$3" | counts)
echo "$windows"
if [ -z "$linux" ] || [ "$linux" != "$windows" ]; then
    echo "differs from the Linux build:" >&2
    diff <(echo "$linux") <(echo "$windows") >&2 || true
    exit 1
fi
