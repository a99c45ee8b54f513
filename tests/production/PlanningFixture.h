/*
 * Builds the rows a planning test starts from and reads the outcome back as short texts. The
 * set-up stops the clock at 07:00 of Monday 8 January 2024, an hour before the first working time;
 * a test then gives a line its calendar, inserts the line and adds orders with the record it got
 * back. Each order looks up the plan's head and last priority in the database, so it lands below
 * those already there, also after a planner has renumbered them. The helpers do not run a planner:
 * the test does, and then compares the rows.
 */
#pragma once

// A firm that plans on calendars: the 2024 calendar of a line or centre (Monday to Friday a
// morning from 08:00 and an afternoon from 14:00, four hours each), machines, a work centre and
// articles with their work cycles, and the production orders of a plan, entered through the
// services the program's forms call.

#include "production/LineCalendars.h"
#include "production/Machines.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/WorkCycles.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo::test {

class PlanningFixture : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 1, 8), QTime(7, 0)));
        tdb->exec(QStringLiteral("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                                 "values ('XOP', 'XOP', 0, 0)"));
    }
    // The text must be a valid number, as the result is used without a check. Text also keeps
    // values such as 10.5 exact.
    static Decimal D(const char* text) { return *Decimal::parse(std::string_view(text)); }

    // The line's calendar of `year` (2024 unless told) and its one working-time period.
    void calendar(const QString& line, const char* morning = "4", const char* afternoon = "4",
                  const char* afternoonStart = "14:00", int year = 2024) {
        // Only the days of `year` are generated, while the working times inserted next hold from
        // 1900 to 4999. A test that needs more years calls GenerateYear for them and not this
        // helper again, which would add a second period.
        ASSERT_EQ(GenerateYear(*dm, line, year, D(morning), D(afternoon)), QString());
        tdb->exec(QStringLiteral("insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, "
                                 "FL_DATA_FIN_VAL) values ('%1', '08:00', '%2', '1900-01-01', '4999-12-31')")
                      .arg(line, QLatin1String(afternoonStart)));
    }
    records::TFLINEERecord line(const QString& code, const QString& type, const char* cadence) {
        records::TFLINEERecord l = NewLine(type);
        l.LINEA = code;
        l.STABILIMENTO = QStringLiteral("SEDE");
        l.CADENZA = D(cadence);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(InsertLine(*dm, l), QString());
        return l;
    }
    void machine(const QString& code, const QString& shortCode, int resetup) {
        Machine m = NewMachine(shortCode);
        m.MK_CODICE = code;
        m.MK_DESCRI = code;
        m.MK_T_RIALL = Decimal(resetup);
        ASSERT_EQ(InsertMachine(*dm, m), QString());
    }
    void article(const QString& code) {
        // One argument fills both places of %1, so the description equals the code.
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('%1', '%1')").arg(code));
    }
    void phase(const QString& article, int number, const QString& machine, const char* cadence) {
        WorkPhase p;
        p.FC_CODART = article;
        p.FC_FASE = number;
        p.FC_CODICE = QStringLiteral("F%1").arg(number);
        p.FC_DESCRI = QStringLiteral("Fase %1").arg(number);
        p.FC_MAK = machine;
        p.FC_CADENZA = D(cadence);
        // Phase 2 of A100 becomes code F2, "Fase 2" and worked article A100F2.
        p.FC_ART_LAV = article + QStringLiteral("F%1").arg(number);
        ASSERT_EQ(SavePhase(*dm, p, true, false, QString()), QString());
    }
    // An order of `quantity` pieces of `article` at the end of the plan, not re-planned.
    void order(const records::TFLINEERecord& l, const QString& article, const char* quantity,
               const char* cadence = "0") {
        PendingOrderLine o;
        o.tipo = QStringLiteral("OC");
        o.cliFor = QStringLiteral("C1");
        o.number = QStringLiteral("7");
        o.date = QDate(2024, 1, 2);
        o.delivery = QDate(2024, 1, 31);
        // The other key values of the customer-order line are constant, so this counter alone
        // keeps two orders of a test apart.
        o.line = ++lines_;
        o.article = article;
        o.toProduce = D(quantity);
        o.residual = o.toProduce;
        // With the default of 0 the order runs at the cadence of its line: at 60 an hour 10 pieces
        // take 10 minutes, at "30" they take 20.
        o.cadence = D(cadence);
        // The customer-order line it comes from, as the order editor writes it.
        tdb->exec(QStringLiteral(
                      "insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                      "DOCUMENTATA, CODART, QTA, QTAESE, QTACONS) values (?, ?, ?, ?, ?, 'N', ?, ?, 0, 0)"),
                  {o.tipo, o.cliFor, o.date, o.number, o.line, article, QVariant::fromValue(o.toProduce)});
        const PlanResource plan = PlanResourceOf(l);
        const PlanHead head = ReadPlanHead(*dm, plan.code);
        // An empty plan gives 0 through coalesce, so the query has a row to read even before the
        // first order.
        const int last = static_cast<int>(
            tdb->query(QStringLiteral(
                           "select coalesce(max(DP_PRIORITA), 0) as P from FPPRODUZ where DP_LINEA = '%1'")
                           .arg(plan.code))
                .front()
                .integer(QStringLiteral("P")));
        // The first order goes in as EmptyPlan, later ones Below the highest priority. Manual
        // realignment leaves the times to the planner the test calls.
        const PlanChange c =
            InsertOrderInPlan(*dm, plan, o, head.rows ? InsertPlace::Below : InsertPlace::EmptyPlan, last,
                              Realignment::Manual, Clock::now());
        ASSERT_TRUE(c.ok()) << c.error.toStdString();
    }
    // Every FPPRODUZ row as line:kind:article:quantity:start-end:priority, by line and start.
    QStringList planRows() const {
        // Days are written without month or year, so 8 January and 8 February look alike.
        // Quantities lose their trailing zeros.
        QStringList out;
        for (const db::Row& r : tdb->query(QStringLiteral(
                 "select * from FPPRODUZ order by DP_LINEA, DP_DATA_INI, DP_PRIORITA, DP_NUMORDP")))
            out << QStringLiteral("%1:%2:%3:%4:%5-%6:%7")
                       .arg(r.text(QStringLiteral("DP_LINEA")).trimmed(),
                            r.text(QStringLiteral("DP_TIPORDP")).trimmed(),
                            r.text(QStringLiteral("DP_CODART")).trimmed(),
                            r.decimal(QStringLiteral("DP_QTA_RICHIESTA")).normalized().toString(),
                            r.dateTime(QStringLiteral("DP_DATA_INI")).toString(QStringLiteral("dd hh:mm")),
                            r.dateTime(QStringLiteral("DP_DATA_FIN")).toString(QStringLiteral("dd hh:mm")))
                       .arg(r.integer(QStringLiteral("DP_PRIORITA")));
        return out;
    }

    // Starts again at 0 in each test, as GoogleTest builds a new fixture object for it.
    int lines_ = 0;
};

} // namespace quarvo::test
