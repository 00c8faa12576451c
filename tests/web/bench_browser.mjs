// tests/web/bench_browser.mjs BUILD DEPTH EXPECTED: the bench with the network in
// a worker of headless Chromium, as the page runs the engine: its node count
// must be every other build's, on WebAssembly's vectors.
import assert from 'node:assert/strict';
import { startServer, launchChromium, benchInWorker } from '../../tools/web-browser.mjs';

const [build, depth, expected] = process.argv.slice(2);
const { server, url } = await startServer(build);
const chromium = await launchChromium(build);
try {
  const page = await chromium.browser.newPage();
  await page.goto(url + 'site/manifest.webmanifest');
  const totals = await benchInWorker(page, url, depth, ['--network']);
  assert.equal(totals.nodes, Number(expected), 'the network bench in the browser');
  assert.match(totals.network ?? '', /simd128 arithmetic$/);
  console.log(`network bench in Chromium: ${totals.nodes} nodes, ${totals.nps} nps (${totals.network})`);
} finally {
  await chromium.close();
  server.kill();
}
