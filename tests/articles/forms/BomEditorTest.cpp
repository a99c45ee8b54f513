// The bill of materials form: drilling down and back, the editing keys, deletion and copy.

#include "articles/forms/BomEditor.h"

#include "app/db/DbError.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/forms/BomFormGuard.h"
#include "articles/forms/BomLineCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <stdexcept>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Runs the bill-of-materials form against a test database with the clock held at a fixed day. The
// tests of the fixture first store articles and the lines joining them, then open the form on one
// article, and after that act through its methods, keys or buttons. Results are read back from the
// grid, the edit boxes, the recorded messages and the tables. The last test needs no form: it
// hands failing and succeeding steps straight to RunBomFormStep.
const QDate Today(2026, 6, 15);

class BomEditorTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
    }
    // The form is hidden and destroyed before the clock is reset and the base class tears down, so
    // it does not outlive the surroundings it was opened in.
    void TearDown() override {
        if (frm) {
            frm->hide();
            frm.reset();
        }
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // The description is derived from the code, so a test can tell which article a form shows:
    // "L35" gives "DESC L35".
    void article(const QString& code) {
        tdb->exec(
            "insert into FART2 (CODART, DESCART, MOVIMENTA, UMTEC, CNVACQTEC) values (?, ?, 'P', 'NR', 1)",
            {code, "DESC " + code});
    }
    // The validity runs from 2020 to 4999 and so covers the fixed day. Lines under the same parent
    // get different sequences from the caller; the default of 1 suits a parent with a single line.
    void line(const QString& parent, const QString& component, int sequence = 1) {
        tdb->exec("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, "
                  "DB_GEST_PROD, DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values (?, ?, ?, 1, 'P', '2020-01-01', "
                  "'4999-01-01')",
                  {parent, component, sequence});
    }
    // Replaces the form of an earlier call, so a reference returned before is dead afterwards.
    // Messages are cleared last, which leaves a test only those raised by its own actions.
    BomEditor& open(const QString& code, bool editing = true) {
        frm = std::make_unique<BomEditor>();
        frm->prepare(code, "DESC " + code, editing);
        showActive(frm.get());
        Messages::clear();
        return *frm;
    }
    // Component codes in the order of the grid's rows, trimmed so that padding from the database
    // does not disturb the comparison.
    QStringList shown() const {
        QStringList out;
        DataGrid* g = frm->lines();
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->row(r).text("DB_CODICE_FIGLIO").trimmed();
        return out;
    }
    std::unique_ptr<BomEditor> frm;
};

TEST_F(BomEditorTest, DrillingDownStopsAtThirtyFiveLevelsAndBackUpLandsOnTheComponentLeft) {
    // Articles L0 to L36 with 36 lines make a chain one level deeper than the limit. L35 still has
    // a component, so the refusal there can only come from the depth.
    for (int i = 0; i <= 36; ++i)
        article(QString("L%1").arg(i));
    for (int i = 0; i < 36; ++i)
        line(QString("L%1").arg(i), QString("L%1").arg(i + 1));
    BomEditor& f = open("L0");
    // Going back up at the top level leaves the form on L0 and, as the empty message list further
    // down shows, says nothing.
    f.implode();
    EXPECT_EQ(f.currentCode(), "L0");
    for (int i = 0; i < 35; ++i)
        f.explode();
    EXPECT_EQ(f.depth(), 35);
    EXPECT_EQ(f.currentCode(), "L35");
    EXPECT_EQ(part<QLineEdit>(&f, "descriptionEdit")->text(), "DESC L35");
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    // The 36th step down is refused with a message, and the form stays on L35.
    f.explode();
    EXPECT_EQ(Messages::lastText(), "Explosion stack overflow !");
    EXPECT_EQ(f.currentCode(), "L35");
    // Climbing after the refusal goes up exactly one level, so the refused step has left nothing
    // behind to undo.
    f.implode();
    EXPECT_EQ(f.currentCode(), "L34");
    EXPECT_EQ(f.currentLine().DB_CODICE_FIGLIO, "L35");
}

TEST_F(BomEditorTest, BackUpPutsTheCursorOnTheComponentThatWasDrilledInto) {
    for (const char* c : {"P", "X", "Y", "Z"})
        article(c);
    line("P", "X", 1);
    // Y is put on the second line on purpose: a cursor that merely returned to the first row would
    // land on X and fail the test.
    line("P", "Y", 2);
    line("Y", "Z", 1);
    BomEditor& f = open("P");
    ASSERT_EQ(shown(), (QStringList{"X", "Y"}));
    f.lines()->setCurrentRow(1);
    f.explode();
    EXPECT_EQ(shown(), QStringList{"Z"});
    f.implode();
    EXPECT_EQ(f.currentLine().DB_CODICE_FIGLIO, "Y");
    EXPECT_EQ(part<QLineEdit>(&f, "lineDescription")->text(), "DESC Y");
}

TEST_F(BomEditorTest, TheEditingKeysDoNothingWithoutEditing) {
    article("P");
    article("X");
    line("P", "X");
    for (bool editing : {false, true}) {
        BomEditor& f = open("P", editing);
        int cards = 0;
        // Both cards are replaced by counters, so no dialog opens. The comma expression counts the
        // call and then returns false, as if the card had been left without confirming.
        f.insertCard = [&](const QString&, QWidget*) { return ++cards, false; };
        f.editCard = [&](const BomLineKey&, QWidget*) { return ++cards, false; };
        press(&f, Qt::Key_F8);
        press(&f, Qt::Key_F9);
        // The No keeps the line stored, so the deletion key only shows whether the question is
        // asked.
        Messages::setNextAnswer(Messages::Answer::No);
        press(&f, Qt::Key_F12, Qt::ShiftModifier);
        // F8 and F9 open one card each, hence 2 with editing and 0 without.
        EXPECT_EQ(cards, editing ? 2 : 0) << editing;
        EXPECT_EQ(Messages::shownTexts().contains("Cancellare riga ?"), editing) << editing;
    }
}

TEST_F(BomEditorTest, ANewLineEnteredInTheCardIsShownAndDeletedOnYes) {
    article("P");
    article("X");
    BomEditor& f = open("P");
    // The handler has to be in place before insertLine, because the modal card holds up the call
    // until it is closed.
    whenModal<BomLineCard>([](BomLineCard* card) {
        card->setComponent("X");
        EXPECT_TRUE(card->confirm());
    });
    f.insertLine();
    EXPECT_EQ(shown(), QStringList{"X"});
    // The first line of an empty bill gets sequence 1 without anything being typed.
    EXPECT_EQ(f.currentLine().DB_SEQUENZA, 1);
    Messages::setNextAnswer(Messages::Answer::No);
    f.deleteLine();
    EXPECT_EQ(shown(), QStringList{"X"});
    Messages::setNextAnswer(Messages::Answer::Yes);
    f.deleteLine();
    EXPECT_EQ(shown(), QStringList());
    // The grid alone could hide a line that is still stored, so the table is checked too; this was
    // its only line.
    EXPECT_TRUE(tdb->query("select 1 from DISBASE").empty());
}

TEST_F(BomEditorTest, CopyAsksOnlyOverAShownBillAndNoKeepsThePresentLines) {
    for (const char* c : {"P", "S", "X", "Y"})
        article(c);
    line("S", "X", 1);
    line("S", "Y", 2);
    BomEditor& f = open("P");
    // P has no lines yet, so the copy goes through without a question.
    f.copyFrom("S");
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_EQ(shown(), (QStringList{"X", "Y"}));
    // No does not cancel the copy: the 2 present lines stay and the 2 of S are added, which makes
    // 4.
    Messages::setNextAnswer(Messages::Answer::No);
    f.copyFrom("S");
    EXPECT_EQ(Messages::lastText(), "Distinta non vuota, eliminare gli attuali componenti ?");
    EXPECT_EQ(shown().size(), 4);
    // Yes removes all 4 present lines before copying, so just the 2 of S remain.
    Messages::setNextAnswer(Messages::Answer::Yes);
    f.copyFrom("S");
    EXPECT_EQ(shown(), (QStringList{"X", "Y"}));
}

TEST_F(BomEditorTest, CostoInAndTheListPriceFromTheHeader) {
    article("P");
    tdb->exec("update FART2 set PZ_STD = 2, COSTOLA = 1 where CODART = 'P'");
    BomEditor& f = open("P");
    // The cost is shown with five decimals, padded with blanks on the left to 25 characters.
    EXPECT_EQ(part<QLineEdit>(&f, "costStdEdit")->text(), QString("2.00000").rightJustified(25));
    part<QPushButton>(&f, "costoInButton")->click();
    // The two amounts stored above, 2 and 1, add up to the 3.00 expected here.
    EXPECT_EQ(part<QLineEdit>(&f, "costoInResultEdit")->text(), "3.00");
    part<QLineEdit>(&f, "listinoEdit")->setText("abc");
    part<QPushButton>(&f, "listinoButton")->click();
    EXPECT_EQ(Messages::lastText(), "Listino errato !");
}

} // namespace QUARVO_TEST_FILE
} // namespace

// A failing step of the bill-of-materials forms says what failed, with the archive's words before a
// database error, and leaves no busy cursor behind.
TEST(BomFormStep, AFailureIsShownOnceAndTheBusyCursorGoes) {
    struct Case {
        std::function<void()> fail;
        QString shown;
    } cases[] = {
        {[] { throw db::DbError(QStringLiteral("tabella FDIBA in uso")); },
         QStringLiteral("Archivio non disponibile:tabella FDIBA in uso")},
        {[] { throw std::runtime_error("guasto"); }, QStringLiteral("ERRORE INTERNO:guasto")},
    };
    for (const Case& c : cases) {
        Messages::clear();
        RunBomFormStep([&c] {
            // The step sets the busy cursor and throws before it could restore it, so the cleanup
            // has to come from RunBomFormStep.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            c.fail();
        });
        // Comparing the whole list proves that there is one message and no second one; the
        // exception itself must not leave RunBomFormStep either.
        EXPECT_EQ(Messages::shownTexts(), QStringList{c.shown});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    Messages::clear();
    int runs = 0;
    // A step that succeeds runs once and shows nothing.
    RunBomFormStep([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}
