#!/usr/bin/env bash
# A game under a real interface with Debian's opening book: xboard, headless,
# plays the engine (started with --book and a seed) against fairymax. The match
# must end properly (xboard-match.sh), and the engine's first moves must be
# book moves: its thinking line "0 0 0 0 book move, ..." comes right before
# each of them in xboard's log, and xboard took every move as legal.
#
# Usage: tests/gui/xboard-book-match.sh ENGINE BOOK WORKDIR
# Exit status 0 on success, 1 on a failure, 77 when skipped (sanitizer builds).
set -uo pipefail

engine=$(realpath "$1")
book=$2
workdir=$3
here=$(cd "$(dirname "$0")" && pwd)

[ -s "$book" ] || { echo "no book at $book: tools/install-deps.sh book installs gnuchess-book"; exit 1; }
mkdir -p "$workdir"
wrapper="$workdir/engine-with-book.sh"
printf '#!/bin/sh\nexec "%s" --book "%s" --book-seed 7 "$@"\n' "$engine" "$book" >"$wrapper"
chmod +x "$wrapper"

"$here/xboard-match.sh" "$wrapper" "$workdir/match" 1
status=$?
[ "$status" -eq 0 ] || exit "$status"

# The engine's lines in xboard's log, in order: a move line right after a book
# note was a book move.
log="$workdir/match/xboard-debug.txt"
awk '
  /<first : 0 0 0 0 book move, weight [0-9]+ of [0-9]+$/ { note = 1; next }
  /<first : move / {
    moves++
    if (note) { book++; if (searched) late++ } else if (!searched) searched = moves
    note = 0
    next
  }
  END {
    printf "engine moves: %d, from the book: %d\n", moves, book
    if (moves == 0 || searched == 1) { print "the first move is no book move"; exit 1 }
    if (late) { print "a book move after the first searched one"; exit 1 }
  }' "$log"
