#pragma once

// What the documents of goods in transit write alike (client notes and invoices of returned
// goods, shipping notes and pro-forma invoices to the subcontractor): rows inserted column by
// column in the transaction open on DB1, lines without commissions, the unset date.

#include <QDate>
#include <QString>
#include <QVariant>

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

} // namespace transitrows
} // namespace quarvo
