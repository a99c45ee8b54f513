#include "articles/ArticleServices.h"

#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the articles' tables, indexes and word index to an older database.
const QString ArticlesMigration = QStringLiteral("0018_article_picker_and_generics.sql");

class ArticleServicesTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    void article(const QString& code, const QString& description,
                 const QString& movimenta = QStringLiteral("A"), const QString& type = QStringLiteral("C")) {
        tdb->exec(QStringLiteral(
                      "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values (?, ?, ?, ?)"),
                  {code, description, movimenta, type});
    }
    void bomLine(const QString& parent, const QString& component, const QString& quantity) {
        tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, "
                                 "DB_FANTASMA, DB_GEST_PROD) values (?, ?, ?, 'N', 'P')"),
                  {parent, component, quantity});
    }
    // Codes of the picker's list, in its order.
    QStringList pickerCodes(const ArticlePickerQuery& q) const {
        const db::SqlFragment sql =
            dm->InReadTransaction([&](db::Transaction& tx) { return ArticlePickerSql(dm->DB1(), tx, q); });
        QStringList codes;
        for (const db::Row& r : tdb->query(sql.sql, sql.params))
            codes << r.text(QStringLiteral("CODART")).trimmed();
        return codes;
    }
    std::optional<QVariant> searchStart(const ArticlePickerQuery& q, const QString& prefix) const {
        return dm->InReadTransaction(
            [&](db::Transaction& tx) { return ArticlePickerSearchStart(dm->DB1(), tx, q, prefix); });
    }
    std::optional<PickerPosition> startOf(const ArticlePickerQuery& q, const QString& code) const {
        return dm->InReadTransaction(
            [&](db::Transaction& tx) { return ArticlePickerStartOf(dm->DB1(), tx, q, code); });
    }
    std::set<QString> words(const QString& code) const {
        std::set<QString> out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA from FART2_PAROLE where CODART = ?"), {code}))
            out.insert(r.text(QStringLiteral("PAROLA")));
        return out;
    }
};

// ---- customer price and discounts ----

TEST_F(ArticleServicesTest, PriceAndDiscountsFollowTheOrderOfTheSources) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PZ_IMPONIBILE, A1, B1, C1, D1) values "
                             "('ART1', 'VITE', 50, 5, 10, 15, 20)"));
    // C1 has its own price row of the article, C2 has none but its own discounts 5, 3, 2.
    tdb->exec(
        QStringLiteral("insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, SCONTO3, "
                       "SCONTO4) values ('C1', 'ART1', 'EU', 100, 10, 10, 0, 0)"));
    tdb->exec(
        QStringLiteral("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_SCONTO1, FC_SCONTO2, FC_SCONTO3) "
                       "values ('C2', 'N', 5, 3, 2)"));
    struct Case {
        const char* order;
        const char* netting;
        const char* customer;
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
        Settings().PoliticaScontiOrdine = QString::fromLatin1(c.order);
        Settings().PoliticaSconti = QString::fromLatin1(c.netting);
        const auto rec = GetPrezzoScontiCliente(*dm, QString::fromLatin1(c.customer), QStringLiteral("ART1"),
                                                QStringLiteral("EU"), QString::fromLatin1(c.letter));
        ASSERT_TRUE(rec) << c.order << " " << c.customer << " " << c.letter;
        const QString got = QStringList{rec->PZ_IMPONIBILE.normalized().toString(),
                                        rec->A1.normalized().toString(), rec->B1.normalized().toString(),
                                        rec->C1.normalized().toString(), rec->D1.normalized().toString()}
                                .join(QLatin1Char(' '));
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.order << " " << c.customer << " " << c.letter;
    }
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(ArticleServicesTest, AnUnknownSourceInTheOrderIsFatalWhenTheWalkReachesIt) {
    tdb->exec(QStringLiteral(
        "insert into FART2 (CODART, DESCART, PZ_IMPONIBILE, A1) values ('ART1', 'VITE', 50, 5)"));
    Settings().PoliticaScontiOrdine = QStringLiteral("241");
    EXPECT_FALSE(GetPrezzoScontiCliente(*dm, QStringLiteral("C9"), QStringLiteral("ART1"),
                                        QStringLiteral("EU"), QStringLiteral("A")));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("ERRORE FATALE DI SISTEMA :GESTIONE SCONTI-01:4"));
    // A missing article is a plain false.
    Messages::clear();
    EXPECT_FALSE(GetPrezzoScontiCliente(*dm, QString(), QStringLiteral("NONE"), QStringLiteral("EU"),
                                        QStringLiteral("A")));
    EXPECT_TRUE(Messages::shown().empty());
}

// ---- reading and stock ----

TEST_F(ArticleServicesTest, ArticlesAreReadByTheirCodeAsGivenAndStockMoves) {
    article(QStringLiteral("VITE\"8"), QStringLiteral("VITE M8"), QStringLiteral("A"), QStringLiteral("P"));
    const auto rec = GetArticolo(*dm, QStringLiteral("VITE\"8"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->DESCART.trimmed(), QStringLiteral("VITE M8"));
    EXPECT_EQ(GetProduzPropria(*dm, QStringLiteral("VITE\"8")), QStringLiteral("P"));
    EXPECT_FALSE(GetArticolo(*dm, QStringLiteral("VITE")));
    EXPECT_FALSE(GetDescArt(*dm, QStringLiteral("VITE")));

    // A stock never set counts as 0; a negative quantity lowers it.
    EXPECT_EQ(AddEsistenza(*dm, QStringLiteral("VITE\"8"), Decimal(5)), QString());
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
    tdb->exec(QStringLiteral("update FART2 set CLASSEPROD = 'MINUTERIA' where CODART in ('A1', 'A3')"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('A4', 'Senza tipo')"));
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
        const db::SqlFragment cond = ArticleFilterCondition(f);
        QStringList bySql;
        for (const db::Row& r : tdb->query(QStringLiteral("select CODART from FART2 where 1=1") + cond.sql +
                                               QStringLiteral(" order by CODART"),
                                           cond.params))
            bySql << r.text(QStringLiteral("CODART")).trimmed();
        EXPECT_EQ(byRecord.join(QLatin1Char(' ')), QString::fromLatin1(c.admitted))
            << c.types << c.description;
        EXPECT_EQ(bySql, byRecord) << c.types << c.description;
    }
}

// ---- bills of materials ----

QStringList texts(const BomComponents& components) {
    QStringList out;
    for (const BomComponent& c : components)
        out << BomComponentText(c);
    return out;
}

TEST_F(ArticleServicesTest, ExplosionMultipliesDownTheLevelsInPreOrder) {
    bomLine(QStringLiteral("TOP"), QStringLiteral("SUB"), QStringLiteral("4"));
    bomLine(QStringLiteral("SUB"), QStringLiteral("A"), QStringLiteral("2"));
    bomLine(QStringLiteral("SUB"), QStringLiteral("B"), QStringLiteral("3"));
    BomComponents lines;
    EXPECT_TRUE(ExplodeDistintaAllLevels(*dm, QStringLiteral("TOP"), lines, Decimal(1)));
    EXPECT_EQ(texts(lines), (QStringList{"SUB=4", "A=8", "B=12"}));
    lines.clear();
    ExplodeDistintaOneLevel(*dm, QStringLiteral("TOP"), lines, Decimal(2));
    EXPECT_EQ(texts(lines), (QStringList{"SUB=8"}));
    EXPECT_TRUE(HasDistinta(*dm, QStringLiteral("SUB")));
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
    EXPECT_EQ(texts(lines), (QStringList{"X=1", "Z=1", "Y=1", "Z=2"}));
    EXPECT_TRUE(Messages::shown().empty());
    // ...a component that contains its own assembly is.
    bomLine(QStringLiteral("Z"), QStringLiteral("Y"), QStringLiteral("1"));
    lines.clear();
    EXPECT_FALSE(ExplodeDistintaAllLevels(*dm, QStringLiteral("P"), lines, Decimal(1)));
    EXPECT_EQ(texts(lines), (QStringList{"X=1", "Z=1", "Y=1", "Z=2"}));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Distinta di:P Ciclica per:Z\r\nP -> X -> Z -> Y -> Z"));
}

TEST_F(ArticleServicesTest, TheComponentCodedTwoToEightAndTheFlagsOfAComponent) {
    bomLine(QStringLiteral("P"), QStringLiteral("1X"), QStringLiteral("1"));
    bomLine(QStringLiteral("P"), QStringLiteral("5A"), QStringLiteral("1"));
    bomLine(QStringLiteral("P"), QStringLiteral("9B"), QStringLiteral("1"));
    bomLine(QStringLiteral("Q"), QStringLiteral("1X"), QStringLiteral("1"));
    bomLine(QStringLiteral("Q"), QStringLiteral("A5"), QStringLiteral("1"));
    EXPECT_EQ(FindFiglioCodice2to8(*dm, QStringLiteral("P")), QStringLiteral("5A"));
    EXPECT_FALSE(FindFiglioCodice2to8(*dm, QStringLiteral("Q")));

    EXPECT_TRUE(
        UpdateDisbaseFlagsFiglio(*dm, QStringLiteral("1X"), QStringLiteral("S"), QStringLiteral("G")));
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
    tdb->exec(QStringLiteral(
        "create trigger DISBASE_REFUSE for DISBASE before insert as begin "
        "if (new.DB_CODICE_PADRE = 'BAD' and new.DB_CODICE_FIGLIO = 'B') then exception REFUSED; "
        "end"));
    bomLine(QStringLiteral("SRC"), QStringLiteral("A"), QStringLiteral("2"));
    bomLine(QStringLiteral("SRC"), QStringLiteral("B"), QStringLiteral("3"));
    tdb->exec(QStringLiteral(
        "update DISBASE set DB_POS_DIS = 'POS1', DB_SEQUENZA = 7 where DB_CODICE_FIGLIO = 'A'"));
    EXPECT_TRUE(DuplicaDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("DST")));
    const auto copied = tdb->query(QStringLiteral("select * from DISBASE where DB_CODICE_PADRE = 'DST' and "
                                                  "DB_CODICE_FIGLIO = 'A'"));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].text(QStringLiteral("DB_POS_DIS")).trimmed(), QStringLiteral("POS1"));
    EXPECT_EQ(copied[0].integer(QStringLiteral("DB_SEQUENZA")), 7);
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'DST'")).size(), 2u);

    // Refused half way: nothing of the copy stays, in a transaction of its own or in the
    // caller's, where the caller's own work is kept.
    EXPECT_FALSE(DuplicaDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("BAD")));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore:")));
    EXPECT_TRUE(Messages::lastText().endsWith(QStringLiteral("\r\n in duplicazione distinta !")));
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'BAD'")).empty());

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->ExecSql(QStringLiteral("X"), QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, "
                                                              "DB_CODICE_FIGLIO) values ('MINE', 'A')")),
              QString());
    EXPECT_FALSE(DuplicaDistinta(*dm, QStringLiteral("SRC"), QStringLiteral("BAD")));
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'BAD'")).empty());
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from DISBASE where DB_CODICE_PADRE = 'MINE'")).size(), 1u);
}

// ---- the picker's queries and the word index ----

TEST_F(ArticleServicesTest, TheWordIndexFollowsTheArticles) {
    article(QStringLiteral("V1"), QStringLiteral("Vite T.E. M8x20 (inox) - vite"));
    EXPECT_EQ(words(QStringLiteral("V1")), (std::set<QString>{"VITE", "M8X20", "INOX"}));
    // Each word's row carries all the article's words, each after a blank.
    for (const db::Row& r : tdb->query(QStringLiteral("select PAROLE from FART2_PAROLE where CODART = 'V1'")))
        EXPECT_EQ(r.text(QStringLiteral("PAROLE")), QStringLiteral(" VITE M8X20 INOX"));
    tdb->exec(QStringLiteral("update FART2 set DESCART = 'DADO M8' where CODART = 'V1'"));
    EXPECT_EQ(words(QStringLiteral("V1")), (std::set<QString>{"DADO", "M8"}));
    tdb->exec(QStringLiteral("update FART2 set CODART = 'D1' where CODART = 'V1'"));
    EXPECT_TRUE(words(QStringLiteral("V1")).empty());
    EXPECT_EQ(words(QStringLiteral("D1")), (std::set<QString>{"DADO", "M8"}));
    tdb->exec(QStringLiteral("update FART2 set ESISTENZA = 4 where CODART = 'D1'"));
    EXPECT_EQ(words(QStringLiteral("D1")).size(), 2u);
    tdb->exec(QStringLiteral("delete from FART2 where CODART = 'D1'"));
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FART2_PAROLE")).empty());
    // The program splits a search text as the database splits a description.
    EXPECT_EQ(SearchWords(QStringLiteral(" vite/m8x20 (inox) vite ")),
              (QStringList{"VITE", "M8X20", "INOX"}));
}

TEST_F(ArticleServicesTest, ThePickerListsByWordsOrderAndStart) {
    article(QStringLiteral("A1"), QStringLiteral("VITE TE INOX"));
    article(QStringLiteral("A2"), QStringLiteral("VITE TC ZINCATA"));
    article(QStringLiteral("A3"), QStringLiteral("DADO INOX"));
    article(QStringLiteral("G1"), QStringLiteral("VITE GENERICA"), QStringLiteral("G"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('A4', 'VITERIA VARIA')"));
    ArticlePickerQuery q;
    q.order = PickerColumn::Code;
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A3", "A4", "G1"}));
    q.nonGeneric = true; // an article with no kind is not generic
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A3", "A4"}));
    q.words = SearchWords(QStringLiteral("vit"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A4"}));
    q.words = SearchWords(QStringLiteral("inox vite"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1"}));
    q.words.clear();
    q.order = PickerColumn::Description;
    q.descending = true;
    EXPECT_EQ(pickerCodes(q), (QStringList{"A4", "A1", "A2", "A3"}));

    // A search begins at the first value, as listed, that begins with the text.
    EXPECT_EQ(searchStart(q, QStringLiteral("VITE T"))->toString().trimmed(), QStringLiteral("VITE TE INOX"));
    q.start = *searchStart(q, QStringLiteral("VITE T"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A3"}));
    q.descending = false;
    EXPECT_EQ(searchStart(q, QStringLiteral("VITE T"))->toString().trimmed(),
              QStringLiteral("VITE TC ZINCATA"));
    EXPECT_FALSE(searchStart(q, QStringLiteral("BULLONE")));
    const auto at = startOf(q, QStringLiteral("A3"));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->key.toString().trimmed(), QStringLiteral("DADO INOX"));
    EXPECT_FALSE(startOf(q, QStringLiteral("G1"))); // generic: not in the list
}

TEST_F(ArticleServicesTest, CommonAndRareWordsListTheSameArticlesWhateverTheWayTheyAreFound) {
    // "VITE" and "DADO" each in 2600 articles (common), together in two; "RARA" in a few.
    tdb->exec(QStringLiteral("execute block as declare i int = 0; begin while (i < 5200) do begin "
                             "insert into FART2 (CODART, DESCART) values ('V' || lpad(:i, 5, '0'), iif(:i < "
                             "2600, 'VITE', 'DADO') || "
                             "iif(mod(:i, 1000) = 0, ' RARA', '') || iif(:i = 1300, ' DADO', '') || iif(:i = "
                             "3900, ' VITE', '') || "
                             "' ' || :i); i = i + 1; end end"));
    struct Case {
        const char* words;
        const char* codes; // the first three and how many
    } cases[] = {
        {"vite", "V00000 V00001 V00002 2601"},   // common along the order: checked row by row
        {"vite rara", "V00000 V01000 V02000 3"}, // led by the rare word
        {"rara vite", "V00000 V01000 V02000 3"},
        {"vite dado", "V01300 V03900 2"}, // common each, seldom together: intersected in the index
        {"dado vite", "V01300 V03900 2"},
        {"dado vite 1300", "V01300 1"},
    };
    for (const Case& c : cases) {
        ArticlePickerQuery q;
        q.order = PickerColumn::Code;
        q.words = SearchWords(QString::fromLatin1(c.words));
        const QStringList codes = pickerCodes(q);
        EXPECT_EQ((codes.mid(0, 3) + QStringList{QString::number(codes.size())}).join(QLatin1Char(' ')),
                  QString::fromLatin1(c.codes))
            << c.words;
    }
}

TEST_F(ArticleServicesTest, SearchesOfSeveralWordsListTheArticlesOfAllTheWordsInTheListOrder) {
    // A catalogue whose first half was entered before the word index carried each article's
    // words, and the rest after: searches of words often together, seldom together, and
    // beginnings of words, in the orders of the list.
    QFile first(test::sourceSchemaDir() + QStringLiteral("/migrations/") + ArticlesMigration);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(first.readAll())))
        if (statement.contains(QLatin1String("CREATE OR ALTER PROCEDURE FART2_PAROLE_SCRIVI")))
            tdb->exec(statement); // the index written as it was first
    // Nor the merged reads of several words, which read that column, nor the description beside
    // each row.
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_PAROLE_ARTICOLI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_PAROLE_DESCRITTI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INIZIO_ARTICOLI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INIZIO_DESCRITTI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INSIEME_ARTICOLI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INSIEME_DESCRITTI"));
    tdb->exec(QStringLiteral("DROP INDEX FART2_PAROLE_DESCART"));
    tdb->exec(QStringLiteral("DROP INDEX FART2_PAROLE_INIZIO_CODART"));
    tdb->exec(QStringLiteral("DROP INDEX FART2_PAROLE_INIZIO_DESCART"));
    tdb->exec(QStringLiteral("ALTER TABLE FART2_PAROLE DROP PAROLE, DROP DESCART"));
    const char* const kinds[] = {"VITE", "VITERIA", "DADO", "BULLONE", "RONDELLA"};
    const char* const metals[] = {"INOX", "ZINCATO", "OTTONE"};
    std::vector<std::pair<QString, QString>> catalogue; // code, description
    const auto enter = [&](int from, int to) {
        auto db = tdb->attach();
        auto tx = db->begin();
        for (int i = from; i < to; ++i) {
            QString d = QStringLiteral("%1 %2 M%3x20 %4")
                            .arg(QLatin1String(kinds[i % 5]), QLatin1String(metals[i % 3]))
                            .arg(6 + i % 3)
                            .arg(i);
            if (i % 150 == 7) d += QStringLiteral(" lucchetto");
            if (i == 200) d = QStringLiteral("Dado inoxidabile (lucchetto) T.E. 200");
            // A word entered late that begins like one already there.
            if (i == 450) d = QStringLiteral("Lucchettone ottone 450");
            const QString code = QStringLiteral("A%1").arg(999 - i, 4, 10, QLatin1Char('0'));
            db->execute(*tx,
                        QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA) values (?, ?, ?)"),
                        {code, d, i % 40 == 1 ? QStringLiteral("G") : QStringLiteral("A")});
            catalogue.emplace_back(code, d);
        }
        tx->commit();
    };
    enter(0, 300);
    tdb->applyMigration(QStringLiteral("0106_article_words_list_column.sql"));
    tdb->applyMigration(QStringLiteral("0107_article_words_list.sql"));
    tdb->applyMigration(QStringLiteral("0149_article_words_vocabulary_filled.sql"));
    tdb->applyMigration(QStringLiteral("0167_article_words_merged.sql"));
    tdb->applyMigration(QStringLiteral("0169_article_words_description_column.sql"));
    tdb->applyMigration(QStringLiteral("0170_article_words_description_order.sql"));
    tdb->applyMigration(QStringLiteral("0171_article_words_together.sql"));
    enter(300, 600);

    // What the list must hold: the articles with, for every word searched, a word of two
    // characters or more beginning so; in the list's order, the code breaking ties.
    const auto expected = [&](const ArticlePickerQuery& q) {
        std::vector<std::pair<QString, QString>> rows; // order value, code
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            if (q.nonGeneric && i % 40 == 1) continue;
            const QString& value = q.order == PickerColumn::Code ? catalogue[i].first : catalogue[i].second;
            if (q.start.isValid() && value < q.start.toString()) continue;
            const QStringList own = SearchWords(catalogue[i].second);
            const bool all = std::all_of(q.words.begin(), q.words.end(), [&](const QString& w) {
                return std::any_of(own.begin(), own.end(),
                                   [&](const QString& o) { return o.size() > 1 && o.startsWith(w); });
            });
            if (!all) continue;
            rows.emplace_back(q.order == PickerColumn::Code ? catalogue[i].first : catalogue[i].second,
                              catalogue[i].first);
        }
        std::sort(rows.begin(), rows.end());
        if (q.descending) std::reverse(rows.begin(), rows.end());
        QStringList codes;
        for (const auto& r : rows)
            codes << r.second;
        return codes;
    };
    const char* const searches[] = {
        "vite inox",            // often together
        "inox vit",             // VITE and VITERIA
        "lucchetto inox",       // seldom together: the rare word in one article of a hundred
        "inox lucchetto",       //   and fifty, INOXIDABILE beside it once
        "lucch m7",             // beginnings of words
        "m7x20 lucchetto dado", // three words
        "inoxid dado",          //
        "ino ino",              // the same word twice
        "vite m",               // a letter: the beginning of a word of the article
        "v",                    // a letter alone: no word leads
        "m v",                  //
        "o 20",                 //
        "bullone 42",           // a number of the description
        "dado vite",            // never together
        "t.e. 200",             // words of one letter are not words of the index
        "ottone",               // one word
        "lucchetto",            //   and the beginning of two, one of them entered late
        "lucchetto ottone",     //
        "ottone 450",           // the beginning of one word only, leading
        "viteria ottone",       //
        "dado zincato",         //
        "200",                  //
        "nessuna",              // a word in no article
        "ottone nessuna",       //
    };
    for (const char* search : searches) {
        for (int order = 0; order < 6; ++order) {
            ArticlePickerQuery q;
            q.words = SearchWords(QString::fromLatin1(search));
            q.order = order == 1 || order >= 4 ? PickerColumn::Description : PickerColumn::Code;
            q.descending = order == 1;
            q.nonGeneric = order == 2 || order == 4;
            if (order == 3) q.start = QStringLiteral("A0500");     // from half way
            if (order == 5) q.start = QStringLiteral("Lucchetto"); // from half way, by description
            EXPECT_EQ(pickerCodes(q), expected(q)) << search << " order " << order;
        }
    }
}

TEST_F(ArticleServicesTest, BeginningsOfManyWordsAndWordsOfAKindListTheirArticlesInTheListOrder) {
    // 1,300 articles of three kinds (the first word of the description and of the code), each with
    // one or two of twelve sizes MOD0 ... MOD11 (the beginning of more words than a merged read
    // takes, in more articles than are read whole), MOLLA (beginning as they do) in one in seven,
    // DESTRO in one in four; one in forty generic.
    tdb->exec(QStringLiteral(
        "execute block as declare i int = 0; declare k varchar(10); begin while (i < 1300) do begin "
        "k = iif(mod(i, 3) = 0, 'VALVOLA', iif(mod(i, 3) = 1, 'VITE', 'BOCCOLA')); "
        "insert into FART2 (CODART, DESCART, MOVIMENTA) values (substring(:k from 1 for 3) || lpad(:i, 5, "
        "'0'), "
        ":k || ' MOD' || mod(:i, 12) || iif(mod(:i, 10) = 3, ' MOD' || mod(:i + 5, 12), '') || "
        "iif(mod(:i, 4) = 0, ' DESTRO', '') || iif(mod(:i, 7) = 0, ' MOLLA', '') || ' ' || :i, "
        "iif(mod(:i, 40) = 1, 'G', 'A')); i = i + 1; end end"));
    struct Article {
        QString code, description;
        bool generic;
    };
    std::vector<Article> catalogue;
    for (const db::Row& r : tdb->query(QStringLiteral("select CODART, DESCART, MOVIMENTA from FART2")))
        catalogue.push_back({r.text(QStringLiteral("CODART")).trimmed(),
                             r.text(QStringLiteral("DESCART")).trimmed(),
                             r.text(QStringLiteral("MOVIMENTA")) == QLatin1String("G")});
    // The articles with a word beginning with each word searched, in the list's order.
    const auto expected = [&](const ArticlePickerQuery& q) {
        std::vector<std::pair<QString, QString>> rows; // order value, code
        for (const Article& a : catalogue) {
            const QString& value = q.order == PickerColumn::Code ? a.code : a.description;
            if ((q.nonGeneric && a.generic) || (q.start.isValid() && value < q.start.toString())) continue;
            const QStringList own = SearchWords(a.description);
            if (std::all_of(q.words.begin(), q.words.end(), [&](const QString& w) {
                    return std::any_of(own.begin(), own.end(),
                                       [&](const QString& o) { return o.size() > 1 && o.startsWith(w); });
                }))
                rows.emplace_back(value, a.code);
        }
        std::sort(rows.begin(), rows.end());
        if (q.descending) std::reverse(rows.begin(), rows.end());
        QStringList codes;
        for (const auto& r : rows)
            codes << r.second;
        return codes;
    };
    const char* const searches[] = {
        "mod",                 // the beginning of twelve words, two in some articles
        "mo",                  //   and of MOLLA too
        "mod destro",          // with a word of its own
        "destro mod",          //
        "valvola destro",      // a kind with a word found in every kind
        "destro valvola mod1", //   and a size: MOD1, MOD10, MOD11
        "mod 1",               // a letter
        "bocc mod11",          //
        "mod molla vite",      //
        "mod nessuna",         // a word in no article
    };
    for (const char* search : searches) {
        for (int order = 0; order < 6; ++order) {
            ArticlePickerQuery q;
            q.words = SearchWords(QString::fromLatin1(search));
            q.order = order % 2 ? PickerColumn::Description : PickerColumn::Code;
            q.descending = order == 3;
            q.nonGeneric = order == 1;
            if (order == 4) q.start = QStringLiteral("VIT");
            if (order == 5) q.start = QStringLiteral("VITE MOD1");
            EXPECT_EQ(pickerCodes(q).join(QLatin1Char(' ')).toStdString(),
                      expected(q).join(QLatin1Char(' ')).toStdString())
                << search << " order " << order;
        }
    }
}

// ---- upgrade ----

TEST_F(ArticleServicesTest, AnOlderDatabaseGetsTheListOfWordsThatTwoWordSearchesAsk) {
    // The word index as it was before the list of words.
    tdb->applyMigration(QStringLiteral("0107_article_words_list.sql"));
    tdb->exec(QStringLiteral("DROP TABLE FART2_VOCABOLI"));
    article(QStringLiteral("B1"), QStringLiteral("VITE VECCHIA"));
    article(QStringLiteral("B2"), QStringLiteral("VITERIA VECCHIA"));
    article(QStringLiteral("B3"), QStringLiteral("DADO VECCHIO"));
    tdb->applyMigration(QStringLiteral("0148_article_words_vocabulary.sql"));
    tdb->applyMigration(QStringLiteral("0149_article_words_vocabulary_filled.sql"));
    ArticlePickerQuery q;
    q.order = PickerColumn::Code;
    q.words = SearchWords(QStringLiteral("vecchia vite"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"B1", "B2"}));
    // A word written after the upgrade that begins like one before.
    article(QStringLiteral("A1"), QStringLiteral("VITE VECCHIAIA"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "B1", "B2"}));
    q.words = SearchWords(QStringLiteral("vecchio"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"B3"}));
}

TEST(ArticlesUpgrade, AnOlderDatabaseGetsTheGenericsTheBillColumnsAndTheWordIndex) {
    test::TestDatabase tdb;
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
    tdb.exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('OLD', 'VITE VECCHIA')"));
    tdb.exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                            "('OLD', 'X', 1)"));
    tdb.applyMigration(ArticlesMigration);
    // The words of the articles already there come with the next migration.
    tdb.applyMigration(QStringLiteral("0019_article_words.sql"));
    tdb.exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('NEW', 'VITE NUOVA')"));
    EXPECT_EQ(tdb.query(QStringLiteral("select CODART from FART2_PAROLE where PAROLA = 'VITE'")).size(), 2u);
    tdb.exec(QStringLiteral("update DISBASE set DB_FANTASMA = 'S', DB_GEST_PROD = 'G'"));
    tdb.exec(QStringLiteral("insert into FGENSPEC (GS_GENERICO, GS_SPECIFICO, GS_PRIORITA, GS_RIFE, "
                            "GS_DATA_FIN_VAL) values ('G', 'OLD', 1, 'GENRIFGEN', '4999-12-31')"));
    EXPECT_EQ(tdb.query(QStringLiteral("select 1 from FGENSPEC")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
