"""Stockfish's static evaluation of positions, for tools/label-positions.py and
tools/label-records.py: one Stockfish process, fed a batch of FENs at a time."""
import subprocess
import sys


def start(engine):
    return subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1 << 16)


def scores(p, fens, tool):
    """The `eval` of each FEN in turn, in centipawns from White's view held to
    +-2000, or None for a position without a static score (in check)."""
    p.stdin.write(''.join('position fen %s\neval\n' % fen for fen in fens))
    p.stdin.flush()
    for _ in fens:
        while True:
            line = p.stdout.readline()
            if not line:
                sys.exit('%s: the teacher ended' % tool)
            if line.startswith('Final evaluation'):
                break
        words = line.split()
        yield None if words[2] == 'none' else max(-2000, min(2000, int(round(float(words[2]) * 100))))


def stop(p):
    p.stdin.write('quit\n')
    p.stdin.close()
    p.wait()
