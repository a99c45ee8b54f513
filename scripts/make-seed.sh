#!/usr/bin/env bash
# Regenerates the generic code tables a new database starts with (schema/seed/FDTBKI_*.sql):
#   ISONAZ     nations: ISO 3166-1 alpha-2 codes, Italian names (Debian's iso-codes)
#   ISOPRV     Italian provinces: the two-letter sigle of ISO 3166-2:IT, plus AO
#   ISOVAL     currencies: ISO 4217 codes, Italian names; the euro under the program's own code EU
#   REGIMIFISC fiscal regimes RF01... of the e-invoice schema, with the schema's descriptions
# Usage: scripts/make-seed.sh [path of the FatturaPA XSD]   (or FATTURAPA_XSD=...)
# The files are committed: a new database gets the rows without running this script.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/schema/seed"
XSD="${1:-${FATTURAPA_XSD:-/work/shared/ref/fatturapa/Schema_del_file_xml_FatturaPA_v1.2.2.xsd}}"
ISO_JSON=/usr/share/iso-codes/json
ISO_MO=/usr/share/locale/it/LC_MESSAGES

if ! dpkg-query -W -f='${Status}' iso-codes 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: iso-codes"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends iso-codes
fi

for f in "$ISO_JSON/iso_3166-1.json" "$ISO_JSON/iso_3166-2.json" "$ISO_JSON/iso_4217.json" \
         "$ISO_MO/iso_3166-1.mo" "$ISO_MO/iso_3166-2.mo" "$ISO_MO/iso_4217.mo"; do
  [ -f "$f" ] || { echo "Missing $f (package iso-codes)" >&2; exit 1; }
done
if [ ! -f "$XSD" ]; then
  echo "Missing the e-invoice schema: $XSD" >&2
  echo "Give the path of Schema_del_file_xml_FatturaPA_v1.2.2.xsd (published on www.fatturapa.gov.it)" >&2
  echo "as the first argument or in FATTURAPA_XSD." >&2
  exit 1
fi
ISO_VERSION="$(dpkg-query -W -f='${Version}' iso-codes)"

python3 - "$OUT" "$XSD" "$ISO_JSON" "$ISO_MO" "$ISO_VERSION" <<'PYTHON'
import gettext
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

out_dir, xsd_path, iso_json, iso_mo, iso_version = sys.argv[1:6]

# FDTBKI.DK_DESCRIZIONE is VARCHAR(100); FTTBKI.TK_DESCRIZIONE is VARCHAR(60).
ITEM_LIMIT = 100

# Header numbers (FTTBKI.TK_CODTAB, the key the items point to). The program finds tables by
# name only; shipped tables take numbers from 9001 so that the low ones stay free for the tables
# a firm makes or brings itself. A further shipped table takes 9005.
TABLES = {
    "ISONAZ": (9001, "NAZIONI (ISO 3166-1)"),
    "ISOPRV": (9002, "PROVINCE (SIGLE)"),
    "ISOVAL": (9003, "VALUTE (ISO 4217)"),
    "REGIMIFISC": (9004, "REGIMI FISCALI (FATTURA ELETTRONICA)"),
}

# The program keeps the euro under its own code (FTBKX, the firm row's default, the e-invoice
# writes EUR for it): one euro in the list, the one that rounding and the e-invoice know.
EURO_ISO, EURO_CODE = "EUR", "EU"

# ISO 4217 codes that are no currency a firm trades in: precious metals, bond-market and
# accounting units, fund codes, the testing and the "no currency" codes.
NOT_TRADED = {
    "XAG", "XAU", "XPD", "XPT",
    "XBA", "XBB", "XBC", "XBD", "XDR", "XSU", "XUA",
    "BOV", "CHE", "CHW", "CLF", "COU", "MXV", "USN", "UYI", "UYW",
    "XTS", "XXX",
}

# Italian names the translation catalogues lack (Turkey is still known by its old English name).
NATION_NAMES = {"TR": "Turchia"}
CURRENCY_NAMES = {"LAK": "Kip laotiano"}

# Valle d'Aosta has no province in ISO 3166-2 (the region holds its functions), yet AO is its
# sigla on number plates and in the chamber-of-commerce and REA registers.
EXTRA_PROVINCES = {"AO": "Aosta"}

warnings = []


def catalogue(domain):
    with open(os.path.join(iso_mo, domain + ".mo"), "rb") as f:
        return gettext.GNUTranslations(f)._catalog


def load(name, key):
    with open(os.path.join(iso_json, name), encoding="utf-8") as f:
        return json.load(f)[key]


def fit(text, limit=ITEM_LIMIT):
    """Capitals, single blanks, plain apostrophes; too long: the trailing reference in
    brackets goes, then whole words from the end."""
    text = re.sub(r"\s+", " ", text.replace("\u2019", "'")).strip().upper()
    if len(text) > limit:
        text = re.sub(r"\s*\([^()]*\)$", "", text)
    if len(text) > limit:
        text = text[: text.rfind(" ", 0, limit + 1)].rstrip(" ,;-")
    return text


def sql_text(s):
    return "'" + s.replace("'", "''") + "'"


def nations():
    it = catalogue("iso_3166-1")
    rows = []
    for c in load("iso_3166-1.json", "3166-1"):
        code = c["alpha_2"]
        name = NATION_NAMES.get(code)
        for source in (c.get("common_name"), c["name"]):
            if name is None and source and source in it:
                name = it[source]
        if name is None:
            warnings.append("ISONAZ %s: no Italian name, kept %r" % (code, c["name"]))
            name = c["name"]
        rows.append((int(c["numeric"]), code, fit(name)))
    return rows


def provinces():
    it = catalogue("iso_3166-2")
    found = {}
    for s in load("iso_3166-2.json", "3166-2"):
        code = s["code"]
        # Regions carry numeric codes; the two-letter codes are the province sigle.
        m = re.fullmatch(r"IT-([A-Z]{2})", code)
        if m:
            found[m.group(1)] = it.get(s["name"], s["name"])
    for code, name in EXTRA_PROVINCES.items():
        found.setdefault(code, name)
    return [(0, code, fit(name)) for code, name in found.items()]


def currencies():
    it = catalogue("iso_4217")
    rows = []
    for c in load("iso_4217.json", "4217"):
        code = c["alpha_3"]
        if code in NOT_TRADED:
            continue
        name = CURRENCY_NAMES.get(code) or it.get(c["name"])
        if name is None:
            warnings.append("ISOVAL %s: no Italian name, kept %r" % (code, c["name"]))
            name = c["name"]
        rows.append((int(c["numeric"]), EURO_CODE if code == EURO_ISO else code, fit(name)))
    return rows


def regimes():
    xs = "{http://www.w3.org/2001/XMLSchema}"
    root = ET.parse(xsd_path).getroot()
    kind = next(t for t in root.iter(xs + "simpleType") if t.get("name") == "RegimeFiscaleType")
    rows = []
    for e in kind.iter(xs + "enumeration"):
        code = e.get("value")
        doc = e.find(".//" + xs + "documentation")
        rows.append((0, code, fit(doc.text if doc is not None and doc.text else code)))
    return rows


def write(table, source, rows):
    number, title = TABLES[table]
    rows = sorted(rows, key=lambda r: r[1])
    codes = [r[1] for r in rows]
    if len(set(codes)) != len(codes):
        sys.exit("%s: duplicate codes" % table)
    path = os.path.join(out_dir, "FDTBKI_%s.sql" % table)
    lines = [
        "-- Generic table %s: %s." % (table, source),
        "-- Made by scripts/make-seed.sh; change the script and run it again rather than this file.",
        "INSERT INTO FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) VALUES (%d, %s, %s);"
        % (number, sql_text(table), sql_text(title)),
    ]
    for num, code, descr in rows:
        lines.append(
            "INSERT INTO FDTBKI (DK_CODTAB, DK_CODNUM, DK_CODALF, DK_DESCRIZIONE) VALUES (%d, %d, %s, %s);"
            % (number, num, sql_text(code), sql_text(descr)))
    lines.append("COMMIT;")
    data = ("\n".join(lines) + "\n").encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)
    print("%-10s %4d rows  %6d bytes  %s" % (table, len(rows), len(data), os.path.relpath(path)))
    # A database made before these rows shipped gets whatever of them it lacks: the header by
    # name when there is none, the items by code under the header found by name.
    upgrade.append("-- %s" % table)
    upgrade.append(
        "INSERT INTO FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) SELECT %d, %s, %s FROM RDB$DATABASE "
        "WHERE NOT EXISTS (SELECT 1 FROM FTTBKI WHERE TK_CODALF = %s);"
        % (number, sql_text(table), sql_text(title), sql_text(table)))
    for num, code, descr in rows:
        upgrade.append(
            "INSERT INTO FDTBKI (DK_CODTAB, DK_CODNUM, DK_CODALF, DK_DESCRIZIONE) SELECT T.TK_CODTAB, %d, %s, %s "
            "FROM FTTBKI T WHERE T.TK_CODALF = %s AND NOT EXISTS (SELECT 1 FROM FDTBKI D "
            "WHERE D.DK_CODTAB = T.TK_CODTAB AND D.DK_CODALF = %s);"
            % (num, sql_text(code), sql_text(descr), sql_text(table), sql_text(code)))
    return len(data)


upgrade = [
    "-- The starter code tables (nations, provinces, currencies, fiscal regimes) for a database made",
    "-- before a new database shipped with them; rows already there are kept.",
    "-- Made by scripts/make-seed.sh; change the script and run it again rather than this file.",
]


total = 0
total += write("ISONAZ", "nations of ISO 3166-1 (alpha-2 code, ISO numeric code, Italian name; "
               "iso-codes %s)" % iso_version, nations())
total += write("ISOPRV", "Italian provinces, metropolitan cities, free consortia and regional entities "
               "by their two-letter sigla (ISO 3166-2:IT, iso-codes %s) and AO" % iso_version, provinces())
total += write("ISOVAL", "currencies of ISO 4217 (code, ISO numeric code, Italian name; iso-codes %s), "
               "the euro as EU" % iso_version, currencies())
total += write("REGIMIFISC", "fiscal regimes of the e-invoice (RegimeFiscaleType of %s)"
               % os.path.basename(xsd_path), regimes())
migration = os.path.join(os.path.dirname(out_dir.rstrip("/")), "migrations", "0001_starter_code_tables.sql")
with open(migration, "wb") as f:
    f.write(("\n".join(upgrade) + "\n").encode("utf-8"))
print("upgrade   %s" % os.path.relpath(migration))
print("total %d bytes" % total)
for w in warnings:
    print("warning: " + w, file=sys.stderr)
PYTHON
