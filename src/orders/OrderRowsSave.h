#pragma once

// The archiving of a document made from order rows (TFDOCMOR.ArchiveDocument), without widgets:
// the head checked and stored; for a new document the provisional state committed, the
// definitive number, the automatic lines (transport charge, CONAI, exemption notes, the block
// naming the depot the goods leave from) and, under a savepoint, the lines, their e-invoice
// extension and the head moved to the definitive number; the print through DocumentOutputHooks
// and its confirmation (before the print, the order rows taken are read again under lock: rows
// another workstation delivered meanwhile stop the save, undone, with the question for the
// operator, or are reduced to what is left once the operator agreed); the job orders settled; the order rows
// taken consumed and the orders closed; the sold register and the stock movements; the commit; then the
// payment schedule, the FIFO of goods on account, the mail and the package labels. A stored document is
// checked, printed, confirmed, consumes the rows newly taken and is committed.

#include "app/db/Decimal.h"
#include "documents/DocumentOutputHooks.h"

#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;
class OrderRowsSession;

struct OrderRowsSaveOptions {
    // The save shows nothing while it runs: what it has to tell comes back in its result's
    // notices, for the editor to show (a caller with no operator only reads them).
    static constexpr bool handsBackMessages = true;
    // "&Aggiorna Senza Stampa (F5)": a text-mode type is previewed by its report instead.
    bool noTextPrint = false;
    // The price choice of the editor ("Si" selected): prices appear in a text printout.
    bool printPrices = true;
    // Shows (true, text) or hides (false) the editor's wait notice; may be empty.
    std::function<void(bool busy, const QString& text)> showWait;
    // The answer to "Sono previste delle spese di trasporto ..." given beforehand (a caller with
    // no operator); unset, the operator is asked before the document takes its number.
    std::optional<bool> transportCharge;
    // The answer to "Stampa etichette imballo ?" given beforehand; unset, asked with the transport
    // charge.
    std::optional<bool> packageLabels;
    // Order rows another workstation delivered meanwhile (found when the rows taken are read
    // again under lock) are reduced to what is left. False: the save stops there, undone, and
    // hands back the question to ask.
    bool reduceTakenRows = false;
};

struct OrderRowsSaveResult : DocumentSaveResult {
    // The save stopped on order rows delivered meanwhile and was undone, so that no row stays
    // held while the operator reads: "Ridurre le quantità ...?" to ask, and the refusal to show
    // on No. On Yes the save runs again with AnsweredAgain().
    QString reduceQuestion;
    QString reduceRefusal;
    // The answers this run got, so that a run again asks nothing twice.
    std::optional<bool> transportCharge;
    std::optional<bool> packageLabels;
};

// Archives the document of the session. It shows nothing of its own: a refused validation, what
// went wrong (the result's notices) and the question on rows delivered meanwhile are handed back
// for the editor to show and ask; the hooks default to the program-wide ones.
OrderRowsSaveResult SaveOrderRowsDocument(OrderRowsSession& session, const OrderRowsSaveOptions& options,
                                          const DocumentOutputHooks& hooks = DocumentOutput());

// The options of a save run again after the operator agreed to reduce the rows delivered
// meanwhile: the answers of the stopped run stand.
OrderRowsSaveOptions AnsweredAgain(OrderRowsSaveOptions options, const OrderRowsSaveResult& stopped);

// The euro amounts printed under the lines of a document in lire for a customer whose billing
// data name a second currency: the decimals and rounding of those data.
struct EuroLineRule {
    int decimals = 2;
    QString rounding;
};
// The rule for the party, when the firm works in lire and the customer's billing data name a
// second currency (A_VAL2); nothing otherwise (also when the data cannot be read: told).
std::optional<EuroLineRule> EuroLineRuleFor(DataModule& dm, const QString& party, const Tell& tell = {});
// "*Euro*: " + the net price in euro + "    " + the amount in euro.
QString EuroLineText(const EuroLineRule& rule, const Decimal& listNetto, const Decimal& importo);

} // namespace quarvo
