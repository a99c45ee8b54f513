/*
 * Finds the oldest pending e-invoice of each kind and works out how near its deadline is.
 * ReadPendingEInvoices gets the candidates from the database, ComputeDeadlinePanel reduces them to
 * one row per kind without touching the database, and RefreshEInvoiceDeadlines joins the two and
 * turns a database error into a panel message. The current time is passed in, so one moment serves
 * both the query and the countdown.
 */
#include "app/shell/DeadlinePanel.h"

#include "app/data/DataModule.h"

#include <optional>

namespace quarvo {

namespace {

// The countdown turns red from this value up.
constexpr int kRedFrom = -3;

// Numbers months in one sequence across years: December 2023 is 24288 and January 2024 is 24289,
// so a plain comparison works over the turn of the year.
int monthIndex(const QDate& d) {
    return d.year() * 12 + d.month();
}

} // namespace

DeadlinePanelState ComputeDeadlinePanel(const std::vector<OldestPendingEInvoice>& rows,
                                        const QDateTime& now) {
    DeadlinePanelState st;
    const QDate today = now.date();
    // Start value of the three minimums. A document dated on this day or later would never be
    // shown.
    const QDate farFuture(2070, 12, 31);
    QDate minDeferred = farFuture, minImmediate = farFuture, minNotes = farFuture;

    for (const OldestPendingEInvoice& p : rows) {
        DeadlineRow* row = nullptr;
        QDate* minimum = nullptr;
        switch (p.kind) {
        case EInvoiceKind::Immediate:
            row = &st.immediate;
            minimum = &minImmediate;
            break;
        case EInvoiceKind::Deferred:
            row = &st.deferred;
            minimum = &minDeferred;
            break;
        case EInvoiceKind::Notes:
            row = &st.notes;
            minimum = &minNotes;
            break;
        }
        if (!row) continue; // a kind the panel does not show
        // Strictly earlier dates replace the row, so the order of the input does not matter,
        // except that the first of two equal dates wins.
        if (!p.date.isValid() || !(p.date < *minimum)) continue;
        *minimum = p.date;
        row->date = p.date.toString(QStringLiteral("dd.MM.yyyy"));
        row->type = p.type;
        row->countdown.clear();
        row->red = false;
        // Whole days from the document to now, fractions cut.
        const qint64 elapsed = QDateTime(p.date, QTime(0, 0)).secsTo(now) / 86400;
        std::optional<qint64> countdown;
        if (p.kind == EInvoiceKind::Deferred) {
            // A deferred document counts towards the 15th of the current month, and only once its
            // own month is over. For one of May, 12 June gives 12 - 15 = -3, which is red; during
            // May the countdown stays empty.
            if (monthIndex(p.date) < monthIndex(today)) countdown = today.day() - 15;
        } else {
            // The document's own day counts as the first and the twelfth day gives 0. From 1 June
            // to 10 June 9 days have elapsed, so 9 + 1 - 12 = -2, which is red; red starts at 8
            // elapsed days.
            countdown = elapsed + 1 - 12;
        }
        if (countdown) {
            row->countdown = QString::number(*countdown);
            row->red = *countdown >= kRedFrom;
        }
    }
    return st;
}

std::vector<OldestPendingEInvoice> ReadPendingEInvoices(DataModule& dm, const QDate& today) {
    // Serves twice below: as the earliest document date and as the day on which the generic-table
    // item must be valid.
    const QDate r = today.addMonths(-2);
    const QString sql = QStringLiteral(
        "select d.dk_integer3 as ntipo, t.tipo as tipo, min(t.d_documento) as data "
        "from FTESS t, FTTBKI k, FDTBKI d "
        "where not exists (select 1 from FATT_FE f where f.tipo = t.tipo and f.c_clifor = t.c_clifor "
        "  and f.documentata = t.documentata and f.d_documento = t.d_documento "
        "  and f.n_documento = t.n_documento) "
        "and t.tipo <> ? and t.tipo <> ? "
        "and t.n_documento not starting with ? "
        "and t.d_documento >= ? "
        "and t.rif_regf is not null and t.rif_regf > 0 "
        "and k.tk_codalf = ? and d.dk_codtab = k.tk_codtab "
        "and d.dk_integer3 is not null and d.dk_integer3 > 0 and d.dk_integer3 in (1, 2, 4) "
        "and cast(substring(d.dk_codalf from 3 for 2) as integer) = t.rif_regf "
        "and cast(? as date) between d.dk_date1 and d.dk_date2 "
        "group by 1, 2 order by 3");
    // Bound by position: two excluded types, the excluded number prefix, the earliest date, the
    // generic table's code and the validity day.
    const auto rows = dm.ReadRows(sql, {QStringLiteral("FAU"), QStringLiteral("FPF"), QStringLiteral("FSV"),
                                        r, QStringLiteral("TPDOCUMENTO"), r});
    std::vector<OldestPendingEInvoice> out;
    out.reserve(rows.size());
    // The select keeps the kinds 1, 2 and 4 only.
    for (const db::Row& row : rows)
        out.push_back({static_cast<EInvoiceKind>(row.integer(QStringLiteral("ntipo"))),
                       row.text(QStringLiteral("tipo")), row.date(QStringLiteral("data"))});
    return out;
}

DeadlinePanelState RefreshEInvoiceDeadlines(DataModule& dm, const QDateTime& now) {
    try {
        return ComputeDeadlinePanel(ReadPendingEInvoices(dm, now.date()), now);
    } catch (const db::DbError& e) {
        DeadlinePanelState st;
        st.error = QStringLiteral("Info e-fatture non disponibili: ") + e.message();
        return st;
    }
}

} // namespace quarvo
