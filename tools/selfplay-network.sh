#!/usr/bin/env bash
# Trains an evaluation network from Tavrena's own games and writes it as a
# network file (eval/network.tvnn's format).
#
#   tools/selfplay-network.sh [GAMES] [JOBS]
#
# 1. GAMES games of Tavrena against itself (default 100000), NODES nodes a
#    move (default 5000), from the lines of tools/openings.txt with two to five
#    random moves added, JOBS processes at a time (default: processors - 1),
#    stopped after MINUTES minutes when that is set (tavrena-selfplay). Their
#    positions, shuffled, go to $OUT/selfplay.bin; a file already there is used
#    again (remove it to play new games).
# 2. The fit (tavrena-train): HIDDEN units a view (default 256), ACTIVATION
#    clipped or squared (default clipped), BUCKETS 1 or 8 (default 1), EPOCHS
#    passes (default 8), the result weighed by LAMBDA (default 0.3), JOBS
#    threads, into $NETWORK (default $OUT/network.tvnn), checked against the
#    file's integer formula on 1000 held-out positions.
# PLAY_NETWORK=1 plays the games with the engine's network instead of the
# terms. TEACHER=stockfish scores the games' positions again with Stockfish's
# static evaluation (tools/label-records.py into $OUT/selfplay-sf.bin, kept for
# the next fit) and trains on those scores, still mixed with the games'
# results. Needs build/release (cmake --workflow --preset release), and for the
# teacher Debian's stockfish and python3. The work goes to
# ${OUT:-network-selfplay}.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-100000}
jobs=${2:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
out=${OUT:-network-selfplay}
bin=build/release
network=${NETWORK:-$out/network.tvnn}
for tool in tavrena-selfplay tavrena-train; do
    [ -x "$bin/$tool" ] || { echo "selfplay-network: $bin/$tool is missing (cmake --workflow --preset release)" >&2; exit 1; }
done
mkdir -p "$out"
if [ ! -s "$out/selfplay.bin" ]; then
    play=(--games "$games" --nodes "${NODES:-5000}" --jobs "$jobs" --seed "${SEED:-1}" --openings tools/openings.txt)
    [ -n "${MINUTES:-}" ] && play+=(--minutes "$MINUTES")
    [ "${PLAY_NETWORK:-0}" = 1 ] && play+=(--network)
    "$bin/tavrena-selfplay" "$out/selfplay.bin" "${play[@]}" 2> "$out/selfplay.log"
    tail -n 2 "$out/selfplay.log"
fi
data=$out/selfplay.bin
if [ "${TEACHER:-self}" = stockfish ]; then
    [ -s "$out/selfplay-sf.bin" ] ||
        python3 tools/label-records.py "$out/selfplay.bin" "$out/selfplay-sf.bin" "$jobs" "${STOCKFISH:-/usr/games/stockfish}"
    data=$out/selfplay-sf.bin
fi
"$bin/tavrena-train" "$network" "$data" --hidden "${HIDDEN:-256}" --activation "${ACTIVATION:-clipped}" \
    --buckets "${BUCKETS:-1}" --epochs "${EPOCHS:-8}" --lambda "${LAMBDA:-0.3}" --threads "$jobs" --check 1000 \
    2>&1 | tee "$out/train.log"
echo "selfplay-network: $network written"
