// web/clock.js: the two clocks of a game. One runs at a time, the side to
// move's; a move stops it, adds the increment and starts the other. The times
// are kept as what was left when the running clock last started, so that the
// time left now is a subtraction and a reload can carry on from a saved copy.

const state = {
  control: null,          // the time control of levels.js ({ initialMs, incrementMs }); null: no clock
  left: { white: 0, black: 0 },  // milliseconds left when the running clock started (the other's: now)
  running: null,          // 'white', 'black' or null when both are stopped
  since: 0,               // performance.now() when the running clock started
};

const now = () => performance.now();

// Sets both clocks to the control's start, stopped.
export function resetClocks(control) {
  state.control = control?.initialMs ? control : null;
  state.left = { white: state.control?.initialMs ?? 0, black: state.control?.initialMs ?? 0 };
  state.running = null;
}

export const hasClock = () => state.control !== null;

// Milliseconds left for side now, never below 0.
export function timeLeft(side) {
  const left = state.left[side] - (state.running === side ? now() - state.since : 0);
  return Math.max(0, left);
}

// Starts side's clock (stopping the other); nothing without a clock.
export function startClock(side) {
  if (!state.control || state.running === side) return;
  stopClocks();
  state.running = side;
  state.since = now();
}

export function stopClocks() {
  if (state.running) state.left[state.running] = timeLeft(state.running);
  state.running = null;
}

// After side has moved: its clock stops, gains the increment; returns its time left.
export function moved(side) {
  if (!state.control) return null;
  if (state.running === side) stopClocks();
  state.left[side] += state.control.incrementMs;
  return state.left[side];
}

// The side whose flag has fallen, or null.
export const flagged = () => (state.running && timeLeft(state.running) <= 0 ? state.running : null);

export const runningSide = () => state.running;

// A copy to save, and the clocks set again from one (stopped).
export const saveClocks = () => ({ white: timeLeft('white'), black: timeLeft('black') });
export function restoreClocks(control, saved) {
  resetClocks(control);
  if (state.control && saved) state.left = { white: saved.white, black: saved.black };
}

// The UCI go arguments of a search on these clocks ("wtime 1000 btime 1000 winc 0 binc 0").
export function goArguments() {
  const inc = state.control.incrementMs;
  return `wtime ${Math.round(timeLeft('white'))} btime ${Math.round(timeLeft('black'))} winc ${inc} binc ${inc}`;
}

// A time as the clock face shows it: "4:59", "0:09.3" under ten seconds, "1:02:00" past an hour.
export function clockFace(ms) {
  if (ms < 10000) return `0:0${Math.floor(ms / 1000)}.${Math.floor(ms / 100) % 10}`;
  const seconds = Math.floor(ms / 1000);
  const h = Math.floor(seconds / 3600), m = Math.floor(seconds / 60) % 60, s = seconds % 60;
  return (h ? `${h}:${String(m).padStart(2, '0')}` : `${m}`) + `:${String(s).padStart(2, '0')}`;
}
