#!/usr/bin/env bash
# A short match under a real interface: Debian's xboard, headless under Xvfb,
# plays our engine against fairymax at a fast time control and saves the games.
# Every game must end by mate, a draw rule or adjudication: none by an illegal
# move, a time forfeit, a crash or an unfinished game.
#
# With PROTOCOL uci, xboard runs the engine as a UCI engine, through Debian's
# polyglot adapter, whose log must then show no complaint of the engine's
# ("info string" lines come only on input it refuses).
#
# With VARIANT fischerandom the games are Chess960 from xboard's random start
# positions, against Debian's Stockfish (held to UCI_Elo 1800) since fairymax
# does not play the variant; xboard must have taken the engine's variants
# feature and sent the variant.
#
# Usage: tests/gui/xboard-match.sh ENGINE WORKDIR [GAMES] [PROTOCOL] [VARIANT]
# Exit status 0 on success, 1 on a bad game, 77 when skipped (sanitizer builds:
# their engine is too slow for the clock).
set -uo pipefail

engine=$(realpath "$1")
workdir=$2
games=${3:-2}
protocol=${4:-xboard}
variant=${5:-normal}
here=$(cd "$(dirname "$0")" && pwd)

if [ -n "${TAVRENA_SANITIZE:-}" ]; then
  echo "skipped: the sanitizer build is too slow to play on a clock"
  exit 77
fi

"$here/../../tools/install-deps.sh" gui || { echo "cannot install xboard, xvfb and fairymax"; exit 1; }
export PATH="$PATH:/usr/games"

rm -rf "$workdir"
mkdir -p "$workdir"
cd "$workdir" || exit 1
pgn="$workdir/games.pgn"
uci_options=()
opponent=(-scp "$here/fairymax-opponent.sh")
variant_options=()
if [ "$variant" = fischerandom ]; then
  "$here/../../tools/install-deps.sh" referee || { echo "cannot install stockfish"; exit 1; }
  opponent=(-scp stockfish -sUCI -secondOptions "UCI_LimitStrength=true,UCI_Elo=1800")
  variant_options=(-variant fischerandom)
fi
if [ "$protocol" = uci ]; then
  uci_options=(-fUCI -adapterCommand
               "polyglot -noini -log true -lf \"$workdir/polyglot.log\" -ec \"%fcp\" -ed \"%fd\"")
fi

# 40 moves in 20 seconds a side, no pondering; a game still running after 60
# moves is adjudicated a draw, so the match stays within a few minutes. xboard
# runs in a session of its own, so that a hung match can be ended as a whole, and
# saves its settings here rather than in the user's ~/.xboardrc.
setsid xvfb-run -a xboard -noGUI -saveSettingsFile "$workdir/xboard-settings" \
  -fcp "$engine" -fd "$workdir" "${uci_options[@]}" "${opponent[@]}" "${variant_options[@]}" \
  -mg "$games" -mps 40 -tc 0:20 -xponder \
  -adjudicateDrawMoves 60 -checkMates true -testClaims true -materialDraws true \
  -sgf "$pgn" -popupExitMessage false \
  -debug -nameOfDebugFile "$workdir/xboard-debug.txt" >"$workdir/xboard-output.txt" 2>&1 &
match=$!
for ((waited = 0; waited < 400; waited++)); do
  kill -0 "$match" 2>/dev/null || break
  sleep 1
done
if kill -0 "$match" 2>/dev/null; then
  echo "the match did not end within $waited seconds"
  kill -TERM -- "-$match" 2>/dev/null
  sleep 3
  kill -KILL -- "-$match" 2>/dev/null
fi
wait "$match"
status=$?
echo "xboard exit status: $status"
grep -a "final score" "$workdir/xboard-output.txt"

if [ ! -s "$pgn" ]; then
  echo "no games were saved"
  exit 1
fi
cat "$pgn"

# The engine must never have refused a move or a position the interface sent.
if grep -a -E "<first : (Illegal move|Error|tellusererror)" "$workdir/xboard-debug.txt"; then
  echo "the engine refused what the interface sent"
  exit 1
fi

if [ "$variant" = fischerandom ] &&
   ! { grep -a -q ">first : accepted variants" "$workdir/xboard-debug.txt" &&
       grep -a -q ">first : variant fischerandom" "$workdir/xboard-debug.txt"; }; then
  echo "xboard did not take the engine's variants feature or did not send the variant"
  exit 1
fi

if [ "$protocol" = uci ]; then
  if [ ! -s "$workdir/polyglot.log" ]; then
    echo "the adapter wrote no log"
    exit 1
  fi
  if grep -a -E "Engine->Adapter: (info string|bestmove 0000)" "$workdir/polyglot.log"; then
    echo "the engine refused what the adapter sent, or had no move"
    exit 1
  fi
  grep -a -c "Engine->Adapter: bestmove" "$workdir/polyglot.log" | sed 's/^/bestmove lines: /'
fi

# Each game's last comment names how it ended; the result token follows it.
# The move text is joined first, since xboard wraps it at any blank.
awk -v want="$games" '
  /^\[Result "/ { n++; result[n] = $0; next }
  /^\[/ { next }
  { text[n] = text[n] " " $0 }
  END {
    bad = 0
    if (n != want) { printf "expected %d games, found %d\n", want, n; bad = 1 }
    for (i = 1; i <= n; i++) {
      e = ""
      if (match(text[i], /\{[^}]*\}[[:space:]]*(1-0|0-1|1\/2-1\/2|\*)[[:space:]]*$/))
        e = substr(text[i], RSTART, RLENGTH)
      ok = e ~ /mates|[Cc]heckmate|[Ss]talemate|repetition|50-move|[Ff]ifty|[Ii]nsufficient|[Aa]djudication|[Dd]raw/
      wrong = e ~ /[Ii]llegal|time|[Ff]orfeit|[Cc]rash|terminated|killed|exit|disconnect|\*[[:space:]]*$/
      printf "game %d: %s  %s\n", i, result[i], e
      if (e == "" || !ok || wrong) { print "  not a proper end"; bad = 1 }
    }
    exit bad
  }' "$pgn"
