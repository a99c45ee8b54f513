/*
 * Links between customers and articles are created, listed from either side and deleted here, and
 * the buyers of an article are read from a register of purchases. The two query functions just
 * build an SQL text with its parameters, which the tests run through the data module. A link in
 * FCLIXART can outlast the customer or article it names, so lists and deletes are tested with such
 * leftovers. The last test uses its own database to check the migration that adds both tables.
 */
#include "articles/ArticleCustomers.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class ArticleCustomersTest : public test::DataModuleTest {
protected:
    // Two customers and three articles exist before each test; links without a partner are made by
    // using C9 or by deleting ART3.
    void SetUp() override {
        DataModuleTest::SetUp();
        for (const char* c : {"C1", "C2"})
            tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values (?, ?)"),
                      {L(c), L("CLIENTE ") + L(c)});
        for (const char* a : {"ART1", "ART2", "ART3"})
            tdb->exec(L("insert into FART2 (CODART, DESCART) values (?, ?)"), {L(a), L("ARTICOLO ") + L(a)});
    }
    // The helper returns void because ASSERT_TRUE requires it, and a failure there leaves the
    // helper, not the calling test.
    void add(const char* customer, const char* article) {
        const QString failure = InsertClientePerArticolo(*dm, L(customer), L(article), QDate(2024, 6, 1));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    // Rows keep the order of the query, so comparing the lists also tests the sorting.
    QStringList listed(LinkSide side, const char* code, const char* column) {
        const db::SqlFragment q = CustomerArticleLinksQuery(side, L(code));
        QStringList out;
        for (const db::Row& r : dm->ReadRows(q.sql, q.params))
            out << r.text(L(column)).trimmed();
        return out;
    }
    // Counts the table itself, so links that the lists leave out are included.
    int links() {
        return static_cast<int>(tdb->query(L("select count(*) as N from FCLIXART")).at(0).integer(L("N")));
    }
};

TEST_F(ArticleCustomersTest, NewLinkStartsItsFlagsAndBothDatesAtToday) {
    add("C1", "ART1");
    const db::Row r = tdb->query(L("select * from FCLIXART")).at(0);
    EXPECT_EQ(r.integer(L("CL_FLAGI1")), 0);
    EXPECT_TRUE(r.decimal(L("CL_FLAGN2")).isZero());
    EXPECT_EQ(r.text(L("CL_FLAGC1")).trimmed(), QString());
    EXPECT_EQ(r.date(L("CL_FLAGD1")), QDate(2024, 6, 1));
    EXPECT_EQ(r.date(L("CL_FLAGD2")), QDate(2024, 6, 1));
    // The same pair again is refused, not doubled.
    const QString again = InsertClientePerArticolo(*dm, L("C1"), L("ART1"), QDate(2024, 6, 2));
    EXPECT_TRUE(again.startsWith(L("Errore Inserimento Cliente per Articolo:"))) << again.toStdString();
    EXPECT_EQ(links(), 1);
}

TEST_F(ArticleCustomersTest, ListsShowOnlyLinksWhoseCustomerAndArticleExist) {
    // ART2 goes in before ART1 but is expected behind it, so the order cannot come from the
    // inserts.
    add("C1", "ART2");
    add("C1", "ART1");
    add("C2", "ART1");
    add("C1", "ART3");
    // The insert succeeds for an unknown customer; it is the list that hides the link.
    add("C9", "ART1"); // customer not in the registry
    tdb->exec(L("delete from FART2 where CODART = 'ART3'"));
    EXPECT_EQ(listed(LinkSide::Customer, "C1", "CL_CODART"), (QStringList{L("ART1"), L("ART2")}));
    EXPECT_EQ(listed(LinkSide::Article, "ART1", "CL_CLIENTE"), (QStringList{L("C1"), L("C2")}));
    EXPECT_EQ(listed(LinkSide::Customer, "C1", "DESCART").first(), L("ARTICOLO ART1"));
}

TEST_F(ArticleCustomersTest, DeletesOneOrEveryLinkOfASideIncludingUnlistedOnes) {
    add("C1", "ART1");
    add("C1", "ART2");
    add("C1", "ART3");
    add("C2", "ART1");
    tdb->exec(L("delete from FART2 where CODART = 'ART3'"));
    EXPECT_TRUE(DeleteClientePerArticolo(*dm, L("C1"), L("ART2")).isEmpty());
    EXPECT_EQ(links(), 3);
    // Of the three links left, two belong to C1, one of them to the deleted ART3. A delete that
    // went by the list would miss that one.
    EXPECT_TRUE(DeleteTuttiLegami(*dm, LinkSide::Customer, L("C1")).isEmpty());
    EXPECT_EQ(links(), 1); // the link of the removed article went too
    EXPECT_TRUE(DeleteTuttiLegami(*dm, LinkSide::Article, L("ART1")).isEmpty());
    EXPECT_EQ(links(), 0);
}

TEST_F(ArticleCustomersTest, BuyersOfAnArticleFromThePurchasedRegister) {
    // C2 is stored first but expected second, and the row for ART2 must not appear among the
    // buyers of ART1.
    tdb->exec(
        L("insert into FCLAR (C_CLIFOR, CODART, DESCART, U_DATA, D_PRIMO_ACQ, U_QTA, T_QTA, T_SPESA) values "
          "('C2', 'ART1', 'ARTICOLO ART1', '2024-05-01', '2023-01-10', 2, 9, 90)"));
    tdb->exec(
        L("insert into FCLAR (C_CLIFOR, CODART, DESCART, U_DATA, D_PRIMO_ACQ, U_QTA, T_QTA, T_SPESA) values "
          "('C1', 'ART1', 'ARTICOLO ART1', '2024-04-01', '2024-04-01', 1, 1, 10)"));
    tdb->exec(
        L("insert into FCLAR (C_CLIFOR, CODART, DESCART, U_DATA, D_PRIMO_ACQ, U_QTA, T_QTA, T_SPESA) values "
          "('C1', 'ART2', 'ARTICOLO ART2', '2024-04-01', '2024-04-01', 1, 1, 10)"));
    const db::SqlFragment q = ArticleBuyersQuery(L("ART1"));
    const auto rows = dm->ReadRows(q.sql, q.params);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0).text(L("C_CLIFOR")).trimmed(), L("C1"));
    // The register rows above give no name, so it has to come from FANAC.
    EXPECT_EQ(rows.at(1).text(L("RAGIONESOCIALE")).trimmed(), L("CLIENTE C2"));
    EXPECT_EQ(rows.at(1).date(L("D_PRIMO_ACQ")), QDate(2023, 1, 10));
}

TEST(CustomerArticleLinksUpgrade, OlderDatabaseGetsLinksAndPurchasedRegister) {
    test::TestDatabase tdb;
    // Dropping both tables brings the database to the state before the migration. The inserts that
    // follow fill a few columns, so the others have to accept a missing value or have a default.
    tdb.exec(L("DROP TABLE FCLIXART"));
    tdb.exec(L("DROP TABLE FCLAR"));
    tdb.applyMigration(L("0028_customer_article_links.sql"));
    tdb.exec(
        L("insert into FCLIXART (CL_CLIENTE, CL_CODART, CL_FLAGD1) values ('C1', 'ART1', '2024-01-01')"));
    tdb.exec(L("insert into FCLAR (C_CLIFOR, CODART, DESCART, T_SPESA) values ('C1', 'ART1', 'X', 1.5)"));
    EXPECT_EQ(tdb.query(L("select 1 from FCLIXART")).size(), 1u);
    EXPECT_EQ(tdb.query(L("select T_SPESA from FCLAR")).at(0).decimal(L("T_SPESA")),
              Decimal::fromString(L("1.5")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
