// web/engine-worker.js: the engine in a Web Worker. The page posts UCI lines and
// gets back each line the engine writes. The engine (tavrena.js, tavrena.wasm)
// reads the lines through Module.pageInput (platform/wasm/page_input.js) and
// writes through Module.print, one finished line at a time.
'use strict';

const encoder = new TextEncoder();

self.Module = {
  pageInput: { bytes: [], waiting: null },
  print: line => postMessage(line),
  printErr: line => postMessage('info string ' + line),
};

self.onmessage = ({ data: line }) => {
  const input = self.Module.pageInput;
  for (const byte of encoder.encode(line + '\n')) input.bytes.push(byte);
  if (input.waiting) input.waiting();
};

importScripts('tavrena.js');
