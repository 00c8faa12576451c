#!/bin/sh
# tests/tools/stockfish-perft960.sh PERFT STOCKFISH EPD DEPTH: the Chess960 leaf
# counts of tavrena-perft against Stockfish's (UCI_Chess960 true, go perft) for
# every FEN of EPD at DEPTH, and both against the figure the file holds there.
# One line a position; exit status 0 when every count agrees. The sanitizer
# build (TAVRENA_SANITIZE set) is many times slower: it counts one ply less.
set -eu
perft=$1 stockfish=$2 epd=$3 depth=$4
[ -n "${TAVRENA_SANITIZE:-}" ] && depth=$((depth - 1))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The FENs (up to the first ';') and the figures at DEPTH, one a line each.
grep ';' "$epd" | sed 's/ *;.*//' > "$work/fens"
grep ';' "$epd" | sed -n "s/.*;D$depth \([0-9]*\).*/\1/p" > "$work/figures"
[ "$(wc -l < "$work/fens")" -eq "$(wc -l < "$work/figures")" ] || { echo "$epd: not every line has D$depth"; exit 2; }

# One Stockfish for all of them: its perft answers in turn, each ending with
# "Nodes searched: N".
{
    echo uci
    echo "setoption name UCI_Chess960 value true"
    while read -r fen; do
        echo "position fen $fen"
        echo "go perft $depth"
    done < "$work/fens"
    echo quit
} | "$stockfish" | sed -n 's/^Nodes searched: //p' > "$work/stockfish"

failed=0 number=0
while read -r fen; do
    number=$((number + 1))
    theirs=$(sed -n "${number}p" "$work/stockfish")
    figure=$(sed -n "${number}p" "$work/figures")
    ours=$("$perft" --960 "$depth" "$fen" | head -n 1)
    if [ "$ours" = "$theirs" ] && [ "$ours" = "$figure" ]; then
        echo "$number $fen: $ours ok"
    else
        echo "$number $fen: tavrena $ours, stockfish ${theirs:-none}, file $figure"
        failed=$((failed + 1))
    fi
done < "$work/fens"
echo "$((number - failed)) agree, $failed differ"
[ "$failed" -eq 0 ]
