// "Causali di magazzino" and its card, from the main menu's command, against a real database.

#include "warehouse/forms/CausalList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/CommandTable.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "warehouse/forms/CausalCard.h"
#include "warehouse/forms/WarehouseCommands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Clears the field first, so the text replaces what the card had filled in. Real key presses are
// used so that the field's own input handling applies: "ven" ends up as VEN.
void type(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
}

class CausalListTest : public DataModuleTest {
protected:
    // The browse state outlives a single list, so it is reset to keep one test's position out of
    // the next. The clock is fixed so that the insertion and change times can be compared exactly.
    void SetUp() override {
        DataModuleTest::SetUp();
        CausalBrowseState() = {};
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    }
    // Returns an empty vector when the code does not exist, which is how the tests check for a
    // deletion or an insertion that never happened.
    std::vector<db::Row> causal(const char* code) const {
        return tdb->query("select * from TECAU where TE_CODICE_CAUSALE = ?", {QString::fromLatin1(code)});
    }
};

TEST_F(CausalListTest, MenuCommandOpensTheBrowseAndANewCausalStartsFromItsDefaults) {
    CommandTable commands({QStringLiteral("stockCausals")});
    RegisterWarehouseCommands(commands, nullptr);
    ASSERT_TRUE(commands.contains(QStringLiteral("stockCausals")));

    // Registered before the command runs, because the handler called below returns only once the
    // browse is closed.
    whenModal<CausalList>([](CausalList* list) {
        EXPECT_EQ(list->windowTitle(), "Causali di magazzino");
        EXPECT_EQ(list->grid()->visibleRowCount(), 6); // the stock adjustments of a new database
        whenModal<CausalCard>([](CausalCard* card) {
            EXPECT_EQ(part<QLineEdit>(card, "TE_DITTA")->text(), "1");
            EXPECT_EQ(part<QLineEdit>(card, "TE_OPERATORE")->text(), "USER");
            EXPECT_EQ(part<QLineEdit>(card, "TE_DATA_INS")->text(), "06/05/2024 09:30:00");
            // Confirming with the code still blank is refused and the card stays open, so the same
            // card is then filled in and confirmed.
            press(card, Qt::Key_F9);
            EXPECT_EQ(Messages::lastText(), " te_codice_causa errato !");
            EXPECT_TRUE(card->isVisible());
            type(card, "TE_CODICE_CAUSALE", "ven");
            type(card, "TE_DESCRI_CAUSALE", "vendita");
            press(card, Qt::Key_F9);
        });
        press(list, Qt::Key_F8);
        // After the insertion the browse stands on the new record. The value is trimmed because
        // the column may come back padded.
        EXPECT_EQ(list->grid()->currentValue("TE_CODICE_CAUSALE").toString().trimmed(), "VEN");
        list->reject();
    });
    commands.handler(QStringLiteral("stockCausals"))();

    const auto rows = causal("VEN");
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows[0];
    EXPECT_EQ(r.text("TE_DESCRI_CAUSALE").trimmed(), "VENDITA");
    // These fields were never typed in; they must be stored as blanks and not as nulls.
    for (const char* blank : {"TE_TIPO_CAUSALE", "TE_FORM", "TE_STABILIMENTO", "TE_FLAG1", "TE_FLAG4"})
        EXPECT_FALSE(r.isNull(QString::fromLatin1(blank))) << blank;
    EXPECT_EQ(r.text("TE_OPERATORE").trimmed(), "USER");
    EXPECT_EQ(r.integer("TE_DITTA"), 1);
    EXPECT_EQ(r.dateTime("TE_DATA_INS"), QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    // A new record gets its change time too, equal to the insertion time.
    EXPECT_EQ(r.dateTime("TE_DATA_VAR"), QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(CausalListTest, ChangeAfterModifyCancelledInsertionAndDeletion) {
    CausalList list(&CausalBrowseState());
    showActive(&list);
    ASSERT_TRUE(list.locate({QStringLiteral("IRP")}));

    whenModal<CausalCard>([](CausalCard* card) {
        // An existing causal opens for reading only: the first F9 unlocks it and the second
        // confirms. The code stays locked even then, since it identifies the record.
        EXPECT_FALSE(part<QPushButton>(card, "confirmButton")->isEnabled());
        EXPECT_FALSE(part<QLineEdit>(card, "TE_DESCRI_CAUSALE")->isEnabled());
        press(card, Qt::Key_F9);
        EXPECT_FALSE(part<QLineEdit>(card, "TE_CODICE_CAUSALE")->isEnabled());
        type(card, "TE_DESCRI_CAUSALE", "rettifica in piu'");
        type(card, "TE_DITTA", "2");
        press(card, Qt::Key_F9);
    });
    press(&list, Qt::Key_F9);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(causal("IRP").at(0).text("TE_DESCRI_CAUSALE").trimmed(), "RETTIFICA IN PIU'");
    EXPECT_EQ(causal("IRP").at(0).integer("TE_DITTA"), 2);
    // The browse is still on IRP after the change, not back on its first row.
    EXPECT_EQ(list.grid()->currentValue("TE_CODICE_CAUSALE").toString().trimmed(), "IRP");

    // A card left without confirming writes nothing and leaves no transaction.
    whenModal<CausalCard>([](CausalCard* card) {
        type(card, "TE_CODICE_CAUSALE", "xyz");
        press(card, Qt::Key_Escape);
    });
    press(&list, Qt::Key_F8);
    EXPECT_TRUE(causal("XYZ").empty());
    EXPECT_FALSE(dm->InTransaction());

    ASSERT_TRUE(list.locate({QStringLiteral("ICN")}));
    // The same deletion is asked twice: No must keep the record, Yes must remove it, and neither
    // may leave a transaction open.
    Messages::setNextAnswer(Messages::Answer::No);
    press(&list, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(causal("ICN").size(), 1u);
    EXPECT_FALSE(dm->InTransaction());
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&list, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(causal("ICN").empty());
    // Six causals at the start less the deleted ICN; the cancelled XYZ added none.
    EXPECT_EQ(list.grid()->visibleRowCount(), 5);
    EXPECT_FALSE(dm->InTransaction());
    list.hide();
}

} // namespace QUARVO_TEST_FILE
} // namespace
