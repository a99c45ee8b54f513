// The backlog and the open orders as an operator reaches them through the main window's menu on
// a database the program has just made: a customer order entered through the program shows in
// "Ordini inevasi" once its type is ticked, is marked as reminded, takes a note, is settled and
// leaves the list; the entries by article, by customer and by both list the lines of what the
// operator picked and no other; an open order takes its lines through the line editor, refuses
// to close while a line is open, and closes once they are settled. The customers and the
// articles are what the operator entered before.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/NotesForm.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticleList.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OpenOrdersForm.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "partners/forms/PartnerList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// The line editor's steps: an article line of `qty`, confirmed.
std::function<void(DocumentLineDialog*)> articleLine(const char* qty, const char* article = "PERNO-8") {
    return [qty, article](DocumentLineDialog* d) {
        typeIn(d, "cxCodArt", L(article));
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

// Right-clicks the backlog's current line and clicks the item `text` of the menu that comes up.
void lineMenu(OrderBacklogForm* f, const char* text) {
    QTableView* view = f->grid()->view();
    const QPoint at = view->visualRect(view->currentIndex()).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &e);
    auto* menu = part<QMenu>(f, "linesPopup");
    ASSERT_TRUE(menu && menu->isVisible()) << text;
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == L(text)) item = a;
    if (!item) {
        menu->close();
        FAIL() << "no menu item " << text;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_FALSE(menu->isVisible()) << text;
}

// The backlog's lines as customer:article:quantity.
QStringList listed(const OrderBacklogForm* f) {
    QStringList out;
    for (const db::Row& r : f->lines())
        out << r.text(L("C_CLIFOR")).trimmed() + u':' + r.text(L("CODART")).trimmed() + u':' +
                   r.decimal(L("QTA")).toString(0);
    out.sort();
    return out;
}

class OrderBacklogRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwOrdiniCliente = true;
        openMainWindow();
        // What the operator entered before: two customers and two articles sold to them.
        for (const char* c : {"('C001', 'ROSSI SRL', 'N')", "('C002', 'VERDI SPA', 'N')"})
            ASSERT_EQ(
                dm->ExecSql(L("seed"),
                            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ") + L(c)),
                QString());
        for (const char* a :
             {"('PERNO-8', 'PERNO D.8', 'C', 'PZ', 'A1', 2)", "('VITE-M6', 'VITE M6', 'C', 'PZ', 'A1', 2)"})
            ASSERT_EQ(dm->ExecSql(L("seed"),
                                  L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, "
                                    "PZ_IMPONIBILE) values ") +
                                      L(a)),
                      QString());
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

    // Enters and saves (F5) an order of `code` for C001 with one line of `qty` of PERNO-8.
    void enterOrder(const char* code, const char* qty) { enterOrder(code, "C001", {articleLine(qty)}); }

    // Enters and saves (F5) an order of `code` for `customer` with the lines `steps` enter.
    void enterOrder(const char* code, const char* customer,
                    std::vector<std::function<void(DocumentLineDialog*)>> steps) {
        QAction* item = customerOrderItem(code);
        ASSERT_TRUE(item);
        whenModal<OrderEditor>([customer, steps](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L(customer));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
            std::vector<std::function<void(DocumentLineDialog*)>> all = steps;
            all.push_back(cancelLine);
            ModalSteps<DocumentLineDialog> lines(all);
            QTest::keyClick(f, Qt::Key_Insert);
            EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), static_cast<int>(steps.size()))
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
};

TEST_F(OrderBacklogRoad, ACustomerOrderShowsInTheBacklogIsSettledAndLeavesIt) {
    enterOrder("OC", "10");
    ASSERT_EQ(column("select N_DOCUMENTO from FDORD"), QStringList{L("1")});
    QAction* all = w->menuItem(L("ODCtutti"));
    ASSERT_TRUE(all && all->isEnabled());
    whenModal<OrderBacklogForm>([this](OrderBacklogForm* f) {
        // Nothing is ticked at first: nothing is listed.
        EXPECT_TRUE(f->lines().empty());
        EXPECT_GE(f->types()->count(), 2); // the starter customer orders, OC and OCA
        click(f, "allTypesButton");
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_EQ(f->grid()->model()->text(0, 3), L("PERNO-8"));
        click(f, "amountButton");
        EXPECT_EQ(part<QLineEdit>(f, "amountEdit")->text(), L("20.00"));
        // The line is marked as reminded from its menu, which then offers to take the mark off.
        lineMenu(f, "Marca come sollecitato");
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_EQ(f->lines()[0].text(L("SOLLECITATO")), L("S"));
        EXPECT_EQ(
            column("select trim(SO_TIPO) || ':' || trim(SO_C_CLIFOR) || ':' || SO_PROGRESSIVO from FORSOL"),
            QStringList{L("OC:C001:1")});
        lineMenu(f, "Non piu' sollecitato");
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_NE(f->lines()[0].text(L("SOLLECITATO")), L("S"));
        EXPECT_TRUE(column("select SO_TIPO from FORSOL").isEmpty());
        // The line's notes: none yet, one written, and it is there when they are opened again.
        whenModal<NotesForm>([](NotesForm* n) {
            EXPECT_EQ(Messages::lastText(), L("Nessuna Registrazione"));
            click(n, "editNoteButton");
            auto* text = part<QPlainTextEdit>(n, "noteEdit");
            text->setFocus();
            QTest::keyClicks(text, L("consegnare al magazzino 2"));
            click(n, "confirmButton");
            click(n, "closeButton");
        });
        lineMenu(f, "Visualizza Note ");
        whenModal<NotesForm>([](NotesForm* n) {
            EXPECT_EQ(part<QPlainTextEdit>(n, "noteEdit")->toPlainText(), L("consegnare al magazzino 2"));
            click(n, "closeButton");
        });
        lineMenu(f, "Visualizza Note ");
        EXPECT_FALSE(dm->InTransaction());
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "settleButton");
        EXPECT_EQ(Messages::lastText(), L("Conferma saldo forzato riga ordine ?"));
        EXPECT_TRUE(f->lines().empty());
        click(f, "cancelButton");
    });
    all->trigger();
    EXPECT_EQ(column("select DOCUMENTATA from FDORD"), QStringList{L("S")});
    EXPECT_EQ(column("select DOCUMENTATA from FTORD"), QStringList{L("N")});
    EXPECT_EQ(column("select FT_DESCRI from FNOTES where FT_KEY starting with 'FDORD'"),
              QStringList{L("consegnare al magazzino 2")});
    EXPECT_FALSE(dm->InTransaction());
}

// The entries that ask first: the article and/or the customer are picked from their lists as
// the operator does (typing on the list, Enter); the backlog of that pick lists only its lines,
// and leaving the next pick ends the entry.
TEST_F(OrderBacklogRoad, EachPickedEntryListsTheLinesOfThePickOnly) {
    enterOrder("OC", "C001", {articleLine("10"), articleLine("3", "VITE-M6")});
    enterOrder("OC", "C002", {articleLine("7")});
    ASSERT_EQ(column("select count(*) from FDORD"), QStringList{L("3")});

    const auto pickArticle = [](const char* typed) {
        whenModal<ArticleList>([typed](ArticleList* list) {
            // The list may open on the last pick's search: it is typed over.
            auto* code = part<QLineEdit>(list, "codeSearchEdit");
            QLineEdit* box = code->isVisible() ? code : part<QLineEdit>(list, "descriptionSearchEdit");
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, L(typed));
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    const auto pickCustomer = [](const char* typed) {
        whenModal<PartnerList>([typed](PartnerList* list) {
            auto* grid = part<DataGrid>(list, "partnersGrid");
            QTest::keyClicks(grid->view(), L(typed));
            QTest::keyClick(grid->view(), Qt::Key_Return);
        });
    };
    struct Case {
        const char* item;
        const char* article;  // typed on the article list, or none
        const char* customer; // typed on the customer list, or none
        const char* articleLabel;
        const char* customerLabel;
        QStringList lines;
    };
    const Case cases[] = {
        {"ODCarticolo",
         "PERNO",
         nullptr,
         "PERNO-8 PERNO D.8",
         "TUTTI",
         {L("C001:PERNO-8:10"), L("C002:PERNO-8:7")}},
        {"ODCCliente", nullptr, "VERDI", "TUTTI", "C002 VERDI SPA", {L("C002:PERNO-8:7")}},
        {"ODCarticoloCliente", "VITE", "ROSSI", "VITE-M6 VITE M6", "C001 ROSSI SRL", {L("C001:VITE-M6:3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* entry = w->menuItem(L(c.item));
        ASSERT_TRUE(entry && entry->isEnabled());
        // The customer is asked first when both are.
        if (c.customer) pickCustomer(c.customer);
        if (c.article) pickArticle(c.article);
        bool shown = false;
        whenModal<OrderBacklogForm>([&c, &shown](OrderBacklogForm* f) {
            shown = true;
            EXPECT_EQ(part<QLabel>(f, "articleLabel")->text(), L(c.articleLabel));
            EXPECT_EQ(part<QLabel>(f, "customerLabel")->text(), L(c.customerLabel));
            click(f, "allTypesButton");
            EXPECT_EQ(listed(f), c.lines);
            click(f, "cancelButton");
        });
        // The next pick is left: the entry ends.
        if (c.customer)
            whenModal<PartnerList>([](PartnerList* list) { list->reject(); });
        else
            whenModal<ArticleList>([](ArticleList* list) { list->reject(); });
        entry->trigger();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dm->InTransaction());
    }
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

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
