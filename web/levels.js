// web/levels.js: the levels a person can choose. Each says how the page names it
// (a key of strings.js and its values), which UCI options it sets before a search
// and how the engine is told to search. The levels of fixed time play at full
// strength; the Elo levels are the engine's own levels of play (UCI_Elo), which
// think for a few milliseconds whatever time they are given.

const FULL = [['UCI_LimitStrength', 'false']];
const elo = n => [['UCI_LimitStrength', 'true'], ['UCI_Elo', String(n)]];

export const LEVELS = [
  { id: 'elo-1200', label: ['level_elo_beginner', 1200], options: elo(1200), go: 'movetime 2000' },
  { id: 'elo-1500', label: ['level_elo_club', 1500], options: elo(1500), go: 'movetime 2000' },
  { id: 'elo-1800', label: ['level_elo_strong', 1800], options: elo(1800), go: 'movetime 2000' },
  { id: 'time-1', label: ['level_seconds', 1], options: FULL, go: 'movetime 1000' },
  { id: 'time-2', label: ['level_seconds', 2], options: FULL, go: 'movetime 2000' },
  { id: 'time-5', label: ['level_seconds', 5], options: FULL, go: 'movetime 5000' },
  { id: 'time-10', label: ['level_seconds', 10], options: FULL, go: 'movetime 10000' },
  { id: 'time-20', label: ['level_seconds', 20], options: FULL, go: 'movetime 20000' },
];

export const DEFAULT_LEVEL = 'time-2';

export const levelById = id => LEVELS.find(level => level.id === id) ?? LEVELS.find(l => l.id === DEFAULT_LEVEL);
