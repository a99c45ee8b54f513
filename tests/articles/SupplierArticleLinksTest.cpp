/*
 * Exercises the links in FART1 between a supplier, the supplier's own article code and an article
 * of the firm, with the conditions of the last purchase. Tests add links through the insert
 * service, then look them up, update them or delete them and read the table again. Supplier,
 * supplier code and article together identify a link, while several functions take just supplier
 * and article and so may meet more than one. What a function does to its output arguments when
 * nothing is found is part of what is checked.
 */
#include "articles/SupplierArticleLinks.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class SupplierArticleLinksTest : public test::DataModuleTest {
protected:
    // The conditions have recognisable values, so a later read can tell stored data from defaults.
    // The assertion inside ends only this helper when it fails, and the calling test goes on.
    void addLink(const QString& supplier, const QString& supplierArticle, const QString& article,
                 const Decimal& listPrice) {
        records::TFART1Record l =
            NewLegame(supplier, supplierArticle, article, QDateTime(QDate(2024, 3, 4), QTime(10, 30)));
        l.ULTIMO_LIST_NETTO = listPrice;
        l.ULTIMO_SCONTO_P1 = Decimal(5);
        l.ULTIMO_IMPORTO = Decimal::fromString(QStringLiteral("1.5"));
        l.QTA_IN_CARICO = Decimal(7);
        ASSERT_TRUE(InsertLegame(*dm, l));
    }
    // Counts every link in the table, whatever its supplier.
    int linkCount() { return static_cast<int>(tdb->query(QStringLiteral("select 1 from FART1")).size()); }
};

TEST_F(SupplierArticleLinksTest, NetAmountUsesTheThreeDiscountsRoundedToFiveDecimals) {
    struct Case {
        const char* list;
        const char* d1;
        const char* d2;
        const char* d3;
        const char* net;
    };
    // The discounts apply one after another: 10 becomes 9, then 8.1, then 7.29. A discount of 100
    // brings the price to zero, and five decimals are kept, as in 0.66667.
    for (const Case& c :
         {Case{"10", "10", "10", "10", "7.29"}, Case{"10", "100", "0", "0", "0"},
          Case{"1", "33.333", "0", "0", "0.66667"}, Case{"123.45678", "0", "0", "0", "123.45678"}}) {
        const Decimal net = NetLastPurchase(*dm, Decimal::fromString(c.list), Decimal::fromString(c.d1),
                                            Decimal::fromString(c.d2), Decimal::fromString(c.d3));
        EXPECT_EQ(net, Decimal::fromString(c.net))
            << c.list << " " << c.d1 << " -> " << net.toString().toStdString();
    }
}

TEST_F(SupplierArticleLinksTest, LookupsFindTheLinkOrEmptyTheirResults) {
    // The article is not in FART2: the services find the link all the same.
    addLink(QStringLiteral("F1"), QStringLiteral("XF\"1"), QStringLiteral("ART1"), Decimal(12));

    // The code contains a double quote, which must reach the query as an ordinary character. The
    // variable is passed in and may be changed: it keeps its value when the link is found and is
    // emptied, together with the article, when it is not.
    QString supplierArticle = QStringLiteral("XF\"1");
    QString article;
    EXPECT_TRUE(GetCodArtDaCodArtFor(*dm, QStringLiteral("F1"), supplierArticle, article));
    EXPECT_EQ(article.trimmed(), QStringLiteral("ART1"));
    EXPECT_EQ(supplierArticle, QStringLiteral("XF\"1"));
    supplierArticle = QStringLiteral("NONE");
    EXPECT_FALSE(GetCodArtDaCodArtFor(*dm, QStringLiteral("F1"), supplierArticle, article));
    EXPECT_TRUE(supplierArticle.isEmpty());
    EXPECT_TRUE(article.isEmpty());

    Decimal list, d1, d2, d3;
    EXPECT_TRUE(GetUltimoAcquisto(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), supplierArticle, list,
                                  d1, d2, d3));
    EXPECT_EQ(supplierArticle.trimmed(), QStringLiteral("XF\"1"));
    EXPECT_EQ(list, Decimal(12));
    EXPECT_EQ(d1, Decimal(5));
    // The variables still hold the results of the successful call, so this shows that a failed
    // lookup clears them and leaves no old price behind.
    EXPECT_FALSE(GetUltimoAcquisto(*dm, QStringLiteral("F2"), QStringLiteral("ART1"), supplierArticle, list,
                                   d1, d2, d3));
    EXPECT_TRUE(supplierArticle.isEmpty());
    EXPECT_EQ(list, Decimal(0));
    EXPECT_EQ(d1, Decimal(0));

    records::TFART1Record link;
    // Unlike the two lookups above, GetLegame leaves the record as it was when it finds nothing,
    // so callers must look at its result before using the record.
    link.CODFOR = QStringLiteral("KEPT");
    EXPECT_FALSE(GetLegame(*dm, QStringLiteral("F2"), QStringLiteral("ART1"), link));
    EXPECT_EQ(link.CODFOR, QStringLiteral("KEPT"));
    ASSERT_TRUE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), link));
    EXPECT_EQ(link.QTA_IN_CARICO, Decimal(7));
    // The insert service stores the purchase as a date.
    EXPECT_EQ(link.ULTIMO_ACQUISTO, QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
}

TEST_F(SupplierArticleLinksTest, UpdateChangesOnlyTheConditionsOfThatLink) {
    addLink(QStringLiteral("F1"), QStringLiteral("XF1"), QStringLiteral("ART1"), Decimal(12));
    records::TFART1Record link;
    ASSERT_TRUE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), link));
    const records::TFART1Record before = link;

    // A link that does not exist: true, and nothing changes.
    records::TFART1Record missing = link;
    // Only the supplier's code differs, yet that is enough to name another link.
    missing.CODARTFOR = QStringLiteral("OTHER");
    missing.ULTIMO_LIST_NETTO = Decimal(99);
    // The result says that the statement ran, not that a row was changed, so the price and the
    // count are read again.
    EXPECT_TRUE(UpdateUltimoAcquisto(*dm, missing));
    ASSERT_TRUE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), link));
    EXPECT_EQ(link.ULTIMO_LIST_NETTO, Decimal(12));
    EXPECT_EQ(linkCount(), 1);

    records::TFART1Record changed = before;
    changed.ULTIMO_LIST_NETTO = Decimal(20);
    changed.ULTIMO_SCONTO_P2 = Decimal(10);
    changed.ULTIMO_IMPORTO = Decimal(18);
    // The date and the quantity are changed too, to show that the update does not write them: both
    // must come back with their earlier values.
    changed.ULTIMO_ACQUISTO = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    changed.QTA_IN_CARICO = Decimal(1);
    EXPECT_TRUE(UpdateUltimoAcquisto(*dm, changed));
    ASSERT_TRUE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), link));
    EXPECT_EQ(link.ULTIMO_LIST_NETTO, Decimal(20));
    EXPECT_EQ(link.ULTIMO_SCONTO_P2, Decimal(10));
    EXPECT_EQ(link.ULTIMO_IMPORTO, Decimal(18));
    EXPECT_EQ(link.ULTIMO_ACQUISTO, before.ULTIMO_ACQUISTO);
    EXPECT_EQ(link.QTA_IN_CARICO, before.QTA_IN_CARICO);

    // The same three codes again: the key refuses it.
    EXPECT_FALSE(InsertLegame(*dm, before));
}

TEST_F(SupplierArticleLinksTest, DeleteRemovesEverySupplierCodeOfThePair) {
    // Two links share the pair F1 and ART1. The third differs in the article and the fourth in the
    // supplier, so a delete that ignored either one would remove too much.
    addLink(QStringLiteral("F1"), QStringLiteral("XA"), QStringLiteral("ART1"), Decimal(1));
    addLink(QStringLiteral("F1"), QStringLiteral("XB"), QStringLiteral("ART1"), Decimal(2));
    addLink(QStringLiteral("F1"), QStringLiteral("XC"), QStringLiteral("ART2"), Decimal(3));
    addLink(QStringLiteral("F2"), QStringLiteral("XA"), QStringLiteral("ART1"), Decimal(4));

    records::TFART1Record link;
    ASSERT_TRUE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), link));
    // Two links fit the pair and either may be returned, so the test does not depend on which.
    EXPECT_TRUE(link.CODARTFOR.trimmed() == QStringLiteral("XA") ||
                link.CODARTFOR.trimmed() == QStringLiteral("XB"));

    // The blanks around the codes are there on purpose: they must not prevent the match.
    EXPECT_EQ(DeleteLegamiFornitoreArticolo(*dm, QStringLiteral(" F1 "), QStringLiteral("ART1 ")), QString());
    EXPECT_FALSE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART1"), link));
    EXPECT_TRUE(GetLegame(*dm, QStringLiteral("F1"), QStringLiteral("ART2"), link));
    EXPECT_TRUE(GetLegame(*dm, QStringLiteral("F2"), QStringLiteral("ART1"), link));
    // Of four links the two of the pair are gone.
    EXPECT_EQ(linkCount(), 2);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
