// The class and subclass browses with their cards, and the lookups other forms call.

#include "articles/forms/ProductClassList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/util/Messages.h"
#include "articles/ProductClasses.h"
#include "articles/forms/ProductClassCard.h"
#include "articles/forms/ProductClassSubclassCard.h"
#include "articles/forms/ProductClassSubclassList.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Clears the field and then sends keys, so the text passes through the field's own input handling.
// The assertion leaves only this helper, not the test that called it.
void type(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
}

class ProductClassListTest : public DataModuleTest {
protected:
    // The browse states are shared objects that outlive a form, so they are reset; otherwise the
    // sorting or filter of an earlier test could carry over. The subclasses are spread over two
    // classes, two for VIT and one for DAD, to tell a filtered list from a full one.
    void SetUp() override {
        DataModuleTest::SetUp();
        ProductClassBrowseState() = {};
        ProductSubclassBrowseState() = {};
        tdb->exec("insert into CLASSIPROD (CODICE, DESCRIZIONE, NOTES, MOVIMENTA, TIPO) values ('VIT', "
                  "'VITI', 'S', "
                  "'S', 'A')");
        tdb->exec("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('DAD', 'DADI')");
        subclass("VIT", "TC", "TESTA CROCE");
        subclass("VIT", "TE", "TESTA ESAGONALE");
        subclass("DAD", "AU", "AUTOBLOCCANTI");
        tdb->exec("update SOTTOCLASSI set NOTES = 'DIN 7985' where CODICE = 'TC'");
    }
    void subclass(const char* classCode, const char* code, const char* description) const {
        tdb->exec(
            "insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values (?, ?, ?)",
            {QString::fromLatin1(classCode), QString::fromLatin1(code), QString::fromLatin1(description)});
    }
    // Walks the rows as the grid shows them and maps each one to its model row, so the text
    // follows the current sorting and filter, for example "TC TE". Values are joined with a blank,
    // so counting them by splitting works only for columns whose values contain none.
    static QString listed(RecordListForm* b, const char* column) {
        QStringList out;
        DataGrid* g = b->grid();
        for (int r = 0; r < g->visibleRowCount(); ++r)
            out << g->model()->raw(g->sourceRowAt(r), QString::fromLatin1(column)).toString().trimmed();
        return out.join(' ');
    }
    // The column is found by name and its position asked from the header; 5 pixels in from the
    // left edge the click falls on the title.
    static void clickTitle(RecordListForm* b, const char* column) {
        QHeaderView* h = b->grid()->view()->horizontalHeader();
        const int c = b->grid()->model()->columnIndex(QString::fromLatin1(column));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
    }
};

TEST_F(ProductClassListTest, SubclassPickListsOneClassFilteredAndShowAllListsEveryClass) {
    QString shown;
    // These flags start with the opposite of what is expected, so the checks after the call would
    // fail if the callback had not run.
    bool filtered = false;
    bool afterShowAll = true;
    QString notes;
    whenModal<ProductClassSubclassList>([&](ProductClassSubclassList* b) {
        shown = listed(b, "CODICE");
        filtered = part<QPushButton>(b, "filteredButton")->isVisible();
        // The notes view shows the notes of the current row, which is TC when the list opens.
        notes = part<QPlainTextEdit>(b, "notesView")->toPlainText();
        part<QAction>(b, "showAllAction")->trigger();
        afterShowAll = part<QPushButton>(b, "filteredButton")->isVisible();
        EXPECT_EQ(listed(b, "CODICE").split(' ').size(), 3);
        // Back to the class, and the second subclass picked.
        b->limitToClass("VIT");
        b->loadList();
        b->grid()->setCurrentRow(1);
        press(b, Qt::Key_Return);
    });
    const std::optional<records::TSOTTOCLASSIRecord> picked = SelectSottoClasse("VIT");
    EXPECT_EQ(shown, "TC TE");
    EXPECT_TRUE(filtered);
    EXPECT_EQ(notes, "DIN 7985");
    EXPECT_FALSE(afterShowAll);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->Codice.trimmed(), "TE");
    EXPECT_EQ(picked->Categoria.trimmed(), "VIT");
    EXPECT_EQ(picked->Descrizione.trimmed(), "TESTA ESAGONALE");

    // A class longer than the column lists nothing rather than failing.
    whenModal<ProductClassSubclassList>([&](ProductClassSubclassList* b) {
        EXPECT_EQ(listed(b, "CODICE"), "");
        press(b, Qt::Key_Escape);
    });
    EXPECT_FALSE(SelectSottoClasse("VITILUNGHE").has_value());
    // The overlong class must end in an empty list without any error message, so no text at all
    // may have been shown so far.
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();
}

TEST_F(ProductClassListTest, SubclassTitlesSortInPlaceAndTheSearchBoxFollows) {
    ProductClassSubclassList b(&ProductSubclassBrowseState());
    showActive(&b);
    EXPECT_EQ(b.searchEdit()->DataField(), "CODICE");
    // The two clicks are on different titles, so the second one starts CATEGORIA upwards; only the
    // third, on the same title, reverses it.
    clickTitle(&b, "CODICE");
    clickTitle(&b, "CATEGORIA");
    EXPECT_EQ(b.sortColumn(), "CATEGORIA");
    EXPECT_EQ(b.sortOrder(), Qt::AscendingOrder);
    // DAD is the lowest class code and VIT the highest, so the first row alone is enough to tell
    // the direction.
    EXPECT_EQ(listed(&b, "CATEGORIA").split(' ').first(), "DAD");
    clickTitle(&b, "CATEGORIA");
    EXPECT_EQ(b.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(listed(&b, "CATEGORIA").split(' ').first(), "VIT");
    // Not moved: the class stays the second column; the search box sits over it.
    EXPECT_EQ(b.grid()->view()->horizontalHeader()->visualIndex(1), 1);
    EXPECT_EQ(b.searchEdit()->DataField(), "CATEGORIA");
    EXPECT_EQ(b.searchEdit()->maxLength(), 11); // the class code's width, web codes included
    b.hide();
}

TEST_F(ProductClassListTest, SubclassInsertedIntoThePickedClassFromTheCard) {
    std::optional<records::TSOTTOCLASSIRecord> picked;
    // The callbacks are nested: the outer one handles the list, the inner one the card that F8
    // opens from it. Each is queued before the call or key that opens its form, since that one
    // blocks until the form is closed.
    whenModal<ProductClassSubclassList>([&](ProductClassSubclassList* b) {
        whenModal<ProductClassSubclassCard>([](ProductClassSubclassCard* card) {
            // From a list limited to one class the card inserts into that class, so the class
            // field is filled in and locked together with the button that would change it.
            EXPECT_EQ(card->mode(), CodeTableCardMode::InsertInto);
            EXPECT_FALSE(part<QLineEdit>(card, "CATEGORIA")->isEnabled());
            EXPECT_FALSE(part<QWidget>(card, "classButton")->isEnabled());
            EXPECT_EQ(part<QLineEdit>(card, "CATEGORIA")->text(), "VIT");
            // The class is already there, so the first thing missing is the subclass code, and the
            // card stays open for it.
            press(card, Qt::Key_F9);
            EXPECT_EQ(Messages::lastText(), " Sottoclasse errato !");
            type(card, "CODICE", "tb");
            type(card, "DESCRIZIONE", "testa bombata");
            press(card, Qt::Key_F9);
        });
        press(b, Qt::Key_F8);
        // When the card closes the list has been reloaded and stands on the new row, so Return
        // picks TB without any movement.
        EXPECT_EQ(b->grid()->currentValue("CODICE").toString().trimmed(), "TB");
        press(b, Qt::Key_Return);
    });
    picked = SelectSottoClasse("VIT");
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->Codice.trimmed(), "TB");
    // Checks the table as well, because the list could show the row without it having been stored.
    // The description was typed in lower case and must be in capitals.
    const auto rows =
        tdb->query("select DESCRIZIONE, UTENTE from SOTTOCLASSI where CATEGORIA = 'VIT' and CODICE = 'TB'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("DESCRIZIONE").trimmed(), "TESTA BOMBATA");
    EXPECT_EQ(rows[0].text("UTENTE").trimmed(), "USER");
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ProductClassListTest, ClassCardInsertsWithItsDefaultsAndChangesAfterModify) {
    // Shown without its own modal loop, so the test drives the list directly and needs callbacks
    // only for the cards.
    ProductClassList b(&ProductClassBrowseState());
    showActive(&b);
    whenModal<ProductClassCard>([](ProductClassCard* card) {
        EXPECT_EQ(card->windowTitle(), "Classe prodotto");
        EXPECT_EQ(part<QLineEdit>(card, "UTENTE")->text(), "USER");
        // Both empty: the last failing check speaks.
        press(card, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), " Descrizione errato !");
        // With the description filled in, the check on the code is the only one still failing, so
        // its message comes through.
        type(card, "DESCRIZIONE", "rondelle");
        press(card, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), " Codice errato !");
        type(card, "CODICE", "ron");
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F8);
    EXPECT_EQ(b.grid()->currentValue("CODICE").toString().trimmed(), "RON");
    // TIPO and CODSOT were not touched in the card, so these columns show what it writes for
    // untouched fields.
    const auto rows = tdb->query("select TIPO, CODSOT, UTENTE, DATAREG from CLASSIPROD where CODICE = 'RON'");
    ASSERT_EQ(rows.size(), 1u);
    // One blank, not NULL.
    EXPECT_FALSE(rows[0].isNull("TIPO"));
    EXPECT_FALSE(rows[0].isNull("CODSOT"));
    EXPECT_EQ(rows[0].text("UTENTE").trimmed(), "USER");
    EXPECT_FALSE(rows[0].isNull("DATAREG"));

    // F9: the card shows the class; its F9 turns to modification with the code locked.
    b.locate({QStringLiteral("VIT")});
    // The insertion above left error texts behind; without this the check for an empty message
    // list after the modification would fail.
    Messages::clear();
    whenModal<ProductClassCard>([](ProductClassCard* card) {
        EXPECT_FALSE(part<QLineEdit>(card, "DESCRIZIONE")->isEnabled());
        EXPECT_EQ(part<QLineEdit>(card, "DESCRIZIONE")->text(), "VITI");
        // In the reading card the first F9 only changes the mode and stores nothing; the second
        // one, after typing, saves and closes.
        press(card, Qt::Key_F9);
        EXPECT_EQ(card->mode(), CodeTableCardMode::Modify);
        EXPECT_FALSE(part<QLineEdit>(card, "CODICE")->isEnabled());
        type(card, "DESCRIZIONE", "viti inox");
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F9);
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join('|').toStdString();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(b.grid()->currentValue("CODICE").toString().trimmed(), "VIT");
    const auto changed = tdb->query("select DESCRIZIONE, NOTES from CLASSIPROD where CODICE = 'VIT'");
    EXPECT_EQ(changed.at(0).text("DESCRIZIONE").trimmed(), "VITI INOX");
    // The notes were not edited, so the seeded "S" must survive the update of the description.
    EXPECT_EQ(changed.at(0).text("NOTES").trimmed(), "S");

    // The class browse deletes a class whatever its subclasses.
    Messages::setNextAnswer(Messages::Answer::Yes);
    // VIT still has TC and TE at this point. The class editor would refuse this deletion; this
    // list goes ahead once the question is answered with Yes.
    press(&b, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(tdb->query("select 1 from CLASSIPROD where CODICE = 'VIT'").empty());
    b.hide();
}

TEST_F(ProductClassListTest, LookupsOfClassesAndSubclasses) {
    const std::optional<TClassiProdRecord> vit = GetClasse(*dm, "VIT");
    ASSERT_TRUE(vit.has_value());
    EXPECT_EQ(vit->Descrizione.trimmed(), "VITI");
    EXPECT_EQ(vit->Movimenta.trimmed(), "S");
    // Finding no class is an ordinary result, not an error. The list covers an unknown code, the
    // right code in the wrong case, since the lookup does not raise it to capitals, an empty code
    // and one longer than the column.
    for (const char* missing : {"XXX", "vit", "", "VITILUNGHISSIME"})
        EXPECT_FALSE(GetClasse(*dm, QString::fromLatin1(missing)).has_value()) << missing;
    const auto te = GetSottoClasse(*dm, "VIT", "TE");
    ASSERT_TRUE(te.has_value());
    EXPECT_EQ(te->Descrizione.trimmed(), "TESTA ESAGONALE");
    // TE exists, but only under VIT, so a subclass is found by class and code together and not by
    // its code alone.
    EXPECT_FALSE(GetSottoClasse(*dm, "DAD", "TE").has_value());
    // Blanks around the class code are ignored here.
    EXPECT_TRUE(HasSottoClassi(*dm, " VIT "));
    // A class without subclasses is needed for the negative case, as both seeded classes have
    // some.
    tdb->exec("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('NUO', 'NUOVA')");
    EXPECT_FALSE(HasSottoClassi(*dm, "NUO"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
