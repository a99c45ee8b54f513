#pragma once

// The road a new firm takes through the program's windows on a database the program has just
// made, as its operator walks it: the program started as src/main.cpp starts it, the cards of
// the archives filled in from the keyboard, and the first day (the firm's data, a payment term,
// a customer, an article, a delivery note and its deferred invoice). The roads of the first day
// and of the first month start from here. Every row comes from what the operator typed.
// Widget tests only.

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/FirmSettings.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticleCardForm.h"
#include "articles/forms/ArticleList.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/InvoiceEditor.h"
#include "documents/forms/OpenDeliveryNotePick.h"
#include "documents/forms/UninvoicedDeliveryNoteList.h"
#include "einvoice/EInvoiceConfig.h"
#include "output/forms/PrintConfirmDialog.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermCard.h"
#include "partners/forms/PaymentTermList.h"
#include "program/forms/ProgramAssembly.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace quarvo::test {

class FirstRoadTest : public ::testing::Test {
protected:
    static constexpr const char* kFirmName = "OFFICINE MECCANICHE OROBICHE S.R.L.";

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        Messages::clear();
        DittaRec() = TFDITTRecord();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        savedSettings = Settings();
        savedEInvoiceSettings = EInvoiceSettings();
        // The output folders that the run script makes beside the program.
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    }
    void TearDown() override {
        stopProgram();
        report::SetReportPrinter({});
        report::SetPdfOpener({});
        report::SetReportPreviewer({});
        MainWindow::setFirmDataFormHook({});
        Settings() = savedSettings;
        EInvoiceSettings() = savedEInvoiceSettings;
        DittaRec() = TFDITTRecord();
        Clock::reset();
        Messages::clear();
    }

    // The program as src/main.cpp puts it together, on the program folder of the test: the
    // database opened with the firm's settings and the e-invoice settings read, which a new
    // installation has whole; the window comes up with enterFirmAtFirstStart() or showProgram().
    void startProgram() {
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
        ASSERT_NO_THROW(dm->DB1());
        EXPECT_EQ(LoadFirmSettings(*dm, Settings()), QStringList());
        EXPECT_EQ(LoadEInvoiceSettings(*dm), QStringList());
        w = std::make_unique<MainWindow>();
        RegisterFirmDataForm(*w);
        AssembleCommands(*w);
        // No printer, no desktop viewer here: what reaches them is recorded (set after the
        // commands, which install the real outputs). A preview is the program's own window.
        report::SetReportPrinter([this](const report::ReportDocument& doc, const QString&) {
            printed << doc.name;
            return QString();
        });
        report::SetPdfOpener([this](const QString& file) { opened << file; });
    }
    // A later start: the main window shown as main() shows it, over the settings just read.
    void showProgram() {
        w->showMaximized();
        QCoreApplication::processEvents();
        w->SettingsLoaded();
        w->FinishStartUp();
        QCoreApplication::processEvents();
    }
    // The program ended: what it held in memory goes with it.
    void stopProgram() {
        if (w) w->forceClose();
        w.reset();
        dm.reset();
        Settings() = savedSettings;
        EInvoiceSettings() = savedEInvoiceSettings;
        DittaRec() = TFDITTRecord();
    }

    QAction* item(const QString& name) {
        QAction* a = w->menuItem(name);
        if (!a) a = w->findChild<QAction*>(name);
        EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << name.toStdString();
        return a;
    }
    // The document item of a type, as the menu built it from the document types.
    QAction* documentItem(const QString& code) {
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName().startsWith(QStringLiteral("Doc_")) && a->data().toString().trimmed() == code)
                return a;
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(QStringLiteral("Doc_")) &&
                    a->data().toString().trimmed() == code)
                    return a;
        ADD_FAILURE() << "no menu item for " << code.toStdString();
        return nullptr;
    }
    std::vector<db::Row> rows(const char* sql, const db::Params& params = {}) {
        return dm->ReadRows(L(sql), params);
    }
    QStringList pdfs() const {
        return QDir(dir.filePath(QStringLiteral("PDFDocs")))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    // What was said so far, for a failure's message.
    static std::string said() { return Messages::shownTexts().join(QStringLiteral(" // ")).toStdString(); }

    // A fixed list takes a choice by its text, as the keyboard's search would pick it.
    static void choose(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }

    // Reports what a window that should have gone still says, and leaves it.
    static void leaveIfStillOpen(QDialog* form, const char* what) {
        if (!form->isVisible()) return;
        ADD_FAILURE() << what << " refused: " << Messages::lastText().toStdString();
        Messages::setNextAnswer(Messages::Answer::Yes);
        form->done(QDialog::Rejected);
    }

    // The text of a PDF as poppler extracts it, in reading order.
    static QString pdfText(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!p.waitForFinished(test::kPatienceMs) || p.exitCode() != 0) return QString();
        // Ligatures ("ﬀ") back to their letters.
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    // The firm's data, asked for at the first start, typed field by field.
    void enterFirmAtFirstStart() {
        static const std::pair<const char*, const char*> firm[] = {
            {"DBERAGIONESOCIALE", "officine meccaniche orobiche s.r.l."},
            {"DBEINDIRIZZO", "via dei mille 12"},
            {"DBECAP", "24100"},
            {"DBELOCALITA", "bergamo"},
            {"DBEPROVINCIA", "bg"},
            {"DBETELEFONO", "035 123456"},
            {"DBECFISCALE", "12345678903"},
            {"DBEPIVA", "12345678903"},
            {"DBEREGIMEFISCALE", "rf01"},
            {"DBECODICEDESTI", "abc1234"},
            {"DBECAPITALESOC", "10.000,00"},
        };
        whenModal<FirmDataDialog>([](FirmDataDialog* form) {
            for (const auto& [name, text] : firm) {
                auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(name));
                if (!e) {
                    ADD_FAILURE() << "no field " << name;
                    continue;
                }
                e->setFocus();
                e->clear();
                QTest::keyClicks(e, QString::fromLatin1(text));
            }
            QTest::mouseClick(part<QPushButton>(form, "confirmButton"), Qt::LeftButton);
            if (form->isVisible()) {
                ADD_FAILURE() << "the firm was refused: " << Messages::lastText().toStdString();
                part<QPushButton>(form, "exitButton")->click();
            }
        });
        w->showMaximized();
        QCoreApplication::processEvents();
        w->SettingsLoaded();
        w->FinishStartUp();
        w->checkFirmIdentity();
        QCoreApplication::processEvents();
        ASSERT_EQ(DittaRec().RagioneSociale, L(kFirmName));
    }

    // A payment term of one instalment, typed on a new card of "Tipi Pagamento"; `more` types
    // what else the term needs before it is confirmed.
    struct Term {
        const char* code;
        const char* description;
        const char* days;
        const char* kind; // "Tipo pagamento", picked from its list
        std::function<void(PaymentTermCard*)> more = {};
    };
    // "..." beside "Tipo pagamento" lists the payment kinds; the one of `kind` is taken and its
    // description shows beside the field.
    static void pickPaymentKind(PaymentTermCard* card, const char* kind) {
        whenModal<LookupForm>([kind](LookupForm* z) {
            auto* grid = z->findChild<DataGrid*>(QStringLiteral("grid"));
            ASSERT_TRUE(grid->locateWhere([kind](const db::Row& r) {
                return r.text(QStringLiteral("DK_CODALF")).trimmed() == L(kind);
            })) << kind;
            z->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
        });
        QTest::mouseClick(part<QToolButton>(card, "paymentTypeButton"), Qt::LeftButton);
        EXPECT_EQ(part<QLineEdit>(card, "paymentTypeEdit")->text(), L(kind));
        EXPECT_FALSE(part<QLabel>(card, "paymentTypeLabel")->text().isEmpty());
    }
    void addPaymentTerm(const Term& t) {
        whenModal<PaymentTermList>([&t](PaymentTermList* list) {
            whenModal<PaymentTermCard>([&t](PaymentTermCard* card) {
                typeIn(card, "codeEdit", L(t.code));
                typeIn(card, "descriptionEdit", L(t.description));
                choose(part<QComboBox>(card, "firstTypeCombo"), L("R"));
                choose(part<QComboBox>(card, "laterTypeCombo"), L("R"));
                typeIn(card, "instalmentsEdit", L("1"));
                typeIn(card, "days1Edit", L(t.days));
                typeIn(card, "percent1Edit", L("100"));
                pickPaymentKind(card, t.kind);
                if (t.more) t.more(card);
                // The card that follows a confirmed one is left.
                whenModal<PaymentTermCard>([](PaymentTermCard* again) {
                    QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
                });
                QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
                leaveIfStillOpen(card, "the payment term");
            });
            QTest::keyClick(list, Qt::Key_Insert);
            QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
        });
        item(L("Tipipagamento1"))->trigger();
        const auto stored =
            rows("select T_PAGAMENTO from FPAGA where C_PAGAMENTO = ?", {L(t.code).toUpper()});
        ASSERT_EQ(stored.size(), 1u) << Messages::lastText().toStdString();
        EXPECT_EQ(stored[0].text(L("T_PAGAMENTO")).trimmed(), L(t.kind));
    }

    // A customer typed on a new card of "Anagrafica Clienti", the money expected on the
    // installation's main bank; `more` types what else the card needs before F9.
    struct Customer {
        const char* code;
        const char* name;
        const char* address;
        const char* town;
        const char* postCode;
        const char* province;
        const char* vatNumber;
        const char* certifiedMail;
        const char* payment;
        std::function<void(QDialog*)> more = {};
    };
    void addCustomer(const Customer& c) {
        whenModal<PartnerList>([&c](PartnerList* list) {
            whenModal<QDialog>([&c](QDialog* card) {
                typeIn(card, "codeEdit", L(c.code));
                typeIn(card, "nameEdit", L(c.name));
                typeIn(card, "addressEdit", L(c.address));
                typeIn(card, "townEdit", L(c.town));
                typeIn(card, "postCodeEdit", L(c.postCode));
                part<QLineEdit>(card, "provinceEdit")->setText(L(c.province));
                typeIn(card, "vatNumberEdit", L(c.vatNumber));
                typeIn(card, "certifiedMailEdit", L(c.certifiedMail));
                typeIn(card, "paymentEdit", L(c.payment));
                // The bank the instalments are expected on: the installation's main bank.
                choose(part<QComboBox>(card, "accountCombo"), L("BANCA"));
                // F2 on "Sottoconto" lists the bank's sub-accounts: the first one is taken.
                whenModal<LookupForm>([](LookupForm* z) {
                    auto* grid = z->findChild<DataGrid*>(QStringLiteral("grid"));
                    ASSERT_GE(grid->model()->rowCountLoaded(), 1);
                    grid->setCurrentRow(0);
                    z->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
                });
                QTest::keyClick(part<QLineEdit>(card, "subAccountEdit"), Qt::Key_F2);
                EXPECT_EQ(part<QLineEdit>(card, "subAccountEdit")->text(), L("01"));
                if (c.more) c.more(card);
                whenModal<QDialog>([](QDialog* again) { again->done(QDialog::Rejected); });
                QTest::keyClick(card, Qt::Key_F9);
                leaveIfStillOpen(card, "the customer");
            });
            QTest::keyClick(list->findChild<QAbstractItemView*>(), Qt::Key_Insert);
            QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
        });
        item(L("AnagraficaClienti1"))->trigger();
        const auto stored = rows("select PAGAMENTO from FANAC where C_CLIFOR = ?", {L(c.code).toUpper()});
        ASSERT_EQ(stored.size(), 1u) << Messages::lastText().toStdString();
        EXPECT_EQ(stored[0].text(L("PAGAMENTO")).trimmed(), L(c.payment).toUpper());
    }

    // An article with its price without VAT, typed on a new card of "Listino Articoli".
    void addArticle(const char* code, const char* description, const char* price) {
        whenModal<ArticleList>([=](ArticleList* list) {
            whenModal<ArticleCardForm>([=](ArticleCardForm* card) {
                typeIn(card, "codeEdit", L(code));
                typeIn(card, "descriptionEdit", L(description));
                typeIn(card, "vatEdit", L("A1"));
                typeIn(card, "netPriceEdit", L(price));
                whenModal<ArticleCardForm>([](ArticleCardForm* again) {
                    QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
                });
                QTest::keyClick(card, Qt::Key_F9);
                leaveIfStillOpen(card, "the article");
            });
            QTest::keyClick(list->grid()->view(), Qt::Key_Insert);
            list->reject();
        });
        // With the price-list export on, "Listino Articoli" is a submenu of its own.
        const QAction* plain = w->menuItem(L("ListinoArticoli1"));
        item(plain && plain->isVisible() ? L("ListinoArticoli1") : L("ListinoArticoli2"))->trigger();
        ASSERT_EQ(rows("select * from FART2 where CODART = ?", {L(code)}).size(), 1u)
            << Messages::lastText().toStdString();
    }

    // The first day: the firm, the term R30, the customer C001 who pays by it, the article
    // VITE-M6 at 12,50, a delivery note of 3 + 2 of it and the deferred invoice that takes the
    // note over, each checked as the operator sees it.
    void walkFirstDay() {
        // 1. The firm's data, asked for at the first start.
        ASSERT_NO_FATAL_FAILURE(enterFirmAtFirstStart());

        // 2. A payment term: one instalment 30 days after the invoice.
        ASSERT_NO_FATAL_FAILURE(addPaymentTerm({"r30", "rimessa diretta 30 gg", "30", "BONIFICO"}));

        // 3. A customer who pays by it.
        ASSERT_NO_FATAL_FAILURE(addCustomer({"c001", "ferramenta rossi snc", "via roma 1", "como", "22100",
                                             "CO", "07654321004", "ferramentarossi@pec.it", "R30"}));

        // 4. An article sold at 12,50 plus VAT 22 %.
        ASSERT_NO_FATAL_FAILURE(addArticle("VITE-M6", "vite m6 zincata", "12,50"));
        EXPECT_EQ(
            rows("select PZ_IMPONIBILE from FART2 where CODART = 'VITE-M6'")[0].decimal(L("PZ_IMPONIBILE")),
            Decimal::fromString(L("12.5")));

        // 5. The delivery note: the customer, the goods' aspect and transport, two lines; F7
        //    prints and, confirmed, saves it. The next note that opens is left.
        QString provisionalNote;
        whenModal<DeliveryNoteEditor>([&provisionalNote](DeliveryNoteEditor* f) {
            provisionalNote = f->session().startNumber();
            typeIn(f, "EditC_Clifor", L("C001"));
            EXPECT_EQ(part<QLineEdit>(f, "EditCo_Pagamento")->text().trimmed(), L("R30"));
            typeIn(f, "DBCAspettoBeni", L("scatole"));
            typeIn(f, "DBCA_Mezzo", L("V"));
            const auto article = [](const char* qty) {
                return [qty](DocumentLineDialog* d) {
                    typeIn(d, "cxCodArt", L("VITE-M6"));
                    typeIn(d, "cxQta", L(qty));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                };
            };
            {
                ModalSteps<DocumentLineDialog> lines(
                    {article("3"), article("2"), [](DocumentLineDialog* d) {
                         QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                     }});
                QTest::keyClick(f, Qt::Key_Insert);
                EXPECT_EQ(lines.answered(), 3u);
            }
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<DeliveryNoteEditor>([](DeliveryNoteEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            leaveIfStillOpen(f, "the delivery note");
        });
        documentItem(L("DDT"))->trigger();
        const auto notes = rows("select N_DOCUMENTO, DOCUMENTATA from FTESS where TIPO = 'DDT'");
        ASSERT_EQ(notes.size(), 1u) << said();
        noteNumber = notes[0].text(L("N_DOCUMENTO")).trimmed();
        EXPECT_NE(noteNumber, provisionalNote.trimmed());
        EXPECT_EQ(notes[0].text(L("DOCUMENTATA")).trimmed(), L("N"));
        {
            QStringList files = pdfs();
            ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
            EXPECT_TRUE(files[0].contains(noteNumber)) << files[0].toStdString();
            EXPECT_FALSE(files[0].contains(QStringLiteral("FSV"))) << files[0].toStdString();
            const QString text = pdfText(dir.filePath(QStringLiteral("PDFDocs/") + files[0]));
            EXPECT_TRUE(text.contains(QStringLiteral("FERRAMENTA ROSSI SNC"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("VITE M6 ZINCATA"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b3\\b")))) << text.toStdString();
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b2\\b")))) << text.toStdString();
            EXPECT_TRUE(text.contains(L(kFirmName))) << text.toStdString();
            // A delivery note carries no prices.
            EXPECT_FALSE(text.contains(QStringLiteral("12,50"))) << text.toStdString();
        }

        // 5b. The note waits for its invoice: "DDT da fatturare" lists it under the customer's
        //     billing group, and "&Modifica" opens it in its editor, left unchanged.
        whenModal<UninvoicedDeliveryNoteList>([this](UninvoicedDeliveryNoteList* list) {
            EXPECT_FALSE(list->groupsGrid()->isOpen());
            QTest::mouseClick(part<QPushButton>(list, "BBAvviaSelezione"), Qt::LeftButton);
            ASSERT_EQ(list->groupsGrid()->visibleRowCount(), 1);
            EXPECT_EQ(list->groupsGrid()->currentRecord()->text(L("CLIENTE")).trimmed(),
                      L("FERRAMENTA ROSSI SNC"));
            QTest::keyClick(list->groupsGrid()->view(), Qt::Key_Return);
            EXPECT_EQ(list->linesGrid()->visibleRowCount(), 2);
            whenModal<DeliveryNoteEditor>([this](DeliveryNoteEditor* f) {
                EXPECT_EQ(part<QLineEdit>(f, "EditN_Documento")->text().trimmed(), noteNumber);
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            });
            QTest::mouseClick(part<QPushButton>(list, "BBModificaDDT"), Qt::LeftButton);
            EXPECT_EQ(list->linesGrid()->visibleRowCount(), 2);
            QTest::mouseClick(part<QPushButton>(list, "BBEsci"), Qt::LeftButton);
        });
        item(L("DDTdafatturare1"))->trigger();
        EXPECT_EQ(w->findChild<UninvoicedDeliveryNoteList*>(), nullptr);

        // 6. The deferred invoice: the customer, the e-invoice data as offered (TD24), the note
        //    picked with "Selezione e saldo", F7 and the print confirmed.
        whenModal<InvoiceEditor>([](InvoiceEditor* f) {
            whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
                part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
                EXPECT_EQ(part<QComboBox>(d, "cbTipoDocumento")->currentData().toString(), L("TD24"));
                QTest::mouseClick(part<QPushButton>(d, "BBok"), Qt::LeftButton);
            });
            typeIn(f, "EditC_CliFor", L("C001"));
            ASSERT_TRUE(part<QPushButton>(f, "Bdaproduzione")->isEnabled())
                << Messages::lastText().toStdString();
            whenModal<OpenDeliveryNotePick>([](OpenDeliveryNotePick* pick) {
                QTest::mouseClick(part<QPushButton>(pick, "BBsel"), Qt::LeftButton);
            });
            whenModal<OpenDeliveryNotePick>([](OpenDeliveryNotePick* pick) {
                QTest::mouseClick(part<QPushButton>(pick, "BBcancel"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(f, "Bdaproduzione"), Qt::LeftButton);
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<InvoiceEditor>([](InvoiceEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            leaveIfStillOpen(f, "the invoice");
        });
        documentItem(L("FTD"))->trigger();
        for (const QString& t : Messages::shownTexts())
            EXPECT_FALSE(t.startsWith(QStringLiteral("ERRORE")) || t.startsWith(QStringLiteral("FATAL")))
                << t.toStdString();

        const auto invoices =
            rows("select N_DOCUMENTO, TOT_IMPONIBILE, TOT_DOCUMENTO, CO_PAGAMENTO, RIF_REGF "
                 "from FTESS where TIPO = 'FTD'");
        ASSERT_EQ(invoices.size(), 1u) << said();
        invoiceNumber = invoices[0].text(L("N_DOCUMENTO")).trimmed();
        EXPECT_EQ(invoices[0].decimal(L("TOT_IMPONIBILE")), Decimal::fromString(L("62.5")));
        EXPECT_EQ(invoices[0].decimal(L("TOT_DOCUMENTO")), Decimal::fromString(L("76.25")));
        EXPECT_EQ(invoices[0].text(L("CO_PAGAMENTO")).trimmed(), L("R30"));
        EXPECT_EQ(invoices[0].integer(L("RIF_REGF")), 24);
        EXPECT_EQ(rows("select * from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'").size(), 1u);
        ASSERT_NO_FATAL_FAILURE(expectFirstDayInstalment());
        {
            QStringList files = pdfs();
            files.removeIf([&](const QString& f) {
                return f.contains(noteNumber) && f.contains(QStringLiteral("DDT"));
            });
            ASSERT_EQ(files.size(), 1) << pdfs().join(u' ').toStdString();
            EXPECT_TRUE(files[0].contains(invoiceNumber)) << files[0].toStdString();
            const QString text = pdfText(dir.filePath(QStringLiteral("PDFDocs/") + files[0]));
            for (const char* expected :
                 {"62,50", "13,75", "76,25", "22", "10/04/2026", kFirmName, "FERRAMENTA ROSSI SNC",
                  "RIMESSA DIRETTA 30 GG", "Fattura differita"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                        << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Estrazione beni"))) << text.toStdString();
        }
    }

    // The first day's invoice's one instalment is in the schedule, on the customer's bank.
    void expectFirstDayInstalment() {
        const auto due =
            rows("select C_CLIENTE, CONTO, D_SCADENZA, IMPORTO_ATTIVO from FSCAD where C_CLIENTE = "
                 "'C001'");
        ASSERT_EQ(due.size(), 1u) << said();
        EXPECT_EQ(due[0].text(L("CONTO")).trimmed(), L("BANCA"));
        EXPECT_EQ(due[0].date(L("D_SCADENZA")), QDate(2026, 4, 10));
        EXPECT_EQ(due[0].decimal(L("IMPORTO_ATTIVO")), Decimal::fromString(L("76.25")));
    }

    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> w;
    ProgramSettings savedSettings;
    EInvoiceConfig savedEInvoiceSettings;
    QStringList printed, opened;
    QString noteNumber, invoiceNumber;
};

} // namespace quarvo::test
