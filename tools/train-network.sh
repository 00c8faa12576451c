#!/usr/bin/env bash
# Trains the evaluation network on Stockfish's static evaluation and writes it
# as a network file: $OUT/network.tvnn (or $NETWORK). The built-in network
# comes from tools/selfplay-network.sh, Tavrena's own games with this teacher.
#
#   tools/train-network.sh [GAMES] [JOBS]
#
# 1. GAMES games of Tavrena against itself at 1 s + 0.01 s (default 6000), from
#    opening lines made of tools/openings.txt with two to four random moves
#    added (tavrena-positions openings), JOBS at a time (default: processors - 1).
# 2. Their quiet positions, and two positions a random move away from each
#    (tavrena-positions games --children 2).
# 3. Eight walks of one to four random moves from each of those, as a search
#    meets positions (tavrena-positions walks).
# 4. Stockfish's static evaluation of every position (tools/label-positions.py).
# 5. The fit (tavrena-train, 128 hidden units a view, 12 passes, the score
#    alone as the label: these games' results are not kept).
# Needs build/release (cmake --workflow --preset release), Debian's stockfish
# (tools/install-deps.sh calibrate) and python3. The work goes to
# ${OUT:-network-training}; games already there are played again only if removed.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-6000}
jobs=${2:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
out=${OUT:-network-training}
bin=build/release
stockfish=${STOCKFISH:-/usr/games/stockfish}
network=${NETWORK:-$out/network.tvnn}
for tool in tavrena tavrena-match tavrena-positions tavrena-train; do
    [ -x "$bin/$tool" ] || { echo "train-network: $bin/$tool is missing (cmake --workflow --preset release)" >&2; exit 1; }
done
[ -x "$stockfish" ] || { echo "train-network: $stockfish is missing (tools/install-deps.sh calibrate)" >&2; exit 1; }
mkdir -p "$out"
cp "$bin/tavrena" "$out/tavrena"  # a rebuild during the games leaves them alone

openings=$(((games + 1) / 2))
if [ ! -s "$out/games" ]; then
    "$bin/tavrena-positions" openings "$openings" 1 < tools/openings.txt > "$out/openings"
    per=$(((openings + jobs - 1) / jobs))
    for ((j = 0; j < jobs; j++)); do
        from=$((j * per))
        [ "$from" -ge "$openings" ] && break
        "$bin/tavrena-match" --first "$out/tavrena" --second "$out/tavrena" --openings "$out/openings" \
            --from "$from" --count "$per" --tc 1+0.01 --games "$out/games.$j" > "$out/match.$j.log" 2>&1 &
    done
    wait
    cat "$out"/games.* > "$out/games"
    rm -f "$out"/games.*
fi
"$bin/tavrena-positions" games "$out/positions" "$out/games" --children 2
"$bin/tavrena-positions" walks "$out/walks" 8 "$out/positions"
cut -d';' -f1 "$out/positions" | cat - "$out/walks" > "$out/all"
python3 tools/label-positions.py "$out/all" "$out/labelled" "$jobs" "$stockfish"
"$bin/tavrena-train" "$network" --labels "$out/labelled" --hidden 128 --epochs 12 --lambda 0 --threads "$jobs" \
    --held-out 0.05 --check 1000
echo "train-network: $network written; rebuild, then measure with tools/calibrate.sh"
