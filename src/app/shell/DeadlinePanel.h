#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// The e-invoice kinds of the document types (their generic-table items' DK_INTEGER3).
enum class EInvoiceKind { Immediate = 1, Deferred = 2, Notes = 4 };

// One row of the e-invoice deadline panel.
struct DeadlineRow {
    QString type;      // document type of the oldest pending document
    QString date;      // its date, dd.mm.yyyy
    QString countdown; // whole number, or empty
    bool red = false;  // deadline near: fill red instead of dark blue
};

// The panel's three rows and, when the query failed, its message.
struct DeadlinePanelState {
    DeadlineRow deferred;
    DeadlineRow immediate;
    DeadlineRow notes;
    QString error;
};

// One result row of the deadline query. Named apart from the batch's PendingEInvoice: one program
// holds both, and two classes of one name would share their inline members.
struct OldestPendingEInvoice {
    EInvoiceKind kind = EInvoiceKind::Immediate;
    QString type;
    QDate date;
};

// Fills the panel from pending rows ordered by date ascending, at `now`.
DeadlinePanelState ComputeDeadlinePanel(const std::vector<OldestPendingEInvoice>& rows, const QDateTime& now);

// Per e-invoice kind and document type, the oldest document of the last two months that has no
// FATT_FE row yet. Throws db::DbError.
std::vector<OldestPendingEInvoice> ReadPendingEInvoices(DataModule& dm, const QDate& today);

// Reads and computes; a failing query leaves the rows empty and sets `error`.
DeadlinePanelState RefreshEInvoiceDeadlines(DataModule& dm, const QDateTime& now);

} // namespace quarvo
