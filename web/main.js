// web/main.js: wires the page's controls to the game, the board, the clocks
// and the engine. It holds no chess: game.js knows the rules, pgn.js the
// notation, board.js and view.js draw, engine.js, lines.js and review.js speak
// to the engine, store.js keeps things.
import * as game from './game.js';
import * as engine from './engine.js';
import * as clock from './clock.js';
import * as lines from './lines.js';
import * as store from './store.js';
import { readPgn, writePgn } from './pgn.js';
import { review, cancelReview, reviewing, summarise } from './review.js';
import { createBoard, drawBoard, setOrientation, orientation, flipBoard, choosePromotion, closePromotion,
         playPremove, setPremoves } from './board.js';
import { drawGraph } from './graph.js';
import { drawMoves, drawLines, drawScoreBar, drawPlayers, drawReview, scoreText } from './view.js';
import { LEVELS, DEFAULT_LEVEL, levelById, CLOCKS, DEFAULT_CLOCK, clockById, timeControlTag, ANALYSIS_OPTIONS } from './levels.js';
import { playSound, setMuted } from './sound.js';
import { t, setLanguage, currentLanguage, localSan, englishSan } from './strings.js';

const HASH_MIB = 64;  // whole lines at a few seconds a move, and little enough for a phone

const ui = {
  ready: false,         // the engine has answered the handshake
  mode: 'play',         // 'play': against the engine; 'analyse': both sides move, the engine shows its lines
  person: 'white',      // the side the person plays in this game
  sideChoice: 'white',  // what the new-game panel asks: 'white', 'black' or 'random'
  level: DEFAULT_LEVEL,  // the id of the level in levels.js, for this game
  clock: DEFAULT_CLOCK, // the id of the time control in levels.js, for this game
  lineCount: 3,         // how many lines the analysis shows (MultiPV)
  premoves: false,      // premoves switched on
  muted: false,         // sounds off
  engineScore: null,    // the engine's own score of the game after its last move (centipawns, its view); null: none
  review: null,         // the review's summary ({ accuracy, counts }); null before a review
  thinking: false,      // the engine is searching its move in play
};

// PGN's Termination tag by the way the game ended (its values are English words).
const TERMINATION_TAGS = { end_flag: 'time forfeit', end_flag_draw: 'time forfeit' };

const $ = id => document.getElementById(id);
const other = side => (side === 'white' ? 'black' : 'white');

// ---------------------------------------------------------------------------
// What is kept.
// ---------------------------------------------------------------------------

function saveSettings() {
  store.saveSettings({ language: currentLanguage(), level: ui.level, side: ui.sideChoice, clock: ui.clock,
                       orientation: orientation(), premoves: ui.premoves, muted: ui.muted, lines: ui.lineCount });
}

function saveGame() {
  const path = [];
  for (let at = game.cursor(); at.parent; at = at.parent) path.unshift(at.parent.children.indexOf(at));
  store.saveGame({
    pgn: writePgn(game.headers(), game.root(), game.result(), { withVariations: true }),
    final: game.isOver(), termination: game.termination(), headers: game.headers(),
    path, person: ui.person, level: ui.level, clock: ui.clock, clocks: clock.saveClocks(), mode: ui.mode,
  });
  saveSettings();
}

function restoreGame(saved) {
  const read = saved && typeof saved.pgn === 'string' ? readPgn(saved.pgn) : null;
  if (!read || read.error) return false;
  game.adoptGame(read.root, { result: saved.final ? read.result : '*', termination: saved.termination ?? '',
                              headers: saved.headers ?? {} });
  let at = game.root();
  for (const index of saved.path ?? []) at = at.children[index] ?? at;
  game.goTo(at);
  ui.person = saved.person === 'black' ? 'black' : 'white';
  ui.level = levelById(saved.level).id;
  ui.clock = clockById(saved.clock).id;
  ui.mode = saved.mode === 'analyse' ? 'analyse' : 'play';
  clock.restoreClocks(clockById(ui.clock), saved.clocks);
  return true;
}

// The game in PGN with its tags; variations only when asked.
function pgnText(withVariations = $('pgn-variations').checked) {
  const imported = Object.keys(game.headers()).length > 0;
  const level = levelById(ui.level);
  const person = t('pgn_person'), engineName = `Tavrena (${t(...level.label)})`;
  const today = new Date().toISOString().slice(0, 10).replaceAll('-', '.');
  const tags = imported ? game.headers() : {
    Event: t('pgn_event'), Site: location.host || '?', Date: today, Round: '-',
    White: ui.person === 'white' ? person : engineName, Black: ui.person === 'black' ? person : engineName,
    TimeControl: timeControlTag(clockById(ui.clock)), Level: t(...level.label),
    ...(game.isOver() ? { Termination: TERMINATION_TAGS[game.termination()] ?? 'normal' } : {}),
  };
  return writePgn(tags, game.root(), game.result(), { final: game.isOver() ? game.gameEnd() : null, withVariations });
}

// ---------------------------------------------------------------------------
// Drawing the page from the state.
// ---------------------------------------------------------------------------

function applyTexts() {
  document.documentElement.lang = currentLanguage();
  document.title = t('title');
  for (const node of document.querySelectorAll('[data-text]')) node.textContent = t(node.dataset.text);
  for (const node of document.querySelectorAll('[data-title]')) node.title = t(node.dataset.title);
  for (const node of document.querySelectorAll('[data-placeholder]')) node.placeholder = t(node.dataset.placeholder);
  $('level').replaceChildren(...LEVELS.map(({ id, label }) => new Option(t(...label), id, false, id === ui.level)));
  $('clock').replaceChildren(...CLOCKS.map(({ id, label }) => new Option(t(...label), id, false, id === ui.clock)));
}

const playingGame = () => ui.mode === 'play' && !game.isOver();
const personsTurn = () => game.turnOf(game.gameEnd()) === ui.person;
// Whether the person may move on the board now, and whose pieces.
function movableSide() {
  if (!ui.ready || reviewing()) return undefined;
  if (!playingGame()) return game.outcomeAt() === 'playing' ? game.turn() : undefined;
  return game.atGameEnd() && personsTurn() ? ui.person : undefined;
}

function statusText() {
  if (!ui.ready) return t('status_loading');
  if (game.isOver()) {
    const result = game.result();
    const end = game.termination();
    return end ? t('status_over', t(end), result) : t('status_result', result);
  }
  if (ui.mode === 'analyse') return t('status_analysing');
  return personsTurn() ? t('status_your_move', t(ui.person)) : t('status_thinking');
}

// The arrows: the analysis' best lines, else the review's best move here.
function arrows() {
  if (ui.mode === 'analyse' && lines.linesFen() === game.fen()) {
    return lines.linesShown().map((line, i) => ({ from: line.pv[0].slice(0, 2), to: line.pv[0].slice(2, 4), brush: i ? 'other' : 'best' }));
  }
  const best = game.cursor().review?.best;
  return best && !playingGame() ? [{ from: best.slice(0, 2), to: best.slice(2, 4), brush: 'best' }] : [];
}

function refresh() {
  const cursor = game.cursor();
  const movable = movableSide();
  drawBoard({
    fen: cursor.fen, turnColor: game.turn(), movableColor: movable,
    premoveColor: playingGame() && !personsTurn() ? ui.person : undefined,
    dests: game.destinations(), lastMove: cursor.move ? [cursor.move.from, cursor.move.to] : undefined,
    check: game.inCheck(), arrows: arrows(),
  });
  $('status').textContent = statusText();
  const playing = playingGame();
  $('analyse').textContent = t(ui.mode === 'analyse' ? 'analyse_stop' : 'analyse');
  $('analyse').classList.toggle('active', ui.mode === 'analyse');
  $('resign').disabled = !playing || !ui.ready;
  $('offer-draw').disabled = !playing || !ui.ready || game.gamePlies() < 2;
  $('take-back').disabled = !playing || !levelById(ui.level).takeBack || game.gamePlies() === 0;
  $('take-back').hidden = !levelById(ui.level).takeBack;
  $('review').disabled = !ui.ready || reviewing() || playing || game.gamePlies() === 0;
  $('review').hidden = reviewing();
  $('review-cancel').hidden = !reviewing();
  $('review-progress').hidden = !reviewing();
  for (const [id, where] of [['nav-start', 'start'], ['nav-back', 'back'], ['nav-forward', 'forward'], ['nav-end', 'end']]) {
    $(id).disabled = where === 'start' || where === 'back' ? !cursor.parent : where === 'forward' ? !cursor.children.length : game.atGameEnd();
  }
  if (document.activeElement !== $('fen-input')) $('fen-input').value = cursor.fen;
  drawMoves(game.root(), game.isOver() ? game.gameEnd() : null, cursor, n => { game.goTo(n); afterView(); });
  const shownLines = lines.linesFen() === cursor.fen || (ui.mode === 'play' && !ui.thinking) ? lines.linesShown() : [];
  drawLines(lines.linesFen() ?? cursor.fen, lines.linesFen() === cursor.fen || ui.mode === 'play' ? shownLines : []);
  const reviewed = cursor.review?.line?.length ? cursor.review.line : null;
  $('review-line').textContent = reviewed && !playing ? `${t('review_best')} ${game.sanLine(cursor.fen, reviewed, localSan)}` : '';
  $('review-line').dataset.pv = reviewed && !playing ? reviewed.join(' ') : '';
  const barScore = ui.mode === 'analyse' && lines.linesFen() === cursor.fen && lines.linesShown()[0] ? lines.linesShown()[0].score : cursor.score;
  drawScoreBar(barScore, orientation());
  const main = game.mainLine();
  drawGraph($('graph'), main.map(n => ({ cp: n.score ? (n.score.mate !== null ? Math.sign(n.score.mate) * 10000 : n.score.cp) : null,
                                         mark: n.review?.mark ?? null })),
            main.indexOf(cursor), index => { game.goTo(game.mainLine()[index]); afterView(); });
  drawReview(ui.review);
  drawClocks();
  drawRecent();
}

function drawClocks() {
  const level = levelById(ui.level);
  const engineName = `Tavrena · ${t(...level.label)}`;
  const names = { [ui.person]: t('you'), [other(ui.person)]: engineName };
  const has = clock.hasClock();
  const faces = { white: has ? clock.clockFace(clock.timeLeft('white')) : null, black: has ? clock.clockFace(clock.timeLeft('black')) : null };
  const running = clock.runningSide();
  drawPlayers({ orientation: orientation(), names, faces, running, low: running && clock.timeLeft(running) < 10000 ? running : null });
}

function drawRecent() {
  const items = store.recentGames().map((entry, i) => {
    const item = document.createElement('li');
    const button = Object.assign(document.createElement('button'), { type: 'button', className: 'recent-game',
                                 textContent: `${entry.date} · ${entry.white} – ${entry.black} · ${entry.result}` });
    button.dataset.index = String(i);
    item.append(button);
    return item;
  });
  $('recent').replaceChildren(...items);
}

function showMessage(text) {
  $('message').textContent = text;
  $('message').hidden = !text;
}

// ---------------------------------------------------------------------------
// The engine: it answers in play, analyses in analysis.
// ---------------------------------------------------------------------------

const engineStart = () => (game.startFen() === game.START_FEN ? 'startpos' : `fen ${game.startFen()}`);

function engineMoves() {
  const level = levelById(ui.level);
  for (const [name, value] of level.options) engine.setOption(name, value);
  engine.setOption('MultiPV', '1');
  const end = game.gameEnd();
  lines.resetLines(end.fen, 1);
  ui.thinking = true;
  const go = clock.hasClock() ? clock.goArguments() : `movetime ${level.movetime}`;
  if (game.gamePlies() > 0) clock.startClock(game.turnOf(end));
  engine.search({ start: engineStart(), moves: game.uciMoves(), go }, lines.playInfo, move => {
    ui.thinking = false;
    const side = game.turnOf(end);
    const played = move && game.gameEnd() === end ? game.playAtEnd(move) : null;
    if (!played) {
      showMessage(t('engine_bad_move', move));
      refresh();
      return;
    }
    ui.engineScore = lines.playedMove(move);
    played.score = lines.linesShown()[0].score;
    played.clock = clock.moved(side);
    afterMove(played);
  });
}

function analyse() {
  const cursor = game.cursor();
  lines.resetLines(cursor.fen, ui.lineCount);
  if (game.outcomeAt(cursor) !== 'playing') return;
  for (const [name, value] of ANALYSIS_OPTIONS) engine.setOption(name, value);
  engine.setOption('MultiPV', String(ui.lineCount));
  const legal = [...game.destinations().values()].reduce((sum, list) => sum + list.length, 0);
  const moves = game.pathTo(cursor).slice(1).map(n => n.move.lan);
  engine.search({ start: engineStart(), moves, go: 'infinite' }, info => {
    if (lines.analysisInfo(info, legal)) refresh();
  }, () => {});
}

// After each change of the game or of what is shown: the engine's next task.
function afterChange() {
  closePromotion();
  refresh();
  saveGame();
  if (!ui.ready || reviewing()) return;
  if (ui.mode === 'analyse') {
    clock.stopClocks();
    analyse();
  } else if (playingGame() && !personsTurn()) {
    if (!ui.thinking) engineMoves();
  } else if (playingGame() && game.gamePlies() > 0) {
    // No clock runs before the game's first move.
    clock.startClock(ui.person);
    refresh();
  } else {
    clock.stopClocks();
  }
}

// Only the view moved: in play nothing changes but the drawing; in analysis
// the engine looks at the new position.
function afterView() {
  closePromotion();
  if (ui.mode === 'analyse') {
    afterChange();
    return;
  }
  refresh();
  saveGame();
}

// After a move of the game (the person's or the engine's): the sound, the end
// by the rules, then the next task.
function afterMove(played) {
  const outcome = game.outcomeAt(game.gameEnd());
  if (outcome === 'checkmate') endGame(played.move.color === 'w' ? '1-0' : '0-1', 'end_checkmate');
  else if (outcome !== 'playing') endGame('1/2-1/2', `end_${outcome}`);
  else playSound(played.move.san.includes('+') ? 'check' : played.move.captured ? 'capture' : 'move');
  afterChange();
  if (playingGame() && personsTurn() && game.atGameEnd()) playPremove();
}

function endGame(result, termination) {
  engine.cancel();
  ui.thinking = false;
  clock.stopClocks();
  game.finish(result, termination);
  playSound('end');
  const tags = pgnText(false);
  const [white, black] = [/\[White "(.*)"\]/.exec(tags)?.[1] ?? '?', /\[Black "(.*)"\]/.exec(tags)?.[1] ?? '?'];
  store.addRecentGame({ date: new Date().toISOString().slice(0, 10), white, black, result, pgn: tags });
}

// The clock's watch: a fallen flag ends the game by the rules.
function tick() {
  const side = playingGame() ? clock.flagged() : null;
  if (side) {
    const winner = other(side);
    if (game.canMate(winner, game.gameEnd().fen)) endGame(winner === 'white' ? '1-0' : '0-1', 'end_flag');
    else endGame('1/2-1/2', 'end_flag_draw');
    afterChange();
    return;
  }
  if (clock.runningSide()) drawClocks();
}

// ---------------------------------------------------------------------------
// The person's actions.
// ---------------------------------------------------------------------------

// A move of the person's, from the board or typed; text is what to name in the
// message when it is not legal.
function personMoves(move, text) {
  if (movableSide() === undefined) {
    showMessage(t('bad_move', text));
    refresh();
    return false;
  }
  const inGame = playingGame();
  const played = game.play(move);
  if (!played) {
    showMessage(t('bad_move', text));
    refresh();
    return false;
  }
  showMessage('');
  if (inGame) {
    played.clock = clock.moved(ui.person);
    afterMove(played);
  } else {
    playSound(played.move.captured ? 'capture' : 'move');
    afterChange();
  }
  return true;
}

async function onBoardMove(from, to) {
  const castling = game.castlingMove(from, to);
  if (castling) return personMoves(castling, from + to);
  let promotion;
  if (game.needsPromotion(from, to)) {
    const shownBefore = game.cursor();
    promotion = await choosePromotion(game.turn());
    if (!promotion || game.cursor() !== shownBefore) {
      refresh();
      return false;
    }
  }
  return personMoves({ from, to, promotion }, from + to);
}

function startGame(fen) {
  const side = ui.sideChoice === 'random' ? (Math.random() < 0.5 ? 'white' : 'black') : ui.sideChoice;
  const fault = game.newGame(fen);
  if (fault) {
    showMessage(t('bad_fen', t(fault)));
    return false;
  }
  cancelReview();
  engine.newGame();
  ui.thinking = false;
  ui.person = side;
  ui.level = $('level').value || ui.level;
  ui.clock = $('clock').value || ui.clock;
  ui.mode = 'play';
  ui.review = null;
  ui.engineScore = null;
  clock.resetClocks(clockById(ui.clock));
  lines.resetLines(game.fen());
  setOrientation(side);
  $('new-game-panel').hidden = true;
  showMessage('');
  afterChange();
  return true;
}

function takeBack() {
  engine.cancel();
  ui.thinking = false;
  game.takeBack();
  while (game.gamePlies() > 0 && game.turnOf(game.gameEnd()) !== ui.person) game.takeBack();
  lines.resetLines(game.fen());
  showMessage('');
  afterChange();
}

function resign() {
  endGame(ui.person === 'white' ? '0-1' : '1-0', 'end_resign');
  afterChange();
}

// The engine takes a draw when its own score says the game is level or worse for it.
function offerDraw() {
  if (ui.engineScore !== null && ui.engineScore <= 0) {
    endGame('1/2-1/2', 'end_agreed');
    afterChange();
  } else {
    showMessage(t('draw_declined'));
  }
}

function toggleAnalysis() {
  engine.cancel();
  ui.thinking = false;
  ui.mode = ui.mode === 'analyse' ? 'play' : 'analyse';
  if (ui.mode === 'play') lines.resetLines(null);
  afterChange();
}

function navigate(where) {
  if (game.step(where)) afterView();
}

function startReview() {
  engine.cancel();
  ui.thinking = false;
  ui.mode = 'play';
  const nodes = game.mainLine();
  $('review-progress').value = 0;
  review(nodes, engineStart(), game.uciMoves(), ANALYSIS_OPTIONS, (done, total) => {
    $('review-progress').value = done / total;
  }, summary => {
    ui.review = summary;
    refresh();
    saveGame();
  });
  refresh();
}

function stopReview() {
  cancelReview();
  ui.review = summarise(game.mainLine());
  afterChange();
}

function importPgn(text) {
  const read = readPgn(text);
  if (read.error) {
    const { line, key, values } = read.error;
    showMessage(t('pgn_error', line, t(key, ...values)));
    return false;
  }
  cancelReview();
  engine.newGame();
  ui.thinking = false;
  game.adoptGame(read.root, { result: read.result, termination: '', headers: read.tags });
  if (!game.isOver()) game.finish(read.result, '');
  game.goTo(game.root());
  ui.mode = 'play';
  ui.review = game.mainLine().some(n => n.review) ? summarise(game.mainLine()) : null;
  clock.resetClocks(null);
  ui.clock = 'none';
  lines.resetLines(null);
  showMessage(t('pgn_imported', game.gamePlies()));
  afterChange();
  return true;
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

function downloadPgn() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([pgnText()], { type: 'application/x-chess-pgn' }));
  link.download = 'tavrena.pgn';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

const KEYS = { ArrowLeft: 'back', ArrowRight: 'forward', Home: 'start', End: 'end' };

function wire() {
  $('new-game').onclick = () => {
    $('new-game-panel').hidden = !$('new-game-panel').hidden;
    $('side').value = ui.sideChoice;
    $('level').value = ui.level;
    $('clock').value = ui.clock;
  };
  $('new-game-panel').onsubmit = event => {
    event.preventDefault();
    ui.sideChoice = $('side').value;
    startGame();
  };
  $('cancel-new-game').onclick = () => { $('new-game-panel').hidden = true; };
  $('take-back').onclick = takeBack;
  $('resign').onclick = resign;
  $('offer-draw').onclick = offerDraw;
  $('flip').onclick = () => { flipBoard(); refresh(); saveSettings(); };
  $('analyse').onclick = toggleAnalysis;
  $('review').onclick = startReview;
  $('review-cancel').onclick = stopReview;
  $('pgn-copy').onclick = copyPgn;
  $('pgn-download').onclick = downloadPgn;
  $('pgn-import').onclick = () => importPgn($('pgn-text').value);
  $('pgn-file').onchange = async event => {
    const file = event.target.files[0];
    if (file) importPgn(await file.text());
    event.target.value = '';
  };
  for (const [id, where] of [['nav-start', 'start'], ['nav-back', 'back'], ['nav-forward', 'forward'], ['nav-end', 'end']]) {
    $(id).onclick = () => navigate(where);
  }
  document.addEventListener('keydown', event => {
    if (event.target.closest('input, textarea, select') || event.altKey || event.ctrlKey || event.metaKey) return;
    if (KEYS[event.key]) {
      event.preventDefault();
      navigate(KEYS[event.key]);
    }
  });
  $('line-count').onchange = event => {
    ui.lineCount = Number(event.target.value);
    saveSettings();
    if (ui.mode === 'analyse') afterChange();
  };
  $('premoves').onchange = event => {
    ui.premoves = event.target.checked;
    setPremoves(ui.premoves);
    saveSettings();
    refresh();
  };
  $('sound').onclick = () => {
    ui.muted = !ui.muted;
    setMuted(ui.muted);
    $('sound').setAttribute('aria-pressed', String(!ui.muted));
    $('sound').classList.toggle('muted', ui.muted);
    saveSettings();
  };
  $('recent').onclick = event => {
    const button = event.target.closest('button.recent-game');
    if (button) importPgn(store.recentGames()[Number(button.dataset.index)].pgn);
  };
  $('language').onclick = () => {
    setLanguage(currentLanguage() === 'es' ? 'en' : 'es');
    saveSettings();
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
    if (startGame(input.value)) input.blur();
  };
  // A closed tab keeps the clocks where they were.
  addEventListener('pagehide', saveGame);
  setInterval(tick, 100);
  setInterval(() => { if (clock.runningSide()) saveGame(); }, 1000);
}

async function start() {
  const settings = store.loadSettings();
  setLanguage(settings.language ?? 'es');
  ui.level = levelById(settings.level).id;
  ui.sideChoice = ['white', 'black', 'random'].includes(settings.side) ? settings.side : 'white';
  ui.clock = clockById(settings.clock).id;
  ui.premoves = settings.premoves === true;
  ui.muted = settings.muted === true;
  ui.lineCount = Math.min(5, Math.max(1, Number(settings.lines) || 3));
  if (!restoreGame(store.loadGame())) {
    ui.person = ui.sideChoice === 'black' ? 'black' : 'white';
    clock.resetClocks(clockById(ui.clock));
  }
  applyTexts();
  createBoard($('board'), $('promotion'), onBoardMove);
  setOrientation(settings.orientation === 'black' || settings.orientation === 'white' ? settings.orientation : ui.person);
  setPremoves(ui.premoves);
  setMuted(ui.muted);
  $('premoves').checked = ui.premoves;
  $('line-count').value = String(ui.lineCount);
  $('sound').classList.toggle('muted', ui.muted);
  $('sound').setAttribute('aria-pressed', String(!ui.muted));
  wire();
  refresh();
  await engine.startEngine(message => showMessage(t('engine_failed', message)));
  engine.setOption('Hash', String(HASH_MIB));
  ui.ready = true;
  if (game.isOver() && game.mainLine().some(n => n.review?.mark !== undefined && n.score)) ui.review = summarise(game.mainLine());
  afterChange();
}

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

start();
