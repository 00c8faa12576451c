// web/store.js: what survives a reload or a closed tab, in the browser's local
// storage: the game (as PGN with its variations, scores and clocks), where the
// person was looking, the settings, and a short list of the last games.
// Storage that is full or forbidden loses the copy, never the game on the page.

const GAME_KEY = 'tavrena-game';
const RECENT_KEY = 'tavrena-recent';
const SETTINGS_KEY = 'tavrena-settings';
const RECENT_COUNT = 8;

function read(key) {
  try {
    return JSON.parse(localStorage.getItem(key) ?? 'null');
  } catch {
    return null;
  }
}

function write(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // The copy is lost; the page goes on.
  }
}

// The settings: { language, level, side, clock, orientation, premoves, muted, lines }.
export const loadSettings = () => read(SETTINGS_KEY) ?? {};
export const saveSettings = settings => write(SETTINGS_KEY, settings);

// The game: { pgn, ply, path, person, level, clock, clocks: { white, black },
// mode, termination, over }; null when none was kept.
export const loadGame = () => read(GAME_KEY);
export const saveGame = game => write(GAME_KEY, game);

// The last games finished: [{ date, white, black, result, pgn }], newest first.
export const recentGames = () => read(RECENT_KEY) ?? [];
export function addRecentGame(entry) {
  const list = recentGames().filter(game => game.pgn !== entry.pgn);
  write(RECENT_KEY, [entry, ...list].slice(0, RECENT_COUNT));
}
