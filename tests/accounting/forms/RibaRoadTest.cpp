// Bank receipts as an operator handles them through the main window's menu on a database the
// program has just made: the receipts-due print, then "Preparazione file RIBA" with its totals,
// the file, the list print and the definitive run. The customer, the payment terms, the firm's
// bank and the schedule rows are what the operator entered before.
#include "accounting/forms/ReceiptPrintDialog.h"
#include "accounting/forms/RibaFileForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class RibaRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        // Reports go into previewed instead of a preview window, in the order they are made, so
        // the tests can count them and search their text.
        report::SetReportPreviewer(
            [this](const report::ReportDocument& doc) { previewed.push_back(report::RecordReport(doc)); });
        // The firm with its fiscal code, and its currency, as the program's start reads them.
        ASSERT_EQ(dm->ExecSql(L("seed"), L("update FDITT set CFISCALE = '12345678903'")), QString());
        // Reads the firm's row, so the fiscal code has to be stored before this call; the
        // definitive test looks for it in the file.
        LoadFirmAndCurrency(*dm);
        const QString valuta = ValutaDitta();
        // Every schedule row below carries this currency. A blank one would spoil them all, so
        // SetUp stops here with a clear cause.
        ASSERT_FALSE(valuta.trimmed().isEmpty());
        // What the operator entered before: payment terms by bank receipt, a customer, the
        // firm's bank with its branch, two instalments of March and one of April.
        for (const char* sql :
             {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE, GG1, P1) "
              "values ('RB30', 'RI.BA. 30 GG', 'S', 1, 30, 100)",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
              "CONTO, C_SOTTOCONTO) values ('C001', 'FERRAMENTA LUCÀ SRL', 'VIA ROMA 1', '20100', 'MILANO', "
              "'MI', "
              "'01234567890', 'BANCA', '01')",
              "insert into FTBKI (NUMTAB, CODTAB, DESCRITAB, BASE) values (2, 'BPM', 'BANCO BPM', 'S1234')",
              "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
              "values ('BPM', '001', '0503401600', 'MILANO CENTRO', 'IT60X', 'X', '000000123456')"})
            ASSERT_EQ(dm->ExecSql(L("seed"), L(sql)), QString());
        // March holds 600 + 400 = 1000 in documents 15 and 16; document 17, 300 due in April, is
        // there to be left out. The bound values follow the question marks: three times the due
        // date, then document, amount and currency.
        for (const auto& [due, amount, document] :
             {std::tuple{QDate(2026, 3, 31), "600", "15"}, std::tuple{QDate(2026, 3, 31), "400", "16"},
              std::tuple{QDate(2026, 4, 30), "300", "17"}})
            ASSERT_EQ(
                dm->ExecSql(
                    L("seed"),
                    L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
                      "DESCRIZIONE1, C_CLIENTE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                      "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, "
                      "BANCA_ABI_CAB) values ('BANCA', '01', ?, ?, ?, 'FERRAMENTA LUCA SRL', 'C001', "
                      "?, '2026-03-01', 1000, ?, 0, 'RB30', 'D', ?, '0306901600')"),
                    {due, due, due, L(document), QVariant::fromValue(Decimal::fromString(L(amount))),
                     valuta}),
                QString());
    }

    // ASSERT cannot be used in a function that returns a value, so this only records the failure.
    // The result may be null, and the callers assert it before they trigger it.
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isEnabled()) << name;
        return a;
    }

    std::vector<report::RecordedReport> previewed;
};

TEST_F(RibaRoad, TheReceiptsDuePrintRefusesAWrongPeriodThenPreviews) {
    QAction* print = item("StampaRicevuteBancarie1");
    ASSERT_TRUE(print);
    whenModal<ReceiptPrintDialog>([](ReceiptPrintDialog* d) {
        EXPECT_EQ(d->objectName(), L("TFRICBANC"));
        // The period starts after it ends, which must be refused without closing the dialog, so
        // that the same dialog can be confirmed again with the right dates.
        part<QDateEdit>(d, "MeDaData")->setDate(QDate(2026, 4, 1));
        part<QDateEdit>(d, "MeAData")->setDate(QDate(2026, 3, 1));
        click(d, "BBConferma");
        EXPECT_EQ(Messages::lastText(), L("Intervallo date errate !"));
        EXPECT_TRUE(d->isVisible());
        part<QDateEdit>(d, "MeDaData")->setDate(QDate(2026, 3, 1));
        part<QDateEdit>(d, "MeAData")->setDate(QDate(2026, 3, 31));
        click(d, "BBConferma");
    });
    print->trigger();
    // Exactly one report: the refused confirm must not have printed anything.
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_TRUE(previewed[0].contains(L("Ricevute bancarie in scadenza (01.03.2026 - 31.03.2026)")));
    // With April's 300 included the total would be 1300.
    EXPECT_TRUE(previewed[0].contains(L("1000.00"))) << "the receipts of March: 600 + 400";
}

// The whole run of one file: totals, file, list, definitive run. What the handler does in the form
// is checked afterwards in the file's bytes and in the tables.
TEST_F(RibaRoad, TheFileOfMarchIsWrittenListedAndMovedIntoTheBankFirstNote) {
    QAction* riba = item("PreparazioneFileRiba1");
    ASSERT_TRUE(riba);
    QString ribaPath;
    whenModal<RibaFileForm>([&](RibaFileForm* f) {
        EXPECT_EQ(f->windowTitle(), L("Preparazione file RIBA"));
        EXPECT_TRUE(part<QRadioButton>(f, "RbProvvisoria")->isChecked());
        // The file cannot be prepared before the totals have been calculated.
        EXPECT_FALSE(part<QPushButton>(f, "BBPreparaFile")->isEnabled());
        auto* sub = part<QLineEdit>(f, "ESottoconto");
        sub->setText(L("01"));
        // The signal makes the form look up sub-account 01. With a single branch on file the bank
        // is chosen at once, and its coordinates and SIA code fill the boxes checked below.
        emit sub->editingFinished();
        EXPECT_EQ(part<QLineEdit>(f, "EDesSottoconto")->text(), L("BANCA PRINCIPALE"));
        EXPECT_EQ(part<QLineEdit>(f, "EPABI")->text(), L("05034"));
        EXPECT_EQ(part<QLineEdit>(f, "EpMittente")->text(), L("S1234"));
        EXPECT_EQ(part<QLineEdit>(f, "EPNSupporto")->text(), L("RB100326"));
        part<QDateEdit>(f, "MeDaData")->setDate(QDate(2026, 3, 1));
        part<QDateEdit>(f, "MeAData")->setDate(QDate(2026, 3, 31));
        // A new firm has no short name yet: the operator types one.
        click(f, "cxButton1");
        // Each press of the button reports one missing thing. The bank's coordinates are already
        // there, so the short name is the first to be asked for, then the SIA code.
        EXPECT_EQ(Messages::lastText(), L("Sinonimo (denominazione ditta in forma abbreviata) richiesto! "));
        // Key clicks go through the box as typing does, and the small letters must come out as
        // capitals.
        QTest::keyClicks(part<QLineEdit>(f, "EPSinonimo"), L("officine"));
        EXPECT_EQ(part<QLineEdit>(f, "EPSinonimo")->text(), L("OFFICINE"));
        // The SIA code is required.
        part<QLineEdit>(f, "EpMittente")->clear();
        click(f, "cxButton1");
        EXPECT_EQ(Messages::lastText(), L("Codice SIA richiesto!"));
        QTest::keyClicks(part<QLineEdit>(f, "EpMittente"), L("s1234"));
        click(f, "cxButton1");
        EXPECT_EQ(part<QLabel>(f, "LNumRicevute")->text().trimmed(), L("2"));
        // Two instalments, 600 + 400. This label groups the thousands with a comma, while the
        // printed list below has 1000.00.
        EXPECT_EQ(part<QLabel>(f, "LTotImporti")->text().trimmed(), L("1,000.00"));
        click(f, "BBPreparaFile");
        EXPECT_EQ(Messages::lastText(), L("Preparazione file RIBA terminata !"));
        // Kept outside the handler because the file is read after the form has gone.
        ribaPath = f->ribaPath();
        // The list of the file, printed from its own dates.
        whenModal<ReceiptPrintDialog>([](ReceiptPrintDialog* d) {
            // The list must match the file just written, so its dates are locked to those of the
            // form.
            EXPECT_FALSE(part<QDateEdit>(d, "MeDaData")->isEnabled());
            click(d, "BBConferma");
        });
        click(f, "BBStampaDistinta");
        // The definitive run happens on leaving the form with this choice set, after a question.
        // The answer must therefore be ready before the click on BBAnnulla.
        part<QRadioButton>(f, "RBDefinitiva")->setChecked(true);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "BBAnnulla");
        EXPECT_TRUE(f->definitiveDone()) << Messages::shownTexts().join(L(" // ")).toStdString();
    });
    riba->trigger();

    QFile file(ribaPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ribaPath.toStdString();
    const QByteArray bytes = file.readAll();
    // Nine records of 122 bytes, 1098 in all: 120 characters each and two bytes that end the
    // record.
    EXPECT_EQ(bytes.size(), 9 * 122);
    // The customer's row has the name with an accent, LUCÀ; the file must carry the plain letter.
    EXPECT_TRUE(bytes.contains("FERRAMENTA LUCA SRL"));
    // Both documents of the customer due on the same day are joined in one order, which is why the
    // list below counts one order of 1000.00 although the form counted two receipts.
    EXPECT_TRUE(bytes.contains("Fatt. 15 16"));
    // Record "50" carries the creditor's fiscal code: the firm's.
    const QByteArray r50 = bytes.mid(5 * 122, 120);
    EXPECT_TRUE(r50.startsWith(" 50")) << r50.constData();
    // The field is 16 characters wide: the 11 digits of the code come first and five blanks fill
    // it up.
    EXPECT_EQ(r50.mid(100, 16), "12345678903     ");
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_TRUE(previewed[0].contains(L("Numero Disposizioni : 0000001")));
    EXPECT_TRUE(previewed[0].contains(L("Importo Totale Disposizioni: 1000.00")));

    // The definitive run must have ended its transaction, or the reads below would only see
    // changes not yet committed.
    EXPECT_FALSE(dm->InTransaction());
    const auto left = dm->ReadRows(L("select N_DOCUMENTO from FSCAD"));
    // The instalments of March have left the schedule; document 17 of April was outside the period
    // and stays.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text(L("N_DOCUMENTO")).trimmed(), L("17"));
    // Sorted by document, so the 600 of number 15 comes before the 400 of number 16. Joined in the
    // file, the two are still moved as separate rows.
    const auto moved = dm->ReadRows(L("select C_SOTTOCONTO, IMPORTO_ATTIVO from FPNBA order by N_DOCUMENTO"));
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].decimal(L("IMPORTO_ATTIVO")), Decimal(600));
    EXPECT_EQ(moved[1].text(L("C_SOTTOCONTO")).trimmed(), L("01"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
