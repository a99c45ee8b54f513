// Stock movements as the movement views list them (running balance, last inventory, party
// kind), and the change and deletion of one movement, kept or dropped with its stock.
#include "warehouse/StockMovements.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "warehouse/StockPosting.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {

class StockMovementsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'VITE M6')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDF', 'DDT FORNITORE', 'F')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDT', 'DDT CLIENTE', 'C')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('INV', 'INVENTARIO', ' ')"));
    }
    // One movement of the article into (positive) or out of an internal warehouse.
    void post(int trans, const char* docType, const QDate& date, const char* warehouse, int qty,
              const char* party = "") {
        int counter = 0;
        const QString causal = qty >= 0 ? QStringLiteral("IRP") : QStringLiteral("IRN");
        ASSERT_TRUE(PostStockMovement(*dm, trans, counter, QLatin1String(docType), QStringLiteral("1"), date,
                                      1, QLatin1String(warehouse), QStringLiteral("VITE"), causal,
                                      Decimal(std::abs(qty))));
        if (*party)
            tdb->exec(QStringLiteral("update FMOVI set DM_CODICE_CLIFOR = ? where DM_TRANSAZIONE = ?"),
                      {QLatin1String(party), trans});
    }
    MovementSelection period() const {
        MovementSelection s;
        s.article = QStringLiteral("VITE");
        s.from = QDate(2024, 1, 1);
        s.to = QDate(2024, 12, 31);
        return s;
    }
    // The listed rows as "transaction warehouse qty balance" (balance "-" when NULL).
    QStringList listed(const MovementSelection& s) const {
        const db::SqlFragment q = MovementListQuery(s);
        QStringList out;
        for (const db::Row& r : dm->ReadRows(q.sql, q.params))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.integer(QStringLiteral("DM_TRANSAZIONE")))
                       .arg(r.text(QStringLiteral("DM_CODICE_MAG")).trimmed(),
                            r.decimal(QStringLiteral("DM_QTA")).normalized().toString(),
                            r.isNull(QStringLiteral("DM_QTA_SCALARE"))
                                ? QStringLiteral("-")
                                : r.decimal(QStringLiteral("DM_QTA_SCALARE")).normalized().toString());
        return out;
    }
    QString stock(const char* warehouse) const {
        const auto rows =
            tdb->query(QStringLiteral("select sa_qta_giac from SALDIMAG where sa_codice_art = 'VITE' "
                                      "and sa_codice_mag = ? and sa_tipomag = 'I'"),
                       {QLatin1String(warehouse)});
        return rows.empty() ? QStringLiteral("none")
                            : rows[0].decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString();
    }
    int movements() const {
        return static_cast<int>(
            tdb->query(QStringLiteral("select count(*) as n from FMOVI")).at(0).integer(QStringLiteral("N")));
    }
};

TEST_F(StockMovementsTest, TheRunningBalanceCountsTheBalanceWarehouseOnly) {
    post(10, "DDF", QDate(2024, 2, 1), "GF-CMP", 10);
    post(11, "DDF", QDate(2024, 2, 2), "SEDE2", 4);
    post(12, "DDT", QDate(2024, 2, 3), "GF-CMP", -3);
    post(13, "INV", QDate(2024, 2, 4), "GF-CMP", 100); // inventory rows are never listed
    // All warehouses: the main one carries the balance, the others none.
    EXPECT_EQ(listed(period()),
              (QStringList{QStringLiteral("10 GF-CMP 10 10"), QStringLiteral("11 SEDE2 4 -"),
                           QStringLiteral("12 GF-CMP -3 7")}));
    MovementSelection s = period();
    s.warehouse = QStringLiteral("SEDE2");
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("11 SEDE2 4 4")});
    // Supplier documents only; then one party.
    s = period();
    s.partyKind = QLatin1Char('F');
    EXPECT_EQ(listed(s), (QStringList{QStringLiteral("10 GF-CMP 10 10"), QStringLiteral("11 SEDE2 4 -")}));
    tdb->exec(QStringLiteral("update FMOVI set DM_CODICE_CLIFOR = 'F001' where DM_TRANSAZIONE = 11"));
    s.party = QStringLiteral("F001");
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("11 SEDE2 4 -")});
}

TEST_F(StockMovementsTest, SinceTheLastInventoryListsWhatCameAfterItsTransaction) {
    EXPECT_FALSE(ReadLastInventory(*dm).has_value());
    const QDate day(2024, 1, 10);
    post(400, "INV", QDate(2023, 12, 31), "GF-CMP", 5);
    post(499, "DDF", day, "GF-CMP", 1);
    post(500, "INV", day, "GF-CMP", 50);
    post(501, "DDF", day, "GF-CMP", 2);
    post(502, "DDF", QDate(2024, 1, 11), "GF-CMP", 3);
    const std::optional<LastInventory> inv = ReadLastInventory(*dm);
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(inv->date, day);
    EXPECT_EQ(inv->transaction, 500);
    MovementSelection s = period();
    s.sinceLastInventory = true;
    s.inventoryDate = inv->date;
    s.inventoryTransaction = inv->transaction;
    EXPECT_EQ(listed(s), (QStringList{QStringLiteral("501 GF-CMP 2 2"), QStringLiteral("502 GF-CMP 3 5")}));
}

// A database made before the list read its movements in index order gets the index and the
// procedure by migration, and lists as a new one does.
TEST_F(StockMovementsTest, AnOlderDatabaseGetsTheOrderedListByMigration) {
    tdb->exec(QStringLiteral("DROP PROCEDURE FMOVI_LIST"));
    tdb->exec(QStringLiteral("DROP INDEX FMOVI_ART_ORDER"));
    tdb->exec(QStringLiteral("CREATE INDEX FMOVI_ART_DATA ON FMOVI (DM_CODICE_ART, DM_DATA_REG)"));
    tdb->applyMigration(QStringLiteral("0095_movement_view_in_index_order.sql"));
    post(10, "DDF", QDate(2024, 2, 1), "GF-CMP", 10);
    post(12, "DDT", QDate(2024, 2, 3), "GF-CMP", -3);
    EXPECT_EQ(listed(period()),
              (QStringList{QStringLiteral("10 GF-CMP 10 10"), QStringLiteral("12 GF-CMP -3 7")}));
    EXPECT_TRUE(
        tdb->query(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = 'FMOVI_ART_DATA'"))
            .empty());
}

TEST_F(StockMovementsTest, DeletingOrChangingAMovementMovesItsStockInTheSameTransaction) {
    post(20, "DDF", QDate(2024, 3, 1), "GF-CMP", 5);
    post(21, "DDF", QDate(2024, 3, 2), "GF-CMP", 10);
    ASSERT_EQ(stock("GF-CMP"), QStringLiteral("15"));

    EXPECT_EQ(DeleteMovement(*dm, {20, 1, 1}), QString());
    EXPECT_EQ(stock("GF-CMP"), QStringLiteral("10"));
    EXPECT_EQ(movements(), 1);

    EXPECT_EQ(ChangeMovement(*dm, {21, 1, 1}, Decimal(7), QStringLiteral("B12")), QString());
    EXPECT_EQ(stock("GF-CMP"), QStringLiteral("7"));
    const auto m =
        tdb->query(QStringLiteral("select dm_qta, dm_num_doc from FMOVI where dm_transazione = 21"));
    EXPECT_EQ(m.at(0).decimal(QStringLiteral("DM_QTA")), Decimal(7));
    EXPECT_EQ(m.at(0).text(QStringLiteral("DM_NUM_DOC")).trimmed(), QStringLiteral("B12"));
    // The same quantity stores the document number and moves no stock.
    EXPECT_EQ(ChangeMovement(*dm, {21, 1, 1}, Decimal(7), QStringLiteral("B13")), QString());
    EXPECT_EQ(stock("GF-CMP"), QStringLiteral("7"));
    EXPECT_EQ(ReadAvailability(*dm, QStringLiteral("VITE")).at(0).available, Decimal(7));
}

TEST_F(StockMovementsTest, AStockRowHeldElsewhereLeavesTheMovementInPlace) {
    post(30, "DDF", QDate(2024, 4, 1), "GF-CMP", 5);
    post(31, "DDF", QDate(2024, 4, 2), "GF-CMP", 10);
    // Another workstation holds the stock row in an open transaction.
    auto station = tdb->attach();
    auto held = station->begin();
    station->execute(*held,
                     QStringLiteral("update SALDIMAG set sa_qta_impegnata = 1 where sa_codice_art = 'VITE'"));

    const QString deleted = DeleteMovement(*dm, {30, 1, 1});
    EXPECT_TRUE(deleted.startsWith(QStringLiteral("Errore in modifica qta in giacenza!")))
        << deleted.toStdString();
    const QString changed = ChangeMovement(*dm, {31, 1, 1}, Decimal(7), QStringLiteral("1"));
    EXPECT_TRUE(changed.startsWith(QStringLiteral("Errore in modifica qta in giacenza!")))
        << changed.toStdString();
    EXPECT_FALSE(dm->InTransaction());
    held->rollback();

    EXPECT_EQ(movements(), 2);
    EXPECT_EQ(tdb->query(QStringLiteral("select dm_qta from FMOVI where dm_transazione = 31"))
                  .at(0)
                  .decimal(QStringLiteral("DM_QTA")),
              Decimal(10));
    EXPECT_EQ(stock("GF-CMP"), QStringLiteral("15"));
}

} // namespace
} // namespace quarvo::test
