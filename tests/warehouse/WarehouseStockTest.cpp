// Stock per warehouse and stock limits per warehouse: the list's selection, the limits each
// balance is judged by, and the balance rows written without a movement.
#include "warehouse/WarehouseStock.h"
#include "warehouse/StockLimits.h"
#include "warehouse/WarehouseStockPrint.h"

#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Seeds a small stock database and runs the stock list, the limit and balance writes and the
// printouts against it. The list tests start from the selection of both(), change some fields,
// turn it into SQL with BuildWarehouseStockQuery and read the rows through dm, while seeding and
// counting go straight through tdb. The expected figures throughout derive from the rows written
// in SetUp, so a change to one seeded quantity or minimum shifts results in several tests.
class WarehouseStockTest : public DataModuleTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the inserts below already use tdb, which this class
        // inherits.
        DataModuleTest::SetUp();
        // A fixed clock keeps whatever is stamped or printed with the current time the same on
        // every run.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        for (const auto& [code, type] :
             {std::pair{"MAGA", "I"}, std::pair{"MAGB", "I"}, std::pair{"MAGA", "F"}})
            tdb->exec(
                QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) "
                               "values ('SEDE', ?, ?, ?)"),
                {QLatin1String(code), QLatin1String(type),
                 QStringLiteral("MAGAZZINO ") + QLatin1String(code)});
        tdb->exec(QStringLiteral("insert into STABI (SB_STABILIMENTO, SB_FLAG2) values ('SEDE', 1)"));
        tdb->exec(QStringLiteral("insert into STABI (SB_STABILIMENTO, SB_FLAG2) values ('FILIALE', 2)"));
        // "X" is a type missing from the table of article types.
        for (const auto& [code, descr, type, min] :
             {std::tuple{"BULLONE", "BULLONE M8", "C", 10}, std::tuple{"DADO", "DADO M8", "P", 5},
              std::tuple{"VITE", "VITE M8", "X", 0}})
            tdb->exec(QStringLiteral(
                          "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MINSCORTA, MAXSCORTA, UMTEC) "
                          "values (?, ?, ?, ?, 50, 'PZ')"),
                      {QLatin1String(code), QLatin1String(descr), QLatin1String(type), min});
        // The balances are chosen around the minimums of the article master: BULLONE is short in
        // both warehouses (4 and 3 against 10), DADO is covered (8 against 5) and VITE is negative
        // against a minimum of 0. MAGA of type F starts with no balance.
        balance("BULLONE", "MAGA", "I", 4);
        balance("BULLONE", "MAGB", "I", 3);
        balance("DADO", "MAGA", "I", 8);
        balance("VITE", "MAGB", "I", -2);
    }
    // Writes the row with plain SQL, so that the starting stock does not depend on the functions
    // under test.
    void balance(const char* article, const char* warehouse, const char* type, int qty) {
        tdb->exec(
            QStringLiteral("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC) "
                           "values (?, ?, ?, ?)"),
            {QLatin1String(article), QLatin1String(warehouse), QLatin1String(type), qty});
    }
    // Sets only the plant and the two internal warehouses; the other fields keep their defaults,
    // which filter nothing out. The result is a valid selection that a test can narrow one field
    // at a time.
    WarehouseStockSelection both() const {
        WarehouseStockSelection s;
        s.plant = QStringLiteral("SEDE");
        s.warehouses = {{QStringLiteral("MAGA"), QStringLiteral("I")},
                        {QStringLiteral("MAGB"), QStringLiteral("I")}};
        return s;
    }
    // The list's lines as "article/warehouse qty min shortfall".
    QStringList lines(const WarehouseStockSelection& s) const {
        const WarehouseStockQuery q = BuildWarehouseStockQuery(s);
        // A refusal is reported here but does not stop the helper, because the ASSERT macros
        // cannot be used in a function that returns a value.
        EXPECT_EQ(q.refusal, QString());
        QStringList out;
        // Codes are trimmed and decimals normalized, so column padding and trailing zeros stay out
        // of the compared texts. The last figure is the minimum less the stock: 10 - 4 gives 6,
        // and a covered article gets a negative one, 5 - 8 = -3.
        for (const db::Row& r : dm->ReadRows(q.sql.sql, q.sql.params))
            out << r.text(QStringLiteral("SA_CODICE_ART")).trimmed() + QLatin1Char('/') +
                       r.text(QStringLiteral("SA_CODICE_MAG")).trimmed() + QLatin1Char(' ') +
                       r.decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString() + QLatin1Char(' ') +
                       r.decimal(QStringLiteral("MINSCORTA")).normalized().toString() + QLatin1Char(' ') +
                       r.decimal(QStringLiteral("SCOPERTO")).normalized().toString();
        return out;
    }
    // The SQL has to name its count n, as the value is read back by that column name.
    qint64 count(const QString& sql, const db::Params& params = {}) const {
        return tdb->query(sql, params).at(0).integer(QStringLiteral("N"));
    }
};

TEST_F(WarehouseStockTest, TheSelectionIsRefusedWhenItCannotListAnything) {
    struct Case {
        const char* what;
        std::function<void(WarehouseStockSelection&)> change;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"only a start code", [](auto& s) { s.fromArticle = QStringLiteral("DADO"); },
         " Intervallo Articoli Incongruente"},
        {"reversed range",
         [](auto& s) {
             // VITE sorts after DADO, so the range starts behind its own end.
             s.fromArticle = QStringLiteral("VITE");
             s.toArticle = QStringLiteral("DADO");
         },
         " Intervallo Articoli Incongruente"},
        {"no warehouse", [](auto& s) { s.warehouses.clear(); }, "Nessun Codice Magazzino selezionato"},
        {"no article type",
         [](auto& s) {
             // The flag has to go off as well: while it is on, the selection stands for every type
             // and an empty list of types is no reason to refuse.
             s.allArticleTypes = false;
             s.articleTypes.clear();
         },
         "Nessun tipo articolo selezionato !!"},
    };
    for (const Case& c : cases) {
        // Every case starts again from a valid selection, so the refusal can only come from the
        // one change made to it.
        WarehouseStockSelection s = both();
        c.change(s);
        EXPECT_EQ(BuildWarehouseStockQuery(s).refusal, QLatin1String(c.refusal)) << c.what;
    }
    // A plant with no warehouse of the type offers none to tick.
    EXPECT_TRUE(WarehousesOfPlant(*dm, QStringLiteral("FILIALE"), QStringLiteral("I")).empty());
    EXPECT_EQ(WarehousesOfPlant(*dm, QStringLiteral("SEDE"), QStringLiteral("T")).size(), 3u);
    // The order is part of the check, and it is not alphabetical.
    EXPECT_EQ(StockPlants(*dm), (QStringList{QStringLiteral("SEDE"), QStringLiteral("FILIALE")}));
}

TEST_F(WarehouseStockTest, TheListFiltersByTypesRangeDescriptionAndLevel) {
    // Every type chosen: no type condition, so VITE of an unknown type is listed too.
    EXPECT_EQ(lines(both()),
              (QStringList{QStringLiteral("BULLONE/MAGA 4 10 6"), QStringLiteral("BULLONE/MAGB 3 10 7"),
                           QStringLiteral("DADO/MAGA 8 5 -3"), QStringLiteral("VITE/MAGB -2 0 2")}));
    WarehouseStockSelection s = both();
    s.allArticleTypes = false;
    s.articleTypes = {QStringLiteral("C"), QStringLiteral("P")};
    // C and P keep the two BULLONE rows and the DADO row; VITE, of type X, drops out.
    EXPECT_EQ(lines(s).size(), 3);
    s = both();
    // Equal ends are a valid range of one article, unlike a start without an end.
    s.fromArticle = s.toArticle = QStringLiteral("DADO");
    EXPECT_EQ(lines(s), QStringList{QStringLiteral("DADO/MAGA 8 5 -3")});
    s = both();
    // The conditions add up. Both BULLONE rows meet the three of them: the description starts with
    // BUL, the stock of 4 and 3 is above zero, and it is below the minimum of 10.
    s.descriptionStart = QStringLiteral("BUL");
    s.level = StockLevelFilter::Positive;
    s.underMinimumOnly = true;
    EXPECT_EQ(lines(s),
              (QStringList{QStringLiteral("BULLONE/MAGA 4 10 6"), QStringLiteral("BULLONE/MAGB 3 10 7")}));
    s = both();
    s.level = StockLevelFilter::NotPositive;
    EXPECT_EQ(lines(s), QStringList{QStringLiteral("VITE/MAGB -2 0 2")});
}

TEST_F(WarehouseStockTest, ABalanceIsJudgedByTheLimitOfItsOwnWarehouseElseByTheArticleMaster) {
    // BULLONE has a limit row for MAGA only: in MAGB it keeps the article master's minimum.
    ASSERT_EQ(InsertStockLimit(*dm, {QStringLiteral("BULLONE"), QStringLiteral("MAGA"), QStringLiteral("I"),
                                     Decimal(2), Decimal(20)}),
              QString());
    // MAGA now counts with 2, so its shortfall is 2 - 4 = -2, while MAGB still gives 10 - 3 = 7.
    EXPECT_EQ(lines(both()).mid(0, 2),
              (QStringList{QStringLiteral("BULLONE/MAGA 4 2 -2"), QStringLiteral("BULLONE/MAGB 3 10 7")}));
    WarehouseStockSelection s = both();
    // The filter must use the same limit as the column shown. BULLONE in MAGA leaves the list
    // because 4 is no longer below the minimum that applies there, although it is below the
    // master's 10. VITE stays, since -2 is below 0.
    s.underMinimumOnly = true;
    EXPECT_EQ(lines(s),
              (QStringList{QStringLiteral("BULLONE/MAGB 3 10 7"), QStringLiteral("VITE/MAGB -2 0 2")}));
    // Grouped: one line per article, dashes for the warehouse, the quantities summed.
    s = both();
    s.grouped = true;
    const WarehouseStockQuery q = BuildWarehouseStockQuery(s);
    const auto rows = dm->ReadRows(q.sql.sql, q.sql.params);
    // Four balances become three lines, as the two BULLONE rows fold into one with 4 + 3 = 7. The
    // size is asserted because rows[0] is read next.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text(QStringLiteral("SA_CODICE_MAG")), QString(16, QLatin1Char('-')));
    EXPECT_EQ(rows[0].decimal(QStringLiteral("SA_QTA_GIAC")), Decimal(7));
    EXPECT_FALSE(AddArticlesAllowed(s));
    // The last limit row deleted: the article master judges MAGA again, the balance stays.
    ASSERT_EQ(DeleteStockLimit(*dm, QStringLiteral("BULLONE"), QStringLiteral("MAGA"), QStringLiteral("I")),
              QString());
    // The shortfall is back at 10 - 4 = 6, and the stock of 4 shows that deleting the limit left
    // the balance row alone.
    EXPECT_EQ(lines(both()).at(0), QStringLiteral("BULLONE/MAGA 4 10 6"));
}

TEST_F(WarehouseStockTest, LimitRowsKeepOneBalanceRowPerWarehouse) {
    // MAGA holds BULLONE already; MAGB has no DADO.
    EXPECT_EQ(EnsureSaldimagRow(*dm, QStringLiteral("MAGA"), QStringLiteral("I"), QStringLiteral("BULLONE")),
              QString());
    EXPECT_EQ(EnsureSaldimagRow(*dm, QStringLiteral("MAGB"), QStringLiteral("I"), QStringLiteral("DADO")),
              QString());
    // Still the two seeded rows: asking for a row that exists must succeed without adding a
    // duplicate.
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from SALDIMAG where sa_codice_art = 'BULLONE'")), 2);
    const auto added = tdb->query(
        QStringLiteral("select * from SALDIMAG where sa_codice_art = 'DADO' and sa_codice_mag = 'MAGB'"));
    ASSERT_EQ(added.size(), 1u);
    // The call passed neither a quantity nor an operator, so the stock and the operator name
    // checked here are filled in on the way to the table.
    EXPECT_EQ(added[0].decimal(QStringLiteral("SA_QTA_GIAC")), Decimal());
    EXPECT_EQ(added[0].text(QStringLiteral("SA_OPERATORE")).trimmed(), QStringLiteral("USER"));
    // A second limit row for the same warehouse and type is refused; another type is not.
    const StockLimit a{QStringLiteral("DADO"), QStringLiteral("MAGA"), QStringLiteral("I"), Decimal(1),
                       Decimal(9)};
    ASSERT_EQ(InsertStockLimit(*dm, a), QString());
    // Only the presence of a message is checked, not its wording; an empty string would mean the
    // row was written.
    EXPECT_NE(InsertStockLimit(*dm, a), QString());
    // The picker leaves out MAGA internal only.
    QStringList offered;
    // An exclusion is written as code=type, so "MAGA=I" must not hide the MAGA of type F.
    for (const WarehouseChoice& w : WarehousesForLimits(*dm, {QStringLiteral("MAGA=I")}))
        offered << w.item(QLatin1Char(':'));
    // The blanks count: the code is padded to 16 characters and the description to 30, which keeps
    // the items in columns. The internal warehouse comes before the one of type F.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("I:MAGB            =MAGAZZINO MAGB                "),
                                    QStringLiteral("F:MAGA            =MAGAZZINO MAGA                ")}));
}

TEST_F(WarehouseStockTest, BalancesAddedFromTheMasterOrOneByOneWriteNoMovement) {
    ASSERT_EQ(AddMissingBalances(*dm, QStringLiteral("MAGB"), QStringLiteral("I")), QString());
    // MAGB starts with BULLONE and VITE, so DADO is the only article to add: 2 + 1 = 3.
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from SALDIMAG where sa_codice_mag = 'MAGB'")), 3);
    // Every article there already: nothing more.
    ASSERT_EQ(AddMissingBalances(*dm, QStringLiteral("MAGB"), QStringLiteral("I")), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from SALDIMAG where sa_codice_mag = 'MAGB'")), 3);
    // One article: a second row of the same article, warehouse and type is refused whole.
    ASSERT_EQ(
        AddBalance(*dm, QStringLiteral("DADO"), QStringLiteral("MAGA"), QStringLiteral("F"), Decimal(12)),
        QString());
    // DADO already has 8 pieces in MAGA as type I. The row of type F just added did not clash with
    // it, because the type belongs to the key; this one does.
    const QString again =
        AddBalance(*dm, QStringLiteral("DADO"), QStringLiteral("MAGA"), QStringLiteral("I"), Decimal(1));
    // Only the fixed start of the message is compared; what follows the colon is left open.
    EXPECT_TRUE(again.startsWith(QStringLiteral("Errore inserimento in SALDIMAG:"))) << again.toStdString();
    // The condition on 8 shows that the refused call neither replaced the stock nor added its 1 to
    // it.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) as n from SALDIMAG where sa_codice_art = 'DADO' and sa_tipomag = 'I'"
                  " and sa_codice_mag = 'MAGA' and sa_qta_giac = 8")),
              1);
    // The balances above were written directly, so no row may have appeared in FMOVI.
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from FMOVI")), 0);
    // A row with stock is deleted all the same.
    ASSERT_EQ(DeleteBalance(*dm, QStringLiteral("DADO"), QStringLiteral("MAGA"), QStringLiteral("I")),
              QString());
    // The type is part of the condition because the F row of DADO added above is not the one
    // deleted.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) as n from SALDIMAG where sa_codice_art = 'DADO' and sa_tipomag = 'I'"
                  " and sa_codice_mag = 'MAGA'")),
              0);
}

TEST_F(WarehouseStockTest, AddingArticlesNeedsThePlainListOfOneWholeWarehouse) {
    WarehouseStockSelection s = both();
    EXPECT_FALSE(AddArticlesAllowed(s)); // two warehouses
    // Removes MAGB and leaves MAGA alone, which gives the allowed selection that the cases below
    // spoil.
    s.warehouses.pop_back();
    EXPECT_TRUE(AddArticlesAllowed(s));
    // Each entry breaks a single condition, so each has to be enough by itself to forbid adding: a
    // wider warehouse type, a stock level, the minimum filter, an article range, chosen article
    // types or a product class.
    const std::vector<std::function<void(WarehouseStockSelection&)>> spoilers = {
        [](auto& x) { x.type = QStringLiteral("T"); },
        [](auto& x) { x.level = StockLevelFilter::Positive; },
        [](auto& x) { x.underMinimumOnly = true; },
        [](auto& x) { x.fromArticle = x.toArticle = QStringLiteral("DADO"); },
        [](auto& x) { x.allArticleTypes = false; },
        [](auto& x) { x.productClass = QStringLiteral("VIT"); },
    };
    for (size_t i = 0; i < spoilers.size(); ++i) {
        // A fresh copy for each spoiler keeps the changes from piling up; otherwise the first one
        // would explain every later refusal.
        WarehouseStockSelection x = s;
        spoilers[i](x);
        EXPECT_FALSE(AddArticlesAllowed(x)) << i;
    }
}

// The printed lines: the texts of each line of each page in reading order, joined by "|".
QStringList printedLines(const report::ReportDocument& doc) {
    const report::RecordedReport rec = report::RecordReport(doc);
    // The ordered maps do the sorting: the outer one by page and top edge, the inner one by left
    // edge. Edges become whole tenths of a millimetre by cutting off the rest, so tops of 12.31
    // and 12.38 both give 123 and share a line, while 12.41 starts another.
    std::map<std::pair<int, int>, std::map<int, QString>> lines;
    for (const report::RecordedText& t : rec.texts)
        lines[{t.page, int(t.rectMm.top() * 10)}][int(t.rectMm.left() * 10)] += t.text;
    QStringList out;
    for (const auto& [at, items] : lines) {
        QStringList texts;
        for (const auto& [x, text] : items)
            texts << text;
        out << texts.join(QLatin1Char('|'));
    }
    return out;
}

TEST_F(WarehouseStockTest, ThePrintoutsHoldTheListWithItsCostsAndTheSelection) {
    // DADO is left without a standard cost on purpose, to get the line that is valued at 0.
    tdb->exec(QStringLiteral("update FART2 set PZ_STD = 2.5 where CODART = 'BULLONE'"));
    tdb->exec(QStringLiteral("update FART2 set PZ_STD = 1 where CODART = 'VITE'"));
    std::vector<report::ReportDocument> shown;
    // Collects the documents in shown instead of displaying them. The lambda holds a reference to
    // that local vector, which is why the previewer is replaced at the end of the test.
    report::SetReportPreviewer([&](const report::ReportDocument& d) { shown.push_back(d); });
    struct Case {
        const char* what;
        std::function<void(WarehouseStockPrintInput&)> change;
        QStringList expected;
    };
    // The figures per warehouse are stock, cost, value, minimum and shortfall. BULLONE: 4 x 2.5 =
    // 10, with a shortfall of 10 - 4 = 6. DADO is covered, so its shortfall is left blank instead
    // of showing -3. VITE: -2 x 1 = -2, its minimum of 0 is blank and its shortfall is 2.
    const Case cases[] = {
        // Every warehouse offered is ticked; the article with no standard cost costs 0, a
        // negative stock is worth a negative total.
        {"per warehouse",
         [](WarehouseStockPrintInput&) {},
         {"Stabilimento|SEDE|Tipo mag.|INTERNO|Magazzini:|TUTTI",
          "Tipi art.|TUTTI|Classe Prod.|TUTTE|Sottoclasse|TUTTE", "Da Articolo|TUTTI|Ad Articolo|TUTTI",
          "MAGA  MAGAZZINO MAGA|BULLONE  BULLONE M8|4,00|2,5000|10,00|10,00|6,00|PZ",
          "MAGA  MAGAZZINO MAGA|DADO  DADO M8|8,00|0,0000|0,00|5,00||PZ",
          "MAGB  MAGAZZINO MAGB|VITE  VITE M8|-2,00|1,0000|-2,00||2,00|PZ", "<FINE>"}},
        // One warehouse of two: its code and description; only positive stock, grouped.
        {"grouped, one warehouse",
         [](WarehouseStockPrintInput& in) {
             in.selection.grouped = true;
             // Only MAGA remains, so the grouped BULLONE line shows 4 and not 7. DADO passes the
             // type and range filters but not the one for the minimum, since 8 is above 5. The
             // grouped layout puts the unit first and the cost and value last.
             in.selection.warehouses.pop_back();
             in.selection.level = StockLevelFilter::Positive;
             in.selection.underMinimumOnly = true;
             in.selection.allArticleTypes = false;
             in.selection.articleTypes = QStringList{QStringLiteral("C"), QStringLiteral("P")};
             in.selection.fromArticle = QStringLiteral("BULLONE");
             in.selection.toArticle = QStringLiteral("DADO");
         },
         {"Magazzino| MAGA|MAGAZZINO MAGA", "(Solo articoli sottoscorta)(Solo giacenza > 0))",
          "Tipi art.|\"C\",\"P\"|Classe Prod.|TUTTE|Sottoclasse|TUTTE",
          "Da Articolo|BULLONE  BULLONE M8|Ad Articolo|DADO  DADO M8",
          "BULLONE  BULLONE M8|PZ|4,00|10,00|6,00|2,5000|10,00"}},
    };
    for (const Case& c : cases) {
        WarehouseStockPrintInput in;
        in.selection = both();
        // The number of warehouses on offer decides the heading: two chosen out of two print
        // TUTTI, one out of two prints its code and description.
        in.warehouseCount = 2;
        c.change(in);
        // Emptied for each case, as exactly one document per printout is expected below.
        shown.clear();
        ASSERT_TRUE(PrintGiacenze(*dm, in, true)) << c.what;
        ASSERT_EQ(shown.size(), 1u);
        const QString printed = printedLines(shown.front()).join(QLatin1Char('\n'));
        // The expected texts are fragments of the joined print, so additional lines such as column
        // headings do not fail the test.
        for (const QString& e : c.expected)
            EXPECT_TRUE(printed.contains(e)) << c.what << ": " << e.toStdString() << "\n"
                                             << printed.toStdString();
    }
    // An empty list prints nothing.
    WarehouseStockPrintInput none;
    none.selection = both();
    // A well-formed range that matches no seeded article, so the selection is valid but yields no
    // rows.
    none.selection.fromArticle = none.selection.toArticle = QStringLiteral("ZZZ");
    shown.clear();
    EXPECT_FALSE(PrintGiacenze(*dm, none, true));
    // The return value alone is not enough: the previewer must not have been given an empty
    // document either.
    EXPECT_TRUE(shown.empty());
    report::SetReportPreviewer({});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
