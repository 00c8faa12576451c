// platform/wasm/page_input.js: the engine's standard input in a Web Worker.
//
// The worker script (web/engine-worker.js) gives the module an object
// Module.pageInput = { bytes: [], waiting: null } and, for each line the page
// posts, appends the line's UTF-8 bytes and a line end, then calls waiting()
// when a read is waiting. Without that object (the bench under node) there is
// no input at all.
mergeInto(LibraryManager.library, {
  // How long a search runs between two turns of the message queue, in ms: short
  // enough that "stop" acts at once for a person, long enough that the turns cost
  // nothing measurable.
  $PAGE_INPUT_TURN_MS: 5,
  $page_input_last_turn: 0,
  $page_input_channel: null,

  page_input_poll__deps: ['$PAGE_INPUT_TURN_MS', '$page_input_last_turn', '$page_input_channel'],
  page_input_poll__sig: 'i',
  page_input_poll: function () {
    const input = Module['pageInput'];
    if (!input) return 0;
    // When the engine's stack is rewound after a turn, the call comes again and
    // must reach handleSleep, which then gives back what the turn found.
    if (Asyncify.state === Asyncify.State.Normal) {
      if (input.bytes.length > 0) return input.bytes.length;
      if (performance.now() - page_input_last_turn < PAGE_INPUT_TURN_MS) return 0;
    }
    // A message to ourselves through a channel queues behind whatever the page
    // has already posted, and no timer clamp delays it.
    return Asyncify.handleSleep(function (wakeUp) {
      if (!page_input_channel) page_input_channel = new MessageChannel();
      page_input_channel.port1.onmessage = function () {
        page_input_last_turn = performance.now();
        wakeUp(input.bytes.length);
      };
      page_input_channel.port2.postMessage(0);
    });
  },

  page_input_wait__deps: ['$page_input_last_turn'],
  page_input_wait__sig: 'vi',
  page_input_wait: function (ms) {
    const input = Module['pageInput'];
    if (!input || (Asyncify.state === Asyncify.State.Normal && input.bytes.length > 0)) return;
    return Asyncify.handleSleep(function (wakeUp) {
      const done = function () {
        clearTimeout(timer);
        if (input.waiting === done) input.waiting = null;
        page_input_last_turn = performance.now();
        wakeUp();
      };
      const timer = setTimeout(done, ms);
      if (!input.waiting) input.waiting = done;
    });
  },

  page_input_read__sig: 'iii',
  page_input_read: function (buf, size) {
    const input = Module['pageInput'];
    if (!input) return 0;
    const take = function () {
      const count = Math.min(size, input.bytes.length);
      HEAPU8.set(input.bytes.splice(0, count), buf);
      return count;
    };
    if (Asyncify.state === Asyncify.State.Normal && input.bytes.length > 0) return take();
    return Asyncify.handleSleep(function (wakeUp) {
      input.waiting = function () {
        input.waiting = null;
        wakeUp(take());
      };
    });
  },
});
