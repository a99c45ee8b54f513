// The list base's edit cycle on a real database: what a card or a delete service leaves behind,
// where the cursor goes, what is shown, and the pick.

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace quarvo;
using namespace quarvo::test;

namespace {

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
};

RecordListConfig causalList(Card& card) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBprova");
    c.caption = QStringLiteral("Prova");
    c.table = QStringLiteral("TECAU");
    c.sql = {QStringLiteral("select * from TECAU where TE_DITTA = ? "), {1}};
    c.columns = {{Code, QStringLiteral("Codice"), 80}, {Description, QStringLiteral("Descrizione"), 200}};
    c.keyColumns = {Code};
    c.defaultSortColumn = Code;
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionamento ");
    DataModule& dm = *DataModule::instance();
    c.insertWithCard = [&card, &dm](RecordListForm&) -> std::optional<db::Params> {
        (void)dm.ExecSql(QStringLiteral("card"),
                         QStringLiteral("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_DITTA) "
                                        "values (?, 'NUOVA', 1)"),
                         {card.writes});
        if (!card.saves) return std::nullopt;
        return db::Params{card.writes};
    };
    c.modifyWithCard = [&card, &dm](RecordListForm&, const db::Row& row) {
        (void)dm.ExecSql(
            QStringLiteral("card"),
            QStringLiteral("update TECAU set TE_DESCRI_CAUSALE = 'CAMBIATA' where TE_CODICE_CAUSALE = ?"),
            {row.text(Code)});
        return card.saves;
    };
    c.deleteRow = [&card, &dm](RecordListForm&, const db::Row& row) {
        ++card.deletes;
        if (!card.refusal.isEmpty()) return RowDeletion::fromError(card.refusal);
        return RowDeletion::fromError(
            dm.ExecSql(QStringLiteral("DoDelete"),
                       QStringLiteral("delete from TECAU where TE_CODICE_CAUSALE = ?"), {row.text(Code)}));
    };
    c.activated = [&card](RecordListForm&) { ++card.activations; };
    c.actions.push_back({QStringLiteral("stockButton"), QStringLiteral("&Giacenze"), QKeySequence(Qt::Key_F7),
                         [&card](RecordListForm&) { ++card.stockRuns; }, false});
    return c;
}

class RecordListCycleTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("delete from TBCAU");
        seed();
    }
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
        close();
        DataModuleTest::TearDown();
    }
    void close() {
        if (list) list->hide();
        list.reset();
    }
    RecordListForm& open(BrowseMode mode = BrowseMode::Browse) {
        RecordListConfig c = causalList(card);
        c.mode = mode;
        list = std::make_unique<RecordListForm>(c);
        showActive(list.get());
        return *list;
    }
    QString current() const {
        const db::Row* row = list->currentRecord();
        return row ? row->text(Code).trimmed() : QString();
    }
    // The stored codes with their descriptions, "A1=PRIMA ...".
    QString stored() const {
        QStringList out;
        for (const db::Row& r :
             tdb->query("select * from TECAU where TE_DITTA = 1 order by TE_CODICE_CAUSALE"))
            out << r.text(Code).trimmed() + QLatin1Char('=') + r.text(Description).trimmed();
        return out.join(' ');
    }
    Card card;
    std::unique_ptr<RecordListForm> list;
};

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
        card = Card{};
        c.arrange(card);
        open();
        ASSERT_TRUE(list->locate({QStringLiteral("B1")}));
        Messages::clear();
        const bool deletes = c.key == Qt::Key_F12;
        if (deletes) Messages::setNextAnswer(c.answer);
        press(list.get(), c.key, c.mods);
        EXPECT_EQ(card.deletes, deletes && c.answer == Messages::Answer::Yes ? 1 : 0);
        EXPECT_EQ(current(), QLatin1String(c.current));
        EXPECT_EQ(stored(), QLatin1String(c.stored));
        EXPECT_EQ(Messages::lastText(), QLatin1String(c.message));
        EXPECT_FALSE(dm->InTransaction());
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
    press(list.get(), Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento "));

    // A caller's transaction is joined: the card's work waits for the caller.
    ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
    card.writes = QStringLiteral("D1");
    press(list.get(), Qt::Key_F8);
    EXPECT_TRUE(dm->InTransaction());
    (void)dm->RollbackDbTransaction();
    EXPECT_EQ(stored(), QStringLiteral("A1=PRIMA B1=PRIMA"));
}

TEST_F(RecordListCycleTest, PickModeHandsBackTheRowAndBrowseModeRunsTheListsOwnCommand) {
    open(BrowseMode::Browse);
    auto* stock = part<QPushButton>(list.get(), "stockButton");
    EXPECT_TRUE(stock->isEnabled());
    press(list.get(), Qt::Key_F7);
    EXPECT_EQ(card.stockRuns, 1);
    emit list->grid()->activated(list->grid()->currentRow());
    EXPECT_EQ(card.activations, 1);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(part<QPushButton>(list.get(), "selectButton")->isEnabled());
    close();

    open(BrowseMode::Select);
    EXPECT_FALSE(part<QPushButton>(list.get(), "stockButton")->isEnabled());
    press(list.get(), Qt::Key_F7);
    EXPECT_EQ(card.stockRuns, 1);
    ASSERT_TRUE(list->locate({QStringLiteral("C1")}));
    QTest::keyClick(list->grid()->view(), Qt::Key_Return);
    EXPECT_EQ(card.activations, 1);
    EXPECT_EQ(list->result(), QDialog::Accepted);
    EXPECT_EQ(list->picked().text(Code).trimmed(), QStringLiteral("C1"));
}

} // namespace
