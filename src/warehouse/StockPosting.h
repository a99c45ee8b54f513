#pragma once

// The stock-posting service: transaction numbers that group the movements of one document or
// run (FNUMDOC row "XTR"), one movement posted through the database procedure
// SP_DOCARICASCARICA (FMOVI rows and SALDIMAG levels), and stock adjustments. No widgets.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// Rows held by another workstation (the XTR counter, a stock level) are tried again a few times
// within about a second before the refusal: two workstations posting at the same instant both
// go through. `pause` waits between the attempts (milliseconds); tests pass their own, an empty
// one sleeps.
constexpr int BusyAttempts = 10;
// The pause after failed attempt `attempt` (1 .. BusyAttempts - 1) on a busy row.
void PauseAfterBusyAttempt(int attempt, const RetryPause& pause);

// The next transaction number, or -1 with the reason in LastXtrError(). The counter is drawn
// like a document series (GETNUMDOCREAL) and committed at once in a short transaction of its
// own, whatever the caller holds open: an editor's long transaction never keeps other
// workstations from drawing (a rolled-back document leaves a gap in the numbers). A missing
// "XTR" row shows "FATAL ERROR manca numerazione XTR !"; a row still held by another
// workstation after the retries gives -1.
[[nodiscard]] int GetNextTransNum(DataModule& dm, const RetryPause& pause = {});
// The reason of the last failed GetNextTransNum.
const QString& LastXtrError();

// Posts one movement in the transaction open on DB1, or in a short one of its own. A positive
// quantity books what the causal prescribes, a negative one its reversal. `rowCounter` is the
// caller's movement counter (advanced by the caller before each call): it takes the value the
// procedure answers, also when the movement is refused. True when the procedure accepted it;
// a refusal shows the procedure's message, a failing call its error, and both give false. A
// stock level held by another workstation is tried again before the refusal. A date outside
// 1900-2099 is refused first ("Data movimento errata !"), nothing posted.
[[nodiscard]] bool PostStockMovement(DataModule& dm, int transNum, int& rowCounter, const QString& docType,
                                     const QString& docNumber, const QDate& docDate, int lineNumber,
                                     const QString& partyOrWarehouse, const QString& article,
                                     const QString& causal, const Decimal& quantity,
                                     const RetryPause& pause = {});

// The adjustment causal of a warehouse type ("I", "F", "C") for an increase or a decrease;
// empty for any other type.
QString AdjustmentCausal(const QString& warehouseType, bool increase);

// Posts new - old quantity of the article in the warehouse as an adjustment (document type
// "IVR", number "1", today) under a new transaction number, in the transaction open on DB1 (under
// a savepoint) or in one of its own. The number is kept only with an accepted movement: a
// refused adjustment spends none. Empty on success, else the text for the caller to show:
// "Nessuna rettifica !" when the quantities are equal.
[[nodiscard]] QString PostStockAdjustment(DataModule& dm, const QString& article, const QString& warehouse,
                                          const QString& warehouseType, const Decimal& oldQuantity,
                                          const Decimal& newQuantity, const RetryPause& pause = {});
// The signed quantity itself as an adjustment (PostStockAdjustment from 0).
[[nodiscard]] QString PostStockAdjustmentQty(DataModule& dm, const QString& article, const QString& warehouse,
                                             const QString& warehouseType, const Decimal& quantity,
                                             const RetryPause& pause = {});

} // namespace quarvo
