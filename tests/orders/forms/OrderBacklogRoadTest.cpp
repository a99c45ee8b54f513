// The backlog and the open orders as an operator reaches them through the main window's menu on
// a database the program has just made: a customer order entered through the program shows in
// "Ordini inevasi" once its type is ticked, is settled and leaves the list; an open order takes
// its lines through the line editor, refuses to close while a line is open, and closes once
// they are settled. The customer and the article are what the operator entered before.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OpenOrdersForm.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "program/forms/ProgramAssembly.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {

QString L(const char* text) {
    return QString::fromUtf8(text);
}

void typeIn(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_TRUE(e) << name;
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void click(QWidget* form, const char* name) {
    auto* b = part<QPushButton>(form, name);
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// The line editor's steps: an article line of `qty`, confirmed.
std::function<void(DocumentLineDialog*)> articleLine(const char* qty) {
    return [qty](DocumentLineDialog* d) {
        typeIn(d, "cxCodArt", L("PERNO-8"));
        typeIn(d, "cxQta", L(qty));
        typeIn(d, "cxListNetto", L("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        if (d->isVisible()) {
            ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        }
    };
}

void cancelLine(DocumentLineDialog* d) {
    QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
}

class OrderBacklogRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Messages::clear();
        DittaRec() = TFDITTRecord();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        savedSettings = Settings();
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        report::SetReportPrinter([](const report::ReportDocument&, const QString&) { return QString(); });
        report::SetPdfOpener([](const QString&) {});
        report::SetReportPreviewer([](const report::ReportDocument&) {});
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
        ASSERT_NO_THROW(dm->DB1());
        Settings().SwOrdiniCliente = true;
        w = std::make_unique<MainWindow>();
        AssembleCommands(*w);
        w->BuildDocumentMenus();
        w->FinishStartUp();
        // What the operator entered before: a customer and an article sold to it.
        ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values "
                                           "('C001', 'ROSSI SRL', 'N')")),
                  QString());
        ASSERT_EQ(
            dm->ExecSql(L("seed"), L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, "
                                     "PZ_IMPONIBILE) values ('PERNO-8', 'PERNO D.8', 'C', 'PZ', 'A1', 2)")),
            QString());
    }
    void TearDown() override {
        report::SetReportPrinter({});
        report::SetPdfOpener({});
        report::SetReportPreviewer({});
        if (w) w->forceClose();
        w.reset();
        dm.reset();
        Settings() = savedSettings;
        DittaRec() = TFDITTRecord();
        Clock::reset();
        Messages::clear();
    }

    // The customer-order item of the menu for `code`, as the program built it from the starter
    // types.
    QAction* customerOrderItem(const char* code) {
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(L("Doc_Ordini1")) &&
                    a->data().toString().trimmed() == L(code)) {
                    EXPECT_TRUE(a->isEnabled());
                    return a;
                }
        ADD_FAILURE() << "no customer-order item " << code;
        return nullptr;
    }

    // Enters and saves (F5) an order of `code` for C001 with one line of `qty`.
    void enterOrder(const char* code, const char* qty) {
        QAction* item = customerOrderItem(code);
        ASSERT_TRUE(item);
        whenModal<OrderEditor>([qty](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
            ModalSteps<DocumentLineDialog> lines({articleLine(qty), cancelLine});
            QTest::keyClick(f, Qt::Key_Insert);
            EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1)
                << Messages::lastText().toStdString();
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F5);
            if (f->isVisible()) {
                ADD_FAILURE() << "order not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            }
        });
        item->trigger();
        ASSERT_FALSE(dm->InTransaction());
    }

    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> w;
    ProgramSettings savedSettings;
};

TEST_F(OrderBacklogRoad, ACustomerOrderShowsInTheBacklogIsSettledAndLeavesIt) {
    enterOrder("OC", "10");
    ASSERT_EQ(column("select N_DOCUMENTO from FDORD"), QStringList{L("1")});
    QAction* all = w->menuItem(L("ODCtutti"));
    ASSERT_TRUE(all && all->isEnabled());
    whenModal<OrderBacklogForm>([](OrderBacklogForm* f) {
        // Nothing is ticked at first: nothing is listed.
        EXPECT_TRUE(f->lines().empty());
        EXPECT_GE(f->types()->count(), 2); // the starter customer orders, OC and OCA
        click(f, "allTypesButton");
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_EQ(f->grid()->model()->text(0, 3), L("PERNO-8"));
        click(f, "amountButton");
        EXPECT_EQ(part<QLineEdit>(f, "amountEdit")->text(), L("20.00"));
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "settleButton");
        EXPECT_EQ(Messages::lastText(), L("Conferma saldo forzato riga ordine ?"));
        EXPECT_TRUE(f->lines().empty());
        click(f, "cancelButton");
    });
    all->trigger();
    EXPECT_EQ(column("select DOCUMENTATA from FDORD"), QStringList{L("S")});
    EXPECT_EQ(column("select DOCUMENTATA from FTORD"), QStringList{L("N")});
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(OrderBacklogRoad, AnOpenOrderTakesLinesAndClosesOnceTheyAreSettled) {
    enterOrder("OCA", "5");
    QAction* all = w->menuItem(L("Tutti4"));
    ASSERT_TRUE(all && all->isEnabled());
    whenModal<OpenOrdersForm>([this](OpenOrdersForm* f) {
        ASSERT_EQ(f->ordersGrid()->visibleRowCount(), 1);
        ASSERT_EQ(f->lineRows().size(), 1u);
        // Two more lines through the line editor, then it is left.
        {
            ModalSteps<DocumentLineDialog> lines({articleLine("3"), articleLine("4"), cancelLine});
            click(f, "newButton");
        }
        EXPECT_FALSE(dm->InTransaction());
        ASSERT_EQ(f->lineRows().size(), 3u);
        EXPECT_EQ(f->linesGrid()->currentRecord()->integer(L("PROGRESSIVO")), 3);
        click(f, "closeOrderButton");
        EXPECT_EQ(Messages::lastText(), L("Prima chiudere le righe dell'ordine !!"));
        for (int i = 0; i < 3; ++i) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            click(f, "settleButton");
        }
        EXPECT_TRUE(f->lineRows().empty());
        // With no line left the order is still there until it is closed.
        EXPECT_EQ(f->ordersGrid()->visibleRowCount(), 1);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "closeOrderButton");
        EXPECT_EQ(Messages::lastText(), L("Conferma saldo forzato ordine aperto?"));
        EXPECT_EQ(f->ordersGrid()->visibleRowCount(), 0);
        click(f, "exitButton");
    });
    all->trigger();
    EXPECT_EQ(column("select PROGRESSIVO || ':' || cast(QTA as integer) || ':' || DOCUMENTATA from FDORD "
                     "order by PROGRESSIVO"),
              (QStringList{L("1:5:S"), L("2:3:S"), L("3:4:S")}));
    EXPECT_EQ(column("select DOCUMENTATA from FTORD"), QStringList{L("S")});
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace
} // namespace quarvo::test
