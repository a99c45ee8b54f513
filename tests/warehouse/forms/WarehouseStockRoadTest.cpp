// The stock per warehouse as an operator reaches it: from the warehouse list's "&Giacenze" on the
// warehouse in focus, loaded at once; from the menu with the class and subclass picked from
// their lists (F2 and "...") to narrow the list.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/forms/ProductClassList.h"
#include "articles/forms/ProductClassSubclassList.h"
#include "articles/forms/WarehouseList.h"
#include "warehouse/StockPosting.h"
#include "warehouse/forms/WarehouseStockForm.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Opens the program's window over a small stock of known content: two articles in each of two
// warehouses, so four rows in all. Each test reaches the stock form through a menu item and
// compares what listed() reads from its grid with the part of those four rows that should remain.
class WarehouseStockRoad : public ProgramWindowTest {
protected:
    // A fixed time keeps whatever reads the program's clock independent of the day the tests are
    // run.
    void beforeWindow() override { Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); }
    void SetUp() override {
        // A fatal failure inside the base SetUp returns only from that function; the macro also
        // stops this one, before it uses a database that may not be there.
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        // A plant with two warehouses, two classes, a subclass and two articles in stock in both.
        tdb->exec(QStringLiteral(
            "insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB, SB_FLAG2) values ('SEDE', 'SEDE', 0)"));
        // The code is bound twice, as the key and inside the description: GF-CMP2 becomes
        // "MAGAZZINO GF-CMP2", the text the first test expects in the window title.
        for (const char* code : {"GF-CMP", "GF-CMP2"})
            tdb->exec(
                QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) "
                               "values ('SEDE', ?, 'I', ?)"),
                {QLatin1String(code), QStringLiteral("MAGAZZINO ") + QLatin1String(code)});
        tdb->exec(QStringLiteral("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('VIT', 'VITERIA')"));
        tdb->exec(QStringLiteral("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('DAD', 'DADI')"));
        // CATEGORIA ties the subclass to its class, so INOX belongs to VIT.
        tdb->exec(QStringLiteral("insert into SOTTOCLASSI (CODICE, CATEGORIA, DESCRIZIONE) values ('INOX', "
                                 "'VIT', 'ACCIAIO INOX')"));
        tdb->exec(
            QStringLiteral("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, CLASSEPROD, SOTTOCLASSE) "
                           "values ('VITE', 'VITE M6', 'C', 'VIT', 'INOX')"));
        // DADO is in the other class and has no subclass, so a list narrowed to VIT must leave it
        // out.
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, CLASSEPROD) "
                                 "values ('DADO', 'DADO M6', 'C', 'DAD')"));
        // Four postings of 40, one for each article and warehouse pair. An empty string means the
        // posting succeeded; otherwise the returned text is shown in the failure.
        for (const char* article : {"VITE", "DADO"})
            for (const char* warehouse : {"GF-CMP", "GF-CMP2"})
                ASSERT_EQ(PostStockAdjustmentQty(*dm, QLatin1String(article), QLatin1String(warehouse),
                                                 QStringLiteral("I"), Decimal(40)),
                          QString());
        Messages::clear();
    }
    // Gives the loaded rows as "warehouse/article", for example "GF-CMP2/DADO". Both codes are
    // trimmed so that padding does not affect the comparison, and the result is sorted so that the
    // order of the grid does not matter.
    static QStringList listed(WarehouseStockForm* f) {
        QStringList rows;
        QueryTableModel* m = f->grid()->model();
        for (int r = 0; r < m->rowCountLoaded(); ++r)
            rows << m->row(r).text(QStringLiteral("SA_CODICE_MAG")).trimmed() + QLatin1Char('/') +
                        m->row(r).text(QStringLiteral("SA_CODICE_ART")).trimmed();
        rows.sort();
        return rows;
    }
};

TEST_F(WarehouseStockRoad, TheWarehouseListOpensTheStockOfItsWarehouseLoadedAtOnce) {
    QAction* item = w->menuItem(QStringLiteral("Magazzini1"));
    ASSERT_NE(item, nullptr);
    // The checks run inside the handlers, so a window that never opened would skip them silently;
    // this flag turns that into a failure.
    bool seen = false;
    whenModal<WarehouseList>([&seen](WarehouseList* list) {
        DataGrid* g = list->grid();
        // Moves the focus down until the current record is GF-CMP2. If no row matched, the focus
        // would stay on the last one and the title check would have to catch it.
        for (int r = 0; r < g->visibleRowCount(); ++r) {
            g->setCurrentRow(r);
            if (list->currentRecord()->text(QStringLiteral("TG_CODICE_MAG")).trimmed() ==
                QLatin1String("GF-CMP2"))
                break;
        }
        // Set before the button is clicked, because the click does not return until the stock form
        // it opens is closed.
        whenModal<WarehouseStockForm>([&seen](WarehouseStockForm* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Giacenze articolo per Magazzino: MAGAZZINO GF-CMP2"));
            EXPECT_FALSE(part<QTabWidget>(f, "pages")->isTabVisible(0));
            // Nothing here has pressed "showButton", so an open list means the form loaded it by
            // itself.
            EXPECT_TRUE(f->listOpen());
            // Two of the four rows: those of GF-CMP are left out.
            EXPECT_EQ(listed(f),
                      (QStringList{QStringLiteral("GF-CMP2/DADO"), QStringLiteral("GF-CMP2/VITE")}));
            seen = true;
            part<QPushButton>(f, "closeButton")->click();
        });
        QTest::mouseClick(part<QPushButton>(list, "stockButton"), Qt::LeftButton);
        // The list is still open after the stock form closes; rejecting it lets the menu action
        // return.
        list->reject();
    });
    item->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(WarehouseStockRoad, ClassAndSubclassArePickedFromTheirListsToNarrowTheStock) {
    QAction* item = w->menuItem(QStringLiteral("Permagazzino1"));
    ASSERT_NE(item, nullptr);
    bool seen = false;
    whenModal<WarehouseStockForm>([&seen](WarehouseStockForm* f) {
        // Opened from the menu, the form has no warehouse in its title, unlike the one opened from
        // the warehouse list.
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Giacenze  Articolo  per Magazzino"));
        auto* classEdit = part<QLineEdit>(f, "classEdit");
        auto* subClassEdit = part<QLineEdit>(f, "subClassEdit");
        // A subclass needs its class first.
        QTest::mouseClick(part<QToolButton>(f, "subClassButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Classe Prodotto richiesta"));
        // The refusal also moves the focus to the field that must be filled first. focusWidget()
        // is asked of the form itself, so the answer does not depend on its window being the
        // active one.
        EXPECT_EQ(f->focusWidget(), classEdit);
        // F2 on the class: its list, the class picked with its description.
        whenModal<ProductClassList>([](ProductClassList* list) {
            DataGrid* g = list->grid();
            // Both classes are in this list, so the row of VIT has to be looked for before it is
            // selected.
            for (int r = 0; r < g->visibleRowCount(); ++r) {
                g->setCurrentRow(r);
                if (list->currentRecord()->text(QStringLiteral("CODICE")).trimmed() == QLatin1String("VIT"))
                    break;
            }
            QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
        });
        // The key press returns only after the list has closed, so the field can be checked
        // straight away.
        QTest::keyClick(classEdit, Qt::Key_F2);
        EXPECT_EQ(classEdit->text(), QStringLiteral("VIT"));
        EXPECT_EQ(part<QLabel>(f, "classDescription")->text(), QStringLiteral("VITERIA"));
        // "..." on the subclass: the subclasses of that class.
        whenModal<ProductClassSubclassList>([](ProductClassSubclassList* list) {
            // The list received its class from the form: nothing was chosen in it by the test.
            EXPECT_EQ(list->selectedClass(), QStringLiteral("VIT"));
            // No search for a row is needed: INOX is the one subclass the fixture adds.
            QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QToolButton>(f, "subClassButton"), Qt::LeftButton);
        EXPECT_EQ(subClassEdit->text(), QStringLiteral("INOX"));
        EXPECT_EQ(part<QLabel>(f, "subClassDescription")->text(), QStringLiteral("ACCIAIO INOX"));
        // Only the class's articles are listed.
        part<QPushButton>(f, "typesAllButton")->click();
        part<QPushButton>(f, "showButton")->click();
        // VIT and INOX fit VITE alone, which is in stock in both warehouses, so two of the four
        // rows remain.
        EXPECT_EQ(listed(f), (QStringList{QStringLiteral("GF-CMP/VITE"), QStringLiteral("GF-CMP2/VITE")}));
        // A class typed shows its description as it is typed; an unknown one none.
        classEdit->setFocus();
        classEdit->clear();
        // Typed in lower case on purpose: "dad" must still find the class stored as DAD.
        QTest::keyClicks(classEdit, QStringLiteral("dad"));
        EXPECT_EQ(part<QLabel>(f, "classDescription")->text(), QStringLiteral("DADI"));
        // The rows shown were those of VIT, so changing the class closes the list until it is
        // asked for again.
        EXPECT_FALSE(f->listOpen());
        // The field now holds "dadx", which matches no class, and the description of DAD must not
        // linger.
        QTest::keyClicks(classEdit, QStringLiteral("x"));
        EXPECT_TRUE(part<QLabel>(f, "classDescription")->text().isEmpty());
        seen = true;
        // Closes the form so that the menu action below can return.
        f->reject();
    });
    item->trigger();
    EXPECT_TRUE(seen);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
