#include "orders/forms/IssuedDocumentList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentRowsFixture.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "output/PackageLabels.h"
#include "support/FormDriver.h"
#include "support/Patience.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::L;
using test::March;
using test::part;

class IssuedDocumentListTest : public test::DocumentRowsTest {
protected:
    void SetUp() override {
        DocumentRowsTest::SetUp();
        docType({{"CODICE", "OC"},
                 {"DESCRIZIONE", "ORDINE CLIENTE"},
                 {"TIPOFORM", "ORD"},
                 {"TIPOSHORT", "ORD"},
                 {"MENU", "OC"}});
        docType({{"CODICE", "DDX"},
                 {"DESCRIZIONE", "DDT SPECIALE"},
                 {"TIPOFORM", "XYZ"},
                 {"TIPOSHORT", "BOL"},
                 {"MENU", "BU"}});
        store("DDT", "C1", "1", March, {{"ART1", "A", "1", "10", "10"}}, [](records::TFTESSRecord& h) {
            h.TOT_IMPONIBILE = Decimal(10);
            h.TOT_DOCUMENTO = Decimal::fromString("12.2");
        });
        store("DDX", "C1", "2", March, {{"ART1", "A", "1", "10", "10"}});
    }
};

TEST_F(IssuedDocumentListTest, OneListOfTypesAtATimeTotalsAndTheEditorOfTheForm) {
    IssuedDocumentList list(*dm);
    list.prepareAll();
    test::showActive(&list);
    EXPECT_FALSE(list.ShowDocuments());
    EXPECT_EQ(Messages::lastText(), L("Nessun documento selezionato !!!"));
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuro")->text(), L("0.00"));

    // An order type unchecks every delivery-note and invoice type.
    ASSERT_TRUE(list.checkType(L("DDT")));
    ASSERT_TRUE(list.checkType(L("OC")));
    EXPECT_EQ(list.documentTypes()->item(0)->checkState(), Qt::Unchecked);
    for (int i = 0; i < list.documentTypes()->count(); ++i)
        EXPECT_EQ(list.documentTypes()->item(i)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(list.ShowDocuments());
    EXPECT_EQ(list.grid()->visibleRowCount(), 0);
    list.ComputeTotals();
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuro")->text(), L("0.00"));

    ASSERT_TRUE(list.checkType(L("DDT")));
    ASSERT_TRUE(list.checkType(L("DDX")));
    EXPECT_FALSE(list.grid()->isOpen()); // a changed type list clears the view
    ASSERT_TRUE(list.ShowDocuments());
    ASSERT_EQ(list.grid()->visibleRowCount(), 2);
    EXPECT_EQ(part<QLineEdit>(&list, "edDocVis")->text(), L("2"));
    list.ComputeTotals();
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuro")->text(), L("10.00"));
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuroIva")->text(), L("2.20"));

    // A type of an unknown form cannot be opened; the list comes back on the same document.
    list.grid()->setCurrentRow(1);
    list.EditCurrent();
    EXPECT_EQ(Messages::shownTexts().last(), L("Documento:DDX non gestito in aggiornamento per form:XYZ"));
    ASSERT_TRUE(list.grid()->isOpen());
    EXPECT_EQ(list.grid()->currentRecord()->text(L("TIPO")).trimmed(), L("DDX"));
    // Its reprint says why not.
    list.ReprintCurrent();
    EXPECT_EQ(Messages::lastText(), L("Documento:DDX non gestito in ristampa per form:XYZ"));
}

// The check box of a type as the operator clicks it.
void clickCheck(QListWidget* list, const QString& code) {
    QListWidgetItem* item = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == code) item = list->item(i);
    ASSERT_NE(item, nullptr) << code.toStdString();
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(item);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = item->text();
    const QPoint at =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Ticked with the mouse as the operator does: the list says what fills it, an order type ticked
// after delivery-note types says that it took their ticks, and the orders show.
TEST_F(IssuedDocumentListTest, TicksTakenFromTheOtherListAreSaidAndTheTickedTypesShow) {
    tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, NAZIONALITA) "
                "values ('OC', 'C1', ?, '5', 'N', 'N')"),
              {March});
    IssuedDocumentList list(*dm);
    list.prepareAll();
    test::showActive(&list);
    auto* empty = part<QLabel>(list.grid(), "emptyLabel");
    auto* status = part<QLabel>(&list, "STB1");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->text().contains(L("\"Ordini\""))) << empty->text().toStdString();

    clickCheck(list.documentTypes(), L("DDT"));
    clickCheck(list.documentTypes(), L("DDX"));
    EXPECT_TRUE(empty->text().contains(L("\"Visualizza\""))) << empty->text().toStdString();
    EXPECT_EQ(status->text(), QString());
    clickCheck(list.orderTypes(), L("OC"));
    EXPECT_EQ(list.orderTypes()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(status->text(), L("Tolta la spunta ai tipi di \"DDT/Fatture\": gli ordini si elencano da soli, "
                                "senza DDT e fatture."));
    QTest::mouseClick(part<QPushButton>(&list, "BVisualizza"), Qt::LeftButton);
    ASSERT_EQ(list.grid()->visibleRowCount(), 1) << Messages::lastText().toStdString();
    EXPECT_EQ(list.grid()->currentRecord()->text(L("N_DOCUMENTO")).trimmed(), L("5"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();

    // And back: a delivery-note type takes the order's tick.
    clickCheck(list.documentTypes(), L("DDT"));
    EXPECT_EQ(list.orderTypes()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(status->text(), L("Tolta la spunta ai tipi di \"Ordini\": DDT e fatture si elencano senza gli "
                                "ordini."));
    // Nothing ticked: the message, and the list says what to tick.
    clickCheck(list.documentTypes(), L("DDT"));
    QTest::mouseClick(part<QPushButton>(&list, "BVisualizza"), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), L("Nessun documento selezionato !!!"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->text().contains(L("\"DDT/Fatture\""))) << empty->text().toStdString();
}

TEST_F(IssuedDocumentListTest, APartysListIsLockedOnIt) {
    IssuedDocumentList list(*dm);
    list.prepareParty(L("C"), L("C1"));
    test::showActive(&list);
    EXPECT_FALSE(part<QLineEdit>(&list, "Edit1")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(&list, "EDescC_clifor")->text(), L("ROSSI SRL"));
    EXPECT_FALSE(part<QRadioButton>(&list, "RBaFornitore")->isEnabled());
    ASSERT_TRUE(list.checkType(L("DDT")));
    ASSERT_TRUE(list.ShowDocuments());
    EXPECT_EQ(list.grid()->visibleRowCount(), 1);
}

// An empty list says why: no document of the ticked types, or the filters that leave them out.
TEST_F(IssuedDocumentListTest, AnEmptyListSaysWhichFilterLeavesTheDocumentsOut) {
    // A deferred invoice is documented at once: "Non Saldati" leaves it out.
    store("FTD", "C1", "1", March, {{"ART1", "A", "1", "10", "10"}}, {}, "S");
    IssuedDocumentList list(*dm);
    list.prepareAll();
    test::showActive(&list);
    const auto shown = [&list] {
        Messages::clear();
        EXPECT_TRUE(list.ShowDocuments());
        return list.grid()->visibleRowCount();
    };
    ASSERT_TRUE(list.checkType(L("FTD")));
    EXPECT_EQ(shown(), 0);
    const QString settled =
        L("Nessun documento da visualizzare: dei tipi scelti c'e' 1 documento, escluso dai "
          "filtri: \"Non Saldati\" ne esclude 1.");
    EXPECT_EQ(Messages::lastText(), settled);
    EXPECT_EQ(part<QLabel>(&list, "STB1")->text(), settled);
    part<QRadioButton>(&list, "RBentrambi")->click();
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(list.grid()->footerText(), L("Righe: 1"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());

    // Out of the period as well.
    part<QDateEdit>(&list, "DateTimePickerDA")->setDate(QDate(2026, 4, 1));
    part<QRadioButton>(&list, "RBaperti")->click();
    ASSERT_TRUE(list.checkType(L("DDT")));
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(Messages::lastText(),
              L("Nessun documento da visualizzare: dei tipi scelti ci sono 2 documenti, esclusi dai filtri: "
                "\"periodo dal 01/04/2026 al 31/12/2026\" ne esclude 2; \"Non Saldati\" ne esclude 1."));

    // Nothing of the type on file.
    ASSERT_TRUE(list.checkType(L("OC")));
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(Messages::lastText(),
              L("Nessun documento da visualizzare: non ci sono documenti dei tipi scelti."));
}

// A long list is read a page at a time; what it shows of the whole list (the count, the totals)
// and what its commands need (the document found again after its editor, the packages of the
// labels, the SDI type of an invoice) take every document, read or not.
TEST_F(IssuedDocumentListTest, ALongListIsReadAPageAtATimeAndItsCommandsTakeEveryDocument) {
    for (int n = 3; n <= 7; ++n)
        store("DDX", "C2", std::to_string(n).c_str(), March.addDays(n), {}, [n](records::TFTESSRecord& h) {
            h.TOT_IMPONIBILE = Decimal(n);
            h.TOT_DOCUMENTO = Decimal(n + 1);
        });
    // No total of its own: counts as nothing.
    store("DDT", "C2", "8", March.addDays(8), {}, [](records::TFTESSRecord& h) {
        h.TOT_IMPONIBILE = Decimal::fromString("0.5");
        h.N_COLLI = 3;
    });
    store("FTI", "C2", "9", March.addDays(9), {}, [](records::TFTESSRecord& h) { h.RIF_REGF = 1; });
    IssuedDocumentList list(*dm);
    list.prepareAll();
    test::showActive(&list);
    for (const char* type : {"DDT", "DDX", "FTI"})
        ASSERT_TRUE(list.checkType(L(type)));
    list.grid()->model()->setChunkSize(2);
    ASSERT_TRUE(list.ShowDocuments());
    EXPECT_EQ(list.grid()->model()->rowCountLoaded(), 2);
    // Counted once the first page is on screen.
    auto* count = part<QLineEdit>(&list, "edDocVis");
    ASSERT_TRUE(QTest::qWaitFor([count] { return !count->text().isEmpty(); }, test::kPatienceMs));
    EXPECT_EQ(count->text(), L("9"));
    list.ComputeTotals();
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuro")->text(), L("35.50"));
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuroIva")->text(), L("6.70"));

    const auto current = [&list] { return list.grid()->currentRecord()->text(L("N_DOCUMENTO")).trimmed(); };
    const auto moveTo = [&list](const char* number) {
        list.grid()->model()->fetchAll();
        for (int r = 0; r < list.grid()->model()->rowCount(); ++r)
            if (list.grid()->model()->row(r).text(L("N_DOCUMENTO")).trimmed() == L(number))
                return list.grid()->setCurrentRow(r);
        return false;
    };
    // The editor of a document far down: the list, read again from its first page, stands on it.
    ASSERT_TRUE(moveTo("7"));
    list.EditCurrent();
    EXPECT_EQ(Messages::shownTexts().last(), L("Documento:DDX non gestito in aggiornamento per form:XYZ"));
    ASSERT_TRUE(list.grid()->isOpen());
    EXPECT_EQ(current(), L("7"));

    ASSERT_TRUE(moveTo("9"));
    EXPECT_EQ(part<QLabel>(&list, "lblDTdSDI")->text(), L("Tipo documento SDI TD01 FATTURA"));

    std::vector<report::ReportDocument> previewed;
    report::SetReportPreviewer([&](const report::ReportDocument& d) { previewed.push_back(d); });
    ASSERT_TRUE(moveTo("8"));
    list.PrintLabelsOfCurrent();
    report::SetReportPreviewer({});
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(previewed[0].detail.size(), 3u); // one label per package
}

// With the public administration's invoices on, a customer's list names the customer's office
// and asks for the public administration's documents only when that customer is one (an office
// other than split payment's "SPLPAY"); each listed row names its customer's office.
// The count of a long list is read while the window goes on: totals asked for meanwhile come
// with it, and a list shown anew drops the count of the one before.
TEST_F(IssuedDocumentListTest, TheCountOfALongListComesWithoutHoldingTheWindow) {
    for (int n = 3; n <= 7; ++n)
        store("DDT", "C2", std::to_string(n).c_str(), March.addDays(n), {}, [n](records::TFTESSRecord& h) {
            h.TOT_IMPONIBILE = Decimal(n);
            h.TOT_DOCUMENTO = Decimal(n + 1);
        });
    IssuedDocumentList list(*dm);
    list.prepareAll();
    test::showActive(&list);
    ASSERT_TRUE(list.checkType(L("DDT")));
    list.grid()->model()->setChunkSize(2);
    auto* count = part<QLineEdit>(&list, "edDocVis");
    auto* taxable = part<QLineEdit>(&list, "TotEuro");

    // Shown twice in a row: only the second list's count is shown.
    ASSERT_TRUE(list.ShowDocuments());
    ASSERT_TRUE(list.checkType(L("DDX")));
    ASSERT_TRUE(list.ShowDocuments());
    list.ComputeTotals();
    EXPECT_TRUE(QTest::qWaitFor([taxable] { return taxable->text() == L("35.00"); }, test::kPatienceMs));
    EXPECT_EQ(count->text(), L("7"));
    EXPECT_EQ(part<QLineEdit>(&list, "TotEuroIva")->text(), L("7.20"));
}

TEST_F(IssuedDocumentListTest, ACustomersListPresetsThePublicAdministrationFilterFromItsOffice) {
    struct KeepSettings {
        ProgramSettings saved = Settings();
        ~KeepSettings() { Settings() = saved; }
    } keep;
    tdb->exec(L("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('C1', 'UFX9Q1')"));
    tdb->exec(L("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('C2', 'SPLPAY')"));
    store("DDT", "C2", "3", March, {{"ART1", "A", "1", "10", "10"}});
    const struct {
        bool paInvoices;
        const char* customer;
        bool onlyPa;
        const char* office; // nullptr: not shown
    } cases[] = {
        {true, "C1", true, "C.Ufficio PA e/o Split payment UFX9Q1"},
        {true, "C2", false, "C.Ufficio PA e/o Split payment SPLPAY"},
        {false, "C1", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        Settings().SwFatturePA = c.paInvoices;
        IssuedDocumentList list(*dm);
        list.prepareParty(L("C"), L(c.customer));
        test::showActive(&list);
        auto* office = part<QLabel>(&list, "lblCUfficioPA");
        ASSERT_NE(office, nullptr);
        EXPECT_EQ(part<QCheckBox>(&list, "CBSoloDocPA")->isChecked(), c.onlyPa);
        EXPECT_EQ(office->isVisible(), c.office != nullptr);
        if (!c.office) continue;
        EXPECT_EQ(office->text(), L(c.office));
        // The row shown names its customer's office too.
        ASSERT_TRUE(list.checkType(L("DDT")));
        ASSERT_TRUE(list.ShowDocuments());
        ASSERT_EQ(list.grid()->visibleRowCount(), 1);
        EXPECT_EQ(office->text(), L(c.office));
    }
    // A customer with no office: the filter off, the label with its caption only.
    tdb->exec(L("delete from FANAC_PA"));
    Settings().SwFatturePA = true;
    IssuedDocumentList list(*dm);
    list.prepareParty(L("C"), L("C1"));
    test::showActive(&list);
    EXPECT_FALSE(part<QCheckBox>(&list, "CBSoloDocPA")->isChecked());
    EXPECT_EQ(part<QLabel>(&list, "lblCUfficioPA")->text(), L("C.Ufficio PA e/o Split payment"));
}

// The text of a PDF as poppler extracts it, pages apart by form feeds.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(L("pdftotext"), {L("-layout"), path, L("-")});
    if (!p.waitForFinished(test::kPatienceMs) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Stampa etichette imballo" on a delivery note of three packages: three labels, each with the
// firm as sender, the customer as recipient, the document and its package out of three, read back
// from the PDF of the preview. What cannot have labels, or cannot be prepared, is said.
TEST_F(IssuedDocumentListTest, ThePackageLabelsNameSenderRecipientDocumentAndPackage) {
    if (QStandardPaths::findExecutable(L("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is missing";
    tdb->exec(
        L("update or insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, CAP, LOCALITA, PROVINCIA, "
          "CFISCALE, NAZIONE, PIVA, TELEFONO, FAX) values (1, 'OFFICINE BIANCHI SRL', 'VIA DEI MILLE 4', "
          "'24100', 'BERGAMO', 'BG', '01234567890', 'IT', '01234567890', '035 111', '035 222') "
          "matching (CODDITTA)"));
    tdb->exec(
        L("update FANAC set INDIRIZZO = 'VIA ROMA 1', CAP = '20100', CITTA = 'MILANO', PROVINCIA = 'MI', "
          "TELEFONO = '02 123' where C_CLIFOR = 'C1'"));
    tdb->exec(L("update FTESS set N_COLLI = 3 where TIPO = 'DDT'"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList written;
    report::SetReportPreviewer([&](const report::ReportDocument& d) {
        const QString file = dir.filePath(QString::number(written.size()) + L(".pdf"));
        EXPECT_EQ(d.name, L("Stampa etichette imballo"));
        EXPECT_EQ(report::WriteReportPdf(d, file), QString());
        written << file;
    });
    IssuedDocumentList list(*dm);
    list.prepareAll();
    test::showActive(&list);
    ASSERT_TRUE(list.checkType(L("DDT")));
    ASSERT_TRUE(list.ShowDocuments());
    ASSERT_EQ(list.grid()->visibleRowCount(), 1);
    Messages::clear();
    part<QPushButton>(&list, "BBStampaLabImballo")->click();
    report::SetReportPreviewer({});
    ASSERT_EQ(written.size(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
    const QStringList pages = pdfText(written[0]).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const QString page = pages[i].simplified();
        for (const QString& expected :
             {L("Mittente"), L("OFFICINE BIANCHI SRL"), L("VIA DEI MILLE 4"), L("24100 BERGAMO (BG)"),
              L("C.F./P.Iva: 01234567890 / IT 01234567890"), L("Tel./Fax: 035 111/035 222"),
              L("Destinatario"), L("ROSSI SRL"), L("VIA ROMA 1"), L("20100 MILANO MI"), L("Tel. 02 123"),
              L("Rif.ns.documento"), L("DDT N. 1"), L("del 02/03/2026"), L("N.collo/N.totale colli"),
              QString::number(i + 1) + L("/3")})
            EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << " in " << page.toStdString();
    }

    struct Refusal {
        const char* party;
        const char* tipo;
        int packages;
        const char* told;
    };
    for (const Refusal& r :
         {Refusal{"C1", "DDT", 0, "Numero colli = 0, stampa non possibile !"},
          Refusal{
              "C1", "FTI", 2,
              "Il documeno selezionato non prevede spedizione o consegna di merce, stampa non possibile !"},
          Refusal{"C9", "DDT", 2,
                  "Errore preparazione etichette imballo, stampa annullata: destinatario C9 "
                  "inesistente"}}) {
        Messages::clear();
        EXPECT_FALSE(PrintDocumentPackageLabels(*dm, L(r.party), L(r.tipo), L("1"), March, r.packages, {}));
        EXPECT_EQ(Messages::lastText(), L(r.told));
    }
    EXPECT_EQ(written.size(), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
