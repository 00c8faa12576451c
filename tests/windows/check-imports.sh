#!/usr/bin/env bash
# A Windows program of the project must run on a bare Windows: it may import
# only KERNEL32.dll and msvcrt.dll (the rest is linked in statically).
#   check-imports.sh OBJDUMP PROGRAM.exe
set -euo pipefail
imports=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
echo "$2 imports: $imports"
[ "$imports" = "KERNEL32.dll msvcrt.dll " ]
