/*
 * The rules of the article card run here against a test database: code proposal, checks, prices,
 * copy, delete and the writes that follow a confirmed card. A row starts in NewArticleRow, is
 * checked and priced as a record in memory, and then goes to InsertArticleRow and
 * WriteArticleConfirmation. Insert and delete answer with an empty text on success, while the
 * confirmation returns a bool and reports through Messages. Settings are shared too, so the
 * fixture resets them around each test.
 */
#include "articles/ArticleCard.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class ArticleCardTest : public test::DataModuleTest {
protected:
    // The order matters: the base class has to provide tdb and dm first, and the company row with
    // its currency must be stored before InitCompanyCurrency is called for company 1.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(1);
        // Gives code 22 the rate of 22 that the checks below expect to get back.
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) "
                                 "values ('22', 'AL', 22, 'IVA 22%')"));
    }
    // One test switches CalcPrezzoDaRicarica off; without the reset that would reach later tests
    // in the same process.
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    // A new article as the card starts it, with a code, a description and a known VAT code.
    records::TFART2Record article(const QString& code) {
        records::TFART2Record a = NewArticleRow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        a.CODART = code;
        a.DESCART = QStringLiteral("VITE INOX");
        a.COD_IVA = QStringLiteral("22");
        return a;
    }
};

TEST_F(ArticleCardTest, TheNextCodeIsProposedOnlyAfterANumericHighestCode) {
    // An empty table gives 0, and 0 still leads to a proposal, the first code. It must not be
    // taken for the refusal that a code with letters causes.
    EXPECT_EQ(CodiceSuccessivo(*dm), 0);
    EXPECT_EQ(ProposedArticleCode(CodiceSuccessivo(*dm)), QStringLiteral("000000001"));

    struct Case {
        QStringList codes;
        QString proposal;
    };
    // The highest code is raised by one and filled to nine digits, so 45 gives 000000046. Nine is
    // a minimum, as the ten-digit code shows. A01 sorts behind the digits as text and so hides the
    // 122.
    const Case cases[] = {
        {{QStringLiteral("000000122"), QStringLiteral("000000007")}, QStringLiteral("000000123")},
        {{QStringLiteral("45")}, QStringLiteral("000000046")},
        // The highest code, as text, holds a letter: nothing is proposed.
        {{QStringLiteral("000000122"), QStringLiteral("A01")}, QString()},
        {{QStringLiteral("1234567890")}, QStringLiteral("1234567891")},
    };
    for (const Case& c : cases) {
        // Each case needs the table to itself, or a higher code from the one before would win.
        tdb->exec(QStringLiteral("delete from FART2"));
        for (const QString& code : c.codes)
            tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values (?, 'X')"), {code});
        EXPECT_EQ(ProposedArticleCode(CodiceSuccessivo(*dm)), c.proposal)
            << c.codes.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ArticleCardTest, ANewRowTakesTheDefaultsOfTheSettings) {
    // These values come from the settings reset in SetUp, so a changed default has to be changed
    // here as well.
    const records::TFART2Record a = NewArticleRow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    EXPECT_EQ(a.PRODUZ_PROPRIA, QStringLiteral("C"));
    EXPECT_EQ(a.UMTEC, QStringLiteral("N."));
    EXPECT_EQ(a.UMACQ, QStringLiteral("N."));
    EXPECT_EQ(a.COD_IVA, QStringLiteral("A1")); // the 22 % rate of a new installation
    EXPECT_EQ(a.CNVACQTEC, Decimal(1));
    EXPECT_EQ(a.MOVIMENTA, QStringLiteral("A"));
    EXPECT_EQ(a.CLAVORO, QStringLiteral("N"));
}

TEST_F(ArticleCardTest, TheChecksKeepTheLastFailureButAnIllegalCodeCharacterWinsAtOnce) {
    // The comma is reported although the VAT code is missing and CLAVORO is X; the field returned
    // belongs to that same failure.
    records::TFART2Record a = article(QStringLiteral("VITE,10"));
    a.COD_IVA.clear();
    a.CLAVORO = QStringLiteral("X");
    ArticleCheck c = ValidaArticolo(*dm, a, true);
    EXPECT_EQ(c.message, QStringLiteral("Attenzione! Codice Articolo con carattere non ammesso[,]"));
    EXPECT_EQ(c.field, ArticleField::Code);

    struct Case {
        QString code, description, vat, type, unit;
        QString message;
    };
    // The first row passes with an empty message. The others break one rule each, apart from the
    // last, where two failures show the order.
    const Case cases[] = {
        {QStringLiteral("V1"), QStringLiteral("VITE"), QStringLiteral("22"), QStringLiteral("C"),
         QStringLiteral("N."), QString()},
        {QStringLiteral("V1"), QStringLiteral("VITE"), QString(), QStringLiteral("C"), QStringLiteral("N."),
         QStringLiteral("Iva errata ")},
        {QStringLiteral("V1"), QStringLiteral("VITE \"10\""), QStringLiteral("22"), QStringLiteral("C"),
         QStringLiteral("N."),
         QStringLiteral("Attenzione! Descrizione Articolo con carattere non ammesso[\"]")},
        {QStringLiteral("V'1"), QStringLiteral("VITE"), QStringLiteral("22"), QStringLiteral("C"),
         QStringLiteral("N."), QStringLiteral("Attenzione! Codice Articolo con carattere non ammesso[']")},
        {QStringLiteral("V1"), QStringLiteral("VITE"), QStringLiteral("22"), QStringLiteral("Z"),
         QStringLiteral("N."), QStringLiteral("Tipo produzione errata ")},
        {QString(), QStringLiteral("VITE"), QStringLiteral("22"), QStringLiteral("C"), QStringLiteral("N."),
         QStringLiteral("Codice Articolo richiesto")},
        // Later checks overwrite earlier ones: the unit wins over the missing description.
        {QStringLiteral("V1"), QString(), QStringLiteral("22"), QStringLiteral("C"), QStringLiteral("XX"),
         QStringLiteral("Un. misura Tec errata !")},
    };
    for (const Case& k : cases) {
        records::TFART2Record b = article(k.code);
        b.DESCART = k.description;
        b.COD_IVA = k.vat;
        b.PRODUZ_PROPRIA = k.type;
        b.UMACQ = k.unit;
        b.UMTEC = k.unit;
        EXPECT_EQ(ValidaArticolo(*dm, b, true).message, k.message) << k.message.toStdString();
    }
    // The partial check only refreshes descriptions: no code or description needed.
    records::TFART2Record empty = article(QString());
    empty.DESCART.clear();
    // With false the missing code and description pass, while the VAT rate and the type text are
    // still looked up.
    c = ValidaArticolo(*dm, empty, false);
    EXPECT_TRUE(c.ok()) << c.message.toStdString();
    EXPECT_EQ(c.vatRate, Decimal(22));
    EXPECT_EQ(c.typeDescription.trimmed(), QStringLiteral("COMMERCIALE"));
}

TEST_F(ArticleCardTest, TheMarkupGivesPricesFromCosts) {
    // The three costs add up to 12 in COSTOIN, but the 50 % is not laid on COSTOLA: 10 x 1.5 + 2 =
    // 17.00, where 12 x 1.5 would give 18. The list price adds the VAT: 17.00 x 1.22 = 20.74.
    records::TFART2Record a = article(QStringLiteral("V1"));
    a.PZ_STD = Decimal(10);
    a.COSTOCP = Decimal(0);
    a.COSTOLA = Decimal(2);
    a.P_RICARICA = Decimal(50);
    RicalcolaPrezzi(*dm, a, Decimal(22));
    EXPECT_EQ(a.COSTOIN, Decimal(12));
    EXPECT_EQ(a.PZ_RICARICATO, Decimal::fromString(QStringLiteral("17.00")));
    EXPECT_EQ(a.PZ_LISTINO, Decimal::fromString(QStringLiteral("20.74")));
    EXPECT_EQ(a.PZ_IMPONIBILE, Decimal::fromString(QStringLiteral("17.00")));

    // Without any cost there is nothing to mark up: the net price typed stands.
    records::TFART2Record typed = article(QStringLiteral("V2"));
    // Marking up a cost of zero would wipe this price; kept, it gives 12.50 x 1.22 = 15.25.
    typed.PZ_IMPONIBILE = Decimal::fromString(QStringLiteral("12.50"));
    RicalcolaPrezzi(*dm, typed, Decimal(22));
    EXPECT_EQ(typed.PZ_IMPONIBILE, Decimal::fromString(QStringLiteral("12.50")));
    EXPECT_EQ(typed.PZ_LISTINO, Decimal::fromString(QStringLiteral("15.25")));

    // Without the markup the net price leads, in the unit-price decimals of the firm's currency.
    Settings().CalcPrezzoDaRicarica = false;
    // The record still holds its costs and markup, so it is the switch alone that keeps them out.
    // 10.000004 is rounded to 10.00, and 10.00 x 1.22 = 12.20.
    a.PZ_IMPONIBILE = Decimal::fromString(QStringLiteral("10.000004"));
    RicalcolaPrezzi(*dm, a, Decimal(22));
    EXPECT_EQ(a.PZ_IMPONIBILE, Decimal::fromString(QStringLiteral("10.00")));
    EXPECT_EQ(a.PZ_LISTINO, Decimal::fromString(QStringLiteral("12.20")));
}

TEST_F(ArticleCardTest, ADuplicateKeepsPricesAndZeroesTheQuantities) {
    records::TFART2Record source = article(QStringLiteral("000000005"));
    source.PZ_LISTINO = Decimal::fromString(QStringLiteral("20.74"));
    source.PZ_STD = Decimal(10);
    // These three start above 0, or the zeros expected in the copy would prove nothing.
    source.ESISTENZA = Decimal(7);
    source.ORDINATO = Decimal(3);
    source.IMPEGNATO = Decimal(2);
    ASSERT_EQ(InsertArticleRow(*dm, source), QString());
    const auto read = GetArticolo(*dm, QStringLiteral("000000005"));
    ASSERT_TRUE(read);

    records::TFART2Record copy = DuplicateArticleRow(*read, QDateTime(QDate(2026, 3, 3), QTime(8, 0)));
    // The proposal reads the table, so the source has to be stored first: with 000000005 as the
    // highest code the copy gets 000000006.
    copy.CODART = ProposedArticleCode(CodiceSuccessivo(*dm));
    EXPECT_EQ(copy.CODART, QStringLiteral("000000006"));
    ASSERT_EQ(InsertArticleRow(*dm, copy), QString());
    // The copy is read back from the table, so a column lost by the insert would show as well.
    const auto saved = GetArticolo(*dm, QStringLiteral("000000006"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->PZ_LISTINO, Decimal::fromString(QStringLiteral("20.74")));
    EXPECT_EQ(saved->PZ_STD, Decimal(10));
    EXPECT_EQ(saved->DESCART.trimmed(), QStringLiteral("VITE INOX"));
    EXPECT_EQ(saved->ESISTENZA, Decimal(0));
    EXPECT_EQ(saved->ORDINATO, Decimal(0));
    EXPECT_EQ(saved->IMPEGNATO, Decimal(0));
}

TEST_F(ArticleCardTest, DeletingTakesTheCodeAsAValueAndOnlyTheArticleRow) {
    // Quotes inside the codes work because they travel as bound values; put into the statement as
    // text, the one in A'1 would end the literal early. The second code begins like the first and
    // has to survive its deletion.
    for (const QString& code :
         {QStringLiteral("A'1"), QStringLiteral("A'1' or '1'='1"), QStringLiteral("B2")})
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values (?, 'X')"), {code});
    tdb->exec(QStringLiteral("insert into FBARCODES (BC_CODART, BC_INTERNO) values ('A''1', '000001')"));
    EXPECT_EQ(DeleteArticolo(*dm, QStringLiteral(" A'1 ")), QString());
    const auto rows = dm->ReadRows(QStringLiteral("select CODART from FART2 order by CODART"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("CODART")).trimmed(), QStringLiteral("A'1' or '1'='1"));
    // The barcode of the deleted article stays, as rows in other tables are not touched by this
    // call.
    EXPECT_TRUE(dm->ReadOne(QStringLiteral("select 1 from FBARCODES where BC_CODART = 'A''1'")));
}

TEST_F(ArticleCardTest, ConfirmingWritesTheBarcodeAndTodaysHistoryAndReportsAFailure) {
    Messages::clear();
    records::TFART2Record a = article(QStringLiteral("V1"));
    a.PZ_STD = Decimal(10);
    ASSERT_EQ(InsertArticleRow(*dm, a), QString());
    ArticleConfirmWrites writes;
    writes.barcodes = true;
    writes.codeIsBarcode = true;
    EXPECT_TRUE(WriteArticleConfirmation(*dm, a, writes));
    EXPECT_TRUE(
        dm->ReadOne(QStringLiteral("select 1 from FBARCODES where BC_CODART = 'V1' and BC_INTERNO = 'V1'")));
    EXPECT_TRUE(dm->ReadOne(QStringLiteral("select 1 from FARTSTOPC where CODART = 'V1' and PZ_STD = 10")));

    // The same barcode inserted again (not known as the article's): refused and said.
    EXPECT_FALSE(WriteArticleConfirmation(*dm, a, writes));
    // barcodeKnown is still false, so the call inserts instead of updating and meets the row of
    // the first call.
    EXPECT_TRUE(
        Messages::lastText().startsWith(QStringLiteral("Errore Inserimento Barcode Interno per Articolo:")))
        << Messages::lastText().toStdString();
    // Known: updated, and the history row of today changed rather than doubled.
    writes.barcodeKnown = true;
    // This barcode is the one stored, although codeIsBarcode is still set.
    writes.barcode = QStringLiteral("000777");
    // The new price shows that the one history row was updated and not just left as it was.
    a.PZ_STD = Decimal(11);
    EXPECT_TRUE(WriteArticleConfirmation(*dm, a, writes));
    EXPECT_TRUE(dm->ReadOne(
        QStringLiteral("select 1 from FBARCODES where BC_CODART = 'V1' and BC_INTERNO = '000777'")));
    const auto history = dm->ReadRows(QStringLiteral("select PZ_STD from FARTSTOPC where CODART = 'V1'"));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].decimal(QStringLiteral("PZ_STD")), Decimal(11));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
