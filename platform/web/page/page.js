// The page around the game (runs before the module starts): its command line from the address,
// the preferences kept in IndexedDB, the browser's back button as the back key, the notices, and
// the figures a test reads (window.quillmere).
(function () {
  'use strict';
  var page = (window.quillmere = {
    firstFrameMs: null,
    status: null,
    storage: 'pending', // 'indexeddb', or 'memory' when the browser refuses storage
    syncs: 0,
    errors: []
  });

  // Address options, as on the desktop's command line: ?level=2, ?scene=Scenes/Sandbox,
  // ?replay=/assets/replays/Level1.json&dt=0.0166667&frames=1500&trace=/trace.jsonl
  var options = ['scene', 'level', 'replay', 'dt', 'frames', 'trace', 'services', 'player', 'stats'];
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (options.indexOf(key) < 0) return;
    args.push('--' + key);
    if (key !== 'stats') args.push(value);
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
  function notify(key, text) {
    if (noticeShown[key]) return; // each notice once a visit
    noticeShown[key] = true;
    var box = document.getElementById('notice');
    if (!box) return;
    box.textContent = text;
    box.style.display = 'block';
    setTimeout(function () { box.style.display = 'none'; }, 8000);
  }

  // SDL keeps the preferences under /libsdl: that folder is IndexedDB's, loaded before main.
  function refuseStorage(reason) {
    page.storage = 'memory';
    console.log('storage refused, playing in memory: ' + reason);
    notify('storage', 'This browser keeps no data for this page: your progress lasts until the tab is closed.');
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
    addRunDependency('quillmere-storage');
    var loaded = function (err) {
      if (err) {
        try { FS.unmount(folder); } catch (e) { /* not mounted */ }
        refuseStorage(err && (err.message || err.name || String(err)));
      } else {
        page.storage = 'indexeddb';
      }
      removeRunDependency('quillmere-storage');
    };
    try {
      FS.syncfs(true, loaded);
    } catch (e) {
      loaded(e);
    }
  });

  // After every write-out the game asks for this: the files go to IndexedDB at once, one sync
  // at a time, the last write always carried.
  var syncing = false;
  var again = false;
  Module.quillmereSyncStorage = function () {
    if (page.storage !== 'indexeddb') return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.log('storage write failed: ' + (err.message || err));
        notify('storage-write', 'Your progress could not be saved in this browser (storage full or refused).');
      } else {
        page.syncs++;
      }
      if (again) {
        again = false;
        Module.quillmereSyncStorage();
      }
    });
  };

  Module.quillmereFirstFrame = function () {
    page.firstFrameMs = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.remove();
  };
  Module.quillmereFinished = function (status) { page.status = status; };

  // The browser's back button is the game's back key and never leaves the page: a history entry
  // of our own is popped instead. Browsers skip entries made without a user gesture, so it is put
  // back at the next touch, click or key.
  var trapSet = false;
  function setTrap() {
    if (trapSet) return;
    trapSet = true;
    history.pushState({ quillmereBack: true }, '');
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, setTrap, { capture: true, passive: true });
  });
  window.addEventListener('popstate', function () {
    if (!trapSet) return;
    trapSet = false;
    if (Module._quillmere_press_back) Module._quillmere_press_back();
    setTrap();
  });

  // No page scroll, zoom, selection or context menu while playing.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (event) { event.preventDefault(); }, { passive: false });
  });
  window.addEventListener('error', function (event) { page.errors.push(String(event.message)); });
})();
