#!/usr/bin/env bash
# Rebuilds every generated resource under resources/ (pictures, atlases, fonts, animations,
# particles, sounds) with reef-art and lame.
#   tools/art/generate.sh                 rewrite resources/ (and tools/art/generated.txt)
#   tools/art/generate.sh --check         regenerate into a temporary folder and compare byte for byte
#   --tool PATH                           use this reef-art instead of building one in build-art/
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mode=write
tool=""
while [ $# -gt 0 ]; do
  case "$1" in
    --check) mode=check ;;
    --tool) tool=$2; shift ;;
    *) echo "usage: $0 [--check] [--tool PATH]" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$tool" ]; then
  cmake -S "$root/tools/art" -B "$root/build-art" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-art" -j"$(nproc)" >/dev/null
  tool="$root/build-art/reef-art"
fi
command -v lame >/dev/null || { echo "generate.sh: lame is missing (scripts/deps.sh installs it)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out="$tmp/res"
"$tool" --out "$out" --csb "$root/resources/csb" --wav "$tmp/wav" >"$tmp/report.txt"
mkdir -p "$out/sound"
for wav in "$tmp"/wav/*.wav; do
  name=$(basename "$wav" .wav)
  rate=64
  case "$name" in menu|game) rate=96 ;; esac
  # Constant bit rate, no ID3 tag, no replay-gain scan: the same bytes on every run.
  lame --quiet --noreplaygain -m m --cbr -b "$rate" "$wav" "$out/sound/$name.mp3"
done
(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/generated.txt"

if [ "$mode" = check ]; then
  bad=0
  while read -r f; do
    if ! cmp -s "$out/$f" "$root/resources/$f"; then
      echo "differs from its generator: resources/$f"
      bad=1
    fi
  done <"$tmp/generated.txt"
  if ! cmp -s "$tmp/generated.txt" "$root/tools/art/generated.txt"; then
    echo "the list of generated files changed (tools/art/generated.txt)"
    bad=1
  fi
  if [ $bad -ne 0 ]; then
    echo "run tools/art/generate.sh and commit resources/ (a screen file may name a new picture)"
    exit 1
  fi
  echo "all $(wc -l <"$tmp/generated.txt") generated resources match"
  exit 0
fi

# Files generated before but not now (a picture no screen file names any more) go away.
if [ -f "$root/tools/art/generated.txt" ]; then
  LC_ALL=C comm -23 "$root/tools/art/generated.txt" "$tmp/generated.txt" | while read -r f; do
    rm -f "$root/resources/$f"
  done
fi
(cd "$out" && cp -r . "$root/resources/")
cp "$tmp/generated.txt" "$root/tools/art/generated.txt"
cat "$tmp/report.txt"
