// The prints of a production plan: the sheet of a line with the components of each order and
// what they take, and the machine loads of a work centre's orders with their pause and re-setup
// rows; both written as PDF.
#include "production/ProductionPlanPrints.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "articles/ArticleCard.h"

#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Runs PlanSheetReport and CentreLoadsReport against plan rows that the tests insert straight into
// FPPRODUZ. The fixture fixes the clock and stores four articles and a bill for A100; a test adds
// its rows before it constructs a report, then checks what was collected through orders() or
// rows(). The document from build() goes through RecordReport, so that single texts can be looked
// for and counted, and a further build() is written as a PDF of which only a non-zero size is
// asked.
const QDate Day(2030, 5, 13);

class ProductionPlanPrintsTest : public DataModuleTest {
protected:
    // The base set-up comes first because the inserts below go through the inherited dm and tdb.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Day, QTime(9, 0)));
        for (const char* code : {"A100", "A200", "C1", "C2"}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        // One A100 takes 2 of C1 and 0.5 of C2. A200 gets no bill, which gives the sheet an order
        // without components.
        tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
                    "values ('A100', 'C1', 2, 1)"));
        tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
                    "values ('A100', 'C2', 0.5, 2)"));
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // A plan row as the planners write it.
    void row(const char* tipOrdP, const char* number, const char* article, const char* line, int priority,
             const QDateTime& start, const char* requested, const char* executed = "0",
             const char* settled = "N", const char* tipo = "MIX", const char* orderNumber = "1") {
        // The bound values follow the column list, with scrap fixed at 0 and the end one hour
        // after the start. DP_TIPO and DP_N_DOCUMENTO carry the order a row stems from, which is
        // how a machine row names its production order.
        tdb->exec(L("insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_DATARICH, DP_QTA_RICHIESTA, "
                    "DP_QTA_ESEGUITA, DP_QTA_SCARTATA, DP_LINEA, DP_PRIORITA, DP_DATA_INI, DP_DATA_FIN, "
                    "DP_SALDATO, DP_DATAORDP, DP_TIPO, DP_C_CLIFOR, DP_D_DOCUMENTO, DP_N_DOCUMENTO, "
                    "DP_PROGRESSIVO) values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 'C1', ?, ?, 1)"),
                  {L(tipOrdP), L(number), L(article), Day.addDays(20), QVariant::fromValue(D(requested)),
                   QVariant::fromValue(D(executed)), L(line), priority, start, start.addSecs(3600),
                   L(settled), Day, L(tipo), Day, L(orderNumber)});
    }
    QString writtenPdf(const report::ReportDocument& doc) {
        const QString file = dir_.filePath(doc.name + L(".pdf"));
        // EXPECT and not ASSERT, since a fatal GoogleTest assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(report::WriteReportPdf(doc, file), QString());
        return file;
    }
    QTemporaryDir dir_;
};

TEST_F(ProductionPlanPrintsTest, TheSheetOfALineListsItsOpenOrdersInTheRangeWithTheirComponents) {
    // 10 requested less 2 executed leaves 8 to make, so C2 at 0.5 each comes to the 4.00 looked
    // for below.
    row("XOP", "10", "A100", "L1", 1, QDateTime(Day, QTime(8, 0)), "10", "2");
    row("XOP", "11", "A200", "L1", 2, QDateTime(Day.addDays(1), QTime(8, 0)), "5");
    // This row and the next two each miss a single condition of the sheet: here line and start
    // fit, and only the "S" keeps the order out.
    row("XOP", "12", "A200", "L1", 3, QDateTime(Day, QTime(9, 0)), "5", "0", "S");  // settled
    row("XOP", "13", "A200", "L1", 4, QDateTime(Day.addDays(9), QTime(9, 0)), "5"); // after the range
    row("XOP", "14", "A200", "L2", 5, QDateTime(Day, QTime(9, 0)), "5");            // another line
    const PlanSheetReport sheet(*dm, L("LM"), L("L1"), QDateTime(Day, QTime(0, 1)),
                                QDateTime(Day.addDays(2), QTime(23, 59)));
    // Fatal, because the checks after it index orders 0 and 1.
    ASSERT_EQ(sheet.orders().size(), 2u);
    EXPECT_EQ(sheet.orders()[0].components.size(), 2u);
    EXPECT_TRUE(sheet.orders()[1].components.empty());
    const report::RecordedReport printed = report::RecordReport(sheet.build());
    for (const char* text :
         {"Foglio di Produzione ", "Linea Prod.", "L1", "13.05.2030 00:01:00", "15.05.2030 23:59:00",
          "ARTICOLO C1", "8.00" /* 2 x (10 - 2) */, "4.00" /* 0.5 x 8 */, "<FINE>"})
        EXPECT_TRUE(printed.contains(L(text))) << text;
    EXPECT_EQ(printed.allTexts().count(L("Codice Figlio")), 1); // none for the order without components
    EXPECT_EQ(printed.allTexts().count(L("Qta Occ.")), 2);
    EXPECT_GT(QFileInfo(writtenPdf(sheet.build())).size(), 0);

    // A range with no start prints the heading and the end mark alone.
    const PlanSheetReport empty(*dm, L("CM"), L("L1"), QDateTime(Day.addDays(30), QTime(0, 1)),
                                QDateTime(Day.addDays(30), QTime(23, 59)));
    const report::RecordedReport nothing = report::RecordReport(empty.build());
    // The line type picks the caption: "LM" above gave "Linea Prod.", "CM" gives this one.
    EXPECT_TRUE(nothing.contains(L("Centro lav.")));
    EXPECT_TRUE(nothing.contains(L("<FINE>")));
    EXPECT_FALSE(nothing.contains(L("Articolo")));
}

TEST_F(ProductionPlanPrintsTest, TheLoadsOfACentreShowEachMachineRowWithItsPausesAndResetups) {
    const QDateTime start(Day, QTime(8, 0));
    // The order itself stands on the centre CM1. It is not among the three load rows, which come
    // from the machines M1 and M2.
    row("XOP", "20", "A100", "CM1", 1, start, "10");
    // The machine rows of the order, as the centre's scheduler writes them.
    row("F10", "21", "A100", "M1", 1, start, "10", "0", "N", "XOP", "20");
    // On a P01 row the requested quantity holds minutes: the "15" here returns as "MIN:15" in the
    // description.
    row("P01", "22", "|PAUSA|", "M1", 2, start.addSecs(3600), "15", "0", "N", "XOP", "20");
    row("P01", "23", "|RIALLEST.|", "M2", 3, start.addSecs(7200), "30", "0", "N", "XOP", "20");
    // It starts at 10:30, inside the range, so only its settled mark can leave it out.
    row("F20", "24", "A100", "M2", 4, start.addSecs(9000), "10", "0", "S", "XOP", "20"); // settled
    const CentreLoadsReport loads(*dm, L("CM1"), QDateTime(Day, QTime(0, 1)), QDateTime(Day, QTime(23, 59)));
    ASSERT_EQ(loads.rows().size(), 3u);
    EXPECT_EQ(loads.rows()[0].description, L("ARTICOLO A100"));
    EXPECT_EQ(loads.rows()[1].description, L("- Pausa di Attesa MIN:15"));
    EXPECT_EQ(loads.rows()[2].description, QString());
    const report::RecordedReport printed = report::RecordReport(loads.build());
    for (const char* text : {"Schedulazione Ordini per Centro Lavoro", "CM1", "ORDINE PROD.", "20",
                             "ORDINE CLIENTE", "Carico  Macchine ", "M1", "M2", "10.00", "---", "< FINE >"})
        EXPECT_TRUE(printed.contains(L(text))) << text;
    // The count equals the number of P01 rows, one pause and one re-setup.
    EXPECT_EQ(printed.allTexts().count(L("---")), 2);
    EXPECT_GT(QFileInfo(writtenPdf(loads.build())).size(), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
