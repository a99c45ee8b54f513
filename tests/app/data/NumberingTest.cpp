// Drawing numbers from FNUMDOC, settling job orders with their order lines, and the quantity
// still to produce for an order line.
#include "app/data/Numbering.h"
#include "app/data/DataModule.h"
#include "app/records/ProductionRecords.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <set>

namespace quarvo::test {
namespace {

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
    EXPECT_EQ(tdb->query(QStringLiteral("SELECT ND_CODICE FROM FNUMDOC")).size(), 1u);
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

} // namespace
} // namespace quarvo::test
