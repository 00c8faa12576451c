// web/engine.js: the engine in its worker, spoken to in UCI lines; callers see
// searches and their results, never raw text.
//
// One search at a time matters: starting a search, or cancelling, stops the one
// that runs, and its answer is dropped. The next search starts only once the
// engine has answered the last one with its bestmove line, as UCI wants.

const state = {
  worker: null,   // the Web Worker running engine-worker.js
  ready: null,    // resolves once the engine has said uciok and readyok
  running: null,  // the search the engine is on: { request, onInfo, onBestMove, cancelled }
  waiting: null,  // the search to start when the running one has answered
  options: new Map(),  // the UCI options sent so far, by name
};

// The parts of an info line the page shows: depth, rank among the lines
// (multipv, 1 when alone), score (cp or mate, from the side to move's view),
// whether the score is only a bound, nodes, nps and the principal variation in
// coordinates.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  const info = { depth: 0, multipv: 1, score: null, mate: null, bound: false, nodes: 0, nps: 0, pv: [] };
  for (let i = 1; i < words.length; ++i) {
    const word = words[i];
    if (word === 'depth') info.depth = Number(words[++i]);
    else if (word === 'multipv') info.multipv = Number(words[++i]);
    else if (word === 'upperbound' || word === 'lowerbound') info.bound = true;
    else if (word === 'nodes') info.nodes = Number(words[++i]);
    else if (word === 'nps') info.nps = Number(words[++i]);
    else if (word === 'score') {
      const kind = words[++i];
      const value = Number(words[++i]);
      if (kind === 'cp') info.score = value;
      else if (kind === 'mate') info.mate = value;
    } else if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
  }
  return info;
}

function send(line) {
  state.worker.postMessage(line);
}

function begin(search) {
  state.running = search;
  const { start, moves, go } = search.request;
  send(`position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
  send(`go ${go}`);
}

function onLine(line, greeted) {
  if (line === 'uciok') {
    send('isready');
  } else if (line === 'readyok') {
    greeted();
  } else if (line.startsWith('info ') && line.includes(' pv ')) {
    const search = state.running;
    if (search && !search.cancelled) search.onInfo(parseInfo(line));
  } else if (line.startsWith('bestmove ')) {
    const search = state.running;
    state.running = null;
    const move = line.split(/\s+/)[1];
    if (search && !search.cancelled) search.onBestMove(move === '(none)' || move === '0000' ? null : move);
    if (state.waiting) {
      const next = state.waiting;
      state.waiting = null;
      begin(next);
    }
  }
}

// Starts the worker and the UCI handshake. onError(message) hears of a worker
// that fails. Returns a promise that resolves when the engine is ready.
export function startEngine(onError) {
  state.worker = new Worker('engine-worker.js');
  state.ready = new Promise(resolve => {
    state.worker.onmessage = ({ data: line }) => onLine(line, resolve);
  });
  state.worker.onerror = event => onError(event.message || String(event));
  send('uci');
  return state.ready;
}

// Sets a UCI option, unless it already has that value.
export function setOption(name, value) {
  if (state.options.get(name) === value) return;
  state.options.set(name, value);
  send(`setoption name ${name} value ${value}`);
}

// Searches the position reached from start ("startpos" or "fen FEN") by moves
// (coordinates) with the UCI go arguments go ("movetime 1000", "infinite").
// onInfo(info) hears each new line, onBestMove(move) the answer (null when the
// position has no move), unless another search or cancel came first.
export function search(request, onInfo, onBestMove) {
  const next = { request, onInfo, onBestMove, cancelled: false };
  if (state.running) {
    state.running.cancelled = true;
    if (!state.waiting) send('stop');
    state.waiting = next;
  } else {
    begin(next);
  }
}

// Stops whatever search runs or waits; its answer is dropped.
export function cancel() {
  state.waiting = null;
  if (state.running && !state.running.cancelled) {
    state.running.cancelled = true;
    send('stop');
  }
}

// A new game: the engine forgets what it learnt of the last one.
export function newGame() {
  cancel();
  send('ucinewgame');
}
