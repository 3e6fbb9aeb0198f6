#!/usr/bin/env bash
# Formats every C++ file of ours with .clang-format (Debian's clang-format, installed when missing).
#   scripts/format.sh           formats the files in place
#   scripts/format.sh --check   changes nothing; lists the files a format would change and fails
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "format: installing clang-format"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends clang-format
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    unformatted=()
    for f in "${files[@]}"; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
    done
    if [ ${#unformatted[@]} -gt 0 ]; then
        printf 'format: not formatted: %s\n' "${unformatted[@]}"
        echo "format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format; run scripts/format.sh"
        exit 1
    fi
    echo "format: all ${#files[@]} files formatted"
else
    clang-format -i "${files[@]}"
fi
