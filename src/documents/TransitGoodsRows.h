#pragma once

// What the documents of goods in transit write alike (client notes and invoices of returned
// goods, shipping notes and pro-forma invoices to the subcontractor): rows inserted column by
// column in the transaction open on DB1, lines without commissions, the unset date, the source
// document read, shipped lines with their movements, the run's own transaction.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"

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
}

namespace transitrows {

// Column = value pairs of one new row; the names come from the code's own lists.
using Columns = std::vector<std::pair<QString, QVariant>>;

// Inserts the row in the transaction open on DB1. Throws db::DbError.
void InsertRow(DataModule& dm, const QString& table, const Columns& cols);
// Rows changed by one statement in the transaction open on DB1. Throws db::DbError.
qint64 Execute(DataModule& dm, const QString& sql, const std::vector<QVariant>& params);
// The agent columns of a line without commissions (BP_AGENTE1 is the caller's).
void AddNoCommissions(Columns& c);
// 01/01/1900, the date of "none".
QDate UnsetDate();
// What the operator reads when no number of the series could be drawn inside the run's
// transaction (another workstation holds the series): nothing was written, try again.
QString NumberingBusyText(const QString& series);

// The opening columns of a new FTESS head: key, payment, bank (the firm's own bank as recorded at
// the partner when ownBank), nationality and the empty order references.
Columns PartnerHead(const QString& tipo, const QString& party, const QDate& date, const QString& number,
                    const QString& documentata, const records::TFANACRecord& p, bool ownBank);
// The transport columns of a new note (carriage and means from the partner, start now, amounts
// zero) and its transaction number.
void AddShippingColumns(Columns& c, const records::TFANACRecord& p, const QString& destination,
                        const QString& causal, const QDate& date, const QString& number);
// Asks whether the partner's alternative destination goes on the note: its code, or empty.
QString AskAlternativeDestination(const records::TFANACRecord& p);

// A run owns the transactions it ends: while another one is open on the main connection (someone
// else's work, neither to commit nor to roll back) it is refused. True after the message.
bool RefuseOpenTransaction(DataModule& dm);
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

// A line of text only (no article, nothing to pay, no source) on the columns given.
Columns DescriptionLine(Columns c, const QString& text);
// The columns a shipped line ends with: no source, the note's number, the stock transaction and
// causal, no account, cost centre or commissions.
void AddShippedLineTail(Columns& c, const QString& number, int transNum, const QString& causal);
// Inserts a shipped line and posts its stock movement (the next of `movements`); false after the
// message.
bool InsertShippedLine(DataModule& dm, const Columns& c, int transNum, int& movements, const QString& tipo,
                       const QString& number, const QDate& date, int progressivo, const QString& party,
                       const QString& article, const QString& causal, const Decimal& qty,
                       const RetryPause& pause);
// Sets the totals of a head just written. Throws db::DbError.
void SetHeadTotals(DataModule& dm, const QString& tipo, const QString& party, const QDate& date,
                   const QString& number, const Decimal& taxable, const Decimal& total);

} // namespace transitrows
} // namespace quarvo
