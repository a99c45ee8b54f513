#pragma once

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;
namespace records {
struct TFCOMMESSARecord;
} // namespace records

// Waits between two attempts on a busy row; the argument is in milliseconds. Tests pass their
// own to avoid real waits; an empty one sleeps.
using RetryPause = std::function<void(int ms)>;

// Draws the next number of the FNUMDOC series `code` (production orders, series "XOP") and
// returns it as series prefix + the new number ("XOP42"). The counter is advanced by one
// statement that returns the new value, so two workstations never get the same number. A row
// held by another transaction is tried again, six attempts one second apart. Every failure is
// shown here and answers nullopt. Runs in the open transaction of DB1 when there is one (the
// draw is then kept or undone with it), else in a short one of its own.
[[nodiscard]] std::optional<QString> NextDocumentNumber(DataModule& dm, const QString& code,
                                                        const RetryPause& pause = {});

// The key of one job order taken into a document and of the customer-order line it came from.
struct JobOrderSettlement {
    QString cm_numero;
    QDate cm_data;
    int cm_priorita = 0;
    QString cm_tipoord;  // order type
    QString cm_numord;   // order number
    QDate cm_dataord;    // order date
    int cm_rigord = 0;   // order line (PROGRESSIVO)
    QString cm_c_clifor; // party
};

// Settles the job order (requested quantity becomes settled), its order line (documented,
// consumed = ordered) and, when no open line is left, the order head. Shows its own messages.
// Inside the open transaction of DB1 when there is one (a failure leaves the earlier steps in
// it for the caller to roll back); else in a transaction of its own, rolled back whole on failure.
[[nodiscard]] bool SettleJobOrderAndOrderLine(DataModule& dm, const JobOrderSettlement& job);
// The job-order entry as the document editors collect it.
JobOrderSettlement JobOrderSettlementOf(const records::TFCOMMESSARecord& job);

// The quantity still to produce for an order line and article: the sum of PS_QTA - PS_QTA_VERS
// over its unsettled schedule rows; 0 when there is none. A failing select throws db::DbError.
Decimal GetOpenProductionQty(DataModule& dm, const QString& tipo, const QString& cliFor,
                             const QDate& dDocumento, const QString& nDocumento, int progressivo,
                             const QString& codArt);

} // namespace quarvo
