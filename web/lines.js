// web/lines.js: the engine's lines the page shows. In analysis, the best lines
// (MultiPV) of the position on the board, published a whole depth at a time so
// that their order is the engine's; in play, only the line of the move the
// engine played. A line is dropped when it is only a bound, when its moves are
// not legal, or, in play, when its first move is not the one played.
import { lineIsLegal } from './game.js';

const state = {
  fen: null,      // the position the lines are about
  count: 1,       // how many lines are wanted (MultiPV)
  pending: [],    // the lines of the depth being searched, by rank - 1
  shown: [],      // the lines shown: [{ depth, score: { cp, mate } for White, pv }], best first
  last: null,     // the engine's latest whole line in play, side to move's view: { depth, score, mate, pv }
};

// Starts afresh for the position fen, with count lines wanted.
export function resetLines(fen, count = 1) {
  state.fen = fen;
  state.count = count;
  state.pending = [];
  state.shown = [];
  state.last = null;
}

// A score of the side to move's turned to White's: { cp, mate }.
function forWhite(fen, info) {
  const sign = fen.split(' ')[1] === 'w' ? 1 : -1;
  return { cp: info.score === null ? null : sign * info.score, mate: info.mate === null ? null : sign * info.mate };
}

const usable = (fen, info) =>
  !info.bound && info.pv.length > 0 && (info.score !== null || info.mate !== null) && lineIsLegal(fen, info.pv);

// An info line of the analysis; true when the lines shown changed. legalMoves
// caps the lines a position can have.
export function analysisInfo(info, legalMoves) {
  if (!usable(state.fen, info)) return false;
  state.pending[info.multipv - 1] = { depth: info.depth, score: forWhite(state.fen, info), pv: info.pv };
  const wanted = Math.min(state.count, legalMoves);
  const whole = state.pending.length >= wanted && state.pending.slice(0, wanted).every(line => line && line.depth === info.depth);
  if (!whole) return false;
  const firsts = new Set(state.pending.slice(0, wanted).map(line => line.pv[0]));
  if (firsts.size !== wanted) return false;
  state.shown = state.pending.slice(0, wanted);
  state.pending = [];
  return true;
}

// An info line of a search in play: kept, not shown, until the engine has moved.
export function playInfo(info) {
  if (usable(state.fen, info) && info.multipv === 1) state.last = info;
}

// The engine has played move: the line shown is the last one that begins with
// it, else the move alone without a score. Returns the engine's own score
// (side to move's view, centipawns; mates as ±10000) or null.
export function playedMove(move) {
  const line = state.last && state.last.pv[0] === move ? state.last : null;
  state.shown = [{ depth: line?.depth ?? null, score: line ? forWhite(state.fen, line) : null, pv: line ? line.pv : [move] }];
  if (!line) return null;
  return line.mate !== null ? Math.sign(line.mate) * 10000 : line.score;
}

export const linesShown = () => state.shown;
export const linesFen = () => state.fen;
