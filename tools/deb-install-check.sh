#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg, starts the installed engine the
# way xboard does (the command of its engine-list entry, found on a user's PATH) for
# a protover exchange, and removes the package again. The package is purged on every
# way out, and a copy left installed by an earlier run is purged first.
# Run as root (or with sudo available); tools/test-all.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
entry=/usr/share/games/plugins/xboard/tavrena.eng

purge() {
  if dpkg-query -W tavrena >/dev/null 2>&1; then
    "${as_root[@]}" dpkg --purge tavrena >/dev/null
  fi
}
fail() {
  echo "deb-install-check: $*" >&2
  exit 1
}
trap purge EXIT

cmake --workflow --preset deb
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
deb=build/release/tavrena_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"

if dpkg-query -W tavrena >/dev/null 2>&1; then
  echo "deb-install-check: purging the tavrena package an earlier run left behind"
  purge
fi
installed_after=$(date +%s)
"${as_root[@]}" dpkg --install "$deb"

# The engine-list entry is the package's, where xboard reads it, and the command it
# names is the installed program on Debian's default PATH for users.
[ "$(dpkg-query -W -f='${Status}' tavrena)" = "install ok installed" ] || fail "not installed"
[ "$(dpkg -S "$entry")" = "tavrena: $entry" ] || fail "$entry is not the package's"
[ "$(stat -c %Y "$entry")" -ge "$installed_after" ] ||
  fail "$entry keeps its packaged time, so xboard would take it for an old entry"
entry_command=$(sed -n 2p "$entry")
program=$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v "$entry_command") ||
  fail "the entry's command '$entry_command' is not on the PATH"
[ "$program" = /usr/games/tavrena ] || fail "the entry's command is $program, not /usr/games/tavrena"

# What xboard sends first. The first feature line follows the console's prompt,
# which ends in no newline, on the same line. quit ends the engine with status 0.
status=0
output=$(printf 'xboard\nprotover 2\nquit\n' | timeout 60 "$program") || status=$?
grep -q '^\(Su jugada: \)\?feature name=0 myname="Tavrena_II 1\.30"' <<<"$output" ||
  fail "no feature line naming Tavrena_II 1.30 after protover 2; the engine printed:
$output"
[ "$status" -eq 0 ] || fail "exit status $status after quit, expected 0"

"${as_root[@]}" dpkg --purge tavrena
! dpkg-query -W tavrena >/dev/null 2>&1 || fail "still known to dpkg after purge"
for path in /usr/games/tavrena "$entry" /usr/share/man/man6/tavrena.6.gz; do
  [ ! -e "$path" ] || fail "$path is left after purge"
done
echo "deb-install-check: $deb installs, answers protover 2 and purges cleanly"
