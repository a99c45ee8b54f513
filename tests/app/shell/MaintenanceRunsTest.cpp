/*
 * Runs the maintenance jobs against a test database and checks what they leave behind: table rows,
 * progress reports, messages and the transaction state. The fixture's helpers seed rows through
 * tdb, a job works through the data module dm and reports to a RecordedProgress, and the result is
 * read back through tdb. The clock and the message answers are global, so a test sets them before
 * it starts the job. The rule behind the failure tests is all or nothing: a failing row undoes the
 * whole run, while a transaction opened by the caller stays open.
 */
#include "app/shell/MaintenanceRuns.h"

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quarvo;
using quarvo::test::DataModuleTest;

namespace {
namespace QUARVO_TEST_FILE {

// What the progress window was told.
class RecordedProgress : public RunProgress {
public:
    // Each call adds to the lists, so a job with two phases leaves two captions and two totals in
    // order, while open tells whether the last one was closed.
    void begin(const QString& caption, qint64 total) override {
        captions << caption;
        totals << total;
        open = true;
    }
    // Takes the number of rows done so far and not a step, so after a full run the last value
    // equals the total.
    void advance(qint64 done) override { last = done; }
    void end() override {
        open = false;
        ++ends;
    }
    QStringList captions;
    QList<qint64> totals;
    qint64 last = 0;
    int ends = 0;
    bool open = false;
};

class MaintenanceRunsTest : public DataModuleTest {
protected:
    // A null net becomes SQL NULL, and the discounts are variants so that a case can pass a whole
    // number, a decimal as text or NULL. ULTIMO_IMPORTO is not set here, as filling it is the
    // job's work.
    void link(const char* article, const char* net, const QVariant& d1, const QVariant& d2,
              const QVariant& d3) {
        tdb->exec(QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, "
                                 "ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) "
                                 "values ('F1', ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(article), QString::fromLatin1(article),
                   net ? QVariant(QString::fromLatin1(net)) : QVariant(), d1, d2, d3});
    }
    // A dash means that the link row is not there, which keeps that apart from an amount of zero.
    QString amountOf(const char* article) {
        const auto rows = tdb->query(QStringLiteral("select ULTIMO_IMPORTO from FART1 where CODART = ?"),
                                     {QString::fromLatin1(article)});
        return rows.empty() ? QStringLiteral("-") : rows.front().text(QStringLiteral("ULTIMO_IMPORTO"));
    }
    // These two flags are the source of the alignment: CLAVORO goes to DB_FANTASMA and MOVIMENTA
    // to DB_GEST_PROD of the lines that have the article as their component.
    void article(const char* code, const char* clavoro, const char* movimenta) {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, CLAVORO, MOVIMENTA) values (?, ?, ?)"),
                  {QString::fromLatin1(code), QString::fromLatin1(clavoro), QString::fromLatin1(movimenta)});
    }
    // Lines start with the flags N and P, so a line that the job has changed can be told from one
    // it has left alone.
    void bomLine(const char* parent, const char* child, int seq) {
        tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, "
                                 "DB_FANTASMA, DB_GEST_PROD) values (?, ?, ?, 'N', 'P')"),
                  {QString::fromLatin1(parent), QString::fromLatin1(child), seq});
    }
    void oldBill(const char* parent, const char* child, const char* qta, const char* unit) {
        tdb->exec(QStringLiteral("insert into FART3 (CODART, COMPONENTE, QTA, UNMIS) values (?, ?, ?, ?)"),
                  {QString::fromLatin1(parent), QString::fromLatin1(child), QString::fromLatin1(qta),
                   unit ? QVariant(QString::fromLatin1(unit)) : QVariant()});
    }
    // "padre/figlio/seq/fantasma/gestione" of every line, in parent, child order.
    QStringList bomLines() {
        QStringList out;
        for (const db::Row& r : tdb->query(QStringLiteral(
                 "select * from DISBASE order by DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA")))
            out << QStringList{r.text(QStringLiteral("DB_CODICE_PADRE")).trimmed(),
                               r.text(QStringLiteral("DB_CODICE_FIGLIO")).trimmed(),
                               r.text(QStringLiteral("DB_SEQUENZA")),
                               r.text(QStringLiteral("DB_FANTASMA")).trimmed(),
                               r.text(QStringLiteral("DB_GEST_PROD")).trimmed()}
                       .join(QLatin1Char('/'));
        return out;
    }
    RecordedProgress progress;
};

// ---- supplier-link amounts ----

TEST_F(MaintenanceRunsTest, SupplierLinkAmountsTakeTheThreeDiscountsInCascade) {
    // Each discount applies to what the one before has left: for A2, 100 goes to 90, 81 and 72.9,
    // not to 70. Rounding to five decimals comes at the end, and the amount is read with six. A4
    // goes through 19.33033, 18.90506274 and 18.69710705 to 18.69711, while rounding at each step
    // would give 18.69710. A null discount counts as 0, and a null net price gives 0 and not null.
    struct Case {
        const char* article;
        const char* net;
        QVariant d1, d2, d3;
        const char* amount;
    } cases[] = {
        {"A1", "100", 10, 0, 0, "90.000000"},
        {"A2", "100", 10, 10, 10, "72.900000"},
        {"A3", "33.333333", QStringLiteral("12.5"), QVariant(), QVariant(), "29.166670"},
        {"A4", "19.99", QStringLiteral("3.3"), QStringLiteral("2.2"), QStringLiteral("1.1"), "18.697110"},
        {"A5", nullptr, 10, 0, 0, "0.000000"},
        {"A6", "250", 100, 0, 0, "0.000000"},
    };
    for (const Case& c : cases)
        link(c.article, c.net, c.d1, c.d2, c.d3);
    EXPECT_EQ(RecalcSupplierLinkAmounts(*dm, progress), RunOutcome::Done);
    for (const Case& c : cases)
        EXPECT_EQ(amountOf(c.article), QString::fromLatin1(c.amount)) << c.article;
    EXPECT_EQ(progress.captions, QStringList{"Ricalcolo Importi Scontati per legami Articoli-Fornitori"});
    EXPECT_EQ(progress.totals, QList<qint64>{6});
    EXPECT_EQ(progress.last, 6);
    EXPECT_FALSE(progress.open);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Aggiornamento Effettuato"));
    EXPECT_FALSE(dm->InTransaction());
}

// ---- bills of materials ----

TEST_F(MaintenanceRunsTest, OldBillsBecomeLinesNumberedOverTheWholeRun) {
    oldBill("P1", "C1", "2.5", "KG");
    oldBill("P1", "C2", "1", "NR.");
    oldBill("P2", "C1", "3", nullptr);
    EXPECT_EQ(ImportBillsFromFart3(*dm, progress), RunOutcome::Done);
    const auto rows = tdb->query(QStringLiteral("select * from DISBASE order by DB_SEQUENZA"));
    ASSERT_EQ(rows.size(), 3u);
    QStringList keys;
    for (const db::Row& r : rows)
        keys << r.text(QStringLiteral("DB_CODICE_PADRE")).trimmed() + QLatin1Char('/') +
                    r.text(QStringLiteral("DB_CODICE_FIGLIO")).trimmed() + QLatin1Char('/') +
                    r.text(QStringLiteral("DB_SEQUENZA"));
    // The sequence runs on across parents: the line of P2 gets 3 and does not start again at 1.
    EXPECT_EQ(keys, (QStringList{"P1/C1/1", "P1/C2/2", "P2/C1/3"}));
    const db::Row& first = rows.front();
    // The old bill supplies parent, component, quantity and unit. The other values checked here
    // are constants that the import puts in, among them a date range from 1900 to 4999, wide
    // enough to cover practically any day.
    EXPECT_EQ(first.text(QStringLiteral("DB_POS_DIS")).trimmed(), QString());
    EXPECT_EQ(first.decimal(QStringLiteral("DB_QTA_UTILIZZO")), Decimal::fromString(QStringLiteral("2.5")));
    EXPECT_EQ(first.decimal(QStringLiteral("DB_PERC_SCARTO")), Decimal(0));
    EXPECT_EQ(first.decimal(QStringLiteral("DB_PERC_IMPIEGO")), Decimal(100));
    EXPECT_EQ(first.text(QStringLiteral("DB_FANTASMA")).trimmed(), QStringLiteral("N"));
    EXPECT_EQ(first.text(QStringLiteral("DB_UDM")).trimmed(), QStringLiteral("KG"));
    EXPECT_EQ(first.decimal(QStringLiteral("DB_FAT_CNV")), Decimal(1));
    EXPECT_EQ(first.text(QStringLiteral("DB_GEST_PROD")).trimmed(), QStringLiteral("A"));
    EXPECT_EQ(first.text(QStringLiteral("DB_DISEGNO")).trimmed(), QString());
    EXPECT_EQ(first.date(QStringLiteral("DB_DATA_INI_VAL")), QDate(1900, 1, 1));
    EXPECT_EQ(first.date(QStringLiteral("DB_DATA_FIN_VAL")), QDate(4999, 12, 31));
    EXPECT_EQ(first.date(QStringLiteral("DB_DATA_VAR")), QDate(1900, 1, 1));
    EXPECT_EQ(first.text(QStringLiteral("DB_OPERATORE")).trimmed(), QStringLiteral("USER"));
    // The last row by sequence is P2/C1, whose old unit was NULL; it has to stay NULL and not turn
    // into an empty text.
    EXPECT_TRUE(rows.back().isNull(QStringLiteral("DB_UDM")));
    EXPECT_EQ(progress.captions, QStringList{"FART3 TO DISBASE"});
    EXPECT_EQ(progress.totals, QList<qint64>{3});
}

// Article A carries S and A, so both of its lines turn from N/P to S/A, whatever their parent.
// Article B gives N/E, where only the second flag differs from the starting value.
TEST_F(MaintenanceRunsTest, LinesTakeTheFlagsOfTheirComponentArticle) {
    article("A", "S", "A");
    article("B", "N", "E");
    bomLine("P1", "A", 1);
    bomLine("P2", "A", 1);
    bomLine("P2", "B", 2);
    bomLine("P3", "Z", 1); // a component without its article keeps its flags
    EXPECT_EQ(AlignBillOfMaterialsFlags(*dm, progress), RunOutcome::Done);
    EXPECT_EQ(bomLines(), (QStringList{"P1/A/1/S/A", "P2/A/1/S/A", "P2/B/2/N/E", "P3/Z/1/N/P"}));
    EXPECT_EQ(progress.captions, QStringList{"Ricalcolo costi articoli"});
    // The total matches the two articles, not the four lines.
    EXPECT_EQ(progress.totals, QList<qint64>{2});
}

// ---- a failing row undoes the whole run ----

TEST_F(MaintenanceRunsTest, AFailingRowUndoesTheWholeRunAlsoInsideTheCallersTransaction) {
    // One case per job. The constraint in failOn lets the first row pass and stops the second, so
    // there is work to undo: for the amounts, 90 is below 1000 and 5000 is not. The seed fills the
    // tables, and state reads back what must be unchanged afterwards.
    struct Case {
        const char* what;
        const char* failOn; // a check that the second row breaks
        std::function<void()> seed;
        std::function<RunOutcome(DataModule&, RunProgress&)> run;
        const char* message;
        std::function<QStringList()> state;
    };
    // The lambdas hold the fixture and not the database, so they act on the current tdb even after
    // the loop has replaced it.
    const Case cases[] = {
        {"supplier-link amounts", "alter table FART1 add constraint FAIL_CHECK check (ULTIMO_IMPORTO < 1000)",
         [this] {
             link("A1", "100", 10, 0, 0);
             link("A2", "5000", 0, 0, 0);
         },
         RecalcSupplierLinkAmounts, "Errore aggiornamento Ultimo Importo :",
         [this] {
             return QStringList{amountOf("A1"), amountOf("A2")};
         }},
        {"import from FART3", "alter table DISBASE add constraint FAIL_CHECK check (DB_QTA_UTILIZZO < 1000)",
         [this] {
             oldBill("P1", "C1", "1", "NR.");
             oldBill("P1", "C2", "5000", "NR.");
         },
         ImportBillsFromFart3, "Errore in inserimento DB !", [this] { return bomLines(); }},
        {"flag alignment", "alter table DISBASE add constraint FAIL_CHECK check (DB_GEST_PROD <> 'X')",
         [this] {
             article("A", "S", "A");
             article("B", "S", "X");
             bomLine("P1", "A", 1);
             bomLine("P1", "B", 2);
         },
         AlignBillOfMaterialsFlags, "Errore update distinta:", [this] { return bomLines(); }},
    };
    for (const Case& c : cases) {
        // Each job is tried alone, where it must leave no transaction open, and inside one that
        // the caller has opened, where it may undo only its own changes.
        for (const bool callersTransaction : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (callersTransaction ? " in the caller's transaction" : ""));
            // A fresh database for each case.
            dm.reset();
            // The order matters: the data module was opened on the old database and is dropped
            // before it, and the new module can be opened only once the new program file exists.
            tdb = std::make_unique<quarvo::test::TestDatabase>();
            dm = std::make_unique<DataModule>();
            ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
            tdb->exec(QString::fromLatin1(c.failOn));
            c.seed();
            const QStringList before = c.state();
            Messages::clear();
            if (callersTransaction) {
                // These calls return an empty string on success, so the comparison with QString()
                // checks that they worked.
                ASSERT_EQ(dm->BeginDbTransaction(), QString());
                ASSERT_EQ(
                    dm->ExecSql(QString(), QStringLiteral("insert into FART2 (CODART) values ('CALLER')")),
                    QString());
            }
            RecordedProgress p;
            EXPECT_EQ(c.run(*dm, p), RunOutcome::Failed);
            EXPECT_TRUE(Messages::lastText().startsWith(QString::fromLatin1(c.message)))
                << Messages::lastText().toStdString();
            EXPECT_FALSE(p.open);
            EXPECT_EQ(dm->InTransaction(), callersTransaction);
            if (callersTransaction) {
                // The caller's own work is still there, and its transaction goes on.
                EXPECT_EQ(dm->CommitDbTransaction(), QString());
                EXPECT_EQ(tdb->query(QStringLiteral("select 1 from FART2 where CODART = 'CALLER'")).size(),
                          1u);
            }
            // Read after the caller's commit, so a half-done change that the job had left in that
            // transaction would now be stored and show up here.
            EXPECT_EQ(c.state(), before);
        }
    }
}

// ---- cost history ----

TEST_F(MaintenanceRunsTest, CostHistoryIsRefusedInsideATransaction) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, PZ_STD) values ('ART1', 10)"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    bool asked = false;
    EXPECT_EQ(PopulateCostHistory(*dm, progress,
                                  [&asked](const DateRange& r) {
                                      asked = true;
                                      return std::optional<DateRange>(r);
                                  }),
              RunOutcome::NotStarted);
    // The refusal comes before the question for the range, so nobody is asked for dates that would
    // not be used.
    EXPECT_FALSE(asked);
    EXPECT_EQ(Messages::shownTexts(), QStringList{"Transazione in corso. Impossibile proseguire"});
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_TRUE(progress.captions.isEmpty());
    dm->RollbackDbTransaction();
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FARTSTOPC")).empty());
}

TEST_F(MaintenanceRunsTest, CostHistoryFromPurchaseDocumentsThenFromTodaysArticles) {
    // Today is set to 20 April 2024. It dates the rows of the second phase and gives the end of
    // the proposed range, which is the day before.
    Clock::setFixed(QDateTime(QDate(2024, 4, 20), QTime(10, 30)));
    tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, CAUSALE) values ('FAC', 'ACQ')"));
    tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, CAUSALE) values ('FTV', 'VEN')"));
    struct Line {
        const char* type;
        const char* day;
        const char* number;
        const char* article;
        const char* amount;
        const char* qty;
    } lines[] = {
        {"FAC", "2024-03-01", "A1", "ART1", "50", "2"},   // 25 per piece
        {"FAC", "2024-03-05", "A2", "ART2", "10", "4"},   // 2.5 per piece
        {"FAC", "2024-03-05", "A2", "ART3", "30", "0"},   // no quantity: no unit cost
        {"FAC", "2024-03-06", "FSV3", "ART1", "99", "1"}, // provisional number
        {"FTV", "2024-03-07", "V1", "ART1", "77", "1"},   // a sale
        {"FAC", "2024-04-02", "A9", "ART1", "88", "1"},   // after the range
    };
    int progressive = 0;
    for (const Line& l : lines)
        tdb->exec(QStringLiteral("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                                 "CODART, IMPORTO, QTA) values (?, 'F1', ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(l.type), QDate::fromString(QString::fromLatin1(l.day), Qt::ISODate),
                   QString::fromLatin1(l.number), ++progressive, QString::fromLatin1(l.article),
                   QString::fromLatin1(l.amount), QString::fromLatin1(l.qty)});
    // History already there: inside the range (deleted on Yes), and after it (kept).
    tdb->exec(
        QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD) values ('ART9', '2024-03-10', 7)"));
    tdb->exec(
        QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD) values ('ART9', '2024-04-10', 8)"));
    // The six values all differ, so one copied into the wrong column shows up in the result line.
    tdb->exec(QStringLiteral("insert into FART2 (CODART, PZ_STD, COSTOLA, COSTOCP, COSTOIN, PZ_LISTINO, "
                             "PZ_IMPONIBILE) values ('ART1', 20, 1, 2, 23, 50, 41)"));

    std::optional<DateRange> preset;
    // Has to be set before the call. Yes lets the job delete the old history within the chosen
    // range.
    Messages::setNextAnswer(Messages::Answer::Yes);
    EXPECT_EQ(PopulateCostHistory(
                  *dm, progress,
                  [&preset](const DateRange& r) {
                      preset = r;
                      // The callback gets the proposed range and returns the chosen one. The job
                      // must go by the second: the proposal runs to 19 April and would have taken
                      // in the document of 2 April.
                      return std::optional<DateRange>(DateRange{QDate(2024, 3, 1), QDate(2024, 3, 31)});
                  }),
              RunOutcome::Done);
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->from, QDate(1900, 1, 1));
    EXPECT_EQ(preset->to, QDate(2024, 4, 19));

    QStringList history;
    for (const db::Row& r : tdb->query(QStringLiteral("select * from FARTSTOPC order by DATA_VAR, CODART")))
        history << QStringList{r.text(QStringLiteral("CODART")).trimmed(),
                               r.date(QStringLiteral("DATA_VAR")).toString(Qt::ISODate),
                               r.decimal(QStringLiteral("PZ_STD")).normalized().toString(),
                               r.decimal(QStringLiteral("COSTOLA")).normalized().toString(),
                               r.decimal(QStringLiteral("COSTOCP")).normalized().toString(),
                               r.decimal(QStringLiteral("COSTOIN")).normalized().toString(),
                               r.decimal(QStringLiteral("PZ_LISTINO")).normalized().toString(),
                               r.decimal(QStringLiteral("PZ_IMPONIBILE")).normalized().toString()}
                       .join(QLatin1Char('|'));
    // ART1 comes from 50 / 2 = 25 and ART2 from 10 / 4 = 2.5; the unit cost goes to PZ_STD and
    // COSTOIN, and the other columns get 0. ART9 has lost its March row and kept the April one,
    // which lies after the range. The last line is the second phase: the six values of FART2 under
    // today's date.
    EXPECT_EQ(history, (QStringList{
                           "ART1|2024-03-01|25|0|0|25|0|0",
                           "ART2|2024-03-05|2.5|0|0|2.5|0|0",
                           "ART9|2024-04-10|8|0|0|0|0|0",
                           "ART1|2024-04-20|20|1|2|23|50|41",
                       }));
    // The counts are of articles that get a row: ART1 and ART2 in the first phase, without ART3,
    // then the single article in FART2.
    EXPECT_EQ(progress.captions, (QStringList{"Storico Costi Articoli da Documenti-(2 Art.)",
                                              "Storico Costi Articoli-(1 Art.)"}));
    EXPECT_FALSE(progress.open);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Operazione Conclusa correttamente"));
    EXPECT_FALSE(dm->InTransaction());

    // Run again: the rows of the day are updated, not doubled.
    tdb->exec(QStringLiteral("update FART2 set PZ_STD = 21"));
    Messages::clear();
    // With No, the rows already in the range stay, and the second run must still not double them.
    Messages::setNextAnswer(Messages::Answer::No);
    EXPECT_EQ(PopulateCostHistory(
                  *dm, progress,
                  [](const DateRange&) {
                      return std::optional<DateRange>(DateRange{QDate(2024, 3, 1), QDate(2024, 3, 31)});
                  }),
              RunOutcome::Done);
    const auto today = tdb->query(
        QStringLiteral("select PZ_STD from FARTSTOPC where CODART = 'ART1' and DATA_VAR = '2024-04-20'"));
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today.front().decimal(QStringLiteral("PZ_STD")), Decimal(21));
    // Two purchase rows, the April row of ART9 and today's row of ART1: still four, as after the
    // first run.
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from FARTSTOPC")).size(), 4u);
}

TEST_F(MaintenanceRunsTest, CostHistoryFailureRollsBackBothPhases) {
    Clock::setFixed(QDateTime(QDate(2024, 4, 20), QTime(10, 30)));
    tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, CAUSALE) values ('FAC', 'ACQ')"));
    // This document passes the first phase with 50 / 2 = 25, below the limit of the constraint
    // added further on. The second phase then fails on ART2 with 5000, and the row of the first
    // phase must go with it.
    tdb->exec(
        QStringLiteral("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, "
                       "IMPORTO, QTA) values ('FAC', 'F1', '2024-03-01', 'A1', 1, 'ART1', 50, 2)"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, PZ_STD) values ('ART1', 20)"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, PZ_STD) values ('ART2', 5000)"));
    tdb->exec(QStringLiteral("alter table FARTSTOPC add constraint FAIL_CHECK check (PZ_STD < 1000)"));
    EXPECT_EQ(
        PopulateCostHistory(*dm, progress, [](const DateRange& r) { return std::optional<DateRange>(r); }),
        RunOutcome::Failed);
    const QStringList shown = Messages::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Errore inserimento in storico ad Oggi")))
        << shown.at(0).toStdString();
    EXPECT_EQ(shown.at(1), QStringLiteral("Operazione Conclusa CON ERRORI"));
    // An empty table shows that both phases stand or fall together.
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FARTSTOPC")).empty());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_FALSE(progress.open);
}

// ---- upgrade ----

TEST(MaintenanceTablesUpgrade, OlderDatabaseGetsTheCostHistoryAndTheOldBills) {
    quarvo::test::TestDatabase tdb;
    // Dropping the two tables puts the schema into the state of an older database, and the
    // migration has to create both again.
    tdb.exec(QStringLiteral("drop table FARTSTOPC"));
    tdb.exec(QStringLiteral("drop table FART3"));
    tdb.applyMigration(QStringLiteral("0014_cost_history_and_old_bills.sql"));
    tdb.exec(
        QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD) values ('A', '2024-01-02', 1.5)"));
    // The table allows one row per article and day, so the same pair a second time must be refused
    // by the database itself.
    EXPECT_THROW(
        tdb.exec(QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR) values ('A', '2024-01-02')")),
        db::DbError);
    tdb.exec(QStringLiteral("insert into FART3 (CODART, COMPONENTE, QTA, UNMIS) values ('P', 'C', 2, 'KG')"));
    EXPECT_EQ(tdb.query(QStringLiteral("select 1 from FART3")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
