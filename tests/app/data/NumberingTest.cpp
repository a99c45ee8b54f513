// Drawing numbers from FNUMDOC (production orders, provisional and definitive document numbers)
// and keeping its series, settling job orders with their order lines, and the quantity still to
// produce for an order line.
#include "app/data/Numbering.h"
#include "app/data/DataModule.h"
#include "app/records/FirmRecords.h"
#include "app/records/ProductionRecords.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <algorithm>
#include <set>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class NumberingTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                                 "VALUES ('XOP', 'XOP', 41, 0)"));
    }
    qint64 counter(const QString& code = QStringLiteral("XOP")) const {
        auto rows =
            tdb->query(QStringLiteral("SELECT ND_PROGRESSIVO FROM FNUMDOC WHERE ND_CODICE = ?"), {code});
        return rows.empty() ? -1 : rows.front().integer(QStringLiteral("ND_PROGRESSIVO"));
    }
    // Counts the pauses instead of sleeping; `onPause` runs at each.
    RetryPause countingPause(std::function<void()> onPause = {}) {
        return [this, onPause](int ms) {
            pauses.push_back(ms);
            if (onPause) onPause();
        };
    }
    std::vector<int> pauses;
};

TEST_F(NumberingTest, DrawGivesPrefixAndNextNumberAndStoresIt) {
    EXPECT_EQ(NextDocumentNumber(*dm, QStringLiteral("XOP"), countingPause()), QStringLiteral("XOP42"));
    EXPECT_EQ(counter(), 42); // committed: another attachment sees it
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(Messages::shownTexts().isEmpty());

    // Inside the caller's transaction the draw belongs to it: a rollback gives the number back.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_EQ(NextDocumentNumber(*dm, QStringLiteral("XOP"), countingPause()), QStringLiteral("XOP43"));
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(counter(), 42);
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(counter(), 42);
}

TEST_F(NumberingTest, MissingSeriesWritesNothing) {
    EXPECT_EQ(NextDocumentNumber(*dm, QStringLiteral("ZZZ"), countingPause()), std::nullopt);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("FATAL:Numerazione assente per:ZZZ"));
    EXPECT_EQ(counter(), 41);
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT ND_CODICE FROM FNUMDOC WHERE ND_CODICE = 'ZZZ'")).empty());
    EXPECT_TRUE(pauses.empty());
}

TEST_F(NumberingTest, RowHeldByAnotherWorkstationIsRetriedSixTimesThenRefused) {
    auto other = tdb->attach();
    auto otherTx = other->begin();
    other->execute(*otherTx,
                   QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = 50 WHERE ND_CODICE = 'XOP'"));

    EXPECT_EQ(NextDocumentNumber(*dm, QStringLiteral("XOP"), countingPause()), std::nullopt);
    EXPECT_EQ(pauses, std::vector<int>(6, 1000));
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{QStringLiteral("Errore in generazione numerazione per:XOP")});
    EXPECT_FALSE(dm->InTransaction());

    otherTx->rollback();
    EXPECT_EQ(counter(), 41);
}

TEST_F(NumberingTest, TwoWorkstationsNeverGetTheSameNumber) {
    // The second workstation: a data module of its own on the same database.
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));
    std::vector<QString> drawn;
    const auto draw = [&](DataModule& station, const RetryPause& pause) {
        const std::optional<QString> number = NextDocumentNumber(station, QStringLiteral("XOP"), pause);
        EXPECT_TRUE(number.has_value());
        drawn.push_back(number.value_or(QString()));
    };

    // The first workstation holds its draw in an open transaction; the second one waits for
    // the row and, once the first commits during its pause, gets the following number.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    draw(*dm, countingPause());
    draw(other, countingPause([&] { EXPECT_EQ(dm->CommitDbTransaction(), QString()); }));
    EXPECT_EQ(pauses.size(), 1u);

    // Then interleaved: the second workstation draws and holds its transaction; the first one
    // finds the row busy until the other commits.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(other.BeginDbTransaction(), QString());
        draw(other, countingPause());
        draw(*dm, countingPause([&] { EXPECT_EQ(other.CommitDbTransaction(), QString()); }));
    }
    EXPECT_FALSE(other.InTransaction());
    EXPECT_EQ(pauses.size(), 6u);
    const std::set<QString> unique(drawn.begin(), drawn.end());
    EXPECT_EQ(unique.size(), drawn.size());
    EXPECT_EQ(drawn.front(), QStringLiteral("XOP42"));
    EXPECT_EQ(drawn.back(), QStringLiteral("XOP53"));
    EXPECT_EQ(counter(), 53);
}

// ---- document numbers ----

const QString BusyQuestion =
    QStringLiteral("Risorsa Numerazioni in uso da altro utente.\r\nRiprova [YES]\r\nAnnulla [NO]");

class DocNumberingTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // As the series card leaves them: a prefix, or the single blank of a new series.
        series(QStringLiteral("FAT"), QStringLiteral("F/"), 41, 9);
        series(QStringLiteral("BOL"), QStringLiteral(" "), 0, 0);
    }
    void series(const QString& code, const QString& prefix, int progressivo, int fittizio) const {
        tdb->exec(QStringLiteral("INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                                 "VALUES (?, ?, ?, ?)"),
                  {code, prefix, progressivo, fittizio});
    }
    // "progressivo/fittizio" as committed, the provisional counter where the draws keep it.
    QString counters(const QString& code) const {
        const auto rows = tdb->query(
            QStringLiteral("SELECT N.ND_PROGRESSIVO, COALESCE(F.NF_FITTIZIO, N.ND_FITTIZIO) AS ND_FITTIZIO "
                           "FROM FNUMDOC N LEFT JOIN FNUMDOC_FSV F ON F.NF_CODICE = N.ND_CODICE "
                           "WHERE N.ND_CODICE = ?"),
            {code});
        return rows.empty() ? QString()
                            : QStringLiteral("%1/%2")
                                  .arg(rows[0].integer(QStringLiteral("ND_PROGRESSIVO")))
                                  .arg(rows[0].integer(QStringLiteral("ND_FITTIZIO")));
    }
    RetryPause countingPause(std::function<void()> onPause = {}) {
        return [this, onPause](int ms) {
            pauses.push_back(ms);
            if (onPause) onPause();
        };
    }
    std::vector<int> pauses;
};

TEST_F(DocNumberingTest, ProvisionalAndDefinitiveNumbersComeFromTheirCounters) {
    struct Case {
        const char* code;
        DocNumberKind kind;
        const char* number;
        const char* counters; // after the draw
    } cases[] = {
        {"FAT", DocNumberKind::Definitive, "F/42", "42/9"},
        {"FAT", DocNumberKind::Provisional, "FSV10", "42/10"},
        {"BOL", DocNumberKind::Definitive, "1", "1/0"}, // a blank prefix: the bare digits
        {"BOL", DocNumberKind::Provisional, "FSV1", "1/1"},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const auto number = c.kind == DocNumberKind::Definitive
                                ? GetDefinitiveNumDoc(*dm, code, countingPause())
                                : GetProvisionalNumDoc(*dm, code, countingPause());
        EXPECT_EQ(number, QString::fromLatin1(c.number));
        // Drawn with no transaction open: committed at once.
        EXPECT_EQ(counters(code), QString::fromLatin1(c.counters)) << c.number;
    }
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(Messages::shown().empty());

    // The definitive number drawn by an archive that is then rolled back is given again.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_EQ(GetDefinitiveNumDoc(*dm, QStringLiteral("FAT"), countingPause()), QStringLiteral("F/43"));
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(GetDefinitiveNumDoc(*dm, QStringLiteral("FAT"), countingPause()), QStringLiteral("F/43"));
    // Production orders draw from the same counter.
    EXPECT_EQ(NextDocumentNumber(*dm, QStringLiteral("FAT"), countingPause()), QStringLiteral("F/44"));
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("44/10"));
}

TEST_F(DocNumberingTest, TwoWorkstationsDrawDistinctNumbersAndDefinitiveOnesWithoutGaps) {
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));
    std::vector<QString> definitive;
    std::vector<QString> provisional;
    // Each archive holds its definitive number in its open transaction; the other workstation
    // meanwhile creates a document (its provisional number comes at once) and archives it too,
    // finding the series busy until the first one commits during its pause.
    DataModule* stations[] = {dm.get(), &other};
    for (int i = 0; i < 6; ++i) {
        DataModule& first = *stations[i % 2];
        DataModule& second = *stations[(i + 1) % 2];
        ASSERT_EQ(first.BeginDbTransaction(), QString());
        definitive.push_back(
            GetDefinitiveNumDoc(first, QStringLiteral("FAT"), countingPause()).value_or(QStringLiteral("-")));
        const RetryPause commitFirst = countingPause([&] {
            if (first.InTransaction()) {
                EXPECT_EQ(first.CommitDbTransaction(), QString());
            }
        });
        provisional.push_back(
            GetProvisionalNumDoc(second, QStringLiteral("FAT"), commitFirst).value_or(QStringLiteral("-")));
        EXPECT_TRUE(first.InTransaction()); // never waited for
        ASSERT_EQ(second.BeginDbTransaction(), QString());
        definitive.push_back(
            GetDefinitiveNumDoc(second, QStringLiteral("FAT"), commitFirst).value_or(QStringLiteral("-")));
        ASSERT_EQ(second.CommitDbTransaction(), QString());
    }
    std::vector<QString> expected;
    for (int n = 42; n < 54; ++n)
        expected.push_back(QStringLiteral("F/%1").arg(n));
    EXPECT_EQ(definitive, expected);
    EXPECT_EQ(std::set<QString>(provisional.begin(), provisional.end()).size(), provisional.size());
    EXPECT_EQ(std::count(provisional.begin(), provisional.end(), QStringLiteral("-")), 0);
    EXPECT_EQ(pauses.size(), 6u); // the busy series met once per round, by the second archive
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("53/15"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DocNumberingTest, HeldCounterIsReportedAtOnceRetriedAndLeftToTheOperator) {
    // Another workstation holds the series row (a save with its definitive number still open)
    // and the provisional counter (a document being opened).
    ASSERT_EQ(GetProvisionalNumDoc(*dm, QStringLiteral("FAT"), countingPause()), QStringLiteral("FSV10"));
    auto otherWorkstation = tdb->attach();
    auto held = otherWorkstation->begin();
    otherWorkstation->execute(*held,
                              QStringLiteral("UPDATE FNUMDOC SET ND_PREFISSO = 'X' WHERE ND_CODICE = 'FAT'"));
    otherWorkstation->execute(
        *held, QStringLiteral("UPDATE FNUMDOC_FSV SET NF_FITTIZIO = NF_FITTIZIO WHERE NF_CODICE = 'FAT'"));

    // The procedure answers -2 on its second row instead of waiting for the row.
    for (const char* procedure : {"GetNumDocReal", "GetNumDocFalse"}) {
        auto tx = dm->DB1().begin();
        const auto rows =
            dm->DB1().query(*tx, QStringLiteral("SELECT * FROM %1('FAT')").arg(QLatin1String(procedure)));
        tx->rollback();
        ASSERT_EQ(rows.size(), 2u) << procedure;
        EXPECT_EQ(rows[1].integer(rows[1].columnName(2)), -2) << procedure;
    }

    // Six silent attempts one second apart, then the question; "Riprova" starts six more.
    Messages::setNextAnswer(Messages::Answer::Yes);
    Messages::setNextAnswer(Messages::Answer::No);
    EXPECT_EQ(GetDefinitiveNumDoc(*dm, QStringLiteral("FAT"), countingPause()), std::nullopt);
    EXPECT_EQ(pauses, std::vector<int>(12, 1000));
    EXPECT_EQ(Messages::shownTexts(), (QStringList{BusyQuestion, BusyQuestion}));
    EXPECT_FALSE(dm->InTransaction());

    pauses.clear();
    EXPECT_EQ(TryGetProvisionalNumDoc(*dm, QStringLiteral("FAT"), countingPause()), std::nullopt);
    EXPECT_EQ(pauses.size(), 6u);
    held->rollback();
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("41/10"));
    // Once the counter is free the next attempt draws.
    EXPECT_EQ(GetProvisionalNumDoc(*dm, QStringLiteral("FAT"), countingPause()), QStringLiteral("FSV11"));
}

// Inside an open transaction a busy series is not asked about: the operator would keep the
// transaction's rows held while deciding. One cycle, and its owner decides.
TEST_F(DocNumberingTest, ABusySeriesIsNotAskedAboutInsideAnOpenTransaction) {
    auto otherWorkstation = tdb->attach();
    auto held = otherWorkstation->begin();
    otherWorkstation->execute(*held,
                              QStringLiteral("UPDATE FNUMDOC SET ND_PREFISSO = 'X' WHERE ND_CODICE = 'FAT'"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    Messages::setNextAnswer(Messages::Answer::Yes);
    EXPECT_EQ(GetDefinitiveNumDoc(*dm, QStringLiteral("FAT"), countingPause()), std::nullopt);
    EXPECT_EQ(pauses, std::vector<int>(6, 1000));
    EXPECT_TRUE(Messages::shown().empty());
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    held->rollback();
}

// A save holding its definitive number through the print keeps no one from opening documents
// of the series: the provisional counter is not on the series row.
TEST_F(DocNumberingTest, ProvisionalNumbersAreDrawnWhileASaveHoldsTheSeries) {
    auto otherWorkstation = tdb->attach();
    auto held = otherWorkstation->begin();
    otherWorkstation->execute(
        *held, QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = 42 WHERE ND_CODICE = 'FAT'"));
    EXPECT_EQ(GetProvisionalNumDoc(*dm, QStringLiteral("FAT"), countingPause()), QStringLiteral("FSV10"));
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(GetNumerazione(*dm, QStringLiteral("FAT"))->ND_FITTIZIO, 10);
    held->commit();
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("42/10"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DocNumberingTest, OnlyASecondRowWithoutStatusMinusTwoGivesANumber) {
    // The procedure as another database might answer; installed through the program's own
    // connection, so that it prepares the new one.
    const auto install = [&](const char* rows) {
        const QString ddl =
            QStringLiteral("CREATE OR ALTER PROCEDURE GETNUMDOCREAL (CODICE VARCHAR(50)) RETURNS "
                           "(NUMERO INTEGER, PREFISSO VARCHAR(10), STATO INTEGER) AS BEGIN %1 END")
                .arg(QString::fromLatin1(rows));
        ASSERT_EQ(dm->ExecSql(QString(), ddl), QString());
    };
    struct Case {
        const char* rows;
        const char* number; // nullptr: no number
    } cases[] = {
        {"NUMERO = 5; PREFISSO = 'A'; STATO = 0; SUSPEND;", nullptr},
        {"NUMERO = 0; STATO = 0; SUSPEND; NUMERO = 5; PREFISSO = 'A'; STATO = -2; SUSPEND;", nullptr},
        {"NUMERO = 0; STATO = 0; SUSPEND; NUMERO = 5; PREFISSO = 'A'; STATO = 0; SUSPEND;", "A5"},
        {"NUMERO = 0; STATO = 0; SUSPEND; NUMERO = 5; PREFISSO = ''; STATO = 0; SUSPEND; SUSPEND;", "5"},
    };
    for (const Case& c : cases) {
        install(c.rows);
        pauses.clear();
        const auto number = TryGetDefinitiveNumDoc(*dm, QStringLiteral("FAT"), countingPause());
        if (c.number) {
            EXPECT_EQ(number, QString::fromLatin1(c.number));
            EXPECT_TRUE(pauses.empty());
        } else {
            EXPECT_EQ(number, std::nullopt) << c.rows;
            EXPECT_EQ(pauses.size(), 6u) << c.rows;
        }
    }
    EXPECT_TRUE(Messages::shown().empty());
}

// The draw of a batch that tells the operator itself: nothing shown, the number or why none came.
TEST_F(DocNumberingTest, ADrawShowsNothingAndSaysWhyNoNumberCame) {
    // In the caller's transaction: given back with it.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    DrawnNumber draw = DrawNumDoc(*dm, QStringLiteral("FAT"), DocNumberKind::Definitive, 5, countingPause());
    EXPECT_EQ(draw.number, QStringLiteral("F/42"));
    EXPECT_EQ(draw.failure, DrawnNumber::Failure::None);
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("41/9"));

    draw = DrawNumDoc(*dm, QStringLiteral("ZZZ"), DocNumberKind::Definitive, 5, countingPause());
    EXPECT_EQ(draw.number, std::nullopt);
    EXPECT_EQ(draw.failure, DrawnNumber::Failure::SeriesMissing);

    // Held by another workstation: the attempts asked for, a pause between two of them.
    auto otherWorkstation = tdb->attach();
    auto held = otherWorkstation->begin();
    otherWorkstation->execute(*held,
                              QStringLiteral("UPDATE FNUMDOC SET ND_PREFISSO = 'X' WHERE ND_CODICE = 'FAT'"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    draw = DrawNumDoc(*dm, QStringLiteral("FAT"), DocNumberKind::Definitive, 5, countingPause());
    EXPECT_EQ(draw.number, std::nullopt);
    EXPECT_EQ(draw.failure, DrawnNumber::Failure::NotDrawn);
    EXPECT_EQ(pauses, std::vector<int>(4, 1000));
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    held->rollback();
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DocNumberingTest, MissingSeriesIsShownAtEachCycleUntilTheOperatorGivesUp) {
    const QString fatal = QStringLiteral("FATAL:Numerazione per:ZZZ: non codificata !");
    EXPECT_EQ(TryGetDefinitiveNumDoc(*dm, QStringLiteral("ZZZ"), countingPause()), std::nullopt);
    EXPECT_EQ(Messages::shownTexts(), QStringList{fatal});

    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::Yes);
    Messages::setNextAnswer(Messages::Answer::No);
    EXPECT_EQ(GetProvisionalNumDoc(*dm, QStringLiteral("ZZZ"), countingPause()), std::nullopt);
    EXPECT_EQ(Messages::shownTexts(), (QStringList{fatal, BusyQuestion, fatal, BusyQuestion}));
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT ND_CODICE FROM FNUMDOC WHERE ND_CODICE = 'ZZZ'")).empty());
}

TEST_F(DocNumberingTest, SeriesChangedByTheOperatorOnlyOverWhatTheyRead) {
    auto read = GetNumerazione(*dm, QStringLiteral("FAT"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ND_PREFISSO, QStringLiteral("F/"));
    records::TFNUMDOCRecord changed = *read;
    changed.ND_PREFISSO = QStringLiteral("FT");
    changed.ND_PROGRESSIVO = 100;
    changed.ND_FITTIZIO = 0;

    // Another workstation archives a document meanwhile: writing the old counter back would
    // give its number again.
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));
    ASSERT_EQ(GetDefinitiveNumDoc(other, QStringLiteral("FAT"), countingPause()), QStringLiteral("F/42"));
    EXPECT_EQ(
        UpdateNumerazione(*dm, *read, changed),
        QStringLiteral("Numerazione modificata da un'altra postazione nel frattempo: uscire e riprovare"));
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("42/9"));

    read = GetNumerazione(*dm, QStringLiteral("FAT"));
    ASSERT_TRUE(read);
    EXPECT_EQ(UpdateNumerazione(*dm, *read, changed), QString());
    // The provisional counter is the database's own.
    EXPECT_EQ(counters(QStringLiteral("FAT")), QStringLiteral("100/9"));
    EXPECT_EQ(GetDefinitiveNumDoc(other, QStringLiteral("FAT"), countingPause()), QStringLiteral("FT101"));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(GetNumerazione(*dm, QStringLiteral("ZZZ")), std::nullopt);
}

// A database made before the numbering procedures gains them at start.
TEST(NumberingSchema, EarlierDatabaseGainsTheProcedures) {
    TestDatabase tdb;
    tdb.exec(QStringLiteral("DROP PROCEDURE GETNUMDOCREAL"));
    tdb.exec(QStringLiteral("DROP PROCEDURE GETNUMDOCFALSE"));
    tdb.applyMigration(QStringLiteral("0009_numbering_procedures.sql"));
    tdb.exec(QStringLiteral("INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                            "VALUES ('BOL', 'B', 0, 0)"));
    auto d = tdb.attach();
    auto tx = d->begin();
    for (const char* procedure : {"GetNumDocReal", "GetNumDocFalse"}) {
        const auto rows =
            d->query(*tx, QStringLiteral("SELECT * FROM %1('BOL')").arg(QLatin1String(procedure)));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].integer(QStringLiteral("NUMERO")), 1);
        EXPECT_EQ(rows[1].text(QStringLiteral("PREFISSO")), QStringLiteral("B"));
        EXPECT_EQ(rows[1].integer(QStringLiteral("STATO")), 0);
    }
    tx->commit();
}

class SettlementTest : public DataModuleTest {
protected:
    const QDate orderDate{2024, 5, 10};
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("INSERT INTO FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) "
                                 "VALUES ('OCL', 'C001', ?, 'OC7', 'N')"),
                  {orderDate});
        for (int line : {1, 2}) {
            tdb->exec(
                QStringLiteral("INSERT INTO FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                               "DOCUMENTATA, CODART, QTA, QTACONS) VALUES ('OCL', 'C001', ?, 'OC7', ?, 'N', "
                               "'ART', ?, 0)"),
                {orderDate, line,
                 QVariant::fromValue(Decimal::fromString(QStringLiteral("2.5")) * Decimal(line))});
            tdb->exec(
                QStringLiteral("INSERT INTO FCOMMESSE (CM_NUMERO, CM_DATA, CM_PRIORITA, CM_QTA_RICHIESTA, "
                               "CM_QTA_SALDATA, CM_TIPOORD, CM_DATAORD, CM_NUMORD, CM_RIGORD, CM_C_CLIFOR) "
                               "VALUES (?, ?, 1, ?, 0, 'OCL', ?, 'OC7', ?, 'C001')"),
                {QStringLiteral("J%1").arg(line), QDate(2024, 5, 12),
                 QVariant::fromValue(Decimal::fromString(QStringLiteral("2.5")) * Decimal(line)), orderDate,
                 line});
        }
    }
    JobOrderSettlement job(int line) const {
        JobOrderSettlement j;
        j.cm_numero = QStringLiteral("J%1").arg(line);
        j.cm_data = QDate(2024, 5, 12);
        j.cm_priorita = 1;
        j.cm_tipoord = QStringLiteral("OCL");
        j.cm_numord = QStringLiteral("OC7");
        j.cm_dataord = orderDate;
        j.cm_rigord = line;
        j.cm_c_clifor = QStringLiteral("C001");
        return j;
    }
    QString headState() const {
        return tdb->query(QStringLiteral("SELECT DOCUMENTATA FROM FTORD"))
            .front()
            .text(QStringLiteral("DOCUMENTATA"));
    }
    // "S/2.5000" for each line, in order.
    QStringList lineStates() const {
        QStringList out;
        for (const auto& r :
             tdb->query(QStringLiteral("SELECT DOCUMENTATA, QTACONS FROM FDORD ORDER BY PROGRESSIVO")))
            out << r.text(QStringLiteral("DOCUMENTATA")) + QLatin1Char('/') +
                       r.decimal(QStringLiteral("QTACONS")).toString();
        return out;
    }
    QString settled(int line) const {
        return tdb
            ->query(QStringLiteral("SELECT CM_QTA_SALDATA FROM FCOMMESSE WHERE CM_NUMERO = ?"),
                    {QStringLiteral("J%1").arg(line)})
            .front()
            .decimal(QStringLiteral("CM_QTA_SALDATA"))
            .toString();
    }
};

TEST_F(SettlementTest, LastOpenLineSettlesTheHead) {
    ASSERT_TRUE(SettleJobOrderAndOrderLine(*dm, job(1)));
    EXPECT_EQ(settled(1), QStringLiteral("2.5000"));
    EXPECT_EQ(settled(2), QStringLiteral("0.0000"));
    EXPECT_EQ(lineStates(), (QStringList{QStringLiteral("S/2.5000"), QStringLiteral("N/0.0000")}));
    EXPECT_EQ(headState(), QStringLiteral("N"));

    // The second as the document editors hand it over, as a job-order record.
    records::TFCOMMESSARecord rec;
    rec.cm_numero = QStringLiteral("J2");
    rec.cm_data = QDateTime(QDate(2024, 5, 12), QTime(0, 0));
    rec.cm_priorita = 1;
    rec.cm_tipoord = QStringLiteral("OCL");
    rec.cm_numord = QStringLiteral("OC7");
    rec.cm_dataord = QDateTime(orderDate, QTime(0, 0));
    rec.cm_rigord = 2;
    rec.cm_c_clifor = QStringLiteral("C001");
    ASSERT_TRUE(SettleJobOrderAndOrderLine(*dm, JobOrderSettlementOf(rec)));
    EXPECT_EQ(lineStates(), (QStringList{QStringLiteral("S/2.5000"), QStringLiteral("S/5.0000")}));
    EXPECT_EQ(headState(), QStringLiteral("S"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(SettlementTest, RunsInTheCallersTransaction) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(SettleJobOrderAndOrderLine(*dm, job(1)));
    ASSERT_TRUE(SettleJobOrderAndOrderLine(*dm, job(2)));
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(headState(), QStringLiteral("N")); // nothing committed yet
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(settled(1), QStringLiteral("0.0000"));
    EXPECT_EQ(lineStates(), (QStringList{QStringLiteral("N/0.0000"), QStringLiteral("N/0.0000")}));
}

TEST_F(SettlementTest, BusyOrderLineTellsToSettleByHandAndLeavesNothingHalfDone) {
    auto other = tdb->attach();
    auto tx = other->begin();
    other->execute(*tx, QStringLiteral("UPDATE FDORD SET QTAESE = 1 WHERE PROGRESSIVO = 1"));

    EXPECT_FALSE(SettleJobOrderAndOrderLine(*dm, job(1)));
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Errore aggiornamento ordine : saldare l'ordine manualmente"));
    tx->rollback();
    // Its own transaction is rolled back whole: the job order is not left settled alone.
    EXPECT_EQ(settled(1), QStringLiteral("0.0000"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(SettlementTest, OpenProductionQuantity) {
    const auto schedule = [&](int line, const char* qta, const char* vers, const char* saldato,
                              const char* art) {
        tdb->exec(
            QStringLiteral("INSERT INTO FSPRODUZ (PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, "
                           "PS_PROGRESSIVO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) "
                           "VALUES ('OCL', 'C001', ?, 'OC7', ?, ?, ?, ?, ?)"),
            {orderDate, line, QString::fromLatin1(art),
             QVariant::fromValue(Decimal::fromString(QString::fromLatin1(qta))),
             QVariant::fromValue(Decimal::fromString(QString::fromLatin1(vers))),
             QString::fromLatin1(saldato)});
    };
    schedule(1, "10", "3.5", "N", "ART");
    schedule(1, "4", "1", "N", "ART");
    schedule(1, "8", "0", "S", "ART");   // settled: left out
    schedule(1, "9", "0", "N", "OTHER"); // another article
    schedule(2, "6", "0", "S", "ART");   // only settled rows

    struct Case {
        int line;
        const char* article;
        const char* expected;
    } cases[] = {{1, "ART", "9.5"}, {1, "OTHER", "9"}, {2, "ART", "0"}, {3, "ART", "0"}};
    for (const Case& c : cases) {
        const Decimal open =
            GetOpenProductionQty(*dm, QStringLiteral("OCL"), QStringLiteral("C001"), orderDate,
                                 QStringLiteral("OC7"), c.line, QString::fromLatin1(c.article));
        EXPECT_EQ(open.normalized().toString(), QString::fromLatin1(c.expected)) << c.line << c.article;
    }
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
