#!/usr/bin/env bash
# Runs every benchmark once at a small size (--smoke), to show that each still works: every
# executable the build made from bench/*.cpp (so a benchmark added later is run too), on the
# embedded engine and then on the Firebird server named by QUARVO_TEST_SERVER (scripts/test.sh
# starts one; without one, one is started here for the run), and the article picker's asked for
# its usage (--help prints it and runs nothing). No figure is checked. A benchmark
# that ends non-zero, crashes, is missing from the build or takes more than BENCH_SMOKE_TIMEOUT
# seconds (120) fails the run; the failures are named at the end and each one's output is shown.
#
# The start benchmark (bench/start.sh) needs an X display: it runs once when there is one (DISPLAY,
# or an Xvfb that start.sh starts) and its window timer was built. Otherwise its yardstick, the
# bare window, is started offscreen and must still be up after a few seconds.
# Usage: bench/smoke.sh [BENCHMARK...]   (names of bench/*.cpp without .cpp; all by default)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
ROOT="$PWD"
BUILD_DIR="${BUILD_DIR:-build}"
case "$BUILD_DIR" in /*) BIN="$BUILD_DIR/bench" ;; *) BIN="$ROOT/$BUILD_DIR/bench" ;; esac
LIMIT="${BENCH_SMOKE_TIMEOUT:-120}"
export QT_QPA_PLATFORM=offscreen

logs="$(mktemp -d /tmp/quarvo-bench-smoke-XXXXXX)"
server=""
cleanup() {
  [ -n "$server" ] && "$ROOT/scripts/firebird-server.sh" stop >/dev/null
  rm -rf "$logs"
}
trap cleanup EXIT
# The empty database that each benchmark starts from, made once for the run.
export QUARVO_BENCH_CACHE="$logs/cache"

failures=()

# Why a command ended as it did, from its exit status under timeout(1).
verdict() {
  case "$1" in
    0) echo "ok" ;;
    124 | 137) echo "no end within ${LIMIT} s" ;;
    *) if [ "$1" -gt 128 ]; then echo "crashed ($(kill -l $(($1 - 128)) 2>/dev/null || echo "signal $(($1 - 128))"))"; else echo "exit status $1"; fi ;;
  esac
}

# Runs one command under the time limit; a failure is recorded under `label` with its output.
check() {
  local label="$1"
  shift
  local log="$logs/${#failures[@]}-$RANDOM.log" start rc
  start=$SECONDS
  # (The shell's own word on a command killed is left out: the verdict below says it.)
  { timeout --kill-after=10 "$LIMIT" "$@" </dev/null >"$log" 2>&1; } 2>/dev/null
  rc=$?
  local v
  v="$(verdict "$rc")"
  printf 'bench smoke: %-45s %s (%d s)\n' "$label" "$v" $((SECONDS - start))
  if [ "$rc" -ne 0 ]; then
    failures+=("$label: $v")
    echo "----- output of $label (last 60 lines) -----"
    tail -n 60 "$log"
    echo "-----"
  fi
}

# The benchmarks named on the command line, else all of them.
benches=("$@")
if [ ${#benches[@]} -eq 0 ]; then
  for src in "$ROOT"/bench/*.cpp; do
    benches+=("$(basename "$src" .cpp)")
  done
fi

run_all() {
  local where="$1"
  shift
  for b in "${benches[@]}"; do
    if [ ! -x "$BIN/$b" ]; then
      printf 'bench smoke: %-45s not built\n' "$b ($where)"
      failures+=("$b ($where): not built ($BIN/$b)")
      continue
    fi
    check "$b ($where)" "$BIN/$b" --smoke "$@"
  done
}

run_all embedded

# The picker's searches drawn from its catalogue's own words.
if printf '%s\n' "${benches[@]}" | grep -qx article_picker_bench && [ -x "$BIN/article_picker_bench" ]; then
  check "article_picker_bench --drawn (embedded)" "$BIN/article_picker_bench" --smoke --drawn=10
fi

# A benchmark asked for its usage prints it and does nothing else.
for b in "${benches[@]}"; do
  if [ "$b" = article_picker_bench ] && [ -x "$BIN/$b" ]; then
    check "$b --help" sh -c '"$1" --help | grep -q "^Usage: $2"' sh "$BIN/$b" "$b"
  fi
done

if [ -z "${QUARVO_TEST_SERVER:-}" ]; then
  if server_env="$("$ROOT/scripts/firebird-server.sh" start)"; then
    server=started
    eval "$(sed 's/^/export /' <<<"$server_env")"
  else
    failures+=("the Firebird server did not start: no run on the server")
  fi
fi
[ -n "${QUARVO_TEST_SERVER:-}" ] && run_all server --server

if [ -x "$BIN/window_start" ] && { [ -n "${DISPLAY:-}" ] || command -v Xvfb >/dev/null; }; then
  check "start.sh (X display)" env -u QT_QPA_PLATFORM BUILD_DIR="$BUILD_DIR" "$ROOT/bench/start.sh" 1
elif [ -x "$BIN/bare_window" ]; then
  # Up for a few seconds, then stopped here: only the time limit ends it well.
  timeout 3 "$BIN/bare_window" </dev/null >"$logs/bare.log" 2>&1
  rc=$?
  if [ "$rc" -eq 124 ]; then
    printf 'bench smoke: %-45s ok, still up after 3 s (no X display: start.sh not run)\n' "bare_window (offscreen)"
  else
    printf 'bench smoke: %-45s %s\n' "bare_window (offscreen)" "$(verdict "$rc")"
    failures+=("bare_window (offscreen): ended on its own, $(verdict "$rc")")
    tail -n 60 "$logs/bare.log"
  fi
else
  failures+=("bare_window: not built ($BIN/bare_window)")
fi

if [ ${#failures[@]} -gt 0 ]; then
  echo "bench smoke: ${#failures[@]} failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "bench smoke: every benchmark ran"
