#pragma once

// A quote becomes a customer order, without widgets: the quote's open lines staged in FDOCAP
// under a fresh stock transaction number for the operator's choice (every row ticked with its
// quoted quantity), the choices written back, then the order written from the ticked rows and
// the descriptive lines (SourcedOrder: its head built as the order editor builds it, the whole
// order written through the one document writer), and the quote closed, head and every line,
// whatever was ticked.
//
// The order, the quote's closing and the staged rows marked loaded are one transaction. The
// quote's head is closed first, its open state read again under the statement's lock: a quote
// closed meanwhile, or held by another workstation (converting or editing it), is refused before
// anything is written. A failure anywhere leaves the quote open, no order and no number spent,
// and says which step refused; the staging rows alone stay.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "sales/QuoteList.h"
#include "sales/SourceDocumentOrders.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// Why the quote as stored cannot become an order: still under its provisional number (its print
// not confirmed), closed already, or gone. Empty when it can. Throws db::DbError.
QString QuoteOrderRefusal(DataModule& dm, const QuoteKey& quote);

// The customer order types offered (CF "C", ORDINE "S"), as "code" and "description". Throws
// db::DbError.
struct QuoteOrderType {
    QString code;
    QString description;
};
std::vector<QuoteOrderType> QuoteOrderTypes(DataModule& dm);

// TFFPREVXCLI.StageQuoteLines: the open lines of a "PRV" quote into FDOCAP under `transNum`, each
// ticked with its whole quantity, in a transaction of its own. Empty on success, else the message
// ("Errore in creazione spazio di appoggio !"), nothing staged.
[[nodiscard]] QString StageQuoteLines(DataModule& dm, int transNum, const QuoteKey& quote);

// The staged rows the operator chooses from: article rows or rows with a quantity (descriptive
// lines stay staged and ticked, unseen), with the quote line's delivery date (DATACONSEGNA), the
// head's NOTA1 and VS_RIFERIMENTO, the customer's name and the type's description, ordered by
// `sortColumn` (DATACONSEGNA, VS_RIFERIMENTO, CODART, or SELEZIONA with the ticked first). Throws
// db::DbError.
std::vector<db::Row> StagedQuoteRows(DataModule& dm, int transNum, const QString& sortColumn);

// One staged row as the operator left it (progressivo, quantity, selected).
using StagedQuoteChoice = StagedRowChoice;
// Writes the choices back to the quote's staged rows. A ticked row keeping its quoted quantity
// goes as it is (0 for an assembly's header line); one whose quantity was changed to one not
// above 0 or above the quoted one is refused naming "Qta." and nothing is written; so is a
// choice with no row ticked. Empty on success, else the message; `refusedRow`, when given, gets the index of
// the refused choice (-1 when the refusal is of no one row).
[[nodiscard]] QString SaveStagedQuoteChoices(DataModule& dm, int transNum, const QuoteKey& quote,
                                             const std::vector<StagedQuoteChoice>& choices,
                                             int* refusedRow = nullptr);

// The customer's alternative destination (CODDEST) the operator is asked to take; empty when
// there is none. Throws db::DbError.
QString CustomerAlternativeDestination(DataModule& dm, const QString& customer);

struct QuoteOrderRequest {
    QString orderType;
    QDate orderDate;
    // The customer's alternative destination goes into L_DESTINAZIONE.
    bool takeDestination = false;
};

using QuoteOrderResult = sourcedoc::OrderGeneration;

// Writes the customer order from the ticked staged rows of `transNum` (each line naming the
// quote line it comes from in TIPORD, NUMORD, DATAORD and RIGORD, the quote's number in TRANSNUM
// and `transNum` in MOVITRANS, delivered by the order's requested date; a lowered quantity priced
// again from the line's net price and discounts), one package and its definitive number as
// TRANSNUM on the head, wanted by the quote's requested date (D_ORDINE and DATARICHIESTA; the
// order's own date when the quote's is missing or earlier), the quote's totals when it carries
// the whole quote as quoted; then closes the quote, in the same transaction. Nothing is shown
// here.
QuoteOrderResult GenerateOrderFromQuote(DataModule& dm, const QuoteKey& quote,
                                        const QuoteOrderRequest& request, int transNum);

} // namespace quarvo
