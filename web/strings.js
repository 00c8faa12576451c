// web/strings.js: every word the page shows, one table per language (Spanish
// first, English second), and the one function that looks them up. A text that
// takes values has them as {0}, {1} in the order they are passed.

export const LANGUAGES = ['es', 'en'];

const STRINGS = {
  es: {
    title: 'Tavrena: ajedrez en el navegador',
    switch_language: 'English',
    switch_language_hint: 'Show the page in English',
    new_game: 'Nueva partida',
    take_back: 'Atrás',
    flip: 'Girar tablero',
    side: 'Juegas con',
    white: 'blancas',
    black: 'negras',
    level: 'Nivel',
    level_seconds: '{0} s por jugada',
    level_elo_beginner: 'Elo {0}: principiante',
    level_elo_club: 'Elo {0}: jugador de club',
    level_elo_strong: 'Elo {0}: jugador fuerte',
    analyse: 'Analizar',
    stop: 'Parar',
    move_input: 'Jugada',
    move_input_hint: 'e4, Cf3, e7e8d…',
    play: 'Jugar',
    fen_input: 'Posición (FEN)',
    fen_load: 'Cargar',
    pgn_copy: 'Copiar PGN',
    pgn_download: 'Descargar PGN',
    pgn_copied: 'PGN copiado.',
    engine_line: 'La línea de Tavrena',
    moves: 'Jugadas',
    graph: 'Evaluación',
    graph_hint: 'Arriba: mejor para las blancas. Abajo: mejor para las negras.',
    promotion: 'Coronar',
    piece_q: 'Dama',
    piece_r: 'Torre',
    piece_b: 'Alfil',
    piece_n: 'Caballo',
    pgn_person: 'Persona',
    depth: 'prof. {0}',
    mate_in: 'mate en {0}',
    status_your_move: 'Tu turno: juegas con {0}.',
    status_thinking: 'Tavrena piensa…',
    status_analysing: 'Análisis: mueve las piezas de los dos bandos; Tavrena analiza cada posición.',
    status_loading: 'Cargando el motor…',
    status_checkmate: 'Jaque mate: ganan las {0}.',
    status_stalemate: 'Tablas: rey ahogado.',
    status_repetition: 'Tablas: la misma posición tres veces.',
    status_material: 'Tablas: no queda material para dar mate.',
    status_fifty: 'Tablas: cincuenta jugadas sin captura ni movimiento de peón.',
    bad_move: 'La jugada «{0}» no es legal aquí. La partida sigue igual.',
    bad_fen: 'Esa posición no se puede jugar: {0}. La partida sigue igual.',
    fen_not_a_position: 'no es un FEN',
    fen_side_in_check: 'el bando que no juega está en jaque',
    fen_game_over: 'la partida ya ha terminado en esa posición',
    engine_bad_move: 'El motor ha respondido con una jugada ilegal ({0}).',
    engine_failed: 'El motor no ha podido arrancar: {0}',
    piece_letters: { K: 'R', Q: 'D', R: 'T', B: 'A', N: 'C' },
  },
  en: {
    title: 'Tavrena: chess in the browser',
    switch_language: 'Español',
    switch_language_hint: 'Ver la página en español',
    new_game: 'New game',
    take_back: 'Take back',
    flip: 'Flip board',
    side: 'You play',
    white: 'white',
    black: 'black',
    level: 'Level',
    level_seconds: '{0} s a move',
    level_elo_beginner: 'Elo {0}: beginner',
    level_elo_club: 'Elo {0}: club player',
    level_elo_strong: 'Elo {0}: strong player',
    analyse: 'Analyse',
    stop: 'Stop',
    move_input: 'Move',
    move_input_hint: 'e4, Nf3, e7e8q…',
    play: 'Play',
    fen_input: 'Position (FEN)',
    fen_load: 'Load',
    pgn_copy: 'Copy PGN',
    pgn_download: 'Download PGN',
    pgn_copied: 'PGN copied.',
    engine_line: 'Tavrena’s line',
    moves: 'Moves',
    graph: 'Evaluation',
    graph_hint: 'Up: better for White. Down: better for Black.',
    promotion: 'Promote to',
    piece_q: 'Queen',
    piece_r: 'Rook',
    piece_b: 'Bishop',
    piece_n: 'Knight',
    pgn_person: 'Person',
    depth: 'depth {0}',
    mate_in: 'mate in {0}',
    status_your_move: 'Your move: you play {0}.',
    status_thinking: 'Tavrena is thinking…',
    status_analysing: 'Analysis: move the pieces of both sides; Tavrena analyses each position.',
    status_loading: 'Loading the engine…',
    status_checkmate: 'Checkmate: {0} wins.',
    status_stalemate: 'Draw: stalemate.',
    status_repetition: 'Draw: the same position three times.',
    status_material: 'Draw: too little material to mate.',
    status_fifty: 'Draw: fifty moves without a capture or a pawn move.',
    bad_move: 'The move “{0}” is not legal here. The game is as it was.',
    bad_fen: 'That position cannot be played: {0}. The game is as it was.',
    fen_not_a_position: 'it is not a FEN',
    fen_side_in_check: 'the side not to move is in check',
    fen_game_over: 'the game is already over in that position',
    engine_bad_move: 'The engine answered with an illegal move ({0}).',
    engine_failed: 'The engine could not start: {0}',
    piece_letters: { K: 'K', Q: 'Q', R: 'R', B: 'B', N: 'N' },
  },
};

let language = 'es';

export function setLanguage(lang) {
  if (LANGUAGES.includes(lang)) language = lang;
}

export function currentLanguage() {
  return language;
}

// The text of key in the current language, with {0}, {1}... replaced by values.
export function t(key, ...values) {
  const text = STRINGS[language][key] ?? STRINGS.es[key];
  if (typeof text !== 'string') return text;
  return text.replace(/\{(\d)\}/g, (_, i) => String(values[Number(i)]));
}

// A move in standard notation (English letters, as chess.js and PGN write it)
// with the piece letters of the current language.
export function localSan(san) {
  const letters = STRINGS[language].piece_letters;
  return san.replace(/[KQRBN]/g, letter => letters[letter]);
}

// A typed move in the current language's letters back to English letters;
// coordinates (e2e4, e7e8q) are left alone.
export function englishSan(text) {
  const letters = STRINGS[language].piece_letters;
  const back = Object.fromEntries(Object.entries(letters).map(([english, local]) => [local, english]));
  if (/^[a-h][1-8][a-h][1-8][a-zA-Z]?$/.test(text)) return text;
  return text.replace(/[A-Z]/g, letter => back[letter] ?? letter);
}
