#pragma once

// What the documents of goods in transit write alike (client notes and invoices of returned
// goods, shipping notes and pro-forma invoices to the subcontractor): rows inserted column by
// column in the transaction open on DB1, lines without commissions, the unset date, the source
// document read, shipped lines with their movements, the run's own transaction.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/DocumentHeadRow.h"
#include "documents/DocumentWriter.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace quarvo {

class DataModule;

namespace records {
struct TFANACRecord;
struct TFTIPDOCRecord;
} // namespace records

namespace transitrows {

// Column = value pairs of one new row; the names come from the code's own lists.
using Columns = std::vector<std::pair<QString, QVariant>>;

// Inserts the row in the transaction open on DB1. Throws db::DbError.
void InsertRow(DataModule& dm, const QString& table, const Columns& cols);
// Rows changed by one statement in the transaction open on DB1. Throws db::DbError.
qint64 Execute(DataModule& dm, const QString& sql, const std::vector<QVariant>& params);
// 01/01/1900, the date of "none".
QDate UnsetDate();
// What the operator reads when no number of the series could be drawn inside the run's
// transaction (another workstation holds the series): nothing was written, try again.
QString NumberingBusyText(const QString& series);

// A new FTESS head opened with key, payment, bank (the firm's own bank as recorded at the
// partner when ownBank), nationality and the empty order references.
DocumentHeadRow PartnerHead(const QString& tipo, const QString& party, const QDate& date,
                            const QString& number, const QString& documentata, const records::TFANACRecord& p,
                            bool ownBank);
// The transport columns of a new note (carriage and means from the partner, start now, one
// parcel, amounts zero) and its transaction number.
void AddShippingColumns(DocumentHeadRow& h, const records::TFANACRecord& p, const QString& destination,
                        const QString& causal, const QDate& date, const QString& number);
// Asks whether the partner's alternative destination goes on the note: its code, or empty.
QString AskAlternativeDestination(const records::TFANACRecord& p);

// A run owns the transactions it ends: while another one is open on the main connection (someone
// else's work, neither to commit nor to roll back) it is refused. True after the message.
bool RefuseOpenTransaction(DataModule& dm);
// The document type a run writes, read into `type` at the run's start: false after `missing` is
// shown when the type is not coded.
bool ReadRunType(DataModule& dm, const QString& code, const QString& missing, records::TFTIPDOCRecord& type);
// Begins the run's own transaction: false after the reason is shown.
bool BeginRun(DataModule& dm);
// Ends the run's transaction: committed when `ok` (a failing commit shown), else rolled back after
// `failureText` when given. Whether it was committed.
bool CommitOrRollBack(DataModule& dm, bool ok, const QString& failureText = {});

// The document a new one is copied from: its lines with an article, in order, and its head.
struct SourceDocument {
    std::vector<db::Row> lines;
    std::optional<db::Row> head;
};
// Reads it with the condition `where` (" where ...") and its values. Throws db::DbError.
SourceDocument ReadSourceDocument(DataModule& dm, const QString& where, const db::Params& params);

// A document of goods in transit as the writer takes it: FDETS lines, each with `common` beside
// its key.
DocumentToWrite TransitDocument(DocumentHeadRow head, Columns common);
// A line of text only: no article, unit (nor VAT code unless withVatCode), nothing to pay, no
// source, no commissions.
LineToWrite DescriptionLine(const QString& text, bool withVatCode);
// A line copied from a source row: its article columns, without counter-account, cost centre or
// commissions.
DocumentLine CopiedLine(const db::Row& row);
// The columns a shipped line carries: no source, the note's number, the stock transaction and
// causal.
Columns ShippedLineColumns(const QString& number, int transNum, const QString& causal);
// Where the lines of a shipped note move stock.
struct ShippedStock {
    int transNum = 0;
    QString tipo;
    QString number;
    QDate date;
    QString party;
    QString causal;
    RetryPause pause;
    // The article each line moves, in line order, when not the line's own code (a load line whose
    // article is no longer in the register).
    std::vector<QString> articles;
};
// Writes the document in the transaction open on DB1; the lines of a shipped note post their
// stock movements. The StepResult says what failed (nothing shown).
docsteps::StepResult WriteDocument(DataModule& dm, DocumentToWrite& doc,
                                   const std::optional<ShippedStock>& stock = std::nullopt);
// The same for a run that tells the operator: what failed is shown. Whether it was written.
bool WriteDocumentTold(DataModule& dm, DocumentToWrite& doc,
                       const std::optional<ShippedStock>& stock = std::nullopt);

} // namespace transitrows
} // namespace quarvo
