#!/usr/bin/env bash
# reef-art makes a stand-in for every picture and font a screen file names and it does not draw,
# at the node's size, and refuses names that would leave the resources folder.
# Usage: test_placeholders.sh REEF_ART FIXTURE_CSB_DIR
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$1" --out "$tmp/res" --csb "$2" >"$tmp/out.txt" 2>"$tmp/err.txt"
fail() { echo "FAIL: $*"; cat "$tmp/out.txt" "$tmp/err.txt"; exit 1; }
frame() {   # name w h: the frame is in an atlas with that size
  grep -A4 "<key>$1</key>" "$tmp"/res/img/*.plist | grep -q "<key>sourceSize</key><string>{$2,$3}</string>" ||
    fail "frame $1 missing or not $2 x $3"
}
frame btn_unknown.png 150 60
frame bg_unknown.png 300 200
frame icon_nosize.png 100 100
frame star_unknown.png 100 100
[ "$(grep -c '<key>candy1.png</key>' "$tmp"/res/img/*.plist | awk -F: '{s+=$2} END {print s}')" = 1 ] ||
  fail "a known frame was drawn twice"
[ "$(head -c 3 "$tmp/res/bgs/bg_unknown.jpg" | od -An -tx1 | tr -d ' ')" = ffd8ff ] ||
  fail "picture file bgs/bg_unknown.jpg is not a JPEG"
[ -f "$tmp/res/fnt/red_font.fnt" ] && [ -f "$tmp/res/fnt/red_font.png" ] || fail "font fnt/red_font.fnt"
grep -q "outside the resources" "$tmp/err.txt" || fail "no message for ../../outside.png"
[ ! -e "$tmp/outside.png" ] && [ ! -e "$tmp/../outside.png" ] || fail "wrote outside the output folder"
echo "placeholders: 1 passed, 0 failed"
