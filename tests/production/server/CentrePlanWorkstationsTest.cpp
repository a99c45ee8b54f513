// Two workstations re-plan work centre C01 on a Firebird server, each a process of its own (this
// test program run again with the DISABLED_ test at the bottom): while one holds its re-planning
// open, the other is refused at once with its message and writes nothing; once the first has
// committed, the second re-plans on what the first wrote, and the machine holds one set of rows.
#include "production/CentreScheduler.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class CentrePlanWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        // What the centre, calendar, machine and cycle forms write, and one order in the plan:
        // C01 works on Monday 8 January 2024 from 08:00 for 8 hours, A100 is one phase on MK1.
        for (const char* sql :
             {"insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values ('XOP', "
              "'XOP', 1, 0)",
              "insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values ('C01', "
              "'SEDE', "
              "60, 1, 1, 'CM')",
              "insert into FCALEN (LINEA, ANNO, MESE, QGG, GG8) values ('C01', 2024, 1, 31, 8)",
              "insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
              "('C01', '08:00', '14:00', '1900-01-01', '4999-12-31')",
              "insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_T_RIALL, MK_ATTIVO, MK_SHORT) values ('MK1', "
              "'Pressa', "
              "0, 'S', 'M01')",
              "insert into FCLMAK (MC_CENTRO_M, MC_NUM_MAK, MC_MAK) values ('C01', 1, 'MK1')",
              "insert into FART2 (CODART, DESCART) values ('A100', 'STAFFA')",
              "insert into FCICLIXART (FC_CODART, FC_FASE, FC_MAK, FC_CADENZA, FC_ART_LAV) values ('A100', "
              "1, "
              "'MK1', 60, 'A100F1')",
              "insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, "
              "DP_QTA_SCARTATA, DP_LINEA, DP_PRIORITA, DP_CADENZA, DP_SALDATO) values ('XOP', 'XOP1', "
              "'A100', 10, "
              "0, 0, 'C01', 2024010801, 60, 'N')"})
            tdb->exec(QLatin1String(sql));
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("centre"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("PlansTheCentre", server->path(), server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }
    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), QLatin1String(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    void ask(OtherWorkstation& station, const char* line, const QString& answer) {
        station.tell(QLatin1String(line));
        EXPECT_EQ(station.said(), answer) << line;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(CentrePlanWorkstations, ACentreIsReplannedByOneWorkstationAtATime) {
    ask(*first, "begin", "begun");
    ask(*first, "replan", "replanned");
    ask(*second, "replan",
        QStringLiteral("refused Piano di C01 in ripianificazione da un'altra postazione: riprovare !"));
    ask(*first, "commit", "committed");
    // The second now re-plans on the first's rows: they are replaced, not doubled.
    ask(*second, "replan", "replanned");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(
        onServer("select trim(DP_LINEA) || ' ' || substring(cast(DP_DATA_INI as varchar(30)) from 12 for 5) "
                 "|| '-' || substring(cast(DP_DATA_FIN as varchar(30)) from 12 for 5) from FPPRODUZ order by "
                 "DP_LINEA"),
        (QStringList{"C01 08:00-08:10", "MK1 08:00-08:10"}));
}

// ---- the other workstation ----

// "begin" and "commit" hold and end a transaction; "replan" re-plans C01 from Monday 8 January
// 2024 in it (or in one of its own). Ends when the test closes the line.
TEST(CentrePlanWorkstation, DISABLED_PlansTheCentre) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        if (line == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (line == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (line == QLatin1String("replan")) {
            const QString err = ReplanLine(dm, QStringLiteral("C01"), WorkCentreType,
                                           QDateTime(QDate(2024, 1, 8), QTime(0, 0)), Decimal(60));
            say(err.isEmpty() ? QStringLiteral("replanned") : QStringLiteral("refused ") + err);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
