// The key change of a delivery note while another workstation invoices it, on a Firebird server,
// each workstation a process of its own: this test program run again with the DISABLED_ test at
// the bottom. Whichever holds the note first wins; the other is refused and writes nothing.
#include "documents/KeyChange.h"

#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/db/TestServer.h"
#include "documents/InvoiceSave.h"

#include <QFile>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

const QDate NoteDay(2026, 3, 2);

MaintenanceKey openNote(const char* number) {
    return {QStringLiteral("DDT"), QStringLiteral("C1"), QLatin1String(number), NoteDay, QStringLiteral("N")};
}

class KeyChangeWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        QFile types(test::sourceSchemaDir() + QStringLiteral("/firststart/FTIPDOC_document_types.sql"));
        ASSERT_TRUE(types.open(QIODevice::ReadOnly));
        for (const QString& statement : db::splitSqlScript(QString::fromUtf8(types.readAll())))
            tdb->exec(statement);
        tdb->exec(
            QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                           "('C1', 'C1 SRL', 'RD', 'N')"));
        // Two open notes of one line, each with the movement its save posted.
        for (int n = 1; n <= 2; ++n) {
            const QString number = QString::number(n);
            tdb->exec(
                QStringLiteral("insert into FTESS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) "
                               "values ('DDT', 'C1', ?, ?, 'N')"),
                {NoteDay, number});
            tdb->exec(
                QStringLiteral("insert into FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                               "PROGRESSIVO, CODART, QTA) values ('DDT', 'C1', ?, ?, 'N', 1, 'ART1', 1)"),
                {NoteDay, number});
            tdb->exec(
                QStringLiteral("insert into FMOVI (DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE, DM_TIPO_DOC, "
                               "DM_NUM_DOC, DM_DATA_DOC, DM_DATA_REG, DM_CODICE_CLIFOR, DM_CODICE_ART, "
                               "DM_CODICE_MAG, DM_TIPOMAG, DM_QTA) values (?, 1, 1, 'DDT', ?, ?, ?, 'C1', "
                               "'ART1', 'GF-CMP', 'I', -1)"),
                {n, number, NoteDay, NoteDay});
        }
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("keychange"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    // "documentata number" of the note's head, lines and movements, as committed.
    QStringList stored(const char* table, const char* documentata, const char* number) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r :
             d->query(d->readTransaction(),
                      QStringLiteral("select %1 as D, %2 as N from %3 order by 2")
                          .arg(QLatin1String(documentata), QLatin1String(number), QLatin1String(table))))
            out << r.text("D").trimmed() + QLatin1Char(' ') + r.text("N").trimmed();
        return out;
    }
};

TEST_F(KeyChangeWorkstations, TheNoteGoesToWhicheverHoldsItFirst) {
    test::OtherWorkstation invoicing("InvoicesNotes", server->path(), server->programFolder());
    ASSERT_EQ(invoicing.said(), "ready");
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(server->programFolder() + QStringLiteral("quarvo"), {}));

    // Note 1: the invoice's save has marked it and not yet committed. The key change meets the
    // note held; once the invoice is committed the open note it was shown is gone.
    invoicing.tell("mark 1");
    ASSERT_EQ(invoicing.said(), "marked");
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    KeyChange::Outcome out = KeyChange(dm, HeadTable::FTESS, openNote("1")).Confirm("C1", NoteDay, "5");
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.startsWith("Errore aggiornamento chiave FTESS:")) << out.message.toStdString();
    (void)dm.RollbackDbTransaction();
    invoicing.tell("commit");
    ASSERT_EQ(invoicing.said(), "committed");
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    out = KeyChange(dm, HeadTable::FTESS, openNote("1")).Confirm("C1", NoteDay, "5");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "Documento modificato da altro utente, chiave non aggiornata!");
    ASSERT_EQ(dm.CommitDbTransaction(), QString());

    // Note 2: the key change holds it first; the invoice's save is refused.
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    out = KeyChange(dm, HeadTable::FTESS, openNote("2")).Confirm("C1", NoteDay, "6");
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    invoicing.tell("mark 2");
    EXPECT_NE(invoicing.said(), "marked");
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
    EXPECT_TRUE(invoicing.endedWell());

    EXPECT_EQ(stored("FTESS", "DOCUMENTATA", "N_DOCUMENTO"), (QStringList{"S 1", "N 6"}));
    EXPECT_EQ(stored("FDETS", "DOCUMENTATA", "N_DOCUMENTO"), (QStringList{"S 1", "N 6"}));
    EXPECT_EQ(stored("FMOVI", "DM_CODICE_CLIFOR", "DM_NUM_DOC"), (QStringList{"C1 1", "C1 6"}));
}

// ---- the other workstation ----

// "mark N": the save of an invoice marks note N invoiced in a transaction kept open, and says
// "marked" or why it could not (the transaction then rolled back); "commit" commits it. Ends
// when the test closes the line.
TEST(KeyChangeWorkstation, DISABLED_InvoicesNotes) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    for (QString order = test::heard(); !order.isEmpty(); order = test::heard()) {
        if (order == "commit") {
            ASSERT_EQ(dm.CommitDbTransaction(), QString());
            test::say("committed");
            continue;
        }
        ASSERT_TRUE(order.startsWith("mark "));
        ASSERT_EQ(dm.BeginDbTransaction(), QString());
        QString error;
        if (MarkNoteInvoiced(dm, "DDT", "C1", NoteDay, order.mid(5), error)) {
            test::say("marked");
        } else {
            (void)dm.RollbackDbTransaction();
            test::say(error.isEmpty() ? QStringLiteral("refused") : error);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
