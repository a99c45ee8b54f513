// The numbering series browse and card, from the main menu.
#include "documents/forms/NumberingSeriesList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentsCommands.h"
#include "documents/forms/NumberingSeriesCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// Compared whole with the shown text, so the leading blanks, the CRLF pairs and the trailing space
// all count.
const QString CriticalQuestion =
    QStringLiteral(" >>> Attenzione\r\n\r\n L'aggiornamento delle numerazioni "
                   "progressive\r\n dei documenti e' una operazione critica\r\n\r\n "
                   "Vuoi proseguire ? ");

// Each test starts from a shown main window over three series and three document types. The rows
// go in before the window exists, and the window goes before the base class tears down.
class NumberingSeriesListTest : public test::DataModuleTest {
protected:
    // BOLLE is named by two types and FATT by one. DDF carries the menu code XX, which lets the
    // test tell the types that belong in the browse from those that don't.
    void SetUp() override {
        DataModuleTest::SetUp();
        series("BOLLE", "B", 10, 3);
        series("FATT", "F", 20, 0);
        series("ORFANA", " ", 5, 0); // no type uses it
        docType("DDT", "DDT A CLIENTE", "BU", "BOLLE");
        docType("DDF", "DDT DI SERVIZIO", "XX", "BOLLE"); // kept out of the menu
        docType("FAC", "FATTURA ACCOMPAGNATORIA", "FU", "FATT");
        w = std::make_unique<MainWindow>();
        w->show();
        // The events of show() are handled before FinishStartUp() runs, and those of the start-up
        // before the commands are registered.
        QCoreApplication::processEvents();
        w->FinishStartUp();
        QCoreApplication::processEvents();
        // Registered before the messages are cleared, so a test begins with an empty message log
        // and can compare the list of shown texts exactly.
        RegisterDocumentsCommands(w->commands(), w.get());
        Messages::clear(); // what the start-up said about the empty firm
    }
    // The window may be null if SetUp stopped early, hence the check. It is destroyed while the
    // database is still there, since the base TearDown runs last.
    void TearDown() override {
        if (w) w->forceClose();
        w.reset();
        DataModuleTest::TearDown();
    }
    // The values are bound by position: code, prefix, counter, provisional counter.
    void series(const char* code, const char* prefix, int progressivo, int fittizio) const {
        tdb->exec(QStringLiteral("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                                 "values (?, ?, ?, ?)"),
                  {QString::fromLatin1(code), QString::fromLatin1(prefix), progressivo, fittizio});
    }
    // The series is stored as plain text and need not exist in FNUMDOC; the second test relies on
    // that to name one that is missing.
    void docType(const char* code, const char* description, const char* menu, const char* series) const {
        tdb->exec(
            QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE, MENU, CF, TIPOFORM, MENORD, NUME) "
                           "values (?, ?, ?, 'C', 'BOL', 100, ?)"),
            {QString::fromLatin1(code), QString::fromLatin1(description), QString::fromLatin1(menu),
             QString::fromLatin1(series)});
    }
    // Gives prefix, counter and provisional counter joined by bars, so a series with prefix F,
    // counter 21 and provisional 0 reads "F|21|0". The code must exist, because the first row is
    // taken without a check.
    QString stored(const char* code) const {
        const auto r = tdb->query(
            QStringLiteral(
                "select ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO from FNUMDOC where ND_CODICE = ?"),
            {QString::fromLatin1(code)});
        return QStringLiteral("%1|%2|%3")
            .arg(r.at(0).text(QStringLiteral("ND_PREFISSO")))
            .arg(r.at(0).integer(QStringLiteral("ND_PROGRESSIVO")))
            .arg(r.at(0).integer(QStringLiteral("ND_FITTIZIO")));
    }
    std::unique_ptr<MainWindow> w;
};

// Goes through real key events, so the field's own input rules apply to each character, which
// setText() would pass by. An empty text just leaves the field cleared by the Delete key.
void typeInto(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, QString::fromLatin1(text));
}

// Reads the rows in the order the grid shows them: sourceRowAt() turns a shown position into a row
// of the model. Values are trimmed, so padding does not matter in comparisons.
QStringList column(DataGrid* grid, int c) {
    QStringList out;
    for (int r = 0; r < grid->visibleRowCount(); ++r)
        out << grid->model()->text(grid->sourceRowAt(r), c).trimmed();
    return out;
}

// One warning answered No, then one answered Yes, after which the same series is changed twice:
// first against a competing update, then for good.
TEST_F(NumberingSeriesListTest, SeriesOfTheTypesAreShownAndChangedThroughTheirCard) {
    QAction* item = w->menuItem(QStringLiteral("Numerazioni1"));
    ASSERT_TRUE(item->isEnabled());

    // "No" to the warning: nothing opens (a browse opened by mistake is closed and reported).
    {
        // Accepts any modal widget, not just the browse. It must close what it finds, because
        // trigger() would otherwise wait on the open form. The block ends its life before the
        // browse is really expected.
        test::ModalSteps<QWidget> mistake({[](QWidget* m) {
            ADD_FAILURE() << "opened " << m->objectName().toStdString();
            m->close();
        }});
        // The answer is queued first, because the question is asked inside trigger().
        Messages::setNextAnswer(Messages::Answer::No);
        item->trigger();
    }
    // Exactly one text: the question was asked once and nothing followed it.
    EXPECT_EQ(Messages::shownTexts(), QStringList{CriticalQuestion});

    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::Yes);
    // These steps are only registered here; they run while trigger() below holds the browse open.
    // The nested card steps work the same way with the key that opens the card.
    whenModal<NumberingSeriesList>([&](NumberingSeriesList* list) {
        EXPECT_EQ(list->objectName(), QStringLiteral("TFTBFNUMDOC"));
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Numerazione documenti"));
        // Opened from the menu, the browse has no caller waiting for a chosen series.
        EXPECT_FALSE(part<QPushButton>(list, "selectButton")->isEnabled());
        auto* seriesGrid = part<DataGrid>(list, "browseGrid");
        auto* typesGrid = part<DataGrid>(list, "typesGrid");
        // ORFANA is missing because no document type names it.
        EXPECT_EQ(column(seriesGrid, 0), (QStringList{QStringLiteral("BOLLE"), QStringLiteral("FATT")}));
        // The first series is current on opening, and the lower grid already follows it.
        EXPECT_EQ(typesGrid->caption(), QStringLiteral(" Documenti con numerazione BOLLE"));
        // DDF also uses BOLLE, but its menu code keeps it out of this grid.
        EXPECT_EQ(column(typesGrid, 1), QStringList{QStringLiteral("DDT A CLIENTE")});
        // Moving to the second row must refill the types grid and its caption. A failed ASSERT
        // leaves just this lambda, not the whole test.
        ASSERT_TRUE(seriesGrid->setCurrentRow(1));
        EXPECT_EQ(typesGrid->caption(), QStringLiteral(" Documenti con numerazione FATT"));
        EXPECT_EQ(column(typesGrid, 0), QStringList{QStringLiteral("FAC")});

        // First change: another workstation archives a document meanwhile, so the counter
        // typed over the old one is refused and the card stays open.
        whenModal<NumberingSeriesCard>([&](NumberingSeriesCard* card) {
            // The card opens for reading, with its fields disabled and the focus on the exit
            // button.
            EXPECT_EQ(card->mode(), NumberingSeriesCardMode::View);
            EXPECT_FALSE(part<QLineEdit>(card, "prefixEdit")->isEnabled());
            EXPECT_EQ(card->focusWidget(), part<QPushButton>(card, "exitButton"));
            // F9 has two meanings on the card: here, in View, it switches to Modify; pressed again
            // in Modify it confirms.
            QTest::keyClick(card, Qt::Key_F9);
            EXPECT_EQ(card->mode(), NumberingSeriesCardMode::Modify);
            // The code identifies the series and stays closed while modifying, as does the
            // provisional counter.
            EXPECT_FALSE(part<QLineEdit>(card, "codeEdit")->isEnabled());
            EXPECT_FALSE(part<QLineEdit>(card, "provisionalEdit")->isEnabled());
            EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "prefixEdit"));
            // A second connection with its own transaction plays the other workstation. The commit
            // comes before the card saves, so the card meets a counter that has already gone from
            // 20 to 21.
            auto other = tdb->attach();
            auto tx = other->begin();
            other->query(*tx, QStringLiteral("select * from GetNumDocReal('FATT')"));
            tx->commit();
            // 100 is typed over the 20 the card had loaded.
            typeInto(card, "progressiveEdit", "100");
            QTest::keyClick(card, Qt::Key_F9);
            EXPECT_EQ(Messages::lastText(),
                      QStringLiteral("Errore in POST Update/Insert:Numerazione modificata da "
                                     "un'altra postazione nel frattempo: uscire e riprovare"));
            EXPECT_TRUE(card->isVisible());
            // The refused save left the card open, so it has to be closed here for the key press
            // on the list to return.
            QTest::mouseClick(part<QPushButton>(card, "exitButton"), Qt::LeftButton);
        });
        // F9 on the list opens the card and comes back after it closes, so the check below sees
        // the final state: 21 from the other workstation, not 100.
        QTest::keyClick(list, Qt::Key_F9);
        EXPECT_EQ(stored("FATT"), QStringLiteral("F|21|0"));

        // Second change, over the series as it is now.
        whenModal<NumberingSeriesCard>([&](NumberingSeriesCard* card) {
            // The card shows 21 although the browse was opened when the counter was 20.
            EXPECT_EQ(part<QLineEdit>(card, "progressiveEdit")->text(), QStringLiteral("21"));
            // This pass uses the buttons where the first one used F9.
            QTest::mouseClick(part<QPushButton>(card, "modifyButton"), Qt::LeftButton);
            // The prefix is turned to capitals while it is typed.
            typeInto(card, "prefixEdit", "ft/");
            EXPECT_EQ(part<QLineEdit>(card, "prefixEdit")->text(), QStringLiteral("FT/"));
            // An empty counter is refused on confirm, and the focus goes back to its field for
            // correction.
            typeInto(card, "progressiveEdit", "");
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_EQ(Messages::lastText(), QStringLiteral(" Nd_progressivo errato !"));
            EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "progressiveEdit"));
            // The letter is dropped as it is typed, so "1x50" arrives as 150.
            typeInto(card, "progressiveEdit", "1x50");
            EXPECT_EQ(part<QLineEdit>(card, "progressiveEdit")->text(), QStringLiteral("150"));
            // Nobody has touched the counter since the card read 21, so this save goes through and
            // closes the card.
            QTest::keyClick(card, Qt::Key_F9);
        });
        QTest::keyClick(list, Qt::Key_F9);
        // Read again, still on the changed series.
        EXPECT_EQ(seriesGrid->currentValue(QStringLiteral("ND_CODICE")).toString().trimmed(),
                  QStringLiteral("FATT"));
        EXPECT_EQ(seriesGrid->currentValue(QStringLiteral("ND_PROGRESSIVO")).toInt(), 150);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    // Everything registered above happens inside this call, which returns once the browse is
    // closed.
    item->trigger();
    // Only the prefix and counter changed; BOLLE, the neighbouring series, keeps its values and no
    // transaction stays open.
    EXPECT_EQ(stored("FATT"), QStringLiteral("FT/|150|0"));
    EXPECT_EQ(stored("BOLLE"), QStringLiteral("B|10|3"));
    EXPECT_FALSE(dm->InTransaction());
}

// Tries three codes on one Insert card: two are refused and leave it open, the third is saved and
// closes it.
TEST_F(NumberingSeriesListTest, AMissingSeriesIsAddedFromTheList) {
    docType("DDM", "DDT DI MAGAZZINO", "BU", "MANCANTE"); // names a series nobody made
    // The case that succeeds must come last, because the card is gone after it.
    struct Case {
        const char* code;
        const char* message; // "" the series is saved and shown
    } cases[] = {
        {"", " Nd_codice errato !"},
        {"bolle", "Errore in POST Update/Insert:Numerazione BOLLE già esistente !"},
        {"mancante", ""},
    };
    Messages::setNextAnswer(Messages::Answer::Yes);
    whenModal<NumberingSeriesList>([&](NumberingSeriesList* list) {
        auto* seriesGrid = part<DataGrid>(list, "browseGrid");
        // MANCANTE is named by a type but has no row of its own yet, so it is not listed.
        EXPECT_EQ(column(seriesGrid, 0), (QStringList{QStringLiteral("BOLLE"), QStringLiteral("FATT")}));
        whenModal<NumberingSeriesCard>([&](NumberingSeriesCard* card) {
            EXPECT_EQ(card->mode(), NumberingSeriesCardMode::Insert);
            EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "codeEdit"));
            EXPECT_FALSE(part<QLineEdit>(card, "provisionalEdit")->isEnabled());
            // The counter starts at 0 and is never typed over, which is why the saved series ends
            // as "M/|0|0".
            EXPECT_EQ(part<QLineEdit>(card, "progressiveEdit")->text(), QStringLiteral("0"));
            // Both fields are typed again each round, as a refused card keeps its contents.
            // "bolle" collides with the existing BOLLE, so case does not make a code new.
            for (const Case& c : cases) {
                SCOPED_TRACE(c.code);
                typeInto(card, "codeEdit", c.code);
                typeInto(card, "prefixEdit", "m/");
                // Cleared per case, so that a message left by the previous round cannot satisfy
                // the check.
                Messages::clear();
                QTest::keyClick(card, Qt::Key_F9);
                // With no message expected the card has been saved, so it is not looked at again.
                if (*c.message) {
                    EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
                    EXPECT_TRUE(card->isVisible());
                }
            }
        });
        // F8 on the list opens the card in Insert mode and returns when it closes.
        QTest::keyClick(list, Qt::Key_F8);
        // Once the row exists the type that names it brings it into the browse, and the grid
        // stands on the new series.
        EXPECT_EQ(column(seriesGrid, 0),
                  (QStringList{QStringLiteral("BOLLE"), QStringLiteral("FATT"), QStringLiteral("MANCANTE")}));
        EXPECT_EQ(seriesGrid->currentValue(QStringLiteral("ND_CODICE")).toString().trimmed(),
                  QStringLiteral("MANCANTE"));
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    w->menuItem(QStringLiteral("Numerazioni1"))->trigger();
    EXPECT_EQ(stored("MANCANTE"), QStringLiteral("M/|0|0"));
    EXPECT_EQ(stored("BOLLE"), QStringLiteral("B|10|3"));
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
