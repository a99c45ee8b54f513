#pragma once

// The sources of delivery-note lines besides the line editor: articles under their minimum
// stock ("Reintegro"), the components to send to a subcontractor for an open work-on-account
// order ("Materiali in CL"), the rows read by a barcode terminal ("Da terminale") and finished
// job orders ("Commesse"). No widgets: each source reads its candidates here, and the steps that
// need the operator (line editor, storing into the document) are handed in as callbacks, so
// that the editor and the tests drive the same code.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "documents/DocumentLine.h"
#include "warehouse/TerminalRows.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
class JobOrderBuffer;

// The line editor on a line holding an article code (and quantity): the confirmed line, or
// nullopt when the operator cancelled or the article was refused.
using SourceLineEditor =
    std::function<std::optional<DocumentLine>(const DocumentLine& line, bool autoConfirm)>;
// Stores one finished line into the document (the editor's StoreLine, which shows "Errore in
// acquisizione dettaglio !" itself): false on failure.
using SourceLineStore = std::function<bool(const DocumentLine& line)>;

// ---- restock ----

// The warehouse a restock looks at. skip: nothing to do (goods at a supplier on a customer
// document). A causal unloading at a supplier ("EXTF") looks at the party's warehouse of type
// "F"; any other causal at its own load warehouse, internal (type "I").
struct RestockWarehouse {
    QString code;
    QString type;
    bool skip = false;
};
RestockWarehouse RestockWarehouseFor(const QString& causalLoadWarehouse, const QString& typeCf,
                                     const QString& party);

// One article under its minimum stock in the warehouse (QrReintegro).
struct RestockRow {
    QString code;
    QString description;
    Decimal stock;     // QtaInGiac
    Decimal minimum;   // MinScorta
    Decimal maximum;   // MaxScorta
    Decimal shortfall; // Scoperto: minimum - stock
};
// The articles of the warehouse whose stock is below their minimum, articles made in house
// (PRODUZ_PROPRIA "O") left out, by article code. Throws db::DbError.
std::vector<RestockRow> ListRestockArticles(DataModule& dm, const QString& code, const QString& type);
// The restock line of a row: quantity up to the maximum (MaxScorta - QtaInGiac), the article's
// purchase unit and the rate of its VAT code. nullopt when the article cannot be read.
std::optional<DocumentLine> RestockLine(DataModule& dm, const RestockRow& row, const QString& priceClass);

// ---- materials for a subcontractor ----

// The supplier's open work-on-account orders whose requested delivery falls in the range
// (TIPO, N_DOCUMENTO, D_DOCUMENTO, DATARICHIESTA, DESCRIZIONE, NS_RIFERIMENTO, VS_RIFERIMENTO),
// by requested delivery. Throws db::DbError.
std::vector<db::Row> ListOpenSubcontractOrders(DataModule& dm, const QString& supplier, const QDate& from,
                                               const QDate& to);

// A line already on the delivery note, as far as the component filter needs it.
struct NoteLineSource {
    QString sourceNumber; // NU_DOCUMENTO
    QDate sourceDate;     // DA_DOCUMENTO
    QString article;      // CODART
};
// The source columns of the stored lines of a delivery note (FDETS rows).
std::vector<NoteLineSource> NoteLineSources(const std::vector<db::Row>& lines);

struct SubcontractOrder {
    QString supplier;
    QString type;
    QString number;
    QDate date;
};

// One component of an article still open on the order (TFFARTXDDT's row).
struct OrderComponent {
    QString parent;
    QString component;
    QString description;
    Decimal usage;     // per unit of the parent
    Decimal remaining; // Qtares: the parent still open on the order
    Decimal held;      // QtainMag: already at the subcontractor
    Decimal needed;    // QtaNec: remaining x usage - held, never below 0
    Decimal toSend;    // qta_ins: starts at needed, the operator changes it
};
// The components to send for the order, without those already on the note for this order.
// An order with nothing open answers no rows and message "Ordine evaso "; a read failure answers
// its message ("Errore apertura query2:" / "Errore apertura query1:" + text).
std::vector<OrderComponent> ListOrderComponents(DataModule& dm, const SubcontractOrder& order,
                                                const std::vector<NoteLineSource>& onNote, QString& message);
// The line sending `quantity` of a component: its own unit, VAT code and rate. nullopt when the
// article cannot be read.
std::optional<DocumentLine> MaterialLine(DataModule& dm, const QString& component, const Decimal& quantity,
                                         const QString& priceClass);
// Stores one line per component with a positive quantity, in order. Stops at the first failed
// store (false; the editor then closes with Cancel).
bool StoreMaterialLines(DataModule& dm, const std::vector<OrderComponent>& components,
                        const QString& priceClass, const SourceLineStore& store);

// ---- barcode terminal ----

// The reading dialog (TfrmReadTerminal): Execute true when rows were read.
class TerminalReader {
public:
    virtual ~TerminalReader() = default;
    virtual bool Execute() = 0;
    virtual std::vector<TerminalRow> rows() const = 0;
};
struct TerminalOutcome {
    int stored = 0;
    bool storeFailed = false; // at least one store failed: the editor closes with Cancel
};
// Each row through the line editor with auto-confirm, then stored. A row the line editor
// refuses ends the walk; after a failed store the walk goes on.
TerminalOutcome TakeTerminalRows(TerminalReader& reader, const QString& priceClass,
                                 const SourceLineEditor& edit, const SourceLineStore& store);

// ---- finished job orders ----

// The party's finished (made = required) and unsettled job orders for the destination (an
// empty destination: those without one), with the order line's delivery date (DATACONSEGNA)
// and the order type's DESCRIZIONE, by number, date and priority; those in `buffer` (same
// priority, number and calendar day) left out. Throws db::DbError.
std::vector<db::Row> ListFinishedJobOrders(DataModule& dm, const QString& party, const QString& destination,
                                           const JobOrderBuffer* buffer);
// Whether the buffer already holds the job order of the row.
bool JobOrderInBuffer(const db::Row& jobOrder, const JobOrderBuffer& buffer);
// Keeps the job order of the row, taken into document line `line` for `quantity`, so that the
// save settles it; one the buffer refuses is told (it will not be settled).
void BufferJobOrder(JobOrderBuffer& buffer, const db::Row& jobOrder, int line, const Decimal& quantity,
                    const QString& party, const QString& article);
// The text of the reference line before the job orders of one customer order; empty when both
// references are blank.
QString JobOrderReferenceText(const QString& orderReference, const QString& jobOrderReference);
// The agents of the job order's own customer order line (CM_TIPOORD, CM_NUMORD, CM_DATAORD,
// CM_RIGORD of the party); cleared when there is none. Throws db::DbError.
LineAgents JobOrderLineAgents(DataModule& dm, const db::Row& jobOrder, const QString& party);

struct JobOrderSteps {
    // Writes the reference line text (possibly empty): false ends the walk.
    std::function<bool(const QString& text)> addReference;
    SourceLineEditor edit;
    SourceLineStore store;
    // PROGRESSIVO of the line just stored.
    std::function<int()> lastStoredLine;
};
struct JobOrderOutcome {
    int stored = 0;
    bool storeFailed = false; // the editor closes with Cancel
};
// The selected job orders (rows of ListFinishedJobOrders) into the document: a reference line
// whenever the customer order or job-order reference changes, then each line through the line
// editor (no auto-confirm) and stored, and the job order kept in the buffer so that the save
// settles it. agentsMode "N": no agents.
JobOrderOutcome TakeJobOrders(DataModule& dm, const std::vector<db::Row>& selected, const QString& party,
                              const QString& priceClass, const QString& agentsMode, JobOrderBuffer& buffer,
                              const JobOrderSteps& steps);

} // namespace quarvo
