#!/usr/bin/env bash
# Configures (once) and builds into build/ with Ninja and ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
# Cache hits across checkouts in different folders (CI clones anew each time).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # QUARVO_SANITIZE=ON (with a BUILD_DIR of its own) builds under the sanitizers.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    ${QUARVO_SANITIZE:+-DQUARVO_SANITIZE="$QUARVO_SANITIZE"}
fi
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-$(nproc)}" "$@"
