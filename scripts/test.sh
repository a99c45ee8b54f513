#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the tests and then each benchmark once at a
# small size (bench/smoke.sh). The tests where several workstations meet, and the benchmarks'
# server side, use a Firebird server started here for the run and stopped after it; the text
# prints to a print queue use a CUPS spooler of the run's own in the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
export QUARVO_TEST_CACHE="$PWD/$BUILD_DIR/test-cache"
# Two checkouts tested side by side on one machine must not share a server: one run would stop
# or pause the other's. Each checkout takes ports and a state folder of its own.
slot=$(($(printf '%s' "$PWD" | cksum | cut -d' ' -f1) % 1000))
export QUARVO_FB_PORT="${QUARVO_FB_PORT:-$((20000 + slot * 5))}"
export QUARVO_FB_DIR="${QUARVO_FB_DIR:-/var/tmp/quarvo-firebird-$slot}"
# The tests that stop a server of their own take the next four ports.
export QUARVO_STOP_TEST_PORT="${QUARVO_STOP_TEST_PORT:-$((QUARVO_FB_PORT + 1))}"
export QUARVO_CUPS_DIR="${QUARVO_CUPS_DIR:-/var/tmp/quarvo-cups-$slot}"
server="$PWD/scripts/firebird-server.sh"
spooler="$PWD/scripts/cups-server.sh"
trap '"$server" stop; "$spooler" stop' EXIT
server_env="$("$server" start)"
eval "$(sed 's/^/export /' <<<"$server_env")"
spooler_env="$("$spooler" start)"
eval "$(sed 's/^/export /' <<<"$spooler_env")"
(cd "$BUILD_DIR" && ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 300 "$@")
# Every benchmark once at a small size, on the same server: a broken benchmark fails the run.
# QUARVO_BENCH_SMOKE=0 leaves them out (a developer's run of a few tests, say).
if [ "${QUARVO_BENCH_SMOKE:-1}" != 0 ]; then
  BUILD_DIR="$BUILD_DIR" bench/smoke.sh
fi
