// web/sound.js: the move sounds, made with the Web Audio API (no sound files):
// a move, a capture, a check and the end of the game, each a short tone.

const TONES = {
  move: [[520, 0.06]],
  capture: [[330, 0.05], [260, 0.07]],
  check: [[780, 0.07], [660, 0.07]],
  end: [[520, 0.12], [390, 0.12], [260, 0.2]],
};

const state = {
  context: null,  // the AudioContext, made on the first sound (browsers allow it after a person's gesture)
  muted: false,   // the mute switch
};

export function setMuted(on) {
  state.muted = on;
}

// Plays the sound kind ('move', 'capture', 'check', 'end') unless muted.
export function playSound(kind) {
  if (state.muted || !TONES[kind] || typeof AudioContext === 'undefined') return;
  try {
    state.context ??= new AudioContext();
    let at = state.context.currentTime;
    for (const [frequency, length] of TONES[kind]) {
      const oscillator = state.context.createOscillator();
      const gain = state.context.createGain();
      oscillator.frequency.value = frequency;
      gain.gain.setValueAtTime(0.15, at);
      gain.gain.exponentialRampToValueAtTime(0.001, at + length);
      oscillator.connect(gain).connect(state.context.destination);
      oscillator.start(at);
      oscillator.stop(at + length);
      at += length;
    }
  } catch {
    // No sound is no fault.
  }
}
