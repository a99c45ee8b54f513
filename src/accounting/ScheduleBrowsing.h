#pragma once

// The schedule browser's work on the payment schedule (FSCAD): the list's query for a view and
// its filters, the totals per year, account, sub-account and currency, passing a row to the
// bank or cash first note, changing a row's sub-account and deleting one. No widgets here.

#include "app/db/SqlFragment.h"
#include "app/util/DateHelpers.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// 0 whole schedule, 1 one customer, 2 one supplier, 3 a date range.
enum class ScheduleViewKind { All = 0, Customer = 1, Supplier = 2, Dates = 3 };
// The order and origin of the view: by due date ("DSCA"), a customer's ("CCLI"), a supplier's
// ("CFOR").
enum class ScheduleOrder { DueDate, Customer, Supplier };

struct ScheduleView {
    ScheduleViewKind kind = ScheduleViewKind::All;
    ScheduleOrder order = ScheduleOrder::DueDate;
    int partyKind = 3;                        // 1 customers, 2 suppliers, 3 both
    QString amountKind = QStringLiteral("T"); // "A" active, "P" passive, "T" all
    QString party;                            // the customer or supplier of views 1 and 2
    bool dateOnDocument = true;
    bool noDateFilter = true;
    QDate from = BlankDate();
    QDate to = QDate(4999, 12, 31);

    // The range differs from the default one: the view filters by date.
    bool rangeIsDefault() const { return from == BlankDate() && to == QDate(4999, 12, 31); }
    // Ricarica: view 3 with the date filter, or back to the view of the order without it.
    void applyRange();
};

// The list's query: every FSCAD column, DE_PAGAMENTO, and TOTALE (what falls due to the row's
// supplier on its account, sub-account and day: the passive amounts of rows without an active
// one) in a supplier's order. The text depends on the order only; the view's filters are bound
// values, so the same list takes a changed view by its parameters.
db::SqlFragment ScheduleListSql(const ScheduleView& view);

// The sums of the active and passive amounts of the view's rows (A, P), in one aggregate whose
// text holds only the view's own conditions.
db::SqlFragment ScheduleSumsSql(const ScheduleView& view);

// The totals of the view per year of due date, account, sub-account and currency (ANNO, CONTO,
// C_SOTTOCONTO, VALUTA, TOT_ATTIVO, TOT_PASSIVO, SALDO). The text's first two parameters are
// the range of due dates (bound by the reader); the view's condition follows with its values.
db::SqlFragment BuildTotaliSql(const ScheduleView& view);

// Whether the payment terms collect by bank receipt (RI_BA "S").
bool PagamentoRiBa(DataModule& dm, const QString& code);

// Moves the schedule row into the bank (conto "BANCA") or cash ("CASSA") first note with the
// dates given, and deletes it from the schedule: both or neither. The error text, empty on
// success; a row no longer in the schedule is an error.
[[nodiscard]] QString PassaInPrimaNotaScadenza(DataModule& dm, int nProgressivo, const QString& conto,
                                               const QDate& movimento, const QDate& valuta);

// The row's sub-account changed. The error text, empty on success.
[[nodiscard]] QString CambiaSottocontoScadenza(DataModule& dm, int nProgressivo, const QString& sottoconto);

// The highest N_PROGRESSIVO of the schedule, 0 when empty (MaxProgressivo).
int MaxProgressivoScadenze(DataModule& dm);

} // namespace quarvo
