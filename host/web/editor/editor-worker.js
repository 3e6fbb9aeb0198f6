// The editor's estimate: the greedy bot's games of one level, in a worker so that the page stays
// responsive. Messages in: {code, games}; out: {ready}, {game, of, movesLeft} after each game
// (movesLeft -1 for a lost game), {error}.
'use strict';
importScripts('editor-core.js');

var core = ReefEditorCore({ print: function () {}, printErr: function () {} });

onmessage = function (event) {
  var code = String(event.data.code), games = Math.max(1, event.data.games | 0);
  core.then(function (m) {
    if (!m.ccall('editor_bot_level', 'number', ['string'], [code])) {
      postMessage({ error: 'the level cannot be played: its code is not a level' });
      return;
    }
    for (var i = 0; i < games; i++) {
      // Seeds 1, 2, ... as reef-sim's bot plays them.
      var movesLeft = m.ccall('editor_bot_game', 'number', ['number'], [i + 1]);
      postMessage({ game: i + 1, of: games, movesLeft: movesLeft });
    }
  }, function (e) {
    postMessage({ error: 'the bot could not start (' + e + ')' });
  });
};

core.then(function () { postMessage({ ready: true }); });
