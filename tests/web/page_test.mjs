// tests/web/page_test.mjs BUILD_DIR: the page as a person uses it, in a real
// browser (headless Chromium driven by puppeteer-core), served by
// tools/web-server.js from the site the browser build writes (BUILD_DIR/site).
//
// Each part starts from an empty local storage unless it tests what is kept:
//  1. a game against a level on a 3+2 clock, by clicks and drags; the line
//     shown is the one of the move played; a reload continues it with its
//     clocks; a draw offer answered by the engine's own score; resignation and
//     the PGN with its tags, scores and clocks;
//     bad typed moves and FENs refused, English, the person as Black;
//  2. flags falling (a win, and a draw when the other side cannot mate);
//  3. the promotion chooser: cancelled by Esc and by a click beside it, closed
//     by a new position, and an under-promotion; castling by dragging the king
//     onto its rook and two squares;
//  4. a master game imported from its PGN (tests/web/fixtures), looked through
//     by keys, buttons and clicks without changing it or its PGN; a variation
//     tried from an earlier position, kept out of the export unless asked;
//     broken PGNs named by their line; the game kept across a reload;
//  5. the review of that game: the test recomputes every mark and both
//     accuracies from the scores the page used; clicks on the graph and the
//     arrow of the best move;
//  6. MultiPV 3 in analysis: three lines, distinct first moves, ordered scores,
//     every move legal;
//  7. the phone layout at 390 x 844 and 844 x 390;
//  8. the bench in a worker of the browser, then the page offline, from its
//     service worker with the server stopped, playing a move.
// No console error in any of them. Screenshots go to BUILD_DIR/test-output/.
//
// Chromium: TAVRENA_CHROMIUM names the program, else chromium (or
// chromium-browser, google-chrome) is looked for on PATH (tools/web-browser.mjs).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { startServer, launchChromium, benchInWorker } from '../../tools/web-browser.mjs';

const build = path.resolve(process.argv[2] ?? 'build/web');
const site = path.join(build, 'site');
const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '..', '..');
const output = path.join(build, 'test-output');

const { Chess } = await import(path.join(site, 'vendor', 'chess.js', 'chess.js'));
const strings = await import(path.join(source, 'web', 'strings.js'));
const { t } = strings;
const FIXTURE = fs.readFileSync(path.join(here, 'fixtures', 'kasparov-topalov-1999.pgn'), 'utf8');
const BENCH = {};
for (const line of fs.readFileSync(path.join(source, 'tests', 'bench_figures.cmake'), 'utf8').split('\n')) {
  const match = /^set\((\w+) (\d+)\)/.exec(line);
  if (match) BENCH[match[1]] = Number(match[2]);
}

// ---------------------------------------------------------------------------
// Reading the page.
// ---------------------------------------------------------------------------

const text = (page, selector) => page.$eval(selector, node => node.textContent.trim());
const mainMoves = page => page.$$eval('#moves .move.main', nodes => nodes.map(node => node.dataset.san));
const fenShown = page => page.$eval('#fen-input', node => node.value);
const statusIs = (page, wanted, timeout = 30000) =>
  page.waitForFunction(wanted => document.getElementById('status').textContent === wanted, { timeout }, wanted);

// The pieces chessground draws, as square -> "white pawn", once no piece moves.
async function boardShown(page) {
  await page.waitForFunction(() => !document.querySelector('cg-board piece.anim, cg-board piece.fading, cg-board piece.dragging'));
  return page.$$eval('cg-board piece', nodes => Object.fromEntries(
    nodes.filter(node => !node.classList.contains('ghost')).map(node => [node.cgKey, node.className])));
}

function boardOf(chess) {
  const names = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };
  const squares = {};
  for (const cell of chess.board().flat()) {
    if (cell) squares[cell.square] = `${cell.color === 'w' ? 'white' : 'black'} ${names[cell.type]}`;
  }
  return squares;
}

async function expectBoard(page, chess, when) {
  assert.deepEqual(await boardShown(page), boardOf(chess), `the board drawn ${when}`);
}

// The arrows chessground draws, as "e2e4": its drawing runs from -4 to 4 with
// a square's centre at file - 3.5, 3.5 - rank (White at the bottom).
async function arrowsDrawn(page) {
  const ends = await page.$$eval('svg.cg-shapes line', lines => lines.map(line =>
    ['x1', 'y1', 'x2', 'y2'].map(name => Number(line.getAttribute(name)))));
  const square = (x, y) => String.fromCharCode(97 + Math.round(x + 3.5)) + String(Math.round(3.5 - y) + 1);
  return ends.map(([x1, y1, x2, y2]) => square(x1, y1) + square(x2, y2));
}

// ---------------------------------------------------------------------------
// Acting on the page.
// ---------------------------------------------------------------------------

async function squareCentre(page, square, orientation = 'white') {
  const box = await (await page.$('cg-board')).boundingBox();
  const size = box.width / 8;
  let file = square.charCodeAt(0) - 97, rank = Number(square[1]) - 1;
  if (orientation === 'black') [file, rank] = [7 - file, 7 - rank];
  return [box.x + (file + 0.5) * size, box.y + (7 - rank + 0.5) * size];
}

async function clickSquare(page, square, orientation) {
  const [x, y] = await squareCentre(page, square, orientation);
  await page.mouse.click(x, y);
}

async function dragPiece(page, from, to, orientation) {
  const [x1, y1] = await squareCentre(page, from, orientation);
  const [x2, y2] = await squareCentre(page, to, orientation);
  await page.mouse.move(x1, y1);
  await page.mouse.down();
  await page.mouse.move((x1 + x2) / 2, (y1 + y2) / 2, { steps: 4 });
  await page.mouse.move(x2, y2, { steps: 4 });
  await page.mouse.up();
}

async function submit(page, input, value) {
  await page.$eval(input, node => { node.value = ''; });
  await page.type(input, value);
  await page.keyboard.press('Enter');
}

// A fresh start: storage emptied from another file of the site (where no page
// runs to save over it), the page loaded, the engine ready.
async function freshPage(page, url) {
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate(() => localStorage.clear());
  await page.goto(url);
  await page.waitForFunction(yours => document.getElementById('status').textContent.startsWith(yours),
                             { timeout: 30000 }, t('status_your_move', '').split(':')[0]);
}

async function newGame(page, { side, level, clock }) {
  await page.click('#new-game');
  await page.select('#side', side);
  await page.select('#level', level);
  await page.select('#clock', clock);
  await page.click('#start-game');
}

// Waits until the page shows count main moves and it is the person's turn.
async function waitForTurn(page, count, timeout = 60000) {
  await page.waitForFunction(
    (count, yourMove) => document.querySelectorAll('#moves .move.main').length === count &&
                         document.getElementById('status').textContent.startsWith(yourMove),
    { timeout }, count, t('status_your_move', '').split(':')[0]);
}

// The person's move: the best by material two plies deep, of equals the one
// that lands nearest the centre, so that the game lasts.
function chooseMove(chess) {
  const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };
  const material = () => chess.board().flat().reduce(
    (sum, cell) => sum + (cell ? (cell.color === chess.turn() ? 1 : -1) * VALUE[cell.type] : 0), 0);
  let choice = null, best = -Infinity;
  for (const move of chess.moves({ verbose: true })) {
    chess.move(move);
    let worst = Infinity;
    for (const reply of chess.moves({ verbose: true })) {
      chess.move(reply);
      worst = Math.min(worst, chess.isCheckmate() ? -1000 : material());
      chess.undo();
    }
    if (worst === Infinity) worst = chess.isCheckmate() ? 1000 : 0;
    const centre = Math.abs(move.to.charCodeAt(0) - 100.5) + Math.abs(Number(move.to[1]) - 4.5);
    const score = worst - centre / 100;
    chess.undo();
    if (score > best) [choice, best] = [move, score];
  }
  return choice;
}

// The page's PGN export, through its download button.
async function downloadedPgn(page, downloads) {
  const file = path.join(downloads, 'tavrena.pgn');
  fs.rmSync(file, { force: true });
  await page.click('#pgn-download');
  for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 100) await new Promise(r => setTimeout(r, 100));
  await new Promise(r => setTimeout(r, 200));
  return fs.readFileSync(file, 'utf8');
}

// The clock faces as milliseconds: { white, black }.
async function clocksShown(page) {
  const faces = await page.$$eval('.clock', nodes => nodes.map(node => [node.dataset.side, node.textContent]));
  const ms = face => {
    const [whole, tenths] = face.split('.');
    return whole.split(':').reduce((sum, part) => sum * 60 + Number(part), 0) * 1000 + (tenths ? Number(tenths) * 100 : 0);
  };
  return Object.fromEntries(faces.map(([side, face]) => [side, ms(face)]));
}

// The moves of a PGN written without variations, with their [%eval] words or
// null; the start position's comes first with san null.
function moveComments(pgnText) {
  const movetext = pgnText.split(/\n\n/).slice(1).join(' ');
  const moves = [{ san: null, eval: null }];
  for (const [, comment, word] of movetext.matchAll(/\{([^}]*)\}|([^\s{}]+)/g)) {
    if (comment !== undefined) moves.at(-1).eval ??= /\[%eval\s(#?-?[\d.]+)\]/.exec(comment)?.[1] ?? null;
    else if (!/^(\d+\.+|\$\d+|1-0|0-1|1\/2-1\/2|\*)$/.test(word)) moves.push({ san: word, eval: null });
  }
  return moves;
}

// An [%eval] word as centipawns for White, a mate as 10000.
const evalCp = word => (word.startsWith('#') ? Math.sign(Number(word.slice(1))) * 10000 : Math.round(Number(word) * 100));

// The main moves of a PGN text, and its tags.
function pgnMoves(pgnText) {
  const chess = new Chess();
  chess.loadPgn(pgnText);
  return { moves: chess.history(), tags: chess.getHeaders() };
}

// ---------------------------------------------------------------------------
// The parts.
// ---------------------------------------------------------------------------

// 1. A game against Elo 1200 on a 3+2 clock.
async function playGame(page, url, downloads) {
  await freshPage(page, url);
  assert.equal(await page.$eval('#level', node => node.value), 'elo-1500', 'a club level for a first visit');
  await newGame(page, { side: 'white', level: 'elo-1200', clock: '3+2' });
  await waitForTurn(page, 0);
  const chess = new Chess();
  assert.deepEqual(await clocksShown(page), { white: 180000, black: 180000 }, 'the clocks at the start');
  for (let n = 1; n <= 6; ++n) {
    const move = chooseMove(chess);
    if (n % 2) {
      await clickSquare(page, move.from);
      await clickSquare(page, move.to);
    } else {
      await dragPiece(page, move.from, move.to);
    }
    if (move.promotion) await page.click(`#promotion button[data-piece="${move.promotion}"]`);
    chess.move(move);
    await waitForTurn(page, chess.history().length + 1);
    const shown = await mainMoves(page);
    assert.deepEqual(shown.slice(0, -1), chess.history(), `the moves shown after move ${n}`);
    chess.move(shown.at(-1));
    // At a level the line shown is the move it played, or nothing.
    const line = await page.$$eval('#lines .line', nodes => nodes.map(node => node.dataset.pv));
    assert.ok(line.length <= 1, 'one line at a level');
    if (line.length) assert.equal(line[0].split(' ')[0], chess.history({ verbose: true }).at(-1).lan, `the line after move ${n}`);
    if (n === 3) await shot(page, 'game-3-2');
  }
  await expectBoard(page, chess, 'after six moves');
  const clocks = await clocksShown(page);
  assert.ok(clocks.white < 180000 + 6 * 2000 && clocks.white > 60000, `White's clock ${clocks.white}`);

  // A reload continues the game: the moves, the side, the level, the clocks.
  await page.reload();
  await waitForTurn(page, chess.history().length);
  assert.deepEqual(await mainMoves(page), chess.history(), 'the moves after the reload');
  await expectBoard(page, chess, 'after the reload');
  const reloaded = await clocksShown(page);
  for (const side of ['white', 'black']) {
    assert.ok(Math.abs(reloaded[side] - clocks[side]) < 5000, `${side}'s clock after the reload: ${reloaded[side]} for ${clocks[side]}`);
  }
  assert.match(await text(page, '#name-top'), /1200/);
  await page.waitForFunction(before => {
    const face = document.querySelector('.clock.running')?.textContent ?? '';
    return face !== '' && face !== before;
  }, {}, await page.$eval('.clock.running', node => node.textContent));
  const move = chooseMove(chess);
  await clickSquare(page, move.from);
  await clickSquare(page, move.to);
  chess.move(move);
  await waitForTurn(page, chess.history().length + 1);
  chess.move((await mainMoves(page)).at(-1));

  // A draw offer: the engine takes it when its own score, the last [%eval]
  // of its move, is level or worse for it (it plays Black here).
  const beforeOffer = moveComments(await downloadedPgn(page, downloads)).slice(1);
  const evals = beforeOffer.filter(move => move.eval !== null);
  const lastEval = beforeOffer.at(-1).eval;
  await page.click('#offer-draw');
  const engineView = lastEval === null ? null : -evalCp(lastEval);
  if (engineView !== null && engineView <= 0) {
    await statusIs(page, t('status_over', t('end_agreed'), '1/2-1/2'));
  } else {
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.equal(await text(page, '#message'), t('draw_declined'));
    // Resignation ends it.
    await page.click('#resign');
    await statusIs(page, t('status_over', t('end_resign'), '0-1'));
  }
  assert.ok(evals.length > 0, 'the engine\'s scores in the PGN');
  const pgn = await downloadedPgn(page, downloads);
  const { moves, tags } = pgnMoves(pgn);
  assert.deepEqual(moves, chess.history(), 'the PGN\'s moves');
  for (const name of ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result', 'TimeControl', 'Termination', 'Level']) {
    assert.ok(tags[name], `the PGN tag ${name}`);
  }
  assert.equal(tags.TimeControl, '180+2');
  assert.equal(tags.Termination, 'normal');
  assert.equal([...pgn.matchAll(/\[%clk\s\d+:\d\d:\d\d\]/g)].length, chess.history().length, `a clock comment after each move: ${pgn}`);
  await shot(page, 'game-over');
  // The finished game stays after a reload, and is listed among the last games.
  await page.reload();
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('Resultado'));
  assert.deepEqual(await mainMoves(page), chess.history(), 'the finished game after a reload');
  assert.equal(await page.$$eval('#recent li', nodes => nodes.length), 1, 'the last games');
}

// 1b. Bad input leaves the game as it was; English; the person as Black on the turned board.
async function badInputAndBlack(page, url) {
  await freshPage(page, url);
  const bad = [
    ['#move-input', 'Ke9', t('bad_move', 'Ke9')],
    ['#move-input', 'e2e5', t('bad_move', 'e2e5')],
    ['#fen-input', 'not a position', t('bad_fen', t('fen_not_a_position'))],
    ['#fen-input', '4k3/8/8/8/8/8/4R3/4K3 w - - 0 1', t('bad_fen', t('fen_side_in_check'))],
    ['#fen-input', '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', t('bad_fen', t('fen_game_over'))],
  ];
  for (const [input, typed, message] of bad) {
    await submit(page, input, typed);
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.equal(await text(page, '#message'), message, `the message for ${typed}`);
    assert.deepEqual(await mainMoves(page), [], `the moves after ${typed}`);
    await expectBoard(page, new Chess(), `after ${typed}`);
  }
  await page.click('#language');
  strings.setLanguage('en');
  try {
    assert.equal(await text(page, '#language'), 'Español');
    assert.equal(await text(page, '#status'), t('status_your_move', t('white')));
    await newGame(page, { side: 'black', level: 'elo-1000', clock: 'none' });
    await waitForTurn(page, 1);
    assert.equal(await page.$eval('.cg-wrap', node => node.classList.contains('orientation-black')), true, 'the board turned');
    const chess = new Chess();
    chess.move((await mainMoves(page))[0]);
    const move = chooseMove(chess);
    await clickSquare(page, move.from, 'black');
    await clickSquare(page, move.to, 'black');
    chess.move(move);
    await waitForTurn(page, 3);
    chess.move((await mainMoves(page))[2]);
    await expectBoard(page, chess, 'with the person as black');
    await shot(page, 'english-black');
  } finally {
    await page.click('#language');
    strings.setLanguage('es');
  }
}

// 2. Flags: the clock of the person set low in the kept game, then a reload.
async function flags(page, url) {
  const cases = [
    { fen: undefined, status: t('status_over', t('end_flag'), '0-1') },
    { fen: '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', status: t('status_over', t('end_flag_draw'), '1/2-1/2') },
  ];
  for (const { fen, status } of cases) {
    await freshPage(page, url);
    await newGame(page, { side: 'white', level: 'elo-1000', clock: '1+0' });
    if (fen) await submit(page, '#fen-input', fen);
    await waitForTurn(page, 0);
    // The clocks run from the first move on.
    await clickSquare(page, 'e2');
    await clickSquare(page, 'e3');
    await waitForTurn(page, 2);
    // The kept copy edited from another file of the site, where no page runs to save over it.
    await page.goto(url + 'manifest.webmanifest');
    await page.evaluate(() => {
      const kept = JSON.parse(localStorage.getItem('tavrena-game'));
      kept.clocks.white = 1500;
      localStorage.setItem('tavrena-game', JSON.stringify(kept));
    });
    await page.goto(url);
    await statusIs(page, status, 20000);
  }
}

// 3. The promotion chooser and castling by drags, from positions set by FEN.
async function chooserAndCastling(page, url) {
  await freshPage(page, url);
  await newGame(page, { side: 'white', level: 'elo-1000', clock: 'none' });
  const promotionFen = '8/P6k/8/8/8/8/6P1/K7 w - - 0 1';
  await submit(page, '#fen-input', promotionFen);
  await waitForTurn(page, 0);
  const chooserOpen = () => page.$eval('#promotion', node => !node.hidden);
  const openChooser = async () => {
    await clickSquare(page, 'a7');
    await clickSquare(page, 'a8');
    await page.waitForFunction(() => !document.getElementById('promotion').hidden);
  };
  // Esc, then a click beside the chooser: closed, nothing played.
  await openChooser();
  await shot(page, 'promotion');
  await page.keyboard.press('Escape');
  assert.equal(await chooserOpen(), false, 'Esc closes the chooser');
  await openChooser();
  const box = await (await page.$('#promotion')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y - 20);
  assert.equal(await chooserOpen(), false, 'a click beside it closes the chooser');
  assert.deepEqual(await mainMoves(page), [], 'nothing played');
  await expectBoard(page, new Chess(promotionFen), 'after the cancelled promotions');
  // A new position closes it; then an under-promotion plays.
  await openChooser();
  await submit(page, '#fen-input', promotionFen);
  await waitForTurn(page, 0);
  assert.equal(await chooserOpen(), false, 'a new position closes the chooser');
  await openChooser();
  await page.click('#promotion button[data-piece="n"]');
  await waitForTurn(page, 2);
  assert.equal((await mainMoves(page))[0], 'a8=N', 'the knight chosen');

  // Castling: the king dragged onto its rook, or two squares.
  for (const [fen, from, to, king, rook] of [
    ['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', 'e1', 'h1', 'g1', 'f1'],
    ['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', 'e1', 'a1', 'c1', 'd1'],
    ['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', 'e1', 'g1', 'g1', 'f1'],
  ]) {
    await submit(page, '#fen-input', fen);
    await waitForTurn(page, 0);
    await dragPiece(page, from, to);
    await waitForTurn(page, 2);
    const moves = await mainMoves(page);
    assert.equal(moves[0], king === 'g1' ? 'O-O' : 'O-O-O', `the king from ${from} to ${to}`);
    const chess = new Chess(fen);
    chess.move(moves[0]);
    chess.move(moves[1]);
    await expectBoard(page, chess, `after castling by ${from}${to}`);
    assert.equal(boardOf(chess)[king], 'white king');
    assert.equal(boardOf(chess)[rook], 'white rook');
  }
}

// 4. The master game from its PGN: looked through, a variation tried, errors.
async function importedGame(page, url, downloads) {
  await freshPage(page, url);
  const game = new Chess();
  game.loadPgn(FIXTURE);
  const sans = game.history();
  const positions = [new Chess().fen()];
  const replay = new Chess();
  for (const san of sans) positions.push((replay.move(san), replay.fen()));
  assert.ok(sans.length >= 80, 'a game of 40 moves and more');

  // Broken PGNs: the message names the line, the game stays.
  const lines = FIXTURE.split('\n');
  const moveLine = lines.findIndex(line => line.includes('12. Kb1'));
  const broken = [
    [lines.map((line, i) => (i === moveLine ? line.replace('12. Kb1', '12. Kb3') : line)).join('\n'), moveLine + 1, t('pgn_bad_move', 'Kb3')],
    [FIXTURE.replace('{ Black resigned. }', '{ Black resigned.'), lines.findIndex(line => line.includes('Black resigned')) + 1,
     t('pgn_open_comment')],
    [FIXTURE.replace('44. Qa7', '44. Qa7 (44. Qa8'), lines.findIndex(line => line.endsWith(' 1-0')) + 1, t('pgn_bad_variation')],
  ];
  for (const [pgn, line, reason] of broken) {
    await page.$eval('#pgn-text', (node, value) => { node.value = value; }, pgn);
    await page.click('#pgn-import');
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.equal(await text(page, '#message'), t('pgn_error', line, reason), `the message for a broken PGN (line ${line})`);
    assert.deepEqual(await mainMoves(page), [], 'the game after a broken PGN');
  }

  await page.$eval('#pgn-text', (node, value) => { node.value = value; }, FIXTURE);
  await page.click('#pgn-import');
  await page.waitForFunction(count => document.querySelectorAll('#moves .move.main').length === count, {}, sans.length);
  assert.deepEqual(await mainMoves(page), sans, 'the imported moves');
  assert.equal(await page.$$eval('#moves .move.var', nodes => nodes.length), 3, 'the variation shown');
  assert.equal(await fenShown(page), positions[0], 'the import opens at the start');
  const exported = await downloadedPgn(page, downloads);
  const { tags } = pgnMoves(exported);
  assert.equal(tags.White, 'Kasparov, Garry');
  assert.equal(tags.Result, '1-0');
  assert.match(exported, /The rook goes/, 'the comment kept');
  assert.doesNotMatch(exported, /25\.\.\. Kb8/, 'no variation in the export');

  // Keys and buttons step through without changing the game or its PGN.
  const steps = [['key', 'ArrowRight', 1], ['key', 'ArrowRight', 2], ['key', 'ArrowLeft', 1], ['key', 'End', sans.length],
                 ['key', 'Home', 0], ['button', '#nav-end', sans.length], ['button', '#nav-back', sans.length - 1],
                 ['button', '#nav-start', 0], ['button', '#nav-forward', 1]];
  for (const [kind, what, ply] of steps) {
    if (kind === 'key') await page.keyboard.press(what);
    else await page.click(what);
    assert.equal(await fenShown(page), positions[ply], `${what} goes to ply ${ply}`);
  }
  await expectBoard(page, new Chess(positions[1]), 'after the steps');
  // A click on a move goes there.
  await page.click(`#moves .move.main:nth-of-type(1)`);
  const thirtieth = (await page.$$('#moves .move.main'))[29];
  await thirtieth.click();
  assert.equal(await fenShown(page), positions[30], 'a click on the 30th move');
  assert.equal(await downloadedPgn(page, downloads), exported, 'the PGN after looking through');

  // A variation from move 10: the game and its export stay; asked, the export has it.
  await page.click('#nav-start');
  for (let i = 0; i < 18; ++i) await page.keyboard.press('ArrowRight');
  assert.equal(await fenShown(page), positions[18]);
  const tried = new Chess(positions[18]).moves({ verbose: true }).find(m => m.san !== sans[18] && m.san === 'h4') ??
                new Chess(positions[18]).moves({ verbose: true }).find(m => m.san !== sans[18]);
  await clickSquare(page, tried.from);
  await clickSquare(page, tried.to);
  await page.waitForFunction(count => document.querySelectorAll('#moves .move.var').length === count, {}, 4);
  assert.deepEqual(await mainMoves(page), sans, 'the game after a variation');
  assert.equal(await downloadedPgn(page, downloads), exported, 'the export without variations');
  await page.click('#pgn-variations');
  const withVariations = await downloadedPgn(page, downloads);
  assert.ok(withVariations.includes(`(10. ${tried.san})`), `the export with variations has (10. ${tried.san})`);
  assert.ok(withVariations.includes('(25... Kb8 26. Qxd4 Nd7 $16)'), 'and the one read with the game');
  assert.deepEqual(pgnMoves(withVariations).moves, sans, 'its main line is the game');
  await page.click('#pgn-variations');
  await shot(page, 'imported');

  // Kept across a reload, where it was looked at.
  await page.reload();
  await page.waitForFunction(count => document.querySelectorAll('#moves .move.main').length === count, { timeout: 30000 }, sans.length);
  assert.equal(await page.$$eval('#moves .move.var', nodes => nodes.length), 4, 'the variations after the reload');
  assert.equal(await downloadedPgn(page, downloads), exported, 'the export after the reload');
  return { sans, positions };
}

// The review's formulas, written out again from their definitions.
const chance = cp => 100 * (2 / (1 + Math.exp(-0.00368208 * cp)) - 1);

// 5. The review of the imported game.
async function reviewGame(page, downloads, { sans, positions }) {
  await page.click('#review');
  await page.waitForFunction(() => document.querySelectorAll('#review-summary .accuracy[data-value]').length === 2,
                             { timeout: 120000 });
  await shot(page, 'review');
  // The scores the page used are its PGN's [%eval] comments: the start's
  // before the first move, then one after each move.
  const pgn = await downloadedPgn(page, downloads);
  const moves = moveComments(pgn);
  assert.deepEqual(moves.filter(move => move.eval === null).map(move => move.san ?? 'the start'), [], 'a score for every position');
  assert.deepEqual(moves.slice(1).map(move => move.san), sans);
  const scores = moves.map(move => evalCp(move.eval));
  const marks = await page.$$eval('#moves .move.main', nodes => nodes.map(node =>
    ['blunder', 'mistake', 'inaccuracy'].find(mark => node.classList.contains(`mark-${mark}`)) ?? null));
  const accuracy = { white: [], black: [] };
  let marked = 0;
  for (let i = 1; i < scores.length; ++i) {
    const mover = i % 2 ? 'white' : 'black', sign = mover === 'white' ? 1 : -1;
    const drop = Math.max(0, sign * (chance(scores[i - 1]) - chance(scores[i])));
    const mark = drop >= 30 ? 'blunder' : drop >= 20 ? 'mistake' : drop >= 10 ? 'inaccuracy' : null;
    assert.equal(marks[i - 1], mark, `the mark of ${sans[i - 1]} (ply ${i}, drop ${drop.toFixed(2)})`);
    if (mark) marked += 1;
    accuracy[mover].push(Math.max(0, Math.min(100, 103.1668 * Math.exp(-0.04354 * (drop / 2)) - 3.1669)));
  }
  for (const side of ['white', 'black']) {
    const expected = accuracy[side].reduce((a, b) => a + b, 0) / accuracy[side].length;
    const shown = Number(await page.$eval(`#review-summary [data-side="${side}"] .accuracy`, node => node.dataset.value));
    assert.ok(Math.abs(shown - expected) < 0.06, `${side}'s accuracy ${shown} for ${expected.toFixed(2)}`);
  }
  assert.equal(await page.$$eval('#graph .graph-mark', nodes => nodes.length), marked, 'the marks on the graph');

  // A click on the graph lands on that position; the arrow is the best line's first move.
  for (const ply of [0, 24, 47, sans.length]) {
    const box = await (await page.$('#graph')).boundingBox();
    const x = box.x + ((3 + ply * (294 / Math.max(sans.length, 20))) / 300) * box.width;
    await page.mouse.click(x, box.y + box.height / 2);
    assert.equal(await fenShown(page), positions[ply], `a click on the graph at ply ${ply}`);
    const best = await page.$eval('#review-line', node => node.dataset.pv);
    if (ply < sans.length) {
      assert.ok(best, `the best line at ply ${ply}`);
      assert.deepEqual(await arrowsDrawn(page), [best.split(' ')[0].slice(0, 4)], `the arrow at ply ${ply}`);
      const chess = new Chess(positions[ply]);
      for (const move of best.split(' ')) chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    }
  }
}

// 6. MultiPV 3 in analysis, from the 20th move of the imported game.
async function multiPv(page, { positions }) {
  const fen = positions[39];
  (await page.$$('#moves .move.main'))[38].click();
  await page.waitForFunction(wanted => document.getElementById('fen-input').value === wanted, {}, fen);
  await page.select('#line-count', '3');
  await page.click('#analyse');
  await page.waitForFunction(() => {
    const depths = [...document.querySelectorAll('#lines .line .depth')].map(node => node.textContent);
    return depths.length === 3 && /[4-9]|\d\d/.test(depths[0]);
  }, { timeout: 60000 });
  const shown = await page.$$eval('#lines .line', nodes => nodes.map(node => ({ pv: node.dataset.pv, score: node.querySelector('.score').textContent })));
  const firsts = shown.map(line => line.pv.split(' ')[0]);
  assert.equal(new Set(firsts).size, 3, `three distinct first moves: ${firsts}`);
  const value = score => {
    const sign = score.startsWith('−') ? -1 : 1;
    if (score.includes(t('mate_in', '').trim())) return sign * (100000 - Number(/\d+/.exec(score)[0]));
    return sign * Number(score.replace(/[+−]/, '').replace(',', '.'));
  };
  const values = shown.map(line => value(line.score));
  const side = fen.split(' ')[1] === 'w' ? 1 : -1;
  for (let i = 1; i < 3; ++i) assert.ok(side * values[i - 1] >= side * values[i], `the lines in order: ${shown.map(l => l.score)}`);
  for (const line of shown) {
    const chess = new Chess(fen);
    for (const move of line.pv.split(' ')) {
      assert.doesNotThrow(() => chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] }), `${move} in ${line.pv}`);
    }
  }
  // The lines go on deepening: the arrows are compared with the lines shown at the same moment.
  let arrows = [], lineFirsts = [];
  for (let tries = 0; tries < 50; ++tries) {
    await new Promise(resolve => setTimeout(resolve, 50));
    lineFirsts = await page.$$eval('#lines .line', nodes => nodes.map(node => node.dataset.pv.split(' ')[0].slice(0, 4)));
    arrows = await arrowsDrawn(page);
    if (arrows.length === 3 && new Set(arrows).size === 3 && arrows.every(arrow => lineFirsts.includes(arrow))) break;
  }
  assert.deepEqual(new Set(arrows), new Set(lineFirsts), 'an arrow for each line');
  assert.notEqual(await page.$eval('#score-bar', node => node.dataset.white), undefined, 'the score bar');
  await shot(page, 'analysis');
  await page.click('#analyse');
}

// 7. The phone, in portrait and landscape.
async function phone(browser, url) {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const page = await browser.newPage();
    watch(page);
    await page.emulate({ viewport: { width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
                         userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await freshPage(page, url);
    await submit(page, '#fen-input', '8/P6k/8/8/8/8/6P1/K7 w - - 0 1');
    await waitForTurn(page, 0);
    const layout = await page.evaluate(() => {
      const board = document.querySelector('cg-board').getBoundingClientRect();
      const size = board.width / 8;
      const inside = [];
      for (const coords of document.querySelectorAll('coords')) {
        const files = coords.classList.contains('files');
        const black = coords.classList.contains('black');
        [...coords.children].forEach((coord, i) => {
          const box = coord.getBoundingClientRect();
          const index = black ? 7 - i : i;
          // Files run a..h left to right, ranks 1..8 bottom to top (White below).
          const square = files
            ? { left: board.left + index * size, right: board.left + (index + 1) * size, top: board.bottom - size, bottom: board.bottom }
            : { left: board.left, right: board.left + size, top: board.bottom - (index + 1) * size, bottom: board.bottom - index * size };
          inside.push({ text: coord.textContent, ok: box.left >= square.left - 0.5 && box.right <= square.right + 0.5 &&
                        box.top >= square.top - 0.5 && box.bottom <= square.bottom + 0.5 });
        });
      }
      const targets = [...document.querySelectorAll('button, select, label.file-button, .switches label')]
        .filter(node => node.offsetParent !== null && !node.closest('[hidden]') && !node.closest('#promotion'))
        .map(node => ({ id: node.id || node.className || node.textContent.trim(), height: node.getBoundingClientRect().height,
                        width: node.getBoundingClientRect().width }));
      return { scrollWidth: document.documentElement.scrollWidth, board: { width: board.width, height: board.height }, inside, targets,
               movesTop: document.getElementById('moves').getBoundingClientRect().top };
    });
    assert.ok(layout.scrollWidth <= width, `no sideways scroll at ${width}x${height}: ${layout.scrollWidth}`);
    assert.equal(layout.inside.length, 16, 'sixteen coordinates');
    for (const { text: coord, ok } of layout.inside) assert.ok(ok, `the coordinate ${coord} inside its square at ${width}x${height}`);
    for (const target of layout.targets) {
      assert.ok(target.height >= 44 && target.width >= 44, `${target.id} is ${target.width}x${target.height} at ${width}x${height}`);
    }
    if (height > width) {
      assert.ok(layout.board.width >= width - 30, `the board fills the width: ${layout.board.width}`);
      assert.ok(layout.movesTop < height, 'the moves above the fold');
    } else {
      assert.ok(layout.board.height >= height - 30, `the board fills the height: ${layout.board.height}`);
    }
    await page.tap('cg-board').catch(() => {});
    const [x1, y1] = await squareCentre(page, 'a7');
    const [x2, y2] = await squareCentre(page, 'a8');
    await page.touchscreen.tap(x1, y1);
    await page.touchscreen.tap(x2, y2);
    await page.waitForFunction(() => !document.getElementById('promotion').hidden);
    const chooser = await (await page.$('#promotion')).boundingBox();
    assert.ok(chooser.x >= 0 && chooser.y >= 0 && chooser.x + chooser.width <= width && chooser.y + chooser.height <= height,
              `the promotion chooser inside ${width}x${height}: ${JSON.stringify(chooser)}`);
    const pieces = await page.$$eval('#promotion button', nodes => nodes.map(node => node.getBoundingClientRect().height));
    for (const size of pieces) assert.ok(size >= 44, `a promotion button ${size} px tall`);
    await shot(page, `phone-${width}x${height}`);
    await page.keyboard.press('Escape');
    await page.close();
  }
}

// 8. Offline: the service worker serves the page with the server stopped.
async function offline(page, url, server) {
  await freshPage(page, url);
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  server.kill();
  await new Promise(resolve => server.once('exit', resolve));
  await page.reload();
  await waitForTurn(page, 0);
  await clickSquare(page, 'e2');
  await clickSquare(page, 'e4');
  await waitForTurn(page, 2);
  const moves = await mainMoves(page);
  const chess = new Chess();
  chess.move(moves[0]);
  assert.doesNotThrow(() => chess.move(moves[1]), `the engine's answer offline: ${moves[1]}`);
  await shot(page, 'offline');
}

// ---------------------------------------------------------------------------
// The run.
// ---------------------------------------------------------------------------

fs.mkdirSync(output, { recursive: true });
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrena-downloads-'));
const { server, url } = await startServer(site);
const chromium = await launchChromium(build);
const errors = [];
const shot = async (page, name) => page.screenshot({ path: path.join(output, `${name}.png`) });
function watch(page) {
  // A browser asks for /favicon.ico beside a file that is not a page: the one
  // missing file allowed, so a load that fails is told by its answer instead.
  page.on('console', message => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) errors.push(`console: ${message.text()}`);
  });
  page.on('response', response => {
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) errors.push(`answer: ${response.status()} ${response.url()}`);
  });
  page.on('pageerror', error => errors.push(`page: ${error.message}`));
  page.on('requestfailed', request => errors.push(`request: ${request.url()} ${request.failure()?.errorText}`));
}

const page = await chromium.browser.newPage();
let benchServer = null;
try {
  await page.setViewport({ width: 1280, height: 800 });
  watch(page);
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  assert.deepEqual(strings.keysOf('en'), strings.keysOf('es'), 'one text per key in each language');

  await playGame(page, url, downloads);
  await badInputAndBlack(page, url);
  await flags(page, url);
  await chooserAndCastling(page, url);
  const imported = await importedGame(page, url, downloads);
  await reviewGame(page, downloads, imported);
  await multiPv(page, imported);
  await phone(chromium.browser, url);

  // The bench in a worker of this browser counts what every build counts
  // (it is served from the build folder: the site does not carry it).
  benchServer = await startServer(build);
  const benchPage = await chromium.browser.newPage();
  await benchPage.goto(benchServer.url + 'site/manifest.webmanifest');
  const benchTotal = (await benchInWorker(benchPage, benchServer.url, BENCH.TAVRENA_BENCH_DEPTH)).nodes;
  assert.equal(benchTotal, BENCH.TAVRENA_BENCH_NODES, 'the bench at depth 5 in the browser');
  await benchPage.close();

  await offline(page, url, server);
  assert.deepEqual(errors, [], 'errors in the browser');
  console.log(`page test: a 3+2 game, flags, the chooser and castling, the imported game looked through and reviewed, ` +
              `MultiPV, the phone, bench ${benchTotal}, offline`);
} catch (error) {
  await shot(page, 'failure').catch(() => {});
  const shown = await page.evaluate(() => ['status', 'message', 'moves', 'lines']
    .map(id => `${id}: ${document.getElementById(id).textContent.trim().replace(/\s+/g, ' ')}`).join('\n')).catch(() => '');
  console.error(`${shown}\nbrowser errors: ${errors.join('\n') || 'none'}`);
  throw error;
} finally {
  await chromium.close();
  server.kill();
  benchServer?.server.kill();
  fs.rmSync(downloads, { recursive: true, force: true });
}
