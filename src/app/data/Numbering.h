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
struct TFNUMDOCRecord;
} // namespace records

// Waits between two attempts on a busy row; the argument is in milliseconds. Tests pass their
// own to avoid real waits; an empty one sleeps.
using RetryPause = std::function<void(int ms)>;

// Every number of an FNUMDOC series is drawn by the database procedures GetNumDocReal (the
// definitive counter ND_PROGRESSIVO of the series row) and GetNumDocFalse (the provisional
// counter, kept in FNUMDOC_FSV so that opening a document never waits for a save holding the
// series row): each advances its counter and returns the new value in one step, so two
// workstations never get the same number, and reports a counter held by another transaction at
// once instead of waiting for it. The draws below run in the open transaction of DB1 when there
// is one (the number is then kept or given back with it), else in a short one of their own,
// committed as soon as the number is drawn.

// Draws the next number of the series `code` (production orders, series "XOP") and returns it as
// series prefix + the new number ("XOP42"). A busy row is tried again, six attempts one second
// apart. Every failure is shown here and answers nullopt.
[[nodiscard]] std::optional<QString> NextDocumentNumber(DataModule& dm, const QString& code,
                                                        const RetryPause& pause = {});

// The two numbers of a document: provisional ("FSV" + n) while it is written, definitive (series
// prefix + n) once archived.
enum class DocNumberKind { Provisional, Definitive };

// A draw that shows nothing: the number, or why there is none.
struct DrawnNumber {
    enum class Failure {
        None,
        SeriesMissing,   // the series is not coded
        TableUnreadable, // the numbering table could not be read (`reason` says why)
        NotDrawn,        // every attempt failed: the row held by another transaction, or a failed call
    };
    std::optional<QString> number;
    Failure failure = Failure::None;
    QString reason;
};
// Draws the next number of the series `code`: up to `attempts` calls of the series' procedure,
// `pause` (one second) between two of them. The draw of a batch that tells the operator itself,
// and the one the cycles below make. Inside an open transaction a lost connection ends the
// attempts at once: the transaction is gone with it.
[[nodiscard]] DrawnNumber DrawNumDoc(DataModule& dm, const QString& code, DocNumberKind kind, int attempts,
                                     const RetryPause& pause = {});

// One cycle of up to six attempts one second apart (the pause follows every failed attempt, the
// sixth too), without asking the operator. A missing series ("FATAL:Numerazione per:...") or an
// unreadable table is shown here and ends the cycle at once. The number, or nullopt.
[[nodiscard]] std::optional<QString> TryGetNumDoc(DataModule& dm, const QString& code, DocNumberKind kind,
                                                  const RetryPause& pause = {});
[[nodiscard]] std::optional<QString> TryGetProvisionalNumDoc(DataModule& dm, const QString& code,
                                                             const RetryPause& pause = {});
[[nodiscard]] std::optional<QString> TryGetDefinitiveNumDoc(DataModule& dm, const QString& code,
                                                            const RetryPause& pause = {});
// Cycles until a number is drawn; after each failed cycle the operator chooses between another
// one and giving up (nullopt). Inside an open transaction nothing is asked: one cycle, then
// nullopt, so that no row stays held while the operator answers; the owner of the transaction
// ends it and asks (AskNumberingRetry). Used when a document is created (provisional, drawn
// with no transaction open) and when it is archived (definitive, inside the archive transaction).
[[nodiscard]] std::optional<QString> GetProvisionalNumDoc(DataModule& dm, const QString& code,
                                                          const RetryPause& pause = {});
[[nodiscard]] std::optional<QString> GetDefinitiveNumDoc(DataModule& dm, const QString& code,
                                                         const RetryPause& pause = {});
// "Risorsa Numerazioni in uso da altro utente..." asked of the operator: true to try again.
[[nodiscard]] bool AskNumberingRetry();

// The row of a series with its current provisional counter, nullopt when there is none. Throws
// db::DbError.
std::optional<records::TFNUMDOCRecord> GetNumerazione(DataModule& dm, const QString& code);
// Writes the prefix and the definitive counter of `changed` over the series row read as `read`;
// the provisional counter belongs to the database and is never written. Refused when the row no
// longer holds what was read (a number drawn since then would be given twice). Error text, empty
// on success.
[[nodiscard]] QString UpdateNumerazione(DataModule& dm, const records::TFNUMDOCRecord& read,
                                        const records::TFNUMDOCRecord& changed);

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
