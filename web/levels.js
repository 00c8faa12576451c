// web/levels.js: the levels a person can choose. Each says how the page names it
// (a key of strings.js and its values), which UCI options it sets before a search
// and how the engine is told to search. A level of playing strength is one more
// row with its options, e.g. options: [['UCI_LimitStrength', 'true'],
// ['UCI_Elo', '1500']]; the rows of fixed time then set UCI_LimitStrength false.

export const LEVELS = [
  { id: 'time-1', label: ['level_seconds', 1], options: [], go: 'movetime 1000' },
  { id: 'time-2', label: ['level_seconds', 2], options: [], go: 'movetime 2000' },
  { id: 'time-5', label: ['level_seconds', 5], options: [], go: 'movetime 5000' },
  { id: 'time-10', label: ['level_seconds', 10], options: [], go: 'movetime 10000' },
  { id: 'time-20', label: ['level_seconds', 20], options: [], go: 'movetime 20000' },
];

export const DEFAULT_LEVEL = 'time-2';

export const levelById = id => LEVELS.find(level => level.id === id) ?? LEVELS.find(l => l.id === DEFAULT_LEVEL);
