// web/board.js: the board's drawing (chessground) and the promotion chooser.
// It knows no rules: the caller says which moves may be made and hears of each
// move a person makes by dragging or by clicking two squares.
import { Chessground } from 'chessground';

const state = {
  ground: null,          // the chessground board
  chooser: null,         // the promotion chooser's element
  orientation: 'white',  // the side at the bottom
};

// Builds the board in element; onMove(from, to) hears each move a person makes.
// chooser is the element that offers the promotion pieces.
export function createBoard(element, chooser, onMove) {
  state.chooser = chooser;
  state.ground = Chessground(element, {
    orientation: state.orientation,
    coordinates: true,
    animation: { enabled: true, duration: 150 },
    highlight: { lastMove: true, check: true },
    premovable: { enabled: false },
    draggable: { enabled: true, showGhost: true },
    movable: { free: false, showDests: true, events: { after: onMove } },
  });
}

// Draws the position: fen, the side to move, whose pieces a person may move
// (undefined: nobody's), their legal moves (origin to destinations), the last
// move's squares and whether the side to move is in check.
export function drawBoard({ fen, turnColor, movableColor, dests, lastMove, check }) {
  state.ground.set({
    fen,
    turnColor,
    lastMove,
    check: check ? turnColor : false,
    orientation: state.orientation,
    movable: { color: movableColor, dests: movableColor ? dests : new Map() },
  });
}

export function setOrientation(color) {
  state.orientation = color;
  state.ground.set({ orientation: color });
}

export function flipBoard() {
  setOrientation(state.orientation === 'white' ? 'black' : 'white');
}

// Asks which piece a pawn becomes; resolves with 'q', 'r', 'b' or 'n'. The
// chooser's buttons carry the letter in data-piece.
export function choosePromotion(color) {
  const chooser = state.chooser;
  chooser.dataset.color = color;
  chooser.hidden = false;
  return new Promise(resolve => {
    chooser.onclick = event => {
      const button = event.target.closest('button[data-piece]');
      if (!button) return;
      chooser.hidden = true;
      chooser.onclick = null;
      resolve(button.dataset.piece);
    };
  });
}
