#!/usr/bin/env bash
# The Windows archive as a user gets it: built by the target windows-zip, its
# entries and their line ends, the same bytes when built again from inputs with
# new times, and both programs started from the folder it was unpacked into,
# behind the relay as a GUI starts them: UCI (uci, a move at go depth 5) and the
# xboard protocol (protover 2 and its features, a move at sd 5).
#   zip-check.sh BUILD_DIR ARCHIVE RELAY.exe WIN32_BUILD_DIR
set -euo pipefail
build=$1 archive=$2 relay=$3 win32_build=$4

fail() { echo "zip-check: $*" >&2; exit 1; }
make_archive() { cmake --build "$build" --target windows-zip >/dev/null || fail "windows-zip failed"; }

make_archive
first=$(sha256sum <"$archive")
echo "$(basename "$archive"): sha256 ${first%% *}"

# The entries, in their fixed order.
entries=$(unzip -Z1 "$archive" | tr '\n' ' ')
[ "$entries" = "LEEME.txt LICENSE README.txt tavrena32.exe tavrena64.exe " ] || fail "entries: $entries"

# Times of the inputs must not reach the archive.
touch "$build/tavrena64.exe" "$win32_build/tavrena32.exe"
make_archive
[ "$(sha256sum <"$archive")" = "$first" ] || fail "a second build with newer inputs gave other bytes"

# Unpacked into an empty folder whose name has a blank, as Windows folders often do.
unpacked="$build/zip-check/Tavrena folder"
rm -rf "$build/zip-check"
mkdir -p "$unpacked"
unzip -q "$archive" -d "$unpacked"
for text in LEEME.txt LICENSE README.txt; do
    # Every line ends in CR LF, the last one too.
    if [ ! -s "$unpacked/$text" ] || grep -q -v $'\r$' "$unpacked/$text" || [ "$(tail -c 1 "$unpacked/$text")" != "" ]; then
        fail "$text has lines without CR LF"
    fi
done

# One engine at a time, started from the unpacked folder.
start() {
    program=$1
    seen=""
    coproc ENGINE { cd "$unpacked" && exec wine "$relay" "$program" 2>&1; }
    engine_pid=$ENGINE_PID
    exec {to_engine}>&"${ENGINE[1]}" {from_engine}<&"${ENGINE[0]}"
}
say() { printf '%s\n' "$1" >&"$to_engine"; }
# Reads the engine's lines until one matches the pattern, into $matched; the
# lines pile up in $seen.
await() {
    local line
    while IFS= read -r -t 60 line <&"$from_engine"; do
        line=${line%$'\r'}
        seen+="$line"$'\n'
        matched=$line
        [[ $line =~ $1 ]] && return 0
    done
    fail "$program: no line matching '$1' after:"$'\n'"$seen"
}
finish() {
    say quit
    exec {to_engine}>&-
    local status=0
    wait "$engine_pid" || status=$?
    exec {from_engine}<&-
    [ "$status" -eq 0 ] || fail "$program: exit status $status after quit"
}

# Each option the engine offers has an entry in both guides: under UCI a line that
# starts with its name, under xboard its name in the entry of the feature option=.
documented() {
    local protocol=$1 name=$2 guide
    for guide in README.txt LEEME.txt; do
        if [ "$protocol" = uci ]; then
            grep -q "^  $name[ "$'\r'"]" "$unpacked/$guide" && continue
        else
            awk '/^  option=/ { entry = 1 } entry && /^\r$/ { exit } entry' "$unpacked/$guide" |
                grep -q -w -F "$name" && continue
        fi
        fail "$program offers the $protocol option '$name', which $guide does not list"
    done
}

move='[a-h][1-8][a-h][1-8][qrbn]?( |$)'
for program in tavrena64.exe tavrena32.exe; do
    start "$program"
    say uci
    await '^uciok$'
    [[ $seen == *$'\nid name Tavrena II '* ]] || fail "$program: no id name line in:"$'\n'"$seen"
    while IFS= read -r name; do documented uci "$name"; done \
        < <(sed -n 's/^option name \(.*\) type .*/\1/p' <<<"$seen")
    # Past the first move, out of the built-in replies: a real search.
    say "position startpos moves e2e4 e7e5"
    say "go depth 5"
    await "^bestmove $move"
    echo "$program, UCI: $matched"
    finish

    start "$program"
    say xboard
    say "protover 2"
    await '^feature .*done=1'
    for feature in 'myname="Tavrena_II ' 'setboard=1' 'ping=1' 'option="BookFile -file'; do
        [[ $seen == *"$feature"* ]] || fail "$program: no feature $feature in:"$'\n'"$seen"
    done
    while IFS= read -r name; do documented xboard "$name"; done \
        < <(sed -n 's/^feature option="\([^ ]*\) .*/\1/p' <<<"$seen")
    say new
    say force
    say e2e4
    say e7e5
    say "sd 5"
    say go
    await "^move $move"
    echo "$program, xboard: $matched"
    finish
done
