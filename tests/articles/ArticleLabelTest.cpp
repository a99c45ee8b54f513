/*
 * Checks the article label from its pieces to the written file: the media code for a kind of
 * printing, the fitting of an article's data to fixed widths, and the printer commands with both
 * halves filled in. The fixture fixes the clock, seeds the firm and a valuation type, and gives
 * each test its own temporary directory. The printing calls return an empty string on success and
 * an error text otherwise, so the tests check that result before they read the file.
 */
#include "articles/ArticleLabel.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The inventory days looked up from here are 2025-06-15 and 2024-06-15.
const QDate Today(2026, 6, 15);

class ArticleLabelTest : public test::DataModuleTest {
protected:
    // The printing calls take no date, so the clock is fixed to keep their result from depending
    // on the day of the run. The caret in the firm's name is deliberate: the label test expects it
    // to be gone.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        ASSERT_TRUE(dir.isValid());
        tdb->exec(QStringLiteral(
            "insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, CAP, LOCALITA, PROVINCIA) "
            "values (1, 'MOBILI ROSSI^ SRL', 'VIA ROMA 5', '20100', 'MILANO', 'MI')"));
        // The inventory rows of the tests carry this same FIN as their TIPO_VAL.
        tdb->exec(
            QStringLiteral("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (55, 'FIN', 'FINALE')"));
    }
    // The fixed time is shared by the whole process and would otherwise carry over into later
    // tests.
    void TearDown() override {
        Clock::reset();
        test::DataModuleTest::TearDown();
    }
    // Latin-1 turns each byte into one character, so no byte is lost whatever the label's code
    // page. A file that cannot be opened gives a text that no label comparison matches.
    QString printed(const QString& name) const {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
        return QString::fromLatin1(f.readAll());
    }
    QTemporaryDir dir;
};

TEST_F(ArticleLabelTest, KindInAnyCaseGivesTheMediaCode) {
    EXPECT_EQ(LabelMediaCode(QStringLiteral("termica")), QStringLiteral("MTD"));
    EXPECT_EQ(LabelMediaCode(QStringLiteral("Foil")), QStringLiteral("MTT"));
    EXPECT_FALSE(LabelMediaCode(QStringLiteral("LASER")));
}

// The 60 characters split at 45: the first line takes the 45 A's, the second the 15 B's plus 11
// blanks, to make 26. A short description is padded to 26, not to 45, and leaves the second line
// all blank.
TEST_F(ArticleLabelTest, FittingSplitsTheDescriptionAndPadsTheFields) {
    const QString sixty = QString(45, QLatin1Char('A')) + QString(15, QLatin1Char('B'));
    const LabelHalf h = FitLabelHalf(
        *dm, {QStringLiteral("AB0012"), sixty, QStringLiteral("NR"), QStringLiteral("P")}, Today);
    EXPECT_EQ(h.description1, QString(45, QLatin1Char('A')));
    EXPECT_EQ(h.description2, QString(15, QLatin1Char('B')) + QString(11, QLatin1Char(' ')));
    EXPECT_EQ(h.code, QStringLiteral("AB0012").leftJustified(26));
    EXPECT_EQ(h.unit, QStringLiteral("NR").leftJustified(15));
    EXPECT_EQ(h.typeText, QStringLiteral("PRODUZIONE PROP"));
    EXPECT_EQ(h.typeText.size(), 15);
    // No inventory row on either day: nine blanks and no year.
    EXPECT_EQ(h.quantity1, QString(9, QLatin1Char(' ')));
    EXPECT_EQ(h.year1, QString());
    EXPECT_EQ(h.quantity2, QString(9, QLatin1Char(' ')));

    const LabelHalf shortOne = FitLabelHalf(
        *dm, {QStringLiteral("X"), QStringLiteral("VITE"), QString(), QStringLiteral("?")}, Today);
    EXPECT_EQ(shortOne.description1, QStringLiteral("VITE").leftJustified(26));
    EXPECT_EQ(shortOne.description2, QString(26, QLatin1Char(' ')));
    // An unknown type code gives question marks padded to the same 15 characters as a known one.
    EXPECT_EQ(shortOne.typeText, QStringLiteral("???").leftJustified(15));
}

TEST_F(ArticleLabelTest, InventoryOfTheSameDayOneAndTwoYearsAgo) {
    tdb->exec(QStringLiteral("insert into FAPPINVE (CODART, DATA_INVE, TIPO_VAL, COSTO, QTA) values "
                             "('A1', '2025-06-15', 'FIN', 1, 12.5)"));
    tdb->exec(QStringLiteral("insert into FAPPINVE (CODART, DATA_INVE, TIPO_VAL, COSTO, QTA) values "
                             "('A1', '2024-06-14', 'FIN', 1, 3)"));
    const LabelHalf h =
        FitLabelHalf(*dm, {QStringLiteral("A1"), QStringLiteral("VITE"), QString(), QString()}, Today);
    // A quantity found is written with two decimals and is not padded to the nine characters that
    // a missing one fills with blanks.
    EXPECT_EQ(h.quantity1, QStringLiteral("12.50"));
    EXPECT_EQ(h.year1, QStringLiteral("2025"));
    // The row two years ago is a day off: none.
    EXPECT_EQ(h.quantity2, QString(9, QLatin1Char(' ')));
    EXPECT_EQ(h.year2, QString());
}

// The article's data holds both ZPL command characters, a caret and a tilde, and the text #C2,
// which looks like a placeholder. Code AB~12 must come out as AB12, and the description as ANTA
// #C2 XZ.
TEST_F(ArticleLabelTest, TheLabelIsOneLineWithTheFirmAndBothHalves) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UNMISURA, PRODUZ_PROPRIA) values "
                             "('AB~12', 'ANTA #C2 ^XZ', 'NR', 'C')"));
    const QString target = dir.filePath(QStringLiteral("label.zpl"));
    ASSERT_EQ(StampaEtichettaArticolo(*dm, QStringLiteral("AB~12"), QStringLiteral("foil"), target),
              QString());
    const QString text = printed(QStringLiteral("label.zpl"));
    ASSERT_TRUE(text.endsWith(QStringLiteral("^XZ\r\n")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("^XA^CI13^MTT^FO20,20^AR,27,16^FDMOBILI ROSSI SRL^FS"
                       "^FO20,60^AB,27,16^FDVIA ROMA 5 - 20100 MILANO (MI)^FS^FO20,120^BY2")));
    // The second half repeats the first 610 dots further down: 20 becomes 630 here, and 270
    // becomes 880 for the description.
    EXPECT_TRUE(text.contains(QStringLiteral("^FO20,630^AR,27,16^FDMOBILI ROSSI SRL^FS")));
    // The command characters are gone from the data and a placeholder in it stays text; the
    // bars carry the code without the blanks that pad it in clear.
    EXPECT_EQ(text.count(QStringLiteral("^B3N,N,90,N,N^FDAB12^FS")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("^FO170,220^AB,27,16^FDAB12") + QString(22, QLatin1Char(' ')) +
                              QStringLiteral("^FS")));
    EXPECT_TRUE(text.contains(QStringLiteral("^FO20,270^AB,27,16^FDANTA #C2 XZ")));
    EXPECT_TRUE(text.contains(QStringLiteral("^FO20,880^AB,27,16^FDANTA #C2 XZ")));
    // Unit and type are each filled to 15 characters: NR takes 13 blanks and COMMERCIALE takes 4.
    EXPECT_TRUE(text.contains(QStringLiteral("^FDUM:NR") + QString(13, QLatin1Char(' ')) +
                              QStringLiteral("Tipo Prodotto:COMMERCIALE    ^FS")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("^FDQt.INV.:         ") + QStringLiteral("   Qt.INV.:         ^FS")));
    EXPECT_TRUE(text.contains(QStringLiteral("^FD0000^SFAAdddd,1^PQ1,0,1,Y^XZ")));
    // ^XZ ends a label in ZPL, so the one in the description would cut the label short if its
    // caret were kept.
    EXPECT_EQ(text.count(QStringLiteral("^XZ")), 1);
}

TEST_F(ArticleLabelTest, TheLabelNamesItsCharacterSetAndIsWrittenInIt) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UNMISURA, PRODUZ_PROPRIA) values "
                             "('A1', 'ANTA PIÙ LUNGA È', 'NR', 'C')"));
    struct Case {
        const char* page;
        const char* command;
        QByteArray description;
    };
    // The same two accented letters have different bytes in each page: 0xEB and 0xD4 in CP850,
    // 0xD9 and 0xC8 in CP1252, two bytes each in UTF-8. The blank after \xEB also ends the escape,
    // which would otherwise take in any hex digits that followed.
    const Case cases[] = {
        {"CP850", "^CI13", QByteArray("ANTA PI\xEB LUNGA \xD4")},
        {"CP1252", "^CI27", QByteArray("ANTA PI\xD9 LUNGA \xC8")},
        {"UTF-8", "^CI28", QStringLiteral("ANTA PIÙ LUNGA È").toUtf8()},
    };
    for (const Case& c : cases) {
        Settings().LabelPrinterCodePage = QString::fromLatin1(c.page);
        // Every round writes to the same name, so the check on the beginning also shows that a new
        // label replaces the old one instead of being added to it.
        const QString target = dir.filePath(QStringLiteral("label.zpl"));
        ASSERT_EQ(StampaEtichettaArticolo(*dm, QStringLiteral("A1"), QStringLiteral("TERMICA"), target),
                  QString());
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared as raw bytes, since decoding them would hide the difference between the pages.
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(QByteArray("^XA") + c.command + "^MTD^FO20,20")) << c.page;
        EXPECT_TRUE(bytes.contains("^FO20,270^AB,27,16^FD" + c.description)) << c.page;
    }
    // The setting outlasts this test, and the one-line label test expects the ^CI13 that goes with
    // CP850.
    Settings().LabelPrinterCodePage = QStringLiteral("CP850");
}

// StampaEtichetta takes an article for each half. The directory is new for this test, so a file
// found there could only come from this call.
TEST_F(ArticleLabelTest, AWrongKindWritesNothing) {
    const QString target = dir.filePath(QStringLiteral("label.zpl"));
    EXPECT_EQ(StampaEtichetta(*dm, QStringLiteral("LASER"), target,
                              LabelArticle{QStringLiteral("A"), {}, {}, {}},
                              LabelArticle{QStringLiteral("B"), {}, {}, {}}),
              LabelKindError);
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
