// Two workstations writing first-note and schedule rows at the same time on a Firebird server:
// every row gets a number above all the rows before it, whichever connection wrote it.
#include "app/db/TestServer.h"

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class ProgressiveTrigger : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("progressive"));
    }
    std::unique_ptr<test::ServerDatabase> server;
};

TEST_F(ProgressiveTrigger, TwoConnectionsInsertingAlternatelyGetIncreasingNumbers) {
    for (const char* table : {"FPNBA", "FPNCA", "FSCAD"}) {
        SCOPED_TRACE(table);
        auto a = server->attach();
        auto b = server->attach();
        const QString insert = QStringLiteral("insert into %1 (CONTO, C_SOTTOCONTO, IMPORTO_ATTIVO) values "
                                              "('BANCA', ?, 1) returning N_PROGRESSIVO")
                                   .arg(QLatin1String(table));
        std::vector<qint64> numbers;
        for (int round = 0; round < 6; ++round) {
            // Each writer holds its transaction open while the other one writes.
            auto txA = a->begin();
            auto txB = b->begin();
            db::Row ra, rb;
            a->execute(*txA, insert, {QStringLiteral("A")}, &ra);
            b->execute(*txB, insert, {QStringLiteral("B")}, &rb);
            numbers.push_back(ra.integer(QStringLiteral("N_PROGRESSIVO")));
            numbers.push_back(rb.integer(QStringLiteral("N_PROGRESSIVO")));
            // Alternate which one commits first.
            if (round % 2) {
                txB->commit();
                txA->commit();
            } else {
                txA->commit();
                txB->commit();
            }
        }
        for (size_t i = 1; i < numbers.size(); ++i)
            EXPECT_GT(numbers[i], numbers[i - 1]);
        auto tx = a->begin(true);
        const auto rows =
            a->query(*tx, QStringLiteral("select max(N_PROGRESSIVO) as M, count(*) as N from %1")
                              .arg(QLatin1String(table)));
        tx->commit();
        EXPECT_EQ(rows[0].integer(QStringLiteral("N")), 12);
        EXPECT_EQ(rows[0].integer(QStringLiteral("M")), numbers.back());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
