// web/view.js: the parts of the page drawn from the game and the engine's
// lines: the move list with its variations, the lines, the score bar, the
// clocks and the review's summary. It draws and reads no state of its own; the
// caller passes what to show and hears of clicks.
import { sanLine } from './game.js';
import { t, currentLanguage, localSan } from './strings.js';
import { MARKS, scoreCp } from './review.js';

const $ = id => document.getElementById(id);
const make = (tag, className, text) => Object.assign(document.createElement(tag), { className, textContent: text ?? '' });

// A score { cp, mate } for White as the page shows it: "+0,35", "−1.20", "+mate en 3".
export function scoreText({ cp, mate }) {
  if (mate !== null && mate !== undefined) return `${mate > 0 ? '+' : '−'}${t('mate_in', Math.abs(mate))}`;
  const pawns = cp / 100;
  const text = Math.abs(pawns).toLocaleString(currentLanguage(), { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  return (pawns > 0 ? '+' : pawns < 0 ? '−' : '') + text;
}

const symbolOf = mark => MARKS.find(m => m.mark === mark)?.symbol ?? '';

// The move list: the main line as numbered moves, each variation in a block
// under the move it replaces, nested ones in brackets. Every move is a button
// that names its node through onPick. current is the node shown.
export function drawMoves(root, final, current, onPick) {
  const box = $('moves');
  const nodes = [];
  const moveButton = (n, main) => {
    const button = make('button', `move ${main ? 'main' : 'var'}${n === current ? ' current' : ''}`,
                        localSan(n.move.san) + symbolOf(n.review?.mark));
    button.type = 'button';
    button.dataset.san = n.move.san;
    button.dataset.node = String(nodes.push(n) - 1);
    if (n.review?.mark) button.classList.add(`mark-${n.review.mark}`);
    return button;
  };
  const numberOf = n => `${n.fen.split(' ')[5]}${n.fen.split(' ')[1] === 'w' ? '.' : '…'}`;
  // A variation from parent beginning with first, into container.
  const variation = (parent, first, container, depth) => {
    let at = parent, child = first, number = true;
    while (child) {
      if (number || at.fen.split(' ')[1] === 'w') container.append(make('span', 'number', numberOf(at)));
      container.append(moveButton(child, false));
      number = false;
      for (const other of at.children.slice(1)) {
        if (child !== at.children[0]) break;
        const nested = make('span', 'nested');
        nested.append('(');
        variation(at, other, nested, depth + 1);
        nested.append(')');
        container.append(nested);
        number = true;
      }
      at = child;
      child = child.children[0];
    }
  };
  const rows = [];
  let at = root;
  while (at !== final && at.children.length) {
    const child = at.children[0];
    const white = at.fen.split(' ')[1] === 'w';
    if (white || rows.length === 0 || rows.at(-1).dataset.full) {
      const row = make('div', 'row');
      row.append(make('span', 'number', at.fen.split(' ')[5] + '.'));
      if (!white) row.append(make('span', 'gap', '…'));
      rows.push(row);
    }
    rows.at(-1).append(moveButton(child, true));
    if (!white) rows.at(-1).dataset.full = '1';
    for (const other of at.children.slice(1)) {
      const block = make('div', 'variation');
      variation(at, other, block, 1);
      block.dataset.full = '1';  // Black's answer in the main line opens a row of its own
      rows.push(block);
    }
    at = child;
  }
  // Moves tried after a finished game's end: variations of the last position.
  if (final) {
    for (const other of final.children) {
      const block = make('div', 'variation');
      variation(final, other, block, 1);
      rows.push(block);
    }
  }
  box.replaceChildren(...rows);
  box.onclick = event => {
    const button = event.target.closest('button.move');
    if (button) onPick(nodes[Number(button.dataset.node)]);
  };
  // The move shown kept in sight inside the list, without scrolling the page.
  const shown = box.querySelector('.current');
  if (shown) {
    const [list, item] = [box.getBoundingClientRect(), shown.getBoundingClientRect()];
    if (item.top < list.top || item.bottom > list.bottom) box.scrollTop += item.top - list.top - list.height / 2;
    if (item.left < list.left || item.right > list.right) box.scrollLeft += item.left - list.left - list.width / 2;
  }
}

// The engine's lines: [{ depth, score, pv }] from the position fen.
export function drawLines(fen, lines) {
  const items = lines.map(line => {
    const item = make('li', 'line');
    item.append(make('span', 'score', line.score ? scoreText(line.score) : ''), ' ',
                make('span', 'depth', line.depth ? t('depth', line.depth) : ''), ' ',
                make('span', 'pv', sanLine(fen, line.pv, localSan)));
    item.dataset.pv = line.pv.join(' ');
    return item;
  });
  $('lines').replaceChildren(...items);
}

// The bar beside the board: White's share from the bottom (the board's
// orientation turns it), by the score { cp, mate } for White, or even.
export function drawScoreBar(score, orientation) {
  const cp = score ? scoreCp(score) : 0;
  const white = 50 + 50 * (2 / (1 + Math.exp(-0.00368208 * cp)) - 1);
  const bar = $('score-bar');
  bar.querySelector('.white-share').style.height = `${white.toFixed(1)}%`;
  bar.classList.toggle('flipped', orientation === 'black');
  bar.title = score ? scoreText(score) : '';
  bar.dataset.white = white.toFixed(1);
}

// The clocks and the names at the board's top and bottom.
export function drawPlayers({ orientation, names, faces, running, low }) {
  const bottom = orientation, top = orientation === 'white' ? 'black' : 'white';
  for (const [place, side] of [['top', top], ['bottom', bottom]]) {
    $(`name-${place}`).textContent = names[side];
    const clock = $(`clock-${place}`);
    clock.textContent = faces[side] ?? '';
    clock.hidden = faces[side] === null;
    clock.dataset.side = side;
    clock.classList.toggle('running', running === side);
    clock.classList.toggle('low', low === side);
  }
}

// The review's summary: accuracy and marks for each side, or nothing.
export function drawReview(summary) {
  const box = $('review-summary');
  if (!summary) {
    box.replaceChildren();
    return;
  }
  const rows = ['white', 'black'].map(side => {
    const row = make('p', 'review-side');
    row.dataset.side = side;
    const accuracy = summary.accuracy[side];
    row.append(make('strong', '', t(side === 'white' ? 'whites' : 'blacks')), ' ',
               make('span', 'accuracy', accuracy === null ? '–' : t('accuracy', accuracy.toFixed(1))), ' ',
               make('span', 'counts', t('mark_counts', summary.counts[side].inaccuracy, summary.counts[side].mistake,
                                        summary.counts[side].blunder)));
    if (accuracy !== null) row.querySelector('.accuracy').dataset.value = accuracy.toFixed(1);
    return row;
  });
  box.replaceChildren(...rows);
}
