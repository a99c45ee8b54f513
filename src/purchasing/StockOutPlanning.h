#pragma once

// Supplier orders and production orders generated from the planned stock-outs (FSTKOUT) that the
// requirement calculation writes outside the program. The planning lists the rows by order type
// and supplier; for one group the operator picks the rows to order, and one generation, in one
// transaction, marks the group's rows, writes the supplier order (FTORD/FDORD) or the "XOP"
// production orders (FPPRODUZ), closes the planned rows and marks the planning not aligned.

#include "app/data/TransactionScope.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/DocumentHeadRow.h"
#include "documents/DocumentSession.h"
#include "documents/LinePrice.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
// The order type whose rows become production orders.
inline constexpr const char* ProductionOrderType = "XOP";

// One line of the planning list: the rows of one order type and supplier.
struct PlanningGroup {
    QDate firstDate; // the earliest STK_DATA_OUT
    QString orderType;
    QString typeDescription;
    QString supplier;
    QString supplierName;
};

// The sort of a grid by a title click: a click on another column sorts it ascending, a second
// click on the same column turns the direction.
struct GridSortState {
    QString column;
    bool descending = false;
    void clicked(const QString& name);
};

// Columns of the planning list, in grid order.
inline const QStringList& PlanningColumns() {
    static const QStringList c{QStringLiteral("DATA"), QStringLiteral("TIPORD"), QStringLiteral("CODFOR"),
                               QStringLiteral("RAGIONESOCIALE")};
    return c;
}

// The groups with a supplier, a known order type ("XOP" needs none) and a known article, neither
// client material ("RMCLI") nor production ("RPROD") and still open (STK_DOCUMENTATO "N"). An
// empty sort orders by date, type and supplier. Throws db::DbError.
std::vector<PlanningGroup> LoadPlanningGroups(DataModule& dm, const GridSortState& sort = {});
// The same as rows for a grid: DATA, TIPORD, TIPODESC, CODFOR, RAGIONESOCIALE.
std::vector<db::Row> PlanningGroupRows(DataModule& dm, const GridSortState& sort = {});
PlanningGroup PlanningGroupOf(const db::Row& row);

// One planned row of a group as the selection shows and edits it.
struct PlannedStockOut {
    QDateTime dataOut;
    QString codArt;
    QString descArt;
    QString orderType;
    QString supplier;
    Decimal qtaRich;
    Decimal qta;
    Decimal listNetto;
    bool selected = false; // STK_DOCUMENTATO "S"
    bool changed = false;  // held in memory until applied
};

// Columns of the selection a title click sorts by.
enum class SelectionSortColumn { DataOut, CodArt, Selected };

// The rows the selection offers: the group's rows not yet ordered (STK_CARICATO 0) with an
// article or a quantity. Throws db::DbError.
std::vector<PlannedStockOut> LoadSelectionRows(DataModule& dm, const QString& supplier,
                                               const QString& orderType, SelectionSortColumn sort,
                                               bool descending);

// Writes the quantity and the flag of every changed row by its key; the rows are then unchanged.
// "Errore in aggiornamento :" with the error, empty on success.
[[nodiscard]] QString ApplySelectionChanges(DataModule& dm, std::vector<PlannedStockOut>& rows);

// What a generation made: a supplier order (the key the order editor opens), or for "XOP" the
// production order number and its rows.
struct GeneratedOrder {
    DocumentEditKey order;
    bool production = false;
    int rows = 0;
};

// A refusal or failure: the Italian text, and the field to put the operator on ("Seleziona",
// "Qta", "Pagamento"...; empty when none).
struct PlanningRefusal {
    QString message;
    QString field;
};

// One generation of a group, its transaction held from Begin to the end of Generate (or to
// Cancel / destruction, which roll back what it started). Inside a transaction the caller holds,
// the work joins it and the caller ends it.
class PlanningGeneration {
public:
    PlanningGeneration(DataModule& dm, PlanningGroup group);
    ~PlanningGeneration();
    PlanningGeneration(const PlanningGeneration&) = delete;
    PlanningGeneration& operator=(const PlanningGeneration&) = delete;

    const PlanningGroup& group() const { return group_; }

    // Takes every row of the group (STK_DOCUMENTATO "S"): another workstation on the same group
    // meets the lock at once ("Errore generazione pianifica ordini:" with the error). A supplier
    // order for a supplier unknown or without payment is refused first, before anything is written.
    [[nodiscard]] std::optional<PlanningRefusal> Begin();
    // The rows to select from, read in the generation's transaction. Throws db::DbError.
    std::vector<PlannedStockOut> Rows(SelectionSortColumn sort = SelectionSortColumn::DataOut,
                                      bool descending = false);
    // Applies the held changes and refuses a selection without rows ("Nessuna riga da riportare in
    // ordine !!") before anything is generated.
    [[nodiscard]] std::optional<PlanningRefusal> Confirm(std::vector<PlannedStockOut>& rows);
    // Generates the order of the selected rows, closes the group's planned rows (the selected
    // ones loaded, the others set aside), marks the planning not aligned and commits. On a
    // refusal or failure everything is rolled back and the reason handed back.
    struct Outcome {
        std::optional<GeneratedOrder> order;
        std::optional<PlanningRefusal> refusal;
    };
    Outcome Generate();
    // Rolls back what Begin started.
    void Cancel();

private:
    std::optional<PlanningRefusal> refuseSupplier(const std::optional<db::Row>& supplier) const;
    std::optional<PlanningRefusal> refuseLoadedRows(const std::vector<PlannedStockOut>& rows);
    std::optional<PlanningRefusal> generateInto(GeneratedOrder& out);
    std::optional<PlanningRefusal> generateProductionOrders(const std::vector<db::Row>& rows,
                                                            GeneratedOrder& out);
    std::optional<PlanningRefusal> generateSupplierOrder(const std::vector<db::Row>& rows,
                                                         GeneratedOrder& out);

    DataModule& dm_;
    PlanningGroup group_;
    std::unique_ptr<TransactionScope> scope_;
};

// The amount of an order line generated from planned stock-outs: the net list price less its
// three cascaded discounts, times the quantity, rounded once to the currency's total decimals.
PriceRule PlannedLineRule(DataModule& dm);

// ---- supplier order writing (shared by the planning and the quote proposals) ----

// The head of a supplier order as its generations write it (FTORD). The bank comes from the
// caller (PartyBank: the supplier's own bank or the firm's bank for that supplier) with the
// supplier's nationality.
struct SupplierOrderHead {
    QString tipo;
    QString supplier;
    QDate date;
    QString number;
    QString pagamento;
    BankRecord bank;
    QString rifBanca = QStringLiteral(" ");
    QString destinazione = QStringLiteral(" ");
    QString aMezzo = QStringLiteral(" ");
    QString porto = QStringLiteral(" ");
    QDate dOrdine;
    QString causale;
    QDate dataRichiesta;
};

// One line of a generated supplier order (FDORD), its values worked out by the caller: its
// article, descriptions, unit, quantity, price, discounts, amount, VAT and delivery date.
using SupplierOrderLine = DocumentLine;

// Sets the line's IMPORTO from its quantity, net price and discounts by `rule`. Empty, or the
// refusal of an amount IMPORTO cannot hold, naming the article and its delivery date.
[[nodiscard]] QString PriceGeneratedLine(SupplierOrderLine& line, const PriceRule& rule);

// Draws an order's number in the open transaction; nothing (the reason in `error`) when none.
using NumberDraw = std::function<std::optional<QString>(QString& error)>;

// Writes the head and the lines (numbered 1, 2, 3...) through the document writer, in the
// transaction open on the data module; with `drawNumber` the order takes the number it draws
// (put in head.number). "Errore inserimento testata per ordine:" or "Errore inserimento
// dettaglio per ordine:" with the database message, empty on success: nothing of the order is
// left written after a failure.
[[nodiscard]] QString WriteSupplierOrder(DataModule& dm, SupplierOrderHead& head,
                                         const std::vector<SupplierOrderLine>& lines,
                                         const NumberDraw& drawNumber = {});

// ---- planning report ----

// One row of the planning report: assigned rows have a supplier, unassigned ones carry the
// text " -- NON ASSEGNAT0 -- " as supplier code.
struct PlanningReportRow {
    QString supplier;
    QString supplierName;
    QString orderType;
    QString typeDescription;
    QDate dataOut;
    QString codArt;
    QString descArt;
    Decimal qtaRottura;
    Decimal qtaOutPer;
    Decimal qtaRich;
};
// Not yet ordered rows of a known type: with a supplier (assigned) or without one. Throws
// db::DbError.
std::vector<PlanningReportRow> LoadPlanningReport(DataModule& dm, bool assigned);

// ---- planning status (FMRPSTAT) ----

struct MrpStatusDisplay {
    QString date; // dd.mm.yyyy
    bool aligned = false;
};
MrpStatusDisplay ReadMrpStatusDisplay(DataModule& dm);

// ---- client material (rows of origin "RMCLI") ----

struct ClientMaterialRow {
    QString client;
    QString codArt;
    QDate dataOut;
    QString descArt;
    Decimal qtaRottura;
    QString ragioneSociale;
};
// The open material still to come from one client (or from every client when `client` is
// empty once trimmed), by article code; rows without a client are never listed. Throws
// db::DbError.
std::vector<ClientMaterialRow> LoadClientMaterial(DataModule& dm, const QString& client);
// The same FSTKOUT rows whole, for a grid.
std::vector<db::Row> ClientMaterialRows(DataModule& dm, const QString& client);

} // namespace quarvo
