// The list form: filters from the popup, title sort, search, keys and pick, on the
// causals table of a real database.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// The order of the columns matters to the tests: code, description, firm and date have the indexes
// 0 to 3, and a title that goes back to its place is checked against them.
RecordListConfig causalBrowse() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBprova");
    c.caption = QStringLiteral("Prova");
    c.table = QStringLiteral("TECAU");
    c.sql = {QStringLiteral("select * from TECAU where 1=1 "), {}};
    c.columns = {{QStringLiteral("TE_CODICE_CAUSALE"), QStringLiteral("Codice"), 80},
                 {QStringLiteral("TE_DESCRI_CAUSALE"), QStringLiteral("Descrizione"), 200},
                 {QStringLiteral("TE_DITTA"), QStringLiteral("Ditta"), 60},
                 {QStringLiteral("TE_DATA_INS"), QStringLiteral("Inserita"), 120}};
    c.keyColumns = {QStringLiteral("TE_CODICE_CAUSALE")};
    c.underlinedColumns = {QStringLiteral("TE_CODICE_CAUSALE")};
    return c;
}

// A member that counts what its keys asked for.
class CountingBrowse : public RecordListForm {
public:
    explicit CountingBrowse(BrowseState* kept = nullptr) : RecordListForm(causalBrowse(), kept) {}
    using RecordListForm::insertButton;
    int inserts = 0, modifies = 0, deletes = 0;

    // The overrides touch no row, so the keys can be tried without changing the list.
    void insertRow() override { ++inserts; }
    void modifyRow() override { ++modifies; }
    void deleteRow() override { ++deletes; }
};

class BrowseTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("delete from TBCAU");
        tdb->exec("delete from TECAU");
        // A1 and B2 share a description with quotes in it, A1 and B1 share a firm, and the dates
        // rise with the codes. The expected rows below rest on these overlaps.
        causal("A1", "VITE \"TESTA\" PIATTA", 1, "2024-03-01 10:00:00");
        causal("A2", "VITE \"TESTA\" TONDA", 2, "2024-03-02 11:00:00");
        causal("B1", "DADO", 1, "2024-03-03 12:00:00");
        causal("B2", "VITE \"TESTA\" PIATTA", 3, "2024-03-04 13:00:00");
    }
    // The form goes before the base fixture is taken down, because its grid works on the test's
    // database. The check covers a test that opened none.
    void TearDown() override {
        if (browse) browse->hide();
        browse.reset();
        DataModuleTest::TearDown();
    }
    // Values are bound, so quotes in a description need no escaping. The date must match the
    // format exactly, or it becomes an invalid QDateTime.
    void causal(const char* code, const char* description, int firm, const char* inserted) {
        tdb->exec(
            "insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_DITTA, TE_DATA_INS) values (?, ?, "
            "?, ?)",
            {QString::fromUtf8(code), QString::fromUtf8(description), firm,
             QDateTime::fromString(QString::fromLatin1(inserted), "yyyy-MM-dd hh:mm:ss")});
    }
    // The new form is built before the assignment destroys the previous one, so both exist for a
    // moment. A reference from an earlier call dangles afterwards.
    CountingBrowse& open(BrowseState* kept = nullptr) {
        browse = std::make_unique<CountingBrowse>(kept);
        showActive(browse.get());
        return *browse;
    }
    DataGrid* grid() const { return browse->grid(); }
    // This is the model's index, not the place on screen, so it stays valid after a title click
    // moves the column.
    int column(const char* name) const { return grid()->model()->columnIndex(QString::fromLatin1(name)); }
    // The codes as listed, in order.
    QString codes() const {
        // Goes through the rows as shown and maps each to its model row, so filter and sort are
        // both reflected. No rows give an empty string.
        QStringList out;
        for (int r = 0; r < grid()->visibleRowCount(); ++r)
            out << grid()
                       ->model()
                       ->raw(grid()->sourceRowAt(r), QStringLiteral("TE_CODICE_CAUSALE"))
                       .toString();
        return out.join(' ');
    }
    // Makes the cell of `code` in `columnName` the current one.
    void selectCell(const char* code, const char* columnName) {
        for (int r = 0; r < grid()->model()->rowCountLoaded(); ++r)
            if (grid()->model()->raw(r, QStringLiteral("TE_CODICE_CAUSALE")).toString() ==
                QLatin1String(code))
                grid()->setCurrentRow(r);
        grid()->setFocusedColumn(column(columnName));
        // An ASSERT in a helper leaves only the helper: the test goes on, but is marked failed if
        // the code was not among the loaded rows.
        ASSERT_EQ(grid()->currentValue(QStringLiteral("TE_CODICE_CAUSALE")).toString(), QLatin1String(code));
    }
    void clickTitle(const char* name) {
        QHeaderView* h = grid()->view()->horizontalHeader();
        const int c = column(name);
        // The position is taken from the header at each click, so the right title is hit even
        // after columns have moved. The click lands 5 pixels inside its left edge.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
    }
    bool filtered() const { return part<QPushButton>(browse.get(), "filteredButton")->isVisible(); }
    std::unique_ptr<CountingBrowse> browse;
};

TEST_F(BrowseTest, CellFiltersAccumulateWithQuotesInTheValueAndShowAllDropsThem) {
    CountingBrowse& b = open();
    EXPECT_EQ(codes(), "A1 A2 B1 B2");
    EXPECT_FALSE(filtered());

    // The value holds double quotes: it still selects exactly the rows that hold it.
    selectCell("A1", "TE_DESCRI_CAUSALE");
    part<QAction>(&b, "equalAction")->trigger();
    EXPECT_EQ(codes(), "A1 B2");
    EXPECT_TRUE(filtered());

    // B2 has firm 3. This filter alone would leave A1 A2 B1, so A1 by itself shows that the first
    // filter still holds.
    selectCell("B2", "TE_DITTA");
    part<QAction>(&b, "differentAction")->trigger();
    EXPECT_EQ(codes(), "A1");

    part<QAction>(&b, "showAllAction")->trigger();
    EXPECT_EQ(codes(), "A1 A2 B1 B2");
    EXPECT_FALSE(filtered());

    // Comparisons are strict, so the row whose cell is used never lists itself. DADO is the lowest
    // description, which makes "less" on B1 give an empty list.
    struct Case {
        const char* action;
        const char* code;
        const char* column;
        const char* rows;
    } cases[] = {
        {"greaterAction", "A2", "TE_DITTA", "B2"},
        {"lessAction", "A2", "TE_DITTA", "A1 B1"},
        {"greaterAction", "B1", "TE_DATA_INS", "B2"},
        {"lessAction", "B1", "TE_DESCRI_CAUSALE", ""},
        {"differentAction", "A2", "TE_DESCRI_CAUSALE", "A1 B1 B2"},
    };
    for (const Case& c : cases) {
        // Filters add up, so each case starts from the full list. After the first case only B2 is
        // left, and A2 could not be selected for the second.
        part<QAction>(&b, "showAllAction")->trigger();
        selectCell(c.code, c.column);
        part<QAction>(&b, c.action)->trigger();
        EXPECT_EQ(codes(), QString::fromLatin1(c.rows)) << c.action << " " << c.code << " " << c.column;
    }
    // Neither the quotes nor the empty result may raise a message.
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();
}

TEST_F(BrowseTest, TitleClicksSortOnTheServerMoveTheColumnAndColourItsTitle) {
    CountingBrowse& b = open();
    const int code = column("TE_CODICE_CAUSALE");
    const int descr = column("TE_DESCRI_CAUSALE");
    const int firm = column("TE_DITTA");
    // Before any sort the first title is red and the key is underlined.
    EXPECT_EQ(b.titleColor(code), QColor(Qt::red));
    EXPECT_EQ(b.titleColor(descr), QColor(Qt::black));
    EXPECT_TRUE(b.titleUnderlined(code));
    EXPECT_FALSE(b.titleUnderlined(descr));
    EXPECT_EQ(b.searchEdit()->DataField(), "TE_CODICE_CAUSALE");
    // The limit of the search box follows the sort column: 5 for the code here, 35 for the
    // description further down.
    EXPECT_EQ(b.searchEdit()->maxLength(), 5);

    clickTitle("TE_DITTA");
    EXPECT_EQ(b.sortColumn(), "TE_DITTA");
    EXPECT_EQ(b.sortOrder(), Qt::AscendingOrder);
    // Only the last code is checked, because A1 and B1 share firm 1 and their order is not fixed;
    // B2 alone has firm 3.
    EXPECT_EQ(codes().split(' ').last(), "B2");
    EXPECT_EQ(b.firstShownColumn(), firm);
    EXPECT_EQ(b.titleColor(firm), QColor(Qt::red));
    EXPECT_EQ(b.titleColor(code), QColor(Qt::black));
    EXPECT_EQ(b.searchEdit()->DataField(), "TE_DITTA");
    EXPECT_EQ(b.searchEdit()->maxLength(), 10); // no size of its own

    clickTitle("TE_DITTA");
    EXPECT_EQ(b.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(codes().split(' ').first(), "B2");
    EXPECT_EQ(b.titleColor(firm), QColor(Qt::green));

    // Another title: ascending, moved to the front; the one moved before goes back.
    clickTitle("TE_DESCRI_CAUSALE");
    EXPECT_EQ(b.sortColumn(), "TE_DESCRI_CAUSALE");
    EXPECT_EQ(b.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(codes().split(' ').first(), "B1");
    QHeaderView* h = grid()->view()->horizontalHeader();
    EXPECT_EQ(h->visualIndex(descr), 0);
    // The order is now description, code, firm, date. Had the firm stayed in front of the code, it
    // would be at 1 instead of 2.
    EXPECT_EQ(h->visualIndex(firm), firm);
    EXPECT_EQ(b.searchEdit()->maxLength(), 35);
    // Descending, then ascending again: the cycle has two states and never returns to an unsorted
    // list.
    clickTitle("TE_DESCRI_CAUSALE");
    clickTitle("TE_DESCRI_CAUSALE");
    EXPECT_EQ(b.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(codes().split(' ').first(), "B1");
}

TEST_F(BrowseTest, FilterAndSortAreKeptForTheNextOpening) {
    BrowseState kept;
    {
        // The block ends the use of this reference before the second open() destroys its form.
        CountingBrowse& b = open(&kept);
        selectCell("B1", "TE_DITTA");
        part<QAction>(&b, "equalAction")->trigger();
        clickTitle("TE_DESCRI_CAUSALE");
        clickTitle("TE_DESCRI_CAUSALE");
    }
    CountingBrowse& again = open(&kept);
    // Firm 1 leaves A1 and B1, and descending descriptions put VITE before DADO; an ascending sort
    // would give B1 A1.
    EXPECT_EQ(codes(), "A1 B1");
    EXPECT_TRUE(filtered());
    EXPECT_EQ(again.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(again.firstShownColumn(), column("TE_DESCRI_CAUSALE"));
}

TEST_F(BrowseTest, SearchInAColumnByItsKind) {
    CountingBrowse& b = open();
    clickTitle("TE_CODICE_CAUSALE");
    clickTitle("TE_CODICE_CAUSALE"); // B2 B1 A2 A1
    // Text is matched whole and without regard to case, so "VITE" finds nothing although three
    // descriptions begin with it. A typed date finds a row of that day whatever its time: A2 was
    // inserted at 11:00.
    struct Case {
        const char* column;
        const char* value;
        const char* found; // nullptr: "Non trovato!"
    } cases[] = {
        {"TE_DITTA", "1", "B1"}, // the first as listed
        {"TE_DITTA", "2", "A2"},
        {"TE_DESCRI_CAUSALE", "dado", "B1"},
        {"TE_DESCRI_CAUSALE", "vite \"testa\" piatta", "B2"},
        {"TE_DATA_INS", "02/03/2024", "A2"},
        {"TE_DITTA", "9", nullptr},
        {"TE_DESCRI_CAUSALE", "VITE", nullptr},
    };
    for (const Case& c : cases) {
        // A1 is the last row as listed. It holds the quoted description itself, yet B2 must be
        // found, so the search starts from the top and not from the current row.
        selectCell("A1", c.column);
        Messages::clear();
        // The answer has to be ready before the trigger, since the question is asked while the
        // action runs.
        Messages::setNextInput(QString::fromUtf8(c.value));
        part<QAction>(&b, "searchAction")->trigger();
        const QString at = grid()->currentValue(QStringLiteral("TE_CODICE_CAUSALE")).toString();
        if (c.found) {
            EXPECT_EQ(at, QLatin1String(c.found)) << c.column << " " << c.value;
            EXPECT_EQ(Messages::lastText(), "Valore:"); // only the question was asked
        } else {
            // A failed search leaves the current row where it was.
            EXPECT_EQ(Messages::lastText(), "Non trovato!") << c.column << " " << c.value;
            EXPECT_EQ(at, "A1");
        }
    }
    // A whole number is asked for in a number column.
    selectCell("A1", "TE_DITTA");
    Messages::setNextInput(QStringLiteral("uno"));
    part<QAction>(&b, "searchAction")->trigger();
    // Text that is no number is reported as such and not as a value that was not found.
    EXPECT_EQ(Messages::lastText(), "'uno' non e' un numero intero valido");
}

TEST_F(BrowseTest, KeysRunOnlyEnabledButtonsAndPickWorksInSelectMode) {
    CountingBrowse& b = open();
    press(&b, Qt::Key_F8);
    press(&b, Qt::Key_F9);
    press(&b, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(b.inserts, 1);
    EXPECT_EQ(b.modifies, 1);
    EXPECT_EQ(b.deletes, 1);
    // The key goes by the state of its button, so the count must stay at 1 after the next F8.
    b.insertButton()->setEnabled(false);
    press(&b, Qt::Key_F8);
    EXPECT_EQ(b.inserts, 1);
    EXPECT_TRUE(b.isVisible());

    // Browsing: a double click picks nothing.
    selectCell("B1", "TE_DESCRI_CAUSALE");
    // The grid's signal is emitted directly, standing for the double click. Outside select mode it
    // must neither close the form nor pick.
    emit grid()->activated(grid()->currentRow());
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(part<QPushButton>(&b, "selectButton")->isEnabled());

    // The mode is changed on the open form, and the same signal on the same row now accepts and
    // closes it.
    b.setMode(BrowseMode::Select);
    EXPECT_TRUE(part<QPushButton>(&b, "selectButton")->isEnabled());
    emit grid()->activated(grid()->currentRow());
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.result(), QDialog::Accepted);
    // The form is hidden but still owned by the fixture, so the picked row can be read. It carries
    // the other columns as well as the key.
    EXPECT_EQ(b.picked().text("TE_CODICE_CAUSALE"), "B1");
    EXPECT_EQ(b.picked().integer("TE_DITTA"), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
