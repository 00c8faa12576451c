#!/usr/bin/env bash
# The one Wine session the Windows tests share: a persistent wineserver on the
# prefix named by WINEPREFIX, so that each program start costs a tenth of a
# second instead of seconds.
#   wine-session.sh start RELAY.exe   starts it and checks that the relay runs
#   wine-session.sh stop              stops it
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer at prefix creation
unset DISPLAY                               # headless: no window may open
log="$WINEPREFIX.log"

# The relay prints this line when started without a program. Wine without its
# 32-bit part runs a 32-bit program as printing nothing and exiting 0, so only
# the text tells.
relay_runs() { [ "$(wine "$1" </dev/null 2>>"$log" | tr -d '\r')" = "relay ready" ]; }

start() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    # The server and the services wineboot starts outlive this script: their
    # output must not hold the test runner's pipes open.
    wineserver -p </dev/null >>"$log" 2>&1
    wineboot --init </dev/null >>"$log" 2>&1
}

case "${1:-}" in
start)
    [ $# -eq 2 ] || { echo "usage: $0 start RELAY.exe" >&2; exit 2; }
    start
    relay_runs "$2" && exit 0
    # A prefix made before the 32-bit Wine was installed never runs 32-bit
    # programs: make it afresh.
    wineserver -k >>"$log" 2>&1
    rm -rf "$WINEPREFIX"
    start
    relay_runs "$2" && exit 0
    echo "Wine does not run $2 (see $log); for a 32-bit program install wine32:i386" \
         "(tools/install-deps.sh windows)" >&2
    exit 1
    ;;
stop)
    wineserver -k >>"$log" 2>&1
    exit 0
    ;;
*)
    echo "usage: $0 start RELAY.exe | stop" >&2
    exit 2
    ;;
esac
