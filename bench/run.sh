#!/usr/bin/env bash
# Builds and runs every benchmark on the embedded engine and on a Firebird server started for
# the run (scripts/firebird-server.sh), and prints their ratios. By hand only; never in CI.
# Arguments go to each benchmark (e.g. a smaller row count).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
BENCHES=(insert_bench lookup_bench window_calls_bench table_model_bench customer_list_bench delivery_note_bench delivery_note_save_bench order_lines_bench fifo_plan_bench line_schedule_bench line_schedule_form_bench einvoice_batch_bench einvoice_one_bench web_import_bench depot_plan_bench web_conversion_bench client_invoice_bench)
scripts/build.sh --target "${BENCHES[@]}"

for b in "${BENCHES[@]}"; do "$BUILD_DIR/bench/$b" "$@"; done

trap 'scripts/firebird-server.sh stop' EXIT
eval "$(scripts/firebird-server.sh start | sed 's/^/export /')"
for b in "${BENCHES[@]}"; do "$BUILD_DIR/bench/$b" --server "$@"; done

# The article picker and the article list on a catalogue of 600,000 articles, on both engines
# (the server still runs).
for b in article_picker_bench article_list_bench; do
  scripts/build.sh --target "$b"
  "$BUILD_DIR/bench/$b" "$@"
  "$BUILD_DIR/bench/$b" --server "$@"
done
# The picker on 300 searches drawn from the catalogue's own words, against their complete reads.
"$BUILD_DIR/bench/article_picker_bench" --drawn=300 "$@"
"$BUILD_DIR/bench/article_picker_bench" --server --drawn=300 "$@"

# The delivery-note and invoice editors driven through their windows (customer code and Tab,
# "Stampa (F7)", "Si", "Selezione e saldo") on a month of a firm's data, on both engines.
scripts/build.sh --target document_editor_bench
"$BUILD_DIR/bench/document_editor_bench" "$@"
"$BUILD_DIR/bench/document_editor_bench" --server "$@"
# The same beside the firm's earlier years: 100,000 invoiced delivery notes, 50,000 more customers
# and 200,000 more articles (minutes of writing; only on a full run).
if [ $# -eq 0 ]; then
  "$BUILD_DIR/bench/document_editor_bench" 300 400 150 3 100000 50000 200000
  "$BUILD_DIR/bench/document_editor_bench" --server 300 400 150 3 100000 50000 200000
fi

# The bank-receipt file of 10,000 receipts against a bare read of its rows, on both engines.
scripts/build.sh --target riba_file_bench
"$BUILD_DIR/bench/riba_file_bench" "$@"
"$BUILD_DIR/bench/riba_file_bench" --server "$@"

# The issued documents list on 200,000 heads over ten years: the first screen and each filter,
# on both engines.
scripts/build.sh --target issued_documents_bench
"$BUILD_DIR/bench/issued_documents_bench" "$@"
"$BUILD_DIR/bench/issued_documents_bench" --server "$@"

# "Ordini inevasi" on 100,000 open order lines: the first screen and the whole list against the
# list's bare statement, on both engines.
scripts/build.sh --target order_backlog_bench
"$BUILD_DIR/bench/order_backlog_bench" "$@"
"$BUILD_DIR/bench/order_backlog_bench" --server "$@"

# "Lista non evasi" of supplier orders on 200,000 order lines: the whole list with its two totals
# against the list's bare statement, on both engines.
scripts/build.sh --target open_supplier_lines_bench
"$BUILD_DIR/bench/open_supplier_lines_bench" "$@"
"$BUILD_DIR/bench/open_supplier_lines_bench" --server "$@"

# The month-end summary invoice run of 5,000 delivery notes against the bare SQL of the same
# writes, and its memory from the 50th invoice to the last, on both engines.
scripts/build.sh --target summary_invoice_bench
"$BUILD_DIR/bench/summary_invoice_bench" "$@"
"$BUILD_DIR/bench/summary_invoice_bench" --server "$@"

# The text-mode schedule of 50,000 rows written to a file against a bare read of its rows, on
# both engines.
scripts/build.sh --target text_schedule_bench
"$BUILD_DIR/bench/text_schedule_bench" "$@"
"$BUILD_DIR/bench/text_schedule_bench" --server "$@"

# The work-centre scheduler: 500, 1,000 and 2,000 orders over 20 centres, its growth against
# n log n and its ratio to bare SQL, on both engines.
scripts/build.sh --target centre_scheduler_bench
"$BUILD_DIR/bench/centre_scheduler_bench" "$@"
"$BUILD_DIR/bench/centre_scheduler_bench" --server "$@"

# The assembly-line planner: 2,000, 4,000 and 8,000 orders on one line, its growth against
# linear, on both engines.
scripts/build.sh --target line_planner_bench
"$BUILD_DIR/bench/line_planner_bench" "$@"
"$BUILD_DIR/bench/line_planner_bench" --server "$@"

# The quote list on 100,000 quotes against a bare cursor on the same query, on both engines.
scripts/build.sh --target quote_list_bench
"$BUILD_DIR/bench/quote_list_bench" "$@"
"$BUILD_DIR/bench/quote_list_bench" --server "$@"

# Line amounts computed exactly on 20,000 lines, in memory (no database): nanoseconds a line.
scripts/build.sh --target line_amount_bench
"$BUILD_DIR/bench/line_amount_bench" "$@"
