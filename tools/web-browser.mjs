// tools/web-browser.mjs: what the page test and the speed comparison share: the
// project's server on a free port, headless Chromium through puppeteer-core
// (installed by the web build in BUILD/npm), and the bench in a worker of the page.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const tools = path.dirname(fileURLToPath(import.meta.url));

// Chromium: the program TAVRENA_CHROMIUM names, else chromium (or
// chromium-browser, google-chrome) on PATH.
export function findChromium() {
  if (process.env.TAVRENA_CHROMIUM) return process.env.TAVRENA_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium found: install it (tools/install-deps.sh web) or name it in TAVRENA_CHROMIUM');
}

// tools/web-server.js serving build on a free port; resolves with { server, url }.
export function startServer(build) {
  const server = spawn(process.execPath, [path.join(tools, 'web-server.js'), build, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.on('data', data => {
      const match = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(data));
      if (match) resolve({ server, url: match[1] });
    });
    server.on('exit', code => reject(new Error(`the server ended (${code})`)));
  });
}

// Headless Chromium with a fresh profile, which close() removes again.
export async function launchChromium(build) {
  const puppeteer = createRequire(path.join(build, 'npm', 'package.json'))('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrena-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses to run as root
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs BUILD/tavrena-bench.js (served at url) in a worker of page at depth (''
// for its default), after the words of options (['--network']), and resolves
// with its totals: { nodes, nps, ms, network } (network: its "Network:" line).
export function benchInWorker(page, url, depth, options = []) {
  return page.evaluate((base, depth, options) => new Promise((resolve, reject) => {
    const words = [...options, ...(depth ? [String(depth)] : [])];
    const script = `self.Module = { arguments: ${JSON.stringify(words)},
                    print: line => postMessage(line), locateFile: name => new URL(name, ${JSON.stringify(base)}).href };
                    importScripts(new URL('tavrena-bench.js', ${JSON.stringify(base)}).href);`;
    const worker = new Worker(URL.createObjectURL(new Blob([script], { type: 'text/javascript' })));
    const totals = {};
    worker.onerror = event => reject(new Error(event.message));
    worker.onmessage = ({ data }) => {
      if (String(data).startsWith('Network: ')) totals.network = String(data).slice(9);
      const match = /^(Nodes searched|Nodes\/second|Time \(ms\)): (\d+)/.exec(data);
      if (!match) return;
      totals[{ 'Nodes searched': 'nodes', 'Nodes/second': 'nps', 'Time (ms)': 'ms' }[match[1]]] = Number(match[2]);
      if (match[1] === 'Time (ms)') {
        worker.terminate();
        resolve(totals);
      }
    };
  }), url, depth, options);
}
