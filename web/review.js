// web/review.js: the review of a whole game. The engine scores every position
// of the main line at one fixed budget; each move is then marked by how much of
// the mover's winning chance it gave away, and each side gets an accuracy.
import * as engine from './engine.js';
import { Chess } from 'chess.js';

export const REVIEW_GO = 'nodes 40000';  // the budget of each position's search
const MATE_CP = 10000;                    // a mate counts as this many centipawns

// The marks by the drop of a winning chance (-100..100): the largest that applies.
export const MARKS = [
  { mark: 'blunder', drop: 30, symbol: '??' },
  { mark: 'mistake', drop: 20, symbol: '?' },
  { mark: 'inaccuracy', drop: 10, symbol: '?!' },
];

// A score { cp, mate } (for White) as centipawns, a mate as MATE_CP.
export const scoreCp = ({ cp, mate }) => (mate !== null && mate !== undefined ? Math.sign(mate) * MATE_CP : cp);

// White's winning chance, -100..100, of a score in centipawns.
export const winningChance = cp => 100 * (2 / (1 + Math.exp(-0.00368208 * cp)) - 1);

// One move's accuracy, 0..100, from the drop of the mover's winning percent (0..100 scale).
export const moveAccuracy = dropPercent =>
  Math.max(0, Math.min(100, 103.1668 * Math.exp(-0.04354 * dropPercent) - 3.1669));

// The mark ('blunder', 'mistake', 'inaccuracy' or null) and accuracy of a move
// by mover ('white' | 'black') from the scores (White's) before and after it.
export function judgeMove(mover, before, after) {
  const sign = mover === 'white' ? 1 : -1;
  const drop = Math.max(0, sign * (winningChance(scoreCp(before)) - winningChance(scoreCp(after))));
  const mark = MARKS.find(m => drop >= m.drop)?.mark ?? null;
  return { drop, mark, accuracy: moveAccuracy(drop / 2) };
}

// The score of a position without a search: the rules' when the game is over
// there ({ cp, mate } for White), else null.
function ruleScore(fen) {
  const chess = new Chess(fen);
  if (chess.isCheckmate()) return { cp: (chess.turn() === 'w' ? -1 : 1) * MATE_CP, mate: null };
  if (chess.isStalemate() || chess.isInsufficientMaterial()) return { cp: 0, mate: null };
  return null;
}

const state = {
  running: null,  // the review under way: { nodes, index, onProgress, onDone, cancelled }; null when none runs
};

// Reviews nodes (the main line, root first): each gets score and review.best
// and review.line (the engine's move and line there), each move its
// review.mark and review.drop; then accuracy per side. start is the UCI
// position's start, moves the main line's coordinates, options the UCI
// options to search with ([name, value]). onProgress(done, total)
// hears of each position, onDone(summary) of the end: { accuracy: { white,
// black }, counts }. Cancelled by cancelReview(), the nodes keep what was found.
export function review(nodes, start, moves, options, onProgress, onDone) {
  cancelReview();
  const run = { nodes, index: 0, cancelled: false };
  state.running = run;
  for (const [name, value] of options) engine.setOption(name, value);
  engine.setOption('MultiPV', '1');
  const next = () => {
    if (run.cancelled) return;
    if (run.index === nodes.length) {
      state.running = null;
      onDone(summarise(nodes));
      return;
    }
    const n = nodes[run.index];
    const known = ruleScore(n.fen);
    if (known) {
      n.score = known;
      n.review = { best: null, line: [], mark: n.review?.mark ?? null, drop: 0 };
      ++run.index;
      onProgress(run.index, nodes.length);
      next();
      return;
    }
    let last = null;
    const white = n.fen.split(' ')[1] === 'w' ? 1 : -1;
    engine.search({ start, moves: moves.slice(0, run.index), go: REVIEW_GO }, info => {
      if (!info.bound && info.pv.length && (info.score !== null || info.mate !== null)) last = info;
    }, best => {
      // The score is the last whole line's; its moves are kept only when they
      // begin with the move the engine chose, else the move stands alone.
      if (last) {
        const mate = last.mate === null ? null : white * last.mate;
        n.score = { cp: mate === null ? white * last.score : Math.sign(mate) * MATE_CP, mate };
      }
      const line = last && best && last.pv[0] === best ? last.pv : best ? [best] : [];
      n.review = { best, line, mark: null, drop: 0 };
      ++run.index;
      onProgress(run.index, nodes.length);
      next();
    });
  };
  next();
}

export function cancelReview() {
  if (!state.running) return;
  state.running.cancelled = true;
  state.running = null;
  engine.cancel();
}

export const reviewing = () => state.running !== null;

// The marks of the moves and each side's accuracy, from the scores the nodes hold.
export function summarise(nodes) {
  const sums = { white: [], black: [] };
  const counts = { white: { inaccuracy: 0, mistake: 0, blunder: 0 }, black: { inaccuracy: 0, mistake: 0, blunder: 0 } };
  for (let i = 1; i < nodes.length; ++i) {
    const before = nodes[i - 1].score, after = nodes[i].score;
    if (!before || !after) continue;
    const mover = nodes[i - 1].fen.split(' ')[1] === 'w' ? 'white' : 'black';
    const judged = judgeMove(mover, before, after);
    nodes[i].review = { ...(nodes[i].review ?? { best: null, line: [] }), mark: judged.mark, drop: judged.drop };
    sums[mover].push(judged.accuracy);
    if (judged.mark) counts[mover][judged.mark] += 1;
  }
  const mean = list => (list.length ? list.reduce((a, b) => a + b, 0) / list.length : null);
  return { accuracy: { white: mean(sums.white), black: mean(sums.black) }, counts };
}
