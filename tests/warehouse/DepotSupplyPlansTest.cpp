#include "warehouse/DepotSupplyPlans.h"

#include "warehouse/DepotPlanPrint.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "warehouse/DepotPlan.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

TEST(DepotPlanWeeks, APlanStartsOnTheMondayOfItsWeekOrOnTheDayItselfOnSundayAndMonday) {
    struct Case {
        QDateTime made;
        QDateTime start;
    } cases[] = {
        {{{2026, 5, 13}, {15, 20}}, {{2026, 5, 11}, {15, 20}}}, // Wednesday afternoon
        {{{2026, 5, 16}, {9, 0}}, {{2026, 5, 11}, {9, 0}}},     // Saturday
        {{{2026, 5, 17}, {10, 5}}, {{2026, 5, 17}, {10, 5}}},   // Sunday stays
        {{{2026, 5, 11}, {8, 0}}, {{2026, 5, 11}, {8, 0}}},     // Monday
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanWeekStart(c.made), c.start) << c.made.toString().toStdString();
    const auto starts = PlanSlotDates(QDateTime({2026, 5, 11}, {15, 20}));
    EXPECT_EQ(starts[0], QDate(2026, 5, 11));
    EXPECT_EQ(starts[9], QDate(2026, 7, 13));
}

class DepotSupplyPlansTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->applyMigration(L("0125_starter_depot_plan_type.sql"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SPA')"));
        tdb->exec(L("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('01', "
                    "'D1', 'F', 'DEPOSITO ROSSI')"));
        tdb->exec(L("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('01', "
                    "'M1', 'I', 'INTERNO')"));
        for (const char* a : {"A100", "A200", "A300", "B100"})
            tdb->exec(L("insert into FART2 (CODART, DESCART) values (?, ?)"), {L(a), L("ART ") + L(a)});
        type = *GetTipoDoc(*dm, DepotPlanType);
        Clock::setFixed(QDateTime({2026, 5, 13}, {15, 20})); // a Wednesday afternoon
        Messages::clear();
    }

    records::TFTESTPMRecord head(const char* customer = "C1", const char* depot = "D1",
                                 const char* from = "A100", const char* to = "A300") {
        records::TFTESTPMRecord h = NewDepotPlanHead(type, Clock::now(), L("EU"));
        h.C_CliFor = L(customer);
        h.deposito = L(depot);
        h.Da_articolo = L(from);
        h.a_articolo = L(to);
        return h;
    }

    records::TFTESTPMRecord saved() {
        const auto h = SaveNewDepotPlan(*dm, type, head());
        EXPECT_TRUE(h) << Messages::shownTexts().join(L(" // ")).toStdString();
        return h.value_or(records::TFTESTPMRecord{});
    }

    int count(const char* sql) { return static_cast<int>(tdb->query(L(sql)).at(0).integer(L("N"))); }

    db::Row row(const char* article) {
        return tdb->query(L("select * from FDETTPM where CODART = ?"), {L(article)}).at(0);
    }

    void setOpen(const records::TFTESTPMRecord& h, const char* article, std::array<int, 10> open) {
        std::array<Decimal, DepotPlanWeeks> values;
        for (size_t i = 0; i < 10; ++i)
            values[i] = Decimal(open[i]);
        ASSERT_EQ(StoreDepotPlanRow(*dm, h, L(article), values), QString());
    }

    records::TFTIPDOCRecord type;
};

TEST_F(DepotSupplyPlansTest, ANewPlanIsNumberedAndGetsAZeroRowPerArticleOfItsRangeInItsFirstWeek) {
    const records::TFTESTPMRecord h = saved();
    EXPECT_EQ(h.N_Documento, L("PM1"));
    const db::Row stored = tdb->query(L("select * from FTESTPM")).at(0);
    EXPECT_EQ(stored.text(L("TIPO")), L("ACW"));
    EXPECT_EQ(stored.text(L("DOCUMENTATA")), L("N"));
    EXPECT_EQ(stored.text(L("TRANSNUM")).trimmed(), L("PM1"));
    EXPECT_EQ(stored.dateTime(L("ACT_WEEK")), QDateTime({2026, 5, 11}, {15, 20}));
    EXPECT_EQ(stored.text(L("H_INIZIOTRAS")) + stored.text(L("M_INIZIOTRAS")), L("1520"));
    EXPECT_EQ(stored.text(L("RIF_BANCA")).trimmed(), L("V"));
    const auto rows =
        tdb->query(L("select CODART, DESCART, ACT_WEEK, QTAOUTW1, QTARICHW10 from FDETTPM order by "
                     "CODART"));
    ASSERT_EQ(rows.size(), 3u); // B100 lies outside the range
    EXPECT_EQ(rows[0].text(L("CODART")).trimmed(), L("A100"));
    EXPECT_EQ(rows[2].text(L("DESCART")).trimmed(), L("ART A300"));
    EXPECT_EQ(rows[0].date(L("ACT_WEEK")), QDate(2026, 5, 11));
    EXPECT_EQ(rows[0].decimal(L("QTAOUTW1")), Decimal(0));

    // The depot now has its one plan.
    const DepotPlanCount found = GetPianificaDeposito(*dm, L("D1 "));
    EXPECT_EQ(found.count, 1);
    ASSERT_TRUE(found.head);
    EXPECT_EQ(found.head->N_Documento, L("PM1"));

    // A range without articles makes a head without rows.
    tdb->exec(
        L("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('01', 'D2', "
          "'F', 'ALTRO')"));
    ASSERT_TRUE(SaveNewDepotPlan(*dm, type, head("C1", "D2", "X1", "X9")));
    EXPECT_EQ(count("select count(*) as N from FDETTPM where N_DOCUMENTO = 'PM2'"), 0);
}

TEST_F(DepotSupplyPlansTest, ARefusedHeadNamesItsFieldAndWritesNothingNorTakesANumber) {
    saved(); // D1 is planned
    tdb->exec(
        L("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values ('01', 'D2', "
          "'F', 'ALTRO')"));
    const int plansBefore = count("select count(*) as N from FTESTPM");
    const int rowsBefore = count("select count(*) as N from FDETTPM");
    struct Case {
        records::TFTESTPMRecord head;
        const char* message;
        DepotPlanField field;
    } cases[] = {
        {head("0000000", "D2"), "Cliente errato", DepotPlanField::Customer},
        {head("C1", "M1"), "Deposito errato", DepotPlanField::Depot}, // not a depot
        {head("C1", "D2", ""), "Codice Articolo Da ...Richiesto!", DepotPlanField::FromArticle},
        {head("C1", "D2", "A100", ""), "Range Articoli non Corretto:Da Articolo > A Articolo!",
         DepotPlanField::ToArticle},
        {head("C1", "D2", "A300", "A100"), "Range Articoli non Corretto:Da Articolo > A Articolo!",
         DepotPlanField::ToArticle},
        {head("XX", "D2", "A300", "A100"), "Range Articoli non Corretto:Da Articolo > A Articolo!",
         DepotPlanField::ToArticle}, // the last failing check is the one answered
    };
    for (const Case& c : cases) {
        const auto refusal = CheckDepotPlanHead(*dm, type, c.head);
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_EQ(refusal->message, L(c.message));
        EXPECT_EQ(refusal->field, c.field) << c.message;
        Messages::clear();
        EXPECT_FALSE(SaveNewDepotPlan(*dm, type, c.head));
        EXPECT_EQ(Messages::lastText(), L(c.message));
    }
    // The month of D1 is already planned: said, with the plan to open.
    const auto again = CheckDepotPlanHead(*dm, type, head());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->field, DepotPlanField::Depot);
    ASSERT_TRUE(again->openPlan);
    EXPECT_EQ(again->openPlan->N_Documento, L("PM1"));
    EXPECT_TRUE(again->message.contains(L("PM1"))) << again->message.toStdString();
    EXPECT_FALSE(SaveNewDepotPlan(*dm, type, head()));

    EXPECT_EQ(count("select count(*) as N from FTESTPM"), plansBefore);
    EXPECT_EQ(count("select count(*) as N from FDETTPM"), rowsBefore);
    EXPECT_EQ(NextDepotPlanNumber(*dm, type), L("PM2"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DepotSupplyPlansTest, OpenPlansOfADepotAreCountedWithoutProvisionalNumbers) {
    const records::TFTESTPMRecord first = saved();
    tdb->exec(
        L("insert into FTESTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DEPOSITO, ACT_WEEK) "
          "values ('ACW', 'C1', '2026-05-01', 'FSV7', 'N', 'D1', '2026-05-04')"));
    EXPECT_EQ(GetPianificaDeposito(*dm, L("D1")).count, 1);
    tdb->exec(
        L("insert into FTESTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DEPOSITO, ACT_WEEK) "
          "values ('ACW', 'C2', '2026-05-01', 'PM9', 'N', 'D1', '2026-05-04')"));
    const DepotPlanCount two = GetPianificaDeposito(*dm, L("D1"));
    EXPECT_EQ(two.count, 2);
    EXPECT_FALSE(two.head);
    EXPECT_EQ(GetPianificaDeposito(*dm, L("D9")).count, 0);

    // Closing deletes the head and the rows of every week, whatever their state.
    tdb->exec(
        L("insert into FDETTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, ACT_WEEK, CODART, DOCUMENTATA) "
          "values ('ACW', 'C1', ?, 'PM1', '2026-04-27', 'A100', 'S')"),
        {first.D_Documento.date()});
    EXPECT_EQ(CloseDepotPlan(*dm, first), QString());
    EXPECT_EQ(count("select count(*) as N from FDETTPM where N_DOCUMENTO = 'PM1'"), 0);
    EXPECT_EQ(count("select count(*) as N from FTESTPM where N_DOCUMENTO = 'PM1'"), 0);
    EXPECT_EQ(count("select count(*) as N from FTESTPM"), 2);
}

TEST_F(DepotSupplyPlansTest, TypedQuantitiesKeepRequestedEqualToStillToDeliverPlusDelivered) {
    const records::TFTESTPMRecord h = saved();
    setOpen(h, "A100", {4, 0, 3, 5, 0, 0, 0, 0, 0, 0});
    // A delivery of 10 books 4, skips week 2, books 3 and 3 of week 4.
    ASSERT_TRUE(UpdateMonthlyPlan(*dm, 1, DepotPlanKeyOf(tdb->query(L("select * from FTESTPM")).at(0)),
                                  {{1, L("A100"), Decimal(10)}}, 0));
    db::Row r = row("A100");
    EXPECT_EQ(r.decimal(L("QTAOUTW4")), Decimal(2));
    EXPECT_EQ(r.decimal(L("QTACONSW4")), Decimal(3));
    // Typing again after the delivery: requested = typed + delivered.
    setOpen(h, "A100", {0, 0, 0, 6, 0, 0, 0, 0, 0, 0});
    r = row("A100");
    EXPECT_EQ(r.decimal(L("QTARICHW4")), Decimal(9));
    EXPECT_EQ(r.decimal(L("QTARICHW1")), Decimal(4));

    // A negative quantity is refused naming its week; nothing changes.
    std::array<Decimal, DepotPlanWeeks> bad{};
    bad[2] = Decimal(-1);
    EXPECT_EQ(StoreDepotPlanRow(*dm, h, L("A100"), bad),
              L("Settimana 3 (25/05/2026): la quantita' da consegnare non puo' essere negativa."));
    EXPECT_EQ(row("A100").decimal(L("QTAOUTW4")), Decimal(6));
}

TEST_F(DepotSupplyPlansTest, ShiftsMoveTheWholePlanAWeekAndKeepWhatIsOpen) {
    records::TFTESTPMRecord h = saved(); // made at 15:20: the head's week carries the time
    setOpen(h, "A100", {3, 5, 0, 0, 0, 0, 0, 0, 1, 9});
    setOpen(h, "A200", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    tdb->exec(L("update FDETTPM set QTACONSW1 = 7 where CODART = 'A100'"));

    ASSERT_EQ(ShiftDepotPlanForward(*dm, h), QString());
    EXPECT_EQ(h.act_week, QDateTime({2026, 5, 18}, {15, 20}));
    EXPECT_EQ(tdb->query(L("select ACT_WEEK from FTESTPM")).at(0).dateTime(L("ACT_WEEK")), h.act_week);
    db::Row r = row("A100");
    EXPECT_EQ(r.date(L("ACT_WEEK")), QDate(2026, 5, 18));
    EXPECT_EQ(r.decimal(L("QTAOUTW1")), Decimal(8));
    EXPECT_EQ(r.decimal(L("QTARICHW1")), Decimal(8));
    EXPECT_EQ(r.decimal(L("QTACONSW1")), Decimal(0));
    EXPECT_EQ(r.decimal(L("QTAOUTW8")), Decimal(1));
    EXPECT_EQ(r.decimal(L("QTAOUTW9")), Decimal(9));
    EXPECT_EQ(r.decimal(L("QTAOUTW10")), Decimal(0));
    EXPECT_EQ(count("select count(*) as N from FDETTPM where ACT_WEEK = '2026-05-18'"), 3);

    // Back: slot 1 starts empty and slot 10 is lost, which the editor tells first.
    EXPECT_FALSE(DepotPlanLastWeekHoldsQuantities(*dm, h));
    ASSERT_EQ(ShiftDepotPlanForward(*dm, h), QString());
    setOpen(h, "A300", {0, 0, 0, 0, 0, 0, 0, 0, 0, 4});
    EXPECT_TRUE(DepotPlanLastWeekHoldsQuantities(*dm, h));
    ASSERT_EQ(ShiftDepotPlanBack(*dm, h), QString());
    EXPECT_EQ(h.act_week, QDateTime({2026, 5, 18}, {15, 20}));
    r = row("A100");
    EXPECT_EQ(r.date(L("ACT_WEEK")), QDate(2026, 5, 18));
    EXPECT_EQ(r.decimal(L("QTAOUTW1")), Decimal(0));
    EXPECT_EQ(r.decimal(L("QTAOUTW2")), Decimal(8));
    EXPECT_EQ(r.decimal(L("QTAOUTW8")), Decimal(1));
    EXPECT_EQ(row("A300").decimal(L("QTAOUTW10")), Decimal(0));
    EXPECT_EQ(row("A300").decimal(L("QTARICHW10")), Decimal(0));
    EXPECT_EQ(count("select count(*) as N from FDETTPM where ACT_WEEK = '2026-05-18'"), 3);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DepotSupplyPlansTest, TheMasterAddsMissingArticlesAndRefreshesChangedDescriptions) {
    const records::TFTESTPMRecord h = saved();
    tdb->exec(L("insert into FART2 (CODART, DESCART) values ('A150', 'NUOVO')"));
    tdb->exec(L("update FART2 set DESCART = 'ART A200 ROSSO' where CODART = 'A200'"));
    tdb->exec(L("update FDETTPM set DESCART = 'ART A300   ' where CODART = 'A300'"));
    setOpen(h, "A100", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(UpdateDepotPlanFromMaster(*dm, h), QString());
    EXPECT_EQ(row("A150").decimal(L("QTAOUTW1")), Decimal(0));
    EXPECT_EQ(row("A200").text(L("DESCART")).trimmed(), L("ART A200 ROSSO"));
    EXPECT_EQ(row("A100").decimal(L("QTAOUTW1")), Decimal(2));
    EXPECT_EQ(count("select count(*) as N from FDETTPM"), 4);
}

TEST_F(DepotSupplyPlansTest, TheTextPrintIs208ColumnsInCondensedPrint) {
    records::TFTESTPMRecord h = saved();
    setOpen(h, "A100", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    setOpen(h, "A200", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    tdb->exec(L("update FDETTPM set QTAOUTW2 = 123456789.5 where CODART = 'A200'"));
    const auto rows = ReadDepotPlanRows(*dm, DepotPlanRowsSql(h, L("A100"), L("A200"), L("CODART")));
    ASSERT_EQ(rows.size(), 2u);
    DepotPlanPrintTexts texts{L("ROSSI SPA"), L("DEPOSITO ROSSI"), L("ART A100"), L("ART A300")};
    const QStringList lines = DepotPlanTextLines(h, texts, rows);
    EXPECT_EQ(lines.first(), QString(QChar(15)) + QString(208, QLatin1Char('=')));
    EXPECT_EQ(lines.last(), QString(208, QLatin1Char('=')));
    EXPECT_TRUE(lines.contains(L(" DATA INIZIO PIANIFICA  : 11/05/2026")));
    const QString a100 = lines.filter(L("A100  ")).last();
    EXPECT_EQ(a100.size(), 208);
    EXPECT_EQ(a100.mid(98, 11), L("        10 "));
    const QString a200 = lines.filter(L("A200  ")).last();
    EXPECT_EQ(a200.mid(109, 11), L("*123456789 ")); // too wide: cut behind a "*"
    const QString titles = lines.at(9);
    EXPECT_TRUE(titles.startsWith(L("Cod.Art") + QString(20, QLatin1Char(' ')) + L("Descrizione")))
        << titles.toStdString();
    EXPECT_EQ(titles.mid(98, 11), L("11/05/2026 "));

    // A header line too wide for the paper is cut with "*".
    texts.customerName = QString(250, QLatin1Char('R'));
    const QString customer = DepotPlanTextLines(h, texts, rows).filter(L(" PER CLIENTE : ")).first();
    EXPECT_EQ(customer.size(), 208);
    EXPECT_TRUE(customer.endsWith(QLatin1Char('*')));

    // To the printer file: the bytes with CR LF, condensed print off at the end.
    QTemporaryDir dir;
    const QString file = dir.filePath(L("lpt.txt"));
    ASSERT_TRUE(PrintDepotPlanText(file, lines));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x0f") + QByteArray(208, '=') + "\r\n"));
    EXPECT_TRUE(bytes.endsWith(QByteArray(208, '=') + "\r\n\x12"));

    // The graphic print shows the same start date and the last page's end.
    const report::RecordedReport printed = report::RecordReport(DepotPlanReport(h, texts, rows));
    EXPECT_TRUE(printed.contains(L("11/05/2026")));
    EXPECT_TRUE(printed.contains(L("PIANIFICA SETTIMANALE  APPROVVIGIONAMENTO")));
    EXPECT_TRUE(printed.contains(L("10")));
    EXPECT_TRUE(printed.contains(L("<FINE>")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
