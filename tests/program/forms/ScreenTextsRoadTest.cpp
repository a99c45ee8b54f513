// What a new installation shows, window by window, through every item of the main menu and the
// new-record card of every list and the F2 list of every code box it opens: titles without form codes,
// headings, captions and code lists in words, headings whole. Then the windows an operator reaches
// once there is data (an order with lines, a quote and the order made from it, the e-invoice
// register, the payment terms, the bank-receipt file, the issued documents): values in the
// program's one format, codes with their meanings.
#include "accounting/forms/RibaFileForm.h"
#include "app/data/PasswordHash.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/shell/Operators.h"
#include "app/shell/StartUp.h"
#include "documents/forms/DocumentLineDialog.h"
#include "einvoice/EInvoiceRegister.h"
#include "einvoice/forms/EInvoiceRegisterView.h"
#include "orders/forms/IssuedDocumentList.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "partners/forms/PaymentTermList.h"
#include "sales/forms/QuoteEditor.h"
#include "sales/forms/QuoteListForm.h"

#include "support/FormDriver.h"
#include "support/ModalCloser.h"
#include "support/ProgramRoad.h"
#include "support/ScreenTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QString kSupervisor = QStringLiteral("TRIVASOKEGN");

class ScreenTextsRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        SetPasswordHashCost(PasswordHashCost::Minimum);
        ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, kSupervisor), QString());
        workInEuro();
        openMainWindow(true);
        Messages::clear();
    }
    void TearDown() override {
        Settings().SupervisorMaintMode = false;
        ProgramRoadTest::TearDown();
    }
};

// Every item the operator can reach: shown and enabled, in shown and enabled submenus.
void collectUsable(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (a->menu())
            collectUsable(a->menu(), out);
        else
            out << a;
    }
}

TEST_F(ScreenTextsRoad, EveryWindowOfTheMainMenuSpeaksInWordsWithWholeHeadings) {
    QList<QAction*> usable;
    for (QAction* top : w->menuBar()->actions())
        if (top->menu() && top->isVisible() && top->isEnabled()) collectUsable(top->menu(), usable);
    QStringList faults;
    QSet<QString> looked; // each window once, under the first item that showed it
    int windows = 0;
    const auto look = [&](const QString& item, QWidget* window) {
        ++windows;
        QStringList found = ScreenTextFaults(window) + CutHeadings(window);
        for (const QString& f : found)
            if (!looked.contains(f)) {
                looked.insert(f);
                faults << item + QStringLiteral(": ") + f;
            }
    };
    for (QAction* a : usable) {
        if (a->objectName() == QLatin1String("Uscita1")) continue;
        const QString item = a->objectName();
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before << top;
        {
            ModalCloser closer(kSupervisor, [&](QWidget* window) {
                look(item, window);
                // A list's card for a new record, looked at and left in turn.
                if (qobject_cast<RecordListForm*>(window))
                    if (auto* insert = window->findChild<QAction*>(QStringLiteral("insertKeyAction")))
                        QTimer::singleShot(0, insert, &QAction::trigger);
                // The F2 list of each code box that can be used.
                for (LookupField* field : window->findChildren<LookupField*>())
                    if (field->isVisible() && field->isEnabled())
                        QTimer::singleShot(0, field, &LookupField::openLookup);
            });
            a->trigger();
            QCoreApplication::processEvents();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top)) {
                look(item, top);
                top->close();
            }
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << item.toStdString();
    }
    look(QStringLiteral("main window"), w.get());
    EXPECT_GT(windows, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// The windows reached once the firm has worked: each looked at as it stands with its data.
class ScreenTextsWithData : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwPreventivi = true;
        openMainWindow(true);
        (void)LoadFirmAndCurrency(*dm);
        seedSupplierAndArticle();
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, RESPONSABILE, CONTO, C_SOTTOCONTO) "
              "values ('C1', 'ROSSI SRL', 'N', 'MARIO ROSSI', 'BANCA', '01')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'C', 'PZ', 'A1', 12.5)",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE, GG1, P1, PRIMARATA_F_R) values "
              "('RB30', 'RI.BA. 30 GG', 'S', 1, 30, 100, 'F')",
              "insert into FTBKI (NUMTAB, CODTAB, DESCRITAB, BASE) values (2, 'B1', 'BANCA UNO', 'S0001')",
              "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
              "values ('B1', '001', '0542811101', 'SEDE', 'IT60', 'X', '000000123456')"});
        Messages::clear();
    }

    // What the window shows, each fault once under the step that met it.
    void look(const QString& step, QWidget* window) {
        ++looked;
        for (const QString& f : ScreenTextFaults(window) + ShownValueFaults(window) + CutHeadings(window))
            if (!faults.contains(step + QStringLiteral(": ") + f)) faults << step + QStringLiteral(": ") + f;
    }
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << name;
        return a;
    }
    static void leave(QDialog* d) {
        if (!d->isVisible()) return;
        Messages::setNextAnswer(Messages::Answer::Yes);
        d->done(QDialog::Rejected);
    }
    // A line typed into the line dialog and confirmed with INS.
    static std::function<void(DocumentLineDialog*)> line(const char* article, const char* qty,
                                                         const char* price = nullptr) {
        return [article, qty, price](DocumentLineDialog* d) {
            typeIn(d, "cxCodArt", L(article));
            typeIn(d, "cxQta", L(qty));
            if (price) typeIn(d, "cxListNetto", L(price));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            if (d->isVisible()) {
                ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
                QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
            }
        };
    }
    static void noMoreLines(DocumentLineDialog* d) {
        QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    }
    // The save's printout confirmed; the next new document the editor offers is left.
    template <class Editor> static void saveWith(Editor* f, Qt::Key key) {
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        whenModal<Editor>([](Editor* next) { leave(next); });
        QTest::keyClick(f, key);
        if (f->isVisible())
            ADD_FAILURE() << "not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
        leave(f);
    }

    QStringList faults;
    int looked = 0;
};

TEST_F(ScreenTextsWithData, WindowsWithDataShowValuesDatesAndCodesInWords) {
    // A supplier order of 12,500 pieces at 0.10 for 22/12/2026: its line strip as the operator
    // reads it.
    whenModal<OrderEditor>([this](OrderEditor* f) {
        typeIn(f, "EditC_Clifor", L("F001"));
        part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 12, 22));
        ModalSteps<DocumentLineDialog> lines({line("PERNO-8", "12500", "0.1"), noMoreLines});
        QTest::keyClick(f, Qt::Key_Insert);
        ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1) << Messages::lastText().toStdString();
        look(L("order"), f);
        EXPECT_EQ(part<QLineEdit>(f, "Det_DATACONSEGNA")->text(), L("22/12/2026"));
        EXPECT_EQ(part<QLineEdit>(f, "Det_LIST_NETTO")->text(), L("0.10000"));
        EXPECT_EQ(part<QLineEdit>(f, "Det_IMPORTO")->text(), L("1,250.00"));
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->item(0, 3)->text(), L("12,500"));
        saveWith(f, Qt::Key_F5);
    });
    documentItem("Doc_Ordiniafornitore1", "OF")->trigger();

    // A quote of two A100, printed with F7.
    whenModal<QuoteEditor>([this](QuoteEditor* f) {
        typeIn(f, "EditC_Clifor", L("C1"));
        ModalSteps<DocumentLineDialog> lines({line("A100", "2"), noMoreLines});
        QTest::keyClick(f, Qt::Key_Insert);
        ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1) << Messages::lastText().toStdString();
        look(L("quote"), f);
        saveWith(f, Qt::Key_F7);
    });
    item("Generazionepreventivo1")->trigger();

    // The open quotes, the pick of its lines for a customer order, and the order made.
    whenModal<OrderEditor>([this](OrderEditor* e) {
        look(L("order from the quote"), e);
        leave(e);
    });
    whenModal<QuoteListForm>([this](QuoteListForm* f) {
        look(L("open quotes"), f);
        auto* types = part<QListWidget>(f, "orderTypes");
        for (int i = 0; i < types->count(); ++i)
            if (types->item(i)->data(Qt::UserRole).toString().trimmed() == L("OC"))
                types->item(i)->setCheckState(Qt::Checked);
        whenModalNamed(L("TFSELPREV1"), [this](QDialog* d) {
            look(L("quote lines to order"), d);
            click(d, "BBok");
        });
        whenModalNamed(L("TF2DATE"), [](QDialog* d) { part<QPushButton>(d, "confirmButton")->click(); });
        click(f, "BBGEneraOrd");
        leave(f);
    });
    item("Nonconfermati1")->trigger();

    // The issued orders of customers.
    whenModal<IssuedDocumentList>([this](IssuedDocumentList* f) {
        EXPECT_TRUE(f->checkType(L("OC")));
        EXPECT_TRUE(f->ShowDocuments());
        EXPECT_EQ(f->grid()->visibleRowCount(), 1);
        f->ComputeTotals();
        look(L("issued documents"), f);
        // The name of every type offered reads whole, orders too.
        for (const char* name : {"CLBdocumenti", "CLBordini"}) {
            auto* types = part<QListWidget>(f, name);
            EXPECT_GT(types->count(), 0) << name;
            for (int i = 0; i < types->count(); ++i)
                EXPECT_LE(types->visualItemRect(types->item(i)).x() + types->sizeHintForColumn(0),
                          types->viewport()->width())
                    << types->item(i)->text().toStdString();
        }
        leave(f);
    });
    item("Emessi1")->trigger();

    // The payment terms.
    whenModal<PaymentTermList>([this](PaymentTermList* f) {
        look(L("payment terms"), f);
        leave(f);
    });
    item("Tipipagamento1")->trigger();

    // The e-invoice register with the file of an invoice written today.
    FattFeRow row;
    row.SDI_PROGRE = SdiProgressiveText(1);
    row.FATT_TIPO = L("FE");
    row.TIPO = L("FTD");
    row.C_CLIFOR = L("C1");
    row.DOCUMENTATA = L("N");
    row.D_DOCUMENTO = QDate(2026, 3, 10);
    row.N_DOCUMENTO = L("1");
    row.DESCFATT = L("FATTURA DIFFERITA");
    row.XMLOUT = 1;
    row.RAGSOC = L("ROSSI SRL");
    row.IS_ACCOMP = L("N");
    row.ANNOCOMP = 2026;
    row.MESECOMP = 3;
    row.DATAPREPAXML = QDate(2026, 3, 10);
    row.EMAIL_DATAIN = QDate(1900, 1, 1);
    ASSERT_EQ(InsertFattFe(*dm, row), QString());
    whenModal<EInvoiceRegisterView>([this](EInvoiceRegisterView* v) {
        EXPECT_EQ(part<DataGrid>(v, "cxGrid1")->visibleRowCount(), 1);
        look(L("e-invoice register"), v);
        leave(v);
    });
    item("EFattureEmesse")->trigger();

    // The bank-receipt file with the firm's bank chosen and its totals.
    whenModal<RibaFileForm>([this](RibaFileForm* f) {
        EXPECT_EQ(part<QComboBox>(f, "CBNsBanca")->currentText(),
                  L("BANCA UNO - SEDE - ABI 05428 CAB 11101 C/C 000000123456"));
        EXPECT_EQ(ShownCodeText(part<QComboBox>(f, "CBPDivisa")), L("E - Euro"));
        look(L("bank-receipt file"), f);
        leave(f);
    });
    item("PreparazioneFileRiba1")->trigger();

    EXPECT_EQ(looked, 9);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
