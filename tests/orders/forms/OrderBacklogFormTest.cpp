// The backlog form's own steps: the change of a line through "Modifica dati ordine" (its
// refusals, and the question when the change closes the line), the refusal to settle a line in
// production, the assignment from internal production through "Seleziona Qta", the delivery
// range that empties the list until "&Ricarica", the pick of a line for production, the prints;
// and the open orders' refusals of a line in production.
#include "orders/forms/OrderBacklogForm.h"

#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"
#include "orders/BacklogFixture.h"
#include "orders/forms/DateQuantityDialog.h"
#include "orders/forms/OpenOrdersForm.h"
#include "orders/forms/ProductionQuantityDialog.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

void click(QWidget* form, const char* name) {
    auto* b = part<QPushButton>(form, name);
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

void setText(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_TRUE(e) << name;
    e->setText(text);
}

class OrderBacklogFormTest : public BacklogFixture {
protected:
    void SetUp() override {
        BacklogFixture::SetUp();
        Settings().SwProduzione = true;
        head("OC", "1");
        // 12 ordered, 2 made available, 4 delivered.
        line("OC", "1", 1, "ART1", "12", QDate(2026, 4, 1), "C1", QDate(2026, 3, 1), "2", "4");
    }
    // Opens the backlog on every type and runs `steps` on it.
    template <class Fn> void browse(Fn steps) {
        whenModal<OrderBacklogForm>([steps](OrderBacklogForm* f) {
            click(f, "allTypesButton");
            steps(f);
            if (f->isVisible()) f->reject();
        });
        OrderBacklogForm form(*dm);
        form.BrowseOpenLines(L("C"), {}, {}, {}, {});
    }
    QString stored(const char* sql) { return column(sql).value(0); }
};

TEST_F(OrderBacklogFormTest, AChangeDownToTheDeliveredQuantityAsksAndSettlesTheLine) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        browse([yes](OrderBacklogForm* f) {
            ASSERT_EQ(f->lines().size(), 1u);
            whenModal<DateQuantityDialog>([yes](DateQuantityDialog* d) {
                EXPECT_EQ(d->windowTitle(), L("Modifica riga ordine"));
                EXPECT_EQ(part<QLineEdit>(d, "dateEdit")->text(), L("01/04/2026"));
                setText(d, "dateEdit", L("31/02/2026"));
                click(d, "confirmButton");
                EXPECT_EQ(Messages::lastText(), L("data errata !"));
                setText(d, "dateEdit", L("15/05/2026"));
                setText(d, "quantityEdit", L("tre"));
                click(d, "confirmButton");
                EXPECT_EQ(Messages::lastText(), L("Quantita' errata !"));
                ASSERT_TRUE(d->isVisible());
                setText(d, "quantityEdit", L("4"));
                Messages::setNextAnswer(yes ? Messages::Answer::Yes : Messages::Answer::No);
                click(d, "confirmButton");
            });
            click(f, "modifyButton");
            EXPECT_EQ(Messages::lastText(), L("La riga ordine verra' chiusa, conferma ?"));
            EXPECT_EQ(f->lines().size(), yes ? 0u : 1u);
        });
        EXPECT_EQ(stored("select cast(QTA as integer) || DOCUMENTATA from FDORD"), yes ? L("4S") : L("12N"));
    }
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(OrderBacklogFormTest, ALineInProductionIsNotSettled) {
    inSchedule("1", 1, "ART1", "3");
    browse([](OrderBacklogForm* f) {
        click(f, "settleButton");
        EXPECT_EQ(Messages::lastText(), ProductionExistsMessage());
        EXPECT_EQ(f->lines().size(), 1u);
    });
    EXPECT_EQ(stored("select DOCUMENTATA from FDORD"), L("N"));
}

TEST_F(OrderBacklogFormTest, InternalProductionIsAssignedThroughTheQuantityDialog) {
    head("MIX", "M1", "C1", QDate(2026, 1, 10));
    line("MIX", "M1", 1, "ART1", "10", QDate(2026, 2, 1), "C1", QDate(2026, 1, 10), "6");
    head("MIX", "M2", "C1", QDate(2026, 2, 10));
    line("MIX", "M2", 1, "ART1", "12", QDate(2026, 3, 1), "C1", QDate(2026, 2, 10), "8");
    browse([](OrderBacklogForm* f) {
        ASSERT_EQ(f->lines().size(), 1u); // the internal orders are not listed
        whenModal<ProductionQuantityDialog>([](ProductionQuantityDialog* d) {
            EXPECT_EQ(part<QLabel>(d, "availableLabel")->text(), L("14"));
            EXPECT_EQ(part<QLabel>(d, "assignableLabel")->text(), L("10"));
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("14"));
            const struct {
                const char* typed;
                const char* refusal;
            } refused[] = {
                {"dieci", "Errore in Conversione"},
                {"15", "Attenzione ! Qta inserita  > della Qta disponibile "},
                {"11", "Attenzione ! Qta inserita  > della Qta in Ordine "},
                {"0", "Nessuna qta !"},
            };
            for (const auto& r : refused) {
                setText(d, "quantityEdit", L(r.typed));
                click(d, "confirmButton");
                EXPECT_EQ(Messages::lastText(), L(r.refusal)) << r.typed;
                ASSERT_TRUE(d->isVisible());
            }
            setText(d, "quantityEdit", L("10"));
            click(d, "confirmButton");
        });
        click(f, "assignButton");
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_EQ(f->lines().front().decimal(L("QTAESE")), D("12"));
    });
    EXPECT_EQ(
        column("select cast(QTA as integer) || '/' || cast(QTAESE as integer) from FDORD where TIPO = 'MIX' "
               "order by N_DOCUMENTO"),
        (QStringList{L("4/0"), L("8/4")}));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(OrderBacklogFormTest, AChangedRangeEmptiesTheListUntilItIsReloaded) {
    line("OC", "1", 2, "ART2", "3", QDate(2026, 6, 1));
    browse([](OrderBacklogForm* f) {
        ASSERT_EQ(f->lines().size(), 2u);
        part<QDateEdit>(f, "fromDateEdit")->setDate(QDate(2026, 5, 1));
        EXPECT_TRUE(f->lines().empty());
        click(f, "reloadButton");
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_EQ(f->lines().front().integer(L("PROGRESSIVO")), 2);
        // F3 orders by article and back.
        QTest::keyClick(f, Qt::Key_F3);
        EXPECT_EQ(part<QPushButton>(f, "orderButton")->text(), L("Ordina Per Data Consegna (F3) "));
        EXPECT_EQ(f->filter().order, BacklogOrder::ByArticle);
    });
}

TEST_F(OrderBacklogFormTest, APickRefusesALineWithNothingToProduce) {
    line("OC", "1", 2, "ART2", "3", QDate(2026, 6, 1));
    tdb->exec(L("update FDORD set QTAESE = QTA where PROGRESSIVO = 1"));
    whenModal<OrderBacklogForm>([](OrderBacklogForm* f) {
        click(f, "allTypesButton");
        ASSERT_EQ(f->lines().size(), 2u);
        EXPECT_FALSE(part<QPushButton>(f, "modifyButton")->isEnabled()); // picking for the line schedule
        f->grid()->setCurrentRow(0);
        click(f, "selectButton");
        EXPECT_EQ(Messages::lastText(), L("Nessuna qta !"));
        ASSERT_TRUE(f->isVisible());
        f->grid()->setCurrentRow(1);
        click(f, "selectButton");
    });
    OrderBacklogForm form(*dm);
    const auto picked = form.PickOrderLine(OrderBacklogForm::Mode::PickForSchedule, {}, {}, {}, {});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->line, 2);
    EXPECT_EQ(picked->article, L("ART2"));
    EXPECT_EQ(picked->toProduce, D("3"));
    EXPECT_EQ(picked->customerName, L("ROSSI SRL"));
}

TEST_F(OrderBacklogFormTest, PrintsTheListedLinesInItsOrderOrByCustomerAndDate) {
    QStringList previewed;
    report::SetReportPreviewer([&previewed](const report::ReportDocument& doc) { previewed << doc.name; });
    browse([](OrderBacklogForm* f) {
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "printButton");
        Messages::setNextAnswer(Messages::Answer::No);
        click(f, "printButton");
    });
    report::SetReportPreviewer({});
    EXPECT_EQ(previewed, (QStringList{L("ORDINI INEVASI X DATA/CLIENTE"), L("ORDINI INEVASI")}));
    EXPECT_TRUE(Messages::shownTexts().filter(L("rrore")).isEmpty())
        << Messages::shownTexts().join(L(" // ")).toStdString();
}

// A long list shows its first lines before the rest is read: the totals read it whole, and a
// changed line far down is found again once the list is read again.
TEST_F(OrderBacklogFormTest, TheFirstLinesShowBeforeTheRestIsReadAndTheTotalsReadItWhole) {
    for (int n = 2; n <= 6; ++n)
        line("OC", "1", n, "ART2", QByteArray::number(n - 1).constData(), QDate(2026, 5, n));
    whenModal<OrderBacklogForm>([](OrderBacklogForm* f) {
        QueryTableModel* model = f->grid()->model();
        model->setChunkSize(2);
        click(f, "allTypesButton");
        EXPECT_EQ(f->lines().size(), 2u);
        EXPECT_FALSE(model->allFetched());
        EXPECT_EQ(f->grid()->footerText(), L("Righe: 2+"));
        // 12 x 9, then 1..5 x 9.
        click(f, "amountButton");
        EXPECT_EQ(part<QLineEdit>(f, "amountEdit")->text(), L("243.00"));
        EXPECT_EQ(f->lines().size(), 6u);
        // Read again from its start, then the last line changed: it is the current one after.
        click(f, "reloadButton");
        ASSERT_EQ(f->lines().size(), 2u);
        // 10 of the first line and 1..5 to produce at 10 less 10%.
        click(f, "residualButton");
        EXPECT_EQ(part<QLineEdit>(f, "residualEdit")->text(), L("225.00"));
        ASSERT_TRUE(f->grid()->setCurrentRow(5));
        whenModal<DateQuantityDialog>([](DateQuantityDialog* d) {
            setText(d, "quantityEdit", L("8"));
            click(d, "confirmButton");
        });
        click(f, "modifyButton");
        const db::Row* current = f->grid()->currentRecord();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->integer(L("PROGRESSIVO")), 6);
        EXPECT_EQ(current->decimal(L("QTA")), D("8"));
        f->reject();
    });
    OrderBacklogForm form(*dm);
    form.BrowseOpenLines(L("C"), {}, {}, {}, {});
    EXPECT_TRUE(Messages::shownTexts().filter(L("rrore")).isEmpty())
        << Messages::shownTexts().join(L(" // ")).toStdString();
}

class OpenOrdersFormTest : public BacklogFixture {
protected:
    void SetUp() override {
        BacklogFixture::SetUp();
        docType("OA", {{"CF", "C"}, {"ORDINE", "S"}, {"APERTO", "S"}});
        head("OA", "1");
        line("OA", "1", 1, "ART1", "5");
        line("OA", "1", 2, "ART2", "3");
        tdb->exec(L("insert into FSPRODUZ (PS_ID, PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, "
                    "PS_PROGRESSIVO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) "
                    "values (1, 'OA', 'C1', '2026-03-01', '1', 1, 'ART1', 2, 0, 'N')"));
    }
};

TEST_F(OpenOrdersFormTest, ALineInProductionIsNeitherDeletedNorSettledAnotherIsDeletedOnYes) {
    whenModal<OpenOrdersForm>([](OpenOrdersForm* f) {
        ASSERT_EQ(f->lineRows().size(), 2u);
        f->linesGrid()->setCurrentRow(0);
        for (const char* action : {"deleteButton", "settleButton"}) {
            click(f, action);
            EXPECT_EQ(Messages::lastText(), ProductionExistsMessage()) << action;
        }
        f->linesGrid()->setCurrentRow(1);
        Messages::setNextAnswer(Messages::Answer::No);
        click(f, "deleteButton");
        EXPECT_EQ(f->lineRows().size(), 2u);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "deleteButton");
        EXPECT_EQ(Messages::lastText(), L("Conferma eliminazione riga ?"));
        ASSERT_EQ(f->lineRows().size(), 1u);
        EXPECT_EQ(f->lineRows().front().integer(L("PROGRESSIVO")), 1);
        click(f, "exitButton");
    });
    OpenOrdersForm form(*dm);
    form.BrowseOrdiniAperti(L("C"), {}, {}, {}, {});
    EXPECT_EQ(column("select PROGRESSIVO || DOCUMENTATA from FDORD"), QStringList{L("1N")});
}

// On a 1366x768 screen the list opens on the whole screen and shows every column, the
// production ones too, without scrolling sideways.
// The supplier orders' open lines: a delivery on either end of the range is listed, a line
// delivered beyond its quantity gives a negative residue, a line at price 0 adds nothing to it; a
// line settled meanwhile on another workstation is not settled again.
TEST_F(OrderBacklogFormTest, SupplierLinesShowTheirResidueAndALineSettledElsewhereIsRefused) {
    head("OF", "7", "F1");
    // 10 ordered and 12 delivered; 5 ordered at price 0; 3 ordered, due after the range.
    line("OF", "7", 1, "ART1", "10", QDate(2026, 4, 1), "F1", QDate(2026, 3, 1), "0", "12");
    line("OF", "7", 2, "ART2", "5", QDate(2026, 4, 30), "F1");
    line("OF", "7", 3, "ART2", "3", QDate(2026, 5, 1), "F1");
    tdb->exec(L("update FDORD set LIST_NETTO = 0 where TIPO = 'OF' and PROGRESSIVO = 2"));
    whenModal<OrderBacklogForm>([this](OrderBacklogForm* f) {
        EXPECT_EQ(f->windowTitle(), L("Ordini a Fornitore Inevasi"));
        click(f, "allTypesButton");
        part<QDateEdit>(f, "fromDateEdit")->setDate(QDate(2026, 4, 1));
        part<QDateEdit>(f, "toDateEdit")->setDate(QDate(2026, 4, 30));
        click(f, "reloadButton");
        ASSERT_EQ(f->lines().size(), 2u);
        // -2 at 10 less 10%.
        click(f, "residualButton");
        EXPECT_EQ(part<QLineEdit>(f, "residualEdit")->text(), L("-18.00"));
        // Another workstation settles the first line while it is shown.
        tdb->exec(L("update FDORD set DOCUMENTATA = 'S' where TIPO = 'OF' and PROGRESSIVO = 1"));
        ASSERT_TRUE(f->grid()->setCurrentRow(0));
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "settleButton");
        EXPECT_EQ(Messages::lastText(), QStringLiteral("La riga ordine è già evasa o saldata !"));
        ASSERT_EQ(f->lines().size(), 1u);
        ASSERT_TRUE(f->grid()->setCurrentRow(0));
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "settleButton");
        EXPECT_TRUE(f->lines().empty());
        f->reject();
    });
    OrderBacklogForm form(*dm);
    form.BrowseOpenLines(L("F"), {}, {}, {}, {});
    EXPECT_EQ(stored("select count(*) from FDORD where TIPO = 'OF' and DOCUMENTATA = 'S'"), L("2"));
}

TEST_F(OrderBacklogFormTest, TheListOpensOnTheWholeScreenAndShowsItsLastColumns) {
    browse([](OrderBacklogForm* f) {
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        // The whole of a 1366x768 screen less a taskbar and a title bar.
        f->setWindowState(Qt::WindowNoState);
        f->resize(1366, 680);
        f->layout()->activate();
        QCoreApplication::processEvents();
        ASSERT_EQ(f->width(), 1366);
        QTableView* view = f->grid()->view();
        int shown = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c)) ++shown;
        EXPECT_EQ(shown, 10);
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    });
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
