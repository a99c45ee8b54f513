#pragma once

// The monthly depot supply plans kept by the warehouse: one plan (FTESTPM head) per customer's
// depot with one row per article of its range (FDETTPM) and ten weekly slots from ACT_WEEK.
// The plan's new head and its rows, the closing of a plan, the quantities typed in the plan
// editor, the refresh from the article master and the week shifts. The consumption of a plan by
// a delivery note stays in warehouse/DepotPlan.h. No widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/FirmRecords.h"
#include "app/records/ProductionRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The document type of the plans.
inline const QString DepotPlanType = QStringLiteral("ACW");
constexpr int DepotPlanWeeks = 10;

// GetPianificaDeposito: the open plans of the depot (DOCUMENTATA "N", number not provisional);
// with exactly one, its head. A table that cannot be read shows "Archivio Pianifiche non
// disponibile:" and the database message and counts 0.
struct DepotPlanCount {
    int count = 0;
    std::optional<records::TFTESTPMRecord> head;
};
DepotPlanCount GetPianificaDeposito(DataModule& dm, const QString& depot);

// The head of a plan as read from FTESTPM (its key, depot, range and ACT_WEEK).
records::TFTESTPMRecord DepotPlanHeadOf(const db::Row& row);
// The head of the plan with that key; nullopt when it is gone. Throws db::DbError.
std::optional<records::TFTESTPMRecord> ReadDepotPlanHead(DataModule& dm, const records::TFTESTPMRecord& key);

// The first day of slot 1 of a plan made at `now`: back to Monday from Tuesday to Saturday,
// `now` itself on Sunday and Monday; the time of day goes with it.
QDateTime PlanWeekStart(const QDateTime& now);
// The first days of the ten slots: ACT_WEEK and every 7 days after it.
std::array<QDate, DepotPlanWeeks> PlanSlotDates(const QDateTime& actWeek);

// A new plan's head of `type` made at `now` (customer "0000000", no depot or range yet).
records::TFTESTPMRecord NewDepotPlanHead(const records::TFTIPDOCRecord& type, const QDateTime& now,
                                         const QString& currency);

// The fields of the generation form a refusal names.
enum class DepotPlanField { None, Customer, Depot, FromArticle, ToArticle };
struct DepotPlanRefusal {
    QString message;
    DepotPlanField field = DepotPlanField::None;
    // The depot already has an open plan: its head (the form offers to open it).
    std::optional<records::TFTESTPMRecord> openPlan;
};
// The checks of a new head, all run in order; the last failing one is answered. A depot that
// already holds an open plan is refused too: the delivery notes to it would not know which plan
// to book against. Throws db::DbError.
std::optional<DepotPlanRefusal> CheckDepotPlanHead(DataModule& dm, const records::TFTIPDOCRecord& type,
                                                   const records::TFTESTPMRecord& head);

// The number the plan's series gives next, shown before the plan is saved; empty when unknown.
QString NextDepotPlanNumber(DataModule& dm, const records::TFTIPDOCRecord& type);

// Saves a new plan in one transaction: the definitive number of the type's series drawn now
// (the depot's open plans read again under it), the head and its rows (CreaRighe). The saved
// head, or nullopt after the message that says why; nothing is then written and the series
// keeps its number.
std::optional<records::TFTESTPMRecord> SaveNewDepotPlan(DataModule& dm, const records::TFTIPDOCRecord& type,
                                                        records::TFTESTPMRecord head);

// CreaRighe: one zero row per article of FART2 from DA_ARTICOLO to A_ARTICOLO, in code order, in
// the transaction open or one of its own. Error text ("Errore Inserimento Dettaglio :" + the
// message), empty on success.
[[nodiscard]] QString CreaRighe(DataModule& dm, const records::TFTESTPMRecord& head);

// "Chiudi &Selezionata": the head and every row of the plan (any week) deleted together. Error
// text ("Errore saldo Ordine selezionato:" + the message), empty on success.
[[nodiscard]] QString CloseDepotPlan(DataModule& dm, const records::TFTESTPMRecord& head);

// One row of the plan in its current week.
struct DepotPlanRow {
    QString article;
    QString description;
    std::array<Decimal, DepotPlanWeeks> open{};      // QTAOUTW1..10
    std::array<Decimal, DepotPlanWeeks> requested{}; // QTARICHW1..10
    std::array<Decimal, DepotPlanWeeks> delivered{}; // QTACONSW1..10
};
DepotPlanRow DepotPlanRowOf(const db::Row& row);
// The rows of the plan's current week (DOCUMENTATA "N") from `from` to `to` ordered by
// `sortColumn` (CODART or DESCART); the same query the print reads. Throws db::DbError.
struct DepotPlanRowsQuery {
    QString sql;
    db::Params params;
};
DepotPlanRowsQuery DepotPlanRowsSql(const records::TFTESTPMRecord& head, const QString& from,
                                    const QString& to, const QString& sortColumn);
std::vector<DepotPlanRow> ReadDepotPlanRows(DataModule& dm, const DepotPlanRowsQuery& query);

// Stores the quantities still to deliver typed for one row: each must not be negative; the
// delivered quantities are read again under lock and the requested ones become still to
// deliver + delivered. Error text naming the week ("Settimana 3: ..."), empty on success.
[[nodiscard]] QString StoreDepotPlanRow(DataModule& dm, const records::TFTESTPMRecord& head,
                                        const QString& article,
                                        const std::array<Decimal, DepotPlanWeeks>& open);

// "&Aggiorna da Anagrafica (F2)": the articles of the plan's range missing from its current week
// get a zero row, and the rows whose description differs (trimmed) from the master's take it.
// Error text, empty on success; a failure rolls back the whole update.
[[nodiscard]] QString UpdateDepotPlanFromMaster(DataModule& dm, const records::TFTESTPMRecord& head);

// Week shifts of the whole plan (every row of its range and current week), in one transaction.
// Forward: slot 1 takes slots 1 and 2, every later slot the next one, slot 10 starts empty and
// the delivered quantities start again from 0. Back: every slot takes the one before, slot 1
// starts empty and slot 10's quantities are lost. On success the head's ACT_WEEK moves by 7 days
// (`head` takes it); error text, empty on success, and nothing changed on failure.
[[nodiscard]] QString ShiftDepotPlanForward(DataModule& dm, records::TFTESTPMRecord& head);
[[nodiscard]] QString ShiftDepotPlanBack(DataModule& dm, records::TFTESTPMRecord& head);
// Whether slot 10 of the plan's current week holds anything a backward shift would drop.
bool DepotPlanLastWeekHoldsQuantities(DataModule& dm, const records::TFTESTPMRecord& head);

} // namespace quarvo
