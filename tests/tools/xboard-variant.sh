#!/bin/sh
# An xboard engine made to look like another kind, for the referee's tests:
#   xboard-variant.sh v1 ENGINE        says no feature, as a protocol 1 engine
#   xboard-variant.sh usermove ENGINE  asks for usermove=1 and drops any move
#                                      sent without the word, so a referee that
#                                      forgets it loses the game
mode=$1
shift
case $mode in
    v1) exec "$@" | grep --line-buffered -v '^feature' ;;
    usermove)
        echo "feature usermove=1"
        sed -u -e '/^[a-h][1-8][a-h][1-8][nbrq]\{0,1\}$/d' -e 's/^usermove //' | exec "$@" ;;
esac
