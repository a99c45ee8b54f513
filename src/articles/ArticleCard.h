#pragma once

// The work of the article card (FART2 one row at a time) without its widgets: the next numeric
// code, the new and duplicated row, the checks with the descriptions beside the coded fields,
// the price recalculation, the writes of the row, of its internal barcode and of today's cost
// history, and the delete of an article. The card form and the article list call these.
//
// Writes run in the data module's open transaction (the list opens one around the card), or in
// a short one of their own; they answer an error text, empty on success, and show nothing
// (but the confirmation writes, which show theirs).

#include "app/db/Decimal.h"
#include "app/records/ArticleRecords.h"

#include <QDateTime>
#include <QString>

namespace quarvo {

class DataModule;

// The modes of the card: insert, modify, view, while a recalculation runs, duplicate.
enum class ArticleCardMode { Insert = 1, Modify = 2, View = 7, Recalculating = 8, Duplicate = 9 };

// The numeric value of the highest code: 0 for an empty table, -1 when the highest code is not
// made of digits only. Throws db::DbError.
[[nodiscard]] qint64 CodiceSuccessivo(DataModule& dm);
// The code proposed after that value: value + 1 left-padded with "0" to nine characters; empty
// for -1 (no proposal).
[[nodiscard]] QString ProposedArticleCode(qint64 highest);

// A new row as the card starts it: texts empty, numbers 0, type, units and VAT code from the
// settings, CNVACQTEC 1, MOVIMENTA "A", CLAVORO "N", DATA_ULT_CALC `now`.
[[nodiscard]] records::TFART2Record NewArticleRow(const QDateTime& now);
// The VAT code a new article starts with: the settings' one when this firm has it, else the firm's
// ordinary rate (its highest rate code); empty when it has no rate code. Throws db::DbError.
[[nodiscard]] QString NewArticleVatCode(DataModule& dm);
// A duplicate of the source: every column copied, the stock, order and commitment quantities 0
// and DATA_ULT_CALC `now`.
[[nodiscard]] records::TFART2Record DuplicateArticleRow(const records::TFART2Record& source,
                                                        const QDateTime& now);

// The fields a check message sends the focus to.
enum class ArticleField {
    None,
    Code,
    Description,
    Type,
    Class,
    Subclass,
    Procurement,
    VatCode,
    Phantom,
    Packaging,
    PurchaseUnit,
    TechnicalUnit
};

// The outcome of the checks: the message of the last failing one (the illegal-character check
// on the code ends them at once) with its field, and the descriptions of the coded fields.
struct ArticleCheck {
    QString message;
    ArticleField field = ArticleField::None;
    QString typeDescription;
    QString classDescription;
    QString subclassDescription;
    QString procurementText;
    QString vatDescription;
    Decimal vatRate;
    QString phantomText;
    QString packagingDescription;
    QString purchaseUnitDescription;
    QString technicalUnitDescription;
    bool ok() const { return message.isEmpty(); }
};

// The checks of the card; `full` on save, otherwise only to refresh the descriptions (the code,
// description and unit requirements are left out). Throws db::DbError.
[[nodiscard]] ArticleCheck ValidaArticolo(DataModule& dm, const records::TFART2Record& article, bool full);

// The prices from costs and markup: COSTOIN = COSTOLA + COSTOCP + PZ_STD; with
// CalcPrezzoDaRicarica the marked-up, list and net price from cost (COSTOCP + PZ_STD), extra
// (COSTOLA), markup and step, else the net price rounded and the list price from it; prices in
// the unit-price decimals of the firm's currency. `vatRate` in percent.
void RicalcolaPrezzi(DataModule& dm, records::TFART2Record& article, const Decimal& vatRate);

// Writes the row: a new one, or the one of the article's code. The database's error text on
// failure (the card says what it was doing).
[[nodiscard]] QString InsertArticleRow(DataModule& dm, const records::TFART2Record& article);
[[nodiscard]] QString UpdateArticleRow(DataModule& dm, const records::TFART2Record& article);

// The article's internal barcode: updated when it has one already (`known`), else inserted.
// "Errore Aggiornamento Barcodes per Articolo:" / "Errore Inserimento Barcode Interno per
// Articolo:" + the error on failure.
[[nodiscard]] QString WriteInternalBarcode(DataModule& dm, const QString& code, const QString& barcode,
                                           bool known);

// Deletes the article's FART2 row, the code given as a value (trimmed), nothing else of it.
// "Errore in cancellazione articolo:" + the error on failure.
[[nodiscard]] QString DeleteArticolo(DataModule& dm, const QString& code);

// The card's confirmation after the row is posted: the barcode (when barcodes are on) and
// today's cost history, each failure shown. False on a failure: the card stays open and the
// caller's rollback undoes the row.
struct ArticleConfirmWrites {
    bool barcodes = false; // barcodes switched on
    QString barcode;       // what the barcode box holds (trimmed by the caller)
    bool codeIsBarcode = false;
    bool barcodeKnown = false; // the article already has an internal barcode
};
[[nodiscard]] bool WriteArticleConfirmation(DataModule& dm, const records::TFART2Record& article,
                                            const ArticleConfirmWrites& writes);

} // namespace quarvo
