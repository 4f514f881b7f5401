// The page around the game (runs before the module starts): its command line from the address,
// the preferences kept in IndexedDB (and a write-out that fails there), the drawing buffer's
// scale, the browser's back button as the back key, the notices, the service worker, and the
// figures a test reads (window.quillmere).
(function () {
  'use strict';
  var page = (window.quillmere = {
    firstFrameMs: null,
    status: null,
    storage: 'pending', // 'indexeddb', or 'memory' when the browser refuses storage
    syncs: 0, // write-outs carried to IndexedDB
    syncFailures: 0,
    syncTimeoutMs: 10000, // a sync without an answer by then has failed
    errors: [],
    privateWindow: false,
    mayLeave: false // the back key on the main menu: the next back press leaves the page
  });

  // Address options, as on the desktop's command line: ?level=2, ?scene=Scenes/Sandbox,
  // ?replay=/assets/replays/Level1.json&dt=0.0166667&frames=1500&trace=/trace.jsonl
  var options = ['scene', 'level', 'replay', 'dt', 'frames', 'trace', 'services', 'player', 'stats', 'leave-out-unchanged'];
  var flags = ['stats', 'leave-out-unchanged']; // options without a value
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (options.indexOf(key) < 0) return;
    args.push('--' + key);
    if (flags.indexOf(key) < 0) args.push(value);
  });
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (/^(error|quillmere):/.test(line)) {
      page.errors.push(line);
      console.error(line);
    } else {
      console.log(line);
    }
  };

  var noticeShown = {};
  var noticeTimer = 0;
  function notify(key, text, options) {
    if (noticeShown[key] && !(options && options.again)) return; // most notices once a visit
    noticeShown[key] = true;
    var box = document.getElementById('notice');
    if (!box) return;
    box.textContent = text;
    box.style.display = 'block';
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { box.style.display = 'none'; }, 8000);
  }

  // SDL keeps the preferences under /libsdl: that folder is IndexedDB's, loaded before main.
  function refuseStorage(reason) {
    page.storage = 'memory';
    console.log('storage refused, playing in memory: ' + reason);
    notify('storage', 'This browser keeps no data for this page: your progress lasts until the tab is closed.');
  }
  // A private window keeps IndexedDB in memory and throws it away with the window, without a word.
  // Browsers hide it on purpose; what gives it away where it can: no service workers on a secure
  // page (Firefox), or a store far smaller than any disk's (older Chromium, Safari).
  var PrivateQuotaBytes = 150 * 1048576;
  function tellIfPrivate() {
    var tell = function () {
      page.privateWindow = true;
      notify('private', 'This looks like a private window: your progress is kept only until it is closed.');
    };
    if (window.isSecureContext && !('serviceWorker' in navigator)) return tell();
    if (!navigator.storage || !navigator.storage.estimate) return;
    navigator.storage.estimate().then(function (estimate) {
      if (estimate && estimate.quota && estimate.quota < PrivateQuotaBytes) tell();
    }, function () {});
  }
  Module.preRun = (Module.preRun || []).concat(function () {
    var folder = '/libsdl';
    FS.mkdir(folder);
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      refuseStorage(e && e.message);
      return;
    }
    watchTransactions();
    addRunDependency('quillmere-storage');
    var loaded = function (err) {
      if (err) {
        try { FS.unmount(folder); } catch (e) { /* not mounted */ }
        refuseStorage(err && (err.message || err.name || String(err)));
      } else {
        page.storage = 'indexeddb';
        tellIfPrivate();
      }
      removeRunDependency('quillmere-storage');
    };
    try {
      FS.syncfs(true, loaded);
    } catch (e) {
      loaded(e);
    }
  });

  // Emscripten's IndexedDB file system waits for a write transaction's complete or error event
  // only: a full store (the origin's quota) ends the transaction with an abort, and a request's
  // error is lost on the way (it reports success at the end). Either would leave a sync without
  // its answer, or with a wrong one. Each transaction it opens is watched here as well, and the
  // first word on it wins.
  function watchTransactions() {
    var reconcile = IDBFS.reconcile;
    IDBFS.reconcile = function (src, dst, callback) {
      var answered = false;
      var answer = function (err) {
        if (answered) return;
        answered = true;
        callback(err);
      };
      var db = src.type === 'remote' ? src.db : dst.db;
      var open = db.transaction;
      db.transaction = function () {
        var transaction = open.apply(db, arguments);
        transaction.addEventListener('error', function (event) {
          answer(event.target.error || new DOMException('refused', 'UnknownError'));
        });
        transaction.addEventListener('abort', function () {
          answer(transaction.error || new DOMException('aborted', 'AbortError'));
        });
        return transaction;
      };
      try {
        reconcile(src, dst, answer);
      } finally {
        delete db.transaction; // the database's own method again
      }
    };
  }

  // After every write-out the game asks for this: the files go to IndexedDB at once, one sync
  // at a time, the last write always carried. A sync that fails, or gives no answer in time, is
  // reported to the game, which shows its notice and writes out again later (a retry); the next
  // write-out is never held up by it.
  var syncing = false;
  var again = false;
  Module.quillmereSyncStorage = function () {
    if (page.storage !== 'indexeddb') return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var over = false;
    var finish = function (outcome, detail) {
      if (over) return; // the late answer of a sync already given up
      over = true;
      clearTimeout(timer);
      syncing = false;
      if (outcome === 0) {
        page.syncs++;
      } else {
        page.syncFailures++;
        page.lastSyncProblem = detail;
        console.log('storage write failed: ' + detail);
      }
      if (Module._quillmere_storage_carried) Module._quillmere_storage_carried(outcome);
      if (again) {
        again = false;
        Module.quillmereSyncStorage();
      }
    };
    var timer = setTimeout(function () { finish(3, 'no answer in ' + page.syncTimeoutMs + ' ms'); }, page.syncTimeoutMs);
    try {
      FS.syncfs(false, function (err) {
        if (!err) return finish(0);
        var aborted = err.name === 'AbortError' || err.name === 'QuotaExceededError';
        finish(aborted ? 2 : 1, err.name + ': ' + (err.message || err));
      });
    } catch (e) {
      finish(1, String(e && e.message));
    }
  };

  // The drawing buffer's scale (pixels a CSS pixel; SDL asks through library.js). A phone at
  // devicePixelRatio 3 has nine times the pixels of one at 1, and shading them and handing them on
  // to the browser can halve the frame rate and delay what a tap shows. The buffer starts at the
  // device's ratio up to 2 (text and the UI, drawn at the same scale, stay crisp), and while the
  // frames come late it steps down to what the display keeps up with, never below the page's own
  // pixels.
  var MaxScale = 2;
  var MinScale = 1;
  var drawingScale = null;
  function deviceRatio() { return (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1; }
  Module.quillmereDrawingScale = function () {
    var ratio = deviceRatio();
    if (drawingScale === null) drawingScale = Math.min(ratio, MaxScale);
    return (page.drawingScale = Math.max(Math.min(drawingScale, ratio), Math.min(MinScale, ratio)));
  };
  // Frames are judged a second at a time after the start's slow frames (the first shaders and
  // text), and again a moment after each change: a median interval more than 15 % over a 60 Hz
  // display's lowers the scale, by the square root of the lateness (the cost goes with the pixels).
  var FrameMs = 1000 / 60;
  function watchFrames() {
    var intervals = [];
    var last = 0;
    var judgeAt = performance.now() + 2000;
    function frame(now) {
      requestAnimationFrame(frame);
      if (document.hidden) {
        last = 0;
        return;
      }
      if (last && now > judgeAt - 1000) intervals.push(now - last);
      last = now;
      if (now < judgeAt) return;
      judgeAt = now + 1000;
      if (intervals.length < 3) return;
      intervals.sort(function (a, b) { return a - b; });
      var median = intervals[intervals.length >> 1];
      intervals = [];
      var current = Module.quillmereDrawingScale();
      if (median <= 1.15 * FrameMs || current <= MinScale) return;
      var next = Math.floor(4 * Math.min(current - 0.25, current * Math.sqrt(FrameMs / median))) / 4;
      drawingScale = Math.max(MinScale, next);
      console.log('drawing scale ' + current + ' -> ' + drawingScale + ' (frames ' + median.toFixed(1) + ' ms)');
      judgeAt = now + 1500; // the new size's first frames are slow
      // SDL takes a new scale with a resize of the window.
      window.dispatchEvent(new Event('resize'));
    }
    requestAnimationFrame(frame);
  }

  Module.quillmereFirstFrame = function () {
    page.firstFrameMs = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.remove();
    watchFrames();
    // Kept for a start without the network, once the game runs (not to compete with its download).
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.log('no service worker: ' + (e && e.message));
      });
    }
  };
  Module.quillmereFinished = function (status) { page.status = status; };

  // The browser's back button is the game's back key and keeps the player in the game while a
  // level or a menu is open: a history entry of our own is popped instead. It is put back once the
  // game has taken the press (a frame later, never from inside popstate: browsers skip entries
  // made there), and at the first touch, click or key. On the main menu the back key quits an
  // app; a page is not put back then, says how to leave, and the next back press leaves.
  var trapSet = false;
  var mayLeave = false;
  function setTrap() {
    if (trapSet) return;
    trapSet = true;
    history.pushState({ quillmereBack: true }, '');
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      mayLeave = false; // back in the game
      page.mayLeave = false;
      setTrap();
    }, { capture: true, passive: true });
  });
  window.addEventListener('popstate', function () {
    if (!trapSet) return;
    trapSet = false;
    // Told how to leave (Escape on the main menu, then the back button): this press leaves.
    if (mayLeave) return history.back();
    if (Module._quillmere_press_back) Module._quillmere_press_back();
  });
  // After the frame that took a back press (the browser's or Escape).
  Module.quillmereBackHandled = function (quits) {
    if (!quits) {
      setTimeout(setTrap, 0);
      return;
    }
    mayLeave = page.mayLeave = true;
    notify('leave', 'To leave Quillmere, press back once more (or close the tab).', { again: true });
  };

  // No page scroll, zoom, selection or context menu while playing.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (event) { event.preventDefault(); }, { passive: false });
  });
  window.addEventListener('error', function (event) { page.errors.push(String(event.message)); });
})();
