#pragma once

// The rows of the bill-of-materials printout ("STAMPA DISTINTA BASE "): the article's bill
// exploded depth first into the connection's scratch table FDBVA, each line with its level, its
// component's costs and units, and the quantities multiplied down the levels; read back in
// order for the layout. No widgets.

#include "app/db/Decimal.h"
#include "articles/BillOfMaterials.h"

#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

namespace db {
class Database;
class Transaction;
} // namespace db

// One FDBVA row.
struct BomPrintRow {
    int DBP_PROGRE = 0;
    QString DBP_LIV; // the level right-aligned in 2 characters
    QString DBP_COMPONENTE;
    QString DBP_DESCRI;
    Decimal DBP_CSTCMP;
    Decimal DBP_CSTLAV;
    Decimal DBP_CSTSTD;
    Decimal DBP_CSTULT;
    Decimal DBP_CSTIN;
    QString DBP_UMTEC;
    QString DBP_UMACQ;
    Decimal DBP_QTATEC;    // the line's quantity times those of the lines above it
    Decimal DBP_QTAACQ;    // in the purchase unit: times CNVACQTEC when the units differ
    Decimal DBP_VALORESTD; // purchase quantity x COSTOIN
    Decimal DBP_VALOREULT;
};

struct BomPrintOptions {
    BomView view;                // the lines taken at each level
    bool firstLevelOnly = false; // "Solo 1o livello"
    bool valued = true;          // "Valorizzata"
};

// What an explosion wrote: the rows in order and the components it did not descend into because
// they were already on the way down (a cyclic bill).
struct BomExplosion {
    std::vector<BomPrintRow> rows;
    QStringList cycles;
};

// Explodes the article's bill into FDBVA (emptied first) and reads it back by DBP_PROGRE, in the
// transaction `tx` of the connection `db`: the rows are the connection's own and go with the
// transaction. A missing component article gives empty texts and zeros. Throws db::DbError.
[[nodiscard]] BomExplosion CreaDistinta(db::Database& db, db::Transaction& tx, const QString& code,
                                        const BomPrintOptions& options);

// CreaDistinta on the main connection: "Errore in prep. stampa" and nullopt on a failure; a
// cyclic bill is said ("Distinta di:" + code + " Ciclica per:" + component) and printed without
// the repeated part.
[[nodiscard]] std::optional<std::vector<BomPrintRow>>
PrepareDistintaPrint(DataModule& dm, const QString& code, const BomPrintOptions& options);

// The printed mark of a level: "1....", ".2...", "..3..", "...4.", "....5", then "...." + level.
[[nodiscard]] QString LevelMark(const QString& level);
// The sum of the standard values of the level-1 rows.
[[nodiscard]] Decimal DistintaTotal(const std::vector<BomPrintRow>& rows);

} // namespace quarvo
