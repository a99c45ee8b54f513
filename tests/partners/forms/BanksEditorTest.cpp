// "Banche/Agenzie" driven with its keys against a real database.

#include "app/util/Messages.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "partners/forms/BanksEditor.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

using namespace quarvo;
using namespace quarvo::test;

namespace {

class BanksEditorTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB, BASE) values (2, 'B1', 'BANCA UNO', 'SIA01')");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B2', 'BANCA DUE')");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (3, 'B3', 'ALTRA TABELLA')");
        tdb->exec("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI) values ('B2', 'A1', '0123456789', 'SEDE')");
    }
    void TearDown() override {
        if (frm) {
            frm->hide();
            frm.reset();
        }
        DataModuleTest::TearDown();
    }
    BanksEditor& open() {
        frm = std::make_unique<BanksEditor>();
        frm->Mode = 7;
        showActive(frm.get());
        openTexts = Messages::shownTexts();  // missing button pictures are reported too
        Messages::clear();
        return *frm;
    }
    // Makes the bank with this code current.
    void goToBank(const QString& code) {
        for (int i = 0; i < frm->QrMain.recordCount(); ++i)
            if (frm->QrMain.rows()[static_cast<size_t>(i)].text("CODTAB") == code) frm->dbGrid1->setCurrentRow(i);
        ASSERT_EQ(frm->QrMain.text("CODTAB"), code);
    }
    QString bankName(const QString& code) {
        const auto rows = tdb->query("select DESCRITAB from FTBKI where NUMTAB = 2 and CODTAB = ?", {code});
        return rows.empty() ? QStringLiteral("<none>") : rows[0].text("DESCRITAB");
    }
    int branches(const QString& bank) {
        return static_cast<int>(tdb->query("select * from FBANAGEN where BANCA = ?", {bank}).size());
    }
    std::unique_ptr<BanksEditor> frm;
    QStringList openTexts;
};

TEST_F(BanksEditorTest, ShowsTheBanksOfTableTwoWithTheStatusText) {
    BanksEditor& f = open();
    EXPECT_EQ(f.QrMain.recordCount(), 2);
    EXPECT_EQ(f.stb1->currentMessage(), " CTRL-A per passare da Testata->Dettagli e viceversa");
    EXPECT_TRUE(openTexts.filter("non settat").isEmpty()) << openTexts.join('|').toStdString();
    goToBank("B2");
    EXPECT_EQ(f.TbDetail.recordCount(), 1);
    EXPECT_EQ(f.dbGrid2->caption(), "AGENZIE DI: BANCA DUE");
    EXPECT_FALSE(f.ActDuplica->isEnabled());
    EXPECT_FALSE(f.BBselect->isVisible());

    // F3 moves the order to the next visible column, and from the last back to the first.
    EXPECT_EQ(f.dbGrid1->sortColumn(), 1);
    press(&f, Qt::Key_F3);
    EXPECT_EQ(f.dbGrid1->sortColumn(), 2);
    press(&f, Qt::Key_F3);
    press(&f, Qt::Key_F3);
    EXPECT_EQ(f.dbGrid1->sortColumn(), 1);
}

TEST_F(BanksEditorTest, DetailWithoutInGridEditingUsesItsDialogAndMasterEditsBlockTheSwitch) {
    BanksEditor& f = open();
    int dialogs = 0;
    QObject::connect(f.ActDetailMapIns, &QAction::triggered, [&dialogs] { ++dialogs; });
    f.DetailInGridEdit = false;
    goToBank("B2");
    press(&f, Qt::Key_A, Qt::ControlModifier);
    press(&f, Qt::Key_F8);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(editing(f));

    press(&f, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f.WorkGrid, f.dbGrid1);
    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    Messages::clear();
    QTest::mouseClick(f.dbGrid2->view()->viewport(), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), "Confermare o annullare le modifiche nella griglia superiore !");
    EXPECT_EQ(f.WorkGrid, f.dbGrid1);
    press(&f, Qt::Key_F10);
    EXPECT_FALSE(editing(f));
}

TEST_F(BanksEditorTest, NewBankIsCheckedThenConfirmedWithF9) {
    BanksEditor& f = open();
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_EQ(f.dbEditRow1->columnOf("NUMTAB"), -1);  // hidden column, set by the form
    typeInto(f.dbEditRow1, "CODTAB", "b9");
    typeInto(f.dbEditRow1, "DESCRITAB", "nuova banca");
    typeInto(f.dbEditRow1, "BASE", "ABCD");

    // Closing is refused while the row is open.
    Messages::clear();
    f.BBclose->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::lastText(), "Confermare/Annullare la modifica in corso !");

    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Lunghezza codice SIA errata (=5 caratteri) !");
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(bankName("B9"), "<none>");

    typeInto(f.dbEditRow1, "BASE", "");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(bankName("B9"), "NUOVA BANCA");
    EXPECT_EQ(f.QrMain.text("CODTAB"), "B9");  // the written row stays current
    EXPECT_TRUE(f.ActModifica->shortcut() == QKeySequence(Qt::Key_F9));

    // A new bank with a code in use.
    Messages::clear();
    press(&f, Qt::Key_Insert);
    typeInto(f.dbEditRow1, "CODTAB", "b1");
    typeInto(f.dbEditRow1, "DESCRITAB", "doppia");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice banca B1 esistente!");
    EXPECT_TRUE(editing(f));
    press(&f, Qt::Key_F10);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(bankName("B1"), "BANCA UNO");

    // Required fields, first failing one.
    press(&f, Qt::Key_F8);
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice banca richiesto");
    typeInto(f.dbEditRow1, "CODTAB", "b8");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Descrizione banca richiesta !");
    press(&f, Qt::Key_Escape);  // Esc cancels the edit; the form stays
    EXPECT_FALSE(editing(f));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(BanksEditorTest, F9ModifiesWithTheKeyReadOnlyAndConfirms) {
    BanksEditor& f = open();
    goToBank("B1");
    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    EXPECT_FALSE(f.dbEditRow1->isEditableColumn("CODTAB"));
    EXPECT_TRUE(f.dbEditRow1->isEditableColumn("DESCRITAB"));
    EXPECT_FALSE(f.ActModifica->isEnabled());
    EXPECT_TRUE(f.ActConferma->shortcut() == QKeySequence(Qt::Key_F9));
    typeInto(f.dbEditRow1, "DESCRITAB", "banca uno bis");
    Messages::clear();
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();  // no existence test
    EXPECT_EQ(bankName("B1"), "BANCA UNO BIS");
}

TEST_F(BanksEditorTest, BranchChecksAndSwitchingGrids) {
    BanksEditor& f = open();
    goToBank("B1");
    press(&f, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f.WorkGrid, f.dbGrid2);
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_EQ(f.TbDetail.text("BANCA"), "B1");
    typeInto(f.dbEditRow2, "AGENZIA", "a1");
    typeInto(f.dbEditRow2, "ABICAB", "012345678");
    press(&f, Qt::Key_F9);
    // Every check runs; the last failing one speaks.
    EXPECT_EQ(Messages::lastText(), "AbiCab errato: lunghezza campo = 10 !");

    // Moving to the master during the edit is refused.
    Messages::clear();
    press(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Messages::lastText(), "Confermare o annullare le modifiche nella griglia inferiore !");
    EXPECT_EQ(f.WorkGrid, f.dbGrid2);
    EXPECT_TRUE(editing(f));

    typeInto(f.dbEditRow2, "ABICAB", "0123456789");
    typeInto(f.dbEditRow2, "DESCRI", "filiale");
    typeInto(f.dbEditRow2, "BANCA_CIN", "x");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "I riferimenti nostra banca errati: Ns.IBAN, Ns.CIN e Ns.C/C tutti richiesti !");
    EXPECT_EQ(branches("B1"), 0);

    typeInto(f.dbEditRow2, "BANCA_CIN", "");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    const auto rows = tdb->query("select * from FBANAGEN where BANCA = 'B1'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("AGENZIA") + "|" + rows[0].text("DESCRI"), "A1|FILIALE");
    EXPECT_TRUE(rows[0].isNull("BANCA_CIN") || rows[0].text("BANCA_CIN").isEmpty());

    // The same branch code again.
    Messages::clear();
    press(&f, Qt::Key_F8);
    typeInto(f.dbEditRow2, "AGENZIA", "A1");
    typeInto(f.dbEditRow2, "ABICAB", "0123456789");
    typeInto(f.dbEditRow2, "DESCRI", "doppia");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice agenzia A1 esistente!");
    press(&f, Qt::Key_F10);

    // Modifying a branch keeps its codes read-only; the account trio in full is accepted.
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(f.dbEditRow2->isEditableColumn("AGENZIA"));
    EXPECT_TRUE(f.dbEditRow2->isEditableColumn("ABICAB"));
    typeInto(f.dbEditRow2, "BANCA_IBAN", "it60");
    typeInto(f.dbEditRow2, "BANCA_CIN", "x");
    typeInto(f.dbEditRow2, "BANCA_N_CC", "000000123456");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    const auto acc = tdb->query("select BANCA_IBAN, BANCA_CIN, BANCA_N_CC from FBANAGEN where BANCA = 'B1'");
    EXPECT_EQ(acc[0].text("BANCA_IBAN") + acc[0].text("BANCA_CIN") + acc[0].text("BANCA_N_CC"), "IT60X000000123456");

    press(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.WorkGrid, f.dbGrid1);
}

TEST_F(BanksEditorTest, ABankWithBranchesCannotBeDeleted) {
    BanksEditor& f = open();
    goToBank("B2");
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Messages::lastText(), "Agenzie per banca esistenti, cancellazione non possibile!");
    EXPECT_EQ(bankName("B2"), "BANCA DUE");

    // The last branch first, then the bank.
    press(&f, Qt::Key_A, Qt::ControlModifier);
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(branches("B2"), 0);
    press(&f, Qt::Key_A, Qt::ControlModifier);
    Messages::setNextAnswer(Messages::Answer::No);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(bankName("B2"), "BANCA DUE");
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(bankName("B2"), "<none>");
}

TEST_F(BanksEditorTest, AFailedPostShowsTheDatabaseErrorAndWritesNothing) {
    // Another workstation holds the bank.
    auto other = tdb->attach();
    auto tx = other->begin();
    other->execute(*tx, "update FTBKI set DESCRITAB = 'ALTROVE' where NUMTAB = 2 and CODTAB = 'B1'");

    BanksEditor& f = open();
    goToBank("B1");
    press(&f, Qt::Key_F9);
    typeInto(f.dbEditRow1, "DESCRITAB", "mia modifica");
    Messages::clear();
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(Messages::shown().empty());
    EXPECT_EQ(Messages::shown().back().kind, Messages::Kind::Error);
    EXPECT_TRUE(Messages::lastText().startsWith("Errore in registrazione:")) << Messages::lastText().toStdString();
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(f.dbEditRow1->text("DESCRITAB"), "MIA MODIFICA");

    tx->rollback();
    EXPECT_EQ(bankName("B1"), "BANCA UNO");
    // Once the other workstation lets go, the same edit goes through.
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(bankName("B1"), "MIA MODIFICA");
}

TEST_F(BanksEditorTest, SelectModeHandsBackTheBankAndItsBranch) {
    std::optional<BankChoice> choice;
    whenModal<BanksEditor>([](BanksEditor* f) {
        EXPECT_EQ(f->QrMain.text("CODTAB"), "B2");  // opened on the card's bank
        EXPECT_TRUE(f->BBselect->isVisible());
        press(f, Qt::Key_F5);
    });
    choice = SelectBanca("B2");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->codTab, "B2");
    EXPECT_EQ(choice->descriTab, "BANCA DUE");
    ASSERT_TRUE(choice->branch.has_value());
    EXPECT_EQ(choice->branch->agenzia, "A1");

    whenModal<BanksEditor>([](BanksEditor* f) { press(f, Qt::Key_Escape); });
    EXPECT_FALSE(SelectBanca("B1").has_value());
}

} // namespace
