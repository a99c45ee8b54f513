#pragma once

// The stock-posting service: transaction numbers that group the movements of one document or
// run (FNUMDOC row "XTR"), one movement posted through the database procedure
// SP_DOCARICASCARICA (FMOVI rows and SALDIMAG levels), and stock adjustments. No widgets.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// The next transaction number, or -1 with the reason in LastXtrError(). The counter is drawn
// like a document series (GETNUMDOCREAL) and committed at once in a short transaction of its
// own, whatever the caller holds open: an editor's long transaction never keeps other
// workstations from drawing (a rolled-back document leaves a gap in the numbers). A missing
// "XTR" row shows "FATAL ERROR manca numerazione XTR !"; a row held by another workstation
// gives -1 at once, without a retry.
[[nodiscard]] int GetNextTransNum(DataModule& dm);
// The reason of the last failed GetNextTransNum.
const QString& LastXtrError();

// Posts one movement in the transaction open on DB1, or in a short one of its own. A positive
// quantity books what the causal prescribes, a negative one its reversal. `rowCounter` is the
// caller's movement counter (advanced by the caller before each call): it takes the value the
// procedure answers, also when the movement is refused. True when the procedure accepted it;
// a refusal shows the procedure's message, a failing call its error, and both give false.
[[nodiscard]] bool PostStockMovement(DataModule& dm, int transNum, int& rowCounter, const QString& docType,
                                     const QString& docNumber, const QDate& docDate, int lineNumber,
                                     const QString& partyOrWarehouse, const QString& article,
                                     const QString& causal, const Decimal& quantity);

// The adjustment causal of a warehouse type ("I", "F", "C") for an increase or a decrease;
// empty for any other type.
QString AdjustmentCausal(const QString& warehouseType, bool increase);

// Posts new - old quantity of the article in the warehouse as an adjustment (document type
// "IVR", number "1", today) under a new transaction number. Empty on success, else the text
// for the caller to show: "Nessuna rettifica !" when the quantities are equal.
[[nodiscard]] QString PostStockAdjustment(DataModule& dm, const QString& article, const QString& warehouse,
                                          const QString& warehouseType, const Decimal& oldQuantity,
                                          const Decimal& newQuantity);
// The signed quantity itself as an adjustment (PostStockAdjustment from 0).
[[nodiscard]] QString PostStockAdjustmentQty(DataModule& dm, const QString& article, const QString& warehouse,
                                             const QString& warehouseType, const Decimal& quantity);

} // namespace quarvo
