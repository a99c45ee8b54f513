/*
 * Checks what is reported about an article's use before it is deleted: the documents that carry it
 * and the bill lines that name it. The fixture writes the document types, a customer and three
 * articles, and its helpers add issued or received documents, which live in separate pairs of
 * header and line tables. The tests then compare the document list and the two counts with those
 * rows. They also check the wording shown to the operator, which depends on whether something was
 * found.
 */
#include "articles/ArticleUsage.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class ArticleUsageTest : public test::DataModuleTest {
protected:
    // FAT serves the issued documents and EFA the received ones. The list takes its type
    // description and customer name from these rows.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE) values ('FAT', 'FATTURA')"));
        tdb->exec(
            QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE) values ('EFA', 'FATTURA ACQUISTO')"));
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        for (const QString& code : {QStringLiteral("VITE"), QStringLiteral("DADO"), QStringLiteral("KIT")})
            tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values (?, ?)"), {code, code});
    }
    // An issued document of C1 with one line per article given.
    void issued(const QString& number, const QDate& day, const QStringList& articles) {
        // The header comes before its lines, and both carry the same key values, which tie them
        // together.
        tdb->exec(QStringLiteral("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) "
                                 "values ('FAT', 'C1', 'N', ?, ?)"),
                  {day, number});
        // Lines are numbered from 1 in the order given, so an article named twice gets two
        // separate lines of one document.
        int line = 0;
        for (const QString& a : articles)
            tdb->exec(
                QStringLiteral("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                               "PROGRESSIVO, CODART) values ('FAT', 'C1', 'N', ?, ?, ?, ?)"),
                {day, number, ++line, a});
    }
    // Received documents have their own tables, without the DOCUMENTATA column, and here a single
    // line each.
    void received(const QString& number, const QDate& day, const QString& article) {
        tdb->exec(QStringLiteral("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO) "
                                 "values ('EFA', 'C1', ?, ?)"),
                  {day, number});
        tdb->exec(QStringLiteral(
                      "insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART) "
                      "values ('EFA', 'C1', ?, ?, 1, ?)"),
                  {day, number, article});
    }
};

TEST_F(ArticleUsageTest, DocumentsAreListedOncePerDocumentNewestFirstWithoutProvisionalOnes) {
    issued(QStringLiteral("1"), QDate(2026, 1, 10),
           {QStringLiteral("VITE"), QStringLiteral("DADO"), QStringLiteral("VITE")});
    // A number beginning with FSV marks a provisional document. Dated after the other documents of
    // VITE, it would head the list if it were not left out.
    issued(QStringLiteral("FSV000001"), QDate(2026, 2, 1), {QStringLiteral("VITE")});
    received(QStringLiteral("A7"), QDate(2026, 1, 20), QStringLiteral("VITE"));
    received(QStringLiteral("FSV000002"), QDate(2026, 2, 2), QStringLiteral("DADO"));

    // The statement has two places for the article code, so the same value is passed twice.
    const auto rows = dm->ReadRows(ArticleDocumentsSql(), {QStringLiteral("VITE"), QStringLiteral("VITE")});
    // VITE is on two lines of document 1, yet that document gives one row; with A7 that makes two.
    // A7 comes first, being of 20 January against 10 January.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("NUMDOC")).trimmed(), QStringLiteral("A7"));
    EXPECT_EQ(rows[0].text(QStringLiteral("DESCRIZIONE")).trimmed(), QStringLiteral("FATTURA ACQUISTO"));
    EXPECT_EQ(rows[1].text(QStringLiteral("NUMDOC")).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(rows[1].text(QStringLiteral("RAGIONESOCIALE")).trimmed(), QStringLiteral("ROSSI SRL"));

    // Only in provisional documents: never moved, as far as documents go.
    const ArticleUsageCount dado = CountArticleUsage(*dm, QStringLiteral("DADO"));
    // DADO is on document 1 and on the received FSV000002. The count of 1 shows that provisional
    // documents are left out on the received side too.
    EXPECT_EQ(dado.documents, 1);
    issued(QStringLiteral("FSV000003"), QDate(2026, 2, 3), {QStringLiteral("KIT")});
    EXPECT_EQ(CountArticleUsage(*dm, QStringLiteral("KIT")).documents, 0);
    // The argument says whether documents were found; false selects the text saying that the
    // article never appears.
    EXPECT_TRUE(ArticleDocumentsText(false).startsWith(
        QStringLiteral("L'articolo che si sta per eliminare non risulta MAI")));
}

TEST_F(ArticleUsageTest, BillLinesCountTheArticleAsParentOrComponent) {
    tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) "
                             "values ('KIT', 'VITE', 2)"));
    tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) "
                             "values ('KIT', 'DADO', 2)"));
    const ArticleUsageCount vite = CountArticleUsage(*dm, QStringLiteral("VITE"));
    EXPECT_EQ(vite.documents, 0);
    EXPECT_EQ(vite.bomLines, 1);
    // Lines are counted, not bills: KIT has a single bill, but it is the parent on both lines.
    // VITE is named on one of them, as a component.
    EXPECT_EQ(CountArticleUsage(*dm, QStringLiteral("KIT")).bomLines, 2);
    EXPECT_TRUE(ArticleBomText(true).startsWith(
        QStringLiteral("Attenzione!! L'articolo che si sta per eliminare e' presente")));
    // The caption is compared exactly, including its leading space and the missing space after the
    // colon.
    EXPECT_EQ(ArticleDocumentsCaption(QStringLiteral("VITE"), QStringLiteral("VITE M6")),
              QStringLiteral(" Documenti per :VITE VITE M6"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
