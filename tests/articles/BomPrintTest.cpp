/*
 * Whole prints are run from the database to the finished document, without opening a preview
 * window. A previewer installed in SetUp stores each document in previewed, and the tests then
 * search the texts recorded from it. One test also writes the document to a PDF and reads it back
 * with the pdftotext program, which must be installed. Both the bill print and the where-used
 * print are covered, the latter also for an article used nowhere.
 */
#include "articles/BomPrint.h"

#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

const QDate PrintToday(2026, 6, 15);

class BomPrintTest : public test::DataModuleTest {
protected:
    // The previewer is set after the database is ready, and the messages are cleared last so that
    // nothing from the preparation remains in them.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        article("ART", "0", "TELAIO");
        article("A", "1.5", "TUBO");
        article("B", "1234.5", "MOTORE");
        article("C", "4", "VITE");
        line("ART", "A", "2", 1);
        line("ART", "B", "1", 2);
        line("A", "C", "3", 1);
        report::SetReportPreviewer([this](const report::ReportDocument& doc) { previewed = doc; });
        Messages::clear();
    }
    // The installed previewer holds a pointer to this fixture, so it must be removed before the
    // fixture is destroyed. Otherwise a later print would write into a dead object.
    void TearDown() override {
        report::SetReportPreviewer(nullptr);
        test::DataModuleTest::TearDown();
    }
    void article(const char* code, const char* costIn, const char* description) {
        tdb->exec(QStringLiteral(
                      "insert into FART2 (CODART, DESCART, COSTOIN, UMTEC, UMACQ) values (?, ?, ?, 'NR', "
                      "'NR')"),
                  {QString::fromLatin1(code), QString::fromLatin1(description),
                   QVariant::fromValue(Decimal::fromString(QString::fromLatin1(costIn)))});
    }
    void line(const char* parent, const char* component, const char* quantity, int sequence) {
        tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, "
                                 "DB_QTA_UTILIZZO, DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values (?, ?, ?, ?, "
                                 "'2020-01-01', '4999-01-01')"),
                  {QString::fromLatin1(parent), QString::fromLatin1(component), sequence,
                   QVariant::fromValue(Decimal::fromString(QString::fromLatin1(quantity)))});
    }
    // Empty until a print reaches the previewer, which lets a test tell a shown document from a
    // print that stopped earlier.
    std::optional<report::ReportDocument> previewed;
};

TEST_F(BomPrintTest, TheValuedBillShowsTheLevelMarksAndTheTotalInThePdf) {
    // The options are, in order, the date with the complete flag, first level only, and valued.
    ASSERT_TRUE(PrintDistinta(*dm, QStringLiteral("ART"), QStringLiteral("TELAIO"),
                              {{PrintToday, false}, false, true}));
    ASSERT_TRUE(previewed);
    const report::RecordedReport recorded = report::RecordReport(*previewed);
    // The total is 2 x 1.5 for A plus 1234.5 for B, so 1237.5, printed with Italian separators and
    // five decimals. The value of C is not added, since C is at level 2.
    for (const char* text :
         {"STAMPA DISTINTA BASE ", "Valorizzata", "Tutti i livelli", "Totale", "1.237,50000"})
        EXPECT_TRUE(recorded.contains(QString::fromLatin1(text))) << text;
    // The count takes whole texts equal to the mark, one for A and one for B.
    EXPECT_EQ(recorded.allTexts().count(QStringLiteral("1....")), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("distinta.pdf"));
    // An empty result means the file was written; the text returned otherwise appears in the
    // failed assertion.
    ASSERT_EQ(report::WriteReportPdf(*previewed, pdf), QString());
    QProcess text;
    // The -layout switch keeps the columns in place, and the final dash sends the text to standard
    // output, where the test reads it.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // This also fails when the program cannot be started, so a missing pdftotext stops the test
    // here.
    ASSERT_TRUE(text.waitForFinished(test::kPatienceMs));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("1....")));
    EXPECT_TRUE(out.contains(QStringLiteral(".2...")));
    EXPECT_TRUE(out.contains(QStringLiteral("1.237,50000")));
    EXPECT_TRUE(out.contains(QStringLiteral("Pag. 1")));
}

TEST_F(BomPrintTest, WithoutValuesTheCostsAndTheTotalAreLeftOut) {
    ASSERT_TRUE(PrintDistinta(*dm, QStringLiteral("ART"), QStringLiteral("TELAIO"),
                              {{PrintToday, false}, true, false}));
    const report::RecordedReport recorded = report::RecordReport(*previewed);
    for (const char* text : {"Non valorizzata", "Solo livello 1", "MOTORE"})
        EXPECT_TRUE(recorded.contains(QString::fromLatin1(text))) << text;
    // The cost of B and the level 2 mark are searched for as well, so both the valued option and
    // the first-level option must have had their effect.
    for (const char* text : {"Totale", "Valore", "Cst.Std.", "1.234,50000", ".2..."})
        EXPECT_FALSE(recorded.contains(QString::fromLatin1(text))) << text;
}

TEST_F(BomPrintTest, TheWhereUsedPrintListsTheDirectParents) {
    ASSERT_TRUE(PrintImplosione(*dm, QStringLiteral("C")));
    const report::RecordedReport recorded = report::RecordReport(*previewed);
    EXPECT_TRUE(recorded.contains(QStringLiteral("IMPLOSIONE distinta di:")));
    EXPECT_TRUE(recorded.contains(QStringLiteral("C  VITE")));
    EXPECT_TRUE(recorded.contains(QStringLiteral("Page 1")));
    // C is used directly by A only. ART contains it through A and must not be listed as a parent.
    EXPECT_TRUE(recorded.allTexts().filter(QStringLiteral("1 - A")).size() == 1);
    // The stored document is dropped so that the check below cannot be answered by the earlier
    // print.
    previewed.reset();
    // Used nowhere: nothing is shown.
    EXPECT_FALSE(PrintImplosione(*dm, QStringLiteral("ART")));
    EXPECT_FALSE(previewed);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
