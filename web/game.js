// web/game.js: the game as a tree of positions, and where the person is looking
// in it. The main line is each node's first child; later children are the
// variations tried in analysis or read from a PGN. The only module that knows
// the rules (through chess.js); every change happens whole or not at all, so a
// bad move or a bad FEN leaves the game as it was.
import { Chess } from 'chess.js';

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// Promotion letters of coordinate moves: English (q, r, b, n) and Spanish (d, t, a, c).
const PROMOTION_LETTERS = { q: 'q', r: 'r', b: 'b', n: 'n', d: 'q', t: 'r', a: 'b', c: 'n' };

// A node: the position after a move.
//   move:     chess.js's record of the move that led here (san, lan, from, to, color, captured...); null at the root
//   fen:      the position
//   parent:   the node before; null at the root
//   children: the moves tried from here; children[0] continues the main line
//   comment:  the text of a PGN comment after the move ('' for none)
//   nags:     PGN annotation numbers ($1 = !, $2 = ?...)
//   score:    the engine's score of this position, { cp, mate } for White (mate: moves, signed); null for none
//   clock:    the mover's clock after the move, in milliseconds; null for none
//   review:   what the review found here: { best, line, drop, mark }; null before a review
const node = (move, fen, parent) =>
  ({ move, fen, parent, children: [], comment: '', nags: [], score: null, clock: null, review: null });

const state = {
  root: node(null, START_FEN, null),  // the starting position
  cursor: null,                       // the node shown on the board
  result: '*',                        // '1-0', '0-1', '1/2-1/2' or '*' while it is played
  termination: '',                    // why it ended: a key of strings.js (end_checkmate, end_resign...); '' while played
  headers: {},                        // the PGN tags read with an imported game (Event, White...); {} for a game played here
  final: null,                        // the last node of a finished game (moves after it are variations); null while played
};
state.cursor = state.root;

// ---------------------------------------------------------------------------
// Starting a game.
// ---------------------------------------------------------------------------

// Checks fen (four fields, as in EPD, are a whole position). Returns the full
// FEN, or { fault } with a key of strings.js: the reason it cannot be played.
export function checkFen(fen) {
  const fields = fen.trim().split(/\s+/);
  if (fields.length === 4) fields.push('0', '1');
  let chess;
  try {
    chess = new Chess(fields.join(' '));
  } catch {
    return { fault: 'fen_not_a_position' };
  }
  // The side that just moved may not be left in check.
  const other = chess.fen().split(' ');
  other[1] = other[1] === 'w' ? 'b' : 'w';
  other[3] = '-';
  try {
    if (new Chess(other.join(' ')).inCheck()) return { fault: 'fen_side_in_check' };
  } catch {
    return { fault: 'fen_not_a_position' };
  }
  if (chess.isGameOver()) return { fault: 'fen_game_over' };
  return { fen: chess.fen() };
}

// Starts a game from fen (the usual start by default). Returns null when it
// did, else the reason why not (a key of strings.js); then nothing changes.
export function newGame(fen = START_FEN, headers = {}) {
  const checked = checkFen(fen);
  if (checked.fault) return checked.fault;
  state.root = node(null, checked.fen, null);
  state.cursor = state.root;
  state.result = '*';
  state.termination = '';
  state.headers = headers;
  state.final = null;
  return null;
}

// Replaces the whole game by a tree built elsewhere (pgn.js), as one change.
export function adoptGame(root, { result = '*', termination = '', headers = {} } = {}) {
  state.root = root;
  state.final = null;
  state.final = result === '*' ? null : mainLine().at(-1);
  state.cursor = mainLine().at(-1);
  state.result = result;
  state.termination = termination;
  state.headers = headers;
}

// A fresh root node for a tree built elsewhere, and a child made by playing
// move (as play() takes it) from parent; null when it is not legal there.
export const rootNode = fen => node(null, fen, null);
export function childNode(parent, move) {
  const chess = new Chess(parent.fen);
  let played;
  try {
    played = chess.move(parseMove(move));
  } catch {
    return null;
  }
  const existing = parent.children.find(child => child.move.lan === played.lan);
  if (existing) return existing;
  const child = node(played, chess.fen(), parent);
  parent.children.push(child);
  return child;
}

function parseMove(move) {
  if (typeof move !== 'string') return move;
  const text = move.trim();
  const coordinates = /^([a-h][1-8])([a-h][1-8])([qrbndtac])?$/i.exec(text);
  return coordinates
    ? { from: coordinates[1].toLowerCase(), to: coordinates[2].toLowerCase(),
        promotion: coordinates[3] && PROMOTION_LETTERS[coordinates[3].toLowerCase()] }
    : text;
}

// ---------------------------------------------------------------------------
// Changing the game.
// ---------------------------------------------------------------------------

// Plays a move from the position shown: {from, to, promotion}, coordinates
// ("e2e4", "e7e8q") or standard notation with English letters ("Nf3"). At the
// end of the main line of an unfinished game the move continues the game;
// anywhere else it becomes a variation (or follows the line it repeats),
// after the first child. The board then shows the new position. Returns the new node, or null when the
// move is not legal here; then nothing changes.
export function play(move) {
  const child = childNode(state.cursor, move);
  if (!child) return null;
  state.cursor = child;
  return child;
}

// Plays the engine's move at the end of the game, whatever position is shown;
// the view follows only when it was at the end. Returns the node or null.
export function playAtEnd(move) {
  const end = mainLine().at(-1);
  const child = childNode(end, move);
  if (!child) return null;
  if (state.cursor === end) state.cursor = child;
  return child;
}

// Takes back the game's last move (the main line's) and the variations tried
// in its place, the view going to the new end. False when there is none.
export function takeBack() {
  const last = mainLine().at(-1);
  if (!last.parent) return false;
  last.parent.children.length = 0;  // the variations tried from there go with it
  state.cursor = last.parent;
  return true;
}

// Ends the game: result '1-0', '0-1' or '1/2-1/2', termination a key of strings.js.
export function finish(result, termination) {
  state.final = mainLine().at(-1);
  state.result = result;
  state.termination = termination;
}

// ---------------------------------------------------------------------------
// Looking through it. None of these changes the game.
// ---------------------------------------------------------------------------

export const root = () => state.root;
export const cursor = () => state.cursor;
export const result = () => state.result;
export const termination = () => state.termination;
export const headers = () => state.headers;
export const isOver = () => state.final !== null;
export const gameEnd = () => mainLine().at(-1);

// The main line from the root: [root, after move 1, ...].
export function mainLine() {
  const line = [state.root];
  while (line.at(-1) !== state.final && line.at(-1).children.length) line.push(line.at(-1).children[0]);
  return line;
}

// The nodes from the root to n: [root, ..., n].
export function pathTo(n) {
  const path = [];
  for (let at = n; at; at = at.parent) path.unshift(at);
  return path;
}

export const onMainLine = n => mainLine().includes(n);

export const atGameEnd = () => state.cursor === mainLine().at(-1);

// Shows n (a node of this game).
export function goTo(n) {
  state.cursor = n;
}

// Steps: 'back', 'forward' (along the line shown, the main line past a
// branch), 'start', 'end' (of the main line). False when there is no step.
export function step(where) {
  const at = state.cursor;
  const target = { back: at.parent, forward: at.children[0], start: state.root, end: mainLine().at(-1) }[where];
  if (!target || target === at) return false;
  state.cursor = target;
  return true;
}

// The ply count of node n from the root.
export const plyOf = n => pathTo(n).length - 1;

// The game's moves (main line) in coordinates, as UCI sends them.
export const uciMoves = () => mainLine().slice(1).map(n => n.move.lan);
export const startFen = () => state.root.fen;
export const fen = () => state.cursor.fen;
export const gamePlies = () => mainLine().length - 1;
export const turnOf = n => (n.fen.split(' ')[1] === 'w' ? 'white' : 'black');
export const turn = () => turnOf(state.cursor);
export const inCheck = () => new Chess(state.cursor.fen).inCheck();

export const needsPromotion = (from, to) =>
  new Chess(state.cursor.fen).moves({ square: from, verbose: true }).some(m => m.to === to && m.promotion);

// The legal moves of the position shown as the board wants them: origin square
// to its destinations. A king that may castle may also go onto its rook.
export function destinations() {
  const dests = new Map();
  for (const m of new Chess(state.cursor.fen).moves({ verbose: true })) {
    if (!dests.has(m.from)) dests.set(m.from, []);
    dests.get(m.from).push(m.to);
    if (m.flags.includes('k')) dests.get(m.from).push('h' + m.from[1]);
    if (m.flags.includes('q')) dests.get(m.from).push('a' + m.from[1]);
  }
  return dests;
}

// The move a king's drag onto its own rook means: castling on that side.
export function castlingMove(from, to) {
  const chess = new Chess(state.cursor.fen);
  const piece = chess.get(from), target = chess.get(to);
  if (!piece || piece.type !== 'k' || !target || target.type !== 'r' || target.color !== piece.color) return null;
  return { from, to: (to[0] === 'h' ? 'g' : 'c') + from[1] };
}

// How the position at n stands by the rules: 'playing', 'checkmate',
// 'stalemate', 'repetition', 'material' or 'fifty'. Repetition counts the
// positions on the way from the root.
export function outcomeAt(n = state.cursor) {
  const chess = new Chess(n.fen);
  if (chess.isCheckmate()) return 'checkmate';
  if (chess.isStalemate()) return 'stalemate';
  const key = f => f.split(' ').slice(0, 4).join(' ');
  if (pathTo(n).filter(at => key(at.fen) === key(n.fen)).length >= 3) return 'repetition';
  if (chess.isInsufficientMaterial()) return 'material';
  if (chess.isDrawByFiftyMoves()) return 'fifty';
  return 'playing';
}

// Whether side ('white', 'black') has pieces enough to mate in the position
// shown against any defence: anything but a bare king, a lone knight or a lone
// bishop. A flag falls to a win only for an opponent who could still mate.
export function canMate(side, fen = state.cursor.fen) {
  const letter = side === 'white' ? 'w' : 'b';
  const pieces = new Chess(fen).board().flat().filter(cell => cell && cell.color === letter && cell.type !== 'k');
  if (pieces.length === 0) return false;
  if (pieces.length === 1 && (pieces[0].type === 'n' || pieces[0].type === 'b')) return false;
  return true;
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

// Whether every move of the line is legal in turn from fen.
export function lineIsLegal(fen, coordinateMoves) {
  const chess = new Chess(fen);
  try {
    for (const text of coordinateMoves) chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
    return true;
  } catch {
    return false;
  }
}
