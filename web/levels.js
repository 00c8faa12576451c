// web/levels.js: the levels a person can play against, and the clocks. Each
// level says how the page names it (a key of strings.js and its values), which
// UCI options it sets before a search, whether it lets the person take a move
// back, and how long it thinks when no clock runs. The Elo levels are the
// engine's own levels of play (UCI_Elo, 1000 to 2400), which think for a few
// milliseconds whatever time they are given; above them the engine plays at
// full strength, on its clock, and the top level with its trained network.

// Every level opens from the engine's book; the analysis and the review switch it off.
const network = on => ['UseNetwork', on ? 'true' : 'false'];
const BOOK = ['OwnBook', 'true'];
const elo = n => [BOOK, ['UCI_LimitStrength', 'true'], ['UCI_Elo', String(n)], network(false)];
const FULL = [BOOK, ['UCI_LimitStrength', 'false'], network(false)];
const FULL_NETWORK = [BOOK, ['UCI_LimitStrength', 'false'], network(true)];

// What the analysis and the review search with: full strength, no book, the
// usual evaluation (whose scores the marks are measured against).
export const ANALYSIS_OPTIONS = [['OwnBook', 'false'], ['UCI_LimitStrength', 'false'], network(false)];

const ELO_STEPS = Array.from({ length: 15 }, (_, i) => 1000 + 100 * i);  // 1000, 1100, ... 2400

export const LEVELS = [
  ...ELO_STEPS.map(n => ({ id: `elo-${n}`, label: ['level_elo', n], options: elo(n), takeBack: true, movetime: 1000 })),
  { id: 'full', label: ['level_full'], options: FULL, takeBack: false, movetime: 3000 },
  { id: 'full-network', label: ['level_full_network'], options: FULL_NETWORK, takeBack: false, movetime: 3000 },
];

// A club player's level for a first visit.
export const DEFAULT_LEVEL = 'elo-1500';

export const levelById = id => LEVELS.find(level => level.id === id) ?? LEVELS.find(l => l.id === DEFAULT_LEVEL);

// The time controls: minutes for each side and seconds added after each move;
// 'none' plays without a clock.
export const CLOCKS = [
  { id: 'none', label: ['clock_none'] },
  ...[[1, 0], [3, 2], [5, 3], [10, 5], [15, 10], [30, 0]].map(([minutes, increment]) => (
    { id: `${minutes}+${increment}`, label: ['clock_control', minutes, increment],
      initialMs: minutes * 60000, incrementMs: increment * 1000 })),
];

export const DEFAULT_CLOCK = 'none';

export const clockById = id => CLOCKS.find(clock => clock.id === id) ?? CLOCKS.find(c => c.id === DEFAULT_CLOCK);

// The clock as PGN's TimeControl tag writes it: "180+2", or "-" for none.
export const timeControlTag = clock => (clock.initialMs ? `${clock.initialMs / 1000}+${clock.incrementMs / 1000}` : '-');
