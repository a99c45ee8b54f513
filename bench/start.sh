#!/usr/bin/env bash
# The program's start beside a bare Qt window with a menu bar started the same way, on an X
# display (an Xvfb started here when DISPLAY is not set): the main window on an existing
# database, and the firm-data form of a first start (no database yet: the form is up, disabled,
# while the database is made, as the main window is while it opens). Each start is timed from
# the moment it is started to the moment its window maps (bench/start/window_start.cpp); the
# three are run in turns. Goals: a start within 1.5x of the bare window, a first start within 3x.
# The machine's load average is printed with the figures: compare only figures taken under a
# like load. By hand; bench/smoke.sh runs it once where there is an X display (CI has none).
# Usage: bench/start.sh [runs=11]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${1:-11}"
BUILD_DIR="${BUILD_DIR:-build}"
scripts/build.sh --target quarvo bare_window window_start >/dev/null
B="$PWD/$BUILD_DIR"

# A program folder of its own: the program, its schema, the output folders it checks.
folder="$(mktemp -d /tmp/quarvo-start-XXXXXX)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
ln "$B/quarvo" "$folder/quarvo" 2>/dev/null || cp "$B/quarvo" "$folder/quarvo"
ln -s "$B/schema" "$folder/schema"
mkdir -p "$folder"/{PDFDocs,Allegati,Emails}
export FIREBIRD_LOCK="$folder/lock"
mkdir -p "$FIREBIRD_LOCK"

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
unset QT_QPA_PLATFORM

timer="$B/bench/window_start"
bare() { "$timer" -- "$B/bench/bare_window" 2>/dev/null; }
start() { "$timer" -- "$folder/quarvo" 2>/dev/null; }
first() {
  rm -rf "$folder/IBDB"
  "$timer" --title "Dati di base DITTA" -- "$folder/quarvo" 2>/dev/null
}

# The database of the normal starts: made by a start check on an empty folder (a first start's
# form is up before its database is made, and the timer ends the program there), with the
# firm's name typed in.
rm -rf "$folder/IBDB"
QUARVO_EXIT_AFTER_START=1 QT_QPA_PLATFORM=offscreen "$folder/quarvo" >/dev/null 2>&1 || true
isql-fb -q -user SYSDBA "$folder/IBDB/ODRESTA.GDB" >/dev/null <<'SQL'
update FDITT set RAGIONESOCIALE = 'Officine Bench S.r.l.' where CODDITTA = 1;
commit;
SQL
cp "$folder/IBDB/ODRESTA.GDB" "$folder/existing.fdb"
bare >/dev/null
start >/dev/null

# Each start gives its elapsed time and its main thread's time on a processor.
ms() { sed -n 's/^\([0-9.]*\) ms.*main thread \([0-9.]*\) ms.*/\1 \2/p'; }
declare -a tb ts tf cb cs cf
for r in $(seq "$RUNS"); do
  read -r e c < <(bare | ms); tb+=("$e"); cb+=("$c")
  cp "$folder/existing.fdb" "$folder/IBDB/ODRESTA.GDB"
  read -r e c < <(start | ms); ts+=("$e"); cs+=("$c")
  read -r e c < <(first | ms); tf+=("$e"); cf+=("$c")
  printf 'run %d: bare %s ms, start %s ms, first start %s ms (main thread on a processor: %s, %s, %s ms)\n' \
    "$r" "${tb[-1]}" "${ts[-1]}" "${tf[-1]}" "${cb[-1]}" "${cs[-1]}" "${cf[-1]}"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
mb="$(median "${tb[@]}")"
msn="$(median "${ts[@]}")"
mf="$(median "${tf[@]}")"
printf 'load average (1, 5, 15 min): %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v b="$mb" -v s="$msn" -v f="$mf" 'BEGIN {
  printf "medians: bare window %.0f ms; start %.0f ms (%.2fx, goal 1.5x); first start %.0f ms (%.2fx, goal 3x)\n",
         b, s, s / b, f, f / b }'
awk -v b="$(median "${cb[@]}")" -v s="$(median "${cs[@]}")" -v f="$(median "${cf[@]}")" 'BEGIN {
  printf "main thread on a processor, medians: bare window %.0f ms; start %.0f ms (%.2fx); first start %.0f ms (%.2fx)\n",
         b, s, s / b, f, f / b }'
