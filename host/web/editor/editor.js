// The level editor's page: an 8 x 8 grid painted with the game's own pictures, the level's
// settings, the checker's problems as the level is painted, a play of the level in the game on
// the same page, the greedy bot's estimate in a worker, and the level's entries and links.
//
// The level is held as its code (Classes/LevelEntries.h): ID.BOARD.FRAME.MOVES.RAND.SLEEP.GOALS,
// BOARD and FRAME the level files' letters, row 7 first. The page's core (editor-core.js, the
// game's checker and bot as WebAssembly) reads and writes entries and checks levels; its worker
// twin plays the bot's games.
(function () {
  'use strict';

  var SAVED = 'reef-editor-level';
  var NEW_LEVEL = { id: 81, moves: 20, rand: 'abcde', sleep: 0 };
  var GOAL_NAMES = 'abcdefghi';
  var GOAL_KINDS = [1, 2, 3, 4, 5, 6, 9, 11, 12];
  var GOAL_TITLES = ['colour 1', 'colour 2', 'colour 3', 'colour 4', 'colour 5', 'colour 6', 'merge 9', 'frozen 11',
                     'frozen 12'];
  // The palette: each entry paints one layer of a square (the piece, its cover, the floor).
  var PALETTE = [
    { kind: '0', title: 'random', layer: 'piece' },
    { kind: '1', title: '1', layer: 'piece' }, { kind: '2', title: '2', layer: 'piece' },
    { kind: '3', title: '3', layer: 'piece' }, { kind: '4', title: '4', layer: 'piece' },
    { kind: '5', title: '5', layer: 'piece' }, { kind: '6', title: '6', layer: 'piece' },
    { kind: '7', title: 'merge 7', layer: 'piece' }, { kind: '8', title: 'merge 8', layer: 'piece' },
    { kind: '9', title: 'blocker', layer: 'piece' },
    { kind: 'b', title: 'ice 11', layer: 'piece' }, { kind: 'c', title: 'ice 12', layer: 'piece' },
    null,
    { kind: 'cage', title: 'cage', layer: 'cover' }, { kind: 'sleep', title: 'sleeping', layer: 'cover' },
    { kind: 'nocover', title: 'no cover', layer: 'cover' },
    { kind: 'repair', title: 'repair', layer: 'floor' }, { kind: 'norepair', title: 'no repair', layer: 'floor' },
    { kind: 'a', title: 'hole', layer: 'floor' },
  ];
  // A frame letter is a cover and a repair mark together.
  var FRAME = { '0': ['', 0], a: ['cage', 0], b: ['sleep', 0], c: ['', 1], d: ['cage', 1], e: ['sleep', 1] };

  var core = null;      // the WebAssembly core on this thread
  var pictures = {};    // frame name -> data URL
  var level = null;     // {id, board[64], frame[64], moves, rand, sleep, goals: [[name, number]]}
  var history = [], future = [];
  var selected = '1';
  var squares = [];     // elements, indexed row * 8 + column (row 0 at the bottom)
  var problemList = [];

  var $ = function (id) { return document.getElementById(id); };

  function status(text) { $('status').textContent = text; }
  function message(text) { $('message').textContent = text; }

  // --- the level as a code ----------------------------------------------------------------------

  function codeOf(l) {
    return [l.id, l.board.join(''), l.frame.join(''), l.moves, l.rand, l.sleep,
            l.goals.map(function (g) { return g[0] + g[1]; }).join('')].join('.');
  }

  // The level of a code the core has read; null (and the core's words in `why`) otherwise.
  function levelOf(code, why) {
    var check = core.ccall('editor_entry', 'string', ['string', 'number'], [code, 2]);
    if (check.charAt(0) === '!') { if (why) why.text = check.slice(1); return null; }
    var p = code.split('.');
    var goals = [];
    p[6].replace(/([a-i])(\d+)/g, function (all, name, n) { goals.push([name, Number(n)]); });
    return { id: Number(p[0]), board: p[1].split(''), frame: p[2].split(''), moves: Number(p[3]), rand: p[4],
             sleep: Number(p[5]), goals: goals };
  }

  function emptyLevel() {
    var board = [], frame = [];
    for (var i = 0; i < 64; i++) { board.push('0'); frame.push('0'); }
    return { id: NEW_LEVEL.id, board: board, frame: frame, moves: NEW_LEVEL.moves, rand: NEW_LEVEL.rand,
             sleep: NEW_LEVEL.sleep, goals: [] };
  }

  // Index into BOARD and FRAME of square (row, column), row 0 at the bottom.
  function at(r, c) { return (7 - r) * 8 + c; }

  // --- changes, undo and redo -------------------------------------------------------------------

  // Every change goes through here: the old level is kept for undo, the new one is shown, checked
  // and saved.
  function change(apply) {
    var before = codeOf(level);
    apply(level);
    if (codeOf(level) === before) return false;
    history.push(before);
    future = [];
    changed();
    return true;
  }

  function changed() {
    try { window.localStorage.setItem(SAVED, codeOf(level)); } catch (e) { /* private mode: kept for this visit */ }
    showLevel();
  }

  function replaceLevel(next) {
    change(function (l) { Object.keys(next).forEach(function (k) { l[k] = next[k]; }); });
  }

  function undo() {
    if (!history.length) return;
    future.push(codeOf(level));
    level = levelOf(history.pop());
    changed();
  }

  function redo() {
    if (!future.length) return;
    history.push(codeOf(level));
    level = levelOf(future.pop());
    changed();
  }

  // --- painting ---------------------------------------------------------------------------------

  // Paints one square: a palette entry replaces its layer and keeps the others; a square's own
  // value (board letter, then frame letter) replaces the whole square.
  function paintSquare(l, r, c, kind) {
    var i = at(r, c);
    var cover = FRAME[l.frame[i]][0], repair = FRAME[l.frame[i]][1];
    var m = /^([0-9abc])([0a-e])$/.exec(kind);
    if (!m && !/^([0-9abc]|cage|sleep|nocover|repair|norepair)$/.test(kind)) throw new Error('no square kind "' + kind + '"');
    if (m) {
      l.board[i] = m[1];
      l.frame[i] = m[1] === 'a' ? '0' : m[2];
      return;
    }
    if (kind === 'a') {   // a hole holds nothing
      l.board[i] = 'a';
      l.frame[i] = '0';
      return;
    }
    if (l.board[i] === 'a') l.board[i] = '0';   // anything else makes the hole a square again
    if (/^[0-9bc]$/.test(kind)) l.board[i] = kind;
    else if (kind === 'cage' || kind === 'sleep') cover = kind;
    else if (kind === 'nocover') cover = '';
    else if (kind === 'repair') repair = 1;
    else if (kind === 'norepair') repair = 0;
    // Frozen pieces sit under their ice: no other cover.
    if (l.board[i] === 'b' || l.board[i] === 'c') cover = '';
    l.frame[i] = Object.keys(FRAME).filter(function (f) { return FRAME[f][0] === cover && FRAME[f][1] === repair; })[0];
  }

  function squareValue(r, c) {
    var i = at(r, c);
    return level.board[i] + (level.frame[i] === '0' ? '' : level.frame[i]);
  }

  function checkSquare(r, c) {
    if (!(r >= 0 && r < 8 && c >= 0 && c < 8 && r === Math.floor(r) && c === Math.floor(c)))
      throw new Error('no square (' + r + ', ' + c + ') on the 8 x 8 board');
  }

  // A stroke: a press paints the square under it, a drag each square it crosses; one undo step.
  function listenToStrokes(grid) {
    var stroke = null;
    function squareUnder(e) {
      var el = document.elementFromPoint(e.clientX, e.clientY);
      while (el && el !== grid && !el.dataset.row) el = el.parentElement;
      return el && el.dataset.row ? el : null;
    }
    function paintUnder(e) {
      var el = squareUnder(e);
      if (!el || el === stroke.last) return;
      stroke.last = el;
      paintSquare(level, Number(el.dataset.row), Number(el.dataset.col), selected);
      // The checker takes a few milliseconds: once a frame while the finger moves.
      showLevel(true);
    }
    grid.addEventListener('pointerdown', function (e) {
      if (e.button !== 0 && e.pointerType === 'mouse') return;
      e.preventDefault();
      grid.setPointerCapture(e.pointerId);
      stroke = { id: e.pointerId, before: codeOf(level), last: null };
      paintUnder(e);
    });
    grid.addEventListener('pointermove', function (e) {
      if (stroke && e.pointerId === stroke.id) paintUnder(e);
    });
    function end(e) {
      if (!stroke || e.pointerId !== stroke.id) return;
      var before = stroke.before;
      stroke = null;
      if (codeOf(level) === before) return;
      history.push(before);
      future = [];
      changed();
    }
    grid.addEventListener('pointerup', end);
    grid.addEventListener('pointercancel', end);
  }

  // --- drawing ----------------------------------------------------------------------------------

  function img(name, className) {
    var el = document.createElement('img');
    el.src = pictures[name] || '';
    el.alt = '';
    if (className) el.className = className;
    return el;
  }

  // The pictures of one square's letters, as the game draws them: the repair mark under the
  // piece, the piece, its ice, cage or sleep mark over it.
  function drawSquare(box, board, frame) {
    box.textContent = '';
    if (board === 'a') return;
    var cover = FRAME[frame][0], repair = FRAME[frame][1];
    if (repair) box.appendChild(img('repair.png'));
    var kind = board === '9' ? 10 : board === 'b' ? 11 : board === 'c' ? 12 : Number(board);
    if (kind === 0) {
      var random = document.createElement('span');
      random.className = 'random';
      random.textContent = '?';
      box.appendChild(random);
    } else {
      box.appendChild(img('candy' + kind + '.png'));
    }
    if (kind === 11 || kind === 12) box.appendChild(img('frozen1.png'));
    if (cover === 'cage') box.appendChild(img('longzi.png'));
    if (cover === 'sleep') box.appendChild(img('z' + (kind >= 1 && kind <= 6 ? kind : 1) + '.png', 'zzz'));
  }

  function axis(text) {
    var label = document.createElement('span');
    label.className = 'axis';
    label.textContent = text;
    return label;
  }

  function buildGrid() {
    var grid = $('grid');
    for (var r = 7; r >= 0; r--) {
      grid.appendChild(axis(r));
      for (var c = 0; c < 8; c++) {
        var el = document.createElement('div');
        el.className = 'square';
        el.dataset.row = r;
        el.dataset.col = c;
        el.style.backgroundImage = 'url(' + pictures[(r + c) % 2 ? 'chess.png' : 'chess2.png'] + ')';
        squares[r * 8 + c] = el;
        grid.appendChild(el);
      }
    }
    grid.appendChild(axis(''));
    for (var col = 0; col < 8; col++) grid.appendChild(axis(col));
    listenToStrokes(grid);
  }

  function buildPalette() {
    var box = $('palette');
    PALETTE.forEach(function (entry) {
      if (!entry) {
        var gap = document.createElement('span');
        gap.className = 'gap';
        box.appendChild(gap);
        return;
      }
      var b = document.createElement('button');
      b.type = 'button';
      b.dataset.kind = entry.kind;
      b.title = entry.title + ' (' + entry.layer + ')';
      var pic = document.createElement('span');
      pic.className = 'pic';
      var letter = entry.layer === 'piece' || entry.kind === 'a' ? entry.kind : '0';
      var frame = { cage: 'a', sleep: 'b', repair: 'c' }[entry.kind] || '0';
      drawSquare(pic, letter === '0' && entry.layer !== 'piece' ? '1' : letter, frame);
      if (entry.kind === 'a') pic.textContent = '';
      if (entry.kind === 'nocover' || entry.kind === 'norepair') pic.querySelectorAll('img').forEach(function (i) { i.style.opacity = 0.35; });
      b.appendChild(pic);
      b.appendChild(document.createTextNode(entry.title));
      // Chosen as the finger lands (a click may never come after a drag on the grid); the click
      // is the keyboard's.
      b.addEventListener('pointerdown', function () { select(entry.kind); });
      b.addEventListener('click', function () { select(entry.kind); });
      box.appendChild(b);
    });
    select(selected);
  }

  function select(kind) {
    selected = kind;
    document.querySelectorAll('#palette button').forEach(function (b) {
      b.classList.toggle('selected', b.dataset.kind === kind);
    });
  }

  function buildSettings() {
    var rand = $('rand');
    'abcdef'.split('').forEach(function (letter, i) {
      var label = document.createElement('label');
      label.title = 'spawn colour ' + (i + 1) + ' ("' + letter + '")';
      var box = document.createElement('input');
      box.type = 'checkbox';
      box.value = letter;
      box.addEventListener('change', function () {
        change(function (l) {
          var set = l.rand.split('').filter(function (x) { return x !== letter; });
          if (box.checked) set.push(letter);
          l.rand = set.sort().join('');
        });
      });
      label.appendChild(box);
      label.appendChild(img('candy' + (i + 1) + '.png'));
      rand.appendChild(label);
    });
    var goals = $('goals');
    for (var g = 0; g < 4; g++) {
      var row = document.createElement('div');
      row.className = 'goal';
      var pic = img('candy1.png');
      var kind = document.createElement('select');
      kind.add(new Option('no goal', ''));
      GOAL_NAMES.split('').forEach(function (name, i) { kind.add(new Option(GOAL_TITLES[i] + ' ("' + name + '")', name)); });
      var number = document.createElement('input');
      number.type = 'number';
      number.min = 1;
      number.max = 9999;
      row.appendChild(pic);
      row.appendChild(kind);
      row.appendChild(number);
      goals.appendChild(row);
      (function (slot, kind, number) {
        function update() {
          change(function (l) {
            var list = l.goals.slice();
            var n = Math.max(1, Math.min(9999, Math.floor(Number(number.value)) || 10));
            if (kind.value) list[slot] = [kind.value, n];
            else list[slot] = null;
            l.goals = list.filter(function (x) { return x; });
          });
        }
        kind.addEventListener('change', update);
        number.addEventListener('change', update);
      })(g, kind, number);
    }
    function numberSetting(id, least, most) {
      $(id).addEventListener('change', function () {
        var v = Math.floor(Number($(id).value));
        if (!(v >= least && v <= most)) { showLevel(); return; }
        change(function (l) { l[id] = v; });
      });
    }
    numberSetting('id', 1, 999999);
    numberSetting('moves', 1, 9999);
    $('sleep').addEventListener('change', function () { change(function (l) { l.sleep = Number($('sleep').value); }); });
  }

  // Where a problem in the checker's words points: a square, a row, or a setting.
  function placeOf(problem) {
    var m = /square \((\d), (\d)\)/.exec(problem);
    if (m) return { squares: [[Number(m[1]), Number(m[2])]] };
    m = /(mapdata2?\.xml) row (\d)/.exec(problem);
    if (m) return { squares: [0, 1, 2, 3, 4, 5, 6, 7].map(function (c) { return [Number(m[2]), c]; }) };
    if (/goal/.test(problem)) return { setting: 'goals' };
    if (/"rand"|spawn|colour/.test(problem)) return { setting: 'rand' };
    if (/moves/.test(problem)) return { setting: 'moves' };
    if (/sleep/.test(problem)) return { setting: 'sleep' };
    if (/\bid\b/.test(problem)) return { setting: 'id' };
    return { board: true };
  }

  function showProblems() {
    var raw = core.ccall('editor_problems', 'string', ['string'], [codeOf(level)]);
    problemList = raw.charAt(0) === '!' ? [raw.slice(1)] : raw.split('\n').filter(function (x) { return x; });
    var list = $('problems');
    list.textContent = '';
    list.className = problemList.length ? '' : 'none';
    document.querySelectorAll('.named').forEach(function (el) { el.classList.remove('named'); el.removeAttribute('title'); });
    document.querySelectorAll('.problem-note').forEach(function (el) { el.remove(); });
    if (!problemList.length) {
      var ok = document.createElement('li');
      ok.textContent = 'No problems: the checker takes this level.';
      list.appendChild(ok);
      return;
    }
    problemList.forEach(function (problem) {
      var li = document.createElement('li');
      li.textContent = problem;
      list.appendChild(li);
      var place = placeOf(problem);
      (place.squares || []).forEach(function (sq) {
        var el = squares[sq[0] * 8 + sq[1]];
        el.classList.add('named');
        el.title = problem;
      });
      if (place.setting) {
        var setting = $(place.setting);
        setting.classList.add('named');
        var note = document.createElement('div');
        note.className = 'problem-note';
        note.style.cssText = 'color:#ffb1a8; font-size:13px; margin-top:3px';
        note.textContent = problem;
        setting.parentElement.appendChild(note);
      }
      if (place.squares || place.board) {
        var under = document.createElement('div');
        under.className = 'problem-note';
        under.style.cssText = 'color:#ffb1a8; font-size:13px; margin-top:6px';
        under.textContent = problem;
        $('board').appendChild(under);
      }
    });
  }

  var checkPending = false;

  function showLevel(soon) {
    for (var r = 0; r < 8; r++) {
      for (var c = 0; c < 8; c++) {
        var i = at(r, c), el = squares[r * 8 + c];
        var key = level.board[i] + level.frame[i];
        if (el.dataset.shown === key) continue;
        el.dataset.shown = key;
        el.classList.toggle('hole', level.board[i] === 'a');
        drawSquare(el, level.board[i], level.frame[i]);
      }
    }
    $('id').value = level.id;
    if (level.id <= 80) $('load-level').value = level.id;
    $('moves').value = level.moves;
    $('sleep').value = level.sleep > 0 ? '1' : '0';
    document.querySelectorAll('#rand input').forEach(function (box) { box.checked = level.rand.indexOf(box.value) >= 0; });
    document.querySelectorAll('#goals .goal').forEach(function (row, slot) {
      var g = level.goals[slot];
      row.querySelector('select').value = g ? g[0] : '';
      row.querySelector('input').value = g ? g[1] : '';
      row.querySelector('input').disabled = !g;
      row.querySelector('img').style.visibility = g ? 'visible' : 'hidden';
      if (g) row.querySelector('img').src = pictures['candy' + GOAL_KINDS[GOAL_NAMES.indexOf(g[0])] + '.png'];
    });
    $('undo').disabled = !history.length;
    $('redo').disabled = !future.length;
    if (!soon) {
      checkPending = false;
      showProblems();
    } else if (!checkPending) {
      checkPending = true;
      requestAnimationFrame(function () { if (checkPending) showLevel(); });
    }
  }

  // --- play -------------------------------------------------------------------------------------

  var playing = null;   // {frame, shown: Promise}

  function play() {
    if (playing) return playing.shown;
    var frame = document.createElement('iframe');
    frame.id = 'play-frame';
    frame.title = 'The level in the game';
    frame.src = 'index.html?ads=0#level=' + codeOf(level);
    // A way back that does not depend on the game (one that cannot start, say).
    var back = document.createElement('button');
    back.id = 'play-back';
    back.type = 'button';
    back.textContent = '✕ Editor';
    back.title = 'Back to the editor';
    back.addEventListener('click', endPlay);
    var settle = {};
    playing = { frame: frame, back: back, shown: new Promise(function (resolve, reject) { settle = { resolve: resolve, reject: reject }; }) };
    playing.settle = settle;
    document.body.appendChild(frame);
    document.body.appendChild(back);
    frame.focus();
    status('Playing level ' + level.id + ' as level 100; leave the level to come back');
    return playing.shown;
  }

  function endPlay() {
    if (!playing) return;
    playing.frame.remove();
    playing.back.remove();
    playing = null;
    status('Back from the level');
  }

  window.addEventListener('message', function (event) {
    if (!playing || event.source !== playing.frame.contentWindow || event.origin !== window.location.origin) return;
    var what = event.data && event.data.reef;
    if (what === 'level-shown') {
      playing.frame.focus();
      playing.settle.resolve();
    } else if (what === 'level-left') {
      endPlay();
    } else if (what === 'level-unreadable') {
      var why = 'the game cannot play the level: ' + event.data.why;
      playing.settle.reject(new Error(why));
      endPlay();
      status(why);
    }
  });

  // window.reef is the game's driver while a level plays, as on index.html.
  Object.defineProperty(window, 'reef', {
    configurable: true,
    get: function () { return playing && playing.frame.contentWindow ? playing.frame.contentWindow.reef : undefined; },
  });

  // --- estimate ---------------------------------------------------------------------------------

  var worker = null, running = null;

  // The 95 % interval of a win rate (Wilson's score interval).
  function interval(wins, games) {
    var z = 1.96, p = wins / games, zz = z * z / games;
    var centre = (p + zz / 2) / (1 + zz);
    var half = (z * Math.sqrt(p * (1 - p) / games + zz / (4 * games))) / (1 + zz);
    return [Math.max(0, centre - half), Math.min(1, centre + half)];
  }

  // Ends the estimate under way: its worker goes (a game cannot be interrupted otherwise).
  function stopEstimate(why) {
    if (!running) return;
    var stopped = running;
    running = null;
    worker.terminate();
    worker = null;
    stopped.done(why);
    stopped.reject(new Error(why));
  }

  function estimate(games) {
    games = Math.max(1, Math.floor(Number(games)) || 100);
    stopEstimate('stopped by another estimate');
    if (!worker) worker = new Worker('editor-worker.js');
    var code = codeOf(level), bar = $('progress'), out = $('estimate-out'), button = $('estimate');
    bar.hidden = false;
    bar.value = 0;
    out.textContent = 'The greedy bot plays ' + games + ' games…';
    button.textContent = 'Stop';
    return new Promise(function (resolve, reject) {
      var wins = 0, moves = 0;
      function done(text) {
        running = null;
        bar.hidden = true;
        button.textContent = 'Estimate';
        out.textContent = text;
      }
      running = { reject: reject, done: function (why) { done('Estimate ' + why + '.'); } };
      worker.onmessage = function (event) {
        var d = event.data;
        if (d.error) {
          done('Estimate: ' + d.error);
          reject(new Error(d.error));
          return;
        }
        if (!d.game) return;
        if (d.movesLeft >= 0) { wins++; moves += d.movesLeft; }
        bar.value = d.game / d.of;
        out.textContent = 'The greedy bot plays ' + games + ' games… ' + d.game + ' played, ' + wins + ' won';
        if (d.game < d.of) return;
        var range = interval(wins, games);
        var result = { games: games, wins: wins, winrate: wins / games, low: range[0], high: range[1],
                       movesLeft: wins ? moves / wins : 0 };
        var pc = function (x) { return Math.round(x * 100) + ' %'; };
        done('Greedy bot, seeds 1–' + games + ': ' + wins + ' of ' + games + ' won, ' + pc(result.winrate) +
             ' (95 % interval ' + pc(result.low) + '–' + pc(result.high) + '), ' + result.movesLeft.toFixed(1) +
             ' moves left on average in the games won' + (codeOf(level) === code ? '.' : ' (the level as it was then).'));
        resolve(result);
      };
      worker.onerror = function (e) {
        worker = null;
        done('Estimate: the worker failed (' + e.message + ')');
        reject(new Error(e.message));
      };
      worker.postMessage({ code: code, games: games });
    });
  }

  // --- entries and links ------------------------------------------------------------------------

  function exportXml() {
    var code = codeOf(level);
    var entry = function (i) { return core.ccall('editor_entry', 'string', ['string', 'number'], [code, i]); };
    return { board: entry(0), frame: entry(1), header: entry(2) };
  }

  function importXml(o) {
    return new Promise(function (resolve, reject) {
      o = o || {};
      var code = core.ccall('editor_read', 'string', ['string', 'string', 'string'],
                            [String(o.board || ''), String(o.frame || ''), String(o.header || '')]);
      if (code.charAt(0) === '!') { reject(new Error(code.slice(1))); return; }
      replaceLevel(levelOf(code));
      resolve();
    });
  }

  function link(page) {
    return new URL((page || 'editor.html') + '#level=' + codeOf(level), window.location.href).href;
  }

  // The textarea holds the three entries one after the other; they are told apart by their order.
  function splitEntries(text) {
    var entries = text.match(/<level\b[\s\S]*?<\/level>|<level\b[^>]*\/>/g) || [];
    return { board: entries[0] || '', frame: entries[1] || '', header: entries[2] || '' };
  }

  function copy(text, what) {
    $('xml').value = text;
    var done = function () { message(what + ' copied to the clipboard (and shown below).'); };
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).then(done, function () { message(what + ' below.'); });
    else message(what + ' below.');
  }

  // --- the settings' own names ------------------------------------------------------------------

  function goalName(kind) {
    if (typeof kind === 'string' && kind.length === 1 && GOAL_NAMES.indexOf(kind) >= 0) return kind;
    var i = GOAL_KINDS.indexOf(Number(kind));
    if (i < 0) throw new Error('no goal kind ' + kind + ' (1-6, 9, 11, 12 or a-i)');
    return GOAL_NAMES.charAt(i);
  }

  function setSetting(name, value) {
    var whole = function (v, least, most) {
      v = Number(v);
      if (!(v === Math.floor(v) && v >= least && v <= most)) throw new Error(name + ' is a whole number from ' + least + ' to ' + most);
      return v;
    };
    change(function (l) {
      if (name === 'moves') l.moves = whole(value, 1, 9999);
      else if (name === 'id') l.id = whole(value, 1, 999999);
      else if (name === 'sleep') l.sleep = whole(value, 0, 9999);
      else if (name === 'rand') {
        if (!/^[a-z]{0,8}$/.test(String(value))) throw new Error('rand is up to eight small letters');
        l.rand = String(value);
      } else if (name === 'goals') {
        if (!Array.isArray(value) || value.length > 4) throw new Error('goals is an array of up to four [kind, number]');
        l.goals = value.map(function (g) { return [goalName(g[0]), whole(g[1], 1, 9999)]; });
      } else {
        throw new Error('no setting "' + name + '" (moves, goals, rand, sleep, id)');
      }
    });
  }

  function getSetting(name) {
    if (name === 'goals') return level.goals.map(function (g) { return [GOAL_KINDS[GOAL_NAMES.indexOf(g[0])], g[1]]; });
    if (['moves', 'id', 'sleep', 'rand'].indexOf(name) < 0) throw new Error('no setting "' + name + '"');
    return level[name];
  }

  // --- start ------------------------------------------------------------------------------------

  function loadShipped(n) {
    var code = core.ccall('editor_shipped', 'string', ['number'], [Number(n)]);
    if (code.charAt(0) === '!') throw new Error('level ' + n + ': ' + code.slice(1));
    replaceLevel(levelOf(code));
    $('load-level').value = n;
  }

  function fromAddress() {
    var m = /^#level=(.+)$/.exec(window.location.hash);
    if (!m) return null;
    var why = {}, code = m[1];
    try { code = decodeURIComponent(code); } catch (e) { /* read as it stands: the core says what is wrong */ }
    var l = levelOf(code, why);
    if (!l) message('The link holds no level the editor can read: ' + why.text);
    return l;
  }

  // The game's pictures: the atlas the board's pieces come from, cut into one picture a frame.
  function loadPictures() {
    var plist = new DOMParser().parseFromString(core.FS.readFile('/resources/img/pic.plist', { encoding: 'utf8' }),
                                                'application/xml');
    var blob = new Blob([core.FS.readFile('/resources/img/pic.png')], { type: 'image/png' });
    var atlas = new Image();
    return new Promise(function (resolve, reject) {
      atlas.onload = function () {
        var frames = plist.querySelector('dict > dict');
        var keys = frames ? frames.children : [];
        for (var i = 0; i + 1 < keys.length; i += 2) {
          var name = keys[i].textContent;
          var rect = keys[i + 1].querySelector('string').textContent.match(/-?\d+/g).map(Number);
          var canvas = document.createElement('canvas');
          canvas.width = rect[2];
          canvas.height = rect[3];
          canvas.getContext('2d').drawImage(atlas, rect[0], rect[1], rect[2], rect[3], 0, 0, rect[2], rect[3]);
          pictures[name] = canvas.toDataURL();
        }
        URL.revokeObjectURL(atlas.src);
        resolve();
      };
      atlas.onerror = function () { reject(new Error('the pieces\' pictures did not load')); };
      atlas.src = URL.createObjectURL(blob);
    });
  }

  function bindTools() {
    $('undo').addEventListener('click', undo);
    $('redo').addEventListener('click', redo);
    $('new').addEventListener('click', function () { window.reefEditor.clear(); });
    $('load').addEventListener('click', function () {
      try { loadShipped($('load-level').value); message(''); } catch (e) { message(e.message); }
    });
    $('play').addEventListener('click', play);
    $('estimate').addEventListener('click', function () {
      if (running) stopEstimate('stopped');
      else estimate($('games').value).catch(function () {});
    });
    $('export').addEventListener('click', function () {
      var x = exportXml();
      copy(x.board + '\n' + x.frame + '\n' + x.header + '\n', 'The three entries');
    });
    $('import').addEventListener('click', function () {
      importXml(splitEntries($('xml').value)).then(function () { message('Imported.'); },
                                                   function (e) { message('Not imported: ' + e.message); });
    });
    $('copy-link').addEventListener('click', function () { copy(link('editor.html'), 'The editor link'); });
    $('copy-play-link').addEventListener('click', function () { copy(link('index.html'), 'The play link'); });
    document.addEventListener('keydown', function (e) {
      if (!(e.ctrlKey || e.metaKey) || e.target.tagName === 'INPUT' || e.target.tagName === 'TEXTAREA') return;
      if (e.key === 'z' && !e.shiftKey) { undo(); e.preventDefault(); }
      if (e.key === 'y' || (e.key === 'Z' && e.shiftKey)) { redo(); e.preventDefault(); }
    });
    window.addEventListener('hashchange', function () {
      var l = fromAddress();
      if (l) replaceLevel(l);
    });
  }

  var readyResolve, readyReject;
  window.reefEditor = {
    ready: new Promise(function (resolve, reject) { readyResolve = resolve; readyReject = reject; }),
    load: function (n) {
      return new Promise(function (resolve) { loadShipped(n); resolve(); });
    },
    clear: function () { replaceLevel(emptyLevel()); },
    square: function (r, c) { checkSquare(r, c); return squareValue(r, c); },
    paint: function (r, c, kind) {
      checkSquare(r, c);
      var value = String(kind);
      change(function (l) { paintSquare(l, r, c, value); });
    },
    set: setSetting,
    get: getSetting,
    problems: function () { return problemList.slice(); },
    exportXml: exportXml,
    importXml: importXml,
    link: function () { return link('editor.html'); },
    playLink: function () { return link('index.html'); },
    estimate: estimate,
    play: play,
    undo: undo,
    redo: redo,
    squareRect: function (r, c) {
      checkSquare(r, c);
      var b = squares[r * 8 + c].getBoundingClientRect();
      return { x: b.left, y: b.top, width: b.width, height: b.height };
    },
  };

  ReefEditorCore({ print: function () {}, printErr: function (t) { console.log(t); } }).then(function (m) {
    core = m;
    return loadPictures();
  }).then(function () {
    buildGrid();
    buildPalette();
    buildSettings();
    bindTools();
    var saved = null;
    try { saved = window.localStorage.getItem(SAVED); } catch (e) { /* none */ }
    level = fromAddress() || (saved && levelOf(saved)) || emptyLevel();
    changed();
    status('');
    readyResolve();
  }).catch(function (e) {
    status('The editor could not start (' + e.message + ')');
    readyReject(e);
  });
})();
