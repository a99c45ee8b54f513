// Goods received against a supplier order, as an operator works on a database the program has
// just made: the order entered and saved through "Ordini a fornitore", then Magazzino > Carico >
// Da fornitore > the order loading type, its open rows taken with INS in the picker, confirmed;
// the order rows show what was loaded. Then Magazzino > "Lista documenti di carico" finds the
// document and opens it in its editor.
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "documents/forms/LoadingDocumentList.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

void leaveIfStillOpen(QDialog* form, const char* what) {
    if (!form->isVisible()) return;
    ADD_FAILURE() << what << " still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
    Messages::setNextAnswer(Messages::Answer::Yes);
    form->done(QDialog::Rejected);
}

class LoadingFromOrdersRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        workInEuro();
        seedSupplierAndArticle();
    }

    // A supplier order of 10 and 4 pieces saved with F5 and printed.
    void enterOrder() {
        QAction* item = documentItem("Doc_Ordiniafornitore1", "OF");
        ASSERT_TRUE(item);
        whenModal<OrderEditor>([](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("F001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
            const auto article = [](const char* qty) {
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
            };
            ModalSteps<DocumentLineDialog> lines({article("10"), article("4"), [](DocumentLineDialog* d) {
                                                      QTest::mouseClick(part<QPushButton>(d, "cancelButton"),
                                                                        Qt::LeftButton);
                                                  }});
            QTest::keyClick(f, Qt::Key_Insert);
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F5);
            leaveIfStillOpen(f, "the order");
        });
        item->trigger();
        ASSERT_EQ(rows("select * from FDORD").size(), 2u)
            << Messages::shownTexts().join(L(" // ")).toStdString();
    }

    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
};

TEST_F(LoadingFromOrdersRoad, GoodsReceivedAgainstASupplierOrderAreLoadedConfirmedAndListed) {
    enterOrder();
    QAction* load = documentItem("Doc_Dafornitore1", "EFA");
    ASSERT_TRUE(load);
    ASSERT_TRUE(load->isEnabled());
    bool confirmed = false;
    whenModalNamed(L("FDOCCOE"), [&confirmed](QDialog* d) {
        auto* editor = dynamic_cast<LoadingDocumentEditor*>(d);
        ASSERT_NE(editor, nullptr);
        typeIn(d, "editc_clifor", L("F001"));
        typeIn(d, "EditN_Documento", L("DDT 55"));
        part<QPushButton>(d, "BTtestataok")->click();
        ASSERT_TRUE(editor->session().inLines()) << Messages::lastText().toStdString();
        // INS opens the supplier's open orders: the one order taken, then the picker left.
        whenModalNamed(L("FSELDOC"), [](QDialog* picker) {
            EXPECT_EQ(part<QTableWidget>(picker, "DBGrid1")->rowCount(), 1);
            EXPECT_EQ(part<QTableWidget>(picker, "DBGrid2")->rowCount(), 2);
            picker->accept();
        });
        whenModalNamed(L("FSELDOC"), [](QDialog* picker) {
            EXPECT_EQ(part<QTableWidget>(picker, "DBGrid1")->rowCount(), 0) << "the order was taken whole";
            picker->reject();
        });
        QTest::keyClick(part<QTableWidget>(d, "DBGrid1"), Qt::Key_Insert);
        ASSERT_EQ(editor->session().lines().size(), 2u) << Messages::lastText().toStdString();
        EXPECT_EQ(part<QTableWidget>(d, "DBGrid1")->rowCount(), 2);
        // The next new document that opens after the confirmation is left.
        whenModalNamed(L("FDOCCOE"), [](QDialog* next) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        part<QPushButton>(d, "BBConferma")->click();
        confirmed = editor->session().confirmed();
        leaveIfStillOpen(d, "the loading document");
    });
    load->trigger();
    EXPECT_TRUE(confirmed) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_FALSE(dm->InTransaction());
    const auto orderRows = rows("select QTACONS, DOCUMENTATA from FDORD order by PROGRESSIVO");
    ASSERT_EQ(orderRows.size(), 2u);
    EXPECT_EQ(orderRows[0].decimal(L("QTACONS")), Decimal(10));
    EXPECT_EQ(orderRows[1].decimal(L("QTACONS")), Decimal(4));
    EXPECT_EQ(orderRows[0].text(L("DOCUMENTATA")).trimmed(), L("S"));
    EXPECT_EQ(rows("select DOCUMENTATA from FTORD").front().text(L("DOCUMENTATA")).trimmed(), L("S"));
    EXPECT_EQ(rows("select * from FMOVI").size(), 2u);
    EXPECT_EQ(rows("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = 'PERNO-8'")
                  .front()
                  .decimal(L("SA_QTA_GIAC")),
              Decimal(14));
    EXPECT_EQ(rows("select * from FART1 where CODFOR = 'F001' and CODART = 'PERNO-8'").size(), 1u);
    EXPECT_TRUE(rows("select * from FDOCAP").empty());

    // A provisional head never shows in the list.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO) values "
                                       "('EFA', 'F001', '2026-03-10', 'FSV1')")),
              QString());
    QAction* list = w->menuItem(L("ListaDocumentidiCarico1"));
    ASSERT_TRUE(list && list->isEnabled());
    bool listed = false;
    whenModalNamed(L("FDOKOENT"), [&listed](QDialog* d) {
        auto* form = dynamic_cast<LoadingDocumentList*>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(part<QRadioButton>(d, "RBAcliente")->isChecked());
        part<QRadioButton>(d, "RBaFornitore")->click();
        EXPECT_EQ(form->kind(), L("F"));
        QListWidget* types = form->types();
        ASSERT_GE(types->count(), 3) << "BCF, FCF, EFA";
        // Nothing checked: refused, the type list takes the focus.
        part<QPushButton>(d, "Bvisualizza")->click();
        EXPECT_EQ(Messages::lastText(), L("Nessun documento selezionato !!!"));
        EXPECT_EQ(types->currentRow(), 0);
        EXPECT_FALSE(form->grid()->isOpen());
        QListWidgetItem* efa = nullptr;
        for (int i = 0; i < types->count(); ++i)
            if (types->item(i)->text().endsWith(L("{EFA}"))) efa = types->item(i);
        ASSERT_NE(efa, nullptr);
        EXPECT_EQ(efa->text(), L("CARICO DA ORDINE FORNITORE {EFA}"));
        efa->setCheckState(Qt::Checked);
        // A party that does not exist.
        typeIn(d, "Edit1", L("F999"));
        EXPECT_EQ(part<QLineEdit>(d, "EDescC_clifor")->text(), L("--INESISTENTE---"));
        part<QPushButton>(d, "Bvisualizza")->click();
        EXPECT_EQ(Messages::lastText(), L("Fornitore inesistente !"));
        typeIn(d, "Edit1", L("F001"));
        EXPECT_EQ(part<QLineEdit>(d, "EDescC_clifor")->text(), L("TORNERIA BIANCHI SNC"));
        part<QPushButton>(d, "Bvisualizza")->click();
        ASSERT_TRUE(form->grid()->isOpen());
        ASSERT_EQ(form->grid()->model()->rowCount(), 1);
        EXPECT_EQ(form->grid()->currentRecord()->text(L("N_DOCUMENTO")).trimmed(), L("DDT 55"));
        EXPECT_EQ(part<QLineEdit>(d, "ERagioneSociale")->text(), L("TORNERIA BIANCHI SNC"));
        // "Griglia" on the list, and F3 orders it by the column after the focused one.
        auto* gridButton = part<GridControlButton>(d, "gridButton");
        ASSERT_NE(gridButton, nullptr);
        EXPECT_EQ(gridButton->text(), L("Griglia"));
        EXPECT_EQ(gridButton->BGrid(), form->grid());
        const int focused = form->grid()->focusedColumn();
        ASSERT_GE(focused, 0);
        auto* order = part<QAction>(d, "orderAction");
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->shortcut(), QKeySequence(Qt::Key_F3));
        order->trigger();
        EXPECT_EQ(form->grid()->sortColumn(), focused + 1);
        // "&Modifica": the document in its own editor, then the list back on it.
        whenModalNamed(L("FDOCCOE"), [](QDialog* editor) {
            auto* e = dynamic_cast<LoadingDocumentEditor*>(editor);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->session().mode(), LoadingMode::Existing);
            EXPECT_EQ(e->session().lines().size(), 2u);
            e->reject();
        });
        part<QPushButton>(d, "BBmodifica")->click();
        ASSERT_TRUE(form->grid()->isOpen());
        EXPECT_EQ(form->grid()->currentRecord()->text(L("N_DOCUMENTO")).trimmed(), L("DDT 55"));
        // The other side: its own types, all unchecked, and the list emptied.
        part<QRadioButton>(d, "RBAcliente")->click();
        EXPECT_FALSE(form->grid()->isOpen());
        part<QRadioButton>(d, "RBaFornitore")->click();
        for (int i = 0; i < types->count(); ++i)
            EXPECT_EQ(types->item(i)->checkState(), Qt::Unchecked);
        listed = true;
        part<QPushButton>(d, "BChiudi")->click();
    });
    list->trigger();
    EXPECT_TRUE(listed);
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
