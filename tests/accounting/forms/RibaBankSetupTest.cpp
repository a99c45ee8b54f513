// A new installation's first bank-receipt file: the installation's bank has no coordinates yet.
// The form says where they are typed, opens that form itself, and the totals follow once the
// bank and its branch are saved there.
#include "accounting/forms/RibaFileForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "partners/forms/BanksEditor.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class RibaBankSetup : public ProgramRoadTest {
protected:
    // A fatal failure in the base SetUp would return only from there, so it is wrapped to stop
    // this one too. LoadFirmAndCurrency must come before the instalment is inserted, because
    // ValutaDitta() supplies its currency.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        LoadFirmAndCurrency(*dm);
        // A payment term by bank receipt and one instalment of March on the installation's bank.
        ASSERT_EQ(
            dm->ExecSql(L("seed"), L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE, GG1, P1) "
                                     "values ('RB30', 'RI.BA. 30 GG', 'S', 1, 30, 100)")),
            QString());
        ASSERT_EQ(
            dm->ExecSql(L("seed"), L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO) "
                                     "values ('C001', 'FERRAMENTA ROSSI', 'BANCA', '01')")),
            QString());
        const QDate due(2026, 3, 31);
        // The three dates and the currency are bound in the order of the question marks. The due
        // date is 31 March, the last day of the period asked for below, so the row also shows that
        // the end date is included.
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, "
                                "DATA_VALUTA, C_CLIENTE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                                "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, "
                                "BANCA_ABI_CAB) values ('BANCA', '01', ?, ?, ?, 'C001', '1', '2026-03-01', "
                                "250, 250, 0, 'RB30', 'D', ?, '0306901600')"),
                              {due, due, due, ValutaDitta()}),
                  QString());
    }
};

TEST_F(RibaBankSetup, TheMissingCoordinatesAreNamedAndTypedFromTheForm) {
    QAction* riba = w->menuItem(L("PreparazioneFileRiba1"));
    ASSERT_TRUE(riba && riba->isEnabled());
    // Counts the runs of the inner handler. Checks inside a handler that never runs cannot fail,
    // so the count is compared with 1 at the end.
    int editors = 0;
    whenModal<RibaFileForm>([&](RibaFileForm* f) {
        auto* sub = part<QLineEdit>(f, "ESottoconto");
        sub->setText(L("01"));
        // setText does not emit editingFinished. The test emits it, as leaving the box would, so
        // that the form looks the sub-account up.
        emit sub->editingFinished();
        part<QDateEdit>(f, "MeDaData")->setDate(QDate(2026, 3, 1));
        part<QDateEdit>(f, "MeAData")->setDate(QDate(2026, 3, 31));
        QTest::keyClicks(part<QLineEdit>(f, "EPSinonimo"), L("officine"));
        // No bank has been entered, so the list is empty, without even the prompt to choose one.
        EXPECT_EQ(part<QComboBox>(f, "CBNsBanca")->count(), 0);

        // The check's message, then which bank and where its coordinates are typed.
        click(f, "cxButton1");
        // One message holds both parts: it begins with the check that failed, then names the bank,
        // the menu path and the button. The text is added to each check so that a failure shows
        // what was really said.
        const QString said = Messages::lastText();
        EXPECT_TRUE(said.startsWith(L("ABI o CAB o CC non corretti (richiesti)!"))) << said.toStdString();
        EXPECT_TRUE(said.contains(L("BANCA PRINCIPALE"))) << said.toStdString();
        EXPECT_TRUE(said.contains(L("Archivi > Tabelle generali > Banche/Agenzie"))) << said.toStdString();
        EXPECT_TRUE(said.contains(L("\"Banche/Agenzie...\""))) << said.toStdString();

        // The banks form, from this one: the bank with its SIA code, then its branch with the
        // firm's account.
        whenModal<BanksEditor>([&](BanksEditor* b) {
            // The keys drive this editor: F8 starts a new row and F9 saves it. Ctrl+A moves from
            // the banks to the branches of the current bank.
            ++editors;
            EXPECT_EQ(b->objectName(), L("TfrmBanche"));
            auto* bankRow = part<GridEditRow>(b, "masterEditRow");
            auto* branchRow = part<GridEditRow>(b, "detailEditRow");
            press(b, Qt::Key_F8);
            typeInto(bankRow, L("CODTAB"), L("bpm"));
            typeInto(bankRow, L("DESCRITAB"), L("banca principale"));
            // The code is typed in small letters and read back as "S1234" in the receipts form, so
            // capitals are made on the way.
            typeInto(bankRow, L("BASE"), L("s1234"));
            press(b, Qt::Key_F9);
            // If the save was refused the row is still being edited. The test stops here with the
            // message, since a branch can only follow a saved bank.
            ASSERT_FALSE(editing(*b)) << Messages::lastText().toStdString();
            press(b, Qt::Key_A, Qt::ControlModifier);
            press(b, Qt::Key_F8);
            typeInto(branchRow, L("AGENZIA"), L("001"));
            // One number holds both coordinates, five digits each: 0503401600 comes back below as
            // ABI 05034 and CAB 01600.
            typeInto(branchRow, L("ABICAB"), L("0503401600"));
            typeInto(branchRow, L("DESCRI"), L("milano centro"));
            typeInto(branchRow, L("BANCA_IBAN"), L("it60"));
            typeInto(branchRow, L("BANCA_CIN"), L("x"));
            typeInto(branchRow, L("BANCA_N_CC"), L("000000123456"));
            press(b, Qt::Key_F9);
            ASSERT_FALSE(editing(*b)) << Messages::lastText().toStdString();
            click(b, "closeButton");
        });
        // The call returns once the banks form has been closed. The receipts form must by then
        // have read the banks again, without the sub-account being typed a second time.
        click(f, "BBBanche");

        // Back in the form the bank is there, and the totals are calculated.
        EXPECT_EQ(part<QLineEdit>(f, "EPABI")->text(), L("05034"));
        EXPECT_EQ(part<QLineEdit>(f, "EPCAB")->text(), L("01600"));
        EXPECT_EQ(part<QLineEdit>(f, "Epcc")->text(), L("000000123456"));
        EXPECT_EQ(part<QLineEdit>(f, "EpMittente")->text(), L("S1234"));
        // The earlier refusal is still among the shown texts. Clearing them makes the check below
        // speak of the second calculation alone.
        Messages::clear();
        click(f, "cxButton1");
        EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L(" // ")).toStdString();
        // The single instalment of 250 gives one receipt. With the totals calculated, the button
        // that prepares the file is enabled.
        EXPECT_EQ(part<QLabel>(f, "LNumRicevute")->text().trimmed(), L("1"));
        EXPECT_EQ(part<QLabel>(f, "LTotImporti")->text().trimmed(), L("250.00"));
        EXPECT_TRUE(part<QPushButton>(f, "BBPreparaFile")->isEnabled());
        click(f, "BBAnnulla");
    });
    // The form runs modally inside the trigger, so the handler has finished when this returns and
    // the count can be read.
    riba->trigger();
    EXPECT_EQ(editors, 1);
}

// With banks to choose from and none chosen, the message says to choose one.
TEST_F(RibaBankSetup, WithSeveralBanksTheMessageAsksToChooseOne) {
    // One bank with two branches is enough for a choice: each branch is a line of its own with its
    // own coordinates, so the form cannot pick one by itself.
    for (const char* sql :
         {"insert into FTBKI (NUMTAB, CODTAB, DESCRITAB, BASE) values (2, 'B1', 'BANCA UNO', 'S0001')",
          "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
          "values ('B1', '001', '0503401600', 'SEDE', 'IT60', 'X', '000000123456')",
          "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
          "values ('B1', '002', '0503401700', 'FILIALE', 'IT61', 'Y', '000000654321')"})
        ASSERT_EQ(dm->ExecSql(L("seed"), L(sql)), QString());
    QAction* riba = w->menuItem(L("PreparazioneFileRiba1"));
    ASSERT_TRUE(riba);
    whenModal<RibaFileForm>([&](RibaFileForm* f) {
        // The list stands on its prompt, unlike the empty list of the test above, and nothing
        // chooses for the operator when the sub-account is entered.
        EXPECT_EQ(part<QComboBox>(f, "CBNsBanca")->currentText(), L(">> Seleziona BANCA"));
        auto* sub = part<QLineEdit>(f, "ESottoconto");
        sub->setText(L("01"));
        emit sub->editingFinished();
        click(f, "cxButton1");
        const QString said = Messages::lastText();
        EXPECT_TRUE(said.startsWith(L("ABI o CAB o CC non corretti (richiesti)!"))) << said.toStdString();
        // The same check fails as when no bank exists, but the advice changes: choose from the
        // list instead of typing coordinates. The bank is named by the description of sub-account
        // 01.
        EXPECT_TRUE(said.contains(L("Scegliere in \"Ns.Banca\" la banca BANCA PRINCIPALE")))
            << said.toStdString();
        click(f, "BBAnnulla");
    });
    riba->trigger();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
