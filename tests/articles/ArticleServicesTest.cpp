/*
 * Exercises the article services against a test database: customer price and discounts, reading
 * and stock, the list filter, bills of materials, and the migrations that bring an older database
 * up to date. The fixture's helpers write rows with plain SQL through tdb, the services are called
 * through dm, and the outcome is read from their return values, from the tables, and from the
 * texts collected by Messages. The pricing tests steer the service through the shared Settings(),
 * which the fixture resets around each test. The upgrade test stands apart from the fixture, as it
 * takes its own database's schema back before migrating it.
 */
#include "articles/ArticleServices.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the articles' tables, indexes and word index to an older database.
const QString ArticlesMigration = QStringLiteral("0018_article_picker_and_generics.sql");

class ArticleServicesTest : public test::DataModuleTest {
protected:
    // The base goes first, as it prepares the database members the tests use; the settings are
    // then put back to a fresh Settings() so a test starts from known values.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
    }
    // The reset is repeated here because tests write into Settings() directly, and a discount
    // order such as "241" must not reach a later test.
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    // Columns not named here, among them the stock, the price and the product class, keep whatever
    // the table gives them. The stock test relies on this for its article whose stock was never
    // set.
    void article(const QString& code, const QString& description,
                 const QString& movimenta = QStringLiteral("A"), const QString& type = QStringLiteral("C")) {
        tdb->exec(QStringLiteral(
                      "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values (?, ?, ?, ?)"),
                  {code, description, movimenta, type});
    }
    // The quantity is passed as text and converted by the database. The two flags start as 'N' and
    // 'P', the values the flag test expects to find on the lines its update must not touch.
    void bomLine(const QString& parent, const QString& component, const QString& quantity) {
        tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, "
                                 "DB_FANTASMA, DB_GEST_PROD) values (?, ?, ?, 'N', 'P')"),
                  {parent, component, quantity});
    }
};

// ---- customer price and discounts ----

TEST_F(ArticleServicesTest, PriceAndDiscountsFollowTheOrderOfTheSources) {
    // In the article's own row A1 to D1 are not four successive discounts but one discount for
    // each customer class: letter A reads 5, letter B reads 10.
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PZ_IMPONIBILE, A1, B1, C1, D1) values "
                             "('ART1', 'VITE', 50, 5, 10, 15, 20)"));
    // C1 has its own price row of the article, C2 has none but its own discounts 5, 3, 2.
    tdb->exec(
        QStringLiteral("insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, SCONTO3, "
                       "SCONTO4) values ('C1', 'ART1', 'EU', 100, 10, 10, 0, 0)"));
    // C1 gets no row here, so its own discounts add nothing and what it receives comes from its
    // price row.
    tdb->exec(
        QStringLiteral("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_SCONTO1, FC_SCONTO2, FC_SCONTO3) "
                       "values ('C2', 'N', 5, 3, 2)"));
    // Each digit of the order names a source: 1 is the class discount, 2 the customer's price row,
    // 3 the customer's own discounts. Sources are tried from left to right. A price row or a class
    // discount that is found ends the walk, while own discounts let it go on. So "213" for C1 with
    // class B stops at the price row with 10 10, and the class never replaces them.
    struct Case {
        const char* order;
        // With "1" the discounts are worked into the price, yet they are still returned beside it:
        // the case below gives 81 together with 10 10.
        const char* netting;
        const char* customer;
        // The customer's class, which picks the article's column; N stands for no class. A class
        // discount fills the first place and zeroes the second but leaves the third, so 5 3 2
        // followed by class B becomes 10 0 2.
        const char* letter;
        const char* expected; // price and the four discounts
    } cases[] = {
        {"213", "2", "", "B", "50 10 0 0 0"},     // no customer: the class discount
        {"213", "2", "", "N", "50 0 0 0 0"},      // no class: nothing
        {"213", "2", "C1", "B", "100 10 10 0 0"}, // the price row gives price and discounts
        {"213", "1", "C1", "B", "81 10 10 0 0"},  // netted: 100 x 0.9 x 0.9
        {"213", "2", "C2", "N", "50 5 3 2 0"},    // no price row, no class: the own discounts
        {"321", "2", "C2", "B", "50 10 0 2 0"},   // own discounts, then the class overwrites two
        {"321", "2", "C2", "N", "50 5 3 2 0"},
        {"321", "2", "C1", "N", "100 10 10 0 0"}, // the price row overwrites the own discounts
        {"14", "2", "C2", "A", "50 5 0 0 0"},     // the walk stops before the 4
    };
    for (const Case& c : cases) {
        // Both settings are written for each case, so no case depends on the one before it.
        Settings().PoliticaScontiOrdine = QString::fromLatin1(c.order);
        Settings().PoliticaSconti = QString::fromLatin1(c.netting);
        const auto rec = GetPrezzoScontiCliente(*dm, QString::fromLatin1(c.customer), QStringLiteral("ART1"),
                                                QStringLiteral("EU"), QString::fromLatin1(c.letter));
        ASSERT_TRUE(rec) << c.order << " " << c.customer << " " << c.letter;
        // The result reuses the article's field names, but here A1 to D1 are the discounts to
        // apply in sequence. The numbers are normalized so that trailing zeros from the column's
        // scale don't matter in the text comparison.
        const QString got = QStringList{rec->PZ_IMPONIBILE.normalized().toString(),
                                        rec->A1.normalized().toString(), rec->B1.normalized().toString(),
                                        rec->C1.normalized().toString(), rec->D1.normalized().toString()}
                                .join(QLatin1Char(' '));
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.order << " " << c.customer << " " << c.letter;
    }
    // This also covers the order "14": its unknown source 4 is not reported, because the class
    // discount ends the walk first.
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(ArticleServicesTest, AnUnknownSourceInTheOrderIsFatalWhenTheWalkReachesIt) {
    tdb->exec(QStringLiteral(
        "insert into FART2 (CODART, DESCART, PZ_IMPONIBILE, A1) values ('ART1', 'VITE', 50, 5)"));
    // C9 has no price row, so source 2 finds nothing and the walk meets 4. The class discount
    // behind it would have given 5 for letter A, but it is not reached.
    Settings().PoliticaScontiOrdine = QStringLiteral("241");
    EXPECT_FALSE(GetPrezzoScontiCliente(*dm, QStringLiteral("C9"), QStringLiteral("ART1"),
                                        QStringLiteral("EU"), QStringLiteral("A")));
    // The last character of the message is the digit that was not recognised.
    EXPECT_EQ(Messages::lastText(), QStringLiteral("ERRORE FATALE DI SISTEMA :GESTIONE SCONTI-01:4"));
    // A missing article is a plain false.
    Messages::clear();
    // The order is still "241", so the absence of a message shows that the missing article ends
    // the call before the walk gets to the 4.
    EXPECT_FALSE(GetPrezzoScontiCliente(*dm, QString(), QStringLiteral("NONE"), QStringLiteral("EU"),
                                        QStringLiteral("A")));
    EXPECT_TRUE(Messages::shown().empty());
}

// ---- reading and stock ----

TEST_F(ArticleServicesTest, ArticlesAreReadByTheirCodeAsGivenAndStockMoves) {
    // The double quote is part of the code, as in an inch size, and must reach the lookup
    // unchanged.
    article(QStringLiteral("VITE\"8"), QStringLiteral("VITE M8"), QStringLiteral("A"), QStringLiteral("P"));
    const auto rec = GetArticolo(*dm, QStringLiteral("VITE\"8"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->DESCART.trimmed(), QStringLiteral("VITE M8"));
    EXPECT_EQ(GetProduzPropria(*dm, QStringLiteral("VITE\"8")), QStringLiteral("P"));
    // The start of a code is no match: only the whole code finds the article.
    EXPECT_FALSE(GetArticolo(*dm, QStringLiteral("VITE")));
    EXPECT_FALSE(GetDescArt(*dm, QStringLiteral("VITE")));

    // A stock never set counts as 0; a negative quantity lowers it.
    EXPECT_EQ(AddEsistenza(*dm, QStringLiteral("VITE\"8"), Decimal(5)), QString());
    // An empty string means that no error occurred. 5 less 1.5 leaves the 3.5 that is read back
    // from the table below.
    EXPECT_EQ(AddEsistenza(*dm, QStringLiteral("VITE\"8"), Decimal::fromString(QStringLiteral("-1.5"))),
              QString());
    EXPECT_EQ(GetArticolo(*dm, QStringLiteral("VITE\"8"))->ESISTENZA.normalized().toString(),
              QStringLiteral("3.5"));
}

// ---- the list filter ----

TEST_F(ArticleServicesTest, TheListFilterAdmitsTheSameArticlesAsItsCondition) {
    article(QStringLiteral("A1"), QStringLiteral("Vite inox"), QStringLiteral("A"), QStringLiteral("C"));
    article(QStringLiteral("A2"), QStringLiteral("VITE INOX"), QStringLiteral("A"), QStringLiteral("P"));
    article(QStringLiteral("A3"), QStringLiteral("Dado inox"), QStringLiteral("A"), QStringLiteral("O"));
    // A2 stays without a product class, so it must drop out as soon as the filter names one.
    tdb->exec(QStringLiteral("update FART2 set CLASSEPROD = 'MINUTERIA' where CODART in ('A1', 'A3')"));
    // A4 is inserted without a type: the "*" admits it, while a list of letters such as "CP" does
    // not.
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('A4', 'Senza tipo')"));
    // The types text is a set of letters, any one of which admits the article, and "*" switches
    // that test off. The criteria add up: "CO" leaves A1 and A3, both are of class MINUTERIA, and
    // both descriptions contain "inox", whereas A2 has it in capitals.
    struct Case {
        const char* types;
        const char* productClass;
        const char* description;
        const char* admitted;
        bool active;
    } cases[] = {
        {"*", "", "", "A1 A2 A3 A4", false},
        {"", "", "", "", true}, // an empty types text is on and admits nothing
        {"CP", "", "", "A1 A2", true},
        {"*", "MINUTERIA", "", "A1 A3", true},
        {"*", "", "Vite", "A1", false}, // case counts; the description does not make the filter active
        {"CO", "MINUTERIA", "inox", "A1 A3", true},
    };
    for (const Case& c : cases) {
        ArticleFilter f;
        SetFiltroArticoli(f, false, QString::fromLatin1(c.types), QString::fromLatin1(c.productClass),
                          QString(), QString::fromLatin1(c.description));
        EXPECT_EQ(f.Attivo, c.active) << c.types;
        QStringList byRecord;
        for (const char* code : {"A1", "A2", "A3", "A4"})
            if (ArticleFilterAdmits(f, *GetArticolo(*dm, QString::fromLatin1(code))))
                byRecord << QString::fromLatin1(code);
        // The fragment is appended straight after "1=1", so it must either be empty or begin with
        // its own "and". Its parameters have to travel with its text.
        const db::SqlFragment cond = ArticleFilterCondition(f);
        QStringList bySql;
        for (const db::Row& r : tdb->query(QStringLiteral("select CODART from FART2 where 1=1") + cond.sql +
                                               QStringLiteral(" order by CODART"),
                                           cond.params))
            bySql << r.text(QStringLiteral("CODART")).trimmed();
        EXPECT_EQ(byRecord.join(QLatin1Char(' ')), QString::fromLatin1(c.admitted))
            << c.types << c.description;
        // The filter exists twice, once as a check on a record and once as SQL. A change to one
        // must be made to the other, or the two lists part here. Both are in code order, so they
        // compare directly.
        EXPECT_EQ(bySql, byRecord) << c.types << c.description;
    }
}

// ---- bills of materials ----

QStringList texts(const BomComponents& components) {
    // Gives each component as code=quantity in the order of the explosion, so one comparison
    // checks codes, quantities and order together.
    QStringList out;
    for (const BomComponent& c : components)
        out << BomComponentText(c);
    return out;
}

// Each quantity is multiplied by that of the assembly above it: one TOP needs 4 SUB, hence 4 x 2 =
// 8 A and 4 x 3 = 12 B. The assembly SUB is listed too, ahead of its own components.
TEST_F(ArticleServicesTest, ExplosionMultipliesDownTheLevelsInPreOrder) {
    bomLine(QStringLiteral("TOP"), QStringLiteral("SUB"), QStringLiteral("4"));
    bomLine(QStringLiteral("SUB"), QStringLiteral("A"), QStringLiteral("2"));
    bomLine(QStringLiteral("SUB"), QStringLiteral("B"), QStringLiteral("3"));
    BomComponents lines;
    EXPECT_TRUE(ExplodeDistintaAllLevels(*dm, QStringLiteral("TOP"), lines, Decimal(1)));
    EXPECT_EQ(texts(lines), (QStringList{"SUB=4", "A=8", "B=12"}));
    lines.clear();
    // Two TOP need 2 x 4 = 8 SUB, and SUB is not opened, so A and B don't appear.
    ExplodeDistintaOneLevel(*dm, QStringLiteral("TOP"), lines, Decimal(2));
    EXPECT_EQ(texts(lines), (QStringList{"SUB=8"}));
    EXPECT_TRUE(HasDistinta(*dm, QStringLiteral("SUB")));
    // Being a component is not enough: A has no lines under it as a parent.
    EXPECT_FALSE(HasDistinta(*dm, QStringLiteral("A")));
}

TEST_F(ArticleServicesTest, ACyclicBillStopsTheExplosionWithItsPath) {
    // A shared component is no cycle...
    bomLine(QStringLiteral("P"), QStringLiteral("X"), QStringLiteral("1"));
    bomLine(QStringLiteral("P"), QStringLiteral("Y"), QStringLiteral("1"));
    bomLine(QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("1"));
    bomLine(QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("2"));
    BomComponents lines;
    EXPECT_TRUE(ExplodeDistintaAllLevels(*dm, QStringLiteral("P"), lines, Decimal(1)));
    // Z is listed once under X and once under Y, and the two quantities are not summed. A cycle is
    // therefore judged along the path from the top, not by whether a code was met before.
    EXPECT_EQ(texts(lines), (QStringList{"X=1", "Z=1", "Y=1", "Z=2"}));
    EXPECT_TRUE(Messages::shown().empty());
    // ...a component that contains its own assembly is.
    bomLine(QStringLiteral("Z"), QStringLiteral("Y"), QStringLiteral("1"));
    lines.clear();
    EXPECT_FALSE(ExplodeDistintaAllLevels(*dm, QStringLiteral("P"), lines, Decimal(1)));
    // The list equals the earlier one, but by another route: Y=1 is now the component of Z, and
    // Z=2 is the repeated one, added just before the stop. P's own line for Y is not reached. The
    // lines gathered so far stay in the list, so a caller must look at the result before using
    // them.
    EXPECT_EQ(texts(lines), (QStringList{"X=1", "Z=1", "Y=1", "Z=2"}));
    // The message names the bill exploded, the code that repeats, and the path down to its second
    // appearance.
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Distinta di:P Ciclica per:Z\r\nP -> X -> Z -> Y -> Z"));
}

TEST_F(ArticleServicesTest, TheComponentCodedTwoToEightAndTheFlagsOfAComponent) {
    bomLine(QStringLiteral("P"), QStringLiteral("1X"), QStringLiteral("1"));
    bomLine(QStringLiteral("P"), QStringLiteral("5A"), QStringLiteral("1"));
    bomLine(QStringLiteral("P"), QStringLiteral("9B"), QStringLiteral("1"));
    bomLine(QStringLiteral("Q"), QStringLiteral("1X"), QStringLiteral("1"));
    // The digit must be the first character: A5 has a 5 but does not count, and neither do 1X and
    // 9B, which begin outside 2 to 8.
    bomLine(QStringLiteral("Q"), QStringLiteral("A5"), QStringLiteral("1"));
    EXPECT_EQ(FindFiglioCodice2to8(*dm, QStringLiteral("P")), QStringLiteral("5A"));
    EXPECT_FALSE(FindFiglioCodice2to8(*dm, QStringLiteral("Q")));

    // The update goes by component and not by bill, so the lines for 1X under both P and Q change.
    EXPECT_TRUE(
        UpdateDisbaseFlagsFiglio(*dm, QStringLiteral("1X"), QStringLiteral("S"), QStringLiteral("G")));
    // Reads the whole table, so the other three lines are also checked to have kept 'N' and 'P'.
    for (const db::Row& r :
         tdb->query(QStringLiteral("select DB_CODICE_FIGLIO, DB_FANTASMA, DB_GEST_PROD from DISBASE"))) {
        const bool component = r.text(QStringLiteral("DB_CODICE_FIGLIO")).trimmed() == QLatin1String("1X");
        EXPECT_EQ(r.text(QStringLiteral("DB_FANTASMA")).trimmed(), component ? "S" : "N");
        EXPECT_EQ(r.text(QStringLiteral("DB_GEST_PROD")).trimmed(), component ? "G" : "P");
    }
}

TEST_F(ArticleServicesTest, ACopiedBillIsWholeOrNothing) {
    // A line the database refuses, for the copies to "BAD" below.
    tdb->exec(QStringLiteral("create exception REFUSED 'refused'"));
    // Only component B under 'BAD' is refused. The line for A is acceptable, which makes a copy
    // that is left half done possible.
    tdb->exec(QStringLiteral(
        "create trigger DISBASE_REFUSE for DISBASE before insert as begin "
        "if (new.DB_CODICE_PADRE = 'BAD' and new.DB_CODICE_FIGLIO = 'B') then exception REFUSED; "
        "end"));
    bomLine(QStringLiteral("SRC"), QStringLiteral("A"), QStringLiteral("2"));
    bomLine(QStringLiteral("SRC"), QStringLiteral("B"), QStringLiteral("3"));
    // These two columns are not written by bomLine. Values in them show that the copy carries a
    // line's other columns, not just codes and quantity.
    tdb->exec(QStringLiteral(
        "update DISBASE set DB_POS_DIS = 'POS1', DB_SEQUENZA = 7 where DB_CODICE_FIGLIO = 'A'"));
    EXPECT_TRUE(DuplicaDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("DST")));
    const auto copied = tdb->query(QStringLiteral("select * from DISBASE where DB_CODICE_PADRE = 'DST' and "
                                                  "DB_CODICE_FIGLIO = 'A'"));
    // Stops the test when the line is absent, since the checks below index the first row.
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].text(QStringLiteral("DB_POS_DIS")).trimmed(), QStringLiteral("POS1"));
    EXPECT_EQ(copied[0].integer(QStringLiteral("DB_SEQUENZA")), 7);
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'DST'")).size(), 2u);

    // Refused half way: nothing of the copy stays, in a transaction of its own or in the
    // caller's, where the caller's own work is kept.
    EXPECT_FALSE(DuplicaDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("BAD")));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore:")));
    // Only the two ends of the message are fixed; the text between them is left unchecked.
    EXPECT_TRUE(Messages::lastText().endsWith(QStringLiteral("\r\n in duplicazione distinta !")));
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'BAD'")).empty());

    // The second round runs the same refused copy inside a transaction that the caller opened and
    // already used.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->ExecSql(QStringLiteral("X"), QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, "
                                                              "DB_CODICE_FIGLIO) values ('MINE', 'A')")),
              QString());
    EXPECT_FALSE(DuplicaDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("BAD")));
    // The failed copy must neither commit nor roll back the caller's transaction; ending it
    // remains the caller's decision.
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // Looked at after the commit, which would have made any leftover line of the copy permanent.
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'BAD'")).empty());
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'MINE'")).size(), 1u);
}

// ---- upgrade ----

TEST(ArticlesUpgrade, AnOlderDatabaseGetsTheGenericsTheBillColumnsAndTheWordIndex) {
    // A database of its own, because the test drops and alters parts of the schema.
    test::TestDatabase tdb;
    // The order of the drops matters: Firebird refuses to drop an object that another still
    // depends on, so the trigger and the procedures go before the word table they work with.
    for (const char* statement :
         {// A database that old has no line schedule, whose requests read the bill's sequence.
          "DROP PROCEDURE SP_FS_INS_RICHIESTE", "DROP TRIGGER FART2_PAROLE_AIUD",
          "DROP PROCEDURE FART2_PAROLE_RICOSTRUISCI", "DROP PROCEDURE FART2_PAROLE_SCRIVI",
          "DROP PROCEDURE FART2_PAROLE_ARTICOLI", "DROP PROCEDURE FART2_PAROLE_DESCRITTI",
          "DROP PROCEDURE FART2_INIZIO_ARTICOLI", "DROP PROCEDURE FART2_INIZIO_DESCRITTI",
          "DROP PROCEDURE FART2_INSIEME_ARTICOLI", "DROP PROCEDURE FART2_INSIEME_DESCRITTI",
          "DROP TABLE FART2_PAROLE", "DROP TABLE FGENSPEC", "DROP INDEX FART2_CODART_DESC",
          "DROP INDEX FART2_DESCART_DESC", "DROP INDEX FART2_PRODUZ_PROPRIA",
          "DROP INDEX FART2_PRODUZ_PROPRIA_DESC", "DROP INDEX FART2_MOVIMENTA",
          "ALTER TABLE DISBASE DROP DB_SEQUENZA, DROP DB_POS_DIS, DROP DB_PERC_SCARTO, DROP DB_PERC_IMPIEGO, "
          "DROP DB_FANTASMA, DROP DB_UDM, DROP DB_FAT_CNV, DROP DB_GEST_PROD, DROP DB_DISEGNO, "
          "DROP DB_DATA_INI_VAL, DROP DB_DATA_FIN_VAL, DROP DB_DATA_VAR, DROP DB_OPERATORE"})
        tdb.exec(QString::fromLatin1(statement));
    // With the trigger and the word table gone, this article gets no words on insertion. They can
    // only come from a migration.
    tdb.exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('OLD', 'VITE VECCHIA')"));
    tdb.exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                            "('OLD', 'X', 1)"));
    tdb.applyMigration(ArticlesMigration);
    // The words of the articles already there come with the next migration.
    tdb.applyMigration(QStringLiteral("0019_article_words.sql"));
    tdb.exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('NEW', 'VITE NUOVA')"));
    // One row is for OLD, whose words the second migration wrote, and one for NEW, indexed on
    // insertion by the restored trigger.
    EXPECT_EQ(tdb.query(QStringLiteral("select CODART from FART2_PAROLE where PAROLA = 'VITE'")).size(), 2u);
    // Works only if the dropped columns are back, and it writes them on a line that was there
    // before the upgrade.
    tdb.exec(QStringLiteral("update DISBASE set DB_FANTASMA = 'S', DB_GEST_PROD = 'G'"));
    tdb.exec(QStringLiteral("insert into FGENSPEC (GS_GENERICO, GS_SPECIFICO, GS_PRIORITA, GS_RIFE, "
                            "GS_DATA_FIN_VAL) values ('G', 'OLD', 1, 'GENRIFGEN', '4999-12-31')"));
    EXPECT_EQ(tdb.query(QStringLiteral("select 1 from FGENSPEC")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
