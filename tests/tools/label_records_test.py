#!/usr/bin/env python3
# tools/label-records.py against a stand-in teacher: every record it could
# score comes out in its order with the teacher's score and its own result,
# side, men and counters; the ones without a score (in check) are left out.
#   label_records_test.py SELFPLAY RECORDS WORK_DIR SOURCE_DIR
import os
import subprocess
import sys

selfplay, records, work, source = sys.argv[1:5]
labelled = os.path.join(work, 'labelled.bin')
teacher = os.path.join(source, 'tests', 'tools', 'fake-stockfish-eval.py')
subprocess.run([sys.executable, os.path.join(source, 'tools', 'label-records.py'), records, labelled, '3', teacher],
               check=True)


def dump(path):
    out = subprocess.run([selfplay, 'dump', path], check=True, capture_output=True, text=True).stdout
    return [line.split(';') for line in out.splitlines()]


expected = []
for fen, result, score in dump(records):
    if fen.split()[1] == 'w':
        men = sum(c.isalpha() for c in fen.split()[0])
        expected.append([fen, result, str(max(-2000, min(2000, 100 * (men - 10))))])  # held to +-2000
got = dump(labelled)
if not expected or len(expected) == len(dump(records)):
    sys.exit('the fixture needs positions with either side to move')
if got != expected:
    sys.exit('labelled records differ: %d expected, %d written; first difference %s'
             % (len(expected), len(got), next((a, b) for a, b in zip(expected, got) if a != b) if got else None))
print('label-records: %d of %d records kept and scored' % (len(got), len(dump(records))))
