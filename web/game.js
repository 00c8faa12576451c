// web/game.js: the game: its moves, its positions and what the engine said of
// them. The only module that knows the rules (through chess.js); the others ask
// it. Every change goes through a function here and either happens whole or not
// at all, so a bad move or a bad FEN leaves the game as it was.
import { Chess } from 'chess.js';

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// Promotion letters of coordinate moves: English (q, r, b, n) and Spanish (d, t, a, c).
const PROMOTION_LETTERS = { q: 'q', r: 'r', b: 'b', n: 'n', d: 'q', t: 'r', a: 'b', c: 'n' };

const state = {
  chess: new Chess(),   // the position now and the moves that led to it
  startFen: START_FEN,  // the position the game started from
  scores: [null],       // scores[i]: the engine's score after i moves, centipawns for White; null: none
};

// Starts a game from fen (the starting position by default). Returns null when
// it did, else the reason why fen cannot be played (a key of strings.js); then
// nothing changes.
export function newGame(fen = START_FEN) {
  const chess = new Chess();
  // Four fields (as in EPD) are a whole position: the move counters start afresh.
  const fields = fen.trim().split(/\s+/);
  if (fields.length === 4) fields.push('0', '1');
  try {
    chess.load(fields.join(' '));
  } catch {
    return 'fen_not_a_position';
  }
  // The side that just moved may not be left in check.
  const other = chess.fen().split(' ');
  other[1] = other[1] === 'w' ? 'b' : 'w';
  other[3] = '-';
  try {
    if (new Chess(other.join(' ')).inCheck()) return 'fen_side_in_check';
  } catch {
    return 'fen_not_a_position';
  }
  if (chess.isGameOver()) return 'fen_game_over';
  state.chess = chess;
  state.startFen = chess.fen();
  state.scores = [null];
  return null;
}

// Plays a move given as {from, to, promotion}, as coordinates ("e2e4", "e7e8q")
// or in standard notation with English letters ("Nf3"). Returns the move played
// (chess.js's record) or null when it is not legal here; then nothing changes.
export function play(move) {
  let request = move;
  if (typeof move === 'string') {
    const text = move.trim();
    const coordinates = /^([a-h][1-8])([a-h][1-8])([qrbndtac])?$/i.exec(text);
    request = coordinates
      ? { from: coordinates[1].toLowerCase(), to: coordinates[2].toLowerCase(),
          promotion: coordinates[3] && PROMOTION_LETTERS[coordinates[3].toLowerCase()] }
      : text;
  }
  try {
    const played = state.chess.move(request);
    state.scores.length = state.chess.history().length;
    state.scores.push(null);
    return played;
  } catch {
    return null;
  }
}

// Takes back the last move; false when there is none.
export function takeBack() {
  if (!state.chess.undo()) return false;
  state.scores.length = state.chess.history().length + 1;
  return true;
}

// Records the engine's score (centipawns, White's view) of the position after ply moves.
export function setScore(ply, centipawns) {
  if (ply >= 0 && ply < state.scores.length) state.scores[ply] = centipawns;
}

export const scores = () => state.scores.slice();
export const fen = () => state.chess.fen();
export const startFen = () => state.startFen;
export const turn = () => (state.chess.turn() === 'w' ? 'white' : 'black');
export const plies = () => state.chess.history().length;
export const inCheck = () => state.chess.inCheck();
export const history = () => state.chess.history();
export const needsPromotion = (from, to) =>
  state.chess.moves({ square: from, verbose: true }).some(m => m.to === to && m.promotion);

// The moves from the start in coordinates, as UCI sends them ("e2e4", "e7e8q").
export const uciMoves = () => state.chess.history({ verbose: true }).map(m => m.lan);

// The last move's squares, for the board's highlight.
export function lastMove() {
  const moves = state.chess.history({ verbose: true });
  return moves.length ? [moves[moves.length - 1].from, moves[moves.length - 1].to] : undefined;
}

// The legal moves as the board wants them: origin square to its destinations.
export function destinations() {
  const dests = new Map();
  for (const m of state.chess.moves({ verbose: true })) {
    if (!dests.has(m.from)) dests.set(m.from, []);
    dests.get(m.from).push(m.to);
  }
  return dests;
}

// How the game stands: 'playing', 'checkmate', 'stalemate', 'repetition',
// 'material' or 'fifty'.
export function outcome() {
  const c = state.chess;
  if (c.isCheckmate()) return 'checkmate';
  if (c.isStalemate()) return 'stalemate';
  if (c.isThreefoldRepetition()) return 'repetition';
  if (c.isInsufficientMaterial()) return 'material';
  if (c.isDraw()) return 'fifty';
  return 'playing';
}

// A line of coordinate moves from the position fen, in standard notation with
// move numbers ("12. Nf3 Nc6", "12... Nc6 13. d4"); it stops at the first move
// that is not legal. Each move is passed through letters() for the page.
export function sanLine(fen, coordinateMoves, letters = san => san) {
  const chess = new Chess(fen);
  const words = [];
  for (const [i, text] of coordinateMoves.entries()) {
    const number = chess.moveNumber();
    let move;
    try {
      move = chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
    } catch {
      break;
    }
    if (move.color === 'w') words.push(`${number}.`);
    else if (i === 0) words.push(`${number}...`);
    words.push(letters(move.san));
  }
  return words.join(' ');
}

// The game in PGN, with the starting position when it was not the usual one.
export function pgn(headers) {
  const chess = new Chess(state.startFen);
  for (const [name, value] of Object.entries(headers)) chess.setHeader(name, value);
  if (state.startFen !== START_FEN) {
    chess.setHeader('SetUp', '1');
    chess.setHeader('FEN', state.startFen);
  }
  for (const m of state.chess.history({ verbose: true })) chess.move(m.lan);
  chess.setHeader('Result', { checkmate: turn() === 'white' ? '0-1' : '1-0', playing: '*' }[outcome()] ?? '1/2-1/2');
  return chess.pgn();
}
