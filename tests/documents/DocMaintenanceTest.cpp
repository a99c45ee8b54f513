// Document maintenance: deleting and restoring issued documents and orders with their
// protections, changing a document's key, and deleting its lines.
#include "documents/DocMaintenance.h"

#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "documents/KeyChange.h"
#include "documents/LinesMaintenance.h"
#include "documents/MaintenanceFixture.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::T;

const QDate MaintenanceDay(2026, 3, 2);

MaintenanceKey key(const char* tipo, const char* party, const char* number, const QDate& date,
                   const char* documentata = "N") {
    return {T(tipo), T(party), T(number), date, T(documentata)};
}

// Rows held by an uncommitted update of another workstation.
struct RowLock {
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Transaction> tx;
};

class DocMaintenanceTest : public test::MaintenanceTest {
protected:
    RowLock lock(const QString& sql, const db::Params& params = {}) {
        RowLock l;
        l.db = tdb->attach();
        l.tx = l.db->begin();
        l.db->execute(*l.tx, sql, params);
        return l;
    }
};

TEST_F(DocMaintenanceTest, TypesAndListOfOneParty) {
    tdb->exec(
        T("insert into FTIPDOC (CODICE, DESCRIZIONE, CF, MENU, PREVENTIVO) values ('PRV', 'PREVENTIVO', 'C', "
          "'OP', 'S')"));
    const IssuedDocTypes types = DocMaintenance::LoadDocumentTypes(*dm, T("C"));
    QStringList documents, orders;
    for (const auto& t : types.documents)
        documents << t.code;
    for (const auto& t : types.orders)
        orders << t.code;
    // By description; quotes and the rows of orders ("XX" or other menus) are not listed.
    EXPECT_EQ(documents, (QStringList{T("DDO"), T("DDT"), T("FTD"), T("FTI"), T("NCC")}));
    EXPECT_EQ(orders, QStringList{T("OC")});

    head("FTESS", "DDT", "C1", "2", MaintenanceDay.addDays(1));
    head("FTESS", "DDT", "C1", "1", MaintenanceDay);
    head("FTESS", "DDT", "C1", "FSV9", MaintenanceDay);
    head("FTESS", "DDT", "C2", "3", MaintenanceDay);
    head("FTESS", "FTI", "C1", "1", MaintenanceDay);
    head("FTESS", "DDT", "C1", "4", MaintenanceDay.addYears(-1));
    const db::SqlFragment q = DocMaintenance::DocumentsQuery(HeadTable::FTESS, {T("DDT")}, T("C1"),
                                                             QDate(2026, 1, 1), QDate(2026, 12, 31));
    QStringList numbers;
    for (const db::Row& r : dm->ReadRows(q.sql, q.params))
        numbers << r.text(T("N_DOCUMENTO")).trimmed();
    EXPECT_EQ(numbers, (QStringList{T("1"), T("2")}));
}

TEST_F(DocMaintenanceTest, AnEInvoiceProgressiveProtectsTheInvoiceInBothModes) {
    head("FTESS", "FTI", "C1", "1", MaintenanceDay, "N", 2, 1);
    register_("0000A", "FTI", "C1", "1", MaintenanceDay);
    head("FTESS", "FTI", "C1", "2", MaintenanceDay, "N", 2, 0); // no SDI type: not protected
    register_("0000B", "FTI", "C1", "2", MaintenanceDay);
    const MaintenanceKey k = key("FTI", "C1", "1", MaintenanceDay);
    const QString office = T("Fattura elettronica generata con Prg.SDI 0000A, \r\n\r\n"
                             "Ripristino/Cancellazione non possibile!");
    const QString supervisor = T("Attenzione: Esiste la fattura elettronica con Prg.SDI 0000A!");
    struct Case {
        bool supervisor;
        MaintOperation op;
        bool stop;
        QString message;
    } cases[] = {
        {false, MaintOperation::Delete, true, office},    {false, MaintOperation::Restore, true, office},
        {false, MaintOperation::KeyChange, true, office}, {false, MaintOperation::Lines, false, QString()},
        {true, MaintOperation::Delete, true, supervisor}, {true, MaintOperation::KeyChange, true, supervisor},
        {true, MaintOperation::Lines, false, supervisor},
    };
    for (const Case& c : cases) {
        DocMaintenance m(*dm, T("C"), c.supervisor);
        const MaintCheck check = m.CheckEInvoice(HeadTable::FTESS, 1, k, c.op);
        EXPECT_EQ(check.stop, c.stop) << c.supervisor << int(c.op);
        EXPECT_EQ(check.message, c.message) << c.supervisor << int(c.op);
    }
    DocMaintenance m(*dm, T("C"), false);
    EXPECT_EQ(m.PrepareDelete(HeadTable::FTESS, 1, k).refusal, office);
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 1, k).refusal, office);
    EXPECT_FALSE(
        m.CheckEInvoice(HeadTable::FTESS, 0, key("FTI", "C1", "2", MaintenanceDay), MaintOperation::Delete)
            .stop);
    EXPECT_FALSE(
        m.PrepareDelete(HeadTable::FTESS, 0, key("FTI", "C1", "2", MaintenanceDay)).confirmation.isEmpty());
}

TEST_F(DocMaintenanceTest, ADocumentCollectedByALaterOneIsProtected) {
    // DDT 1 was invoiced by the deferred invoice FTD 7: its lines name the note as their source.
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "S");
    head("FTESS", "FTD", "C1", "7", MaintenanceDay.addDays(3), "S", 0);
    tdb->exec(
        T("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, TIPORD,"
          " NUMORD, DATAORD) values ('FTD', 'C1', ?, '7', 'S', 1, 'DDT', '1', ?)"),
        {MaintenanceDay.addDays(3), MaintenanceDay.startOfDay()});
    // DDT 2, documented, whose invoice is gone; DDT 3 collected by an invoice still provisional.
    head("FTESS", "DDT", "C1", "2", MaintenanceDay, "S");
    head("FTESS", "DDT", "C1", "3", MaintenanceDay, "S");
    tdb->exec(
        T("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, TIPORD,"
          " NUMORD, DATAORD) values ('FTD', 'C1', ?, 'FSV1', 'S', 1, 'DDT', '3', ?)"),
        {MaintenanceDay, MaintenanceDay.startOfDay()});

    DocMaintenance m(*dm, T("C"), false);
    const QString refused = T("Il documento e' riepilogato nel documento n.FTD 7 del 05/03/2026,\r\n"
                              "cancellazione/ripristino non possibile!");
    EXPECT_EQ(m.PrepareDelete(HeadTable::FTESS, 0, key("DDT", "C1", "1", MaintenanceDay, "S")).refusal,
              refused);
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 0, key("DDT", "C1", "1", MaintenanceDay, "S")).refusal,
              refused);
    for (const char* free : {"2", "3"}) {
        EXPECT_EQ(m.PrepareDelete(HeadTable::FTESS, 0, key("DDT", "C1", free, MaintenanceDay, "S")).refusal,
                  QString())
            << free;
        EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 0, key("DDT", "C1", free, MaintenanceDay, "S")).refusal,
                  QString())
            << free;
    }
    // DDT 4 summarised in invoice FTD 8: its lines name the note by number and date only.
    head("FTESS", "DDT", "C1", "4", MaintenanceDay, "S");
    head("FTESS", "FTD", "C1", "8", MaintenanceDay.addDays(20), "S", 0);
    tdb->exec(T("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO,"
                " NU_DOCUMENTO, DA_DOCUMENTO, DATAORD) values ('FTD', 'C1', ?, '8', 'S', 1, '4', ?, ?)"),
              {MaintenanceDay.addDays(20), MaintenanceDay, QDate(1900, 1, 1).startOfDay()});
    EXPECT_TRUE(
        m.PrepareRestore(HeadTable::FTESS, 0, key("DDT", "C1", "4", MaintenanceDay, "S"))
            .refusal.startsWith(T("Il documento e' riepilogato nel documento n.FTD 8 del 22/03/2026")));
    // A customer order carried into a delivery note from orders.
    head("FTORD", "OC", "C2", "5", MaintenanceDay, "S");
    head("FTESS", "DDO", "C2", "9", MaintenanceDay, "S", 0);
    tdb->exec(
        T("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, TIPORD,"
          " NUMORD, DATAORD) values ('DDO', 'C2', ?, '9', 'S', 1, 'OC', '5', ?)"),
        {MaintenanceDay, MaintenanceDay.startOfDay()});
    EXPECT_TRUE(
        m.PrepareDelete(HeadTable::FTORD, 0, key("OC", "C2", "5", MaintenanceDay, "S"))
            .refusal.startsWith(T("Il documento e' riepilogato nel documento n.DDO 9 del 02/03/2026")));
}

TEST_F(DocMaintenanceTest, TheDeleteConfirmationNamesTheWorkLeftByHand) {
    const QString start =
        T(">>>> Attenzione\r\n\r\n Cancellazione del documento %1 1 del 02/03/2026\r\n\r\n"
          " Questa operazione oltre ad essere irreversibile:\r\n\r\n"
          " (!) Crea un buco nella numerazione progressiva per\r\n il tipo documento %1\r\n\r\n");
    const QString stock =
        T(" (!) Le giacenze di magazzino dovranno\r\n essere rettificate manualmente\r\n\r\n");
    const QString schedule = T(" (!) I movimenti di scadenzario e/o di prima nota\r\n dovranno essere "
                               "eliminati manualmente\r\n\r\n");
    const QString end = T("\r\n Confermi ? ");
    struct Case {
        const char* table;
        const char* tipo;
        QString expected;
    } cases[] = {
        {"FTESS", "DDT", start.arg(T("DDT")) + stock + end},            // stock, no schedule
        {"FTESS", "FTI", start.arg(T("FTI")) + stock + schedule + end}, // both
        {"FTESS", "FTD", start.arg(T("FTD")) + schedule + end},         // the notes moved the goods
        {"FTORD", "OC", start.arg(T("OC")) + end},
    };
    DocMaintenance m(*dm, T("C"), false);
    for (const Case& c : cases) {
        const MaintPlan plan = m.PrepareDelete(
            QLatin1String(c.table) == QLatin1String("FTORD") ? HeadTable::FTORD : HeadTable::FTESS, 0,
            key(c.tipo, "C1", "1", MaintenanceDay));
        EXPECT_EQ(plan.refusal, QString()) << c.tipo;
        EXPECT_EQ(plan.confirmation, c.expected) << c.tipo;
    }
    EXPECT_EQ(m.PrepareDelete(HeadTable::FTESS, 0, key("ZZZ", "C1", "1", MaintenanceDay)).refusal,
              T("Tipo documento da cancellare non trovato:ZZZ"));
}

TEST_F(DocMaintenanceTest, DeleteTakesHeadLinesAndExtensionOfThatDocumentOnly) {
    head("FTESS", "FTI", "C1", "1", MaintenanceDay);
    extension("FTI", "C1", "1", MaintenanceDay);
    head("FTESS", "FTI", "C1", "2", MaintenanceDay);
    extension("FTI", "C1", "2", MaintenanceDay);
    head("FTORD", "OC", "C1", "1", MaintenanceDay);
    DocMaintenance m(*dm, T("C"), false);

    EXPECT_EQ(m.Delete(HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay)), QStringList());
    EXPECT_FALSE(dm->InTransaction());
    for (const char* table : {"FTESS", "FDETS", "FTESS_DEXT"}) {
        EXPECT_EQ(count(T(table) + T(" where N_DOCUMENTO = '1'")), 0) << table;
        EXPECT_GT(count(T(table) + T(" where N_DOCUMENTO = '2'")), 0) << table;
    }
    // An order: its lines and head; the invoice of the same number stays.
    head("FTESS", "FTI", "C1", "1", MaintenanceDay);
    EXPECT_EQ(m.Delete(HeadTable::FTORD, key("OC", "C1", "1", MaintenanceDay)), QStringList());
    EXPECT_EQ(count(T("FTORD")) + count(T("FDORD")), 0);
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '1'")), 2);
}

TEST_F(DocMaintenanceTest, AFailedDeleteUndoesItselfAndLeavesTheCallersTransactionOpen) {
    head("FTESS", "FTI", "C1", "1", MaintenanceDay);
    extension("FTI", "C1", "1", MaintenanceDay);
    head("FTESS", "DDT", "C2", "5", MaintenanceDay);
    // Another workstation holds one line of the invoice.
    RowLock held = lock(T("update FDETS set QTA = 2 where N_DOCUMENTO = '1' and PROGRESSIVO = 2"));
    DocMaintenance m(*dm, T("C"), false);
    for (bool foreign : {false, true}) {
        if (foreign) {
            ASSERT_EQ(dm->BeginDbTransaction(), QString());
            ASSERT_EQ(dm->ExecSql(QString(), T("delete from FTESS where N_DOCUMENTO = '5'")), QString());
        }
        const QStringList errors = m.Delete(HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
        ASSERT_EQ(errors.size(), 1) << foreign;
        EXPECT_TRUE(errors[0].startsWith(T("Errore in cancellazione dettagli: "))) << errors[0].toStdString();
        EXPECT_EQ(dm->InTransaction(), foreign);
        // The extension, deleted after the lines failed, is back; the head was never touched.
        EXPECT_EQ(dm->ReadRows(T("select * from FTESS_DEXT")).size(), 1u) << foreign;
        EXPECT_EQ(dm->ReadRows(T("select * from FTESS where N_DOCUMENTO = '1'")).size(), 1u) << foreign;
    }
    // The caller's own work is still there to be kept or dropped.
    EXPECT_TRUE(dm->ReadRows(T("select * from FTESS where N_DOCUMENTO = '5'")).empty());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(count(T("FTESS where N_DOCUMENTO = '5'")), 0);
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '1'")), 2);
}

TEST_F(DocMaintenanceTest, RestoreBringsADocumentedNoteBackAndRefusesWhatCannotBeRestored) {
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "S");
    head("FTESS", "FTI", "C1", "1", MaintenanceDay, "S");
    head("FTORD", "OC", "C1", "1", MaintenanceDay, "N");
    DocMaintenance m(*dm, T("C"), false);
    const MaintenanceKey note = key("DDT", "C1", "1", MaintenanceDay, "S");
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 0, note).confirmation,
              T(">>>> Attenzione\r\n\r\n Ripristino del documento DDT 1 del 02/03/2026\r\n\r\n"
                " Questa operazione e' una operazione irreversibile\r\n\r\n Confermi ? "));
    EXPECT_EQ(m.Restore(HeadTable::FTESS, note), QStringList());
    EXPECT_EQ(count(T("FTESS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 1);
    EXPECT_EQ(count(T("FDETS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 2);
    EXPECT_EQ(count(T("FDETS where TIPO = 'FTI' and DOCUMENTATA = 'S'")), 2);

    struct Case {
        HeadTable head;
        MaintenanceKey key;
        const char* refusal;
    } cases[] = {
        {HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay, "S"),
         " Il documento (FATTURA) selezionato non prevede il ripristino! "},
        {HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay, "N"),
         " Il documento (DDT) selezionato non prevede il ripristino! "},
        {HeadTable::FTORD, key("OC", "C1", "1", MaintenanceDay, "N"),
         " Il documento (ORDINE) selezionato non prevede il ripristino! "},
        {HeadTable::FTESS, key("ZZZ", "C1", "1", MaintenanceDay, "S"),
         "Tipo documento da ripristinare non trovato:ZZZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.PrepareRestore(c.head, 0, c.key).refusal, T(c.refusal)) << c.refusal;
}

// ---- key change ----

class KeyChangeTest : public DocMaintenanceTest {
protected:
    void SetUp() override {
        DocMaintenanceTest::SetUp();
        head("FTESS", "FTI", "C1", "1", MaintenanceDay);
        extension("FTI", "C1", "1", MaintenanceDay);
        head("FTESS", "NCC", "C1", "2", MaintenanceDay); // the same series as the invoices
        head("FTESS", "FTI", "C2", "3", QDate(2025, 6, 1));
    }
    QStringList keysOf(const char* table) {
        QStringList out;
        for (const db::Row& r :
             tdb->query(T("select distinct TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO from ") + T(table) +
                        T(" where TIPO = 'FTI' order by 1, 2, 3")))
            out << r.text(T("C_CLIFOR")).trimmed() + T("/") + r.text(T("N_DOCUMENTO")).trimmed() + T("/") +
                       QString::number(r.date(T("D_DOCUMENTO")).year());
        return out;
    }
};

TEST_F(KeyChangeTest, TheNewKeyIsCheckedFirst) {
    const QString numbering = T("Attenzione ! Numerazione già esistente per tipo,anno");
    struct Case {
        const char* party;
        QDate date;
        const char* number;
        const char* message;
        KeyChange::Focus focus;
    } cases[] = {
        {" ", MaintenanceDay, "1", "Codice Cliente da valorizzare", KeyChange::Focus::Party},
        {"C1", MaintenanceDay, "1", "Attenzione ! Chiave già esistente",
         KeyChange::Focus::Party}, // unchanged
        {"C1", MaintenanceDay, "2", "Attenzione ! Numerazione già esistente per tipo,anno",
         KeyChange::Focus::Number},
        // Moved into a year where the series has used the number already.
        {"C1", QDate(2025, 2, 1), "3", "Attenzione ! Numerazione già esistente per tipo,anno",
         KeyChange::Focus::Number},
        {"C1", QDate(2025, 2, 1), "1 ", nullptr, KeyChange::Focus::None}, // the kept number is free there
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        KeyChange change(*dm, HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
        const KeyChange::Outcome out = change.Confirm(T(c.party), c.date, T(c.number));
        EXPECT_EQ(out.ok, c.message == nullptr) << c.number;
        EXPECT_EQ(out.message, c.message ? T(c.message) : QString()) << c.number;
        EXPECT_EQ(out.focus, c.focus) << c.number;
        (void)dm->RollbackDbTransaction();
    }
    EXPECT_EQ(keysOf("FTESS"), (QStringList{T("C1/1/2026"), T("C2/3/2025")}));
}

TEST_F(KeyChangeTest, HeadLinesAndExtensionMoveTogether) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    KeyChange change(*dm, HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
    const KeyChange::Outcome out = change.Confirm(T("C2"), QDate(2025, 12, 30), T("  9 "));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.key.number, T("9"));
    EXPECT_TRUE(dm->InTransaction()); // the caller ends it
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    for (const char* table : {"FTESS", "FDETS"})
        EXPECT_EQ(keysOf(table), (QStringList{T("C2/3/2025"), T("C2/9/2025")})) << table;
    EXPECT_EQ(keysOf("FTESS_DEXT"), QStringList{T("C2/9/2025")});
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '9' and DOCUMENTATA = 'N'")), 2);

    // An order has no extension.
    head("FTORD", "OC", "C1", "4", MaintenanceDay);
    KeyChange order(*dm, HeadTable::FTORD, key("OC", "C1", "4", MaintenanceDay));
    ASSERT_TRUE(order.Confirm(T("C1"), MaintenanceDay, T("5")).ok);
    EXPECT_EQ(count(T("FTORD where N_DOCUMENTO = '5'")), 1);
    EXPECT_EQ(count(T("FDORD where N_DOCUMENTO = '5'")), 2);
}

TEST_F(KeyChangeTest, AFailureSetsEveryTableBack) {
    // The head is held by another workstation: extension and lines were rewritten before it.
    RowLock held = lock(T("update FTESS set VS_RIFERIMENTO = 'X' where TIPO = 'FTI' and N_DOCUMENTO = '1'"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    KeyChange change(*dm, HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
    const KeyChange::Outcome out = change.Confirm(T("C2"), MaintenanceDay, T("8"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.startsWith(T("Errore aggiornamento chiave FTESS:"))) << out.message.toStdString();
    EXPECT_EQ(out.focus, KeyChange::Focus::Party);
    EXPECT_TRUE(dm->InTransaction());
    const auto seen = [this](const char* table) {
        return dm
            ->ReadRows(T("select * from ") + T(table) + T(" where N_DOCUMENTO = '1' and C_CLIFOR = 'C1'"))
            .size();
    };
    EXPECT_EQ(seen("FTESS_DEXT"), 1u);
    EXPECT_EQ(seen("FDETS"), 2u);
    (void)dm->RollbackDbTransaction();
}

// ---- lines ----

TEST_F(DocMaintenanceTest, LinesAreShownAndDeletedOneOrAllWithTheHeadLeftInPlace) {
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "N", 3);
    head("FTESS", "DDT", "C1", "2", MaintenanceDay, "N", 1);
    EXPECT_EQ(LinesMaintenance::Caption(HeadTable::FTESS, false), T("Visualizzazione dettagli FATTURE"));
    EXPECT_EQ(LinesMaintenance::Caption(HeadTable::FTORD, true), T("Manutenzione dettagli ORDINI"));
    LinesMaintenance lines(*dm, HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay));
    ASSERT_EQ(lines.LoadLines().size(), 3u);
    // Another documentata: none of these lines.
    EXPECT_TRUE(LinesMaintenance(*dm, HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay, "S"))
                    .LoadLines()
                    .empty());

    EXPECT_EQ(lines.DeleteLine(2), QString());
    std::vector<qint64> left;
    for (const db::Row& r : lines.LoadLines())
        left.push_back(r.integer(T("PROGRESSIVO")));
    EXPECT_EQ(left, (std::vector<qint64>{1, 3}));

    {
        // One line held elsewhere: none goes.
        RowLock held = lock(T("update FDETS set QTA = 5 where N_DOCUMENTO = '1' and PROGRESSIVO = 3"));
        const QString err = lines.DeleteLines(left);
        EXPECT_TRUE(err.startsWith(T("Errore in cancellazione dettaglio :"))) << err.toStdString();
        EXPECT_EQ(lines.LoadLines().size(), 2u);
    }
    EXPECT_EQ(lines.DeleteLines(left), QString());
    EXPECT_TRUE(lines.LoadLines().empty());
    EXPECT_EQ(count(T("FTESS where N_DOCUMENTO = '1'")), 1);
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '2'")), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
