// "Banche/Agenzie" driven with its keys against a real database.

#include "partners/forms/BanksEditor.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Each test starts from the rows that SetUp inserts. The form under test lives in frm, so goToBank
// and the grid and edit-row helpers may only be used after open().
class BanksEditorTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // B1 starts without branches and B2 with one. The row in table 3 is there to show that the
        // editor lists only table 2.
        tdb->exec(
            "insert into FTBKI (NUMTAB, CODTAB, DESCRITAB, BASE) values (2, 'B1', 'BANCA UNO', 'SIA01')");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B2', 'BANCA DUE')");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (3, 'B3', 'ALTRA TABELLA')");
        tdb->exec("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI) values ('B2', 'A1', '0123456789', "
                  "'SEDE')");
    }
    // The form is destroyed before the base fixture is taken down, so it is not alive while that
    // runs. A test that never calls open(), such as the one for select mode, arrives here with frm
    // null.
    void TearDown() override {
        if (frm) {
            frm->hide();
            frm.reset();
        }
        DataModuleTest::TearDown();
    }
    // Form may be BanksEditor or a class derived from it. The caller gets the concrete type while
    // frm keeps ownership, so the reference is valid until TearDown.
    template <class Form = BanksEditor> Form& open() {
        auto f = std::make_unique<Form>();
        Form& ref = *f;
        frm = std::move(f);
        frm->setMode(EditorMode::Browse);
        showActive(frm.get());
        // The texts are copied before the clear, so a test can still look at what opening reported
        // and yet start with an empty message list.
        openTexts = Messages::shownTexts(); // missing button pictures are reported too
        Messages::clear();
        return ref;
    }
    DataGrid* masterGrid() const { return part<DataGrid>(frm.get(), "masterGrid"); }
    DataGrid* detailGrid() const { return part<DataGrid>(frm.get(), "detailGrid"); }
    GridEditRow* masterRow() const { return part<GridEditRow>(frm.get(), "masterEditRow"); }
    GridEditRow* detailRow() const { return part<GridEditRow>(frm.get(), "detailEditRow"); }
    // Makes the bank with this code current.
    void goToBank(const QString& code) {
        // Rows are searched by their position in the main query, and the same index is given to
        // the grid, so both must hold the rows in the same order.
        for (int i = 0; i < frm->mainQuery().recordCount(); ++i)
            if (frm->mainQuery().rows()[static_cast<size_t>(i)].text("CODTAB") == code)
                masterGrid()->setCurrentRow(i);
        // An ASSERT leaves only this helper, not the calling test. With an unknown code the
        // failure is recorded and the test goes on with whatever row was current.
        ASSERT_EQ(frm->mainQuery().text("CODTAB"), code);
    }
    QString bankName(const QString& code) {
        const auto rows = tdb->query("select DESCRITAB from FTBKI where NUMTAB = 2 and CODTAB = ?", {code});
        return rows.empty() ? QStringLiteral("<none>") : rows[0].text("DESCRITAB");
    }
    int branches(const QString& bank) {
        return static_cast<int>(tdb->query("select * from FBANAGEN where BANCA = ?", {bank}).size());
    }
    // Held by the base type so that open() can also store a derived editor here.
    std::unique_ptr<BanksEditor> frm;
    QStringList openTexts;
};

TEST_F(BanksEditorTest, ShowsTheBanksOfTableTwoWithTheStatusText) {
    BanksEditor& f = open();
    EXPECT_EQ(f.mainQuery().recordCount(), 2);
    EXPECT_EQ(part<QStatusBar>(&f, "detailStatusBar")->currentMessage(),
              " CTRL-A per passare da Testata->Dettagli e viceversa");
    // Only texts containing "non settat" count as a failure; anything else reported while opening
    // is ignored here.
    EXPECT_TRUE(openTexts.filter("non settat").isEmpty()) << openTexts.join('|').toStdString();
    goToBank("B2");
    EXPECT_EQ(f.detailQuery().recordCount(), 1);
    EXPECT_EQ(part<DataGrid>(&f, "detailGrid")->caption(), "AGENZIE DI: BANCA DUE");
    EXPECT_FALSE(part<QAction>(&f, "duplicateAction")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(&f, "selectButton")->isVisible());

    // F3 moves the order to the next visible column, and from the last back to the first.
    EXPECT_EQ(masterGrid()->sortColumn(), 1);
    // The order goes from column 1 to 2, and two more presses bring it back to 1, so the cycle has
    // three stops.
    press(&f, Qt::Key_F3);
    EXPECT_EQ(masterGrid()->sortColumn(), 2);
    press(&f, Qt::Key_F3);
    press(&f, Qt::Key_F3);
    EXPECT_EQ(masterGrid()->sortColumn(), 1);
}

// Every heading the operator can meet (the grids, the grouping choice and the filter builder list
// hidden columns too) is in words, never the column's own name ("NUMTAB", "AbiCab").
TEST_F(BanksEditorTest, HeadingsAreWordsNotColumnNames) {
    open();
    // Matches a capitalised word run straight into another, as in "AbiCab". "ABICAB" does not
    // match, because the second letter must be lower case; the comparison with the column name is
    // what catches that one.
    static const QRegularExpression runTogether(QStringLiteral("^[A-Z][a-z]+[A-Z][a-z]"));
    for (DataGrid* g : {masterGrid(), detailGrid()})
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString heading = g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_NE(heading, g->model()->column(c).name);
            EXPECT_FALSE(heading.contains('_')) << heading.toStdString();
            EXPECT_FALSE(runTogether.match(heading).hasMatch()) << heading.toStdString();
        }
}

// The editor with branches typed in a dialog of its own.
class BanksWithBranchDialog : public BanksEditor {
public:
    // The base constructor has already configured the detail grid. Only one setting is changed on
    // a copy, and the whole is handed back, so the rest stays as the base form set it.
    BanksWithBranchDialog() {
        DetailGridConfig d = detailConfig();
        d.inGridEdit = false;
        configureDetail(d);
    }
};

TEST_F(BanksEditorTest, DetailWithoutInGridEditingUsesItsDialogAndMasterEditsBlockTheSwitch) {
    BanksEditor& f = open<BanksWithBranchDialog>();
    int dialogs = 0;
    // The count of this signal is how the test sees that F8 took the dialog path instead of
    // opening the edit row.
    QObject::connect(part<QAction>(&f, "detailInsertDialogAction"), &QAction::triggered,
                     [&dialogs] { ++dialogs; });
    goToBank("B2");
    press(&f, Qt::Key_A, Qt::ControlModifier);
    press(&f, Qt::Key_F8);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(editing(f));

    press(&f, Qt::Key_A, Qt::ControlModifier);
    // The first Ctrl-A went down to the branches and the second came back. F9 acts on the work
    // grid, so this must hold before the master edit starts.
    ASSERT_EQ(f.workGrid(), masterGrid());
    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    Messages::clear();
    // The click goes to the viewport because a table view receives its mouse events there.
    QTest::mouseClick(detailGrid()->view()->viewport(), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), "Confermare o annullare le modifiche nella griglia superiore !");
    EXPECT_EQ(f.workGrid(), masterGrid());
    // F10 drops the edit, so the form is not left with an open row when TearDown destroys it.
    press(&f, Qt::Key_F10);
    EXPECT_FALSE(editing(f));
}

TEST_F(BanksEditorTest, NewBankIsCheckedThenConfirmedWithF9) {
    BanksEditor& f = open();
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_EQ(masterRow()->columnOf("NUMTAB"), -1); // hidden column, set by the form
    // Typed in lower case on purpose: the row is later found as B9 with NUOVA BANCA, so the input
    // is turned to upper case on its way to the table.
    typeInto(masterRow(), "CODTAB", "b9");
    typeInto(masterRow(), "DESCRITAB", "nuova banca");
    // Four characters, where the check wants five. An empty value passes, as the second F9 below
    // shows.
    typeInto(masterRow(), "BASE", "ABCD");

    // Closing is refused while the row is open.
    Messages::clear();
    part<QPushButton>(&f, "closeButton")->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::lastText(), "Confermare/Annullare la modifica in corso !");

    // While a row is open F9 confirms. A failed check leaves the row open and writes nothing.
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Lunghezza codice SIA errata (=5 caratteri) !");
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(bankName("B9"), "<none>");

    typeInto(masterRow(), "BASE", "");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(bankName("B9"), "NUOVA BANCA");
    EXPECT_EQ(f.mainQuery().text("CODTAB"), "B9"); // the written row stays current
    // F9 has two jobs: it confirms during an edit, and goes back to the modify action once the row
    // is closed.
    EXPECT_TRUE(part<QAction>(&f, "modifyAction")->shortcut() == QKeySequence(Qt::Key_F9));

    // A new bank with a code in use.
    Messages::clear();
    // Insert starts a new row just as F8 does.
    press(&f, Qt::Key_Insert);
    typeInto(masterRow(), "CODTAB", "b1");
    typeInto(masterRow(), "DESCRITAB", "doppia");
    press(&f, Qt::Key_F9);
    // The text names B1 although b1 was typed, so the search for an existing code uses the
    // upper-case value.
    EXPECT_EQ(Messages::lastText(), "Codice banca B1 esistente!");
    EXPECT_TRUE(editing(f));
    press(&f, Qt::Key_F10);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(bankName("B1"), "BANCA UNO");

    // Required fields, first failing one.
    press(&f, Qt::Key_F8);
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice banca richiesto");
    // With the code filled in, the next F9 gets past that check and stops at the missing
    // description.
    typeInto(masterRow(), "CODTAB", "b8");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Descrizione banca richiesta !");
    press(&f, Qt::Key_Escape); // Esc cancels the edit; the form stays
    EXPECT_FALSE(editing(f));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(BanksEditorTest, F9ModifiesWithTheKeyReadOnlyAndConfirms) {
    BanksEditor& f = open();
    goToBank("B1");
    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    EXPECT_FALSE(masterRow()->isEditableColumn("CODTAB"));
    EXPECT_TRUE(masterRow()->isEditableColumn("DESCRITAB"));
    // Both actions use F9, so modify has to be disabled while confirm is active. Qt treats a
    // shortcut shared by two enabled actions in the same context as ambiguous and triggers
    // neither.
    EXPECT_FALSE(part<QAction>(&f, "modifyAction")->isEnabled());
    EXPECT_TRUE(part<QAction>(&f, "confirmAction")->shortcut() == QKeySequence(Qt::Key_F9));
    typeInto(masterRow(), "DESCRITAB", "banca uno bis");
    // Cleared just before the confirm, so an empty list afterwards proves that this F9 showed no
    // message.
    Messages::clear();
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString(); // no existence test
    EXPECT_EQ(bankName("B1"), "BANCA UNO BIS");
}

TEST_F(BanksEditorTest, BranchChecksAndSwitchingGrids) {
    BanksEditor& f = open();
    goToBank("B1");
    press(&f, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f.workGrid(), detailGrid());
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    // The bank code is not typed: the new branch takes it from the bank current in the master
    // grid.
    EXPECT_EQ(f.detailQuery().text("BANCA"), "B1");
    // B2 already has a branch A1. The same code is accepted under B1 because a branch is
    // identified by bank and code together.
    typeInto(detailRow(), "AGENZIA", "a1");
    // Nine characters, one short of the required ten. The description is still empty too, but the
    // AbiCab text is the one left showing.
    typeInto(detailRow(), "ABICAB", "012345678");
    press(&f, Qt::Key_F9);
    // Every check runs; the last failing one speaks.
    EXPECT_EQ(Messages::lastText(), "AbiCab errato: lunghezza campo = 10 !");

    // Moving to the master during the edit is refused.
    Messages::clear();
    press(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Messages::lastText(), "Confermare o annullare le modifiche nella griglia inferiore !");
    EXPECT_EQ(f.workGrid(), detailGrid());
    EXPECT_TRUE(editing(f));

    typeInto(detailRow(), "ABICAB", "0123456789");
    typeInto(detailRow(), "DESCRI", "filiale");
    // Only one of the three account fields is filled. They must be given all together or not at
    // all.
    typeInto(detailRow(), "BANCA_CIN", "x");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(),
              "I riferimenti nostra banca errati: Ns.IBAN, Ns.CIN e Ns.C/C tutti richiesti !");
    EXPECT_EQ(branches("B1"), 0);

    typeInto(detailRow(), "BANCA_CIN", "");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    const auto rows = tdb->query("select * from FBANAGEN where BANCA = 'B1'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("AGENZIA") + "|" + rows[0].text("DESCRI"), "A1|FILIALE");
    // A cleared field may be stored as null or as an empty string; the test accepts both.
    EXPECT_TRUE(rows[0].isNull("BANCA_CIN") || rows[0].text("BANCA_CIN").isEmpty());

    // The same branch code again.
    Messages::clear();
    press(&f, Qt::Key_F8);
    typeInto(detailRow(), "AGENZIA", "A1");
    typeInto(detailRow(), "ABICAB", "0123456789");
    typeInto(detailRow(), "DESCRI", "doppia");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice agenzia A1 esistente!");
    // The refused insert must be dropped first. With the row still open, the next F9 would try to
    // confirm it again instead of modifying the saved branch.
    press(&f, Qt::Key_F10);

    // Modifying a branch keeps its codes read-only; the account trio in full is accepted.
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(detailRow()->isEditableColumn("AGENZIA"));
    EXPECT_TRUE(detailRow()->isEditableColumn("ABICAB"));
    // The three values join to IT60, X and 000000123456, which gives the single string compared
    // below.
    typeInto(detailRow(), "BANCA_IBAN", "it60");
    typeInto(detailRow(), "BANCA_CIN", "x");
    typeInto(detailRow(), "BANCA_N_CC", "000000123456");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    const auto acc = tdb->query("select BANCA_IBAN, BANCA_CIN, BANCA_N_CC from FBANAGEN where BANCA = 'B1'");
    EXPECT_EQ(acc[0].text("BANCA_IBAN") + acc[0].text("BANCA_CIN") + acc[0].text("BANCA_N_CC"),
              "IT60X000000123456");

    press(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.workGrid(), masterGrid());
}

TEST_F(BanksEditorTest, AKeyOfTwoColumnsChangesOnlyItsOwnRow) {
    // Rows that share one column of the key with the bank and the branch being changed.
    tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (3, 'B2', 'ALTRA B2')");
    // This row shares the branch code A1 with the one being changed, while the next insert shares
    // its bank B2. An update or delete using half of the key would hit one of them.
    tdb->exec("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI) values ('B1', 'A1', '1111111111', "
              "'ALTRA SEDE')");
    tdb->exec(
        "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI) values ('B2', 'A2', '2222222222', 'FILIALE')");
    // Puts both tables into one string, in key order, so that a change to any wrong row shows up
    // in a single comparison. A bank reads as 2B2=BANCA DUE and a branch as B2A1=SEDE.
    auto descriptions = [this] {
        QStringList out;
        for (const auto& r : tdb->query("select NUMTAB, CODTAB, DESCRITAB from FTBKI where NUMTAB in (2, 3) "
                                        "order by NUMTAB, CODTAB"))
            out << r.text("NUMTAB") + r.text("CODTAB") + "=" + r.text("DESCRITAB");
        for (const auto& r :
             tdb->query("select BANCA, AGENZIA, DESCRI from FBANAGEN order by BANCA, AGENZIA"))
            out << r.text("BANCA") + r.text("AGENZIA") + "=" + r.text("DESCRI");
        return out.join(' ').toStdString();
    };
    BanksEditor& f = open();
    goToBank("B2");
    press(&f, Qt::Key_F9);
    typeInto(masterRow(), "DESCRITAB", "banca due bis");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();

    press(&f, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f.workGrid(), detailGrid());
    // The branch to change must be A1 of B2, since the expected strings below depend on it.
    ASSERT_EQ(f.detailQuery().text("AGENZIA"), "A1");
    press(&f, Qt::Key_F9);
    typeInto(detailRow(), "DESCRI", "sede bis");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();
    // Only 2B2 and B2A1 have new text; 3B2, B1A1 and B2A2 keep theirs.
    EXPECT_EQ(descriptions(), "2B1=BANCA UNO 2B2=BANCA DUE BIS 3B2=ALTRA B2 3B3=ALTRA TABELLA "
                              "B1A1=ALTRA SEDE B2A1=SEDE BIS B2A2=FILIALE");

    // The answer has to be set before the key press, because the question is asked while the key
    // is being handled.
    Messages::setNextAnswer(Messages::Answer::Yes);
    // The work grid is still the detail one, so this deletes branch A1 and not the bank.
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(descriptions(), "2B1=BANCA UNO 2B2=BANCA DUE BIS 3B2=ALTRA B2 3B3=ALTRA TABELLA "
                              "B1A1=ALTRA SEDE B2A2=FILIALE");
}

TEST_F(BanksEditorTest, ABankWithBranchesCannotBeDeleted) {
    BanksEditor& f = open();
    goToBank("B2");
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Messages::lastText(), "Agenzie per banca esistenti, cancellazione non possibile!");
    EXPECT_EQ(bankName("B2"), "BANCA DUE");

    // The last branch first, then the bank.
    press(&f, Qt::Key_A, Qt::ControlModifier);
    // After Ctrl-A the delete key works on the branch, which may go, while its bank was refused a
    // moment ago.
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(branches("B2"), 0);
    press(&f, Qt::Key_A, Qt::ControlModifier);
    // Answering No keeps the bank although it has no branches left, so the same key with Yes is
    // needed to remove it.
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
    // The transaction is left open, so its uncommitted change keeps the row locked and the
    // editor's own update fails.
    other->execute(*tx, "update FTBKI set DESCRITAB = 'ALTROVE' where NUMTAB = 2 and CODTAB = 'B1'");

    BanksEditor& f = open();
    goToBank("B1");
    press(&f, Qt::Key_F9);
    typeInto(masterRow(), "DESCRITAB", "mia modifica");
    Messages::clear();
    press(&f, Qt::Key_F9);
    // Must be an ASSERT: calling back() on an empty list would be undefined behaviour.
    ASSERT_FALSE(Messages::shown().empty());
    EXPECT_EQ(Messages::shown().back().kind, Messages::Kind::Error);
    EXPECT_TRUE(Messages::lastText().startsWith("Errore in registrazione:"))
        << Messages::lastText().toStdString();
    // A failed write keeps the row open with the typed text, so the operator can try again without
    // retyping.
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(masterRow()->text("DESCRITAB"), "MIA MODIFICA");

    // The rollback frees the row and discards ALTROVE, so the table still shows the first
    // description.
    tx->rollback();
    EXPECT_EQ(bankName("B1"), "BANCA UNO");
    // Once the other workstation lets go, the same edit goes through.
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(bankName("B1"), "MIA MODIFICA");
}

TEST_F(BanksEditorTest, SelectModeHandsBackTheBankAndItsBranch) {
    std::optional<BankChoice> choice;
    // The handler is set up before SelectBanca, because that call returns only after the modal
    // form has closed. This test never uses frm.
    whenModal<BanksEditor>([](BanksEditor* f) {
        EXPECT_EQ(f->mainQuery().text("CODTAB"), "B2"); // opened on the card's bank
        EXPECT_TRUE(part<QPushButton>(f, "selectButton")->isVisible());
        press(f, Qt::Key_F5);
    });
    choice = SelectBanca("B2");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->codTab, "B2");
    EXPECT_EQ(choice->descriTab, "BANCA DUE");
    // No branch was chosen by hand: the one handed back is A1, the only branch of B2.
    ASSERT_TRUE(choice->branch.has_value());
    EXPECT_EQ(choice->branch->agenzia, "A1");

    // Leaving with Esc gives an empty result, even though a bank code was passed in.
    whenModal<BanksEditor>([](BanksEditor* f) { press(f, Qt::Key_Escape); });
    EXPECT_FALSE(SelectBanca("B1").has_value());
}

} // namespace QUARVO_TEST_FILE
} // namespace
