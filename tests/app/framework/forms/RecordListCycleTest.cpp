// The list base's edit cycle on a real database: what a card or a delete service leaves behind,
// where the cursor goes, what is shown, and the pick.

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

const QString Code = QStringLiteral("TE_CODICE_CAUSALE");
const QString Description = QStringLiteral("TE_DESCRI_CAUSALE");

// What the test's card and delete service do when the list calls them.
struct Card {
    QString writes;    // the code a new row is written with
    bool saves = true; // false: the operator leaves the card after it wrote
    QString refusal;   // the delete service's error text; empty: it deletes
    int deletes = 0;   // how often the delete service ran
    int activations = 0;
    int stockRuns = 0;
    QStringList series; // the codes of a repeated insert, one per card; "-" leaves after writing
    int cards = 0;      // how often a new-row card opened
    int rowChanges = 0; // how often the current-row hook ran
};

// The callbacks hold the card by reference, so it must outlive the list that gets this config. The
// fixture keeps it as a member and resets it by assignment, which leaves its address as it is.
RecordListConfig causalList(Card& card) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBprova");
    c.caption = QStringLiteral("Prova");
    c.table = QStringLiteral("TECAU");
    // The bound 1 is the firm, so the seeded row of firm 2 stays out until a test binds another
    // value.
    c.sql = {QStringLiteral("select * from TECAU where TE_DITTA = ? "), {1}};
    c.columns = {{Code, QStringLiteral("Codice"), 80}, {Description, QStringLiteral("Descrizione"), 200}};
    c.keyColumns = {Code};
    c.defaultSortColumn = Code;
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionamento ");
    DataModule& dm = *DataModule::instance();
    c.insertWithCard = [&card, &dm](RecordListForm&) -> std::optional<db::Params> {
        // Counted before the code is chosen: both the made-up code and the check for a second card
        // rely on this card's own number.
        ++card.cards;
        QString code = card.writes;
        bool saves = card.saves;
        // With {"B5", "B6", "-"} the first two cards write and save B5 and B6. The third takes
        // "-", so it writes X3, a code no other card uses, and then reports that it was left.
        if (!card.series.isEmpty()) {
            code = card.series.takeFirst();
            saves = code != QLatin1String("-");
            if (!saves) code = QStringLiteral("X") + QString::number(card.cards);
        } else if (card.cards > 1) {
            // Without a series only the first card writes. This is what ends a repeated insert
            // once its series has run out.
            return std::nullopt; // a card that opens again is left
        }
        (void)dm.ExecSql(QStringLiteral("card"),
                         QStringLiteral("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_DITTA) "
                                        "values (?, 'NUOVA', 1)"),
                         {code});
        // The row is already in the table here. Returning nothing tells the list that the card was
        // left, and the list has to undo the insert.
        if (!saves) return std::nullopt;
        // The key of the new row, in the order of keyColumns, by which the list finds it again.
        return db::Params{code};
    };
    c.modifyWithCard = [&card, &dm](RecordListForm&, const db::Row& row) {
        (void)dm.ExecSql(
            QStringLiteral("card"),
            QStringLiteral("update TECAU set TE_DESCRI_CAUSALE = 'CAMBIATA' where TE_CODICE_CAUSALE = ?"),
            {row.text(Code)});
        // The update has run whatever the answer is, so false leaves the list a change to roll
        // back.
        return card.saves;
    };
    c.deleteRow = [&card, &dm](RecordListForm&, const db::Row& row) {
        ++card.deletes;
        // A refusal returns before any SQL runs but after the count, so a refused deletion still
        // counts as one run of the service.
        if (!card.refusal.isEmpty()) return RowDeletion::fromError(card.refusal);
        // The error text of the statement becomes the outcome; an empty one means the row was
        // deleted.
        return RowDeletion::fromError(
            dm.ExecSql(QStringLiteral("DoDelete"),
                       QStringLiteral("delete from TECAU where TE_CODICE_CAUSALE = ?"), {row.text(Code)}));
    };
    c.activated = [&card](RecordListForm&) { ++card.activations; };
    c.actions.push_back({QStringLiteral("stockButton"), QStringLiteral("&Giacenze"), QKeySequence(Qt::Key_F7),
                         [&card](RecordListForm&) { ++card.stockRuns; }, false});
    return c;
}

// Holds the seeded table, the card's script and the open list. A test sets the card, opens the
// list, presses keys, and then compares the cursor, the stored rows and the messages.
class RecordListCycleTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("delete from TBCAU");
        seed();
    }
    // Empties the table first, so the tests that loop over cases can call it again and start each
    // case from the same four rows. It must run before open(), as the list reads its rows when it
    // opens.
    void seed() const {
        tdb->exec("delete from TECAU");
        for (const char* code : {"A1", "B1", "C1"})
            tdb->exec(
                "insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_DITTA) values (?, 'PRIMA', 1)",
                {QString::fromLatin1(code)});
        // Another firm's causal is not listed.
        tdb->exec(
            "insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_DITTA) values ('Z9', 'ALTRA', 2)");
    }
    void TearDown() override {
        // The list goes first, because its callbacks and its query use the data module that the
        // base class takes down.
        close();
        DataModuleTest::TearDown();
    }
    // May be called twice: with no list the hide is skipped and the reset does nothing. Tests can
    // therefore close the list themselves and still pass through TearDown.
    void close() {
        if (list) list->hide();
        list.reset();
    }
    // Builds a fresh config on each call, so changes made for one list do not reach the next. The
    // returned reference is good until close() or the next open().
    RecordListForm& open(BrowseMode mode = BrowseMode::Browse,
                         const std::function<void(RecordListConfig&)>& configure = {}) {
        RecordListConfig c = causalList(card);
        c.mode = mode;
        // Runs last, so it can replace whatever causalList() and the mode have set, the callbacks
        // included.
        if (configure) configure(c);
        list = std::make_unique<RecordListForm>(c);
        showActive(list.get());
        return *list;
    }
    // Gives an empty string when the list stands on no row. The code is trimmed so that padding in
    // the column does not matter to the comparison.
    QString current() const {
        const db::Row* row = list->currentRecord();
        return row ? row->text(Code).trimmed() : QString();
    }
    // The stored codes with their descriptions, "A1=PRIMA ...".
    QString stored() const {
        QStringList out;
        // Read through the test's own database access and not through the list, so it shows what
        // the table holds. The order by code makes the text predictable, and firm 2's Z9 never
        // appears in it.
        for (const db::Row& r :
             tdb->query("select * from TECAU where TE_DITTA = 1 order by TE_CODICE_CAUSALE"))
            out << r.text(Code).trimmed() + QLatin1Char('=') + r.text(Description).trimmed();
        return out.join(' ');
    }
    Card card;
    std::unique_ptr<RecordListForm> list;
};

// Each case starts on B1, presses one key and states the three things that must agree afterwards:
// the cursor, the table and the last message. The cases that end in a rollback expect the table
// just as it was seeded.
TEST_F(RecordListCycleTest, CardsAndDeletionsCommitOrRollBackAndTheCursorFollowsTheKey) {
    const struct {
        const char* name;
        std::function<void(Card&)> arrange;
        int key;
        Qt::KeyboardModifiers mods;
        Messages::Answer answer;
        const char* current;
        const char* stored;
        const char* message; // the last text shown; empty: none
    } cases[] = {
        {"new row saved",
         [](Card& c) { c.writes = "B5"; },
         Qt::Key_F8,
         {},
         Messages::Answer::Yes,
         "B5",
         "A1=PRIMA B1=PRIMA B5=NUOVA C1=PRIMA",
         ""},
        {"new row left after the card wrote",
         [](Card& c) { c.writes = "B6", c.saves = false; },
         Qt::Key_F8,
         {},
         Messages::Answer::Yes,
         "B1",
         "A1=PRIMA B1=PRIMA C1=PRIMA",
         ""},
        {"row modified",
         [](Card&) {},
         Qt::Key_F9,
         {},
         Messages::Answer::Yes,
         "B1",
         "A1=PRIMA B1=CAMBIATA C1=PRIMA",
         ""},
        {"modification left",
         [](Card& c) { c.saves = false; },
         Qt::Key_F9,
         {},
         Messages::Answer::Yes,
         "B1",
         "A1=PRIMA B1=PRIMA C1=PRIMA",
         ""},
        {"deletion confirmed", [](Card&) {}, Qt::Key_F12, Qt::ShiftModifier, Messages::Answer::Yes, "A1",
         "A1=PRIMA C1=PRIMA", "Conferma eliminazione riga ?"},
        {"deletion declined", [](Card&) {}, Qt::Key_F12, Qt::ShiftModifier, Messages::Answer::No, "B1",
         "A1=PRIMA B1=PRIMA C1=PRIMA", "Conferma eliminazione riga ?"},
        {"deletion refused", [](Card& c) { c.refusal = "causale in uso"; }, Qt::Key_F12, Qt::ShiftModifier,
         Messages::Answer::Yes, "B1", "A1=PRIMA B1=PRIMA C1=PRIMA", "Errore in cancellazione:causale in uso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        // Clears the counters and any refusal left by the case before, so it must come ahead of
        // arrange().
        card = Card{};
        c.arrange(card);
        open();
        ASSERT_TRUE(list->locate({QStringLiteral("B1")}));
        // Cleared after the list has opened and found its row, so the last text can only come from
        // the key pressed below.
        Messages::clear();
        const bool deletes = c.key == Qt::Key_F12;
        // Only the deletion asks a question; the insert and modify cases expect no message at all.
        if (deletes) Messages::setNextAnswer(c.answer);
        press(list.get(), c.key, c.mods);
        // The service runs only after a Yes. The refused case counts 1 as well, since the service
        // was called and gave its error.
        EXPECT_EQ(card.deletes, deletes && c.answer == Messages::Answer::Yes ? 1 : 0);
        EXPECT_EQ(current(), QLatin1String(c.current));
        EXPECT_EQ(stored(), QLatin1String(c.stored));
        // In the refused case two texts are shown, the question and then the error, and the error
        // is the last one.
        EXPECT_EQ(Messages::lastText(), QLatin1String(c.message));
        // Whatever the outcome, committed or rolled back, the list must not leave its transaction
        // open.
        EXPECT_FALSE(dm->InTransaction());
        // stored() writes one "=" for each row, so counting them gives the expected number of
        // rows: "A1=PRIMA C1=PRIMA" gives 2. This catches a grid that was not reloaded after the
        // change.
        EXPECT_EQ(list->grid()->visibleRowCount(),
                  static_cast<int>(QString::fromLatin1(c.stored).count('=')));
        close();
    }
}

TEST_F(RecordListCycleTest, ARowGoneMeanwhileIsReportedAndACallersTransactionIsLeftToIt) {
    open();
    ASSERT_TRUE(list->locate({QStringLiteral("C1")}));
    // Another workstation deletes the row while its card is open.
    tdb->exec("delete from TECAU where TE_CODICE_CAUSALE = 'C1'");
    Messages::clear();
    // The card's update matches no row, yet the card reports a save. The list then looks for C1 in
    // vain and shows the configured text.
    press(list.get(), Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento "));

    // A caller's transaction is joined: the card's work waits for the caller.
    ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
    card.writes = QStringLiteral("D1");
    // The insert succeeds, but the list did not begin this transaction and so must not commit it.
    press(list.get(), Qt::Key_F8);
    EXPECT_TRUE(dm->InTransaction());
    (void)dm->RollbackDbTransaction();
    // D1 goes with the caller's rollback. C1 is missing because it was deleted before the
    // transaction began.
    EXPECT_EQ(stored(), QStringLiteral("A1=PRIMA B1=PRIMA"));
}

TEST_F(RecordListCycleTest, PickModeHandsBackTheRowAndBrowseModeRunsTheListsOwnCommand) {
    open(BrowseMode::Browse);
    auto* stock = part<QPushButton>(list.get(), "stockButton");
    EXPECT_TRUE(stock->isEnabled());
    press(list.get(), Qt::Key_F7);
    EXPECT_EQ(card.stockRuns, 1);
    // Emits the grid's signal directly. When browsing, it runs the configured hook and leaves the
    // list open.
    emit list->grid()->activated(list->grid()->currentRow());
    EXPECT_EQ(card.activations, 1);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(part<QPushButton>(list.get(), "selectButton")->isEnabled());
    close();

    open(BrowseMode::Select);
    EXPECT_FALSE(part<QPushButton>(list.get(), "stockButton")->isEnabled());
    press(list.get(), Qt::Key_F7);
    // Still 1 from the browsing part: the card is not reset between the two lists, so a run in
    // pick mode would make it 2.
    EXPECT_EQ(card.stockRuns, 1);
    ASSERT_TRUE(list->locate({QStringLiteral("C1")}));
    // The same activation that ran the hook when browsing now accepts the dialog, so the count of
    // activations stays at 1.
    QTest::keyClick(list->grid()->view(), Qt::Key_Return);
    EXPECT_EQ(card.activations, 1);
    EXPECT_EQ(list->result(), QDialog::Accepted);
    // The picked row can still be read after the dialog has been accepted.
    EXPECT_EQ(list->picked().text(Code).trimmed(), QStringLiteral("C1"));
}

// A key that reaches the form itself (its window not the active one, as after a popup) runs the
// command of an enabled action as its shortcut would.
TEST_F(RecordListCycleTest, AnActionsKeyReachingTheFormRunsItWhileItsButtonIsEnabled) {
    for (const BrowseMode mode : {BrowseMode::Browse, BrowseMode::Select}) {
        open(mode);
        QWidget other;
        showActive(&other);
        QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
        // Delivered straight to the form, so Qt's shortcut handling takes no part and the form has
        // to match the key itself. sendEvent returns after delivery, which is why the event may
        // live on the stack.
        QApplication::sendEvent(list.get(), &f7);
        close();
    }
    EXPECT_EQ(card.stockRuns, 1); // browsing only: the action is off while the list picks
}

// Each saved card is committed by itself, so leaving a later one cannot take back the rows before
// it.
TEST_F(RecordListCycleTest, ARepeatedInsertSavesEachRowOnItsOwnAndEndsOnTheLastOne) {
    const struct {
        const char* name;
        BrowseMode mode;
        bool returnsToRow;
        QStringList series;
        int cards;
        const char* current;
        const char* stored;
    } cases[] = {
        // The third card is left after it wrote: only its row goes.
        {"browsing",
         BrowseMode::Browse,
         false,
         {"B5", "B6", "-"},
         3,
         "B6",
         "A1=PRIMA B1=PRIMA B5=NUOVA B6=NUOVA C1=PRIMA"},
        {"browsing, back to the row",
         BrowseMode::Browse,
         true,
         {"B5", "B6", "-"},
         3,
         "B1",
         "A1=PRIMA B1=PRIMA B5=NUOVA B6=NUOVA C1=PRIMA"},
        {"picking: one row",
         BrowseMode::Select,
         false,
         {"B5", "B6", "-"},
         1,
         "B5",
         "A1=PRIMA B1=PRIMA B5=NUOVA C1=PRIMA"},
        // The list does not stand on a new row: said so.
        {"first card left", BrowseMode::Browse, false, {"-"}, 1, "B1", "A1=PRIMA B1=PRIMA C1=PRIMA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        card = Card{};
        card.series = c.series;
        // The capture by reference is good because open() calls this before it returns.
        open(c.mode, [&c](RecordListConfig& config) {
            config.insertRepeats = true;
            config.insertReturnsToRow = c.returnsToRow;
            config.texts.relocateAfterInsertFailed = QStringLiteral("Errore di riposizionamento 001 ");
        });
        ASSERT_TRUE(list->locate({QStringLiteral("B1")}));
        Messages::clear();
        press(list.get(), Qt::Key_F8);
        EXPECT_EQ(card.cards, c.cards);
        EXPECT_EQ(current(), QLatin1String(c.current));
        EXPECT_EQ(stored(), QLatin1String(c.stored));
        // One card alone is not enough to expect the message: the picking case also opens one, but
        // saves it. Only a first card of "-" leaves the list without a new row.
        EXPECT_EQ(Messages::lastText(), c.cards == 1 && c.series.front() == "-"
                                            ? QStringLiteral("Errore di riposizionamento 001 ")
                                            : QString());
        EXPECT_FALSE(dm->InTransaction());
        close();
    }

    // A saved row the list cannot show is reported.
    seed();
    card = Card{};
    // Z8 is saved by the first card. The second finds the series empty and cards at 2, so it
    // writes nothing and the repetition ends.
    card.series = {"Z8"};
    open(BrowseMode::Browse, [](RecordListConfig& config) {
        config.insertRepeats = true;
        // The query leaves out the very code that the card saves, so the row is in the table but
        // the list cannot move to it.
        config.sql = {QStringLiteral("select * from TECAU where TE_DITTA = ? and TE_CODICE_CAUSALE <> 'Z8' "),
                      {1}};
        config.texts.relocateAfterInsertFailed = QStringLiteral("Errore di riposizionamento 001 ");
    });
    Messages::clear();
    press(list.get(), Qt::Key_F8);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 001 "));
}

TEST_F(RecordListCycleTest, TheListsOptionsShapeItsBarItsOrderItsQueryAndItsDeletion) {
    QStringList followed; // the rows the current-row hook saw
    bool cardDeletes = false;
    // Used for both lists below, browsing and picking, so the differences between them come from
    // the mode alone.
    auto configure = [&](RecordListConfig& c) {
        c.hidesUnusedButtons = true;
        c.gridButton = true;
        c.gridCaption = QStringLiteral("CAUSALI");
        // With no way to modify, the modify button counts as unused and is hidden.
        c.modifyWithCard = nullptr;
        // Applies to picking only; browsing keeps the default order by code, as the two checks of
        // sortColumn() show.
        c.selectSortColumn = Description;
        c.texts.deleteQuestionDefaultNo = true;
        c.currentRowChanged = [&followed](RecordListForm& l) {
            const db::Row* row = l.currentRecord();
            followed << (row ? row->text(Code).trimmed() : QStringLiteral("-"));
        };
        // The card deletes and says why a row stays.
        c.deleteRow = [&cardDeletes](RecordListForm&, const db::Row& row) {
            // False means the row stays and the card has already told the operator why, so the
            // list adds no message of its own.
            if (!cardDeletes) return RowDeletion::fromCard(false);
            (void)DataModule::instance()->ExecSql(
                QStringLiteral("DoDelete"), QStringLiteral("delete from TECAU where TE_CODICE_CAUSALE = ?"),
                {row.text(Code)});
            return RowDeletion::fromCard(true);
        };
    };
    open(BrowseMode::Browse, configure);
    EXPECT_EQ(list->sortColumn(), Code);
    EXPECT_TRUE(part<QPushButton>(list.get(), "insertButton")->isVisible());
    EXPECT_FALSE(part<QPushButton>(list.get(), "modifyButton")->isVisible());
    EXPECT_FALSE(part<QPushButton>(list.get(), "selectButton")->isVisible());
    EXPECT_NE(list->findChild<QWidget*>(QStringLiteral("gridButton")), nullptr);
    EXPECT_EQ(list->grid()->caption(), QStringLiteral("CAUSALI"));
    // value() gives an empty string for an index out of range, so a hook that never ran fails the
    // check instead of reading outside the list.
    EXPECT_EQ(followed.value(followed.size() - 1), QStringLiteral("A1"));
    ASSERT_TRUE(list->locate({QStringLiteral("C1")}));
    EXPECT_EQ(followed.value(followed.size() - 1), QStringLiteral("C1"));

    // Unanswered, the question's default No keeps the row; the card refusing shows nothing more.
    Messages::clear();
    press(list.get(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(stored(), QStringLiteral("A1=PRIMA B1=PRIMA C1=PRIMA"));
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(list.get(), Qt::Key_F12, Qt::ShiftModifier);
    // The messages are not cleared between the two attempts: one question for each, and nothing
    // after the refusal.
    EXPECT_EQ(Messages::shownTexts(),
              QStringList({"Conferma eliminazione riga ?", "Conferma eliminazione riga ?"}));
    EXPECT_EQ(current(), QStringLiteral("C1"));
    cardDeletes = true;
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(list.get(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(stored(), QStringLiteral("A1=PRIMA B1=PRIMA"));
    EXPECT_FALSE(dm->InTransaction());

    // The bound values of the query follow the list's own setting.
    list->setQueryParams({2});
    ASSERT_TRUE(list->loadList());
    EXPECT_EQ(current(), QStringLiteral("Z9"));
    close();

    // Picking, the list's picking order.
    open(BrowseMode::Select, configure);
    EXPECT_EQ(list->sortColumn(), Description);
    EXPECT_TRUE(part<QPushButton>(list.get(), "selectButton")->isVisible());
}

} // namespace QUARVO_TEST_FILE
} // namespace
