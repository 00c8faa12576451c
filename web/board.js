// web/board.js: the board's drawing (chessground), its arrows and the
// promotion chooser. It knows no rules: the caller says which moves may be made
// and hears of each move a person makes by dragging or by clicking two squares.
import { Chessground } from 'chessground';

const state = {
  ground: null,          // the chessground board
  chooser: null,         // the promotion chooser's element
  orientation: 'white',  // the side at the bottom
  premoves: false,       // whether a move may be set up during the engine's turn
  pending: null,         // the open promotion question's answer function; null when none is open
};

// Builds the board in element; onMove(from, to) hears each move a person makes
// (a premove too, when it is played). chooser is the element that offers the
// promotion pieces.
export function createBoard(element, chooser, onMove) {
  state.chooser = chooser;
  state.ground = Chessground(element, {
    orientation: state.orientation,
    coordinates: true,
    animation: { enabled: true, duration: 150 },
    highlight: { lastMove: true, check: true },
    premovable: { enabled: false },
    draggable: { enabled: true, showGhost: true },
    movable: { free: false, showDests: true, rookCastle: true, events: { after: onMove } },
    drawable: { enabled: true },
  });
  chooser.addEventListener('click', event => {
    const button = event.target.closest('button[data-piece]');
    answerPromotion(button ? button.dataset.piece : null);
  });
  document.addEventListener('keydown', event => {
    if (event.key === 'Escape' && state.pending) answerPromotion(null);
  });
  document.addEventListener('pointerdown', event => {
    if (state.pending && !chooser.contains(event.target)) answerPromotion(null);
  }, true);
}

// Draws the position: fen, the side to move, whose pieces a person may move
// (undefined: nobody's), their legal moves (origin to destinations), the last
// move's squares, whether the side to move is in check, and the arrows
// ([{ from, to, brush }], brush 'best' or 'other').
export function drawBoard({ fen, turnColor, movableColor, premoveColor, dests, lastMove, check, arrows = [] }) {
  const premove = state.premoves && premoveColor !== undefined;
  state.ground.set({
    fen,
    turnColor,
    lastMove,
    check: check ? turnColor : false,
    orientation: state.orientation,
    movable: { color: movableColor ?? (premove ? premoveColor : undefined), dests: movableColor ? dests : new Map() },
    premovable: { enabled: premove },
    drawable: {
      autoShapes: arrows.map(({ from, to, brush }) => ({ orig: from, dest: to, brush: brush === 'best' ? 'paleBlue' : 'paleGrey' })),
    },
  });
  if (!premove) state.ground.cancelPremove();
}

// Plays the premove set up during the engine's turn, if one is set and legal
// now (its move reaches onMove); false when none was played.
export const playPremove = () => (state.premoves ? state.ground.playPremove() : false);

export function setPremoves(on) {
  state.premoves = on;
  if (!on) state.ground.cancelPremove();
}

export function setOrientation(color) {
  state.orientation = color;
  state.ground.set({ orientation: color });
}

export const orientation = () => state.orientation;

export function flipBoard() {
  setOrientation(state.orientation === 'white' ? 'black' : 'white');
}

// The arrows drawn now, as "e2e4" strings, for the tests and the review.
export const arrowsShown = () => state.ground.state.drawable.autoShapes.map(shape => shape.orig + shape.dest);

// Asks which piece a pawn becomes; resolves with 'q', 'r', 'b' or 'n', or
// null when the question is cancelled (Esc, a click beside the chooser, or any
// change of the game through closePromotion).
export function choosePromotion(color) {
  answerPromotion(null);
  state.chooser.dataset.color = color;
  state.chooser.hidden = false;
  return new Promise(resolve => { state.pending = resolve; });
}

function answerPromotion(piece) {
  const resolve = state.pending;
  if (!resolve) return;
  state.pending = null;
  state.chooser.hidden = true;
  resolve(piece);
}

// Closes the chooser, if open, as cancelled.
export const closePromotion = () => answerPromotion(null);
