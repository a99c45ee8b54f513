// "Classi/Sottoclassi prodotto" driven with its keys against a real database, and the table
// it keeps on a database made before it.

#include "articles/forms/ProductClassEditor.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QPushButton>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the classes to a database made before them.
const QString ProductClassesMigration = QStringLiteral("0016_product_classes.sql");

class ProductClassEditorTest : public DataModuleTest {
protected:
    // VIT gets two subclasses and DAD none, so one fixture offers both a class that cannot be
    // deleted yet and one without dependants.
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('VIT', 'VITI')");
        tdb->exec("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('DAD', 'DADI')");
        tdb->exec(
            "insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values ('VIT', 'TC', 'TESTA CROCE')");
        tdb->exec("insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values ('VIT', 'TE', 'TESTA "
                  "ESAGONALE')");
    }
    // The picker test works on a form of its own and leaves frm empty, hence the check. The form
    // goes before the base class takes down the database, because its queries still use it.
    void TearDown() override {
        if (frm) frm->hide();
        frm.reset();
        DataModuleTest::TearDown();
    }
    // Messages are cleared last, so a test sees only those caused by its own keys and none from
    // opening the form.
    ProductClassEditor& open() {
        frm = std::make_unique<ProductClassEditor>();
        frm->setMode(EditorMode::Browse);
        showActive(frm.get());
        Messages::clear();
        return *frm;
    }
    DataGrid* masterGrid() const { return part<DataGrid>(frm.get(), "masterGrid"); }
    GridEditRow* masterRow() const { return part<GridEditRow>(frm.get(), "masterEditRow"); }
    // Uses the position in the main query as the grid row, so it relies on both having the same
    // order. The final check stops the helper when the code was not found; call it only after
    // open().
    void goToClass(const QString& code) {
        for (int i = 0; i < frm->mainQuery().recordCount(); ++i)
            if (frm->mainQuery().rows()[static_cast<size_t>(i)].text("CODICE") == code)
                masterGrid()->setCurrentRow(i);
        ASSERT_EQ(frm->mainQuery().text("CODICE"), code);
    }
    // The statement must hold exactly one placeholder, which takes the code; the result is the
    // number of rows returned.
    int count(const char* sql, const QString& code) const {
        return static_cast<int>(tdb->query(QString::fromLatin1(sql), {code}).size());
    }
    int classes(const QString& code) const {
        return count("select 1 from CLASSIPROD where CODICE = ?", code);
    }
    std::unique_ptr<ProductClassEditor> frm;
};

TEST_F(ProductClassEditorTest, AClassWithSubclassesCannotBeDeleted) {
    ProductClassEditor& f = open();
    EXPECT_EQ(masterGrid()->sortColumn(), 0);
    goToClass("VIT");
    // Moving to another class reloads the detail grid with its subclasses, and the caption takes
    // the class description, not its code.
    EXPECT_EQ(f.detailQuery().recordCount(), 2);
    EXPECT_EQ(part<DataGrid>(&f, "detailGrid")->caption(), "SOTTOCLASSI DI: VITI");

    // A Yes is at hand, so what keeps the class in place can only be the check on its subclasses.
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Messages::lastText(), "Sottoclassi esistenti, cancellazione non possibile!");
    EXPECT_EQ(classes("VIT"), 1);

    // Its subclasses first (from the detail grid), then the class.
    press(&f, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A has moved the work to the detail grid, so the same Shift+F12 now deletes subclasses.
    // There are two, TC and TE, and each deletion needs its own answer.
    for (int i = 0; i < 2; ++i) {
        Messages::setNextAnswer(Messages::Answer::Yes);
        press(&f, Qt::Key_F12, Qt::ShiftModifier);
    }
    EXPECT_EQ(count("select 1 from SOTTOCLASSI where CATEGORIA = ?", "VIT"), 0);
    // The same key goes back to the class grid. VIT is still the current class and has no
    // subclasses left, so the deletion now goes through.
    press(&f, Qt::Key_A, Qt::ControlModifier);
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(classes("VIT"), 0);
    EXPECT_EQ(classes("DAD"), 1);
}

TEST_F(ProductClassEditorTest, NewClassesAreCheckedAndStoredInCapitals) {
    ProductClassEditor& f = open();
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    // The checks run in order and stop at the first failure: missing code, missing description,
    // then a code already in use. The test fills one field at a time to reach each of them.
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice classe richiesto!");
    // Lower case on purpose: it has to be raised to VIT before the search for duplicates, or the
    // existing class would be missed.
    typeInto(masterRow(), "CODICE", "vit");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Descrizione classe richiesta!");
    typeInto(masterRow(), "DESCRIZIONE", "Viti bis");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice classe VIT esistente!");
    EXPECT_TRUE(editing(f));

    // The edit row stayed open after the refusal, so only the code is replaced and the description
    // typed before is still there.
    typeInto(masterRow(), "CODICE", "bul");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    // User and date were not typed; the editor fills them in when it stores the row.
    const auto rows = tdb->query("select CODICE, UTENTE, DATAREG from CLASSIPROD where CODICE = 'BUL'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("UTENTE").trimmed(), "ADMIN");
    EXPECT_FALSE(rows[0].isNull("DATAREG"));

    // A subclass of the new class, then one with a code in use there.
    press(&f, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A put the focus on the detail grid, so F8 starts a subclass, and it belongs to the
    // class just added. CATEGORIA is not typed but must be stored as BUL.
    press(&f, Qt::Key_F8);
    GridEditRow* detailRow = part<GridEditRow>(&f, "detailEditRow");
    typeInto(detailRow, "CODICE", "x1");
    typeInto(detailRow, "DESCRIZIONE", "bulloni x1");
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(count("select 1 from SOTTOCLASSI where CATEGORIA = 'BUL' and CODICE = ?", "X1"), 1);
    press(&f, Qt::Key_F8);
    typeInto(detailRow, "CODICE", "x1");
    typeInto(detailRow, "DESCRIZIONE", "doppia");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice sottoclasse X1 esistente!");
    press(&f, Qt::Key_F10);
}

TEST_F(ProductClassEditorTest, PickerHandsBackTheClassAndItsCurrentSubclass) {
    // SelectClasseSottoclasse opens its own modal editor, so this test does not call open() and
    // frm stays empty.
    whenModal<ProductClassEditor>([](ProductClassEditor* f) {
        // DAD sorts before VIT, so standing on VIT shows that the requested code was looked up,
        // with the trailing blank of "VIT " ignored.
        EXPECT_EQ(f->mainQuery().text("CODICE"), "VIT");
        EXPECT_TRUE(part<QPushButton>(f, "selectButton")->isVisible());
        press(f, Qt::Key_F5);
    });
    const std::optional<ProductClassChoice> choice = SelectClasseSottoclasse("VIT ");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->classCode, "VIT");
    EXPECT_EQ(choice->classDescription, "VITI");
    // The subclass is optional within the choice, so it is checked before it is dereferenced. TC
    // is the first of the two and therefore the current one.
    ASSERT_TRUE(choice->subclassCode.has_value());
    EXPECT_EQ(*choice->subclassCode, "TC");
    EXPECT_EQ(choice->subclassDescription, "TESTA CROCE");

    // Leaving with Escape gives no choice at all, not the class that was passed in.
    whenModal<ProductClassEditor>([](ProductClassEditor* f) { press(f, Qt::Key_Escape); });
    EXPECT_FALSE(SelectClasseSottoclasse("DAD").has_value());
}

// A plain TEST with its own database, since the schema is altered here. Dropping the class table
// puts the database in the state before the migration, while SOTTOCLASSI stays and holds a row.
TEST(ProductClassesUpgrade, OlderDatabaseGetsTheClassTableAndKeepsItsSubclasses) {
    TestDatabase tdb;
    tdb.exec("DROP TABLE CLASSIPROD");
    tdb.exec("INSERT INTO SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) VALUES ('VIT', 'TC', 'TESTA CROCE')");
    tdb.applyMigration(ProductClassesMigration);
    // Succeeds only if the migrated table has all four columns, so it checks the structure as well
    // as the existence of the table.
    tdb.exec("INSERT INTO CLASSIPROD (CODICE, DESCRIZIONE, DATAREG, UTENTE) VALUES ('VIT', 'VITI', "
             "CURRENT_TIMESTAMP, 'USER')");
    EXPECT_EQ(tdb.query("SELECT 1 FROM CLASSIPROD").size(), 1u);
    EXPECT_EQ(tdb.query("SELECT 1 FROM SOTTOCLASSI").size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
