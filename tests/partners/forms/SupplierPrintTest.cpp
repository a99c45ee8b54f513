/*
 * Prints the supplier list to PDF files through the print preview and reads them back as text with
 * the pdftotext program. The fixture fills the database with ninety parties in scrambled order and
 * keeps two sorted copies of them, one by code and one by name. The test then searches the text of
 * each print for the parties in the matching order. The firm record and the clock are shared
 * state, set before the print because firm name and date appear on the page.
 */
#include "partners/forms/SupplierPrint.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnerList.h"
#include "support/FormDriver.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// The text of a PDF file as pdftotext reads it, blanks run together.
QString pdfText(const QString& file) {
    // The last argument "-" sends the text to standard output, so no second file is needed.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A program that cannot be started, takes too long or ends with an error is reported here, and
    // the empty text returned makes the caller's own checks fail as well.
    if (!p.waitForFinished(test::kPatienceMs) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext: " << p.errorString().toStdString()
                      << p.readAllStandardError().toStdString();
        return QString();
    }
    // simplified turns line breaks and the gaps between columns into one blank, so a code and its
    // name can be searched for as "F001 L FORNITURE 001".
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class SupplierPrintTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // The print shows this day as "Data 09/03/2026".
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        DittaRec() = TFDITTRecord();
        DittaRec().RagioneSociale = QStringLiteral("ROSSI SRL");
        // Enough parties for two pages, entered out of order: suppliers, carriers, agents and
        // one without a classification row.
        auto d = tdb->attach();
        // One transaction holds all the inserts and is committed before the test opens any list.
        auto tx = d->begin();
        for (int i = 0; i < Parties; ++i) {
            // 37 and 90 have no common factor, so each number from 0 to 89 comes up exactly once:
            // 0, 37, 74, 21 and so on. A new value of Parties must keep this, or codes would
            // repeat.
            const int n = (i * 37) % Parties;
            const QString code = QStringLiteral("F%1").arg(n, 3, 10, QLatin1Char('0'));
            // The initial jumps by 11 letters from one number to the next, so names sort unlike
            // codes: 1 gives "L FORNITURE 001" and 2 gives "W FORNITURE 002". The number at the
            // end keeps names with the same initial apart.
            const QString name = QStringLiteral("%1 FORNITURE").arg(QChar(u'A' + (n * 11) % 26)) +
                                 QStringLiteral(" %1").arg(n, 3, 10, QLatin1Char('0'));
            d->execute(*tx, QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values (?, ?)"),
                       {code, name});
            // The types go round by remainder: 1 gives 11, 2 gives 12, 3 gives 10. F000 is the
            // party left without a row.
            if (n > 0)
                d->execute(*tx,
                           QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) "
                                          "values (?, ?, ?)"),
                           {n, code, QString::number(10 + n % 3)});
            byCode.push_back({code, name});
        }
        tx->commit();
        std::sort(byCode.begin(), byCode.end());
        byName = byCode;
        // Comparing names alone is enough for a definite order, since no two are equal.
        std::sort(byName.begin(), byName.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    // The firm record is global, so it is emptied again for the tests that follow.
    void TearDown() override {
        DittaRec() = TFDITTRecord();
        test::DataModuleTest::TearDown();
    }
    static constexpr int Parties = 90;
    std::vector<std::pair<QString, QString>> byCode, byName;
};

// Both prints are started from the supplier list, yet carriers, agents and the unclassified party
// are expected on them too: the search goes through all ninety.
TEST_F(SupplierPrintTest, SupplierListPrintsEveryPartySortedByNameOrByCodeToAPdf) {
    QTemporaryDir dir;
    struct Case {
        const char* action;
        const char* heading;
        const std::vector<std::pair<QString, QString>>* order;
    };
    const Case cases[] = {{"printByNameAction", "- ORDINATA PER RAGIONE SOCIALE -", &byName},
                          {"printByCodeAction", "- ORDINATA PER CODICE -", &byCode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString file = dir.filePath(QString::fromLatin1(c.action) + QStringLiteral(".pdf"));
        QString title;
        whenModal<PartnerList>([&](PartnerList* list) {
            // Registered inside the step of the list, because the preview comes up only when the
            // action below is triggered.
            whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
                title = preview->windowTitle();
                // What the preview's print button does with a PDF file chosen as the printer.
                QPrinter* printer = preview->printer();
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(file);
                // Asks for the pages to be painted again, this time on the printer just turned
                // towards the file.
                emit preview->paintRequested(printer);
                preview->reject();
            });
            part<QAction>(list, c.action)->trigger();
            QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
        });
        BrowseFornitori();
        EXPECT_EQ(title, QStringLiteral("Stampa fornitori"));
        const QString text = pdfText(file);
        for (const char* expected : {"STAMPA FORNITORI", c.heading, "ROSSI SRL", "Data 09/03/2026", "Pag. 1",
                                     "Pag. 2", "CODICE Ragione Sociale"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
        // Every party, in the order of the print.
        qsizetype at = 0;
        for (const auto& [code, name] : *c.order) {
            // Each search starts where the last party was found, so a party printed too early is
            // not found and the order is proved along with the presence.
            const qsizetype found = text.indexOf(code + QLatin1Char(' ') + name, at);
            // Stops the test at the first gap, since -1 is no use as the next starting point.
            ASSERT_GE(found, 0) << code.toStdString() << " " << name.toStdString() << " after " << at;
            at = found;
        }
    }
    EXPECT_TRUE(Messages::shownTexts().filter(QStringLiteral("FORNITORI")).isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
