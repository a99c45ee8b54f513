// The customer list and card on a server that stops answering: each call of the window (the
// list's first screen, its further rows, the card's opening, its save, and the attach that
// follows a connection given up) waits with the window alive and "Interrompi" offered, is given
// up at the time limit with that message alone, and the list reads again on a new connection
// once the server answers. After a call given up the program still ends cleanly on SIGTERM.
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/db/server/forms/OwnServer.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnerList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

using test::part;

const QString kGivenUp =
    QStringLiteral("Il server del database non risponde da 5 secondi: l'operazione è stata annullata e le "
                   "modifiche non confermate sono andate perse. Controllare che il server e la rete "
                   "funzionino, poi ripetere l'operazione: la connessione sarà riaperta al prossimo accesso. "
                   "Si può anche chiudere il programma.");
const QString kInterrupted =
    QStringLiteral("Operazione interrotta dall'operatore: le modifiche non confermate sono state annullate. "
                   "La connessione al database sarà riaperta al prossimo accesso.");

// How the operator answers the waiting dialog.
enum class Answer { Wait, Interrupt, ResumeServerAndWait };

// Every waiting dialog that comes up is answered as `answer` says at that moment, and counted.
class WaitAnswers {
public:
    WaitAnswers(test::OwnServer& server)
        : steps_(std::vector<std::function<void(DatabaseWaitDialog*)>>(
                     200,
                     [this, &server](DatabaseWaitDialog* d) {
                         ++seen;
                         if (answer == Answer::ResumeServerAndWait) {
                             EXPECT_TRUE(server.resume());
                         }
                         const char* button = answer == Answer::Interrupt ? "interruptButton" : "waitButton";
                         QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)),
                                           Qt::LeftButton);
                     }),
                 QStringLiteral("DatabaseWaitDialog")) {}
    Answer answer = Answer::Wait;
    int seen = 0;

private:
    test::ModalSteps<DatabaseWaitDialog> steps_;
};

// 3,000 customers, as many as a small firm has: the list reads the first 500 and leaves its
// cursor open for the rest.
void enterCustomers(const test::TestDatabase& tdb) {
    tdb.exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 3000) do begin "
                            "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CITTA, PROVINCIA, NAZIONALITA) "
                            "values ('C' || lpad(:i, 5, '0'), 'CLIENTE ' || lpad(:i, 5, '0'), 'BERGAMO', "
                            "'BG', 'N'); i = i + 1; end end"));
}

// The program's folder for the server database, with the shortest time limit.
QString programFolder(test::ServerDatabase& database) {
    const QString folder = database.programFolder();
    QFile ini(folder + QStringLiteral("qquarvo.ini"));
    if (ini.open(QIODevice::Append)) ini.write("DBANSWERTIMEOUT=5\r\n");
    return folder;
}

QStringList shownSince(qsizetype from) {
    const QStringList all = Messages::shownTexts();
    return all.mid(from);
}

class StoppedServerRoad : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        DatabaseWaitDialog::setNoticeDelayMs(1000);
    }
    void TearDown() override {
        DatabaseWaitDialog::uninstall();
        DatabaseWaitDialog::setNoticeDelayMs(3000);
        DbTest::TearDown();
    }
};

TEST_F(StoppedServerRoad, EachCallOfTheListAndCardWaitsAliveAndTheListReadsAgainOnANewConnection) {
    test::OwnServer server(1);
    if (const QString why = server.unavailable(); !why.isEmpty())
        GTEST_SKIP() << "cannot start a server of its own: " << why.toStdString();
    ASSERT_EQ(server.start(), QString());
    enterCustomers(*tdb);
    test::ServerDatabase database(*tdb, QStringLiteral("road"));
    Messages::clear();
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(programFolder(database) + QStringLiteral("quarvo"), {}));
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    QCoreApplication::processEvents();
    DatabaseWaitDialog::install();
    WaitAnswers waits(server);

    // The list's first screen, the server stopped: the operator stops the wait.
    ASSERT_TRUE(server.pause());
    waits.answer = Answer::Interrupt;
    qsizetype from = Messages::shownTexts().size();
    PartnerList list(PartnerListKind::Customers, PartnerListMode::Browse);
    list.show();
    QCoreApplication::processEvents();
    auto* grid = part<DataGrid>(&list, "partnersGrid");
    EXPECT_GE(waits.seen, 1);
    ASSERT_FALSE(shownSince(from).isEmpty());
    EXPECT_TRUE(shownSince(from).last().endsWith(kInterrupted)) << shownSince(from).join('|').toStdString();
    EXPECT_EQ(grid->model()->rowCountLoaded(), 0);

    // Running again, the list reads its first screen on a new connection.
    ASSERT_TRUE(server.resume());
    ASSERT_TRUE(list.loadList());
    EXPECT_EQ(grid->model()->rowCountLoaded(), 500);
    ASSERT_FALSE(grid->model()->allFetched());

    // Its further rows, the server stopped: given up at the time limit, the rows read stay.
    ASSERT_TRUE(server.pause());
    waits.answer = Answer::Wait;
    waits.seen = 0;
    from = Messages::shownTexts().size();
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_GE(waits.seen, 1);
    ASSERT_EQ(shownSince(from).size(), 1) << shownSince(from).join('|').toStdString();
    EXPECT_TRUE(shownSince(from).front().startsWith(QStringLiteral("Lettura dell'elenco interrotta")));
    EXPECT_TRUE(shownSince(from).front().endsWith(kGivenUp)) << shownSince(from).front().toStdString();
    EXPECT_GE(grid->model()->rowCountLoaded(), 500);

    // The card's opening, the server stopped: given up at the time limit with its message alone.
    ASSERT_TRUE(server.resume());
    ASSERT_TRUE(list.loadList());
    ASSERT_FALSE(grid->model()->allFetched());
    ASSERT_TRUE(grid->setCurrentRow(0));
    ASSERT_TRUE(server.pause());
    waits.seen = 0;
    from = Messages::shownTexts().size();
    {
        test::ModalSteps<QDialog> noCard({[](QDialog* d) {
                                             ADD_FAILURE() << "a card on a server given up";
                                             d->reject();
                                         }},
                                         QStringLiteral("TFMFANAC"));
        QTest::keyClick(grid->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(waits.seen, 1);
    EXPECT_EQ(shownSince(from), QStringList{kGivenUp});

    // Again, the server still stopped: the attach waits alive until the operator sees the server
    // back, the card comes up, and once it is left the list reads again on the new connection
    // (the cursor of the connection given up is let go without a call).
    waits.answer = Answer::ResumeServerAndWait;
    waits.seen = 0;
    from = Messages::shownTexts().size();
    bool cardShown = false;
    ASSERT_TRUE(grid->setCurrentRow(0));
    {
        test::ModalSteps<QDialog> card({[&](QDialog* d) {
                                           cardShown = true;
                                           d->reject();
                                       }},
                                       QStringLiteral("TFMFANAC"));
        QTest::keyClick(grid->view(), Qt::Key_Return);
    }
    EXPECT_GE(waits.seen, 1);
    EXPECT_TRUE(cardShown);
    EXPECT_EQ(shownSince(from), QStringList());
    EXPECT_EQ(grid->model()->rowCountLoaded(), 500);
    EXPECT_TRUE(list.isVisible());

    // The save, the server stopped: the time limit's message and nothing after it; nothing is
    // written.
    waits.answer = Answer::Wait;
    waits.seen = 0;
    QStringList saveMessages;
    test::ModalSteps<QDialog> saving(
        {[&](QDialog* d) {
            if (auto* modify = part<QPushButton>(d, "modifyButton"); modify->isEnabled())
                QTest::mouseClick(modify, Qt::LeftButton);
            auto* town = part<QLineEdit>(d, "townEdit");
            town->setText(QStringLiteral("MILANO"));
            EXPECT_TRUE(server.pause());
            const qsizetype before = Messages::shownTexts().size();
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
            saveMessages = shownSince(before);
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(server.resume());
            d->reject();
        }},
        QStringLiteral("TFMFANAC"));
    ASSERT_TRUE(grid->setCurrentRow(0));
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(saving.answered(), 1u);
    EXPECT_GE(waits.seen, 1);
    EXPECT_EQ(saveMessages, QStringList{kGivenUp});
    EXPECT_EQ(grid->model()->rowCountLoaded(), 500);
    auto other = database.attach();
    EXPECT_TRUE(
        other->query(other->readTransaction(), QStringLiteral("select * from FANAC where CITTA <> 'BERGAMO'"))
            .empty());
    other.reset();

    list.close();
    w.forceClose();
    EXPECT_FALSE(dm.isDB1Connected());
}

// The other side of the next test: the program on the server database, with a list open, a
// call given up at the time limit, then ended by SIGTERM as a desktop logout does.
TEST(StoppedServerSession, DISABLED_EndsOnSignalAfterACallGivenUp) {
    QFile ini(qEnvironmentVariable("QUARVO_WS_PROGRAM") + QStringLiteral("qquarvo.ini"));
    ASSERT_TRUE(QFileInfo::exists(ini.fileName()));
    Messages::clear();
    DataModule dm;
    ASSERT_TRUE(
        dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + QStringLiteral("quarvo"), {}));
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    QCoreApplication::processEvents();
    DatabaseWaitDialog::setNoticeDelayMs(1000);
    DatabaseWaitDialog::install();
    TerminationSignals termination;
    ASSERT_TRUE(termination.install());
    QObject::connect(&termination, &TerminationSignals::received, &w, &MainWindow::endSession);
    // A list reading in chunks, its cursor open on the connection that will be given up.
    QueryTableModel customers;
    customers.setChunkSize(10);
    customers.openDM(dm, QStringLiteral("select C_CLIFOR from FANAC order by C_CLIFOR"));
    ASSERT_FALSE(customers.allFetched());

    test::say(QStringLiteral("ready"));
    ASSERT_EQ(test::heard(), QStringLiteral("stopped"));
    test::ModalSteps<DatabaseWaitDialog> waits(
        std::vector<std::function<void(DatabaseWaitDialog*)>>(
            50,
            [](DatabaseWaitDialog* d) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("waitButton")), Qt::LeftButton);
            }),
        QStringLiteral("DatabaseWaitDialog"));
    QString error;
    EXPECT_FALSE(dm.SqlHasRows(QStringLiteral("prova"), QStringLiteral("select * from FANAC"), error));
    EXPECT_EQ(error, QStringLiteral("prova:") + kGivenUp);
    test::say(QStringLiteral("given up"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int exitCode = QCoreApplication::exec();
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(dm.isDB1Connected());
    test::say(QStringLiteral("ended"));
}

TEST_F(StoppedServerRoad, AfterACallGivenUpTheProgramEndsCleanlyOnSignal) {
    test::OwnServer server(2);
    if (const QString why = server.unavailable(); !why.isEmpty())
        GTEST_SKIP() << "cannot start a server of its own: " << why.toStdString();
    ASSERT_EQ(server.start(), QString());
    enterCustomers(*tdb);
    test::ServerDatabase database(*tdb, QStringLiteral("session"));
    test::OtherWorkstation program(QStringLiteral("EndsOnSignalAfterACallGivenUp"), database.path(),
                                   programFolder(database));
    ASSERT_EQ(program.said(), QStringLiteral("ready"));
    ASSERT_TRUE(server.pause());
    program.tell(QStringLiteral("stopped"));
    ASSERT_EQ(program.said(), QStringLiteral("given up"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.said(), QStringLiteral("ended"));
    EXPECT_TRUE(program.endedWell());
}

} // namespace QUARVO_TEST_FILE
} // namespace
