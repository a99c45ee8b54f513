/*
 * Tests a customer's price list in FART4: generating it whole, adding single articles, listing
 * rows and working out prices. The fixture stores an EU firm, customer C1 with discount class B
 * and articles A1 to A3; tests then change what they need through tdb and call the code under test
 * with dm. Results are judged by the stored rows and by the last text in Messages. Two tests run
 * both with and without a transaction already open, since a failed call must undo its own rows yet
 * leave the caller's transaction alone. The last test skips the fixture and checks the table's
 * migration.
 */
#include "partners/CustomerPrices.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/BillingMonths.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class CustomerPricesTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        // The base fixture has to run first, because the helpers below use its tdb and dm.
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        firmCurrency("EU");
        // The articles carry COD_IVA 22, and this row ties that code to a rate of 22, which the
        // test of large amounts expects in AIVA and in the price with VAT.
        tdb->exec(
            QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('22', 'AL', 22)"));
        customer(QStringLiteral("C1"), QStringLiteral("B"));
        // The discounts are numbered so that a result tells which column it came from: 2 is A1 in
        // class B, 12 is A2 in class B and 24 is A3 in class D.
        article("A1", "100", "1", "2", "3", "4");
        // 19362.70 is ten times 1936.27, the fixed number of lire to the euro, so the lira test
        // can expect exactly 10.
        article("A2", "19362.70", "11", "12", "13", "14");
        // Has six decimals, one more than the expected 12.34568, so the generated row also shows
        // the rounding to five places.
        article("A3", "12.345678", "21", "22", "23", "24");
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }

    // Can be called again within a test: "update or insert" matches on CODDITTA, so the lira test
    // replaces the EU written by SetUp instead of adding a second firm row.
    void firmCurrency(const char* currency) {
        tdb->exec(QStringLiteral(
                      "update or insert into FDITT (CODDITTA, VALUTA) values (1, ?) matching (CODDITTA)"),
                  {QString::fromLatin1(currency)});
        // Runs after the row is written, so that the service starts from the new currency and not
        // from the one before.
        CurrencyService(*dm).InitCompanyCurrency(FirmCode);
    }
    void customer(const QString& code, const QString& priceClass) {
        tdb->exec(
            QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, SCONTI) values (?, 'ROSSI SRL', ?)"),
            {code, priceClass});
        // Adds the FANMF row that both adding and generating depend on; a test further down
        // deletes it to see them refuse. A failed ASSERT here leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(InsertDefaultInFanmf(*dm, code));
    }
    void article(const char* code, const char* price, const char* a, const char* b, const char* c,
                 const char* d) {
        tdb->exec(
            QStringLiteral(
                "insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA, PRODUZ_PROPRIA, "
                "PZ_IMPONIBILE, A1, B1, C1, D1) values (?, 'ARTICOLO', 'N.', '22', 'C', ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(code), QString::fromLatin1(price), QString::fromLatin1(a),
             QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)});
    }
    // Writes the class unchecked, so a test can also store one that the generation refuses, such
    // as X. Only C1 is touched.
    void setClass(const QString& priceClass) {
        tdb->exec(QStringLiteral("update FANAC set SCONTI = ? where C_CLIFOR = 'C1'"), {priceClass});
    }
    // Article -> "currency price discount1" of the customer's rows.
    std::map<QString, QString> rows(const QString& customerCode = QStringLiteral("C1")) const {
        // Keyed by article alone: if an article had rows in two currencies, the one read later
        // would replace the other, so the size counts articles and not rows. normalized() drops
        // trailing zeros, which is why 19362.70 comes back as 19362.7.
        std::map<QString, QString> out;
        for (const auto& r :
             tdb->query(QStringLiteral("select * from FART4 where COD_GEN = ?"), {customerCode}))
            out[r.text(QStringLiteral("COD_ART")).trimmed()] =
                r.text(QStringLiteral("COD_VAL")).trimmed() + QLatin1Char(' ') +
                r.decimal(QStringLiteral("PREZZO")).normalized().toString() + QLatin1Char(' ') +
                r.decimal(QStringLiteral("SCONTO1")).normalized().toString();
        return out;
    }
    // The code must be one of the stored articles, since value() is taken without a check.
    ArticlePrice articlePrice(const QString& code) const { return ReadArticlePrice(*dm, code).value(); }
};

TEST_F(CustomerPricesTest, GenerationTakesTheDiscountOfTheCustomersClass) {
    // The last two fields are texts in the form rows() builds. Class B takes the second discount
    // (2 and 22) and D the fourth (4 and 24), while N and an empty class are accepted and give 0.
    // The digit 1 is what "213" has and "23" lacks, so it stands for the class step.
    struct Case {
        const char* priceClass;
        const char* order;
        const char* a1;
        const char* a3;
    } cases[] = {
        {"B", "213", "EU 100 2", "EU 12.34568 22"},
        {"D", "213", "EU 100 4", "EU 12.34568 24"},
        {"N", "213", "EU 100 0", "EU 12.34568 0"},
        {"", "213", "EU 100 0", "EU 12.34568 0"},
        // Without the class step in the sequence the class gives nothing.
        {"B", "23", "EU 100 0", "EU 12.34568 0"},
    };
    for (const auto& c : cases) {
        setClass(QString::fromLatin1(c.priceClass));
        Settings().PoliticaScontiOrdine = QString::fromLatin1(c.order);
        // Cleared so that the success text checked below can only come from this pass.
        Messages::clear();
        EXPECT_TRUE(GenerateCustomerPriceList(*dm, QStringLiteral("C1"))) << c.priceClass;
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Generazione/aggiornamento listino per cliente avvenuto correttamente!"));
        const auto made = rows();
        ASSERT_EQ(made.size(), 3u) << c.priceClass;
        EXPECT_EQ(made.at(QStringLiteral("A1")), QString::fromLatin1(c.a1)) << c.priceClass << " " << c.order;
        EXPECT_EQ(made.at(QStringLiteral("A3")), QString::fromLatin1(c.a3)) << c.priceClass << " " << c.order;
        // The generation leaves articles that already have a row as they are, so without this
        // deletion the next case would find the discounts of the previous one.
        ASSERT_TRUE(DeleteCustomerPriceList(*dm, QStringLiteral("C1")).isEmpty());
    }
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(CustomerPricesTest, AnInvalidClassGeneratesNothingAndSaysSoButAddsWithoutDiscount) {
    setClass(QStringLiteral("X"));
    // The generation refuses an unknown class as a whole: it reports it and stores no row, rather
    // than falling back to no discount.
    EXPECT_FALSE(GenerateCustomerPriceList(*dm, QStringLiteral("C1")));
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("non valida")))
        << Messages::lastText().toStdString();
    EXPECT_TRUE(rows().empty());

    // Adding a single article is more lenient: class X counts as discount 0 and the row is stored.
    // The callback takes the place of the price editor, and returning true keeps the row.
    EXPECT_TRUE(AddArticleToPriceList(*dm, QStringLiteral("C1"), articlePrice(QStringLiteral("A1")),
                                      [](const QString&) { return true; }));
    EXPECT_EQ(rows(), (std::map<QString, QString>{{QStringLiteral("A1"), QStringLiteral("EU 100 0")}}));
}

TEST_F(CustomerPricesTest, ALiraFirmConvertsThePriceToEuro) {
    firmCurrency("LT");
    // 19362.70 lire divided by 1936.27 gives 10. The row is stored as EU although the firm works
    // in LT, and the discount 12 of class B is not converted.
    EXPECT_TRUE(AddArticleToPriceList(*dm, QStringLiteral("C1"), articlePrice(QStringLiteral("A2")),
                                      [](const QString&) { return true; }));
    EXPECT_EQ(rows().at(QStringLiteral("A2")), QStringLiteral("EU 10 12"));
}

TEST_F(CustomerPricesTest, AnArticleListedInAnyCurrencyIsNeitherAddedNorGenerated) {
    // The row is in LT while the firm uses EU, so the refusals below depend on the article being
    // listed at all and not on a matching currency.
    ASSERT_TRUE(InserisciRigaListino(*dm, QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("LT"),
                                     Decimal(193627), Decimal(0))
                    .isEmpty());
    bool edited = false;
    // The callback would set the flag, so its staying false shows that the duplicate is refused
    // before the editor is called.
    EXPECT_FALSE(AddArticleToPriceList(*dm, QStringLiteral("C1"), articlePrice(QStringLiteral("A1")),
                                       [&](const QString&) { return edited = true; }));
    EXPECT_FALSE(edited);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Listino articolo per cliente già esistente"));

    // For the generation a listed article is something to skip and not an error: A1 keeps its
    // 193627 lire and discount 0, while A2 and A3 are added.
    EXPECT_TRUE(GenerateCustomerPriceList(*dm, QStringLiteral("C1")));
    const auto made = rows();
    EXPECT_EQ(made.at(QStringLiteral("A1")), QStringLiteral("LT 193627 0"));
    EXPECT_EQ(made.at(QStringLiteral("A2")), QStringLiteral("EU 19362.7 12"));

    // The list shows the euro rows only; the excluded view lists what has no euro row.
    const auto listed = [&](PriceListView view) {
        const db::SqlFragment q = CustomerPriceListQuery(view, QStringLiteral("C1"));
        QStringList codes;
        // The order is appended to the query's text, so CustomerPriceListQuery must return a
        // statement that can still take an "order by". Its parameters have to travel with it.
        for (const auto& r : dm->ReadRows(q.sql + QStringLiteral(" order by 1"), q.params))
            codes << r.text(QStringLiteral("CODART")).trimmed();
        return codes;
    };
    EXPECT_EQ(listed(PriceListView::CustomerRows), (QStringList{QStringLiteral("A2"), QStringLiteral("A3")}));
    EXPECT_EQ(listed(PriceListView::Excluded), QStringList{QStringLiteral("A1")});
}

// The editor changes the new row inside the adding's transaction: leaving it takes the row away,
// also when the adding runs inside a transaction of the caller's.
TEST_F(CustomerPricesTest, LeavingThePriceEditorRemovesTheNewRow) {
    // The second pass starts with a transaction of its own. If leaving the editor rolled back
    // everything instead of just the new row, that transaction would be gone and the InTransaction
    // check below would fail.
    for (const bool callerTransaction : {false, true}) {
        if (callerTransaction) {
            ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
        }
        QString seenCurrency;
        bool rowWhileEditing = false;
        EXPECT_FALSE(AddArticleToPriceList(
            *dm, QStringLiteral("C1"), articlePrice(QStringLiteral("A1")), [&](const QString& currency) {
                seenCurrency = currency;
                // Looks from inside the callback: the row is already stored when the editor is
                // called, which is what gives the editor something to update.
                rowWhileEditing = HasCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("A1"));
                return false;
            }));
        EXPECT_EQ(seenCurrency, QStringLiteral("EU"));
        EXPECT_TRUE(rowWhileEditing);
        EXPECT_FALSE(HasCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("A1"))) << callerTransaction;
        EXPECT_EQ(dm->InTransaction(), callerTransaction);
        // Ends the transaction this pass opened, so that the part after the loop starts without
        // one.
        if (callerTransaction) dm->RollbackDbTransaction();
    }

    EXPECT_TRUE(AddArticleToPriceList(
        *dm, QStringLiteral("C1"), articlePrice(QStringLiteral("A1")), [&](const QString& currency) {
            // A row is found by customer, article and currency, which is why the callback is
            // handed the currency the row was stored with.
            auto row = ReadCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("A1"), currency);
            // Only the price changes here, so the expected row has 87.5 next to the discount 2
            // that class B had already given it.
            row->PREZZO = Decimal::fromString(QStringLiteral("87.5"));
            return UpdateCustomerPrice(*dm, *row).isEmpty();
        }));
    EXPECT_EQ(rows(), (std::map<QString, QString>{{QStringLiteral("A1"), QStringLiteral("EU 87.5 2")}}));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(CustomerPricesTest, AFailureHalfWayLeavesTheListAsItWas) {
    // The database refuses the third article.
    tdb->exec(QStringLiteral("create exception E_REFUSED 'rifiutato'"));
    // The trigger names E_REFUSED, so the exception has to be created first. It lets A1 and A2
    // through and fails on A3, after A2 has been inserted.
    tdb->exec(QStringLiteral("create trigger FART4_REFUSE for FART4 before insert as begin "
                             "if (new.COD_ART = 'A3') then exception E_REFUSED; end"));
    // A second customer that must still have no rows at the end, as a generation for C1 may not
    // reach others.
    customer(QStringLiteral("C2"), QStringLiteral("A"));
    // A1 is listed beforehand at 90 with discount 1, unlike the 100 and 2 a generation would give,
    // so rewriting it would show. It also leaves just two articles to generate, hence the total of
    // 2 below.
    ASSERT_TRUE(InserisciRigaListino(*dm, QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("EU"),
                                     Decimal(90), Decimal(1))
                    .isEmpty());
    const auto before = rows();

    for (const bool callerTransaction : {false, true}) {
        if (callerTransaction) {
            ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
        }
        int advanced = 0;
        GenerationProgress progress;
        progress.advanced = [&](int done, int total) {
            advanced = done;
            EXPECT_EQ(total, 2);
        };
        EXPECT_FALSE(GenerateCustomerPriceList(*dm, QStringLiteral("C1"), progress));
        // Progress reaches 2 of 2 although A3 is refused, so it counts the articles tried and not
        // the rows kept.
        EXPECT_EQ(advanced, 2);
        EXPECT_TRUE(
            Messages::lastText().startsWith(QStringLiteral("Errore generazione listino EURO per C1/A3:")))
            << Messages::lastText().toStdString();
        // Checked before the rollback below, which would remove A2 in the second pass whatever the
        // generation had done.
        EXPECT_FALSE(HasCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("A2"))) << callerTransaction;
        EXPECT_EQ(dm->InTransaction(), callerTransaction);
        if (callerTransaction) dm->RollbackDbTransaction();
        EXPECT_EQ(rows(), before);
    }
    EXPECT_TRUE(rows(QStringLiteral("C2")).empty());
}

TEST_F(CustomerPricesTest, ACustomerWithoutItsBillingRowGetsNoRows) {
    // C1 keeps its FANAC row and loses only the FANMF one, whereas C9 was never stored in either
    // table.
    tdb->exec(QStringLiteral("delete from FANMF"));
    // The texts are compared whole, and three of them differ only in the spaces before the
    // exclamation mark, so those spaces tell which check refused. For the unknown C9 the whole
    // list fails on reading the customer, while a single article gets the currency message.
    struct Case {
        const char* customer;
        bool wholeList;
        const char* message;
    } cases[] = {
        {"C1", false, "Errore generazione listino cliente (abilitazione valute) !"},
        {"C1", true, "Errore generazione listino cliente (abilitazione valute)!"},
        {"C9", false, "Errore generazione listino cliente (abilitazione valute)  !"},
        {"C9", true, "Errore estrazione dati per cliente!"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.customer);
        if (c.wholeList)
            EXPECT_FALSE(GenerateCustomerPriceList(*dm, code));
        else
            EXPECT_FALSE(AddArticleToPriceList(*dm, code, articlePrice(QStringLiteral("A1")),
                                               [](const QString&) { return true; }));
        EXPECT_EQ(Messages::lastText(), QString::fromLatin1(c.message));
        EXPECT_TRUE(rows(code).empty());
    }
}

TEST_F(CustomerPricesTest, TheListShowsNetAndVatPricesOfLargeAmounts) {
    ASSERT_TRUE(AddArticleToPriceList(
        *dm, QStringLiteral("C1"), articlePrice(QStringLiteral("A1")), [&](const QString& currency) {
            auto row = ReadCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("A1"), currency);
            // Discounts are taken one after the other: 2500000 less 50% is 1250000, less 20% is
            // 1000000, less 0.5% is 995000. Adding them up to 70.5% would give 737500 instead.
            // SCONTO3 stays as stored and takes nothing off.
            row->PREZZO = Decimal(2500000);
            row->SCONTO1 = Decimal(50);
            row->SCONTO2 = Decimal(20);
            row->SCONTO4 = Decimal::fromString(QStringLiteral("0.5"));
            return UpdateCustomerPrice(*dm, *row).isEmpty();
        }));
    const db::SqlFragment q = CustomerPriceListQuery(PriceListView::CustomerRows, QStringLiteral("C1"));
    auto listed = dm->ReadRows(q.sql, q.params);
    ASSERT_EQ(listed.size(), 1u);
    // Completes the row in place, so the prices are read only after it. 995000 plus 22% VAT gives
    // 1213900.
    CustomerPriceListComputed().complete(listed[0]);
    EXPECT_EQ(listed[0].decimal(QStringLiteral("PZ_NETCLI")), Decimal(995000));
    EXPECT_EQ(listed[0].decimal(QStringLiteral("PZ_LISTCLI")), Decimal(1213900));
    EXPECT_EQ(listed[0].decimal(QStringLiteral("AIVA")), Decimal(22));
}

// A database of an earlier build gains the customers' price table at start.
TEST(CustomerPricesSchema, EarlierDatabaseGainsTheTable) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("drop table FART4"));
    tdb.applyMigration(QStringLiteral("0004_customer_prices.sql"));
    // Names only four columns, so the migration must also allow the others, such as SCONTO1, to be
    // left out.
    tdb.exec(QStringLiteral(
        "insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO) values ('C1', 'A1', 'EU', 10)"));
    EXPECT_EQ(tdb.query(QStringLiteral("select * from FART4")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
