#!/usr/bin/env node
// tools/web-speed-compare.mjs [WEB_BUILD] [NATIVE_BUILD] [RUNS]: the bench's nodes
// per second of the browser build in headless Chromium beside the native
// program's, side by side: RUNS pairs (5 by default), the native bench and the
// browser's in turn, each at the bench's default depth, after one short run in
// the browser to let it settle. Prints each pair, the medians and their ratio.
// The builds default to build/web and build/release. With NETWORK=1 in the
// environment both benches evaluate with the built-in network. A developer tool:
// on a shared machine single runs vary by a fifth or more, so compare medians.
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, launchChromium, benchInWorker } from './web-browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const web = path.resolve(process.argv[2] ?? path.join(root, 'build', 'web'));
const native = path.resolve(process.argv[3] ?? path.join(root, 'build', 'release'));
const runs = Number(process.argv[4] ?? 5);
const options = process.env.NETWORK === '1' ? ['--network'] : [];

function nativeBench() {
  const run = spawnSync(path.join(native, 'tavrena-bench'), options, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${native}/tavrena-bench failed: ${run.stderr}`);
  return { nodes: Number(/Nodes searched: (\d+)/.exec(run.stdout)[1]), nps: Number(/Nodes\/second: (\d+)/.exec(run.stdout)[1]) };
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const millions = nps => (nps / 1e6).toFixed(2);

const { server, url } = await startServer(web);
const chromium = await launchChromium(web);
try {
  const page = await chromium.browser.newPage();
  await page.goto(url);
  await benchInWorker(page, url, 5, options);
  const pairs = [];
  for (let run = 1; run <= runs; ++run) {
    const own = nativeBench();
    const browser = await benchInWorker(page, url, '', options);
    if (own.nodes !== browser.nodes) throw new Error(`node totals differ: ${own.nodes} native, ${browser.nodes} browser`);
    pairs.push([own.nps, browser.nps]);
    console.log(`run ${run}: native ${millions(own.nps)} Mnps, browser ${millions(browser.nps)} Mnps, ` +
                `ratio ${(browser.nps / own.nps).toFixed(2)}`);
  }
  const nativeMedian = median(pairs.map(p => p[0])), browserMedian = median(pairs.map(p => p[1]));
  console.log(`medians of ${runs}: native ${millions(nativeMedian)} Mnps, browser ${millions(browserMedian)} Mnps, ` +
              `ratio ${(browserMedian / nativeMedian).toFixed(2)} (median of the pairs' ratios ` +
              `${median(pairs.map(([a, b]) => b / a)).toFixed(2)})`);
} finally {
  await chromium.close();
  server.kill();
}
