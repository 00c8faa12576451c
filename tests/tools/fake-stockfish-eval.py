#!/usr/bin/env python3
# A stand-in for Stockfish's `eval`, for the test of tools/label-records.py:
# a position with Black to move is "in check" (no static score); with White to
# move the score is the count of men on the board in pawns, less ten.
import sys

fen = ''
for line in sys.stdin:
    words = line.split()
    if words[:2] == ['position', 'fen']:
        fen = words[2:4]
    elif words == ['eval']:
        if fen[1] == 'b':
            print('Final evaluation: none (in check)')
        else:
            men = sum(c.isalpha() for c in fen[0])
            print('Final evaluation       %+.2f (white side)' % (men - 10))
        sys.stdout.flush()
    elif words == ['quit']:
        break
