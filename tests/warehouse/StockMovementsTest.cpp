// Stock movements as the movement views list them (running balance, last inventory, party
// kind), and the change and deletion of one movement, kept or dropped with its stock.
#include "warehouse/StockMovements.h"

#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "warehouse/MovementPrints.h"
#include "warehouse/StockPosting.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Movements are posted through PostStockMovement, so each one also changes its SALDIMAG balance.
// The helpers then read the two sides separately: listed() for the rows of the views, stock() for
// the balance and movements() for the number of rows in FMOVI.
class StockMovementsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The clock is held at one moment, later than the movements posted below, so a run does
        // not depend on the real date.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'VITE M6')"));
        // CF tells whose document it is: F for a supplier, C for a customer, blank for an
        // inventory. The party kind of a selection is matched against it.
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDF', 'DDT FORNITORE', 'F')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDT', 'DDT CLIENTE', 'C')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('INV', 'INVENTARIO', ' ')"));
    }
    // One movement of the article into (positive) or out of an internal warehouse.
    void post(int trans, const char* docType, const QDate& date, const char* warehouse, int qty,
              const char* party = "", const char* article = "VITE") {
        // The counter starts again for each call, so the tests that change or delete a movement
        // address it as its transaction followed by 1, 1.
        int counter = 0;
        // The sign travels in the causal and the quantity is passed without it: -3 is posted as 3
        // with IRN and is listed as -3. Zero takes IRP.
        const QString causal = qty >= 0 ? QStringLiteral("IRP") : QStringLiteral("IRN");
        ASSERT_TRUE(PostStockMovement(*dm, trans, counter, QLatin1String(docType), QStringLiteral("1"), date,
                                      1, QLatin1String(warehouse), QLatin1String(article), causal,
                                      Decimal(std::abs(qty))));
        // The party is written afterwards to every row of the transaction, so a test that gives
        // one must use a transaction number of its own.
        if (*party)
            tdb->exec(QStringLiteral("update FMOVI set DM_CODICE_CLIFOR = ? where DM_TRANSAZIONE = ?"),
                      {QLatin1String(party), trans});
    }
    // All of 2024 with no warehouse, kind or party set. Tests take a copy and narrow it.
    MovementSelection period() const {
        MovementSelection s;
        s.article = QStringLiteral("VITE");
        s.from = QDate(2024, 1, 1);
        s.to = QDate(2024, 12, 31);
        return s;
    }
    // The listed rows as "transaction warehouse qty balance" (balance "-" when NULL).
    QStringList listed(const MovementSelection& s) const {
        // A supplier in the selection switches to the supplier view's query, so one helper serves
        // both lists.
        const db::SqlFragment q = s.supplier.isEmpty() ? MovementListQuery(s) : SupplierMovementListQuery(s);
        QStringList out;
        // Rows are kept in the order the query returns them, which makes the order part of each
        // comparison. Normalizing drops trailing zeros, so a stored 10.00 reads "10".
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
    // Only the internal balance of VITE is read. "none" keeps a missing row apart from a balance
    // of zero.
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

// Without a chosen warehouse the balance goes 10, then 10 - 3 = 7 in GF-CMP, and the 4 pieces
// posted to SEDE2 in between do not enter it.
TEST_F(StockMovementsTest, TheRunningBalanceCountsTheBalanceWarehouseOnly) {
    post(10, "DDF", QDate(2024, 2, 1), "GF-CMP", 10);
    post(11, "DDF", QDate(2024, 2, 2), "SEDE2", 4);
    post(12, "DDT", QDate(2024, 2, 3), "GF-CMP", -3);
    post(13, "INV", QDate(2024, 2, 4), "GF-CMP", 100); // inventory rows are never listed
    // All warehouses: the main one carries the balance, the others none.
    EXPECT_EQ(listed(period()),
              (QStringList{QStringLiteral("10 GF-CMP 10 10"), QStringLiteral("11 SEDE2 4 -"),
                           QStringLiteral("12 GF-CMP -3 7")}));
    // A chosen warehouse becomes the one that carries the balance, so the SEDE2 row now shows 4.
    MovementSelection s = period();
    s.warehouse = QStringLiteral("SEDE2");
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("11 SEDE2 4 4")});
    // Supplier documents only; then one party.
    s = period();
    // Transaction 12 drops out because DDT is a customer document, though no movement has a party
    // yet.
    s.partyKind = QLatin1Char('F');
    EXPECT_EQ(listed(s), (QStringList{QStringLiteral("10 GF-CMP 10 10"), QStringLiteral("11 SEDE2 4 -")}));
    tdb->exec(QStringLiteral("update FMOVI set DM_CODICE_CLIFOR = 'F001' where DM_TRANSAZIONE = 11"));
    // The remaining row still has no balance: filtering by party does not make SEDE2 the balance
    // warehouse.
    s.party = QStringLiteral("F001");
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("11 SEDE2 4 -")});
}

// Transactions 499 and 501 have the date of the inventory itself, so the date alone cannot
// separate them: 499 came before transaction 500 and is left out, 501 is listed.
TEST_F(StockMovementsTest, SinceTheLastInventoryListsWhatCameAfterItsTransaction) {
    // With no inventory posted there is no result, rather than a default date.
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
    // The balance starts from zero after the inventory: 2, then 2 + 3 = 5. The 50 pieces counted
    // are not carried in.
    EXPECT_EQ(listed(s), (QStringList{QStringLiteral("501 GF-CMP 2 2"), QStringLiteral("502 GF-CMP 3 5")}));
}

// The latest inventory date wins over a higher transaction of an earlier one, and of several
// inventories on that date the highest transaction is taken.
TEST_F(StockMovementsTest, TheLastInventoryIsTheLatestDateWithItsHighestTransaction) {
    // Transaction 900 has the highest number of the inventories but an earlier date. Of the three
    // on 10 January, 530 wins although 520 is posted after it and 530 is in another warehouse.
    // Transaction 950 is later still, but it is no inventory.
    const QDate day(2024, 1, 10);
    post(900, "INV", QDate(2023, 12, 31), "GF-CMP", 5);
    post(510, "INV", day, "GF-CMP", 50);
    post(530, "INV", day, "SEDE2", 4);
    post(520, "INV", day, "GF-CMP", 1);
    post(950, "DDF", QDate(2024, 2, 1), "GF-CMP", 2);
    const std::optional<LastInventory> inv = ReadLastInventory(*dm);
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(inv->date, day);
    EXPECT_EQ(inv->transaction, 530);
}

// A database made before the list read its movements in index order gets the index and the
// procedure by migration, and lists as a new one does.
TEST_F(StockMovementsTest, AnOlderDatabaseGetsTheOrderedListByMigration) {
    // The present procedure and index are removed and the former index is created, so that the
    // migration meets the state it was written for.
    tdb->exec(QStringLiteral("DROP PROCEDURE FMOVI_LIST"));
    tdb->exec(QStringLiteral("DROP INDEX FMOVI_ART_ORDER"));
    tdb->exec(QStringLiteral("CREATE INDEX FMOVI_ART_DATA ON FMOVI (DM_CODICE_ART, DM_DATA_REG)"));
    tdb->applyMigration(QStringLiteral("0095_movement_view_in_index_order.sql"));
    post(10, "DDF", QDate(2024, 2, 1), "GF-CMP", 10);
    post(12, "DDT", QDate(2024, 2, 3), "GF-CMP", -3);
    EXPECT_EQ(listed(period()),
              (QStringList{QStringLiteral("10 GF-CMP 10 10"), QStringLiteral("12 GF-CMP -3 7")}));
    // The migration must also remove the former index; RDB$INDICES would still list it otherwise.
    EXPECT_TRUE(
        tdb->query(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = 'FMOVI_ART_DATA'"))
            .empty());
}

// The balance is traced through each step: 5 + 10 = 15, then 10 once transaction 20 is deleted,
// then 7 when transaction 21 goes from 10 to 7. A change moves only the difference, here -3.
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
    // The update stays uncommitted, so the row is locked against the writes of the two calls
    // below. Both have to change this balance row and therefore fail.
    auto held = station->begin();
    station->execute(*held,
                     QStringLiteral("update SALDIMAG set sa_qta_impegnata = 1 where sa_codice_art = 'VITE'"));

    // Only the start of the message is compared; the rest may vary.
    const QString deleted = DeleteMovement(*dm, {30, 1, 1});
    EXPECT_TRUE(deleted.startsWith(QStringLiteral("Errore in modifica qta in giacenza!")))
        << deleted.toStdString();
    const QString changed = ChangeMovement(*dm, {31, 1, 1}, Decimal(7), QStringLiteral("1"));
    EXPECT_TRUE(changed.startsWith(QStringLiteral("Errore in modifica qta in giacenza!")))
        << changed.toStdString();
    // The failed calls must close their transaction themselves, or later work on this connection
    // would run inside it.
    EXPECT_FALSE(dm->InTransaction());
    held->rollback();

    // Both movements are still there, the second with its 10 pieces, and the balance is the 15
    // from before: neither half of a failed operation remains.
    EXPECT_EQ(movements(), 2);
    EXPECT_EQ(tdb->query(QStringLiteral("select dm_qta from FMOVI where dm_transazione = 31"))
                  .at(0)
                  .decimal(QStringLiteral("DM_QTA")),
              Decimal(10));
    EXPECT_EQ(stock("GF-CMP"), QStringLiteral("15"));
}

// The printed lines: the texts of each line of each page in reading order, joined by "|".
QStringList movementLines(const report::ReportDocument& doc) {
    const report::RecordedReport rec = report::RecordReport(doc);
    // The outer key is page and top edge, the inner key the left edge, so the maps sort the texts
    // into reading order whatever order they were drawn in.
    std::map<std::pair<int, int>, std::map<int, QString>> lines;
    // Positions are cut to tenths of a millimetre, so 12.34 and 12.36 both become 123 and fall on
    // one line. Texts with the same left edge on a line are run together.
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

// Read from a database made before the supplier view, given its procedure by migration.
TEST_F(StockMovementsTest, TheSupplierViewListsTheArticlesItProvidesEachWithItsBalance) {
    // The procedure is dropped first so that the one the migration creates is the one being read.
    tdb->exec(QStringLiteral("DROP PROCEDURE FMOVI_SUPPLIER_LIST"));
    tdb->applyMigration(QStringLiteral("0096_supplier_movement_view.sql"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('DADO', 'DADO M6')"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('RONDELLA', 'RONDELLA')"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('PERNO', 'PERNO')"));
    // F001 supplies VITE; F002 supplies DADO under the same supplier code, RONDELLA under
    // another; a blank supplier code links nothing.
    for (const char* link : {"'F001', 'V6', 'VITE'", "'F002', 'V6', 'DADO'", "'F002', 'R1', 'RONDELLA'",
                             "'F001', ' ', 'VITE'", "'F003', ' ', 'PERNO'", "'F0011', 'X', 'RONDELLA'"})
        tdb->exec(QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART) values (%1)")
                      .arg(QLatin1String(link)));
    // Transactions 15 and 16 must stay out. RONDELLA is linked to F0011, which only begins like
    // F001, and to F002 under a code F001 does not have; PERNO shares nothing but a blank code.
    // The inventory in transaction 13 is left out as in the other view.
    post(10, "DDF", QDate(2024, 2, 1), "GF-CMP", 10);
    post(11, "DDT", QDate(2024, 2, 2), "SEDE2", 4);
    post(12, "DDT", QDate(2024, 2, 3), "GF-CMP", -3);
    post(13, "INV", QDate(2024, 2, 4), "GF-CMP", 100);
    post(14, "DDF", QDate(2024, 2, 5), "GF-CMP", 2, "", "DADO");
    post(15, "DDF", QDate(2024, 2, 5), "GF-CMP", 1, "", "RONDELLA");
    post(16, "DDF", QDate(2024, 2, 5), "GF-CMP", 1, "", "PERNO");
    MovementSelection s = period();
    s.supplier = QStringLiteral("F001");
    // Kind and party play no part; the balance of the main warehouse runs per article, and a
    // movement of another warehouse between two of it does not start it again.
    s.partyKind = QLatin1Char('C');
    s.party = QStringLiteral("NOBODY");
    // Rows are grouped by article, so DADO comes before VITE although its movement is later. VITE
    // starts its own balance at 10 and goes to 7.
    EXPECT_EQ(listed(s), (QStringList{QStringLiteral("14 GF-CMP 2 2"), QStringLiteral("10 GF-CMP 10 10"),
                                      QStringLiteral("11 SEDE2 4 -"), QStringLiteral("12 GF-CMP -3 7")}));
    s.warehouse = QStringLiteral("SEDE2");
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("11 SEDE2 4 4")});
}

// The printed balance can differ from the one on the list. In the supplier report SEDE2 has a
// balance of its own, 4 and then 4 + 1 = 5, where the supplier view leaves it null when no
// warehouse is chosen.
TEST_F(StockMovementsTest, TheReportsKeepTheirOwnBalance) {
    // Without this link the supplier report would find no article for F001; the other two kinds
    // select by article and party.
    tdb->exec(QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART) values ('F001', 'V6', 'VITE')"));
    post(10, "DDF", QDate(2024, 2, 1), "GF-CMP", 10, "F001");
    post(11, "DDF", QDate(2024, 2, 1), "SEDE2", 4, "F001");
    post(12, "DDF", QDate(2024, 2, 3), "GF-CMP", -3, "F001");
    post(13, "DDF", QDate(2024, 2, 4), "SEDE2", 1, "F001");
    MovementReportHeading h;
    h.article = QStringLiteral("VITE");
    h.description = QStringLiteral("VITE M6");
    h.party = QStringLiteral("F001");
    h.partyName = QStringLiteral("FERRAMENTA SPA");
    h.kindText = QStringLiteral("RELATIVI A FORNITORI");
    h.from = QDate(2024, 1, 1);
    h.to = QDate(2024, 12, 31);
    std::vector<report::ReportDocument> shown;
    // The documents are collected instead of shown, and each case clears the list first so that
    // its own document is the only one.
    report::SetReportPreviewer([&](const report::ReportDocument& d) { shown.push_back(d); });
    struct Case {
        MovementReportKind kind;
        const char* warehouse;
        bool sinceInventory;
        QStringList expected;
        // Texts that must appear nowhere in the document, such as the continuation mark on a
        // single page.
        QStringList absent;
    };
    const Case cases[] = {
        // No warehouse chosen: only the main warehouse's lines carry the balance.
        {MovementReportKind::ByParty,
         "",
         false,
         {"Cliente|F001  FERRAMENTA SPA", "Magazzino |TUTTI",
          "Da Data Movim.|01.01.2024|A Data Movim.|31.12.2024",
          "01/02/2024|DDT FORNITORE|DDF 1 01/02/2024|GF-CMP|10.00|10.00",
          "01/02/2024|DDT FORNITORE|DDF 1 01/02/2024|SEDE2|4.00|",
          "03/02/2024|DDT FORNITORE|DDF 1 03/02/2024|GF-CMP|-3.00|7.00", "<FINE>"},
         {"<CONTINUA>"}},
        // A warehouse chosen: every line counts.
        {MovementReportKind::ByWarehouse,
         "SEDE2",
         false,
         {"Stampa Movimenti per Magazzino", "Magazzino|SEDE2",
          "01/02/2024|DDT FORNITORE|DDF 1 01/02/2024|SEDE2|4.00|4.00",
          "04/02/2024|DDT FORNITORE|DDF 1 04/02/2024|SEDE2|1.00|5.00"},
         {"Cliente"}},
        // The supplier's articles: a balance per article and warehouse; since the last
        // inventory only its date, the article column stays.
        {MovementReportKind::SupplierArticles,
         "",
         true,
         {"Fornitore|F001  FERRAMENTA SPA", "Da Ult.Invent.|01.01.2024",
          "Data Reg. |Documento|Tipo/numero/data documento|Articolo|Magazzino |Qta|SD",
          "01/02/2024|DDT FORNITORE|DDF 1 01/02/2024|VITE VITE M6|GF-CMP|10.00|10.00",
          "01/02/2024|DDT FORNITORE|DDF 1 01/02/2024|VITE VITE M6|SEDE2|4.00|4.00",
          "03/02/2024|DDT FORNITORE|DDF 1 03/02/2024|VITE VITE M6|GF-CMP|-3.00|7.00",
          "04/02/2024|DDT FORNITORE|DDF 1 04/02/2024|VITE VITE M6|SEDE2|1.00|5.00", "<FINE>"},
         {"A Data Movim."}},
    };
    for (const Case& c : cases) {
        MovementSelection s = period();
        s.warehouse = QLatin1String(c.warehouse);
        s.party = QStringLiteral("F001");
        // The supplier is set for this kind alone; the other two leave it empty and keep to the
        // single article VITE.
        if (c.kind == MovementReportKind::SupplierArticles) s.supplier = QStringLiteral("F001");
        s.sinceLastInventory = c.sinceInventory;
        s.inventoryDate = QDate(2024, 1, 1);
        // The heading is shared by the cases, so the fields that vary are set again on each pass,
        // or a warehouse from one case would be printed in the next.
        h.warehouse = s.warehouse;
        h.sinceLastInventory = c.sinceInventory;
        h.inventoryDate = s.inventoryDate;
        shown.clear();
        ASSERT_TRUE(PrintMovements(*dm, c.kind, s, h));
        // This assertion has to come before front(), which is undefined on an empty vector.
        ASSERT_EQ(shown.size(), 1u);
        const QStringList lines = movementLines(shown.front());
        // An expected text may be a whole line or only part of one, since it is also looked for in
        // the joined lines.
        for (const QString& e : c.expected)
            EXPECT_TRUE(lines.contains(e) || lines.join(QLatin1Char('\n')).contains(e))
                << int(c.kind) << ": " << e.toStdString() << "\n"
                << lines.join(QLatin1Char('\n')).toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(a)) << int(c.kind) << ": " << a.toStdString();
    }
    // No movement in the period: the header and the end.
    MovementSelection none = period();
    // A single day before every posted movement. The empty selection still prints a full page and
    // returns true, unlike the stock printout of an article without rows.
    none.from = none.to = QDate(2023, 1, 1);
    shown.clear();
    ASSERT_TRUE(PrintMovements(*dm, MovementReportKind::ByParty, none, h));
    const report::RecordedReport rec = report::RecordReport(shown.front());
    EXPECT_EQ(rec.pageCount, 1);
    EXPECT_TRUE(rec.contains(QStringLiteral("<FINE>")));
    EXPECT_TRUE(rec.contains(QStringLiteral("Stampa Movimenti di Magazzino")));
    // The previewer writes to a local vector and must not outlive it.
    report::SetReportPreviewer({});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
