// The page around the game (prepended to the emscripten output): the address's query, the store
// kept in IndexedDB, the host that answers the game's messages as the desktop host does, the
// browser's Back button, and window.reef for tests.
//
// Query: fresh=1 starts from an empty store; seed=N and now=Y-M-D-h-m-s as the headless driver's
// options; ads=0 shows no advertisement placeholders; log=debug (or error, warning, info) sets the
// log's level, as REEF_LOG does elsewhere: the host's texts are shown at debug only. #level=CODE (a link from the level editor)
// opens that level's start dialog, with a store kept in memory: nothing stored changes.
(function () {
  'use strict';
  var query = new URLSearchParams(window.location.search);
  var fresh = query.get('fresh') === '1';
  var adsEnabled = query.get('ads') !== '0';
  var levelMatch = /^#level=(.+)$/.exec(window.location.hash);
  var levelCode = null;
  if (levelMatch) {
    try { levelCode = decodeURIComponent(levelMatch[1]); } catch (e) { levelCode = levelMatch[1]; }   // the game says it cannot be read
  }
  // Inside the editor's page, the editor hears where the level's play stands.
  var editor = levelCode !== null && window.parent !== window ? window.parent : null;

  Module.arguments = [];
  if (query.has('seed')) Module.arguments.push('--seed', query.get('seed'));
  if (query.has('now')) Module.arguments.push('--now', query.get('now'));
  if (levelCode !== null) Module.arguments.push('--level', levelCode);
  if (query.has('log')) Module.arguments.push('--log', query.get('log'));
  var logDebug = query.get('log') === 'debug';
  // Another level in the same tab is a new play.
  window.addEventListener('hashchange', function () { window.location.reload(); });
  Module.canvas = document.getElementById('canvas');
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.log(text); };
  Module.setStatus = function (text) {
    var status = document.getElementById('status');
    if (status) status.textContent = text ? 'Loading…' : '';
  };
  // A page that cannot run the game (no WebAssembly, a file that did not load) says so.
  Module.onAbort = function (what) {
    // Once running, an abort stops the game as a trap does.
    if (Module.calledRun) {
      trapped(new WebAssembly.RuntimeError(String(what)));
      return;
    }
    var status = document.getElementById('status');
    if (status) status.textContent = 'The game could not start (' + what + ').';
  };

  // --- the store --------------------------------------------------------------------------------
  // The SQLite file lives on IDBFS at /data. A write is journalled at once in localStorage (a
  // synchronous store that survives a tab closed without warning) and the file system is synced to
  // IndexedDB right after the frame that wrote (at once when the journal cannot be written); the
  // journal entries a finished sync covers are dropped. The next visit replays whatever is left.
  // The journal keeps the newest write of each key only, so it stays as small as the store however
  // long IndexedDB fails, and keeps every value not yet saved.
  var JOURNAL = 'reef-store-journal';
  var MOUNT = '/data';
  var journal = [];   // { seq, key, type, value }, oldest first
  var journalSeq = 0;
  var journalBroken = false;   // the last journal write failed (logged once a run)
  var sync = { running: false, again: false, timer: null, failures: 0, waiters: [] };
  var writing = true;   // false once another tab plays or the game stopped: nothing more is saved

  // localStorage, or null where the browser blocks it (reading the property itself then throws).
  function localStore() {
    try { return window.localStorage; } catch (e) { return null; }
  }

  function loadJournal() {
    var entries = [];
    try {
      var storage = localStore();
      var parsed = JSON.parse((storage && storage.getItem(JOURNAL)) || '[]');
      if (Array.isArray(parsed)) entries = parsed;
      else console.log('Store: the page\'s write journal is not a list; ignored');
    } catch (e) {
      console.log('Store: the page\'s write journal cannot be read (' + e + '); ignored');
    }
    journal = [];
    entries.forEach(function (entry) {
      if (Array.isArray(entry)) addToJournal(entry[0], entry[1], entry[2]);
      else journal.push({ seq: ++journalSeq, key: null, entry: entry });   // main.cpp logs and skips it
    });
  }

  function addToJournal(key, type, value) {
    journal = journal.filter(function (e) { return e.key !== key || typeof key !== 'string'; });
    journal.push({ seq: ++journalSeq, key: key, type: type, value: value });
  }

  function journalText() {
    return JSON.stringify(journal.map(function (e) { return e.key === null ? e.entry : [e.key, e.type, e.value]; }));
  }

  // Whether the journal is in localStorage as it stands.
  function saveJournal() {
    try {
      var storage = localStore();
      if (!storage) throw new Error('localStorage is not available');
      if (journal.length) storage.setItem(JOURNAL, journalText());
      else storage.removeItem(JOURNAL);
      if (journalBroken) console.log('Store: the page\'s write journal can be written again');
      journalBroken = false;
      return true;
    } catch (e) {
      if (!journalBroken) console.log('Store: the page\'s write journal cannot be written (' + e + '); each write goes to IndexedDB at once');
      journalBroken = true;
      return false;
    }
  }

  // IDBFS keeps one connection per mount and never notices it closing (site data cleared, the
  // database deleted by another page): every later sync would fail on it. A closed connection is
  // forgotten, so the next sync opens the database again and, finding it empty, writes the whole
  // store.
  function watchConnections() {
    var open = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      var cached = IDBFS.dbs[name];
      open(name, function (error, db) {
        // IDBFS reports a refused open as no error and no database.
        if (!error && !db) error = new Error('IndexedDB cannot be opened');
        if (!error && db !== cached) {
          db.onclose = function () { forgetConnection(name, db, 'was closed by the browser'); };
          db.onversionchange = function () { db.close(); forgetConnection(name, db, 'is wanted by another page'); };
        }
        callback(error, db);
      });
    };
  }

  function forgetConnection(name, db, why) {
    if (IDBFS.dbs[name] !== db) return;
    delete IDBFS.dbs[name];
    console.log('Store: the IndexedDB connection ' + why + '; it is opened again and the whole store written');
    syncSoon();
  }

  function syncNow() {
    if (sync.timer !== null) { clearTimeout(sync.timer); sync.timer = null; }
    if (!writing) { settled(false); return; }
    if (sync.running) { sync.again = true; return; }
    sync.running = true;
    sync.again = false;
    var covered = journalSeq;
    FS.syncfs(false, function (error) {
      sync.running = false;
      if (error) {
        // A failing connection is not tried again: the next attempt opens the database anew.
        delete IDBFS.dbs[MOUNT];
        // Kept in the journal; tried again a second later (logged once a run of failures).
        if (sync.failures++ === 0) console.log('Store: saving to IndexedDB failed (' + error + '); the writes wait in the journal');
        sync.again = false;
        sync.timer = setTimeout(syncNow, 1000);
        settled(false);
        return;
      }
      if (sync.failures) console.log('Store: saved to IndexedDB again after ' + sync.failures + ' failed attempts');
      sync.failures = 0;
      journal = journal.filter(function (e) { return e.seq > covered; });
      saveJournal();
      if (sync.again) syncSoon();
      else settled(true);
    });
  }

  // After the frame: the writes of one frame go in one sync.
  function syncSoon() {
    if (sync.running) { sync.again = true; return; }
    if (sync.timer === null) sync.timer = setTimeout(syncNow, 0);
  }

  // `done(saved)` once what is written now is in IndexedDB, or a sync of it failed.
  function flush(done) {
    sync.waiters.push(done);
    syncNow();
  }

  function settled(saved) {
    var waiters = sync.waiters;
    sync.waiters = [];
    waiters.forEach(function (done) { done(saved); });
  }

  document.addEventListener('visibilitychange', function () {
    if (writing && document.visibilityState === 'hidden' && (journal.length || sync.again)) syncNow();
  });
  window.addEventListener('pagehide', function () { if (writing && journal.length) syncNow(); });

  // --- one save for the site, whatever the number of tabs ---------------------------------------
  // Two tabs each keeping a copy of the save would overwrite each other's progress. The tab that
  // holds the lock SAVE_LOCK plays and writes; another one says that the game is open elsewhere and
  // offers to play here. Asked to, the playing tab saves everything, stops, says so and lets the
  // lock go; the asking tab then reads the store. A tab closed lets the lock go by itself.
  var SAVE_LOCK = 'reef-save';
  var TAKE_OVER = 'reef-take-over';   // sessionStorage: this tab asked to play before reloading
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('reef') : null;
  var releaseLock = null;

  function holdLock() { return new Promise(function (resolve) { releaseLock = resolve; }); }

  function openSave(then) {
    if (!navigator.locks) {
      console.log('Store: this browser has no Web Locks; a second tab would keep a save of its own');
      then();
      return;
    }
    var asked = false;
    try {
      asked = window.sessionStorage.getItem(TAKE_OVER) === '1';
      window.sessionStorage.removeItem(TAKE_OVER);
    } catch (e) { /* storage blocked: nothing was asked */ }
    navigator.locks.request(SAVE_LOCK, { ifAvailable: true }, function (lock) {
      if (lock) {
        then();
        return holdLock();
      }
      // The lock comes when the other tab hands the game over, or is closed.
      navigator.locks.request(SAVE_LOCK, function () {
        closeNotice('ReefElsewhere');
        then();
        return holdLock();
      });
      if (asked) askToTakeOver();
      else notice('ReefElsewhere', 'The game is open in another tab.', 'PLAY HERE', askToTakeOver);
      return null;
    });
  }

  function askToTakeOver() {
    console.log('Store: asking the other tab to hand the game over');
    if (channel) channel.postMessage({ reef: 'take-over' });
  }

  if (channel) {
    channel.onmessage = function (event) {
      if (!event.data || event.data.reef !== 'take-over' || !releaseLock) return;
      var release = releaseLock;
      releaseLock = null;
      stopGame('The game is now played in another tab.', 'PLAY HERE', function () {
        try { window.sessionStorage.setItem(TAKE_OVER, '1'); } catch (e) { /* blocked */ }
        restart();
      });
      // Everything this tab won is in IndexedDB (or the shared journal) before the other reads it.
      flush(function () {
        writing = false;
        console.log('Store: saved and handed over to another tab');
        release();
      });
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(MOUNT);
    if (levelCode !== null) return;   // a played link keeps its store in memory
    FS.mount(IDBFS, {}, MOUNT);
    watchConnections();
    addRunDependency('reef-store');
    openSave(function () {
      if (fresh) {
        journal = [];
        saveJournal();
      } else {
        loadJournal();
      }
      // fresh=1 writes the empty folder over what IndexedDB held; otherwise IndexedDB fills it.
      FS.syncfs(!fresh, function (error) {
        if (error) console.log('Store: reading IndexedDB failed (' + error + '); starting from what is here');
        removeRunDependency('reef-store');
      });
    });
  });

  // --- notices over the game: another tab plays, the game stopped ------------------------------
  function notice(id, text, button, onPress) {
    closeNotice(id);
    var shade = document.createElement('div');
    shade.className = 'host-overlay reef-notice';
    shade.id = id;
    var panel = document.createElement('div');
    panel.className = 'host-panel';
    var p = document.createElement('p');
    p.textContent = text;
    panel.appendChild(p);
    var b = document.createElement('button');
    b.id = id + 'Button';
    b.className = 'host-yes';
    b.textContent = button;
    b.addEventListener('click', function (event) { event.stopPropagation(); onPress(); });
    panel.appendChild(b);
    shade.appendChild(panel);
    document.body.appendChild(shade);
  }

  function closeNotice(id) {
    var old = document.getElementById(id);
    if (old) old.remove();
  }

  // The page loaded again, keeping what is stored: without fresh=1, which would empty the store.
  function restart() {
    var url = new URL(window.location.href);
    url.searchParams.delete('fresh');
    window.location.replace(url.href);
  }

  // The loop stops at once and nothing more is saved; the page says why and offers a way back.
  var stopped = false;
  function stopGame(text, button, onPress) {
    if (stopped) return;
    stopped = true;
    if (typeof Module.pauseMainLoop === 'function') Module.pauseMainLoop();
    notice('ReefStopped', text, button, onPress);
  }

  // A trap (a failed memory access, an unreachable) leaves the game's memory unknown: it is not run
  // again. Logged once; the rest of its errors are the same fault.
  function trapped(error) {
    if (!(error instanceof WebAssembly.RuntimeError)) return false;
    if (!stopped) {
      console.log('The game stopped: ' + error.message);
      writing = false;
      stopGame('The game stopped because of an error.', 'RELOAD', restart);
    }
    return true;
  }
  window.addEventListener('error', function (event) { if (trapped(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', function (event) { if (trapped(event.reason)) event.preventDefault(); });


  // --- the host ---------------------------------------------------------------------------------
  var overlays = {};

  function log(text) { console.log('host: ' + text); }
  function debug(text) { if (logDebug) console.debug('host: ' + text); }

  // A text handed to the game on its heap: ccall's strings go on the stack, which a long text
  // (a script of megabytes) overflows.
  function withText(text, use) {
    var size = Module.lengthBytesUTF8(text) + 1;
    var at = Module._malloc(size);
    if (!at) throw new Error('0: no memory for a text of ' + size + ' bytes');
    try {
      Module.stringToUTF8(text, at, size);
      return use(at);
    } finally {
      Module._free(at);
    }
  }

  function answer(group, callback, params) {
    var text = JSON.stringify({ to_group: group, calling_method_name: callback, calling_method_params: params });
    debug('answers ' + text);
    if (stopped) return;
    withText(text, function (at) { Module.ccall('reef_host_answer', null, ['number'], [at]); });
  }

  function overlay(name, lines, buttons, onClose) {
    var shade = document.createElement('div');
    shade.className = 'host-overlay';
    shade.id = name;
    var panel = document.createElement('div');
    panel.className = 'host-panel' + (buttons ? '' : ' host-ad');
    lines.forEach(function (line, i) {
      var p = document.createElement('p');
      p.textContent = line;
      if (!buttons && i === lines.length - 1) p.className = 'small';
      panel.appendChild(p);
    });
    function close(result) {
      shade.remove();
      delete overlays[name];
      onClose(result);
    }
    if (buttons) {
      buttons.forEach(function (b) {
        var button = document.createElement('button');
        button.id = b.id;
        button.className = b.yes ? 'host-yes' : 'host-no';
        button.textContent = b.title;
        button.addEventListener('click', function (event) { event.stopPropagation(); close(b.yes); });
        panel.appendChild(button);
      });
    } else {
      shade.addEventListener('click', function () { close(true); });
    }
    shade.appendChild(panel);
    document.body.appendChild(shade);
    overlays[name] = shade;
  }

  function purchase(group, info) {
    var pack = /^-?\d+$/.test(info) ? parseInt(info, 10) : NaN;
    if (isNaN(pack)) {
      log('buyGoods: "' + info + '" is not a pack number, purchase refused');
      answer(group, 'BuyCallBack', { buyCallBack: { resultCode: 0, sku: -1 } });
      return;
    }
    // One store sheet at a time; the open one still answers. The refused request is answered as
    // cancelled, so that the game's ledger does not keep it waiting.
    if (overlays.HostPurchase) {
      log('buyGoods: a purchase prompt is already open; pack ' + pack + ' refused');
      answer(group, 'BuyCallBack', { buyCallBack: { resultCode: 0, sku: pack } });
      return;
    }
    overlay('HostPurchase', [Module.ccall('reef_purchase_question', 'string', ['number'], [pack])],
      [{ id: 'HostPurchaseBuy', title: 'BUY', yes: true }, { id: 'HostPurchaseCancel', title: 'CANCEL', yes: false }],
      function (buy) {
        log('buyGoods: pack ' + pack + ' ' + (buy ? 'bought' : 'cancelled'));
        answer(group, 'BuyCallBack', { buyCallBack: { resultCode: buy ? 1 : 0, sku: pack } });
      });
  }

  var TEST_USER = { mUserId: '100001', mUser: 'Test Player', path: 'fb_test_user.png' };
  var loggedIn = true;

  function social(action, group, callback) {
    function reply(fallback, params) { answer(group, callback || fallback, params); }
    if (action === 'fb_getState') {
      reply('FbStatusCallBack', { callBack: { mState: loggedIn ? 1 : 0 } });
    } else if (action === 'fb_login') {
      loggedIn = true;
      // Where a real host downloads the user's picture: the writable folder.
      try {
        if (!FS.analyzePath('/data/' + TEST_USER.path).exists)
          FS.writeFile('/data/' + TEST_USER.path, FS.readFile('/resources/' + TEST_USER.path));
      } catch (e) {
        log('fb_login: cannot write the test user\'s picture (' + e + ')');
      }
      reply('FbLoginCallBack', {});
      answer(group, 'FbUserCallBack', { callBack: TEST_USER });
    } else if (action === 'fb_logout') {
      loggedIn = false;
      reply('FbLogoutCallBack', {});
    } else if (action === 'fb_getMsgInfo') {
      reply('FbMsgCallBack', { list: [
        { uid: '200001', uname: 'Friend One', action: 'askLives', heart: '1', rid: 'req-1' },
        { uid: '200002', uname: 'Friend Two', action: 'sendHeart', heart: '1', rid: 'req-2' }] });
    } else if (['fb_askLives', 'fb_sendSheart', 'fb_inviteFb', 'fb_delMsg'].indexOf(action) >= 0) {
      log(action + ': done for the test user');
      if (callback) answer(group, callback, { callBack: { result: 1 } });
    } else {
      log('unknown action "' + action + '", ignored');
    }
  }

  function userAction(action, group, callback, info) {
    if (action === 'showAdmobI' || action === 'showChartboostI' || action === 'showFull') {
      if (!adsEnabled) { log(action + ': advertisements are off'); return; }
      if (overlays.HostAdvertisement) { log(action + ': an advertisement is already shown'); return; }
      var network = action === 'showFull' ? 'full-screen' : action === 'showAdmobI' ? 'AdMob' : 'Chartboost';
      log(action + ': placeholder advertisement shown');
      overlay('HostAdvertisement', ['ADVERTISEMENT', network, 'Click to close'], null, function () {});
    } else if (action === 'buyGoods') {
      purchase(group, info);
    } else if (action === 'showExit') {
      if (overlays.HostExitPrompt) { log('showExit: already asking'); return; }
      log('showExit: asking whether to quit');
      overlay('HostExitPrompt', ['Quit the game?'],
        [{ id: 'HostExitYes', title: 'YES', yes: true }, { id: 'HostExitNo', title: 'NO', yes: false }],
        function (yes) {
          if (!yes) return;
          log('showExit: quit requested');
          // A page can only leave: back to where the player came from, else nowhere.
          window.close();
        });
    } else if (action === 'Rating') {
      log('Rating: the rating page would open');
    } else if (action === 'More') {
      log('More: the more-games page would open');
    } else if (action === 'GoogleSbLeader') {
      log('GoogleSbLeader: score ' + info + ' submitted to the leaderboard');
    } else if (action === 'GoogleJia') {
      log('GoogleJia: the leaderboard would open');
    } else if (['showAdmobB', 'hideAdmobB', 'hideAdmobI', 'ShowStar'].indexOf(action) >= 0) {
      log(action + ': nothing to show in the page');
    } else if (action.indexOf('fb_') === 0) {
      social(action, group, callback);
    } else {
      log('unknown action "' + action + '", ignored');
    }
  }

  function text(object, name) {
    var v = object[name];
    return typeof v === 'string' ? v : '';
  }

  // --- what main.cpp calls ----------------------------------------------------------------------
  var readyResolve, levelResolve;
  Module.reefPage = {
    hostReceive: function (message) {
      debug('received ' + message);
      var doc;
      try { doc = JSON.parse(message); } catch (e) { log('not a JSON object, ignored'); return; }
      if (!doc || typeof doc !== 'object' || Array.isArray(doc)) { log('not a JSON object, ignored'); return; }
      var method = text(doc, 'calling_method_name');
      var p = doc.calling_method_params;
      if (method !== 'userActions' || !p || typeof p !== 'object' || Array.isArray(p)) {
        log('unknown method "' + method + '", ignored');
        return;
      }
      // Answered after the game's call returns, as a host on another thread would.
      setTimeout(function () {
        userAction(text(p, 'eventcode'), text(p, 'to_group'), text(p, 'to_be_called'), text(p, 'info'));
      }, 0);
    },
    storeChanged: function (key, type, value) {
      if (!writing) return;
      addToJournal(key, type, value);
      // Without a journal to survive a closed tab the write goes to IndexedDB at once.
      if (saveJournal()) syncSoon();
      else syncNow();
    },
    storeJournal: function () { return journalText(); },
    storeReplayed: function (count) { if (count > 0) syncSoon(); },
    menuShown: function () {
      checkTurn();
      window.reef.loadMs = performance.now();
      readyResolve();
    },
    // The link's level: its start dialog shows; it was left (true: open it again).
    levelShown: function () {
      levelResolve();
      if (editor) editor.postMessage({ reef: 'level-shown' }, window.location.origin);
    },
    // The link's level cannot be played: the page says so and offers the game as it is kept.
    levelUnreadable: function (why) {
      if (editor) editor.postMessage({ reef: 'level-unreadable', why: why }, window.location.origin);
      notice('ReefLevelLink', 'This level link cannot be played (' + why + ').', 'PLAY THE GAME', function () {
        window.location.replace(window.location.pathname + window.location.search);
      });
    },
    levelLeft: function () {
      if (!editor) return true;
      editor.postMessage({ reef: 'level-left' }, window.location.origin);
      return false;
    },
  };

  // --- sound starts at the player's first touch -------------------------------------------------
  // Browsers hold audio until a gesture; SDL's audio context is resumed by the first one (and
  // again after anything suspended it).
  function resumeAudio() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  // --- the browser's Back button is the back key ------------------------------------------------
  window.history.replaceState({ reef: 'base' }, '');
  window.history.pushState({ reef: 'game' }, '');
  window.addEventListener('popstate', function () {
    Module.ccall('reef_back_key', null, [], []);
    window.history.pushState({ reef: 'game' }, '');
  });

  // --- offline -----------------------------------------------------------------------------------
  // The service worker (sw.js) keeps this build's files for play without a network and fetches
  // the next build when one is served. A page opened from a file has none.
  if ('serviceWorker' in navigator && window.location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.log('Offline: the service worker cannot be registered (' + e + '); the game needs the network');
      });
    });
  }

  // --- the screen ------------------------------------------------------------------------------
  // SDL sizes the canvas to the screen's pixels on a resize. A change of the device pixel ratio
  // alone (the window moved to another screen, a zoom) fires none: the page fires one, told by a
  // media query where the browser tells, else seen within half a second.
  var pixelRatio = window.devicePixelRatio || 1;
  function checkPixelRatio() {
    var ratio = window.devicePixelRatio || 1;
    if (ratio === pixelRatio) return;
    pixelRatio = ratio;
    window.dispatchEvent(new Event('resize'));
    watchPixelRatio();
  }
  function watchPixelRatio() {
    window.matchMedia('(resolution: ' + pixelRatio + 'dppx)').addEventListener('change', checkPixelRatio, { once: true });
  }
  watchPixelRatio();
  setInterval(checkPixelRatio, 500);

  // Held sideways, a phone shows the portrait game as a column; when its board squares would be
  // smaller than a finger can take (40 CSS pixels), a picture asks to turn the phone.
  var MIN_SQUARE_CSS = 40;
  function checkTurn() {
    var turn = document.getElementById('ReefTurn');
    if (!turn || !Module.calledRun || stopped) return;
    var canvas = Module.canvas, rect = canvas.getBoundingClientRect();
    if (!canvas.width || !rect.width) return;
    var square = Module.ccall('reef_square_pixels', 'number', [], []) * rect.width / canvas.width;
    var sideways = window.innerWidth > window.innerHeight;
    turn.hidden = !(sideways && square < MIN_SQUARE_CSS);
  }
  // After SDL's own handler has sized the canvas.
  window.addEventListener('resize', function () { setTimeout(checkTurn, 0); });

  // --- tests and measurements -------------------------------------------------------------------
  window.reef = {
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    // With #level=CODE: resolved once the level's start dialog shows.
    levelShown: new Promise(function (resolve) { levelResolve = resolve; }),
    loadMs: null,
    // Runs the headless driver's script lines; returns what `print` printed, throws on a script error.
    run: function (script) {
      if (!Module.calledRun) throw new Error('0: the game has not started yet (await reef.ready)');
      if (stopped) throw new Error('0: the game has stopped');
      var failed = Module._malloc(4);
      try {
        var out = withText(String(script), function (at) {
          try {
            return Module.ccall('reef_run', 'string', ['number', 'number'], [at, failed]);
          } catch (e) {
            trapped(e);
            throw e;
          }
        });
        if (Module.getValue(failed, 'i32')) throw new Error(out);
        return out;
      } finally {
        Module._free(failed);
      }
    },
    // The page's loop only draws while paused (a test holds a frame for a screenshot).
    pause: function (on) { Module.ccall('reef_set_paused', null, ['number'], [on === false ? 0 : 1]); },
    // Mean CPU milliseconds of step and draw over the frames since the last call.
    frameTimes: function () {
      var mem = Module._malloc(24);
      try {
        Module.ccall('reef_frame_times', null, ['number', 'number', 'number'], [mem, mem + 8, mem + 16]);
        return { step: Module.getValue(mem, 'double'), draw: Module.getValue(mem + 8, 'double'),
                 frames: Module.getValue(mem + 16, 'i32') };
      } finally {
        Module._free(mem);
      }
    },
    // The centre of board square (row, col) of the running level in page (CSS) pixels, or null.
    squareOnPage: function (row, col) {
      var mem = Module._malloc(16);
      try {
        if (!Module.ccall('reef_square_on_page', 'number', ['number', 'number', 'number', 'number'],
                          [row, col, mem, mem + 8])) return null;
        var rect = Module.canvas.getBoundingClientRect();
        return { x: rect.left + Module.getValue(mem, 'double'), y: rect.top + Module.getValue(mem + 8, 'double') };
      } finally {
        Module._free(mem);
      }
    },
    // Mean milliseconds to draw the current frame to the end, over `count` draws.
    measureDraw: function (count) { return Module.ccall('reef_measure_draw', 'number', ['number'], [count || 60]); },
    // The store has nothing left to save to IndexedDB.
    saved: function () { return journal.length === 0 && !sync.running && sync.timer === null; },
  };
})();
