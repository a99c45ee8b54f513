// Document maintenance: deleting and restoring issued documents and orders with their
// protections, changing a document's key, and deleting its lines.
#include "documents/DocMaintenance.h"

#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "documents/KeyChange.h"
#include "documents/LinesMaintenance.h"
#include "documents/MaintenanceFixture.h"
#include "warehouse/StockPosting.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::T;

// The dates written out in the expected messages follow from this day: 02/03/2026, then 05/03
// three days later and 22/03 twenty days later. Changing it means changing those texts.
const QDate MaintenanceDay(2026, 3, 2);

// The last argument picks the version of a document, S for documented and N for not. The two can
// exist side by side under the same type, party, number and date.
MaintenanceKey key(const char* tipo, const char* party, const char* number, const QDate& date,
                   const char* documentata = "N") {
    return {T(tipo), T(party), T(number), date, T(documentata)};
}

// Rows held by an uncommitted update of another workstation.
struct RowLock {
    // The order of the members matters: they are destroyed in reverse, so the transaction goes
    // while its connection still exists.
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Transaction> tx;
};

class DocMaintenanceTest : public test::MaintenanceTest {
protected:
    void SetUp() override {
        test::MaintenanceTest::SetUp();
        for (const char* article : {"ART1", "ART2"})
            tdb->exec(T("insert into FART2 (CODART, DESCART) values (?, 'ARTICOLO')"), {T(article)});
    }
    // Opens a second connection, runs the update there and leaves it uncommitted. The rows stay
    // held for as long as the returned object lives, so the caller has to keep it in a variable.
    RowLock lock(const QString& sql, const db::Params& params = {}) {
        RowLock l;
        l.db = tdb->attach();
        l.tx = l.db->begin();
        l.db->execute(*l.tx, sql, params);
        return l;
    }
    // The document's save unloaded one piece of ART1 under `causal` (the sale unloads the
    // main warehouse).
    void moveStock(const char* tipo, const char* party, const char* number, const QDate& date,
                   const char* causal = "VEN") {
        // Posts a single piece, so with the default causal each call lowers the main warehouse
        // balance of ART1 by one. An ASSERT that fails in here ends this helper, not the test.
        const int trans = GetNextTransNum(*dm);
        ASSERT_GT(trans, 0);
        int counter = 1;
        ASSERT_TRUE(PostStockMovement(*dm, trans, counter, T(tipo), T(number), date, 1, T(party), T("ART1"),
                                      T(causal), Decimal(1)));
    }
    // One instalment of the document's schedule.
    void dueDate(const char* tipo, const char* party, const char* number, const QDate& date) {
        // The row number comes from a generator, so calling this twice for one document gives it
        // two separate instalments. Only the customer side is filled; the supplier code is a
        // blank.
        tdb->exec(
            T("insert into FSCAD (N_PROGRESSIVO, TIPO, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO,"
              " D_SCADENZA, IMPORTO_ATTIVO) values (gen_id(GEN_FSCAD, 1), ?, ?, ' ', ?, ?, ?, 100)"),
            {T(tipo), T(party), T(number), date, date.addDays(30)});
    }
    // "party/number/dd.MM" of the rows of `table` whose columns match the condition.
    QStringList named(const QString& sql, const db::Params& params = {}) {
        QStringList out;
        for (const db::Row& r : tdb->query(sql, params))
            out << r.text(T("P")).trimmed() + T("/") + r.text(T("N")).trimmed() + T("/") +
                       r.date(T("D")).toString(T("dd.MM"));
        return out;
    }
    // Returns a word instead of zero when no balance exists, so that a missing balance and an
    // empty one stay distinct. normalized drops trailing zeros, which lets the tests compare with
    // plain texts such as -2.
    QString mainStock() {
        const auto rows = tdb->query(T("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = 'ART1' and "
                                       "SA_CODICE_MAG = 'GF-CMP' and SA_TIPOMAG = 'I'"));
        return rows.empty() ? T("none") : rows[0].decimal(T("SA_QTA_GIAC")).normalized().toString();
    }
};

TEST_F(DocMaintenanceTest, TypesAndListOfOneParty) {
    // This type belongs to customers like the others, but is marked as a quote. It has to be
    // missing from both lists below.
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
    // The query is only built here; ReadRows runs it. Of the six heads two qualify: the others
    // fail on the FSV number, the party, the type or the year. Number 2 was inserted first, so
    // getting 1 and then 2 also shows the sorting.
    const db::SqlFragment q = DocMaintenance::DocumentsQuery(HeadTable::FTESS, {T("DDT")}, T("C1"),
                                                             QDate(2026, 1, 1), QDate(2026, 12, 31));
    QStringList numbers;
    for (const db::Row& r : dm->ReadRows(q.sql, q.params))
        numbers << r.text(T("N_DOCUMENTO")).trimmed();
    EXPECT_EQ(numbers, (QStringList{T("1"), T("2")}));
}

TEST_F(DocMaintenanceTest, AnEInvoiceProgressiveProtectsTheInvoiceInBothModes) {
    head("FTESS", "FTI", "C1", "1", MaintenanceDay, "N", 2, 1);
    // Both invoices get a progressive. They differ in the last argument of head, so it is that
    // value, and not the registration alone, that decides about protection.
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
    // An ordinary user is stopped with the office text, except for line maintenance, which passes
    // silently. A supervisor gets a different text and is still stopped for deletion and key
    // change, while for lines it is a mere warning. A message therefore does not imply a stop, and
    // callers need to look at both fields.
    for (const Case& c : cases) {
        DocMaintenance m(*dm, T("C"), c.supervisor);
        const MaintCheck check = m.CheckEInvoice(HeadTable::FTESS, 1, k, c.op);
        EXPECT_EQ(check.stop, c.stop) << c.supervisor << int(c.op);
        EXPECT_EQ(check.message, c.message) << c.supervisor << int(c.op);
    }
    DocMaintenance m(*dm, T("C"), false);
    // The same check has to be reached through the two prepare calls, which hand its text on as
    // the refusal.
    EXPECT_EQ(m.PrepareDelete(HeadTable::FTESS, 1, k).refusal, office);
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 1, k).refusal, office);
    // Invoice 2 has a progressive too, but 0 is passed as its type, so nothing stops it. The
    // confirmation text below then shows that deletion is really offered.
    EXPECT_FALSE(
        m.CheckEInvoice(HeadTable::FTESS, 0, key("FTI", "C1", "2", MaintenanceDay), MaintOperation::Delete)
            .stop);
    EXPECT_FALSE(
        m.PrepareDelete(HeadTable::FTESS, 0, key("FTI", "C1", "2", MaintenanceDay)).confirmation.isEmpty());
}

TEST_F(DocMaintenanceTest, ADocumentCollectedByALaterOneIsProtected) {
    // DDT 1 was invoiced by the deferred invoice FTD 7: its lines name the note as their source.
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "S");
    // The invoice head is made with no lines of its own, because its one line has to be inserted
    // by hand with the reference to the note.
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
    // The refusal names the collecting invoice, not the note: FTD 7 is dated three days after the
    // note, hence 05/03/2026.
    const QString refused = T("Il documento e' riepilogato nel documento n.FTD 7 del 05/03/2026,\r\n"
                              "cancellazione/ripristino non possibile!");
    EXPECT_EQ(m.PrepareDelete(HeadTable::FTESS, 0, key("DDT", "C1", "1", MaintenanceDay, "S")).refusal,
              refused);
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 0, key("DDT", "C1", "1", MaintenanceDay, "S")).refusal,
              refused);
    // Being documented is not enough to protect a note. No line names note 2, and the line naming
    // note 3 belongs to an invoice whose number starts with FSV, which does not count.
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
    // This invoice line leaves out the order type and number and sets the order date to 1900. Only
    // the second pair of columns, note number and note date, connects it to note 4.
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
    // The marker occurs twice and a single arg call fills both places with the type. The 1 that
    // follows the first marker is the document number.
    const QString start =
        T(">>>> Attenzione\r\n\r\n Cancellazione del documento %1 1 del 02/03/2026\r\n\r\n"
          " Questa operazione oltre ad essere irreversibile:\r\n\r\n"
          " (!) Crea un buco nella numerazione progressiva per\r\n il tipo documento %1\r\n\r\n");
    // The movements and schedule rows go with the last version of the document...
    const QString stock =
        T(" (!) I movimenti di magazzino vengono eliminati\r\n e le giacenze rettificate\r\n\r\n");
    const QString schedule = T(" (!) Le scadenze vengono eliminate, i movimenti\r\n di prima nota dovranno "
                               "essere eliminati manualmente\r\n\r\n");
    // ... and stay with another one, left to the office.
    const QString stockByHand =
        T(" (!) Le giacenze di magazzino dovranno\r\n essere rettificate manualmente\r\n\r\n");
    const QString scheduleByHand = T(" (!) I movimenti di scadenzario e/o di prima nota\r\n dovranno essere "
                                     "eliminati manualmente\r\n\r\n");
    const QString end = T("\r\n Confermi ? ");
    // C2's invoice exists in both versions. Deleting one leaves the other, which still needs its
    // movements and schedule, so the texts about manual correction are expected. The other cases
    // have no stored head, and the confirmation is built for them all the same.
    head("FTESS", "FTI", "C2", "1", MaintenanceDay, "S");
    head("FTESS", "FTI", "C2", "1", MaintenanceDay, "N");
    struct Case {
        const char* table;
        const char* tipo;
        const char* party;
        QString expected;
    } cases[] = {
        {"FTESS", "DDT", "C1", start.arg(T("DDT")) + stock + end},            // stock, no schedule
        {"FTESS", "FTI", "C1", start.arg(T("FTI")) + stock + schedule + end}, // both
        {"FTESS", "FTD", "C1", start.arg(T("FTD")) + schedule + end},         // the notes moved the goods
        {"FTORD", "OC", "C1", start.arg(T("OC")) + end},
        {"FTESS", "FTI", "C2", start.arg(T("FTI")) + stockByHand + scheduleByHand + end},
    };
    DocMaintenance m(*dm, T("C"), false);
    for (const Case& c : cases) {
        const MaintPlan plan = m.PrepareDelete(
            QLatin1String(c.table) == QLatin1String("FTORD") ? HeadTable::FTORD : HeadTable::FTESS, 0,
            key(c.tipo, c.party, "1", MaintenanceDay));
        EXPECT_EQ(plan.refusal, QString()) << c.tipo;
        EXPECT_EQ(plan.confirmation, c.expected) << c.tipo << c.party;
    }
    // A type that is not on file cannot tell what else a deletion would touch, so it is refused
    // with its code in the message.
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
    // The second document differs in number alone, so a delete that matched on type and party
    // would empty its rows as well.
    for (const char* table : {"FTESS", "FDETS", "FTESS_DEXT"}) {
        EXPECT_EQ(count(T(table) + T(" where N_DOCUMENTO = '1'")), 0) << table;
        EXPECT_GT(count(T(table) + T(" where N_DOCUMENTO = '2'")), 0) << table;
    }
    // An order: its lines and head; the invoice of the same number stays.
    head("FTESS", "FTI", "C1", "1", MaintenanceDay);
    EXPECT_EQ(m.Delete(HeadTable::FTORD, key("OC", "C1", "1", MaintenanceDay)), QStringList());
    EXPECT_EQ(count(T("FTORD")) + count(T("FDORD")), 0);
    // head adds two lines when no number of lines is given, and both must still be there.
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '1'")), 2);
}

TEST_F(DocMaintenanceTest, DeleteTakesTheVersionChosenAndWithTheLastOneItsMovementsAndSchedule) {
    // DDT 1 stands twice, documented and not; it moved stock and has a due date. Another note
    // of the same number for C2 keeps its own.
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "S", 2);
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "N", 3);
    extension("DDT", "C1", "1", MaintenanceDay);
    moveStock("DDT", "C1", "1", MaintenanceDay);
    dueDate("DDT", "C1", "1", MaintenanceDay);
    head("FTESS", "DDT", "C2", "1", MaintenanceDay, "N", 1);
    moveStock("DDT", "C2", "1", MaintenanceDay);
    dueDate("DDT", "C2", "1", MaintenanceDay);
    ASSERT_EQ(mainStock(), T("-2"));
    DocMaintenance m(*dm, T("C"), false);
    // Packs two counts into one number, heads times ten plus lines. One head with two lines gives
    // 12, and 0 means that both are gone.
    const auto left = [this](const char* documentata) {
        return count(T("FTESS where C_CLIFOR = 'C1' and DOCUMENTATA = ?"), {T(documentata)}) * 10 +
               count(T("FDETS where C_CLIFOR = 'C1' and DOCUMENTATA = ?"), {T(documentata)});
    };

    EXPECT_EQ(m.Delete(HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay, "N")), QStringList());
    EXPECT_EQ(left("N"), 0);
    EXPECT_EQ(left("S"), 12);
    // The documented version still names its extension, movement and due date.
    EXPECT_EQ(count(T("FTESS_DEXT")), 1);
    EXPECT_EQ(count(T("FMOVI where DM_CODICE_CLIFOR = 'C1'")), 1);
    EXPECT_EQ(count(T("FSCAD where C_CLIENTE = 'C1'")), 1);
    EXPECT_EQ(mainStock(), T("-2"));

    // Now no version is left to use them, so the extension, movement and due date have to go along
    // with the head and lines.
    EXPECT_EQ(m.Delete(HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay, "S")), QStringList());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(left("S"), 0);
    EXPECT_EQ(count(T("FTESS_DEXT")), 0);
    EXPECT_EQ(count(T("FMOVI where DM_CODICE_CLIFOR = 'C1'")), 0);
    EXPECT_EQ(count(T("FSCAD where C_CLIENTE = 'C1'")), 0);
    // The piece is back in the warehouse; C2's note keeps everything.
    EXPECT_EQ(mainStock(), T("-1"));
    // One head, one movement and one due date of C2 add up to 3.
    EXPECT_EQ(count(T("FTESS where C_CLIFOR = 'C2'")) + count(T("FMOVI where DM_CODICE_CLIFOR = 'C2'")) +
                  count(T("FSCAD where C_CLIENTE = 'C2'")),
              3);
}

TEST_F(DocMaintenanceTest, AFailedDeleteUndoesItselfAndLeavesTheCallersTransactionOpen) {
    head("FTESS", "FTI", "C1", "1", MaintenanceDay);
    extension("FTI", "C1", "1", MaintenanceDay);
    head("FTESS", "DDT", "C2", "5", MaintenanceDay);
    // Another workstation holds one line of the invoice.
    RowLock held = lock(T("update FDETS set QTA = 2 where N_DOCUMENTO = '1' and PROGRESSIVO = 2"));
    DocMaintenance m(*dm, T("C"), false);
    // Runs the same failure twice, first with Delete working in a transaction of its own, then
    // inside one the caller has already begun and used. Note 5 is the caller's own work.
    for (bool foreign : {false, true}) {
        if (foreign) {
            ASSERT_EQ(dm->BeginDbTransaction(), QString());
            ASSERT_EQ(dm->ExecSql(QString(), T("delete from FTESS where N_DOCUMENTO = '5'")), QString());
        }
        const QStringList errors = m.Delete(HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
        ASSERT_EQ(errors.size(), 1) << foreign;
        EXPECT_TRUE(errors[0].startsWith(T("Errore in cancellazione dettagli: "))) << errors[0].toStdString();
        // A transaction started by Delete has to be closed after the failure, while the caller's
        // must stay open. That is why the expected value is the loop variable itself.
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
    // Restoring applies to the documented version, so the key carries S.
    const MaintenanceKey note = key("DDT", "C1", "1", MaintenanceDay, "S");
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 0, note).confirmation,
              T(">>>> Attenzione\r\n\r\n Ripristino del documento DDT 1 del 02/03/2026\r\n\r\n"
                " Questa operazione e' una operazione irreversibile\r\n\r\n Confermi ? "));
    // The note's head and its two lines change from S to N. The invoice has the same party, number
    // and date, and its lines staying at S shows that the type is respected too.
    EXPECT_EQ(m.Restore(HeadTable::FTESS, note), QStringList());
    EXPECT_EQ(count(T("FTESS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 1);
    EXPECT_EQ(count(T("FDETS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 2);
    EXPECT_EQ(count(T("FDETS where TIPO = 'FTI' and DOCUMENTATA = 'S'")), 2);

    // Four reasons for refusal: a type that does not provide for restoring, a note that is not
    // documented, an order, and an unknown type. The last has its own text because there is no
    // type to name in the usual one.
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
    // Sets up the occupied numbers: 1 and 2 in 2026, the second by a credit note, and 3 in 2025 by
    // another customer. The numbering checks below depend on these three.
    void SetUp() override {
        DocMaintenanceTest::SetUp();
        head("FTESS", "FTI", "C1", "1", MaintenanceDay);
        extension("FTI", "C1", "1", MaintenanceDay);
        head("FTESS", "NCC", "C1", "2", MaintenanceDay); // the same series as the invoices
        head("FTESS", "FTI", "C2", "3", QDate(2025, 6, 1));
    }
    // Looks at FTI rows only and reduces the date to its year. Several lines of one document give
    // a single entry because of distinct, so heads and lines can be compared with the same list.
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

// Numbering is checked per series and year, whatever the party: C1 may not take 3 in 2025 because
// C2 has it, nor 2 in 2026 because of the credit note. Number 1 is free in 2025 and passes, even
// with a blank after it.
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
        // Years typed wrong.
        {"C1", QDate(9999, 12, 31), "1", "Data documento errata !", KeyChange::Focus::Date},
        {"C1", QDate(1, 1, 1), "1", "Data documento errata !", KeyChange::Focus::Date},
    };
    for (const Case& c : cases) {
        // Each case gets its own transaction, which is rolled back at the end. The accepted change
        // would otherwise alter the keys that the following cases start from.
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        KeyChange change(*dm, HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
        const KeyChange::Outcome out = change.Confirm(T(c.party), c.date, T(c.number));
        // A null message in the table stands for a change that is accepted.
        EXPECT_EQ(out.ok, c.message == nullptr) << c.number;
        EXPECT_EQ(out.message, c.message ? T(c.message) : QString()) << c.number;
        // focus tells the caller which input to return to, so it is checked along with the text.
        EXPECT_EQ(out.focus, c.focus) << c.number;
        (void)dm->RollbackDbTransaction();
    }
    EXPECT_EQ(keysOf("FTESS"), (QStringList{T("C1/1/2026"), T("C2/3/2025")}));
}

TEST_F(KeyChangeTest, HeadLinesAndExtensionMoveTogether) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    KeyChange change(*dm, HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay));
    // Party, year and number change in one step. The blanks around the number are removed, and the
    // returned key holds the cleaned value, which a caller should go on with.
    const KeyChange::Outcome out = change.Confirm(T("C2"), QDate(2025, 12, 30), T("  9 "));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.key.number, T("9"));
    EXPECT_TRUE(dm->InTransaction()); // the caller ends it
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // Heads and lines must show the same keys. C2/3/2025 was there before and must not be drawn
    // along.
    for (const char* table : {"FTESS", "FDETS"})
        EXPECT_EQ(keysOf(table), (QStringList{T("C2/3/2025"), T("C2/9/2025")})) << table;
    EXPECT_EQ(keysOf("FTESS_DEXT"), QStringList{T("C2/9/2025")});
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '9' and DOCUMENTATA = 'N'")), 2);

    // An order has no extension.
    head("FTORD", "OC", "C1", "4", MaintenanceDay);
    // No transaction is begun by the test for this change, and the new number can be read back
    // straight after Confirm.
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
    // The failure is set back without ending the caller's transaction, which is left for the
    // caller to close.
    EXPECT_TRUE(dm->InTransaction());
    // Reads through dm, inside the transaction that is still open. A rewrite that had not been
    // undone would show here, and the final rollback cannot hide it.
    const auto seen = [this](const char* table) {
        return dm
            ->ReadRows(T("select * from ") + T(table) + T(" where N_DOCUMENTO = '1' and C_CLIFOR = 'C1'"))
            .size();
    };
    EXPECT_EQ(seen("FTESS_DEXT"), 1u);
    EXPECT_EQ(seen("FDETS"), 2u);
    (void)dm->RollbackDbTransaction();
}

TEST_F(KeyChangeTest, ACollectedNoteTakesTheReferencesOfItsInvoicesAndItsMovementsAlong) {
    // DDT 1 was taken over line by line into invoice FTD 7, DDT 2 summarised in FTD 8 (its lines
    // name the note by number and date only); both notes moved stock.
    const QDate invoiceDay = MaintenanceDay.addDays(3);
    // Both notes are documented and each has one movement, so references and stock can be followed
    // for either way of collecting.
    for (const char* note : {"1", "2"}) {
        head("FTESS", "DDT", "C1", note, MaintenanceDay, "S");
        moveStock("DDT", "C1", note, MaintenanceDay);
    }
    head("FTESS", "FTD", "C1", "7", invoiceDay, "S", 0);
    head("FTESS", "FTD", "C1", "8", invoiceDay, "S", 0);
    // This line names note 1 twice, as its source document and by note number and date. Both sets
    // of columns have to follow the key.
    tdb->exec(
        T("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, TIPORD,"
          " NUMORD, DATAORD, NU_DOCUMENTO, DA_DOCUMENTO) values ('FTD', 'C1', ?, '7', 'S', 1, 'DDT', '1', ?, "
          "'1', ?)"),
        {invoiceDay, MaintenanceDay.startOfDay(), MaintenanceDay});
    tdb->exec(T("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO,"
                " NU_DOCUMENTO, DA_DOCUMENTO, DATAORD) values ('FTD', 'C1', ?, '8', 'S', 1, '2', ?, ?)"),
              {invoiceDay, MaintenanceDay, QDate(1900, 1, 1).startOfDay()});

    const QDate newDay = MaintenanceDay.addDays(1);
    // Each change is committed before the next starts, so the queries below see the stored result
    // of both.
    for (const auto& [from, to] : {std::pair{"1", "11"}, std::pair{"2", "12"}}) {
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        const KeyChange::Outcome out =
            KeyChange(*dm, HeadTable::FTESS, key("DDT", "C1", from, MaintenanceDay, "S"))
                .Confirm(T("C1"), newDay, T(to));
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        ASSERT_EQ(dm->CommitDbTransaction(), QString());
    }
    // The source date is kept with a time and is cast to a plain date for reading. Only the line
    // of invoice 7 names a source type, so one row is expected.
    EXPECT_EQ(
        named(T("select C_CLIFOR as P, NUMORD as N, cast(DATAORD as date) as D from FDETS where TIPO = 'FTD'"
                " and TIPORD = 'DDT'")),
        QStringList{T("C1/11/03.03")});
    EXPECT_EQ(
        named(T("select C_CLIFOR as P, NU_DOCUMENTO as N, DA_DOCUMENTO as D from FDETS where TIPO = 'FTD'"
                " order by N_DOCUMENTO")),
        (QStringList{T("C1/11/03.03"), T("C1/12/03.03")}));
    // The condition compares registration date and document date. A movement that had received
    // only the new document date would drop out of the result and make the list too short.
    EXPECT_EQ(named(T("select DM_CODICE_CLIFOR as P, DM_NUM_DOC as N, DM_DATA_DOC as D from FMOVI"
                      " where DM_DATA_REG = DM_DATA_DOC order by DM_NUM_DOC")),
              (QStringList{T("C1/11/03.03"), T("C1/12/03.03")}));

    // The notes are still the invoices': neither restored, nor deleted.
    DocMaintenance m(*dm, T("C"), false);
    // The link has to be found under the new number and date. Had the references stayed on the old
    // key, note 11 would look free and could be restored.
    EXPECT_EQ(m.PrepareRestore(HeadTable::FTESS, 0, key("DDT", "C1", "11", newDay, "S")).refusal,
              T("Il documento e' riepilogato nel documento n.FTD 7 del 05/03/2026,\r\n"
                "cancellazione/ripristino non possibile!"));
    EXPECT_TRUE(m.PrepareDelete(HeadTable::FTESS, 0, key("DDT", "C1", "12", newDay, "S"))
                    .refusal.startsWith(T("Il documento e' riepilogato nel documento n.FTD 8")));

    // The invoice is C1's and dated before a later note: such keys are refused, nothing moves.
    struct Case {
        const char* party;
        // Two keys that would contradict the invoice: a party other than its own, and 06/03, one
        // day after the invoice date of 05/03.
        QDate date;
    } refused[] = {{"C2", newDay}, {"C1", invoiceDay.addDays(1)}};
    for (const Case& c : refused) {
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        const KeyChange::Outcome out = KeyChange(*dm, HeadTable::FTESS, key("DDT", "C1", "11", newDay, "S"))
                                           .Confirm(T(c.party), c.date, T("11"));
        EXPECT_FALSE(out.ok) << c.party;
        EXPECT_EQ(out.message, T("Il documento e' riepilogato nel documento n.FTD 7 del 05/03/2026,\r\n"
                                 "modifica chiave non possibile!"))
            << c.party;
        // Committed although the change was refused, so that anything written before the refusal
        // would be kept and show up in the two counts that follow.
        ASSERT_EQ(dm->CommitDbTransaction(), QString());
    }
    EXPECT_EQ(
        count(T("FTESS where TIPO = 'DDT' and C_CLIFOR = 'C1' and N_DOCUMENTO = '11' and D_DOCUMENTO = ?"),
              {newDay}),
        1);
    EXPECT_EQ(
        count(T("FMOVI where DM_NUM_DOC = '11' and DM_CODICE_CLIFOR = 'C1' and DM_DATA_DOC = ?"), {newDay}),
        1);
}

TEST_F(KeyChangeTest, AnInvoiceTakesItsScheduleMovementsAndEInvoiceDataToTheNewKey) {
    // Invoice FTI 1 of C1 (with its extension) moved stock, has two due dates and its VAT
    // summary; invoice FTI 3 of C2 has a due date of its own.
    moveStock("FTI", "C1", "1", MaintenanceDay);
    dueDate("FTI", "C1", "1", MaintenanceDay);
    dueDate("FTI", "C1", "1", MaintenanceDay);
    // This due date belongs to another invoice of the party that the first one moves to, and must
    // keep its number and date.
    dueDate("FTI", "C2", "3", QDate(2025, 6, 1));
    tdb->exec(
        T("insert into FTESS_DIVA (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PRG, IMPONIBILE)"
          " values ('FTI', 'C1', 'N', ?, '1', 1, 100)"),
        {MaintenanceDay});

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // The new key changes party, year and number together, so a dependent table that missed any of
    // the three would still carry the old value.
    const KeyChange::Outcome out = KeyChange(*dm, HeadTable::FTESS, key("FTI", "C1", "1", MaintenanceDay))
                                       .Confirm(T("C2"), QDate(2025, 12, 30), T("9"));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // Both instalments follow the invoice, giving two equal entries next to the one that C2
    // already had.
    EXPECT_EQ(named(T("select C_CLIENTE as P, N_DOCUMENTO as N, DATA_DOCUMENTO as D from FSCAD order by 2")),
              (QStringList{T("C2/3/01.06"), T("C2/9/30.12"), T("C2/9/30.12")}));
    // Reads the registration date rather than the document date, which shows that it moves to
    // 30.12 as well.
    EXPECT_EQ(named(T("select DM_CODICE_CLIFOR as P, DM_NUM_DOC as N, DM_DATA_REG as D from FMOVI")),
              QStringList{T("C2/9/30.12")});
    EXPECT_EQ(named(T("select C_CLIFOR as P, N_DOCUMENTO as N, D_DOCUMENTO as D from FTESS_DIVA")),
              QStringList{T("C2/9/30.12")});

    // Goods in the customer's own warehouse are that customer's: the party stays, the number may
    // change.
    head("FTESS", "DDT", "C1", "4", MaintenanceDay);
    // Under this causal the goods go into the warehouse named after the customer, C1. Giving the
    // note to C2 would leave them in the wrong party's warehouse.
    moveStock("DDT", "C1", "4", MaintenanceDay, "ICP");
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    KeyChange note(*dm, HeadTable::FTESS, key("DDT", "C1", "4", MaintenanceDay));
    EXPECT_EQ(note.Confirm(T("C2"), MaintenanceDay, T("4")).message,
              T("Movimenti di magazzino nel deposito di C1,\r\nmodifica chiave non possibile!"));
    // The same object is used again after the refusal: a rejected Confirm leaves it ready for
    // another key. Here the party stays and only the number changes.
    EXPECT_TRUE(note.Confirm(T("C1"), MaintenanceDay, T("5")).ok);
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // P is the warehouse code here, not the party: it remains C1 while the document number becomes
    // 5.
    EXPECT_EQ(
        named(T("select DM_CODICE_MAG as P, DM_NUM_DOC as N, DM_DATA_DOC as D from FMOVI where DM_TIPO_DOC"
                " = 'DDT'")),
        QStringList{T("C1/5/02.03")});
}

// ---- lines ----

TEST_F(DocMaintenanceTest, LinesAreShownAndDeletedOneOrAllWithTheHeadLeftInPlace) {
    head("FTESS", "DDT", "C1", "1", MaintenanceDay, "N", 3);
    head("FTESS", "DDT", "C1", "2", MaintenanceDay, "N", 1);
    // The flag chooses between the caption for viewing and the one for maintenance, and the table
    // chooses between invoices and orders.
    EXPECT_EQ(LinesMaintenance::Caption(HeadTable::FTESS, false), T("Visualizzazione dettagli FATTURE"));
    EXPECT_EQ(LinesMaintenance::Caption(HeadTable::FTORD, true), T("Manutenzione dettagli ORDINI"));
    LinesMaintenance lines(*dm, HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay));
    ASSERT_EQ(lines.LoadLines().size(), 3u);
    // Another documentata: none of these lines.
    EXPECT_TRUE(LinesMaintenance(*dm, HeadTable::FTESS, key("DDT", "C1", "1", MaintenanceDay, "S"))
                    .LoadLines()
                    .empty());

    // The argument is the PROGRESSIVO of the line, not its position in the list. The remaining
    // lines keep theirs, so 1 and 3 are left and nothing is renumbered.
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
    // The head stays even when its last line is gone, and the line of note 2 is not touched.
    EXPECT_EQ(count(T("FTESS where N_DOCUMENTO = '1'")), 1);
    EXPECT_EQ(count(T("FDETS where N_DOCUMENTO = '2'")), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
