// The page around the game: its saves in the browser's storage, the command line from the address,
// touch and full screen on a phone, the loading and rotate covers, and what a test can read.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const progress = loading.querySelector('progress');
  const notice = document.getElementById('notice');
  const failure = document.getElementById('failure');
  const keys = document.getElementById('keys');
  const pageStart = performance.now();
  // The player's saves persist; a bot or a replay plays in a folder of its own that the page forgets.
  const SAVES = '/save';
  const scratch = params.has('autoplay') || params.has('autoplay-level') || params.has('replay');

  function say(text) {
    notice.textContent = text;
    notice.classList.add('shown');
    setTimeout(() => notice.classList.remove('shown'), 9000);
  }

  // --- The command line ------------------------------------------------------------------------
  function argumentsFromAddress() {
    const args = ['--data-dir', scratch ? '/tmp/street-level' : SAVES];
    const number = (name) => {
      const v = params.get(name);
      return v !== null && /^[0-9]{1,9}$/.test(v) ? v : null;
    };
    if (params.has('autoplay')) {
      args.push('--autoplay');
      if (number('autoplay')) args.push('--autoplay-to', number('autoplay'));
    }
    if (number('autoplay-level')) args.push('--autoplay-level', number('autoplay-level'));
    if (number('seed')) args.push('--seed', number('seed'));
    if (params.has('replay')) args.push('--replay', '/tmp/replay.slrec');
    if (params.has('verbose')) args.push('--verbose');
    return args;
  }

  // --- Saves -----------------------------------------------------------------------------------
  // The settings file lives in memory (MEMFS) and is copied to IndexedDB after each committed
  // write. Writes in one frame make one copy, started once the frame's script returns; a write
  // while a copy runs makes one more copy after it, so the last write is always on its way.
  // writes: committed since the page opened; durableWrites: how many of them are in IndexedDB.
  const saves = { persistent: false, syncing: false, again: false, synced: 0, failed: 0, pending: false,
    writes: 0, durableWrites: 0 };

  function copyOut() {
    saves.pending = false;
    if (!saves.persistent) return;
    if (saves.syncing) {
      saves.again = true;
      return;
    }
    saves.syncing = true;
    const upTo = saves.writes;
    FS.syncfs(false, (err) => {
      saves.syncing = false;
      if (err) {
        saves.failed++;
        if (saves.failed === 1) say('Your progress could not be saved in this browser; it lasts until the page closes.');
      } else {
        saves.synced++;
        saves.durableWrites = upTo;
      }
      if (saves.again) {
        saves.again = false;
        copyOut();
      }
    });
  }

  function mountSaves() {
    FS.mkdirTree('/tmp/street-level');
    if (scratch) return;
    FS.mkdir(SAVES);
    let mounted = false;
    try {
      if (typeof indexedDB !== 'undefined') {
        FS.mount(IDBFS, {}, SAVES);
        mounted = true;
      }
    } catch (e) {
      mounted = false;
    }
    if (!mounted) {
      say('This browser keeps no saves for this page (private browsing?): progress lasts until the page closes.');
      return;
    }
    // Asks the browser not to evict this site's storage under pressure (granted or not, silently).
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    // The saved files are read in before the game's first frame.
    addRunDependency('saves');
    FS.syncfs(true, (err) => {
      if (err) {
        say('This browser keeps no saves for this page (private browsing?): progress lasts until the page closes.');
      } else {
        saves.persistent = true;
      }
      removeRunDependency('saves');
    });
  }

  // A bot or replay run's recording comes from the address given (same origin only).
  function fetchReplay() {
    const file = params.get('replay');
    if (!file) return;
    const url = new URL(file, location.href);
    if (url.origin !== location.origin) {
      fail('A replay is only read from this page\'s own site.');
      return;
    }
    addRunDependency('replay');
    fetch(url).then((r) => {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then((bytes) => {
      FS.writeFile('/tmp/replay.slrec', new Uint8Array(bytes));
      removeRunDependency('replay');
    }).catch((e) => fail('Could not read the replay ' + file + ' (' + e.message + ').'));
  }

  function fail(text) {
    failure.textContent = text;
    failure.style.display = 'flex';
  }

  // --- Touch, full screen, sound ---------------------------------------------------------------
  let firstTouch = true;
  let lastPointerTouch = false;
  function onFirstGesture(e) {
    if (e.type !== 'keydown' || !lastPointerTouch) lastPointerTouch = e.pointerType === 'touch' || e.type === 'touchend';
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
    if (!firstTouch || !lastPointerTouch) return;
    firstTouch = false;
    const root = document.documentElement;
    const full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !document.fullscreenElement) {
      Promise.resolve(full.call(root, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
        .catch(() => {});
    }
  }
  // A touch counts as the player's gesture (which sound and full screen need) when it ends.
  for (const type of ['pointerup', 'touchend', 'keydown']) document.addEventListener(type, onFirstGesture, { passive: true, capture: true });
  // The browser's own gestures (scrolling, pinch and double-tap zoom, long-press menus) never start
  // on the game.
  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  for (const type of ['touchmove', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu'])
    document.addEventListener(type, stop, { passive: false });
  document.addEventListener('touchend', (e) => {
    // A double tap zooms in some browsers unless its second touch is cancelled.
    stop(e);
    lastPointerTouch = true;
    focusKeysIfAsked();
  }, { passive: false });

  // A phone shows its keyboard only for a focused text field: while the game asks for text, a touch
  // focuses a hidden one, and what is typed there goes to the game as typed text.
  function focusKeysIfAsked() {
    if (!running || !lastPointerTouch) return;
    if (Module._sl_text_input()) {
      if (document.activeElement !== keys) keys.focus({ preventScroll: true });
    } else if (document.activeElement === keys) {
      keys.blur();
    }
  }
  keys.addEventListener('input', () => {
    if (keys.value) Module.ccall('sl_text', null, ['string'], [keys.value]);
    keys.value = '';
  });
  // The field is kept empty, so a phone keyboard's Backspace and Enter arrive as edits that would
  // change nothing: they are handed to the game as those keys (and not as the key events some
  // keyboards also send, which reach the game on their own).
  keys.addEventListener('beforeinput', (e) => {
    if (e.inputType === 'deleteContentBackward') {
      e.preventDefault();
      Module._sl_text_key(0);
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      e.preventDefault();
      Module._sl_text_key(1);
    }
  });
  // The field's printable keys reach the game as its input events, not a second time as keys;
  // Backspace, Enter and the like go on to the game.
  keys.addEventListener('keypress', (e) => e.stopPropagation());
  keys.addEventListener('keydown', (e) => {
    if (e.key && e.key.length === 1) e.stopPropagation();
    // A real Backspace or Enter goes on to the game as a key; its edit of the field is not wanted.
    if (e.key === 'Backspace' || e.key === 'Enter') e.preventDefault();
  });

  // --- What the page and a test can read -------------------------------------------------------
  // The game's functions can be called once its code is compiled and started, not before.
  let running = false;
  function readState() {
    return JSON.parse(UTF8ToString(Module._sl_state()));
  }
  window.streetLevel = {
    build: document.querySelector('meta[name="street-level-build"]').content,
    saves,
    firstFrameMs: null,
    state: () => (running ? readState() : { frame: 0, scene: '', loads: 0, textInput: false, ended: -1 }),
    query: (line) => Module.ccall('sl_query', 'string', ['string'], [line]),
    frameTimes: (from) => Module.ccall('sl_frame_times', 'string', ['number'], [from || 0])
      .split(',').filter((s) => s.length).map(Number),
  };

  function watchFirstFrame() {
    if (running && readState().frame > 0) {
      window.streetLevel.firstFrameMs = performance.now() - pageStart;
      loading.style.display = 'none';
      requestAnimationFrame(watchTextInput);
      return;
    }
    requestAnimationFrame(watchFirstFrame);
  }

  // The game asks for text a frame after the tap on its field: the keyboard is called for then,
  // while the tap still counts as the player's gesture (some browsers need a second tap).
  let takingText = false;
  function watchTextInput() {
    const now = Module._sl_text_input() === 1;
    if (now !== takingText) {
      takingText = now;
      focusKeysIfAsked();
    }
    requestAnimationFrame(watchTextInput);
  }

  window.Module = {
    canvas,
    arguments: argumentsFromAddress(),
    preRun: [mountSaves, fetchReplay],
    onRuntimeInitialized: () => {
      running = true;
      requestAnimationFrame(watchFirstFrame);
    },
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      // The game's own message when it cannot start (a replay refused, say): shown, not just logged.
      if (text.startsWith('street-level: ') && !window.streetLevel.firstFrameMs) {
        loading.style.display = 'none';
        fail(text.slice('street-level: '.length));
      }
    },
    setStatus: (text) => {
      const m = /\(([0-9]+)\/([0-9]+)\)/.exec(text || '');
      if (m) progress.value = Number(m[1]) / Math.max(1, Number(m[2]));
      if (text) loadingText.textContent = text.replace(/\([0-9/]+\)/, '').trim() || 'Loading…';
    },
    slBotSpeed: Number(params.get('speed')) || 1,
    slSaveWritten: () => {
      saves.writes++;
      if (saves.pending) return;
      saves.pending = true;
      queueMicrotask(copyOut);
    },
    onAbort: (what) => fail('The game stopped (' + what + '). Reload the page to start again.'),
  };

  // Closing or hiding the page copies out anything still in memory.
  document.addEventListener('visibilitychange', () => { if (document.hidden && saves.persistent) copyOut(); });

  if ('serviceWorker' in navigator && !params.has('no-offline')) {
    window.addEventListener('load', () => navigator.serviceWorker.register('service-worker.js').catch(() => {}));
  }
})();
