#!/bin/sh
# tests/include_layers.sh ROOT: every #include "..." of the engine's sources
# under ROOT points down the layers, and no header reaches itself again.
#
#   frontend -> search -> eval -> position
#   platform sits beside position at the bottom: every layer above may use it,
#   it may read the position (the board drawing does), and position uses nothing
#   of it.
#
# Prints one line per offending include (file, include, what the file's layer may
# use) and each circle found, and exits with status 1 when there is any.
root=${1:-.}
cd "$root" || exit 2

allowed() {  # the layers a file of layer $1 may include
    case $1 in
    position) echo "position" ;;
    platform) echo "platform position" ;;
    eval) echo "eval position platform" ;;
    search) echo "search eval position platform" ;;
    frontend) echo "frontend search eval position platform" ;;
    esac
}

status=0
edges=$(mktemp) || exit 2
trap 'rm -f "$edges"' EXIT
files=$(find position platform eval search frontend -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
[ -n "$files" ] || { echo "no engine sources under $root"; exit 2; }
for file in $files; do
    layer=${file%%/*}
    may=$(allowed "$layer")
    # The quoted includes, one path a line.
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
        target=${included%%/*}
        case " $may " in
        *" $target "*) echo "$file $included" >> "$edges" ;;
        *)
            echo "$file: #include \"$included\" points up or out: $layer may include only $may"
            status=1
            ;;
        esac
    done
done

# A circle of includes (a header that, through others, includes itself).
if ! loops=$(tsort < "$edges" 2>&1 >/dev/null); then
    echo "include circle:" $(echo "$loops" | sed -n 's/^tsort: \([^ ]*\)$/\1/p')
    status=1
fi
[ $status -eq 0 ] && echo "includes point down the layers ($(echo "$files" | wc -l) files)"
exit $status
