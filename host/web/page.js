// The page around the game (prepended to the emscripten output): the address's query, the store
// kept in IndexedDB, the host that answers the game's messages as the desktop host does, the
// browser's Back button, and window.reef for tests.
//
// Query: fresh=1 starts from an empty store; seed=N and now=Y-M-D-h-m-s as the headless driver's
// options; ads=0 shows no advertisement placeholders. #level=CODE (a link from the level editor)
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
    var status = document.getElementById('status');
    if (status) status.textContent = 'The game could not start (' + what + ').';
  };

  // --- the store --------------------------------------------------------------------------------
  // The SQLite file lives on IDBFS at /data. A write is journalled at once in localStorage (a
  // synchronous store that survives a tab closed without warning) and the file system is synced to
  // IndexedDB right after the frame that wrote; the journal entries a finished sync covers are
  // dropped. The next visit replays whatever is left.
  var JOURNAL = 'reef-store-journal';
  var journal = [];
  var sync = { running: false, again: false, timer: null, failures: 0 };

  function loadJournal() {
    try {
      var parsed = JSON.parse(window.localStorage.getItem(JOURNAL) || '[]');
      if (Array.isArray(parsed)) return parsed;
      console.log('Store: the page\'s write journal is not a list; ignored');
    } catch (e) {
      console.log('Store: the page\'s write journal cannot be read (' + e + '); ignored');
    }
    return [];
  }

  function saveJournal() {
    try {
      if (journal.length) window.localStorage.setItem(JOURNAL, JSON.stringify(journal));
      else window.localStorage.removeItem(JOURNAL);
    } catch (e) {
      console.log('Store: the page\'s write journal cannot be written (' + e + ')');
    }
  }

  function syncNow() {
    if (sync.timer !== null) { clearTimeout(sync.timer); sync.timer = null; }
    if (sync.running) { sync.again = true; return; }
    sync.running = true;
    sync.again = false;
    var covered = journal.length;
    FS.syncfs(false, function (error) {
      sync.running = false;
      if (error) {
        // Kept in the journal; tried again a second later (logged once a run of failures).
        if (sync.failures++ === 0) console.log('Store: saving to IndexedDB failed (' + error + '); the writes wait in the journal');
        sync.again = false;
        sync.timer = setTimeout(syncNow, 1000);
        return;
      }
      if (sync.failures) console.log('Store: saved to IndexedDB again after ' + sync.failures + ' failed attempts');
      sync.failures = 0;
      journal.splice(0, covered);
      saveJournal();
      if (sync.again) syncSoon();
    });
  }

  // After the frame: the writes of one frame go in one sync.
  function syncSoon() {
    if (sync.running) { sync.again = true; return; }
    if (sync.timer === null) sync.timer = setTimeout(syncNow, 0);
  }

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && (journal.length || sync.again)) syncNow();
  });
  window.addEventListener('pagehide', function () { if (journal.length) syncNow(); });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    if (levelCode !== null) return;   // a played link keeps its store in memory
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('reef-store');
    if (fresh) {
      window.localStorage.removeItem(JOURNAL);
    } else {
      journal = loadJournal();
    }
    // fresh=1 writes the empty folder over what IndexedDB held; otherwise IndexedDB fills it.
    FS.syncfs(!fresh, function (error) {
      if (error) console.log('Store: reading IndexedDB failed (' + error + '); starting from what is here');
      removeRunDependency('reef-store');
    });
  });

  // --- the host ---------------------------------------------------------------------------------
  var overlays = {};

  function log(text) { console.log('host: ' + text); }

  function answer(group, callback, params) {
    var text = JSON.stringify({ to_group: group, calling_method_name: callback, calling_method_params: params });
    log('answers ' + text);
    Module.ccall('reef_host_answer', null, ['string'], [text]);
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
      log('received ' + message);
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
      journal.push([key, type, value]);
      saveJournal();
      syncSoon();
    },
    storeJournal: function () { return JSON.stringify(journal); },
    storeReplayed: function (count) { if (count > 0) syncSoon(); },
    menuShown: function () {
      window.reef.loadMs = performance.now();
      readyResolve();
    },
    // The link's level: its start dialog shows; it was left (true: open it again).
    levelShown: function () {
      levelResolve();
      if (editor) editor.postMessage({ reef: 'level-shown' }, window.location.origin);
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

  // --- tests and measurements -------------------------------------------------------------------
  window.reef = {
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    // With #level=CODE: resolved once the level's start dialog shows.
    levelShown: new Promise(function (resolve) { levelResolve = resolve; }),
    loadMs: null,
    // Runs the headless driver's script lines; returns what `print` printed, throws on a script error.
    run: function (script) {
      if (!Module.calledRun) throw new Error('0: the game has not started yet (await reef.ready)');
      var failed = Module._malloc(4);
      try {
        var out = Module.ccall('reef_run', 'string', ['string', 'number'], [String(script), failed]);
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
