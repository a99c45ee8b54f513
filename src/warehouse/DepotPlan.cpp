/*
 * Finds the open plans of a depot and books delivered quantities against the weekly buckets of a
 * plan's rows. SuggestDepotPlan offers a plan when exactly one is open; later UpdateMonthlyPlan
 * takes the chosen key and the document's lines from PlanLinesOf, reads the plan row of each added
 * line, lets BookPlanQuantity spread the quantity in memory and writes the ten weeks back. Booking
 * moves an amount from open to delivered within the same week, so the sum of the two does not
 * change.
 */
#include "warehouse/DepotPlan.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

namespace quarvo {

namespace {

// The index counts from 0 and the columns from 1: week("QTAOUTW", 0) gives QTAOUTW1.
QString week(const char* column, int i) {
    return S(column) + QString::number(i + 1);
}

} // namespace

DepotPlanKey DepotPlanKeyOf(const db::Row& head) {
    return {head.text(S("TIPO")).trimmed(), head.text(S("C_CLIFOR")).trimmed(), head.date(S("D_DOCUMENTO")),
            head.text(S("N_DOCUMENTO")).trimmed(), head.dateTime(S("ACT_WEEK"))};
}

std::vector<db::Row> OpenDepotPlans(DataModule& dm, const QString& depot) {
    return dm.ReadRows(S("select * from FTESTPM where DEPOSITO = ? and DOCUMENTATA = 'N' and N_DOCUMENTO not "
                         "starting with 'FSV' order by D_DOCUMENTO desc, N_DOCUMENTO"),
                       {depot.trimmed()});
}

PlanSuggestion SuggestDepotPlan(DataModule& dm, const QString& depot) {
    PlanSuggestion s;
    std::vector<db::Row> plans;
    try {
        plans = OpenDepotPlans(dm, depot);
    } catch (const db::DbError& e) {
        // After a failed read the answer is count 0 and no plan, the same as for a depot without
        // open plans, so UpdateMonthlyPlan then books nothing.
        Messages::error(S("Archivio Pianifiche non disponibile:") + e.message());
        return s;
    }
    s.count = static_cast<int>(plans.size());
    if (s.count == 1) s.plan = DepotPlanKeyOf(plans.front());
    return s;
}

void BookPlanQuantity(PlanWeeks& weeks, const Decimal& quantity) {
    // With 10 to book and 4, 0 and 3 open in weeks 1 to 3 and nothing after, week 1 takes 4, week
    // 2 is skipped, week 3 takes 3, and week 7 takes the last 3 and goes to -3 open. A zero or
    // negative quantity never enters the loop.
    Decimal rest = quantity;
    for (int i = 0; i < 10 && rest > Decimal(); ++i) {
        Decimal& open = weeks.open[i];
        Decimal& delivered = weeks.delivered[i];
        if (i == 6) {
            // Week 7 closes the distribution with whatever is left.
            open -= rest;
            delivered += rest;
            rest = Decimal();
        } else if (open > Decimal()) {
            if (open >= rest) {
                open -= rest;
                delivered += rest;
                rest = Decimal();
            } else {
                // The open amount is used twice before it is cleared; setting it to zero first
                // would lose it.
                delivered += open;
                rest -= open;
                open = Decimal();
            }
        }
    }
}

std::vector<PlanLine> PlanLinesOf(const std::vector<db::Row>& lines) {
    std::vector<PlanLine> out;
    for (const db::Row& r : lines)
        out.push_back({static_cast<int>(r.integer(S("PROGRESSIVO"))), r.text(S("CODART")).trimmed(),
                       r.decimal(S("QTA"))});
    return out;
}

bool UpdateMonthlyPlan(DataModule& dm, int planCount, const DepotPlanKey& plan,
                       const std::vector<PlanLine>& lines, int initialLineCount) {
    if (planCount == 0) return true;
    const QString keySql =
        S(" where CODART = ? and TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? "
          "and ACT_WEEK = ?");
    for (const PlanLine& line : lines) {
        // Lines up to initialLineCount were there before the edit, so booking them here would
        // count them twice.
        if (line.number <= initialLineCount || line.article.trimmed().isEmpty() || line.quantity.isZero())
            continue;
        // The values follow the question marks of keySql, which the select and the update share.
        // The week is cut to its date because the plan's rows hold no time of day, unlike the
        // head's ACT_WEEK.
        const db::Params key{line.article.trimmed(), plan.tipo, plan.cliFor, plan.date, plan.number,
                             plan.actWeek.date()};
        try {
            // The row is read anew for each line, so a second line of the same article starts from
            // what the first one left open.
            const auto row = dm.ReadOne(S("select * from FDETTPM") + keySql, key);
            if (!row) {
                Messages::warning(S("Attenzione articolo:") + line.article.trimmed() +
                                  S(": assente nella pianifica specificata !"));
                continue;
            }
            PlanWeeks w;
            for (int i = 0; i < 10; ++i) {
                w.open[i] = row->decimal(week("QTAOUTW", i));
                w.delivered[i] = row->decimal(week("QTACONSW", i));
            }
            BookPlanQuantity(w, line.quantity);
            QStringList sets;
            db::Params params;
            for (int i = 0; i < 10; ++i) {
                // Each week adds its open and then its delivered column, and the values below must
                // keep that order, with the six key values last.
                sets << week("QTAOUTW", i) + S(" = ?") << week("QTACONSW", i) + S(" = ?");
                params.push_back(QVariant::fromValue(w.open[i]));
                params.push_back(QVariant::fromValue(w.delivered[i]));
            }
            params.insert(params.end(), key.begin(), key.end());
            const QString error = dm.ExecSql(S("Errore in aggiornamento pianifica "),
                                             S("update FDETTPM set ") + sets.join(S(", ")) + keySql, params);
            if (!error.trimmed().isEmpty()) {
                Messages::error(error);
                // The remaining lines are given up, but the result stays true and the caller is
                // not stopped.
                break;
            }
        } catch (const db::DbError& e) {
            Messages::error(S("Errore in aggiornamento pianifica :") + e.message());
            break;
        }
    }
    return true;
}

} // namespace quarvo
