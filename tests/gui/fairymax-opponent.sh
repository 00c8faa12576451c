#!/bin/sh
# fairymax as the opponent, minus the "computer" line: on receiving it Debian's
# fairymax 5.0b crashes about every other time (a segmentation fault before its
# first move), which would end the match with a dead opponent. The line only
# tells an engine that its opponent is a program, so nothing else changes.
# xboard interrupts engines with SIGINT now and then; fairymax ignores it, and so
# must this wrapper.
trap '' INT
PATH="$PATH:/usr/games"
grep --line-buffered -v '^computer$' | fairymax
