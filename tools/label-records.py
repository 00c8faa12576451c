#!/usr/bin/env python3
"""Gives tavrena-selfplay's positions a second teacher: Stockfish's static evaluation.

    tools/label-records.py IN OUT [JOBS] [STOCKFISH]

IN and OUT are files of 32-byte training records (tools/training_record.h).
Each record of IN is written to OUT with its score replaced by the evaluation
Stockfish's `eval` command prints, in centipawns from White's view, held to
+-2000; the game's result, the side, the ply and the fifty counter stay. A
record Stockfish gives no static score (a side in check) is left out. The
records keep their order, so a shuffled file stays shuffled. JOBS Stockfish
processes run at once (default: one a processor).
"""
import multiprocessing
import os
import struct
import sys

import stockfish_eval

STOCKFISH = '/usr/games/stockfish'
RECORD = 32
LETTERS = '?PNBRQK??pnbrqk?'
BATCH = 500


def fen_of(record):
    occupancy = struct.unpack_from('<Q', record, 0)[0]
    board = [''] * 64
    count = 0
    for square in range(64):
        if occupancy >> square & 1:
            code = (record[8 + count // 2] >> (4 * (count % 2))) & 15
            board[square] = LETTERS[code]
            count += 1
    ranks = []
    for rank in range(7, -1, -1):
        text, empty = '', 0
        for file in range(8):
            man = board[rank * 8 + file]
            if not man:
                empty += 1
                continue
            if empty:
                text += str(empty)
                empty = 0
            text += man
        ranks.append(text + (str(empty) if empty else ''))
    return '/'.join(ranks) + (' b' if record[27] else ' w') + ' - - 0 1'


def label(job):
    path, first, last, out_path, engine = job
    p = stockfish_eval.start(engine)
    kept = 0
    with open(path, 'rb') as source, open(out_path, 'wb') as out:
        source.seek(first * RECORD)
        for start in range(first, last, BATCH):
            data = source.read(min(BATCH, last - start) * RECORD)
            records = [data[k:k + RECORD] for k in range(0, len(data), RECORD)]
            for record, cp in zip(records, stockfish_eval.scores(p, [fen_of(r) for r in records], 'label-records')):
                if cp is not None:
                    out.write(record[:24] + struct.pack('<h', cp) + record[26:])
                    kept += 1
    stockfish_eval.stop(p)
    return kept


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
    engine = sys.argv[4] if len(sys.argv) > 4 else STOCKFISH
    size = os.path.getsize(source)
    if size % RECORD:
        sys.exit('label-records: %s is not a whole number of 32-byte records' % source)
    total = size // RECORD
    per = (total + jobs - 1) // jobs
    parts = [(source, j * per, min(total, (j + 1) * per), '%s.part%d' % (target, j), engine)
             for j in range(jobs) if j * per < total]
    with multiprocessing.Pool(len(parts)) as pool:
        kept = pool.map(label, parts)
    with open(target, 'wb') as out:
        for part in parts:
            with open(part[3], 'rb') as f:
                while True:
                    block = f.read(1 << 24)
                    if not block:
                        break
                    out.write(block)
            os.remove(part[3])
    print('label-records: %d of %d records labelled into %s' % (sum(kept), total, target))


if __name__ == '__main__':
    main()
