#!/usr/bin/env bash
# Measures a strength level of Tavrena against Stockfish 15.1 at a fixed
# UCI_Elo, and fits the level's Elo from the score.
#
#   tools/calibrate.sh ELO [STOCKFISH_ELO] [OPENINGS] [JOBS]
#
# ELO: the UCI_Elo Tavrena plays at (UCI_LimitStrength true), or "full" for
# full strength (UCI_LimitStrength false). STOCKFISH_ELO (default ELO): Stockfish's UCI_Elo, UCI_LimitStrength true, Threads 1 (its
# scale is 1350 to 2850). OPENINGS: how many lines of tools/openings.txt are
# played, each with both colours (default 50, so 100 games). JOBS: games played
# at once (default 4; each game has one engine thinking at a time).
# The environment can change the rest:
#   TAVRENA=build/release/tavrena  the engine (a copy keeps a running match safe
#                                  from a rebuild)
#   MATCH=build/release/tavrena-match
#   STOCKFISH=/usr/games/stockfish
#   TC=10+0.1                      seconds on the clock + per move
#   OUT=calibration                where the game lines and the tally go
#
# Prints the tally, Tavrena's score with its 95 % interval, the Elo difference
# with its interval, and the level's fitted Elo (Stockfish's plus the
# difference). Needs Debian's stockfish (tools/install-deps.sh calibrate) and
# build/release/tavrena-match (cmake --workflow --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."

elo=${1:?usage: tools/calibrate.sh ELO [STOCKFISH_ELO] [OPENINGS] [JOBS]}
sf_elo=${2:-$elo}
level=(--first-option UCI_LimitStrength=true --first-option "UCI_Elo=$elo")
[ "$elo" = full ] && level=(--first-option UCI_LimitStrength=false)
openings=${3:-50}
jobs=${4:-4}
tavrena=${TAVRENA:-build/release/tavrena}
stockfish=${STOCKFISH:-/usr/games/stockfish}
tc=${TC:-10+0.1}
out=${OUT:-calibration}
match=${MATCH:-build/release/tavrena-match}

[ -x "$match" ] || { echo "calibrate: $match is missing (cmake --workflow --preset release)" >&2; exit 1; }
[ -x "$stockfish" ] || { echo "calibrate: $stockfish is missing (tools/install-deps.sh calibrate)" >&2; exit 1; }
mkdir -p "$out"
tag="tavrena-$elo-vs-sf-$sf_elo-$tc"
games="$out/$tag.games"
: >"$games"

# The openings are cut into JOBS runs of consecutive lines.
per=$(((openings + jobs - 1) / jobs))
pids=()
for ((j = 0; j < jobs; j++)); do
  from=$((j * per))
  [ "$from" -ge "$openings" ] && break
  count=$per
  [ $((from + count)) -gt "$openings" ] && count=$((openings - from))
  "$match" --first "$tavrena" "${level[@]}" \
    --second "$stockfish" --second-option Threads=1 --second-option Hash=16 \
    --second-option UCI_LimitStrength=true --second-option "UCI_Elo=$sf_elo" \
    --openings tools/openings.txt --from "$from" --count "$count" --tc "$tc" \
    --games "$out/$tag.part$j" >"$out/$tag.log$j" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$out"/"$tag".part* >"$games" && rm -f "$out"/"$tag".part*

# The tally from the first engine's side (Tavrena), then the fit: the score s
# gives the difference -400 log10(1/s - 1); the interval is s +- 1.96 standard
# errors of the mean score of a game.
awk -v elo="$elo" -v sf="$sf_elo" -v tc="$tc" '
  function diff(s) { if (s <= 0) return -999; if (s >= 1) return 999; return -400 * log(1 / s - 1) / log(10) }
  {
    first_white = $5 == "first=white"; r = $7
    if (r == "1/2-1/2") { x = 0.5; d++ } else if ((r == "1-0") == first_white) { x = 1; w++ } else { x = 0; l++ }
    n++; sum += x; sq += x * x
    if ($0 ~ /lost_on_time|illegal_move|did_not_answer|engine_ended|did_not_start/) faults++
    split($12, t, "/"); if (t[2] + 0 > longest) longest = t[2] + 0; used += t[1]; plies += $10
  }
  END {
    if (n == 0) { print "calibrate: no games were played"; exit 1 }
    s = sum / n; sd = sqrt(sq / n - s * s); e = 1.96 * sd / sqrt(n)
    lo = diff(s - e); hi = diff(s + e)
    printf "Tavrena %s vs Stockfish %d, %s: %d games, +%d =%d -%d, score %.1f%% (%.1f to %.1f)\n", \
      elo, sf, tc, n, w, d, l, 100 * s, 100 * (s - e), 100 * (s + e)
    printf "Elo difference %+d (%+d to %+d); fitted Elo of the level %d\n", diff(s), lo, hi, sf + diff(s)
    printf "Tavrena time: %.0f ms a move on average, longest move %d ms; faults %d\n", \
      used / (plies / 2 > 0 ? plies / 2 : 1), longest, faults
  }' "$games" | tee "$out/$tag.tally"
exit $status
