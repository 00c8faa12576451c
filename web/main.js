// web/main.js: wires the page's controls to the game, the board and the engine.
// It holds no chess: game.js knows the rules, board.js draws, engine.js searches.
import * as game from './game.js';
import * as engine from './engine.js';
import { createBoard, drawBoard, setOrientation, flipBoard, choosePromotion } from './board.js';
import { drawGraph } from './graph.js';
import { LEVELS, DEFAULT_LEVEL, levelById } from './levels.js';
import { t, setLanguage, currentLanguage, localSan, englishSan } from './strings.js';

const LANGUAGE_KEY = 'tavrena-language';

const ui = {
  ready: false,        // the engine has answered the handshake
  mode: 'play',        // 'play': against the engine; 'analyse': the engine analyses every position
  person: 'white',     // the side the person plays
  level: DEFAULT_LEVEL,  // the id of the level in levels.js
  line: null,          // the engine's latest line: { fen, depth, white, mate, pv }; null: none yet
};

const $ = id => document.getElementById(id);

// ---------------------------------------------------------------------------
// Drawing the page from the state.
// ---------------------------------------------------------------------------

function applyTexts() {
  document.documentElement.lang = currentLanguage();
  document.title = t('title');
  for (const node of document.querySelectorAll('[data-text]')) node.textContent = t(node.dataset.text);
  for (const node of document.querySelectorAll('[data-title]')) node.title = t(node.dataset.title);
  for (const node of document.querySelectorAll('[data-placeholder]')) node.placeholder = t(node.dataset.placeholder);
  const level = $('level');
  level.replaceChildren(...LEVELS.map(({ id, label }) => new Option(t(...label), id, false, id === ui.level)));
}

const personToMove = () => ui.mode === 'analyse' || game.turn() === ui.person;

function statusText() {
  if (!ui.ready) return t('status_loading');
  const outcome = game.outcome();
  if (outcome === 'checkmate') return t('status_checkmate', t(game.turn() === 'white' ? 'black' : 'white'));
  if (outcome !== 'playing') return t(`status_${outcome}`);
  if (ui.mode === 'analyse') return t('status_analysing');
  return personToMove() ? t('status_your_move', t(ui.person)) : t('status_thinking');
}

// A score as the page shows it, for White: "+0,35", "−1.20", "+mate en 3".
function scoreText({ white, mate }) {
  if (mate !== null) return `${mate > 0 ? '+' : '−'}${t('mate_in', Math.abs(mate))}`;
  const pawns = white / 100;
  const text = Math.abs(pawns).toLocaleString(currentLanguage(), { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  return (pawns > 0 ? '+' : pawns < 0 ? '−' : '') + text;
}

function drawMoves() {
  const list = $('moves');
  const sans = game.history();
  const blackFirst = game.startFen().split(' ')[1] === 'b';
  const firstNumber = Number(game.startFen().split(' ')[5]) || 1;
  const items = [];
  sans.forEach((san, i) => {
    const ply = i + (blackFirst ? 1 : 0);
    if (ply % 2 === 0 || items.length === 0) {
      const item = document.createElement('li');
      item.value = firstNumber + Math.floor(ply / 2);
      if (ply % 2 === 1) item.append(Object.assign(document.createElement('span'), { className: 'gap', textContent: '…' }));
      items.push(item);
    }
    const move = Object.assign(document.createElement('span'), { className: 'move', textContent: localSan(san) });
    move.dataset.san = san;
    items[items.length - 1].append(move);
  });
  list.replaceChildren(...items);
  list.scrollTop = list.scrollHeight;
}

function drawLine() {
  const box = $('engine-line');
  const line = ui.line;
  box.querySelector('.depth').textContent = line ? t('depth', line.depth) : '';
  box.querySelector('.score').textContent = line ? scoreText(line) : '';
  box.querySelector('.pv').textContent = line ? game.sanLine(line.fen, line.pv, localSan) : '';
}

function refresh() {
  const over = game.outcome() !== 'playing';
  const movable = ui.ready && !over && personToMove();
  drawBoard({
    fen: game.fen(),
    turnColor: game.turn(),
    movableColor: movable ? game.turn() : undefined,
    dests: game.destinations(),
    lastMove: game.lastMove(),
    check: game.inCheck(),
  });
  $('status').textContent = statusText();
  $('analyse').textContent = t(ui.mode === 'analyse' ? 'stop' : 'analyse');
  $('analyse').classList.toggle('active', ui.mode === 'analyse');
  $('take-back').disabled = game.plies() === 0;
  $('side').value = ui.person;
  if (document.activeElement !== $('fen-input')) $('fen-input').value = game.fen();
  drawMoves();
  drawLine();
  drawGraph($('graph'), game.scores());
}

function showMessage(text) {
  $('message').textContent = text;
  $('message').hidden = !text;
}

// ---------------------------------------------------------------------------
// What happens after each change of the game: the engine answers or analyses.
// ---------------------------------------------------------------------------

// A line of the engine's about the position now. Its score and mate count for
// White (mates as 100 pawns in the graph), and it keeps the position it is
// about, so that it still reads right once the engine has played its move.
function onLine(info) {
  const sign = game.turn() === 'white' ? 1 : -1;
  const mate = info.mate === null ? null : sign * info.mate;
  const white = mate === null ? sign * info.score : Math.sign(mate) * 10000;
  ui.line = { fen: game.fen(), depth: info.depth, white, mate, pv: info.pv };
  if (ui.mode === 'analyse') game.setScore(game.plies(), white);
  refresh();
}

// The game's start as the UCI position command names it: the usual start is
// "startpos", so that the engine knows a game from its first move (its book).
const engineStart = () => (game.startFen() === game.START_FEN ? 'startpos' : `fen ${game.startFen()}`);

function engineMoves() {
  const level = levelById(ui.level);
  for (const [name, value] of level.options) engine.setOption(name, value);
  engine.search({ start: engineStart(), moves: game.uciMoves(), go: level.go }, onLine, move => {
    const line = ui.line;
    if (!game.play(move)) {
      showMessage(t('engine_bad_move', move));
      refresh();
      return;
    }
    if (line) game.setScore(game.plies(), line.white);
    afterChange(line);
  });
}

// After each change of the game; line is the engine's line to keep showing
// (the one of the move it has just played), else none is shown until the next.
function afterChange(line = null) {
  ui.line = line;
  refresh();
  if (!ui.ready || game.outcome() !== 'playing') return;
  if (ui.mode === 'analyse') {
    engine.search({ start: engineStart(), moves: game.uciMoves(), go: 'infinite' }, onLine, () => {});
  } else if (!personToMove()) {
    engineMoves();
  }
}

// A move of the person's, from the board or typed; text is what to name in the
// message when it is not legal.
function personMoves(move, text) {
  if (!ui.ready || !personToMove() || !game.play(move)) {
    showMessage(t('bad_move', text));
    refresh();
    return false;
  }
  showMessage('');
  afterChange();
  return true;
}

async function onBoardMove(from, to) {
  const promotion = game.needsPromotion(from, to) ? await choosePromotion(game.turn()) : undefined;
  personMoves({ from, to, promotion }, from + to);
}

// ---------------------------------------------------------------------------
// The controls.
// ---------------------------------------------------------------------------

function newGame(fen) {
  const fault = game.newGame(fen);
  if (fault) {
    showMessage(t('bad_fen', t(fault)));
    return false;
  }
  engine.newGame();
  showMessage('');
  afterChange();
  return true;
}

function takeBack() {
  engine.cancel();
  if (ui.mode === 'analyse') {
    game.takeBack();
  } else {
    // Back to the person's last turn: the engine's answer and the person's move.
    game.takeBack();
    while (game.plies() > 0 && game.turn() !== ui.person) game.takeBack();
  }
  showMessage('');
  afterChange();
}

function toggleAnalysis() {
  engine.cancel();
  ui.mode = ui.mode === 'analyse' ? 'play' : 'analyse';
  afterChange();
}

async function copyPgn() {
  const text = pgnText();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = Object.assign(document.createElement('textarea'), { value: text });
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  showMessage(t('pgn_copied'));
}

function pgnText() {
  const today = new Date().toISOString().slice(0, 10).replaceAll('-', '.');
  const person = t('pgn_person');
  return game.pgn({
    Event: 'Tavrena', Site: location.host || '?', Date: today,
    White: ui.person === 'white' ? person : 'Tavrena', Black: ui.person === 'black' ? person : 'Tavrena',
  });
}

function downloadPgn() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([pgnText() + '\n'], { type: 'application/x-chess-pgn' }));
  link.download = 'tavrena.pgn';
  link.click();
  URL.revokeObjectURL(link.href);
}

function wire() {
  $('new-game').onclick = () => newGame();
  $('take-back').onclick = takeBack;
  $('flip').onclick = flipBoard;
  $('analyse').onclick = toggleAnalysis;
  $('pgn-copy').onclick = copyPgn;
  $('pgn-download').onclick = downloadPgn;
  $('side').onchange = event => {
    engine.cancel();
    ui.person = event.target.value;
    setOrientation(ui.person);
    afterChange();
  };
  $('level').onchange = event => {
    ui.level = event.target.value;
  };
  $('language').onclick = () => {
    setLanguage(currentLanguage() === 'es' ? 'en' : 'es');
    try {
      localStorage.setItem(LANGUAGE_KEY, currentLanguage());
    } catch {}
    applyTexts();
    refresh();
  };
  $('move-form').onsubmit = event => {
    event.preventDefault();
    const text = $('move-input').value.trim();
    if (text && personMoves(englishSan(text), text)) $('move-input').value = '';
  };
  $('fen-form').onsubmit = event => {
    event.preventDefault();
    const input = $('fen-input');
    if (newGame(input.value)) input.blur();
  };
}

async function start() {
  try {
    setLanguage(localStorage.getItem(LANGUAGE_KEY) ?? 'es');
  } catch {}
  applyTexts();
  createBoard($('board'), $('promotion'), onBoardMove);
  wire();
  refresh();
  await engine.startEngine(message => showMessage(t('engine_failed', message)));
  ui.ready = true;
  afterChange();
}

start();
