// The article picker as an operator reaches it from a customer order's line ("Ordine cliente",
// Ins, the article button) on a database the program has just made: a code typed with no pause
// between the keys and Return at once, as a barcode reader or a quick operator sends them, picks
// the article typed, never a row of the list shown before its search came back, and what is
// typed after Return goes to the line; a code no article begins with picks nothing and leaves the
// picker open. On the embedded engine and on a server.
#include "app/db/TestServer.h"
#include "articles/forms/ArticlePicker.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class OrderLinePicker : public ProgramRoadTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const bool onServer = GetParam();
        if (onServer && !testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        started = true;
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        if (onServer) {
            // The database the program made, served by the server to this workstation.
            dm.reset();
            server = std::make_unique<ServerDatabase>(dir.filePath(L("IBDB/ODRESTA.GDB")), L("picker"));
            dm = std::make_unique<DataModule>();
            ASSERT_TRUE(dm->DataModuleCreate(server->programFolder() + L("quarvo"), {}));
            ASSERT_NO_THROW(dm->DB1());
        }
        Settings().SwOrdiniCliente = true;
        workInEuro();
        ArticlePicker::ForgetPosition();
        openMainWindow();
        // A customer, and 3,000 articles coded R00000 ... R02999 that the operator entered.
        seed(
            {"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C001', 'ROSSI SRL', 'N')",
             "execute block as declare i int = 0; begin while (i < 3000) do begin insert into FART2 (CODART, "
             "DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values ('R' || lpad(:i, 5, '0'), "
             "'RICAMBIO ' || :i, 'C', 'PZ', 'A1', 2); i = i + 1; end end"});
    }
    void TearDown() override {
        if (!started) return;
        ArticlePicker::ForgetPosition();
        ProgramRoadTest::TearDown();
        server.reset();
    }

    bool started = false;
    std::unique_ptr<ServerDatabase> server;
};

TEST_P(OrderLinePicker, ACodeTypedAtOnceAndReturnPickTheArticleTyped) {
    struct Case {
        const char* typed;
        const char* picked; // null: nothing picked, the picker stays
    } cases[] = {
        {"r01230", "R01230"}, {"r00001", "R00001"}, {"r02999", "R02999"}, {"R0150", "R01500"},
        {"r01231", "R01231"}, {"r09", nullptr},     {"r00017", "R00017"},
    };
    QAction* item = documentItem("Doc_Ordini1", "OC");
    ASSERT_TRUE(item && item->isEnabled());
    QStringList picked;
    whenModal<OrderEditor>([&](OrderEditor* f) {
        typeIn(f, "EditC_Clifor", L("C001"));
        part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
        whenModal<DocumentLineDialog>([&](DocumentLineDialog* d) {
            auto* code = part<QLineEdit>(d, "cxCodArt");
            for (const Case& c : cases) {
                whenModal<ArticlePicker>([&](ArticlePicker* p) {
                    // No pause between the keys, and none before Return.
                    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    if (!c.picked) {
                        // Nothing begins so: once the search is back, nothing is picked.
                        ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching() && !p->pickWaiting(); },
                                                    kPatienceMs));
                        EXPECT_TRUE(p->isVisible()) << c.typed;
                        if (p->isVisible()) QTest::keyClick(p, Qt::Key_Escape);
                        return;
                    }
                    if (!QTest::qWaitFor([p] { return !p->isVisible(); }, kPatienceMs)) {
                        ADD_FAILURE() << c.typed << ": the picker is still open";
                        p->reject();
                    }
                });
                QTest::mouseClick(part<QPushButton>(d, "btnArticolo"), Qt::LeftButton);
                picked << code->text().trimmed();
            }
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        });
        QTest::keyClick(f, Qt::Key_Insert);
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    item->trigger();
    QStringList expected;
    QString last;
    for (const Case& c : cases) {
        if (c.picked) last = QString::fromLatin1(c.picked);
        expected << last;
    }
    EXPECT_EQ(picked, expected);
}

// A pick is carried out whatever is typed after it: a code, Return and the quantity typed at once
// (a barcode reader, then the operator) pick the article typed, the picker closes and the
// quantity goes to the field of the line that a key typed after a pick reaches. A double click
// whose second click comes once the list of the code typed has replaced the rows the first click
// was on picks that code, as Return does.
TEST_P(OrderLinePicker, KeysTypedAfterAPickReachTheLineAndADoubleClickPicksAsReturnDoes) {
    QAction* item = documentItem("Doc_Ordini1", "OC");
    ASSERT_TRUE(item && item->isEnabled());
    QStringList picked;
    QString afterWaitedPick;
    QString afterQuickPick;
    whenModal<OrderEditor>([&](OrderEditor* f) {
        typeIn(f, "EditC_Clifor", L("C001"));
        part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
        whenModal<DocumentLineDialog>([&](DocumentLineDialog* d) {
            auto* code = part<QLineEdit>(d, "cxCodArt");
            const auto pickWith = [&](const std::function<void(ArticlePicker*)>& operatorDoes) {
                whenModal<ArticlePicker>([&](ArticlePicker* p) {
                    operatorDoes(p);
                    if (!QTest::qWaitFor([p] { return !p->isVisible(); }, kPatienceMs)) {
                        ADD_FAILURE() << "the picker is still open";
                        p->reject();
                    }
                });
                QTest::mouseClick(part<QPushButton>(d, "btnArticolo"), Qt::LeftButton);
                picked << code->text().trimmed();
            };
            // The field of the line that has the focus, and its text.
            const auto focused = [d] {
                auto* edit = qobject_cast<QLineEdit*>(d->focusWidget());
                return edit ? edit->objectName() + L(": ") + edit->text() : QString();
            };
            // The list of the code shown before Return; the quantity typed once the picker closed.
            pickWith([](ArticlePicker* p) {
                QTest::keyClicks(QApplication::focusWidget(), L("r01230"));
                ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, kPatienceMs));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            QTest::keyClicks(d->focusWidget(), L("5"));
            afterWaitedPick = focused();
            // All at once, another quantity: it reaches the same field as it would have then.
            pickWith([](ArticlePicker*) {
                QTest::keyClicks(QApplication::focusWidget(), L("r02286"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClicks(QApplication::focusWidget(), L("7"));
            });
            EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == L("cxQta: 7"); }, kPatienceMs));
            afterQuickPick = focused();
            // The double click.
            pickWith([](ArticlePicker* p) {
                QTest::keyClicks(QApplication::focusWidget(), L("r01500"));
                auto* view = part<QTableView>(p, "articlesView");
                const QPoint at = view->visualRect(view->model()->index(2, 0)).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, kPatienceMs));
                QMouseEvent second(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(view->viewport(), &second);
            });
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        });
        QTest::keyClick(f, Qt::Key_Insert);
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    item->trigger();
    EXPECT_EQ(picked, (QStringList{L("R01230"), L("R02286"), L("R01500")}));
    // The quantity, as after the pick waited for.
    EXPECT_EQ(afterWaitedPick, L("cxQta: 5"));
    EXPECT_EQ(afterQuickPick, L("cxQta: 7"));
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderLinePicker, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAServer") : std::string("Embedded");
                         });

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
