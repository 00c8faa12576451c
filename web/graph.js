// web/graph.js: the graph of the engine's evaluation over the game, drawn in
// SVG. One point per position that has a score; White's advantage up, Black's
// down, scores beyond CLIP_PAWNS (and mates) drawn at the edge. The review's
// marks show as dots, the position on the board as a vertical line, and a
// click names the position under it.

const SVG = 'http://www.w3.org/2000/svg';
const WIDTH = 300, HEIGHT = 100;   // the drawing's own units; CSS scales it
const CLIP_PAWNS = 5;
const MARGIN = 3;                  // keeps the dots at the ends inside the box

function element(name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  return node;
}

// The height of a score in centipawns (White's view): 0 at the top, HEIGHT at the bottom.
function heightOf(centipawns) {
  const pawns = Math.max(-CLIP_PAWNS, Math.min(CLIP_PAWNS, centipawns / 100));
  return HEIGHT / 2 - (pawns / CLIP_PAWNS) * (HEIGHT / 2);
}

const stepOf = count => (WIDTH - 2 * MARGIN) / Math.max(count - 1, 20);

// Draws points (one per position of the main line from the first: { cp, mark },
// cp centipawns for White or null, mark a review mark or null) into svg, with
// the position at index current marked. onPick(index) hears of a click.
export function drawGraph(svg, points, current, onPick) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.append(element('rect', { x: 0, y: 0, width: WIDTH, height: HEIGHT / 2, class: 'graph-white' }));
  svg.append(element('rect', { x: 0, y: HEIGHT / 2, width: WIDTH, height: HEIGHT / 2, class: 'graph-black' }));
  svg.append(element('line', { x1: 0, y1: HEIGHT / 2, x2: WIDTH, y2: HEIGHT / 2, class: 'graph-axis' }));
  const step = stepOf(points.length);
  const xOf = i => MARGIN + i * step;
  svg.onclick = event => {
    const box = svg.getBoundingClientRect();
    const x = ((event.clientX - box.left) / box.width) * WIDTH;
    const index = Math.round((x - MARGIN) / step);
    if (index >= 0 && index < points.length) onPick(index);
  };
  if (current >= 0 && current < points.length) {
    svg.append(element('line', { x1: xOf(current), y1: 0, x2: xOf(current), y2: HEIGHT, class: 'graph-cursor' }));
  }
  const drawn = [];
  points.forEach(({ cp }, i) => {
    if (cp !== null) drawn.push([xOf(i), heightOf(cp), i]);
  });
  if (drawn.length === 0) return;
  const line = drawn.map(([x, y]) => `${x.toFixed(1)},${y.toFixed(1)}`).join(' ');
  svg.append(element('polygon', {
    points: `${drawn[0][0].toFixed(1)},${HEIGHT / 2} ${line} ${drawn.at(-1)[0].toFixed(1)},${HEIGHT / 2}`,
    class: 'graph-area',
  }));
  svg.append(element('polyline', { points: line, class: 'graph-line' }));
  for (const [x, y, i] of drawn) {
    const mark = points[i].mark;
    if (mark) svg.append(element('circle', { cx: x, cy: y, r: 2.2, class: `graph-mark mark-${mark}`, 'data-index': i }));
  }
}
