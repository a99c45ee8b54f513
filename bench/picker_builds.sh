#!/usr/bin/env bash
# Times the article picker of two builds on the same catalogue: each build's article_picker_bench
# with --drawn (the searches of issue reports, the catalogue's most common words and pairs, the
# drawn searches; every order, its complete read), the two taking turns search by search so that
# a busy spell of a shared machine falls on both. On the embedded engine, on a Firebird server
# (started here unless QUARVO_TEST_SERVER names one; QUARVO_FB_PORT, 21000 by default, and
# QUARVO_FB_DIR choose its port and folder), or on both at once (half the time, more noise).
# Writes into OUT each run's output (NAME-ENGINE.txt) and timings (NAME-ENGINE.tsv), then sets
# the two builds' timings side by side (bench/picker_compare.sh) in OUT/compare.txt.
#
# Usage: bench/picker_builds.sh OUT ENGINES NAME_A BENCH_A CATALOGUE_A NAME_B BENCH_B CATALOGUE_B
#                               [ARGS...]
#   ENGINES      embedded, server or both
#   NAME_x       a name for the build (letters, digits, - and _), e.g. 5ced24af and main
#   BENCH_x      its article_picker_bench executable (BUILD/bench/article_picker_bench)
#   CATALOGUE_x  the catalogue it opens (a build opens only one made or upgraded by a build as
#                old as it or older: the earlier build its own, the later one the same or an
#                upgraded copy)
#   ARGS         to both benchmarks; --drawn=210 --seed=1 --repeat=3 when none are given
# Each run works on a copy of its catalogue (about 2 GB at 600,000 articles): in TMPDIR on the
# embedded engine, in the server's folder on the server. Where the disk is short, TMPDIR,
# FIREBIRD_TMP (the engines' sort files) and QUARVO_FB_DIR can name a folder in /dev/shm.
set -euo pipefail
if [ $# -lt 8 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
cd "$(dirname "$0")/.."
ROOT="$PWD"
OUT="$1" ENGINES="$2"
NAME_A="$3" BENCH_A="$4" CAT_A="$5" NAME_B="$6" BENCH_B="$7" CAT_B="$8"
shift 8
ARGS=("$@")
[ ${#ARGS[@]} -gt 0 ] || ARGS=(--drawn=210 --seed=1 --repeat=3)
for name in "$NAME_A" "$NAME_B"; do
  [[ "$name" =~ ^[A-Za-z0-9_-]+$ ]] || { echo "not a build name: $name" >&2; exit 2; }
done
for f in "$BENCH_A" "$BENCH_B"; do [ -x "$f" ] || { echo "no benchmark $f" >&2; exit 2; }; done
for f in "$CAT_A" "$CAT_B"; do [ -f "$f" ] || { echo "no catalogue $f" >&2; exit 2; }; done
case "$ENGINES" in
  embedded) engines=(embedded) ;;
  server) engines=(server) ;;
  both) engines=(embedded server) ;;
  *) echo "ENGINES is embedded, server or both" >&2; exit 2 ;;
esac
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
export QT_QPA_PLATFORM=offscreen

server=""
cleanup() { [ -z "$server" ] || "$ROOT/scripts/firebird-server.sh" stop >/dev/null; }
trap cleanup EXIT
if [[ " ${engines[*]} " == *" server "* ]] && [ -z "${QUARVO_TEST_SERVER:-}" ]; then
  export QUARVO_FB_PORT="${QUARVO_FB_PORT:-21000}"
  export QUARVO_FB_DIR="${QUARVO_FB_DIR:-/var/tmp/quarvo-firebird-picker-$QUARVO_FB_PORT}"
  server_env="$("$ROOT/scripts/firebird-server.sh" start)"
  server=started
  eval "$(sed 's/^/export /' <<<"$server_env")"
fi

# One engine: the two builds at once, in turns (A first).
run_engine() {
  local engine="$1" turns="$OUT/turns-$1" flag=() pa pb ra=0 rb=0
  [ "$engine" = server ] && flag=(--server)
  rm -f "$turns" "$turns".*
  printf '%s' "$NAME_A" >"$turns"
  # A run that ends before its turns begin (a catalogue it cannot open) is marked ended here,
  # so that the other goes on alone.
  ("$BENCH_A" "${flag[@]}" --catalogue="$CAT_A" --tsv="$OUT/$NAME_A-$engine.tsv" \
    --turns="$turns:$NAME_A:$NAME_B" "${ARGS[@]}" >"$OUT/$NAME_A-$engine.txt" 2>&1 ||
    { rc=$?; touch "$turns.done-$NAME_A"; exit $rc; }; touch "$turns.done-$NAME_A") &
  pa=$!
  ("$BENCH_B" "${flag[@]}" --catalogue="$CAT_B" --tsv="$OUT/$NAME_B-$engine.tsv" \
    --turns="$turns:$NAME_B:$NAME_A" "${ARGS[@]}" >"$OUT/$NAME_B-$engine.txt" 2>&1 ||
    { rc=$?; touch "$turns.done-$NAME_B"; exit $rc; }; touch "$turns.done-$NAME_B") &
  pb=$!
  wait "$pa" || ra=$?
  wait "$pb" || rb=$?
  rm -f "$turns" "$turns".*
  echo "$engine: $NAME_A ended $ra, $NAME_B ended $rb ($OUT/$NAME_A-$engine.txt, $OUT/$NAME_B-$engine.txt)"
  [ "$ra" -eq 0 ] && [ "$rb" -eq 0 ]
}

pids=()
for engine in "${engines[@]}"; do
  run_engine "$engine" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

# Both engines' timings of each build in one file, then side by side.
for name in "$NAME_A" "$NAME_B"; do
  first=1
  for engine in "${engines[@]}"; do
    f="$OUT/$name-$engine.tsv"
    [ -f "$f" ] || continue
    if [ $first = 1 ]; then cat "$f"; else tail -n +2 "$f"; fi
    first=0
  done >"$OUT/$name.tsv"
done
"$ROOT/bench/picker_compare.sh" "$OUT/$NAME_A.tsv" "$OUT/$NAME_B.tsv" "$NAME_A" "$NAME_B" >"$OUT/compare.txt"
grep -E '^(embedded|server): [0-9]+ first screens' "$OUT/compare.txt" || true
echo "side by side: $OUT/compare.txt"
exit $status
