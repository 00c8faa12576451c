#!/usr/bin/env python3
"""Scores positions with Stockfish's static evaluation, for tavrena-train.

    tools/label-positions.py IN OUT [JOBS] [STOCKFISH]

IN holds one position a line, a FEN first (a ';' may follow with more fields).
OUT gets "FEN;0.5;SCORE" lines: SCORE is the evaluation Stockfish's `eval`
command prints, in centipawns from White's view, held to +-2000. A position
whose side to move is in check has no static score and is left out. JOBS
Stockfish processes run at once (default: one a processor).
"""
import multiprocessing
import os
import sys

import stockfish_eval

STOCKFISH = '/usr/games/stockfish'


def label(args):
    fens, engine = args
    p = stockfish_eval.start(engine)
    out = []
    for start in range(0, len(fens), 200):
        part = fens[start:start + 200]
        for fen, cp in zip(part, stockfish_eval.scores(p, part, 'label-positions')):
            if cp is not None:
                out.append('%s;0.5;%d' % (fen, cp))
    stockfish_eval.stop(p)
    return out


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
    engine = sys.argv[4] if len(sys.argv) > 4 else STOCKFISH
    with open(sys.argv[1]) as f:
        fens = [line.split(';')[0].strip() for line in f if line.strip()]
    chunks = [(fens[j::jobs], engine) for j in range(jobs)]
    with multiprocessing.Pool(jobs) as pool:
        results = pool.map(label, chunks)
    with open(sys.argv[2], 'w') as f:
        for lines in results:
            for line in lines:
                f.write(line + '\n')


if __name__ == '__main__':
    main()
