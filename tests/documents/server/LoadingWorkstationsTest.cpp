// Goods received against one supplier order on two workstations at once, on a Firebird server,
// each a process of its own: this test program run again with the DISABLED_ test at the bottom.
#include "documents/LoadingDocument.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SchemaRunner.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/StagedDocuments.h"

#include <QFile>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

const QDate ReceiptDay(2024, 3, 15);
const QDate OrderDay(2024, 3, 1);

class LoadingWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        for (const char* name :
             {"STABI_TABMAG_main.sql", "FTIPDOC_loading_types.sql", "FTIPDOC_order_types.sql"}) {
            QFile script(test::sourceSchemaDir() + QStringLiteral("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        // A loading type that moves no stock: the two workstations meet on the order row alone.
        tdb->exec(QStringLiteral("update FTIPDOC set MOVIMAG = 'N' where CODICE = 'EFA'"));
        tdb->exec(QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F001', "
                                 "'ROSSI SRL', 'N')"));
        tdb->exec(QStringLiteral(
            "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UMACQ, CNVACQTEC) values ('VITE', "
                                 "'VITE', 'PZ', 1)"));
        // The order of 10 as its editor stores it.
        tdb->exec(QStringLiteral("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) "
                                 "values ('OF', 'F001', ?, 'O1', 'N')"),
                  {OrderDay});
        tdb->exec(
            QStringLiteral("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                           "DOCUMENTATA, CODART, DESCART, UNMISURA, QTA, QTACONS, LIST_NETTO, SCONTO_P1, "
                           "SCONTO_P2, SCONTO_P3, IMPORTO, IVA, COD_IVA) values ('OF', 'F001', ?, 'O1', "
                           "1, 'N', 'VITE', 'VITE', 'PZ', 10, 0, 10, 0, 0, 0, 100, 22, '22')"),
            {OrderDay});
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("loading"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    QString orderState() {
        auto d = server->attach();
        const auto row =
            d->queryOne(d->readTransaction(),
                        QStringLiteral("select R.QTACONS, R.DOCUMENTATA, H.DOCUMENTATA as HEAD from "
                                       "FDORD R join FTORD H on H.N_DOCUMENTO = R.N_DOCUMENTO"));
        return row->decimal("QTACONS").normalized().toString() + QLatin1Char(' ') +
               row->text("DOCUMENTATA").trimmed() + QLatin1Char(' ') + row->text("HEAD").trimmed();
    }
};

// The first workstation receives 6 of the 10 ordered. The second opens that receipt to delete
// its line, while the first receives the other 4 and holds its transaction: the order row is the
// first one's, so the deletion is refused and the line kept. Once the first commits, the second
// deletes the line and gives back its 6 to the row as the first left it (10 taken), not as it
// was when the receipt was opened: 4 taken, the row and its order open again.
TEST_F(LoadingWorkstations, ADeletedLineGivesBackToTheOrderRowAsAnotherWorkstationLeftIt) {
    test::OtherWorkstation first("Receives", server->path(), server->programFolder());
    test::OtherWorkstation second("Receives", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    first.tell("load D1 6");
    ASSERT_EQ(first.said(), "confirmed");
    EXPECT_EQ(orderState(), "6 N N");
    second.tell("open D1");
    ASSERT_EQ(second.said(), "open");
    first.tell("hold D2 4");
    ASSERT_EQ(first.said(), "confirmed");
    second.tell("delete");
    EXPECT_TRUE(second.said().contains(QStringLiteral("in uso da un'altra postazione")));
    first.tell("commit");
    EXPECT_EQ(first.said(), "committed");
    EXPECT_EQ(orderState(), "10 S S");
    second.tell("delete");
    EXPECT_EQ(second.said(), "deleted");
    second.tell("confirm");
    EXPECT_EQ(second.said(), "confirmed");
    EXPECT_TRUE(first.endedWell());
    EXPECT_TRUE(second.endedWell());
    EXPECT_EQ(orderState(), "4 N N");
}

// ---- the other workstation ----

// Receipts of supplier F001 against order O1, one command a line, until the line closes:
// "load N Q" receives Q of the order row in receipt N and confirms it; "hold N Q" does the same
// inside a transaction kept open until "commit"; "open N" opens receipt N; "delete" deletes its
// first line; "confirm" confirms it. Says what happened, or the last message.
TEST(LoadingWorkstation, DISABLED_Receives) {
    Clock::setFixed(QDateTime(ReceiptDay, QTime(10, 30)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    const records::TFTIPDOCRecord type = *GetTipoDoc(dm, QStringLiteral("EFA"));
    std::unique_ptr<LoadingDocumentSession> opened;
    test::say("ready");
    for (QString line = test::heard(); !line.isEmpty(); line = test::heard()) {
        const QStringList order = line.split(QLatin1Char(' '));
        Messages::clear();
        if (order[0] == "load" || order[0] == "hold") {
            if (order[0] == "hold") {
                ASSERT_EQ(dm.BeginDbTransaction(), QString());
            }
            LoadingDocumentSession s(dm);
            ASSERT_TRUE(s.StartNew(type, LoadingMode::New));
            s.setField(QStringLiteral("C_CLIFOR"), QStringLiteral("F001"));
            s.setField(QStringLiteral("N_DOCUMENTO"), order[1]);
            ASSERT_TRUE(s.ConfirmHead().ok);
            ASSERT_TRUE(s.StageOpenOrderRows().ok);
            const StagedDocumentKey key{s.transNum(), QStringLiteral("OF"), QStringLiteral("F001"), OrderDay,
                                        QStringLiteral("O1")};
            ASSERT_EQ(SaveStagedRow(dm, key, 1, Decimal::fromString(order[2]), Decimal(10), Decimal(),
                                    Decimal(), Decimal(), false),
                      QString());
            ASSERT_EQ(s.AddStagedRows(key), QString());
            test::say(s.Confirm() ? QStringLiteral("confirmed") : Messages::lastText());
        } else if (order[0] == "commit") {
            test::say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed")
                                                         : Messages::lastText());
        } else if (order[0] == "open") {
            opened = std::make_unique<LoadingDocumentSession>(dm);
            const bool ok =
                opened->StartExisting({QStringLiteral("EFA"), QStringLiteral("F001"), order[1], ReceiptDay});
            test::say(ok ? QStringLiteral("open") : Messages::lastText());
        } else if (order[0] == "delete") {
            const HeadCheck deleted = opened->DeletePostedLine(1);
            test::say(deleted.ok ? QStringLiteral("deleted") : deleted.message);
        } else if (order[0] == "confirm") {
            test::say(opened->Confirm() ? QStringLiteral("confirmed") : Messages::lastText());
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
