#pragma once

// The save of an order (TFDOCORD.ArchiveDocument), without widgets: validation, the head posted
// and the edit committed under the number the order had at opening, then in a second
// transaction the definitive number of a new order, its CONAI notice lines, the print by the
// type's layout and the operator's confirmation, the lines renumbered with their stock movements
// and purchased-articles updates, the final commit, the payment schedule and the mail. A print
// that fails or is not confirmed rolls the second transaction back and leaves the editor open
// on the order stored under its opening number.

#include "app/db/Decimal.h"
#include "app/records/FirmRecords.h"
#include "documents/DocumentOutputHooks.h"

#include <QDate>

#include <QString>

#include <functional>

namespace quarvo {

class DataModule;
class OrderSession;

struct OrderSaveOptions {
    // The save shows nothing while it runs: what it has to tell comes back in its result's
    // notices, for the editor to show (a caller with no operator only reads them).
    static constexpr bool handsBackMessages = true;
    // "&Aggiorna Senza Stampa(F5)": a text-mode type is printed through its layout all the same;
    // from "Stampa  (F7)" it is not printed at all.
    bool fromUpdateButton = false;
    // Shows (true, text) or hides (false) the editor's wait notice; may be empty.
    std::function<void(bool busy, const QString& text)> showWait;
};

using OrderSaveResult = DocumentSaveResult;

// One line of an order as its stock sees it.
struct OrderLineStock {
    QString tipo, number, party, article, causal, description;
    QDate date;
    int progressive = 0;
    Decimal qty, amount;
};
// The line's stock movement (an article with a quantity: movement `counter`, counted up, of
// `transNum`) and, when the type keeps it, the sold register (a statistic: its failure is shown
// and the order goes on). False when the movement was refused.
bool PostOrderLineStock(DataModule& dm, const records::TFTIPDOCRecord& type, int transNum, int& counter,
                        const OrderLineStock& line);

// Saves the order of the session. Every message is shown here but a refused validation,
// handed back in the result for the editor to show.
OrderSaveResult SaveOrder(OrderSession& session, const OrderSaveOptions& options,
                          const DocumentOutputHooks& hooks = DocumentOutput());

} // namespace quarvo
