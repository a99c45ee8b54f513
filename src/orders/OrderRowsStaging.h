#pragma once

// The open rows of a party's orders staged for a document made from order rows (FDOCAP, keyed
// by one of the editor's stock transaction numbers): staging the open order rows or the rows
// production has made ready, reading the chosen rows of one order (grouped by equal article
// when asked), marking them as copied, offering them again, and removing the staging when the
// edit ends. No widgets; everything runs in the transaction open on the data module.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/FirmRecords.h"
#include "documents/LinePrice.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// Which rows are staged.
enum class StagingKind { Orders, Production };

// One order of the staging, as the selection hands it back.
struct StagedOrderKey {
    int transNum = 0;
    QString tipo;
    QString cliFor;
    QDate date;
    QString number;
};

// Stages the open rows of `party`'s orders whose type matches the document type's DOCUMENTA,
// COLLEGATO, COLLEGATO1 or COLLEGATO2 (LIKE patterns), orders still under a provisional number
// left out. Orders: the quantity still to deliver (ordered less delivered, made ready and in
// open production), rows with nothing left dropped, articles of kind "D" offered with 0.
// Production: the quantity made ready. All rows or none: empty on success, else the message
// ("Errore in creazione spazio di appoggio :" ...), nothing staged.
[[nodiscard]] QString StageOrderRows(DataModule& dm, StagingKind kind, const records::TFTIPDOCRecord& type,
                                     const QString& party, int transNum);

// What is still to deliver of the order row `r` (an FDORD row) of `article`: ordered less
// delivered, made ready and in open production. Throws db::DbError.
Decimal OrderRowRest(DataModule& dm, const db::Row& r, const QString& article);

// The rows of one order chosen and not yet copied (SELEZIONA "S", CARICATO 0, DOCUMENTATA "N"):
// by row, or with `grouping` by article, unit amount, VAT rate and row. Throws db::DbError.
std::vector<db::Row> ChosenStagedRows(DataModule& dm, const StagedOrderKey& order, bool grouping);

// Whether two staged rows merge into one line: same article, net price, discounts and VAT rate.
bool SameStagedGroup(const db::Row& a, const db::Row& b);

// The chosen rows of the order become copied (CARICATO 1). Empty on success, else the message.
[[nodiscard]] QString MarkStagedRowsLoaded(DataModule& dm, const StagedOrderKey& order);
// The copied rows of the order are offered again with their whole open quantity
// (TFDOCMOR.ResetLoadedRows). Empty on success, else the message.
[[nodiscard]] QString ResetLoadedRows(DataModule& dm, const StagedOrderKey& order);
// Removes every staged row of the transaction number. Empty on success, else the message.
[[nodiscard]] QString RemoveStaging(DataModule& dm, int transNum);

// The amount of a line: quantity times the net price (the list price less each discount in
// turn), rounded to the firm currency's total decimals; refused, as the line editor refuses it,
// when IMPORTO does not hold it (PriceStorableLine).
StorablePrice StagedLineAmount(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                               const Decimal& discount1, const Decimal& discount2, const Decimal& discount3);

} // namespace quarvo
