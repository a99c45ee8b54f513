// A firm's first month, as its operator walks it through the program's windows on a database the
// program has just made, after the first day: customer orders switched on, the firm's REA data
// and its bank typed, a customer who pays by bank receipt, an order of three articles printed,
// two delivery notes that take it over (the first only 60 of its 100 screws), the month-end
// invoice run tried and then made, the e-invoice files, the bank-receipt file and the schedule;
// then the program started again. Nothing is seeded: every row comes from what was typed.
#include "FirstRoad.h"

#include "accounting/forms/RibaFileForm.h"
#include "accounting/forms/ScheduleBrowserForm.h"
#include "app/framework/forms/dialogs/TextFileViewer.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/shell/forms/SettingsForm.h"
#include "documents/forms/OrderLineSelection.h"
#include "documents/forms/SummaryInvoiceForm.h"
#include "einvoice/EInvoiceXmlCheck.h"
#include "einvoice/forms/EInvoiceBatchForm.h"
#include "einvoice/forms/EInvoiceRegisterView.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "orders/forms/OrderRowsEditor.h"
#include "partners/forms/BanksEditor.h"
#include "support/FixedRecords.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The password prompts that come one after the other, answered with these texts.
void answerPasswords(const std::vector<QString>& answers) {
    for (const QString& answer : answers)
        whenModalNamed<QDialog>(QStringLiteral("TTFgetPwd"), [answer](QDialog* d) {
            auto* e = part<QLineEdit>(d, "passwordEdit");
            e->setFocus();
            QTest::keyClicks(e, answer);
            QTest::keyClick(e, Qt::Key_Return);
            if (d->isVisible()) d->accept();
        });
}

// Types a date into a date box as the operator does: the box entered on its day (as Tab or a
// click there leaves it), the date typed with its separators, the box left with Tab. A box that
// does not take it is a failure, and the date is set so that the road goes on.
void typeDate(QWidget* form, const char* name, const QDate& date) {
    auto* box = part<QDateEdit>(form, name);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(box, date.toString(QStringLiteral("dd/MM/yyyy")));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->date().toString(Qt::ISODate).toStdString(), date.toString(Qt::ISODate).toStdString())
        << name;
    if (box->date() != date) box->setDate(date);
}

// The staged order rows offered to a delivery note: their article codes and open quantities.
QStringList offered(OrderLineSelection* d) {
    auto* grid = d->findChild<QTableView*>(QStringLiteral("rowsGrid"));
    QStringList out;
    if (!grid) return out;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 2).data().toString().trimmed() + u':' + m->index(r, 3).data().toString().trimmed();
    return out;
}

// Types a quantity into the selection grid's editor for the row of `article`, posted with Enter.
void lowerQuantity(OrderLineSelection* d, const QString& article, const QString& qty) {
    auto* grid = d->findChild<QTableView*>(QStringLiteral("rowsGrid"));
    ASSERT_NE(grid, nullptr);
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 2).data().toString().trimmed() == article) row = r;
    ASSERT_GE(row, 0) << article.toStdString();
    const QModelIndex index = grid->model()->index(row, 4);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, qty);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the grid posts the editor from its event queue
}

// The customer's IBAN as he gives it, and as the documents print it.
constexpr const char* kCustomerIban = "it60 x054 2811 1010 0000 0123 456";
constexpr const char* kCustomerIbanCompact = "IT60X0542811101000000123456";

class FirstMonthRoad : public FirstRoadTest {
protected:
    void at(int month, int day, int hour = 9) {
        Clock::setFixed(QDateTime(QDate(2026, month, day), QTime(hour, 0)));
    }

    // "Impostazioni" behind the supervisor's password, set first as a new installation asks.
    void turnCustomerOrdersOn() {
        answerPasswords({L("capo"), L("capo")});
        item(L("PasswordSistema1"))->trigger();
        ASSERT_EQ(Messages::lastText(), L("Password modificata")) << said();
        answerPasswords({L("capo")});
        whenModal<SettingsForm>([](SettingsForm* form) {
            auto* orders = part<QCheckBox>(form, "SwOrdiniCliente");
            ASSERT_TRUE(orders);
            EXPECT_FALSE(orders->isChecked());
            orders->setFocus();
            QTest::keyClick(orders, Qt::Key_Space);
            EXPECT_TRUE(orders->isChecked());
            QTest::mouseClick(part<QPushButton>(form, "confirmButton"), Qt::LeftButton);
            leaveIfStillOpen(form, "the settings");
        });
        item(L("Impostazioni1"))->trigger();
        ASSERT_TRUE(Settings().SwOrdiniCliente) << said();
        ASSERT_TRUE(w->menuItem(L("Ordini1")) && w->menuItem(L("Ordini1"))->isVisible());
    }

    // "Dati di base diTta": "Modifica", the firm's short name, the REA office and number, the
    // company's partners and state, "Conferma".
    void typeFirmRegistry() {
        whenModal<FirmDataDialog>([](FirmDataDialog* form) {
            QTest::mouseClick(part<QPushButton>(form, "modifyButton"), Qt::LeftButton);
            for (const auto& [name, text] : {std::pair{"DBEREAPR", "bg"}, std::pair{"DBEREANO", "123456"},
                                             std::pair{"DBEFLAG2", "orobiche"}}) {
                auto* e = part<QLineEdit>(form, name);
                if (!e) continue;
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, L(text));
            }
            // A company with more than one partner, not in liquidation.
            choose(part<QComboBox>(form, "soleShareholderCombo"), L("più soci"));
            choose(part<QComboBox>(form, "liquidationCombo"), L("non in liquidazione"));
            QTest::mouseClick(part<QPushButton>(form, "confirmButton"), Qt::LeftButton);
            leaveIfStillOpen(form, "the firm's data");
        });
        item(L("DatidibasediTta1"))->trigger();
        const auto firm = rows("select REAPR, REANO from FDITT");
        ASSERT_EQ(firm.size(), 1u);
        EXPECT_EQ(firm[0].text(L("REAPR")).trimmed(), L("BG"));
        EXPECT_EQ(firm[0].text(L("REANO")).trimmed(), L("123456"));
    }

    // "Banche/Agenzie": the firm's bank with its SIA code, and its branch with the firm's
    // account (IBAN check digits, CIN, number).
    void typeFirmBank() {
        whenModal<BanksEditor>([](BanksEditor* f) {
            auto* master = part<GridEditRow>(f, "masterEditRow");
            press(f, Qt::Key_F8);
            ASSERT_TRUE(editing(*f));
            typeInto(master, L("CODTAB"), L("bpm"));
            typeInto(master, L("DESCRITAB"), L("banco bpm"));
            typeInto(master, L("BASE"), L("s1234"));
            press(f, Qt::Key_F9);
            ASSERT_FALSE(editing(*f)) << Messages::lastText().toStdString();
            press(f, Qt::Key_A, Qt::ControlModifier);
            press(f, Qt::Key_F8);
            ASSERT_TRUE(editing(*f));
            auto* detail = part<GridEditRow>(f, "detailEditRow");
            typeInto(detail, L("AGENZIA"), L("001"));
            typeInto(detail, L("ABICAB"), L("0503411100"));
            typeInto(detail, L("DESCRI"), L("bergamo centro"));
            typeInto(detail, L("BANCA_IBAN"), L("it60"));
            typeInto(detail, L("BANCA_CIN"), L("x"));
            typeInto(detail, L("BANCA_N_CC"), L("000000123456"));
            press(f, Qt::Key_F9);
            ASSERT_FALSE(editing(*f)) << Messages::lastText().toStdString();
            QTest::mouseClick(part<QPushButton>(f, "closeButton"), Qt::LeftButton);
        });
        item(L("Banche1"))->trigger();
        const auto branch = rows("select ABICAB, BANCA_IBAN, BANCA_CIN, BANCA_N_CC from FBANAGEN");
        ASSERT_EQ(branch.size(), 1u) << said();
        EXPECT_EQ(branch[0].text(L("ABICAB")).trimmed(), L("0503411100"));
        EXPECT_EQ(
            rows("select BASE from FTBKI where NUMTAB = 2 and CODTAB = 'BPM'")[0].text(L("BASE")).trimmed(),
            L("S1234"));
    }

    // A customer order: the customer, the delivery date, three lines through the line editor;
    // F7 prints it and, confirmed, stores it. The next order that opens is left.
    void enterCustomerOrder() {
        QAction* orderItem = documentItem(L("OC"));
        ASSERT_TRUE(orderItem && orderItem->isEnabled());
        whenModal<OrderEditor>([](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C002"));
            typeDate(f, "EditDataRichiesta", QDate(2026, 3, 25));
            const auto line = [](const char* article, const char* qty) {
                return [article, qty](DocumentLineDialog* d) {
                    typeIn(d, "cxCodArt", L(article));
                    typeIn(d, "cxQta", L(qty));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                    if (d->isVisible()) {
                        ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
                        QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                    }
                };
            };
            {
                ModalSteps<DocumentLineDialog> lines(
                    {line("VITE-M6", "100"), line("DADO-M6", "100"), line("RONDELLA-6", "200"),
                     [](DocumentLineDialog* d) {
                         QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                     }});
                QTest::keyClick(f, Qt::Key_Insert);
                EXPECT_EQ(lines.answered(), 4u);
            }
            EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 3)
                << Messages::lastText().toStdString();
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            leaveIfStillOpen(f, "the order");
        });
        orderItem->trigger();
        EXPECT_FALSE(dm->InTransaction());
    }

    // A delivery note from the customer's order rows: the head, "Ordini (INS)" with the rows
    // `choose` settles, F7 and the print confirmed.
    void deliverFromOrders(const std::function<void(OrderLineSelection*)>& choose) {
        QAction* noteItem = documentItem(L("DDO"));
        ASSERT_TRUE(noteItem && noteItem->isEnabled());
        whenModal<OrderRowsEditor>([&choose](OrderRowsEditor* f) {
            whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "BBok"), Qt::LeftButton);
                if (d->isVisible()) {
                    ADD_FAILURE() << "e-invoice data refused: " << Messages::lastText().toStdString();
                    d->done(QDialog::Rejected);
                }
            });
            typeIn(f, "EditC_CliFor", L("C002"));
            // The editor takes the keyboard back from the e-invoice data, as the desktop gives it.
            QApplication::setActiveWindow(f);
            ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPatienceMs));
            typeIn(f, "DBCAspettoBeni", L("scatole"));
            typeIn(f, "DBCA_Mezzo", L("V"));
            whenModal<OrderLineSelection>([&choose](OrderLineSelection* d) {
                whenModal<OrderLineSelection>([](OrderLineSelection* again) {
                    QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
                });
                choose(d);
                QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
            });
            QTest::keyClick(f, Qt::Key_Insert);
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderRowsEditor>([](OrderRowsEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            leaveIfStillOpen(f, "the delivery note");
        });
        noteItem->trigger();
        EXPECT_FALSE(dm->InTransaction());
    }

    // What the month leaves in the archives, counted.
    std::map<QString, qint64> snapshot() {
        std::map<QString, qint64> s;
        for (const char* t : {"FTESS", "FDETS", "FTESS_DEXT", "FSCAD", "FDORD", "FTORD", "FMOVI", "FATT_FE"})
            s[L(t)] = dm->ReadOne(L("select count(*) as N from ") + L(t))->integer(L("N"));
        s[L("invoiced")] =
            dm->ReadOne(L("select count(*) as N from FTESS where DOCUMENTATA = 'S'"))->integer(L("N"));
        s[L("counter")] =
            dm->ReadOne(L("select ND_PROGRESSIVO as N from FNUMDOC where ND_CODICE = 'FATTURE'"))
                ->integer(L("N"));
        return s;
    }

    // "Scadenzario": the instalments of the first day's invoice and of the month's.
    void expectSchedule() {
        whenModal<ScheduleBrowserForm>([](ScheduleBrowserForm* f) {
            DataGrid* grid = f->grid();
            ASSERT_EQ(grid->model()->rowCount(), 2);
            QStringList seen;
            for (int i = 0; i < 2; ++i) {
                grid->setCurrentRow(i);
                const db::Row* r = grid->currentRecord();
                ASSERT_TRUE(r);
                seen << r->text(L("C_CLIENTE")).trimmed() + u':' +
                            r->date(L("D_SCADENZA")).toString(Qt::ISODate) + u':' +
                            r->decimal(L("IMPORTO_ATTIVO")).toString(2);
            }
            seen.sort();
            EXPECT_EQ(seen, QStringList({"C001:2026-04-10:76.25", "C002:2026-04-30:1671.40"}));
            f->reject();
        });
        item(L("Scadenzario2"))->trigger();
    }

    // The month-end run over March, in test mode or for real.
    void runMonthEnd(bool real) {
        whenModal<SummaryInvoiceForm>([real](SummaryInvoiceForm* f) {
            auto* date = part<QLineEdit>(f, "EDataFatt");
            ASSERT_EQ(date->text(), L("31/03/2026"));
            for (const auto& [name, text] :
                 {std::pair{"EFromData", "01/03/2026"}, std::pair{"EToData", "31/03/2026"}}) {
                auto* e = part<QLineEdit>(f, name);
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, L(text));
            }
            part<QRadioButton>(f, real ? "RBReale" : "RBProva")->click();
            // A real run prints; the operator looks at the invoices first.
            if (real) part<QRadioButton>(f, "RBconanteprima")->click();
            Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
            if (real) {
                // The invoice's preview, looked at and closed; then the print is confirmed.
                whenModalNamed<QPrintPreviewDialog>(L("ReportPreview"), [](QPrintPreviewDialog* d) {
                    EXPECT_EQ(d->windowTitle(), L("Fattura differita 2"));
                    d->reject();
                });
                Messages::setNextAnswer(Messages::Answer::Yes); // Stampa effettuata ?
            }
            QTest::mouseClick(part<QPushButton>(f, "BitBtn1"), Qt::LeftButton);
            EXPECT_EQ(Messages::lastText(),
                      real ? L("Elaborazione terminata.") : L("Prova terminata, ripristino archivi."))
                << said();
            QTest::mouseClick(part<QPushButton>(f, "Button2"), Qt::LeftButton);
            leaveIfStillOpen(f, "the month-end run");
        });
        item(L("Fattureriepilogative1"))->trigger();
        EXPECT_FALSE(dm->InTransaction());
    }
};

TEST_F(FirstMonthRoad, AMonthOfOrdersNotesInvoicesEInvoicesAndBankReceiptsThroughTheWindows) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(walkFirstDay());

    // 1. Customer orders are switched on in "Impostazioni"; the firm's REA data and its bank.
    at(3, 11);
    Messages::clear();
    ASSERT_NO_FATAL_FAILURE(turnCustomerOrdersOn());
    ASSERT_NO_FATAL_FAILURE(typeFirmRegistry());
    ASSERT_NO_FATAL_FAILURE(typeFirmBank());

    // 2. A term by bank receipt (its kind RIBA), a customer who pays by it with his IBAN typed on
    //    his card (his bank is not among the firm's banks: none is picked), two more articles.
    ASSERT_NO_FATAL_FAILURE(addPaymentTerm({"rb30", "ri.ba. 30 gg", "30", "RIBA", [](PaymentTermCard* card) {
                                                choose(part<QComboBox>(card, "bankCombo"), L("S"));
                                                choose(part<QComboBox>(card, "bankReceiptCombo"), L("S"));
                                                choose(part<QComboBox>(card, "remittanceCombo"), L("N"));
                                            }}));
    ASSERT_NO_FATAL_FAILURE(addCustomer(
        {"c002", "edilcolori bianchi srl", "via milano 8", "brescia", "25100", "BS", "03456789019",
         "edilcolori@pec.it", "RB30", [](QDialog* card) {
             // The IBAN is split when its box is left, as the operator leaves it.
             test::showActive(card);
             typeIn(card, "bankIbanEdit", L(kCustomerIban));
             EXPECT_EQ(part<QLineEdit>(card, "bankAbiCabEdit")->text().trimmed(), L("0542811101"));
             EXPECT_EQ(part<QLineEdit>(card, "bankEdit")->text().trimmed(), QString());
         }}));
    {
        const auto card = rows("select BANCA_APPOGGIO, BANCA_ABI_CAB, BANCA_CIN, BANCA_IBAN, BANCA_N_CC from "
                               "FANAC where C_CLIFOR = 'C002'");
        ASSERT_EQ(card.size(), 1u);
        EXPECT_EQ(card[0].text(L("BANCA_APPOGGIO")).trimmed(), QString());
        EXPECT_EQ(card[0].text(L("BANCA_ABI_CAB")).trimmed() + card[0].text(L("BANCA_CIN")).trimmed() +
                      card[0].text(L("BANCA_IBAN")).trimmed() + card[0].text(L("BANCA_N_CC")).trimmed(),
                  L("0542811101XIT60000000123456"));
    }
    ASSERT_NO_FATAL_FAILURE(addArticle("DADO-M6", "dado m6 zincato", "0,80"));
    ASSERT_NO_FATAL_FAILURE(addArticle("RONDELLA-6", "rondella piana 6", "0,20"));

    // 3. The customer's order of three articles, printed and stored.
    at(3, 12);
    ASSERT_NO_FATAL_FAILURE(enterCustomerOrder());
    {
        const auto lines = rows("select CODART, QTA, LIST_NETTO, DATACONSEGNA from FDORD where TIPO = 'OC' "
                                "order by PROGRESSIVO");
        ASSERT_EQ(lines.size(), 3u) << said();
        EXPECT_EQ(lines[0].text(L("CODART")).trimmed(), L("VITE-M6"));
        EXPECT_EQ(lines[0].decimal(L("QTA")), Decimal(100));
        EXPECT_EQ(lines[0].decimal(L("LIST_NETTO")), Decimal::fromString(L("12.5")));
        EXPECT_EQ(lines[2].decimal(L("QTA")), Decimal(200));
        EXPECT_EQ(lines[0].date(L("DATACONSEGNA")), QDate(2026, 3, 25));
    }
    {
        // The order carries the customer's IBAN from his card, and prints it.
        const auto head = rows("select BANCA_ABI_CAB, BANCA_CIN, BANCA_N_CC from FTORD where TIPO = 'OC'");
        ASSERT_EQ(head.size(), 1u);
        EXPECT_EQ(head[0].text(L("BANCA_ABI_CAB")).trimmed() + head[0].text(L("BANCA_CIN")).trimmed() +
                      head[0].text(L("BANCA_N_CC")).trimmed(),
                  L("0542811101X000000123456"));
        // Printed under the number it is stored with.
        QStringList files = pdfs().filter(QStringLiteral("_OC_"));
        ASSERT_EQ(files.size(), 1) << pdfs().join(u' ').toStdString();
        EXPECT_TRUE(files[0].endsWith(QStringLiteral("_1.pdf"))) << files[0].toStdString();
        EXPECT_FALSE(files[0].contains(QStringLiteral("FSV"))) << files[0].toStdString();
        const QString text = pdfText(dir.filePath(QStringLiteral("PDFDocs/") + files[0]));
        EXPECT_TRUE(text.contains(QStringLiteral("Cod.IBAN"))) << text.toStdString();
        EXPECT_TRUE(text.contains(L(kCustomerIbanCompact))) << text.toStdString();
    }

    // 4. The first delivery note takes 60 of the 100 screws and the rest of the order whole.
    at(3, 16);
    ASSERT_NO_FATAL_FAILURE(deliverFromOrders([](OrderLineSelection* d) {
        EXPECT_EQ(offered(d), QStringList({"VITE-M6:100", "DADO-M6:100", "RONDELLA-6:200"}));
        lowerQuantity(d, L("VITE-M6"), L("60"));
    }));
    {
        const auto notes = rows("select N_DOCUMENTO, TOT_IMPONIBILE from FTESS where TIPO = 'DDO'");
        ASSERT_EQ(notes.size(), 1u) << said();
        EXPECT_EQ(notes[0].decimal(L("TOT_IMPONIBILE")), Decimal(870));
        const auto left = rows("select CODART, QTACONS, DOCUMENTATA from FDORD order by PROGRESSIVO");
        ASSERT_EQ(left.size(), 3u);
        EXPECT_EQ(left[0].decimal(L("QTACONS")), Decimal(60));
        EXPECT_EQ(left[0].text(L("DOCUMENTATA")).trimmed(), L("N"));
        EXPECT_EQ(left[1].text(L("DOCUMENTATA")).trimmed(), L("S"));
    }

    // 5. The open orders show the 40 screws still to deliver, and nothing else, once "Tutti"
    //    ticks every order type: until then the empty list says so.
    whenModal<OrderBacklogForm>([](OrderBacklogForm* f) {
        EXPECT_TRUE(f->lines().empty());
        auto* empty = part<QLabel>(f, "emptyLabel");
        EXPECT_TRUE(empty->isVisible());
        EXPECT_TRUE(empty->text().contains(L("\"Tutti\""))) << empty->text().toStdString();
        QTest::mouseClick(part<QPushButton>(f, "allTypesButton"), Qt::LeftButton);
        EXPECT_FALSE(empty->isVisible());
        ASSERT_EQ(f->lines().size(), 1u);
        EXPECT_EQ(f->lines()[0].text(L("CODART")).trimmed(), L("VITE-M6"));
        EXPECT_EQ(f->lines()[0].decimal(L("DA_CONS")), Decimal(40));
        QTest::mouseClick(part<QPushButton>(f, "cancelButton"), Qt::LeftButton);
        leaveIfStillOpen(f, "the open orders");
    });
    item(L("ODCtutti"))->trigger();

    // 6. The second delivery note takes the rest.
    at(3, 25);
    ASSERT_NO_FATAL_FAILURE(
        deliverFromOrders([](OrderLineSelection* d) { EXPECT_EQ(offered(d), QStringList({"VITE-M6:40"})); }));
    ASSERT_EQ(rows("select * from FTESS where TIPO = 'DDO'").size(), 2u) << said();
    EXPECT_EQ(rows("select * from FDORD where DOCUMENTATA = 'N'").size(), 0u);
    EXPECT_EQ(rows("select * from FTORD where DOCUMENTATA = 'S'").size(), 1u);

    // 7. The month-end invoices: tried first (nothing changes), then made.
    at(3, 31, 17);
    const auto before = snapshot();
    ASSERT_NO_FATAL_FAILURE(runMonthEnd(false));
    EXPECT_EQ(snapshot(), before);
    ASSERT_NO_FATAL_FAILURE(runMonthEnd(true));
    const auto monthInvoice =
        rows("select N_DOCUMENTO, TOT_IMPONIBILE, TOT_DOCUMENTO, CO_PAGAMENTO from FTESS "
             "where TIPO = 'FTD' and C_CLIFOR = 'C002'");
    ASSERT_EQ(monthInvoice.size(), 1u) << said();
    EXPECT_EQ(monthInvoice[0].decimal(L("TOT_IMPONIBILE")), Decimal(1370));
    EXPECT_EQ(monthInvoice[0].decimal(L("TOT_DOCUMENTO")), Decimal::fromString(L("1671.4")));
    EXPECT_EQ(monthInvoice[0].text(L("CO_PAGAMENTO")).trimmed(), L("RB30"));
    EXPECT_EQ(rows("select * from FTESS where TIPO = 'DDO' and DOCUMENTATA = 'S'").size(), 2u);
    // The goods left the warehouse with the notes, once: the invoices move no stock.
    EXPECT_EQ(rows("select * from FMOVI").size(), 6u);
    {
        const auto stock = rows("select SA_CODICE_ART, SA_QTA_GIAC from SALDIMAG order by SA_CODICE_ART");
        QStringList seen;
        for (const db::Row& r : stock)
            seen << r.text(L("SA_CODICE_ART")).trimmed() + u':' + r.decimal(L("SA_QTA_GIAC")).toString(0);
        EXPECT_EQ(seen, QStringList({"DADO-M6:-100", "RONDELLA-6:-200", "VITE-M6:-105"}));
    }
    {
        const auto due =
            rows("select D_SCADENZA, IMPORTO_ATTIVO, BANCA_ABI_CAB from FSCAD where C_CLIENTE = 'C002'");
        ASSERT_EQ(due.size(), 1u) << said();
        EXPECT_EQ(due[0].date(L("D_SCADENZA")), QDate(2026, 4, 30));
        EXPECT_EQ(due[0].decimal(L("IMPORTO_ATTIVO")), Decimal::fromString(L("1671.4")));
        EXPECT_EQ(due[0].text(L("BANCA_ABI_CAB")).trimmed(), L("0542811101"));
    }
    {
        // The month's invoice prints the customer's IBAN too.
        QStringList files = pdfs().filter(QRegularExpression(
            L("FTD_+C002.*_") + monthInvoice[0].text(L("N_DOCUMENTO")).trimmed() + L("\\.pdf$")));
        ASSERT_EQ(files.size(), 1) << pdfs().join(u' ').toStdString();
        const QString text = pdfText(dir.filePath(QStringLiteral("PDFDocs/") + files[0]));
        EXPECT_TRUE(text.contains(QStringLiteral("Cod.IBAN"))) << text.toStdString();
        EXPECT_TRUE(text.contains(L(kCustomerIbanCompact))) << text.toStdString();
    }

    // 8. The e-invoice files: one per invoice of the month, each valid against the schema.
    at(4, 1);
    QStringList logs;
    whenModal<EInvoiceBatchForm>([&logs](EInvoiceBatchForm* f) {
        auto* grid = part<DataGrid>(f, "cxGrid1");
        EXPECT_EQ(grid->visibleRowCount(), 2);
        auto* convert = part<QPushButton>(f, "BBGeneraEFatt");
        ASSERT_TRUE(convert->isVisible()) << Messages::lastText().toStdString();
        Messages::setNextAnswer(Messages::Answer::Yes);
        // The run's log comes up in the program's own window as the run ends.
        whenModal<TextFileViewer>([&logs](TextFileViewer* v) {
            logs << part<QPlainTextEdit>(v, "textView")->toPlainText();
            v->reject();
        });
        convert->click();
        QTest::mouseClick(part<QPushButton>(f, "btnClose"), Qt::LeftButton);
        leaveIfStillOpen(f, "the e-invoice conversion");
    });
    item(L("FatturedaEmettere1"))->trigger();
    // The run's log counts both files as ready, names them and their folder, and has nothing to
    // warn of: both payment terms have their kind.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(L("DI CUI: 2 CORRETTE E PRONTE PER L'INVIO E 0 DA CORREGGERE PER ERRORI.")))
        << logs[0].toStdString();
    EXPECT_FALSE(logs[0].contains(L("WAR-"))) << logs[0].toStdString();
    EXPECT_TRUE(logs[0].contains(
        L("FILE XML NELLA CARTELLA: ") +
        QDir::toNativeSeparators(QFileInfo(dir.filePath(L("FATTURE_FE_OUT"))).absoluteFilePath())))
        << logs[0].toStdString();
    QStringList xmls;
    for (QDirIterator it(dir.path(), {QStringLiteral("IT*.xml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        xmls << it.next();
    ASSERT_EQ(xmls.size(), 2) << xmls.join(u' ').toStdString() << " " << said();
    for (const QString& x : xmls) {
        EXPECT_EQ(schemaVerdict(x), QString()) << x.toStdString();
        EXPECT_TRUE(logs[0].contains(L("FILE XML SCRITTO: ") + QFileInfo(x).fileName())) << x.toStdString();
        const QByteArray xml = readBytes(x);
        EXPECT_EQ(elementValues(xml, L("NumeroREA")), QStringList{L("123456")}) << x.toStdString();
        if (xml.contains("EDILCOLORI")) {
            // The month's invoice is paid by bank receipt at the customer's bank (the IBAN's ABI
            // and CAB), on the due date.
            EXPECT_EQ(elementValues(xml, L("CondizioniPagamento")), QStringList{L("TP02")})
                << xml.constData();
            EXPECT_EQ(elementValues(xml, L("ModalitaPagamento")), QStringList{L("MP12")}) << xml.constData();
            EXPECT_EQ(elementValues(xml, L("DataScadenzaPagamento")), QStringList{L("2026-04-30")});
            EXPECT_EQ(elementValues(xml, L("ImportoPagamento")), QStringList{L("1671.40")});
            EXPECT_EQ(elementValues(xml, L("ABI")), QStringList{L("05428")});
            EXPECT_EQ(elementValues(xml, L("CAB")), QStringList{L("11101")});
        } else {
            // The first day's, by direct remittance: a transfer within 30 days.
            EXPECT_EQ(elementValues(xml, L("ModalitaPagamento")), QStringList{L("MP05")}) << xml.constData();
            EXPECT_EQ(elementValues(xml, L("DataScadenzaPagamento")), QStringList{L("2026-04-10")});
            EXPECT_EQ(elementValues(xml, L("ImportoPagamento")), QStringList{L("76.25")});
        }
    }
    EXPECT_EQ(rows("select * from FATT_FE").size(), 2u);

    // 9. The bank-receipt file of April's due dates, on the firm's bank.
    QString ribaPath;
    whenModal<RibaFileForm>([&ribaPath](RibaFileForm* f) {
        auto* sub = part<QLineEdit>(f, "ESottoconto");
        sub->setFocus();
        QTest::keyClicks(sub, L("01"));
        QTest::keyClick(sub, Qt::Key_Tab);
        EXPECT_EQ(part<QLineEdit>(f, "EPABI")->text(), L("05034"));
        EXPECT_EQ(part<QLineEdit>(f, "EpMittente")->text(), L("S1234"));
        EXPECT_EQ(part<QDateEdit>(f, "MeDaData")->date(), QDate(2026, 4, 1));
        EXPECT_EQ(part<QDateEdit>(f, "MeAData")->date(), QDate(2026, 4, 30));
        // The firm's short name, as typed in its data.
        EXPECT_EQ(part<QLineEdit>(f, "EPSinonimo")->text(), L("OROBICHE"));
        QTest::mouseClick(part<QPushButton>(f, "cxButton1"), Qt::LeftButton);
        EXPECT_EQ(part<QLabel>(f, "LNumRicevute")->text().trimmed(), L("1")) << said();
        EXPECT_EQ(part<QLabel>(f, "LTotImporti")->text().trimmed(), L("1,671.40"));
        QTest::mouseClick(part<QPushButton>(f, "BBPreparaFile"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), L("Preparazione file RIBA terminata !")) << said();
        ribaPath = f->ribaPath();
        QTest::mouseClick(part<QPushButton>(f, "BBAnnulla"), Qt::LeftButton);
        leaveIfStillOpen(f, "the bank-receipt file");
    });
    item(L("PreparazioneFileRiba1"))->trigger();
    {
        QFile file(ribaPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ribaPath.toStdString();
        const auto recs = FixedRecords(file.readAll());
        ASSERT_EQ(recs.size(), 2u + 7u);
        for (const QByteArray& rec : recs)
            EXPECT_EQ(rec.size(), 120) << rec.constData();
        EXPECT_EQ(RecordField(recs.front(), 2, 3), "IB");
        EXPECT_TRUE(recs[3].contains("EDILCOLORI BIANCHI SRL")) << recs[3].constData();
        // The receipt is drawn on the customer's bank, the ABI and CAB of his IBAN.
        EXPECT_EQ(RecordField(recs[1], 2, 3), "14");
        EXPECT_EQ(RecordField(recs[1], 70, 79), "0542811101") << recs[1].constData();
        // The trailer counts the receipts and adds their amounts (in cents) as the file has them,
        // and that is the month's instalment.
        qint64 receipts = 0, cents = 0;
        for (const QByteArray& rec : recs)
            if (RecordField(rec, 2, 3) == "14") {
                ++receipts;
                cents += RecordField(rec, 34, 46).toLongLong();
            }
        EXPECT_EQ(receipts, 1);
        EXPECT_EQ(cents, 167140);
        const QByteArray& trailer = recs.back();
        EXPECT_EQ(RecordField(trailer, 2, 3), "EF");
        EXPECT_EQ(RecordField(trailer, 46, 52).toLongLong(), receipts);
        EXPECT_EQ(RecordField(trailer, 53, 67).toLongLong(), cents);
        EXPECT_EQ(RecordField(trailer, 68, 82).toLongLong(), 0);
        EXPECT_EQ(RecordField(trailer, 83, 89).toLongLong(), static_cast<qint64>(recs.size()));
    }

    // 10. The schedule shows the instalments of both invoices.
    ASSERT_NO_FATAL_FAILURE(expectSchedule());
    const auto kept = snapshot();
    stopProgram();

    // 11. The program started again finds the month where it was left: the switch, the
    //     documents, the e-invoice register and the schedule.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(showProgram());
    EXPECT_TRUE(Settings().SwOrdiniCliente);
    EXPECT_TRUE(w->menuItem(L("Ordini1")) && w->menuItem(L("Ordini1"))->isVisible());
    EXPECT_EQ(snapshot(), kept);
    ASSERT_NO_FATAL_FAILURE(expectFirstDayInstalment());
    ASSERT_NO_FATAL_FAILURE(expectSchedule());
    whenModal<EInvoiceRegisterView>([](EInvoiceRegisterView* v) {
        EXPECT_EQ(part<DataGrid>(v, "cxGrid1")->visibleRowCount(), 2);
        QTest::mouseClick(part<QPushButton>(v, "btnClose"), Qt::LeftButton);
        leaveIfStillOpen(v, "the e-invoice register");
    });
    item(L("EFattureEmesse"))->trigger();
    stopProgram();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
