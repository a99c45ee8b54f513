/*
 * Exercises the price list of articles, from the net price to the bytes that reach a file, a
 * device or a print queue. Most tests put articles in FART2, print to a file in a temporary folder
 * and read it back, comparing either raw bytes or just the article lines. The printer path, the
 * article filter, the clock and the messages are shared by the program, so the fixture sets them
 * before each test. Other tests call the range, parameter and caption functions directly.
 */
#include "articles/PriceList.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/PriceListTextOutput.h"
#include "support/FullDevice.h"
#include "support/TestDatabase.h"
#include "support/TestSpooler.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

const QDate PriceListToday(2026, 6, 15);

class PriceListTest : public test::DataModuleTest {
protected:
    // The printer path is set after InitGlobalSettings, which works on the same settings object.
    // The filter is cleared as well, since the print functions take it from shared state and a
    // leftover one would hide articles.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        Clock::setFixed(QDateTime(PriceListToday, QTime(9, 0)));
        Messages::clear();
        ClearFiltroArticoli(ArticleListFilter());
        ASSERT_TRUE(dir.isValid());
        Settings().TextPrinter = dir.filePath(QStringLiteral("listino.prn"));
        tdb->exec(QStringLiteral(
            "insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, CAP, LOCALITA, PROVINCIA) "
            "values (1, 'MOBILI ROSSI SRL', 'VIA ROMA 5', '20100', 'MILANO', 'MI')"));
    }
    // The shared filter, clock and settings are put back here, so that tests of other fixtures do
    // not inherit them.
    void TearDown() override {
        ClearFiltroArticoli(ArticleListFilter());
        Clock::reset();
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    // Left to its defaults, an article has no class B discounts, no product class and type C.
    // Prices and discounts are passed as text, so they never go through a floating point value.
    void article(const char* code, const char* description, const char* price, const char* b1 = "0",
                 const char* b2 = "0", const char* cls = "", const char* type = "C") {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PZ_IMPONIBILE, B1, B2, CLASSEPROD, "
                                 "PRODUZ_PROPRIA) values (?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(code), QString::fromUtf8(description), QString::fromLatin1(price),
                   QString::fromLatin1(b1), QString::fromLatin1(b2), QString::fromUtf8(cls),
                   QString::fromLatin1(type)});
    }
    // A file that cannot be opened reads as empty, so a missing print shows up as a failed
    // comparison.
    QByteArray printed() const {
        QFile f(Settings().TextPrinter);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The article lines of the output (those that begin with 19 blanks and a code).
    QStringList detailLines() const {
        QStringList out;
        for (const QByteArray& line : printed().split('\n')) {
            const QString l = QString::fromLatin1(line).remove(QLatin1Char('\r'));
            // The heading boxes have just 18 blanks before their first character, so this test
            // leaves them out.
            if (l.startsWith(QString(19, QLatin1Char(' '))) && l.at(19) != QLatin1Char(' ')) out << l;
        }
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(PriceListTest, NetPriceTakesTheClassDiscountsAndRoundsUpFromNineTenths) {
    records::TFART2Record a;
    a.PZ_IMPONIBILE = Decimal::fromString(QStringLiteral("100"));
    a.B1 = Decimal(10);
    a.B2 = Decimal(5);
    a.A1 = Decimal(50);
    // Discounts follow one another: 100 less 10% is 90, less 5% is 85.5. Adding 0.9 gives 86.4,
    // and the decimals are cut to leave 86. A1 plays no part in class B.
    EXPECT_EQ(PriceListNetPrice(a, QLatin1Char('B')), 86); // 85.5 + 0.9
    EXPECT_EQ(PriceListNetPrice(a, QLatin1Char('A')), 50); // 50.0 + 0.9
    // X is not a class with discounts, so the full price stays: 100 + 0.9 is cut back to 100.
    EXPECT_EQ(PriceListNetPrice(a, QLatin1Char('X')), 100);
    a.PZ_IMPONIBILE = Decimal::fromString(QStringLiteral("10.05"));
    // 10.05 + 0.9 is 10.95, which is cut to 10: a fraction under one tenth does not raise the
    // price.
    EXPECT_EQ(PriceListNetPrice(a, QLatin1Char('Z')), 10);
}

// Prices whose net, at 18 decimals after the discounts, fills 64 bits: adding the nine tenths
// still gives the price, and the list prints every article.
TEST_F(PriceListTest, NetPricesThatFillTheirDecimalsStillPrint) {
    // A signed 64-bit number holding 18 decimals ends just above 9.223. The prices lie around that
    // limit, before or after the addition: 8.32 + 0.9 = 9.22 still fits, while 8.33 + 0.9 = 9.23
    // does not. Both must print 9.
    const struct {
        const char* price;
        const char* net;
    } cases[] = {{"8.33", "9"},   {"8.50", "9"}, {"9.00", "9"},  {"9.22", "10"},
                 {"92.00", "92"}, {"8.32", "9"}, {"9.23", "10"}, {"12.50", "13"}};
    int n = 0;
    for (const auto& c : cases)
        article(QStringLiteral("P%1").arg(++n).toLatin1().constData(), "ARTICOLO", c.price);
    QString error;
    ASSERT_TRUE(PrintListinoTesto(*dm, true, QLatin1Char('A'), error)) << error.toStdString();
    const QStringList lines = detailLines();
    ASSERT_EQ(lines.size(), n);
    // The price fills the last 12 characters of the line. Lines are matched to cases by position,
    // which holds because P1 to P8 sort in the order they were inserted; a tenth case would break
    // this, as P10 sorts before P2.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(lines.at(i).right(12).trimmed().toStdString(), cases[i].net) << cases[i].price;
}

TEST_F(PriceListTest, ClassBByDescriptionPrintsHeadingAndLinesInDescriptionOrder) {
    // Codes and descriptions sort in opposite ways: by code A2 would come first, by description Z1
    // does. A print in the wrong order therefore cannot pass.
    article("Z1", "ANTA ROVERE", "100", "10", "5");
    article("A2", "ZOCCOLO", "20");
    article("LONGCODE12345", "CERNIERA", "3.5", "0", "0", "", "P");
    QString error;
    ASSERT_TRUE(PrintListinoTesto(*dm, false, QLatin1Char('B'), error)) << error.toStdString();
    const QByteArray out = printed();
    // Condensed on, page length 72, three top-margin lines; condensed off at the end.
    EXPECT_TRUE(out.startsWith(QByteArray("\x0f\x1b"
                                          "C") +
                               char(72) + "\r\n\r\n\r\nMOBILI ROSSI SRL\r\nVIA ROMA 5"));
    EXPECT_TRUE(out.endsWith("\r\n\x12"));
    EXPECT_TRUE(out.contains("   LISTINO ARTICOLI (B)  Data: 15/06/2026 Pag.1   \r\n"));
    // Heading boxes in the printer's line characters.
    EXPECT_TRUE(out.contains(QByteArray(18, ' ') + "\xDA" + QByteArray(12, '\xC4') + "\xBF" +
                             QByteArray(5, ' ') + "\xDA"));
    EXPECT_TRUE(out.contains(QByteArray(18, ' ') + "\xB3"
                                                   "Cod.Articolo\xB3"));
    const QStringList lines = detailLines();
    ASSERT_EQ(lines.size(), 3);
    // The columns are fixed: 12 characters for the code, 35 for the description, one for the type
    // and 12 for the price, with 7 blanks between them. The price is 100 less 10% and 5%, rounded
    // to 86.
    EXPECT_EQ(lines.at(0), QString(19, QLatin1Char(' ')) + QStringLiteral("Z1          ") +
                               QString(7, QLatin1Char(' ')) +
                               QStringLiteral("ANTA ROVERE").leftJustified(35) +
                               QString(7, QLatin1Char(' ')) + QStringLiteral("C") +
                               QString(7, QLatin1Char(' ')) + QStringLiteral("86").rightJustified(12));
    // The code has 13 characters and its column 12, so the final 5 is cut and the columns after it
    // keep their place.
    EXPECT_TRUE(lines.at(1).mid(19, 12) == QStringLiteral("LONGCODE1234"));
    // 3.5 + 0.9 = 4.4, printed as 4.
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("P") + QString(7, QLatin1Char(' ')) +
                                     QStringLiteral("4").rightJustified(12)));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("ZOCCOLO")));
}

TEST_F(PriceListTest, TheListFilterLimitsTheTextPriceList) {
    article("A1", "ANTA", "1", "0", "0", "CUC");
    article("A2", "BASE", "1", "0", "0", "BAG");
    // The filter is stored by this call and picked up by the print, which gets no filter argument.
    // Only A1 has class CUC.
    SetFiltroArticoli(ArticleListFilter(), true, QStringLiteral("*"), QStringLiteral("CUC"), QString(),
                      QString());
    QString error;
    ASSERT_TRUE(PrintListinoTesto(*dm, true, QLatin1Char('A'), error));
    ASSERT_EQ(detailLines().size(), 1);
    EXPECT_EQ(detailLines().at(0).mid(19, 2), QStringLiteral("A1"));
}

TEST_F(PriceListTest, PagesBreakAtThePageLengthLessTheBottomMargin) {
    for (int i = 0; i < 70; ++i)
        article(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(), "ART", "1");
    QString error;
    ASSERT_TRUE(PrintListinoTesto(*dm, true, QLatin1Char('A'), error));
    const QByteArray out = printed();
    // 3 margin + 6 heading lines, then 58 articles up to line 67 of 72.
    EXPECT_EQ(out.count('\f'), 1);
    const QByteArray firstPage = out.left(out.indexOf('\f'));
    // The 9 line ends taken away are the margin and heading lines. With 58 of the 70 articles on
    // the first page, 12 go to the second, and the single form feed shows that none follows the
    // last page.
    EXPECT_EQ(firstPage.count("\r\n") - 9, 58);
    EXPECT_TRUE(out.contains("Pag.2   "));
    EXPECT_EQ(detailLines().size(), 70);
}

TEST_F(PriceListTest, AnOutputThatCannotOpenStopsWithItsError) {
    // The folder does not exist, so the output file cannot be created.
    Settings().TextPrinter = dir.filePath(QStringLiteral("missing/dir/listino.prn"));
    article("A1", "ANTA", "1");
    QString error;
    EXPECT_FALSE(PrintListinoTesto(*dm, true, QLatin1Char('A'), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Errore apertura stampante"))) << error.toStdString();
}

// The label printer's raw output on a path says which device failed and why, as the text output
// does, and never makes up a missing device as a plain file.
TEST_F(PriceListTest, TheRawOutputOnADeviceSaysWhichAndWhy) {
    // The first case relies on a device that opens normally and then refuses the data for lack of
    // space. This is checked first, because on an ordinary file the write would succeed and the
    // expected text would be wrong.
    ASSERT_TRUE(test::IsTheFullDevice());
    const QString missing = QStringLiteral("/dev/quarvo-etichettatrice-mai-collegata");
    const QString file = dir.filePath(QStringLiteral("etichetta.prn"));
    const struct {
        QString target;
        QString says;
    } cases[] = {
        {QString::fromLatin1(test::FullDevicePath),
         QStringLiteral("Errore invio dati alla stampante\r\nScrittura su /dev/full "
                        "non riuscita: spazio esaurito sul dispositivo")},
        {missing, QStringLiteral("Errore apertura stampante\r\n") + missing + QStringLiteral(" non esiste")},
        {file, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendRawToPrinter(c.target, QByteArray("^XA^XZ\r\n")), c.says) << c.target.toStdString();
    // Opening for writing could have created a plain file under this name, which would then
    // swallow later labels without an error.
    EXPECT_FALSE(QFileInfo::exists(missing));
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // Raw output is passed on byte for byte, line end included.
    EXPECT_EQ(printed.readAll(), QByteArray("^XA^XZ\r\n"));
}

// The text price list goes to a print queue as every text print does: a stopped queue keeps the
// job and says so, a refusal is told in Italian once. The label printer's raw output takes the
// same road to the spooler.
TEST_F(PriceListTest, AQueueOfTheSpoolerTellsWhatBecameOfThePrint) {
    if (!test::spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    article("A1", "ANTA", "100", "10");
    article("A2", "CERNIERA", "2");
    QString error;
    ASSERT_TRUE(PrintListinoTesto(*dm, true, QLatin1Char('B'), error)) << error.toStdString();
    // The print on file is kept as the reference: the job found in the queue must have the same
    // bytes.
    const QByteArray onFile = printed();
    ASSERT_FALSE(onFile.isEmpty());

    test::SpoolerQueue queue(QStringLiteral("QUARVO_LISTINO"));
    Settings().TextPrinter = queue.name();
    // A stopped queue still takes jobs but does not print them, so the job can be examined. The
    // print counts as successful and the user gets a message that it is waiting.
    queue.stop();
    ASSERT_TRUE(PrintListinoTesto(*dm, true, QLatin1Char('B'), error)) << error.toStdString();
    const QString waits =
        QStringLiteral("La coda di stampa \"QUARVO_LISTINO\" è ferma: la stampa attende nella coda.");
    EXPECT_EQ(Messages::shownTexts(), QStringList{waits});
    const QStringList held = queue.jobs();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(test::SpoolerQueue::jobBytes(held.front()), onFile);

    // Cleared so that the message found next can come only from the raw output.
    Messages::clear();
    EXPECT_EQ(SendRawToPrinter(queue.name(), QByteArray("^XA^XZ\r\n")), QString());
    EXPECT_EQ(Messages::shownTexts(), QStringList{waits});

    queue.refuse();
    Messages::clear();
    EXPECT_FALSE(PrintListinoTesto(*dm, true, QLatin1Char('B'), error));
    EXPECT_EQ(error,
              QStringLiteral(
                  "Errore chiusura stampante\r\nLa coda di stampa \"QUARVO_LISTINO\" non accetta stampe"));
    EXPECT_EQ(SendRawToPrinter(queue.name(), QByteArray("^XA^XZ\r\n")),
              QStringLiteral(
                  "Errore chiusura stampante\r\nLa coda di stampa \"QUARVO_LISTINO\" non accetta stampe"));
    // A refusal goes back to the caller as an error text and shows no message of its own,
    // otherwise the user would be told twice.
    EXPECT_EQ(Messages::shownTexts(), QStringList());
    // The two jobs are the price list and the label sent while the queue was stopped; the refused
    // prints added none.
    EXPECT_EQ(queue.jobs().size(), 2);
}

TEST_F(PriceListTest, RangeBoundsAndClass) {
    article("A1", "UNO", "1", "0", "0", "CUC");
    article("B1", "DUE", "1", "0", "0", "BAG");
    article("B9", "TRE", "1", "0", "0", "CUC");
    article("C1", "QUATTRO", "1", "0", "0", "CUC");
    auto codes = [](const std::vector<records::TFART2Record>& v) {
        QStringList out;
        for (const auto& a : v)
            out << a.CODART.trimmed();
        return out;
    };
    // Both bounds empty: every code up to "z".
    EXPECT_EQ(codes(ArticoliInRange(*dm, QString(), QString(), QString(), true)),
              (QStringList{"A1", "B1", "B9", "C1"}));
    // The upper bound takes "z": every B code.
    EXPECT_EQ(codes(ArticoliInRange(*dm, QStringLiteral("b"), QStringLiteral("b"), QString(), true)),
              (QStringList{"B1", "B9"}));
    // The upper bound B leaves A1, B1 and B9, and the class, matched in spite of its lower case,
    // drops B1. In description order TRE comes before UNO, so B9 precedes A1.
    EXPECT_EQ(codes(ArticoliInRange(*dm, QString(), QStringLiteral("B"), QStringLiteral("cuc"), false)),
              (QStringList{"B9", "A1"}));
    QString error;
    // An empty list is refused with a text instead of printing a heading with no articles.
    EXPECT_FALSE(StampaArticoli(*dm, {}, error));
    EXPECT_EQ(error, QStringLiteral("Niente da stampare"));
    EXPECT_TRUE(
        StampaArticoli(*dm, ArticoliInRange(*dm, QStringLiteral("C"), QString(), QString(), true), error));
    EXPECT_TRUE(printed().contains("LISTINO ARTICOLI (A)"));
    EXPECT_EQ(detailLines().size(), 1);
}

TEST_F(PriceListTest, ParametersTypesRangeAndDiscounts) {
    const QStringList items = PriceListTypeItems(*dm);
    EXPECT_TRUE(items.contains(QStringLiteral("C-COMMERCIALE")));
    // With all types ticked the condition becomes "*", with some it lists the quoted letters
    // before the dash, and with none there is no condition at all.
    std::vector<TypeItem> types{{QStringLiteral("C-COMMERCIALE"), true},
                                {QStringLiteral("P-PRODUZIONE"), true}};
    EXPECT_EQ(TypesCondition(types), QStringLiteral("*"));
    types[1].checked = false;
    EXPECT_EQ(TypesCondition(types), QStringLiteral("\"C\""));
    types[0].checked = false;
    EXPECT_FALSE(TypesCondition(types));
    // The decimal comma is accepted, but a percent sign makes the whole text invalid.
    EXPECT_EQ(ParseDiscount(QStringLiteral("5,5")), Decimal::fromString(QStringLiteral("5.5")));
    EXPECT_FALSE(ParseDiscount(QStringLiteral("5%")));

    PriceListParams p;
    // Empty bounds become a blank and "z", which enclose the codes in use here.
    NormalizeRange(p);
    EXPECT_EQ(p.from, QStringLiteral(" "));
    EXPECT_EQ(p.to, QStringLiteral("z"));
    // A single code replaces both bounds, even those filled in by the call before, and loses its
    // trailing blank.
    p.single = QStringLiteral("A1 ");
    NormalizeRange(p);
    EXPECT_EQ(p.from, QStringLiteral("A1"));
    EXPECT_EQ(p.to, QStringLiteral("A1"));
}

TEST_F(PriceListTest, ExportCaptionCarriesFirmDateAndCredit) {
    Settings().ReportCreditText = QStringLiteral("QUARVO EL");
    // The version is part of the caption, so a known one is put in its place for the comparison
    // and the previous one is restored at the end.
    const QString version = std::exchange(Settings().VersionNumber, QStringLiteral("1.0.0"));
    EXPECT_EQ(ExportListinoCaption(*dm, PriceListToday),
              QStringLiteral(">> MOBILI ROSSI SRL VIA ROMA 5 20100 MILANO (MI) - LISTINO ARTICOLI - DATA: "
                             "15.06.2026 .::. QUARVO EL Vers.1.0.0"));
    Settings().VersionNumber = version;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
