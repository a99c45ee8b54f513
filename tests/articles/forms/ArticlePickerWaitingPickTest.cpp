// Esc while a pick waits for a search that does not end (a read the engine never ends by itself;
// on a server, a connection that stops answering): the picker closes at once as with "&Annulla",
// nothing picked, the keys typed meanwhile forgotten, and the Esc goes no further; the window
// behind and the next picker then take their keys as usual.
#include "app/db/TestServer.h"
#include "articles/forms/ArticlePicker.h"

#include "app/data/BackgroundReader.h"
#include "app/db/SchemaRunner.h"
#include "app/framework/QueryTableModel.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/FormDriver.h"
#include "support/Patience.h"
#include "support/TcpRelay.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class WaitingPick : public test::DataModuleTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const bool onServer = GetParam();
        if (onServer && !test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        ArticlePicker::ForgetPosition();
        Settings().SwArtZoomRicorda = false; // the picker opens in description order
        tdb->exec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 300) do begin "
            "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('A' || lpad(:i, 5, '0'), "
            "iif(:i = 7, 'ATTESA LUNGA', 'BULLONE ' || :i), 'A', 'C'); i = i + 1; end end"));
        if (onServer) {
            // The workstation reaches the server through a relay, which the test freezes.
            dm.reset();
            server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("waitingpick"));
            relay = std::make_unique<test::TcpRelay>(test::testServerPort());
            const QString folder = server->programFolder();
            QFile ini(folder + QStringLiteral("qquarvo.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(
                QStringLiteral("SERVERPATH=%1\r\nPASSWORD=%2\r\nDBANSWERTIMEOUT=5\r\n")
                    .arg(relay->path(server->file()), qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD"))
                    .toUtf8());
            ini.close();
            dm = std::make_unique<DataModule>();
            ASSERT_TRUE(dm->DataModuleCreate(folder + QStringLiteral("quarvo"), {}));
            ASSERT_NO_THROW(dm->DB1());
        } else {
            // A search the engine never ends by itself: the read of "ATTESA" in description order
            // loops before its first row.
            QFile source(test::sourceSchemaDir() + QStringLiteral("/procedures/FART2_PAROLE_DESCRITTI.sql"));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            for (QString statement : db::splitSqlScript(QString::fromUtf8(source.readAll()))) {
                const QString start = QStringLiteral("BEGIN\n  da = ");
                ASSERT_TRUE(statement.contains(start));
                tdb->exec(statement.replace(
                    start, QStringLiteral("BEGIN\n  WHILE (W1 = 'ATTESA') DO da = '';\n  da = ")));
            }
        }
    }
    void TearDown() override {
        ArticlePicker::ForgetPosition();
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
        server.reset();
        relay.reset();
    }

    // Embedded: the endless read runs in the engine.
    bool searchInDatabase() const {
        return !tdb->query(QStringLiteral("select 1 from MON$STATEMENTS where MON$STATE = 1 and "
                                          "MON$ATTACHMENT_ID <> current_connection and MON$SQL_TEXT "
                                          "containing 'FART2_PAROLE_DESCRITTI'"))
                    .empty();
    }
    // The picker's search, typed into the words box, that never answers; then Return on the list.
    void searchThatDoesNotEnd(ArticlePicker* p, int accepted) {
        auto* words = part<QLineEdit>(p, "wordsEdit");
        if (relay) {
            // The picker's reader attached when the picker opened. Once it has read the list to
            // its end and waits for the next read, its connection forwards nothing, either way.
            ASSERT_GT(relay->accepted(), accepted);
            const int readerConnection = relay->accepted() - 1;
            QueryTableModel* list =
                qobject_cast<QueryTableModel*>(part<QTableView>(p, "articlesView")->model());
            while (list->canFetchMore(QModelIndex())) {
                const int had = list->rowCount();
                list->fetchMore(QModelIndex());
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return list->rowCount() > had || !list->canFetchMore(QModelIndex()); },
                    test::kPatienceMs));
            }
            auto* reader = dm->findChild<BackgroundReader*>(QStringLiteral("articlePickerReader"));
            ASSERT_NE(reader, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([reader] { return !reader->busy(); }, test::kPatienceMs));
            relay->freeze(readerConnection, false);
            words->setText(QStringLiteral("bullone"));
            p->applyWords();
            ASSERT_TRUE(relay->waitHeldMoreThan(readerConnection, 0));
        } else {
            words->setText(QStringLiteral("attesa"));
            p->applyWords();
            ASSERT_TRUE(QTest::qWaitFor([this] { return searchInDatabase(); }, test::kPatienceMs));
        }
        ASSERT_TRUE(p->searching());
        auto* view = part<QTableView>(p, "articlesView");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(p->pickWaiting());
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<test::TcpRelay> relay;
};

TEST_P(WaitingPick, EscLeavesThePickerAtOnceAndGoesNoFurther) {
    // The window the picker is opened from, its field in focus.
    QDialog behind;
    behind.setObjectName(QStringLiteral("behind"));
    auto* field = new QLineEdit(&behind);
    field->setObjectName(QStringLiteral("field"));
    (new QVBoxLayout(&behind))->addWidget(field);
    ASSERT_NO_FATAL_FAILURE(test::showActive(&behind));
    field->setFocus();
    const int accepted = relay ? relay->accepted() : 0;

    bool closedAtOnce = false;
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, test::kPatienceMs));
        ASSERT_NO_FATAL_FAILURE(searchThatDoesNotEnd(p, accepted));
        // Typed while the pick waits: held. Esc: the picker closes before the key returns.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        EXPECT_TRUE(p->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closedAtOnce = !p->isVisible();
        if (p->isVisible()) p->reject();
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo(&behind));
    EXPECT_TRUE(closedAtOnce);
    // What was held would be delivered before this: neither the key nor the Esc came.
    bool settled = false;
    QMetaObject::invokeMethod(
        qApp, [&settled] { settled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&settled] { return settled; }, test::kPatienceMs));
    EXPECT_TRUE(behind.isVisible());
    EXPECT_EQ(field->text(), QString());
    // The read was stopped (on a server that no longer answers, it is let go of).
    if (!relay) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !searchInDatabase(); }, test::kPatienceMs));
    }

    // The next picker reads at once (on a connection of its own), and Esc leaves it as usual.
    whenModal<ArticlePicker>([&](ArticlePicker* p) {
        EXPECT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, test::kPatienceMs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(p->isVisible());
        if (p->isVisible()) p->reject();
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo(&behind));
    // The window behind takes its keys, Esc included.
    QTest::keyClicks(behind.focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    QTest::keyClick(behind.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(behind.isVisible());
    EXPECT_TRUE(Messages::shownTexts().isEmpty())
        << Messages::shownTexts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, WaitingPick, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAServer") : std::string("Embedded");
                         });

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
