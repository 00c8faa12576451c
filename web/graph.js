// web/graph.js: the graph of the engine's evaluation over the game, drawn in SVG.
// One point per move that has a score; White's advantage up, Black's down, with
// scores beyond CLIP_PAWNS (and mates) drawn at the edge.

const SVG = 'http://www.w3.org/2000/svg';
const WIDTH = 300, HEIGHT = 100;   // the drawing's own units; CSS scales it
const CLIP_PAWNS = 5;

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

// Draws scores (one per position of the game from the first, centipawns for
// White, null where none) into svg; the latest score is marked with a dot.
export function drawGraph(svg, scores) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.append(element('rect', { x: 0, y: 0, width: WIDTH, height: HEIGHT / 2, class: 'graph-white' }));
  svg.append(element('rect', { x: 0, y: HEIGHT / 2, width: WIDTH, height: HEIGHT / 2, class: 'graph-black' }));
  svg.append(element('line', { x1: 0, y1: HEIGHT / 2, x2: WIDTH, y2: HEIGHT / 2, class: 'graph-axis' }));
  const MARGIN = 3;  // keeps the dot of the last move inside the box
  const step = (WIDTH - 2 * MARGIN) / Math.max(scores.length - 1, 20);
  const points = [];
  scores.forEach((score, i) => {
    if (score !== null) points.push([MARGIN + i * step, heightOf(score)]);
  });
  if (points.length === 0) return;
  const line = points.map(([x, y]) => `${x.toFixed(1)},${y.toFixed(1)}`).join(' ');
  svg.append(element('polygon', {
    points: `${points[0][0].toFixed(1)},${HEIGHT / 2} ${line} ${points[points.length - 1][0].toFixed(1)},${HEIGHT / 2}`,
    class: 'graph-area',
  }));
  svg.append(element('polyline', { points: line, class: 'graph-line' }));
  const [x, y] = points[points.length - 1];
  svg.append(element('circle', { cx: x, cy: y, r: 2.5, class: 'graph-now' }));
}
