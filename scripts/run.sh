#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its embedded database
# (build/IBDB/ODRESTA.GDB, created from schema/ on first start). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh --target quarvo
BUILD_DIR="${BUILD_DIR:-build}"
# Output folders the program expects beside itself.
mkdir -p "$BUILD_DIR"/{PDFDocs,Allegati,Emails,LOGS,fileriba,FATTURE_PA_OUT,FATTURE_FE_OUT}
exec "$BUILD_DIR/quarvo" "$@"
