#pragma once

// Supplier orders for the articles of the customer order made from a confirmed quote, without
// widgets. One run of the quote list's command draws its own run number, fills its proposals
// (FSTKOUT1, one per article line of the customer order, with the supplier and price of the
// article's latest purchase) and deletes them when it ends: another workstation's run never sees
// nor empties them. The operator assigns suppliers, selects one supplier's proposals and
// generates one supplier order from them: head, lines, the proposals marked as ordered and the
// link back to the customer order in one transaction, the run's proposals held under lock.

#include "app/db/Decimal.h"
#include "purchasing/StockOutPlanning.h"
#include "sales/QuoteConversion.h"
#include "sales/QuoteList.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The supplier code of a proposal without supplier: fifteen "z", after every real code.
const QString& UnassignedSupplier();
// The name shown for it.
inline constexpr const char* UnassignedSupplierName = "NON-ASSEGNATO";
// The question of a second run for a quote whose supplier orders were already made.
QString SecondRunQuestion();

// The supplier-order types offered beside the confirmed quotes (CF "F", ORDINE "S", MENU not
// "XX"), as "code" and "description". Throws db::DbError.
std::vector<QuoteOrderType> QuoteSupplierOrderTypes(DataModule& dm);

// How many supplier-order lines are linked to the lines of the customer orders made from the
// quote. Throws db::DbError.
int LinkedSupplierOrderLines(DataModule& dm, const QuoteKey& quote);

// The supplier of the article's latest purchase (FART1) with that purchase's price (0 when the
// link records no purchase date). nullopt when the article has no supplier link. Throws
// db::DbError.
struct LastSupplier {
    QString code;
    Decimal price;
};
std::optional<LastSupplier> GetLastSupplier(DataModule& dm, const QString& article);

// One proposal as the generation dialog shows and edits it.
struct SupplierProposal {
    int progressivo = 0;
    QDateTime dataOut;
    QString codArt;
    QString descArt;
    Decimal qtaRich;
    Decimal qta;
    Decimal listNetto;
    QString orderType;
    QString supplier;
    QString supplierName;
    bool selected = false;      // STK1_DOCUMENTATO "S"
    bool ownProduction = false; // the article's PRODUZ_PROPRIA is "D": it needs no supplier
    bool changed = false;       // held in memory until applied
    bool assigned() const;
};

enum class ProposalSortColumn { DataOut, CodArt, Selected, Progressivo };

// How the operator left the supplier pick of one proposal.
struct SupplierPick {
    enum class Outcome { Chosen, Ended, Left };
    Outcome outcome = Outcome::Left;
    QString supplier;
    Decimal listPrice;
};

class SupplierProposalRun {
public:
    // Draws the run's number. Throws db::DbError.
    explicit SupplierProposalRun(DataModule& dm);
    // Deletes the run's proposals.
    ~SupplierProposalRun();
    SupplierProposalRun(const SupplierProposalRun&) = delete;
    SupplierProposalRun& operator=(const SupplierProposalRun&) = delete;

    int run() const { return run_; }
    // The customer order the proposals come from (the first source line's), when there is one.
    const std::optional<QuoteOrder>& customerOrder() const { return customerOrder_; }

    // Empties the run's proposals and writes one per article line of the open customer orders
    // made from the quote, for the supplier-order type `orderType`. Empty on success, else the
    // message ("Errore in prep:" ...), nothing written.
    [[nodiscard]] QString Fill(const QuoteKey& quote, const QString& orderType);

    // The run's proposals still to order, by supplier and then by `sort`. Throws db::DbError.
    std::vector<SupplierProposal> Rows(ProposalSortColumn sort = ProposalSortColumn::DataOut,
                                       bool descending = false);
    // Writes supplier, price, quantity and mark of the changed proposals; they are then
    // unchanged. "Errore in aggiornamento :" with the error, empty on success.
    [[nodiscard]] QString ApplyChanges(std::vector<SupplierProposal>& rows);

    // Every proposal unselected, then those of the first listed proposal's supplier selected.
    static void PreselectFirstSupplier(std::vector<SupplierProposal>& rows);
    // The supplier (its name from the supplier master) and price given to one proposal, in
    // memory. Empty on success, else " Errore assegnazione fornitore:" with the message.
    [[nodiscard]] QString AssignSupplier(SupplierProposal& row, const QString& supplier,
                                         const Decimal& price);
    // Asks `pick` for every proposal without supplier whose article needs one, in order, and
    // assigns the chosen supplier. "&Fine Assegnazione" stops and keeps what was assigned, so
    // does the end of the rows; leaving the pick otherwise stops and drops the assignments made
    // here. Kept assignments are applied. Empty on success, else the message.
    [[nodiscard]] QString AssignSuppliers(std::vector<SupplierProposal>& rows,
                                          const std::function<SupplierPick(const SupplierProposal&)>& pick);

    // What the generation of one order needs before the order date is asked: the order's
    // supplier (the current proposal's), its delivery date (the earliest of its selected
    // proposals) and the supplier's alternative destination (empty when none). The held
    // changes are applied here.
    struct Plan {
        QString supplier;
        QDate delivery;
        QString destination;
    };
    struct Checked {
        std::optional<Plan> plan;
        std::optional<PlanningRefusal> refusal;
    };
    Checked Check(std::vector<SupplierProposal>& rows, int current);

    struct Request {
        QString orderType;
        QString supplier;
        QDate orderDate;
        int anticipationDays = 0;
        bool takeDestination = false;
    };
    struct Outcome {
        std::optional<DocumentEditKey> order;
        std::optional<PlanningRefusal> refusal;
        std::vector<int> proposals; // the proposals the order took
    };
    // Writes the supplier order of the selected proposals of `request.supplier` and of the
    // selected ones whose article needs no supplier, marks them ordered and links the order's
    // lines to the customer order, in one transaction; the run's proposals are read again under
    // lock. On a refusal or failure nothing is written.
    Outcome Generate(const Request& request);

    // The proposals of an order the operator deleted go back to be ordered.
    [[nodiscard]] QString Reopen(const std::vector<int>& proposals);

private:
    DataModule& dm_;
    int run_ = 0;
    std::optional<QuoteOrder> customerOrder_;
};

} // namespace quarvo
