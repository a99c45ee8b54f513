#!/usr/bin/env bash
# Sets two builds' picker timings side by side: the files that `article_picker_bench --tsv=FILE`
# writes (the same searches on the same catalogue), A the earlier build and B the later. For each
# engine and search, every order's first screen as "A > B" (ms, medians); a B slower than A beyond
# noise (over 1.5 times A and over 20 ms more; SLOWER_RATIO and SLOWER_MS change the two) is
# marked with *, and such searches are named at the end with a count per engine.
# Usage: bench/picker_compare.sh A.tsv B.tsv [A-NAME B-NAME]
set -euo pipefail
if [ $# -lt 2 ] || [ ! -f "$1" ] || [ ! -f "$2" ]; then
  echo "Usage: bench/picker_compare.sh A.tsv B.tsv [A-NAME B-NAME]" >&2
  exit 2
fi
awk -F'\t' -v nameA="${3:-$(basename "$1" .tsv)}" -v nameB="${4:-$(basename "$2" .tsv)}" \
  -v ratio="${SLOWER_RATIO:-1.5}" -v more="${SLOWER_MS:-20}" '
FNR == 1 { file++; next } # the header
{
  key = $1 SUBSEP $2 SUBSEP $4
  if (file == 1) {
    a[key] = $5
    if (!(($1 SUBSEP $2) in seen)) { seen[$1 SUBSEP $2] = 1; order[$1, ++count[$1]] = $2; kinds[$1 SUBSEP $2] = $3 }
    if (!($1 in engineSeen)) { engineSeen[$1] = 1; engines[++engineCount] = $1 }
    if (!($4 in orderSeen)) { orderSeen[$4] = 1; orders[++orderCount] = $4 }
  } else {
    b[key] = $5
  }
}
function slower(x, y) { return y > ratio * x && y - x > more }
END {
  for (e = 1; e <= engineCount; e++) {
    engine = engines[e]
    printf "%s: first screen in ms, %s > %s (* slower beyond noise: over %sx and %s ms more)\n", engine, nameA, nameB, ratio, more
    printf "  %-22s %-12s", "search", "kind"
    for (o = 1; o <= orderCount; o++) printf " %19s", orders[o]
    printf "\n"
    slow = 0; fast = 0; missing = 0; list = ""
    for (i = 1; i <= count[engine]; i++) {
      s = order[engine, i]
      printf "  %-22s %-12s", "\"" s "\"", kinds[engine SUBSEP s]
      for (o = 1; o <= orderCount; o++) {
        key = engine SUBSEP s SUBSEP orders[o]
        if (!(key in b)) { printf " %19s", a[key] " > ?"; missing++; continue }
        mark = " "
        if (slower(a[key], b[key])) {
          mark = "*"; slow++
          list = list sprintf("    \"%s\" %s: %.1f > %.1f ms (%.1fx)\n", s, orders[o], a[key], b[key], b[key] / (a[key] > 0 ? a[key] : 0.1))
        } else if (slower(b[key], a[key])) fast++
        printf " %18s%s", sprintf("%.1f > %.1f", a[key], b[key]), mark
      }
      printf "\n"
    }
    printf "%s: %d first screens slower at %s than at %s beyond noise, %d quicker beyond it", engine, slow, nameB, nameA, fast
    if (missing) printf ", %d not timed at %s", missing, nameB
    printf "\n%s", list
    printf "\n"
  }
}' "$1" "$2"
