#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the tests and then each benchmark once at a
# small size (bench/smoke.sh). The tests where several workstations meet, and the benchmarks'
# server side, use a Firebird server started here for the run and stopped after it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
export QUARVO_TEST_CACHE="$PWD/$BUILD_DIR/test-cache"
server="$PWD/scripts/firebird-server.sh"
trap '"$server" stop' EXIT
server_env="$("$server" start)"
eval "$(sed 's/^/export /' <<<"$server_env")"
(cd "$BUILD_DIR" && ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 300 "$@")
# Every benchmark once at a small size, on the same server: a broken benchmark fails the run.
# QUARVO_BENCH_SMOKE=0 leaves them out (a developer's run of a few tests, say).
if [ "${QUARVO_BENCH_SMOKE:-1}" != 0 ]; then
  BUILD_DIR="$BUILD_DIR" bench/smoke.sh
fi
