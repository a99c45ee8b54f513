// The cells of a grid-edit row take at most as many characters as their table column holds, and
// what is pasted into them loses its control characters.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// An editor whose columns differ in length and type. JOIN_X is a constant text longer than any
// text column of the table, and no selectSql is given because no test here picks a row.
class LengthsEditor : public GridEditForm {
public:
    LengthsEditor() {
        GridEditConfig c;
        c.baseSql.add(" select t.*, 'DESCRIZIONE MOLTO PIU LUNGA' as JOIN_X from TLEN t where 1 = 1 ");
        c.table = "TLEN";
        c.keyColumns = {"code"};
        c.inGridEdit = true;
        c.columns = {{"CODE", "Codice", 60},
                     {"NOTE", "Note", 120},
                     {"QTA", "Quantita", 60},
                     {"FISSO", "Fisso", 60},
                     {"JOIN_X", "Descrizione", 120}};
        configure(c);
    }
};

// Types a text character by character into a column of the row in edit, accented letters too.
QLineEdit* typeText(GridEditRow* row, const QString& column, const QString& text) {
    // The empty text clears the cell and leaves its editor with the focus, which the next line
    // relies on. Callers check for the null returned when the focus is elsewhere.
    typeInto(row, column, QString());
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!ed) return nullptr;
    for (const QChar ch : text) {
        // The event carries the text and no key code, so an accented letter needs no key of its
        // own. sendEvent delivers at once, and the caller can read the result right after.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(ed, &key);
    }
    return ed;
}

class GridEditLengthsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // These lengths are the limits the tests expect in the cells: 5 for CODE, 12 for NOTE, 3
        // for FISSO.
        tdb->exec("create table TLEN (CODE char(5) not null primary key, NOTE varchar(12), QTA integer, "
                  "FISSO char(3))");
    }
    void TearDown() override {
        if (frm) frm->hide();
        frm.reset();
        DataModuleTest::TearDown();
    }
    std::unique_ptr<LengthsEditor> frm;
};

TEST_F(GridEditLengthsTest, TypingStopsAtTheColumnLengthAndTheRowIsWritten) {
    frm = std::make_unique<LengthsEditor>();
    frm->setMode(EditorMode::Browse);
    showActive(frm.get());
    auto* row = part<GridEditRow>(frm.get(), "masterEditRow");
    // "uno due tre " is exactly 12 characters, its final blank included, and that blank must reach
    // the table. The ten digits of QTA show that a number column does not cut what is typed; the
    // value fits a 32-bit integer.
    struct Case {
        const char* column;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"CODE", "ABCDEFGH", "ABCDE"},
        {"NOTE", "uno due tre quattro", "uno due tre "},
        {"FISSO", "àèìòù", "àèì"}, // characters, not bytes
        {"QTA", "1234567890", "1234567890"},
    };
    press(frm.get(), Qt::Key_F8);
    ASSERT_TRUE(editing(*frm));
    for (const Case& c : cases) {
        QLineEdit* ed = typeText(row, QString::fromLatin1(c.column), QString::fromUtf8(c.typed));
        ASSERT_NE(ed, nullptr) << c.column;
        EXPECT_EQ(ed->text(), QString::fromUtf8(c.kept)) << c.column;
    }
    // Cleared just before writing, so that the empty list below proves the row was accepted
    // without a message.
    Messages::clear();
    press(frm.get(), Qt::Key_F9);
    EXPECT_FALSE(editing(*frm)) << Messages::lastText().toStdString();
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();
    const auto rows = tdb->query("select * from TLEN");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("CODE"), "ABCDE");
    EXPECT_EQ(rows[0].text("NOTE"), "uno due tre ");
    EXPECT_EQ(rows[0].text("FISSO"), QString::fromUtf8("àèì"));
    EXPECT_EQ(rows[0].integer("QTA"), 1234567890);
}

TEST_F(GridEditLengthsTest, ControlCharactersPastedIntoACellAreDroppedBeforeTheRowIsWritten) {
    frm = std::make_unique<LengthsEditor>();
    frm->setMode(EditorMode::Browse);
    showActive(frm.get());
    auto* row = part<GridEditRow>(frm.get(), "masterEditRow");
    press(frm.get(), Qt::Key_F8);
    ASSERT_TRUE(editing(*frm));
    // CODE is the primary key and cannot be null, so the row needs it to be written.
    ASSERT_NE(typeText(row, QStringLiteral("CODE"), QStringLiteral("K1")), nullptr);
    // With no text to type, this just returns the editor of the emptied cell.
    QLineEdit* ed = typeText(row, QStringLiteral("NOTE"), QString());
    ASSERT_NE(ed, nullptr);
    // The characters 0, 7, 27 and the tab must all vanish, the tab without leaving a blank, so
    // eight characters become the four of "ABCD".
    QGuiApplication::clipboard()->setText(QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(7) +
                                          QChar(27) + QStringLiteral("C\tD"));
    // Ctrl+V goes through the editor's own paste, which setting its text directly would bypass.
    QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed->text(), QStringLiteral("ABCD"));
    Messages::clear();
    press(frm.get(), Qt::Key_F9);
    EXPECT_FALSE(editing(*frm)) << Messages::lastText().toStdString();
    const auto rows = tdb->query("select NOTE from TLEN");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NOTE"), QStringLiteral("ABCD"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
