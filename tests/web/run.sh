#!/usr/bin/env bash
# The browser page's test in headless Chromium (puppeteer-core), over the site that
# `scripts/web.sh build DIR` wrote. Usage: tests/web/run.sh [DIR] [test.mjs]... (the game page's
# test and the level editor's by default; each runs, the first failure is the exit code)
# puppeteer-core is installed into DIR/node/ once. Skipped, with a message, where Chromium cannot
# be had. The level-screen comparison uses reef-sim from build/ (REEF_SIM to name another).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-build-web}
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
shift || true
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=("$root/tests/web/test_page.mjs" "$root/tests/web/test_page_keeps.mjs" "$root/tests/web/test_editor.mjs")

chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ]; then
    echo "web test: SKIPPED: no Chromium on this machine (apt-get install chromium)"
    exit 0
fi
[ -f "$dir/site/index.html" ] || { echo "web test: no site in $dir/site/; run scripts/web.sh build $dir" >&2; exit 1; }

node_dir=$dir/node
if [ ! -d "$node_dir/node_modules/puppeteer-core" ] || ! cmp -s "$root/tests/web/package.json" "$node_dir/package.json"; then
    mkdir -p "$node_dir"
    cp "$root/tests/web/package.json" "$node_dir/"
    # Chromium comes from Debian: puppeteer-core downloads no browser of its own.
    (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error)
fi

# The server: a free port on 127.0.0.1, stopped with this script.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$root/host/web/serve.py" "$dir/site" "$port" >"$dir/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done

export NODE_PATH=$node_dir/node_modules
export REEF_URL=http://127.0.0.1:$port/
export REEF_CHROMIUM=$chromium
export REEF_SIM=${REEF_SIM:-$root/build/tools/sim/reef-sim}
export REEF_RESOURCES=$root/resources
export REEF_OUT=$dir/test-out
mkdir -p "$REEF_OUT"
cp "$root/tests/web/browser.mjs" "$node_dir/"
status=0
for script in "${scripts[@]}"; do
    cp "$script" "$node_dir/$(basename "$script")"   # resolves puppeteer-core from node_dir
    node "$node_dir/$(basename "$script")" || { rc=$?; [ $status -ne 0 ] || status=$rc; }
done
exit $status
