#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (any error fails), installs it
# with dpkg, starts the installed engine the
# way xboard does (the command of its engine-list entry, found on a user's PATH) for
# a protover exchange, checks that Debian's xboard, run headless, adds the engine to
# its engine list, and removes the package again. The package is purged on every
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
xboard_home=$(mktemp -d)
trap 'purge; rm -rf "$xboard_home"' EXIT

# One headless xboard session, its settings kept in $xboard_home: once xboard has set
# up its first game (its debug log says Reset), SIGINT makes it save them and leave.
# An X server that goes away under xboard (another server racing for the same
# display number, which xvfb-run -a can meet on a busy machine) ends xboard before
# its first game: such a session is tried again, up to three times in all.
# (The inner script's variables are its own, expanded when it runs.)
# shellcheck disable=SC2016
xboard_session() {
  local attempt status
  for attempt in 1 2 3; do
    status=0
    PATH="$PATH:/usr/games" timeout 120 xvfb-run -a sh -c '
      settings=$1/settings debug=$1/debug.txt
      rm -f "$debug"
      xboard -ncp -settingsFile "$settings" -saveSettingsFile "$settings" \
        -debug -nameOfDebugFile "$debug" &
      xb=$!
      tries=0
      until grep -q "^Reset(" "$debug" 2>/dev/null || [ "$tries" -ge 600 ]; do
        kill -0 "$xb" 2>/dev/null || exit 3
        sleep 0.1
        tries=$((tries + 1))
      done
      grep -q "^Reset(" "$debug" 2>/dev/null || { kill "$xb"; exit 3; }
      kill -INT "$xb"
      wait "$xb"
      exit 0
    ' sh "$xboard_home" >"$xboard_home/session.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] && break
    echo "deb-install-check: xboard session $attempt ended before its first game (status $status):" >&2
    sed 's/^/  /' "$xboard_home/session.log" >&2
    sleep 1
  done
  [ "$status" -eq 0 ] || fail "xboard never set up a game in $attempt tries"
  [ -s "$xboard_home/settings" ] || fail "xboard saved no settings: $(cat "$xboard_home/session.log")"
}

# The engine list in the saved settings, one entry a line.
xboard_engines() {
  awk '/^-firstChessProgramNames \{/ { inside = 1; sub(/^-firstChessProgramNames \{/, "") }
       inside && /^\}/ { exit }
       inside { print }' "$xboard_home/settings"
}

tools/install-deps.sh install gui
cmake --workflow --preset deb
# The package's version is that of the newest entry of its changelog.
version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
deb=build/release/tavrena_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"

# Debian's checks of a package: any error fails (and so does lintian failing to
# run); the warnings left, each for a reason given in docs/development.md, are only shown.
lintian_status=0
lintian --fail-on error "$deb" || lintian_status=$?
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors in $deb (status $lintian_status)"

if dpkg-query -W tavrena >/dev/null 2>&1; then
  echo "deb-install-check: purging the tavrena package an earlier run left behind"
  purge
fi
# xboard adds the entries that are newer than the settings it saved last: save them
# once before the installation, and let a second pass, since both times count whole
# seconds.
xboard_session
! grep -qx tavrena <<<"$(xboard_engines)" || fail "xboard lists tavrena before the installation"
sleep 1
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

# What xboard sends first: the first feature line must start a line of its own,
# or xboard would not read it. quit ends the engine with status 0.
status=0
output=$(printf 'xboard\nprotover 2\nquit\n' | timeout 60 "$program") || status=$?
grep -q '^feature name=0 myname="Tavrena_II 1\.30"' <<<"$output" ||
  fail "no feature line naming Tavrena_II 1.30 after protover 2; the engine printed:
$output"
[ "$status" -eq 0 ] || fail "exit status $status after quit, expected 0"

# Debian's xboard, started after the installation, puts the engine in its list.
xboard_session
engines=$(xboard_engines)
grep -qx "$entry_command" <<<"$engines" ||
  fail "xboard did not add '$entry_command' to its engine list, which reads:
$engines"

"${as_root[@]}" dpkg --purge tavrena
! dpkg-query -W tavrena >/dev/null 2>&1 || fail "still known to dpkg after purge"
for path in /usr/games/tavrena "$entry" /usr/share/man/man6/tavrena.6.gz /usr/share/doc/tavrena; do
  [ ! -e "$path" ] || fail "$path is left after purge"
done
echo "deb-install-check: $deb installs, answers protover 2, joins xboard's engine list and purges cleanly"
