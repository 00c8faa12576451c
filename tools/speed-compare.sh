#!/usr/bin/env bash
# tools/speed-compare.sh [BUILD_DIR]: how fast this build searches and counts,
# against two engines from Debian's packages, each pair of programs run side by
# side so that they share whatever else the machine is doing at the time.
#
#   Search: Tavrena (xboard, st), GNU Chess (UCI through `gnuchess -u`, go movetime)
#   and Sjeng (xboard, st) think about the same position at the same time, for
#   SECONDS each (10 by default, TAVRENA_SPEED_SECONDS); the table shows their
#   millions of nodes per second on the start position, a middlegame and an
#   endgame. Every engine counts its nodes its own way.
#   Perft: tavrena-perft 6 and Sjeng's `perft 6` of the start position at the
#   same time; the ratio is Tavrena's leaves per second over Sjeng's. With
#   TAVRENA_SPEED_PERFT_RUNS=N (1 by default) the pair runs N times, and the
#   line gives the median of the times and of the ratios, then every ratio.
#
# BUILD_DIR (build/release by default) must hold tavrena and tavrena-perft.
# Installs GNU Chess and Sjeng when they are missing (tools/install-deps.sh speed).
# A developer tool: nothing here is a test, and one run is one sample.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${TAVRENA_SPEED_SECONDS:-10}
perft_runs=${TAVRENA_SPEED_PERFT_RUNS:-1}
[[ "$perft_runs" =~ ^[1-9][0-9]*$ ]] || { echo "TAVRENA_SPEED_PERFT_RUNS must be a count: $perft_runs" >&2; exit 2; }
for program in "$build/tavrena" "$build/tavrena-perft"; do
    [ -x "$program" ] || { echo "no $program: build it first (cmake --workflow --preset release)" >&2; exit 2; }
done
tools/install-deps.sh speed
export PATH="$PATH:/usr/games"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MIDDLEGAME="r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"
ENDGAME="8/5pk1/6p1/8/3P4/5PP1/5K2/8 w - - 0 1"

# Each engine is fed its commands, given the time to think, then told to quit.
# A FEN keeps Tavrena out of its opening book; GNU Chess's book is switched off,
# and Sjeng has none in Debian.
tavrena_input() {
    printf 'xboard\nprotover 2\nnew\nforce\nsetboard %s\npost\nst %s\ngo\n' "$1" "$seconds"
    sleep $((seconds + 2)); printf 'quit\n'
}
gnuchess_input() {
    printf 'uci\nsetoption name OwnBook value false\nucinewgame\nposition fen %s\ngo movetime %s\n' \
        "$1" "$((seconds * 1000))"
    sleep $((seconds + 2)); printf 'quit\n'
}
sjeng_input() {
    printf 'xboard\nprotover 2\nnew\nforce\neasy\nsetboard %s\npost\nst %s\ngo\n' "$1" "$seconds"
    sleep $((seconds + 2)); printf 'quit\n'
}

# Nodes per second in millions, from each engine's own report: Tavrena's last
# thinking line (centiseconds, nodes), GNU Chess's last "info ... nps", Sjeng's "NPS:".
tavrena_mnps() {
    tr -d '\r' <"$1" | awk '$1 ~ /^[0-9]+$/ && $2 ~ /^-?[0-9]+$/ && $3 ~ /^[0-9]+$/ && $3 > 0 && NF >= 4 {cs = $3; n = $4}
        END {if (cs > 0) printf "%.2f", n / cs / 1e4; else printf "-"}'
}
gnuchess_mnps() {
    awk '{for (i = 1; i < NF; ++i) if ($i == "nps") v = $(i + 1)} END {if (v) printf "%.2f", v / 1e6; else printf "-"}' "$1"
}
sjeng_mnps() { awk '/^NPS:/ {v = $2} END {if (v) printf "%.2f", v / 1e6; else printf "-"}' "$1"; }

declare -A mnps
for name in start middlegame endgame; do
    case $name in start) fen=$START ;; middlegame) fen=$MIDDLEGAME ;; endgame) fen=$ENDGAME ;; esac
    # (GNU Chess 6.2.7 may crash on quit, after its report: that is not ours to show.)
    tavrena_input "$fen" | "$build/tavrena" >"$work/tavrena" 2>&1 &
    (gnuchess_input "$fen" | gnuchess -u >"$work/gnuchess" 2>&1) 2>/dev/null &
    sjeng_input "$fen" | sjeng >"$work/sjeng" 2>&1 &
    wait
    mnps[tavrena,$name]=$(tavrena_mnps "$work/tavrena")
    mnps[gnuchess,$name]=$(gnuchess_mnps "$work/gnuchess")
    mnps[sjeng,$name]=$(sjeng_mnps "$work/sjeng")
done

# Perft 6 of the start position: 119060324 leaves for both. Sjeng reads its
# quit once the count is done. One line "TAVRENA_SECONDS SJENG_SECONDS" per run.
for run in $(seq "$perft_runs"); do
    "$build/tavrena-perft" 6 >"$work/perft" &
    printf 'xboard\nnew\nperft 6\nquit\n' | sjeng >"$work/sjeng-perft" 2>&1 &
    wait
    echo "$(awk 'NR == 2 {print $1}' "$work/perft") $(awk '/^Time/ {print $3}' "$work/sjeng-perft")"
done >"$work/perft-runs"

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs; $seconds s per search"
echo
echo "| Mnps | start | middlegame | endgame |"
echo "|---|---|---|---|"
for engine in tavrena gnuchess sjeng; do
    case $engine in
    tavrena) label="Tavrena" ;;
    gnuchess) label="GNU Chess $(dpkg-query -W -f='${Version}' gnuchess | sed 's/-.*//')" ;;
    sjeng) label="Sjeng $(dpkg-query -W -f='${Version}' sjeng | sed 's/-.*//')" ;;
    esac
    echo "| $label | ${mnps[$engine,start]} | ${mnps[$engine,middlegame]} | ${mnps[$engine,endgame]} |"
done
echo
# The median of each column and of the ratios (the middle two averaged when N is even).
awk -v runs="$perft_runs" '
    function median(v, n,    i, j, x) {
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 > 0 && $2 > 0 { ++n; t[n] = $1; s[n] = $2; r[n] = $2 / $1; list = list sprintf(" %.2f", $2 / $1) }
    END {
        if (n == 0) { print "Perft 6 of the start position: no times read"; exit }
        if (runs == 1) label = "side by side"; else label = sprintf("side by side, median of %d runs", n)
        printf "Perft 6 of the start position, %s: tavrena-perft %.2f s, Sjeng'"'"'s perft 6 %.2f s", label, median(t, n), median(s, n)
        printf " (Tavrena %.2f times Sjeng'"'"'s rate", median(r, n)
        if (n > 1) printf "; runs:%s", list
        printf ")\n"
    }' "$work/perft-runs"
