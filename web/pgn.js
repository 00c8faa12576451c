// web/pgn.js: the game tree (game.js) written as PGN and read back from it.
// The writer puts the engine's scores and the clocks into comments as the
// players' pages do ("[%eval 0.35] [%clk 0:02:58]"); the reader takes the
// standard tags, comments, NAGs and variations, and names the line of the first
// thing it cannot read.
import { rootNode, childNode, checkFen, START_FEN } from './game.js';

// The Seven Tag Roster, in its order; other tags follow as given.
const ROSTER = ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'];
const SUFFIX_NAGS = { '!': 1, '?': 2, '!!': 3, '??': 4, '!?': 5, '?!': 6 };
const RESULTS = ['1-0', '0-1', '1/2-1/2', '*'];
const LINE_WIDTH = 79;

// ---------------------------------------------------------------------------
// Writing.
// ---------------------------------------------------------------------------

const quote = value => `"${String(value).replaceAll('\\', '\\\\').replaceAll('"', '\\"')}"`;

// Milliseconds as PGN clocks write them: H:MM:SS, tenths under ten seconds are dropped.
export function clockText(ms) {
  const seconds = Math.max(0, Math.round(ms / 1000));
  const h = Math.floor(seconds / 3600), m = Math.floor(seconds / 60) % 60, s = seconds % 60;
  return `${h}:${String(m).padStart(2, '0')}:${String(s).padStart(2, '0')}`;
}

// A score { cp, mate } for White as [%eval] writes it: pawns, or #moves.
export function evalText({ cp, mate }) {
  return mate !== null && mate !== undefined ? `#${mate}` : (cp / 100).toFixed(2);
}

function commentOf(n) {
  const parts = [];
  if (n.score) parts.push(`[%eval ${evalText(n.score)}]`);
  if (n.clock !== null) parts.push(`[%clk ${clockText(n.clock)}]`);
  if (n.comment) parts.push(n.comment.replaceAll('}', ')'));
  return parts.length ? `{ ${parts.join(' ')} }` : '';
}

// The words of the moves from parent's child first onwards: the child, its
// siblings as variations when withVariations, then the child's continuation.
// stop is the node after which the game ends (a finished game's last move).
function lineWords(parent, first, withVariations, stop, words) {
  let at = parent, child = first, forceNumber = true;
  while (child) {
    const [number, colour] = [Number(at.fen.split(' ')[5]), at.fen.split(' ')[1]];
    if (colour === 'w') words.push(`${number}.`);
    else if (forceNumber) words.push(`${number}...`);
    words.push(child.move.san, ...child.nags.map(nag => `$${nag}`));
    const comment = commentOf(child);
    if (comment) words.push(comment);
    forceNumber = Boolean(comment);
    if (withVariations && at !== stop && child === at.children[0]) {
      for (const other of at.children.slice(1)) {
        words.push('(');
        lineWords(at, other, true, null, words);
        words.push(')');
        forceNumber = true;
      }
    }
    if (child === stop) break;
    at = child;
    child = child.children[0];
  }
}

// The game in PGN. tags: the tags to write (the roster's order first); root:
// the tree; final: the game's last node (null: the main line to its end);
// withVariations: whether the variations are written too.
export function writePgn(tags, root, result, { final = null, withVariations = false } = {}) {
  const all = { ...tags, Result: result };
  if (root.fen !== START_FEN) Object.assign(all, { SetUp: '1', FEN: root.fen });
  const names = [...ROSTER.filter(name => name in all), ...Object.keys(all).filter(name => !ROSTER.includes(name))];
  const lines = names.map(name => `[${name} ${quote(all[name])}]`);
  const words = [];
  const rootComment = commentOf(root);
  if (rootComment) words.push(rootComment);
  if (root !== final && root.children.length) lineWords(root, root.children[0], withVariations, final, words);
  words.push(result);
  // Wrapped at LINE_WIDTH, a comment cut only at its spaces.
  const moveLines = [''];
  for (const word of words.join(' ').replaceAll('( ', '(').replaceAll(' )', ')').split(' ')) {
    const line = moveLines.at(-1);
    if (line && line.length + 1 + word.length > LINE_WIDTH) moveLines.push(word);
    else moveLines[moveLines.length - 1] = line ? `${line} ${word}` : word;
  }
  return `${lines.join('\n')}\n\n${moveLines.join('\n')}\n`;
}

// ---------------------------------------------------------------------------
// Reading.
// ---------------------------------------------------------------------------

// The tokens of a PGN text, each { kind, text, line }; kinds: tag, comment,
// open, close, nag, number, result, move. Throws { line, key, values } on a
// character it cannot place, or a comment or tag that does not end.
function tokens(text) {
  const list = [];
  let line = 1, i = 0;
  const fail = (key, ...values) => { throw { line, key, values }; };
  while (i < text.length) {
    const c = text[i];
    const atLineStart = i === 0 || text[i - 1] === '\n';
    if (c === '\n') { ++line; ++i; continue; }
    if (/\s/.test(c)) { ++i; continue; }
    if (c === '%' && atLineStart) { while (i < text.length && text[i] !== '\n') ++i; continue; }
    if (c === ';') { while (i < text.length && text[i] !== '\n') ++i; continue; }
    if (c === '{') {
      const end = text.indexOf('}', i);
      if (end < 0) fail('pgn_open_comment');
      const body = text.slice(i + 1, end);
      list.push({ kind: 'comment', text: body, line });
      line += body.split('\n').length - 1;
      i = end + 1;
      continue;
    }
    if (c === '[') {
      const match = /^\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\\n]|\\.)*)"\s*\]/.exec(text.slice(i));
      if (!match) fail('pgn_bad_tag');
      list.push({ kind: 'tag', name: match[1], text: match[2].replace(/\\(.)/g, '$1'), line });
      i += match[0].length;
      continue;
    }
    if (c === '(') { list.push({ kind: 'open', line }); ++i; continue; }
    if (c === ')') { list.push({ kind: 'close', line }); ++i; continue; }
    const word = /^[^\s{}()[\];]+/.exec(text.slice(i))[0];
    i += word.length;
    if (/^\$\d+$/.test(word)) list.push({ kind: 'nag', text: word.slice(1), line });
    else if (RESULTS.includes(word)) list.push({ kind: 'result', text: word, line });
    else if (/^\d+\.*$/.test(word)) list.push({ kind: 'number', line });
    else {
      // A move, perhaps glued to its number ("12.Nf3", "12...Nf6") and followed by !, ?.
      const match = /^(?:\d+\.+)?([^!?]+)([!?]{0,2})$/.exec(word);
      if (!match) fail('pgn_bad_word', word);
      list.push({ kind: 'move', text: match[1], line });
      if (match[2]) list.push({ kind: 'nag', text: String(SUFFIX_NAGS[match[2]] ?? 0), line });
    }
  }
  return list;
}

// A comment's text split into its engine score, clock and the words left.
function readComment(n, body) {
  let text = body;
  const evalMatch = /\[%eval\s+(#?)(-?[\d.]+)[^\]]*\]/.exec(text);
  if (evalMatch) {
    const value = Number(evalMatch[2]);
    if (Number.isFinite(value)) {
      n.score = evalMatch[1] ? { cp: Math.sign(value) * 100000, mate: value } : { cp: Math.round(value * 100), mate: null };
    }
  }
  const clockMatch = /\[%clk\s+(\d+):(\d+):(\d+(?:\.\d+)?)\]/.exec(text);
  if (clockMatch) n.clock = Math.round(((+clockMatch[1] * 60 + +clockMatch[2]) * 60 + +clockMatch[3]) * 1000);
  text = text.replace(/\[%[^\]]*\]/g, '').replace(/\s+/g, ' ').trim();
  if (text) n.comment = n.comment ? `${n.comment} ${text}` : text;
}

// Reads the first game of a PGN text. Returns { root, tags, result } or
// { error: { line, key, values } }, the key a text of strings.js.
export function readPgn(text) {
  let list;
  try {
    list = tokens(text.replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n'));
  } catch (error) {
    return { error };
  }
  const tags = {};
  let k = 0;
  for (; k < list.length && list[k].kind === 'tag'; ++k) tags[list[k].name] = list[k].text;
  let root = rootNode(START_FEN);
  if (tags.FEN) {
    const checked = checkFen(tags.FEN);
    if (checked.fault) return { error: { line: 1, key: 'pgn_bad_fen', values: [tags.FEN] } };
    root = rootNode(checked.fen);
  }
  let at = root, result = null, moves = 0;
  const stack = [];
  for (; k < list.length && result === null; ++k) {
    const token = list[k];
    const fail = (key, ...values) => ({ error: { line: token.line, key, values } });
    switch (token.kind) {
      case 'tag':
        if (moves === 0) return fail('pgn_bad_tag');
        result = tags.Result ?? '*';  // the next game's tags: this one ended without its result
        break;
      case 'comment': readComment(at, token.text); break;
      case 'nag': if (at !== root) at.nags.push(Number(token.text)); break;
      case 'number': break;
      case 'open':
        if (at === root) return fail('pgn_bad_variation');
        stack.push(at);
        at = at.parent;
        break;
      case 'close':
        if (stack.length === 0) return fail('pgn_bad_variation');
        at = stack.pop();
        break;
      case 'result':
        if (stack.length) return fail('pgn_bad_variation');
        result = token.text;
        break;
      case 'move': {
        const child = childNode(at, token.text.replace(/^0-0-0/, 'O-O-O').replace(/^0-0/, 'O-O'));
        if (!child) return fail('pgn_bad_move', token.text);
        at = child;
        ++moves;
        break;
      }
    }
  }
  if (stack.length) return { error: { line: list.at(-1)?.line ?? 1, key: 'pgn_bad_variation', values: [] } };
  if (moves === 0 && Object.keys(tags).length === 0) return { error: { line: 1, key: 'pgn_empty', values: [] } };
  result = result ?? tags.Result ?? '*';
  if (!RESULTS.includes(result)) result = '*';
  return { root, tags, result };
}
