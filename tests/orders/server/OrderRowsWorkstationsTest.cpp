// Two workstations deliver the same customer order at once on a Firebird server, each a process of
// its own (this test program run again with the DISABLED_ test at the bottom): each opens a
// delivery note from orders and takes the order's rows; what the first archives is no longer
// there for the second.
#include "orders/OrderRowsSave.h"

#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"
#include "orders/OrderRowsSession.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QDate OrderDay(2026, 3, 2);

class OrderRowsWorkstations : public OrderFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        OrderFixture::SetUp();
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values ('22', 'AL', 22, "
                    "'IVA 22%')"));
        morType("DDO", {});
        // Another delivery note from the same orders, numbered apart.
        morType("DDP", {});
        order("OC", "7", {{"ART1", "10", "0"}, {"ART2", "3", "0"}});
        server = std::make_unique<ServerDatabase>(*tdb, L("orderrows"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("DeliversOrder7", server->path(), server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }

    // What the server holds: each row's delivered quantity and state, and per article the
    // movements of the delivery notes.
    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    QStringList orderRows() {
        return onServer(
            "select cast(QTACONS as integer) || '/' || DOCUMENTATA from FDORD order by PROGRESSIVO");
    }
    QStringList movements() {
        return onServer("select trim(DM_CODICE_ART) || ' ' || cast(DM_QTA as integer) from FMOVI "
                        "order by DM_TRANSAZIONE, DM_RIGA_DOC");
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

// Both take every row while nothing is delivered; the first archives. The second is told which
// rows went meanwhile and, refusing to reduce them, writes nothing: no second delivery of the
// order, no stock unloaded twice.
TEST_F(OrderRowsWorkstations, TheSecondArchiveOfTheSameRowsIsRefusedAndWritesNothing) {
    first->tell("take DDO");
    ASSERT_EQ(first->said(), "staged");
    second->tell("take DDO");
    ASSERT_EQ(second->said(), "staged");
    first->tell("archive");
    ASSERT_EQ(first->said(), "saved ART1 10 ART2 3");
    second->tell("archive");
    const QString told = second->said();
    EXPECT_TRUE(told.startsWith(L("refused"))) << told.toStdString();
    for (const char* row :
         {"Righe d'ordine evase nel frattempo da un'altra postazione:",
          "Ordine OC cli=C1 num=7 del=02/03/2026 riga 1 articolo ART1: nel documento 10, "
          "ancora da evadere 0",
          "riga 2 articolo ART2: nel documento 3, ancora da evadere 0", "Documento non archiviato."})
        EXPECT_TRUE(told.contains(L(row))) << row << "\n" << told.toStdString();
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());

    EXPECT_EQ(orderRows(), (QStringList{L("10/S"), L("3/S")}));
    EXPECT_EQ(movements(), (QStringList{L("ART1 -10"), L("ART2 -3")}));
    EXPECT_EQ(onServer("select count(*) from FTESS where N_DOCUMENTO not starting with 'FSV'"),
              QStringList{L("1")});
}

// The first delivers 6 of the 10 and the 3; the second, agreeing to reduce, delivers only the 4
// left, and the row of which nothing is left leaves its note. What the second typed above the
// rest is its own choice and stays allowed: here 2 more than staged of the first row.
TEST_F(OrderRowsWorkstations, TheSecondArchiveDeliversOnlyWhatIsLeftWhenTheOperatorAgrees) {
    first->tell("take DDO 6");
    ASSERT_EQ(first->said(), "staged");
    second->tell("take DDO 12");
    ASSERT_EQ(second->said(), "staged");
    first->tell("archive");
    ASSERT_EQ(first->said(), "saved ART1 6 ART2 3");
    second->tell("archive reducing");
    const QString told = second->said();
    EXPECT_EQ(told, "saved ART1 6") << told.toStdString();
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());

    EXPECT_EQ(orderRows(), (QStringList{L("12/S"), L("3/S")}));
    EXPECT_EQ(movements(), (QStringList{L("ART1 -6"), L("ART2 -3"), L("ART1 -6")}));
}

// The first holds the rows while its operator confirms the print: the second, a note numbered
// apart, is refused at once and writes nothing; the first then archives as printed.
TEST_F(OrderRowsWorkstations, RowsHeldByAnArchiveUnderWayAreRefusedAtOnce) {
    first->tell("take DDO");
    ASSERT_EQ(first->said(), "staged");
    second->tell("take DDP");
    ASSERT_EQ(second->said(), "staged");
    first->tell("archive holding");
    ASSERT_EQ(first->said(), "confirming");
    second->tell("archive");
    const QString told = second->said();
    EXPECT_TRUE(told.startsWith(L("refused Righe d'ordine in uso da un'altra postazione, documento non "
                                  "archiviato: riprovare. / Ordine OC cli=C1 num=7 del=02/03/2026 riga 1 "
                                  "articolo ART1")))
        << told.toStdString();
    first->tell("confirm");
    EXPECT_EQ(first->said(), "saved ART1 10 ART2 3");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());

    EXPECT_EQ(orderRows(), (QStringList{L("10/S"), L("3/S")}));
    EXPECT_EQ(movements(), (QStringList{L("ART1 -10"), L("ART2 -3")}));
}

// ---- the other workstation ----

// A delivery note of C1 from orders. "take TYPE [Q]": a note of TYPE takes the rows of order OC 7
// staged, the first with Q typed in the selection grid; "archive [reducing|holding]": archived, agreeing to
// reduce what another workstation took meanwhile, or saying "confirming" at the print's
// confirmation and waiting for "confirm". Says "saved" with the articles and quantities of its
// lines, or "refused" with the messages shown.
TEST(OrderRowsWorkstation, DISABLED_DeliversOrder7) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    test::say("ready");

    const QStringList take = test::heard().split(QLatin1Char(' '));
    ASSERT_EQ(take.value(0), "take");
    OrderRowsSession s(dm);
    ASSERT_TRUE(s.StartNew(*GetTipoDoc(dm, take.value(1))));
    s.setField(L("C_CLIFOR"), L("C1"));
    ASSERT_TRUE(s.PartyChanged());
    ASSERT_TRUE(s.StageRows(StagingKind::Orders)) << Messages::lastText().toStdString();
    if (take.size() > 2) {
        ASSERT_EQ(dm.ExecSql(L("grid"), L("update FDOCAP set QTA = ? where TRANSNUM = ? and PROGRESSIVO = 1"),
                             {QVariant::fromValue(D(take[2].toLatin1().constData())), s.ordTransNum()}),
                  QString());
    }
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(),
                                {L("OC"), L("C1"), QDateTime(OrderDay, QTime(0, 0)), L("7"), {}, {}, {}}))
        << Messages::lastText().toStdString();
    test::say("staged");

    const QString archive = test::heard();
    ASSERT_TRUE(archive.startsWith(L("archive")));
    DocumentOutputHooks hooks;
    hooks.printLayout = [](const QString&, const DocumentPrintRequest&) { return true; };
    hooks.confirmPrint = [&](const records::TFTIPDOCRecord&, bool, const QString&) {
        if (archive.endsWith(L("holding"))) {
            test::say("confirming");
            EXPECT_EQ(test::heard(), "confirm");
        }
        return PrintConfirmationAnswer{true, 0, QString()};
    };
    hooks.addSchedule = [](const ScheduleRequest&, QString&) { return true; };
    Messages::clear();
    OrderRowsSaveResult r = SaveOrderRowsDocument(s, {}, hooks);
    if (!r.reduceQuestion.isEmpty()) {
        // Answered as the editor asks it, once the save is undone.
        if (archive.endsWith(L("reducing")))
            r = SaveOrderRowsDocument(s, AnsweredAgain({}, r), hooks);
        else
            Messages::error(r.reduceRefusal);
    }
    if (r.outcome != OrderRowsSaveResult::Outcome::Saved) {
        // What the save handed back, then what was shown.
        QStringList shown;
        for (const SaveNotice& n : r.notices)
            shown << n.text;
        shown << Messages::shownTexts();
        test::say(L("refused ") +
                  shown.join(L(" // ")).replace(L("\r\n"), L(" / ")).replace(L("\r"), L(" / ")));
        return;
    }
    QStringList lines;
    for (const db::Row& l : dm.ReadRows(L("select CODART, QTA from FDETS where N_DOCUMENTO = ? and "
                                          "CODART <> '' order by PROGRESSIVO"),
                                        {s.docNumber()}))
        lines << l.text(L("CODART")).trimmed() + L(" ") + l.decimal(L("QTA")).normalized().toString();
    test::say(L("saved ") + lines.join(L(" ")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
