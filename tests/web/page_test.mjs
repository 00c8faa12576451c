// tests/web/page_test.mjs BUILD_DIR: the page as a person uses it, in a real
// browser (headless Chromium driven by puppeteer-core), served by
// tools/web-server.js from the browser build.
//
// It plays a game of TAVRENA_PAGE_MOVES moves (20 by default) by clicking squares,
// checks every engine reply with its own chess.js and the board the page draws
// against its own position, takes back a move, refuses a typed illegal move and
// bad FENs (the game stays as it was), sets a FEN, runs an analysis and stops it,
// downloads the PGN and reads it back, switches to English, plays as black on
// the turned board, runs the bench in a worker of the browser, and fails on any
// error in the browser's console. Screenshots go to
// BUILD_DIR/test-output/.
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
const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const output = path.join(build, 'test-output');
const MOVES = Number(process.env.TAVRENA_PAGE_MOVES ?? 20);

const { Chess } = await import(path.join(build, 'vendor', 'chess.js', 'chess.js'));
const strings = await import(path.join(source, 'web', 'strings.js'));
const { t } = strings;
const BENCH = {};
for (const line of fs.readFileSync(path.join(source, 'tests', 'bench_figures.cmake'), 'utf8').split('\n')) {
  const match = /^set\((\w+) (\d+)\)/.exec(line);
  if (match) BENCH[match[1]] = Number(match[2]);
}

// ---------------------------------------------------------------------------
// Reading the page.
// ---------------------------------------------------------------------------

const text = (page, selector) => page.$eval(selector, node => node.textContent.trim());
const movesShown = page => page.$$eval('#moves .move', nodes => nodes.map(node => node.dataset.san));

// The pieces chessground draws, as square -> "white pawn", once no piece moves.
async function boardShown(page) {
  await page.waitForFunction(() => !document.querySelector('cg-board piece.anim, cg-board piece.fading, cg-board piece.dragging'));
  return page.$$eval('cg-board piece', nodes => Object.fromEntries(
    nodes.filter(node => !node.classList.contains('ghost')).map(node => [node.cgKey, node.className])));
}

function boardOf(chess) {
  const names = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };
  const squares = {};
  for (const row of chess.board()) {
    for (const cell of row) {
      if (cell) squares[cell.square] = `${cell.color === 'w' ? 'white' : 'black'} ${names[cell.type]}`;
    }
  }
  return squares;
}

async function expectBoard(page, chess, when) {
  assert.deepEqual(await boardShown(page), boardOf(chess), `the board drawn ${when}`);
}

// ---------------------------------------------------------------------------
// Acting on the page.
// ---------------------------------------------------------------------------

async function clickSquare(page, square, orientation) {
  const box = await (await page.$('cg-board')).boundingBox();
  const size = box.width / 8;
  let file = square.charCodeAt(0) - 97, rank = Number(square[1]) - 1;
  if (orientation === 'black') {
    file = 7 - file;
    rank = 7 - rank;
  }
  await page.mouse.click(box.x + (file + 0.5) * size, box.y + (7 - rank + 0.5) * size);
}

async function submit(page, input, value) {
  await page.$eval(input, node => { node.value = ''; });
  await page.type(input, value);
  await page.keyboard.press('Enter');
}

// The person's move: the best by material three plies deep (alpha-beta, a
// mate counting most), so that the game lasts; of equals, the one that lands
// nearest the centre.
// Moves in avoid (coordinates) are left out while any other is legal.
function chooseMove(chess, avoid = new Set()) {
  const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };
  const material = () => chess.board().flat().reduce(
    (sum, cell) => sum + (cell ? (cell.color === chess.turn() ? 1 : -1) * VALUE[cell.type] : 0), 0);
  const ordered = () => chess.moves({ verbose: true }).sort((a, b) => (b.captured ? VALUE[b.captured] : 0) - (a.captured ? VALUE[a.captured] : 0));
  const search = (depth, alpha, beta) => {
    if (depth === 0) return material();
    const moves = ordered();
    if (moves.length === 0) return chess.inCheck() ? -1000 - depth : 0;
    for (const move of moves) {
      chess.move(move);
      const score = -search(depth - 1, -beta, -alpha);
      chess.undo();
      if (score >= beta) return score;
      alpha = Math.max(alpha, score);
    }
    return alpha;
  };
  let choice = null, best = -Infinity;
  const moves = ordered().filter(move => !avoid.has(move.lan));
  for (const move of moves.length ? moves : ordered()) {
    chess.move(move);
    const centre = Math.abs(move.to.charCodeAt(0) - 100.5) + Math.abs(Number(move.to[1]) - 4.5);
    const score = -search(2, -Infinity, -best + 0.1) - centre / 100;
    chess.undo();
    if (score > best) [choice, best] = [move, score];
  }
  return choice;
}

// The move the engine's line expects of the person after its reply (the line's
// second move, in the page's letters), as chess.js's record; null when the
// line is not about that reply or is too short.
async function expectedMove(page, chess, reply) {
  const words = (await text(page, '#engine-line .pv')).split(/\s+/).filter(word => word && !/^\d+\.+$/.test(word));
  if (words.length < 2 || words[0] !== strings.localSan(reply)) return null;
  try {
    return new Chess(chess.fen()).move(strings.englishSan(words[1]));
  } catch {
    return null;
  }
}

// Waits until the page shows count moves and it is the person's turn.
async function waitForTurn(page, count, timeout = 60000) {
  await page.waitForFunction(
    (count, yourMove) => document.querySelectorAll('#moves .move').length === count &&
                         document.getElementById('status').textContent.startsWith(yourMove),
    { timeout }, count, t('status_your_move', '').split(':')[0]);
}

// ---------------------------------------------------------------------------
// The test.
// ---------------------------------------------------------------------------

fs.mkdirSync(output, { recursive: true });
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrena-downloads-'));
const { server, url } = await startServer(build);
const chromium = await launchChromium(build);
const errors = [];
const shot = async (page, name) => page.screenshot({ path: path.join(output, `${name}.png`) });

const page = await chromium.browser.newPage();
try {
  await page.setViewport({ width: 1200, height: 820 });
  page.on('console', message => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', error => errors.push(`page: ${error.message}`));
  page.on('requestfailed', request => errors.push(`request: ${request.url()} ${request.failure()?.errorText}`));
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

  // 1. The page opens on a new game, the person as white, in Spanish.
  await page.goto(url);
  await waitForTurn(page, 0);
  assert.equal(await text(page, '#language'), 'English');
  assert.equal(await text(page, '#status'), t('status_your_move', t('white')));
  const chess = new Chess();
  await expectBoard(page, chess, 'at the start');
  await page.select('#level', 'time-1');

  // 2. A game by clicks; every engine reply must be legal in our own position.
  // The person plays the move the engine's line expects of it when there is
  // one, else a move of its own choice.
  // A move after which the game ends before move MOVES is over (the engine
  // mates, or the person does) is taken back with the page's button and another
  // one is played instead; after three such moves in one position the move
  // before goes too.
  let linesShown = 0, takeBacks = 0;
  const tried = new Map();  // FEN -> the person's moves taken back there
  let expected = null;      // the move the engine's last line expects of the person
  while (chess.history().length < 2 * MOVES) {
    const n = chess.history().length / 2 + 1;
    const fen = chess.fen();
    const avoid = tried.get(fen) ?? new Set();
    const move = expected && !avoid.has(expected.lan) ? expected : chooseMove(chess, avoid);
    expected = null;
    await clickSquare(page, move.from, 'white');
    await clickSquare(page, move.to, 'white');
    if (move.promotion) await page.click(`#promotion button[data-piece="${move.promotion}"]`);
    chess.move(move);
    if (chess.isGameOver() && n === MOVES) break;
    if (!chess.isGameOver()) {
      await page.waitForFunction(count => document.querySelectorAll('#moves .move').length === count,
                                 { timeout: 60000 }, chess.history().length + 1);
      const shown = await movesShown(page);
      assert.deepEqual(shown.slice(0, -1), chess.history(), 'the moves shown');
      const reply = shown[shown.length - 1];
      assert.doesNotThrow(() => chess.move(reply), `the engine's reply ${reply} after ${chess.pgn()}`);
      if (chess.isGameOver() && n === MOVES) break;
      if (!chess.isGameOver()) {
        await waitForTurn(page, chess.history().length);
        if (n === 1 || n % 5 === 0) await expectBoard(page, chess, `after move ${n}`);
        if (/\d+\./.test(await text(page, '#engine-line .pv'))) linesShown += 1;
        expected = await expectedMove(page, chess, reply);
        if (n === 10) await shot(page, 'game-move-10');
        continue;
      }
    }
    if (takeBacks === 0) await shot(page, 'game-over');
    assert.ok(++takeBacks <= 10, `the game keeps ending: ${chess.pgn()}`);
    const takeBack = async (at, lan) => {
      await page.click('#take-back');
      while (chess.history().length > 0 && chess.fen() !== at) chess.undo();
      if (!tried.has(at)) tried.set(at, new Set());
      tried.get(at).add(lan);
      await waitForTurn(page, chess.history().length);
    };
    await takeBack(fen, move.lan);
    if (tried.get(fen).size >= 3 && chess.history().length >= 2) {
      const before = chess.history({ verbose: true }).at(-2);
      await takeBack(before.before, before.lan);
    }
  }
  assert.ok(chess.history().length >= 2 * MOVES - 1, `a game of ${MOVES} moves was played`);
  await expectBoard(page, chess, 'at the end of the game');
  assert.ok(linesShown > MOVES / 2, `the engine's line (moves with numbers) after ${linesShown} of its replies`);
  assert.notEqual(await page.$eval('#graph', svg => svg.querySelectorAll('polyline').length), 0, 'the graph');
  await shot(page, 'game');

  // 3. Take back: the person's last move and the engine's answer go.
  await page.click('#take-back');
  chess.undo();
  if (chess.turn() !== 'w') chess.undo();
  await waitForTurn(page, chess.history().length);
  assert.deepEqual(await movesShown(page), chess.history());
  await expectBoard(page, chess, 'after the take-back');

  // 4. Bad input: a message, and the game as it was.
  const fenBefore = chess.fen();
  const bad = [
    ['#move-input', 'Ke9', t('bad_move', 'Ke9')],
    ['#move-input', 'e2e5', t('bad_move', 'e2e5')],
    ['#fen-input', 'not a position', t('bad_fen', t('fen_not_a_position'))],
    ['#fen-input', '8/8/8/8/8/8/8/8 w - - 0 1', t('bad_fen', t('fen_not_a_position'))],
    ['#fen-input', '4k3/8/8/8/8/8/4R3/4K3 w - - 0 1', t('bad_fen', t('fen_side_in_check'))],
    ['#fen-input', '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', t('bad_fen', t('fen_game_over'))],
  ];
  for (const [input, typed, message] of bad) {
    await submit(page, input, typed);
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.equal(await text(page, '#message'), message, `the message for ${typed}`);
    assert.deepEqual(await movesShown(page), chess.history(), `the moves after ${typed}`);
    await expectBoard(page, chess, `after ${typed}`);
    assert.equal(await page.$eval('#fen-input', node => node.value), typed === 'Ke9' || typed === 'e2e5' ? fenBefore : typed);
  }
  await shot(page, 'bad-fen');

  // 5. A position from FEN, the person to move.
  const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
  await submit(page, '#fen-input', fen);
  await waitForTurn(page, 0);
  assert.equal(await page.$eval('#message', node => node.hidden), true, 'no message after a good FEN');
  const fromFen = new Chess(fen);
  await expectBoard(page, fromFen, 'after the FEN');

  // 6. Analysis: lines come, then stop; the position stays and play goes on.
  await page.click('#analyse');
  await page.waitForFunction(() => /\d/.test(document.querySelector('#engine-line .depth').textContent), { timeout: 20000 });
  await page.waitForFunction(() => document.querySelector('#engine-line .pv').textContent.includes('3.'));
  await shot(page, 'analysis');
  await page.click('#analyse');
  await waitForTurn(page, 0);
  assert.equal(await text(page, '#analyse'), t('analyse'));
  await expectBoard(page, fromFen, 'after the analysis');
  // The engine is free again: it answers the next move.
  await submit(page, '#move-input', 'Bb5');
  fromFen.move('Bb5');
  await waitForTurn(page, 2, 30000);
  const answer = (await movesShown(page))[1];
  assert.doesNotThrow(() => fromFen.move(answer), `the engine's answer ${answer}`);

  // 7. The PGN, downloaded and read back.
  await page.click('#pgn-download');
  const pgnFile = path.join(downloads, 'tavrena.pgn');
  for (let waited = 0; !fs.existsSync(pgnFile) && waited < 10000; waited += 100) await new Promise(r => setTimeout(r, 100));
  const fromPgn = new Chess();
  fromPgn.loadPgn(fs.readFileSync(pgnFile, 'utf8'));
  assert.equal(fromPgn.fen(), fromFen.fen(), 'the PGN leads to the position shown');

  // 8. English.
  await page.click('#language');
  strings.setLanguage('en');
  assert.equal(await text(page, '#language'), 'Español');
  assert.equal(await text(page, '#status'), t('status_your_move', t('white')));
  await shot(page, 'english');

  // 9. The person as black, against a level of play: the engine opens, the board
  // turns, clicks still land.
  await page.select('#level', 'elo-1200');
  await page.click('#new-game');
  await page.select('#side', 'black');
  await waitForTurn(page, 1);
  const asBlack = new Chess();
  asBlack.move((await movesShown(page))[0]);
  const orientation = () => page.$eval('.cg-wrap', node => (node.classList.contains('orientation-black') ? 'black' : 'white'));
  assert.equal(await orientation(), 'black');
  await page.click('#flip');
  assert.equal(await orientation(), 'white');
  await page.click('#flip');
  const blackMove = chooseMove(asBlack);
  await clickSquare(page, blackMove.from, 'black');
  await clickSquare(page, blackMove.to, 'black');
  asBlack.move(blackMove);
  await waitForTurn(page, 3);
  const whiteReply = (await movesShown(page))[2];
  assert.doesNotThrow(() => asBlack.move(whiteReply), `the engine's reply ${whiteReply} as white`);
  await expectBoard(page, asBlack, 'with the person as black');
  await shot(page, 'black');

  // 10. The bench in a worker of this browser counts what every build counts.
  const benchTotal = (await benchInWorker(page, url, BENCH.TAVRENA_BENCH_DEPTH)).nodes;
  assert.equal(benchTotal, BENCH.TAVRENA_BENCH_NODES, 'the bench at depth 5 in the browser');

  assert.deepEqual(errors, [], 'errors in the browser');
  console.log(`page test: ${MOVES} moves played (${takeBacks} taken back on the way), take-back, ` +
              `${bad.length} bad inputs refused, FEN, analysis, PGN, English, black, bench ${benchTotal}`);
} catch (error) {
  // What the page showed when it went wrong.
  await shot(page, 'failure').catch(() => {});
  const shown = await page.evaluate(() => ['status', 'message', 'moves', 'engine-line']
    .map(id => `${id}: ${document.getElementById(id).textContent.trim().replace(/\s+/g, ' ')}`).join('\n')).catch(() => '');
  console.error(`${shown}\nbrowser errors: ${errors.join('\n') || 'none'}`);
  throw error;
} finally {
  await chromium.close();
  server.kill();
  fs.rmSync(downloads, { recursive: true, force: true });
}
