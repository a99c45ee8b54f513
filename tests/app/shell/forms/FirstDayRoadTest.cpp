// A firm's first day, as an operator walks it through the program's windows on a database the
// program has just made: the firm's data, a payment term, a customer who pays by it, an article
// with its price typed, a delivery note of two lines, and the deferred invoice that takes that
// note over. Every row comes from what the operator typed; the prints are read back as text.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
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
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A fixed list takes a choice by its text, as the keyboard's search would pick it.
void choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

using quarvo::test::L;

// Reports what a window that should have gone still says, and leaves it.
void leaveIfStillOpen(QDialog* form, const char* what) {
    if (!form->isVisible()) return;
    ADD_FAILURE() << what << " refused: " << Messages::lastText().toStdString();
    Messages::setNextAnswer(Messages::Answer::Yes);
    form->done(QDialog::Rejected);
}

// The text of a PDF as poppler extracts it, in reading order.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(test::kPatienceMs) || p.exitCode() != 0) return QString();
    // Ligatures ("ﬀ") back to their letters.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

const char* const kFirmName = "OFFICINE MECCANICHE OROBICHE S.R.L.";

const std::pair<const char*, const char*> kFirm[] = {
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

class FirstDayRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        Messages::clear();
        DittaRec() = TFDITTRecord();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        savedSettings = Settings();
        // The output folders that the run script makes beside the program.
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        // No printer, no desktop viewer here: what reaches them is recorded.
        report::SetReportPrinter([this](const report::ReportDocument& doc, const QString&) {
            printed << doc.name;
            return QString();
        });
        report::SetPdfOpener([this](const QString& file) { opened << file; });
        report::SetReportPreviewer([this](const report::ReportDocument& doc) { previewed << doc.name; });
    }
    void TearDown() override {
        report::SetReportPrinter({});
        report::SetPdfOpener({});
        report::SetReportPreviewer({});
        MainWindow::setFirmDataFormHook({});
        Settings() = savedSettings;
        DittaRec() = TFDITTRecord();
        Clock::reset();
        Messages::clear();
    }

    // The program as src/main.cpp puts it together, on the program folder of the test.
    void startProgram() {
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
        ASSERT_NO_THROW(dm->DB1());
        w = std::make_unique<MainWindow>();
        RegisterFirmDataForm(*w);
        AssembleCommands(*w);
    }
    void stopProgram() {
        if (w) w->forceClose();
        w.reset();
        dm.reset();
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
            if (a->objectName().startsWith(QStringLiteral("Doc_")) && a->data().toString() == code) return a;
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(QStringLiteral("Doc_")) && a->data().toString() == code)
                    return a;
        ADD_FAILURE() << "no menu item for " << code.toStdString();
        return nullptr;
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }

    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> w;
    ProgramSettings savedSettings;
    QStringList printed, opened, previewed;
};

TEST_F(FirstDayRoad, AFirmsFirstDeliveryNoteAndItsInvoiceThroughTheWindows) {
    ASSERT_NO_FATAL_FAILURE(startProgram());

    // 1. The firm's data, asked for at the first start.
    whenModal<FirmDataDialog>([](FirmDataDialog* form) {
        for (const auto& [name, text] : kFirm) {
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
    w->FinishStartUp();
    w->checkFirmIdentity();
    QCoreApplication::processEvents();
    ASSERT_EQ(DittaRec().RagioneSociale, L(kFirmName));

    // 2. A payment term: one instalment 30 days after the invoice.
    whenModal<PaymentTermList>([](PaymentTermList* list) {
        whenModal<PaymentTermCard>([](PaymentTermCard* card) {
            typeIn(card, "codeEdit", L("r30"));
            typeIn(card, "descriptionEdit", L("rimessa diretta 30 gg"));
            choose(part<QComboBox>(card, "firstTypeCombo"), L("R"));
            choose(part<QComboBox>(card, "laterTypeCombo"), L("R"));
            typeIn(card, "instalmentsEdit", L("1"));
            typeIn(card, "days1Edit", L("30"));
            typeIn(card, "percent1Edit", L("100"));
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
    ASSERT_EQ(rows("select * from FPAGA where C_PAGAMENTO = 'R30'").size(), 1u)
        << Messages::lastText().toStdString();

    // 3. A customer who pays by it.
    whenModal<PartnerList>([](PartnerList* list) {
        whenModal<QDialog>([](QDialog* card) {
            typeIn(card, "codeEdit", L("c001"));
            typeIn(card, "nameEdit", L("ferramenta rossi snc"));
            typeIn(card, "addressEdit", L("via roma 1"));
            typeIn(card, "townEdit", L("como"));
            typeIn(card, "postCodeEdit", L("22100"));
            part<QLineEdit>(card, "provinceEdit")->setText(L("CO"));
            typeIn(card, "vatNumberEdit", L("07654321004"));
            typeIn(card, "certifiedMailEdit", L("ferramentarossi@pec.it"));
            typeIn(card, "paymentEdit", L("R30"));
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
            whenModal<QDialog>([](QDialog* again) { again->done(QDialog::Rejected); });
            QTest::keyClick(card, Qt::Key_F9);
            leaveIfStillOpen(card, "the customer");
        });
        QTest::keyClick(list->findChild<QAbstractItemView*>(), Qt::Key_Insert);
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    item(L("AnagraficaClienti1"))->trigger();
    {
        const auto c = rows("select PAGAMENTO from FANAC where C_CLIFOR = 'C001'");
        ASSERT_EQ(c.size(), 1u) << Messages::lastText().toStdString();
        EXPECT_EQ(c[0].text(L("PAGAMENTO")).trimmed(), L("R30"));
    }

    // 4. An article sold at 12,50 plus VAT 22 %.
    whenModal<ArticleList>([](ArticleList* list) {
        whenModal<ArticleCardForm>([](ArticleCardForm* card) {
            typeIn(card, "codeEdit", L("VITE-M6"));
            typeIn(card, "descriptionEdit", L("vite m6 zincata"));
            typeIn(card, "vatEdit", L("A1"));
            typeIn(card, "netPriceEdit", L("12,50"));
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
    {
        const auto a = rows("select PZ_IMPONIBILE, COD_IVA from FART2 where CODART = 'VITE-M6'");
        ASSERT_EQ(a.size(), 1u) << Messages::lastText().toStdString();
        EXPECT_EQ(a[0].decimal(L("PZ_IMPONIBILE")), Decimal::fromString(L("12.5")));
    }

    // 5. The delivery note: the customer, the goods' aspect and transport, two lines; F7 prints
    //    and, confirmed, saves it. The next note that opens is left.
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
            ModalSteps<DocumentLineDialog> lines({article("3"), article("2"), [](DocumentLineDialog* d) {
                                                      QTest::mouseClick(part<QPushButton>(d, "cancelButton"),
                                                                        Qt::LeftButton);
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
    ASSERT_EQ(notes.size(), 1u) << Messages::shownTexts().join(u'|').toStdString();
    const QString noteNumber = notes[0].text(L("N_DOCUMENTO")).trimmed();
    EXPECT_NE(noteNumber, provisionalNote.trimmed());
    EXPECT_EQ(notes[0].text(L("DOCUMENTATA")).trimmed(), L("N"));
    const auto pdfs = [this] {
        return QDir(dir.filePath(QStringLiteral("PDFDocs")))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    };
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
    whenModal<UninvoicedDeliveryNoteList>([&noteNumber](UninvoicedDeliveryNoteList* list) {
        EXPECT_FALSE(list->groupsGrid()->isOpen());
        QTest::mouseClick(part<QPushButton>(list, "BBAvviaSelezione"), Qt::LeftButton);
        ASSERT_EQ(list->groupsGrid()->visibleRowCount(), 1);
        EXPECT_EQ(list->groupsGrid()->currentRecord()->text(L("CLIENTE")).trimmed(),
                  L("FERRAMENTA ROSSI SNC"));
        QTest::keyClick(list->groupsGrid()->view(), Qt::Key_Return);
        EXPECT_EQ(list->linesGrid()->visibleRowCount(), 2);
        whenModal<DeliveryNoteEditor>([&noteNumber](DeliveryNoteEditor* f) {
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
        ASSERT_TRUE(part<QPushButton>(f, "Bdaproduzione")->isEnabled()) << Messages::lastText().toStdString();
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

    const auto invoices = rows("select N_DOCUMENTO, TOT_IMPONIBILE, TOT_DOCUMENTO, CO_PAGAMENTO, RIF_REGF "
                               "from FTESS where TIPO = 'FTD'");
    ASSERT_EQ(invoices.size(), 1u) << Messages::shownTexts().join(u'|').toStdString();
    const QString invoiceNumber = invoices[0].text(L("N_DOCUMENTO")).trimmed();
    EXPECT_EQ(invoices[0].decimal(L("TOT_IMPONIBILE")), Decimal::fromString(L("62.5")));
    EXPECT_EQ(invoices[0].decimal(L("TOT_DOCUMENTO")), Decimal::fromString(L("76.25")));
    EXPECT_EQ(invoices[0].text(L("CO_PAGAMENTO")).trimmed(), L("R30"));
    EXPECT_EQ(invoices[0].integer(L("RIF_REGF")), 24);
    EXPECT_EQ(rows("select * from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'").size(), 1u);
    {
        // The invoice's one instalment is in the schedule, on the customer's bank.
        const auto due = rows("select C_CLIENTE, CONTO, D_SCADENZA, IMPORTO_ATTIVO from FSCAD");
        ASSERT_EQ(due.size(), 1u) << Messages::shownTexts().join(u'|').toStdString();
        EXPECT_EQ(due[0].text(L("C_CLIENTE")).trimmed(), L("C001"));
        EXPECT_EQ(due[0].text(L("CONTO")).trimmed(), L("BANCA"));
        EXPECT_EQ(due[0].date(L("D_SCADENZA")), QDate(2026, 4, 10));
        EXPECT_EQ(due[0].decimal(L("IMPORTO_ATTIVO")), Decimal::fromString(L("76.25")));
    }
    {
        QStringList files = pdfs();
        files.removeIf(
            [&](const QString& f) { return f.contains(noteNumber) && f.contains(QStringLiteral("DDT")); });
        ASSERT_EQ(files.size(), 1) << pdfs().join(u' ').toStdString();
        EXPECT_TRUE(files[0].contains(invoiceNumber)) << files[0].toStdString();
        const QString text = pdfText(dir.filePath(QStringLiteral("PDFDocs/") + files[0]));
        for (const char* expected : {"62,50", "13,75", "76,25", "22", "10/04/2026", kFirmName,
                                     "FERRAMENTA ROSSI SNC", "RIMESSA DIRETTA 30 GG", "Fattura differita"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Estrazione beni"))) << text.toStdString();
    }
    stopProgram();

    // 7. The program started again finds everything where it was left.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    EXPECT_EQ(rows("select * from FPAGA where C_PAGAMENTO = 'R30'").size(), 1u);
    EXPECT_EQ(rows("select * from FANAC where C_CLIFOR = 'C001'").size(), 1u);
    EXPECT_EQ(rows("select * from FART2 where CODART = 'VITE-M6'").size(), 1u);
    EXPECT_EQ(rows("select * from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'").size(), 1u);
    {
        // The invoice's one instalment is in the schedule, on the customer's bank.
        const auto due = rows("select C_CLIENTE, CONTO, D_SCADENZA, IMPORTO_ATTIVO from FSCAD");
        ASSERT_EQ(due.size(), 1u) << Messages::shownTexts().join(u'|').toStdString();
        EXPECT_EQ(due[0].text(L("C_CLIENTE")).trimmed(), L("C001"));
        EXPECT_EQ(due[0].text(L("CONTO")).trimmed(), L("BANCA"));
        EXPECT_EQ(due[0].date(L("D_SCADENZA")), QDate(2026, 4, 10));
        EXPECT_EQ(due[0].decimal(L("IMPORTO_ATTIVO")), Decimal::fromString(L("76.25")));
    }
    EXPECT_EQ(rows("select * from FDETS where TIPO = 'DDT'").size(), 2u);
    const auto again = rows("select TOT_DOCUMENTO from FTESS where TIPO = 'FTD'");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].decimal(L("TOT_DOCUMENTO")), Decimal::fromString(L("76.25")));
    stopProgram();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
