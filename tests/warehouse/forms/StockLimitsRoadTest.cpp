// Stock limits per warehouse and the stock per warehouse as an operator reaches them: a limit
// row added for one warehouse from the article's limit list (picker, card, two confirmations of
// zero quantities), then Magazzino > Giacenze > Per Magazzino listing both warehouses, each
// judged by its own limits, with a balance adjusted and one deleted; the stock of one warehouse
// from the warehouse list's "&Giacenze"; the class and subclass picked from their lists (F2 and
// "...") to narrow the stock.
#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/forms/ProductClassList.h"
#include "articles/forms/ProductClassSubclassList.h"
#include "articles/forms/WarehouseList.h"
#include "warehouse/StockPosting.h"
#include "warehouse/forms/StockLimitCard.h"
#include "warehouse/forms/StockLimitList.h"
#include "warehouse/forms/StockLimitPicker.h"
#include "warehouse/forms/WarehouseStockForm.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class StockLimitsRoad : public ProgramWindowTest {
protected:
    void beforeWindow() override { Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        // The plant, its two warehouses and an article, as their cards write them.
        tdb->exec(QStringLiteral(
            "insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB, SB_FLAG2) values ('SEDE', 'SEDE', 0)"));
        for (const char* code : {"GF-CMP", "GF-CMP2"})
            tdb->exec(
                QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) "
                               "values ('SEDE', ?, 'I', ?)"),
                {QLatin1String(code), QStringLiteral("MAGAZZINO ") + QLatin1String(code)});
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MINSCORTA, MAXSCORTA) "
                                 "values ('VITE', 'VITE M6', 'C', 100, 500)"));
        for (const char* code : {"GF-CMP", "GF-CMP2"})
            ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("VITE"), QLatin1String(code),
                                             QStringLiteral("I"), Decimal(40)),
                      QString());
        Messages::clear();
    }
};

TEST_F(StockLimitsRoad, ALimitForOneWarehouseLeavesTheOtherToTheArticleMaster) {
    // The article's limit list: INS, tick GF-CMP2, both quantities left at 0 and confirmed.
    whenModal<StockLimitList>([](StockLimitList* list) {
        EXPECT_FALSE(list->hasRows());
        whenModal<StockLimitPicker>([](StockLimitPicker* picker) {
            QListWidget* internal = picker->internalList();
            ASSERT_EQ(internal->count(), 2);
            internal->item(1)->setCheckState(Qt::Checked);
            EXPECT_TRUE(internal->item(1)->text().startsWith(QStringLiteral("I:GF-CMP2 ")));
            picker->accept();
        });
        whenModal<StockLimitCard>([](StockLimitCard* card) {
            part<QLineEdit>(card, "MINSCORTA")->setText(QStringLiteral("0"));
            part<QLineEdit>(card, "MAXSCORTA")->setText(QStringLiteral("0"));
            Messages::setNextAnswer(Messages::Answer::Yes);
            Messages::setNextAnswer(Messages::Answer::Yes);
            part<QPushButton>(card, "confirmButton")->click();
        });
        press(list, Qt::Key_Insert);
        EXPECT_TRUE(list->hasRows());
        list->reject();
    });
    ShowScorteArticolo(QStringLiteral("VITE"), QStringLiteral("VITE M6"), w.get());
    EXPECT_TRUE(
        Messages::shownTexts().contains(QStringLiteral("Attenzione! Qta di Riordino  a 0 ! Confermare?")));
    EXPECT_TRUE(
        Messages::shownTexts().contains(QStringLiteral("Attenzione! Scorta Minima a 0 ! Confermare?")));
    ASSERT_EQ(dm->ReadRows(QStringLiteral("select 1 from FSCXMAG where codmag = 'GF-CMP2'")).size(), 1u);
    // The balance row was there: no second one.
    EXPECT_EQ(dm->ReadRows(QStringLiteral("select 1 from SALDIMAG where sa_codice_art = 'VITE'")).size(), 2u);

    QAction* item = w->menuItem(QStringLiteral("Permagazzino1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    bool seen = false;
    whenModal<WarehouseStockForm>([&seen](WarehouseStockForm* f) {
        // GF-CMP is there: only the warehouses starting with it are ticked, here both.
        EXPECT_EQ(f->selection().warehouses.size(), 2u);
        part<QPushButton>(f, "showButton")->click();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Nessun tipo articolo selezionato !!"));
        part<QPushButton>(f, "typesAllButton")->click();
        part<QRadioButton>(f, "underMinimumRadio")->click();
        part<QPushButton>(f, "showButton")->click();
        // Under the minimum only in GF-CMP (article master's 100); GF-CMP2's own minimum is 0.
        QueryTableModel* m = f->grid()->model();
        ASSERT_EQ(m->rowCountLoaded(), 1);
        EXPECT_EQ(m->row(0).text(QStringLiteral("SA_CODICE_MAG")).trimmed(), QStringLiteral("GF-CMP"));
        EXPECT_EQ(m->row(0).decimal(QStringLiteral("SCOPERTO")), Decimal(60));
        // The adding actions need one warehouse: refused with the long message.
        part<QPushButton>(f, "addArticleButton")->click();
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Per inserire nuovi articoli")));
        // Adjust the balance to 70 through Enter on the row.
        whenModal<QuantityDialog>([](QuantityDialog* d) {
            d->findChild<QLineEdit*>()->setText(QStringLiteral("70"));
            d->accept();
        });
        f->grid()->view()->setFocus();
        QTest::keyClick(f->grid()->view(), Qt::Key_Return);
        // 70 is no longer under 100... still under: 30 short.
        ASSERT_EQ(f->grid()->model()->rowCountLoaded(), 1);
        EXPECT_EQ(f->grid()->model()->row(0).decimal(QStringLiteral("SCOPERTO")), Decimal(30));
        // Delete the balance row (stock or not) after Yes.
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(f, "deleteBalanceButton")->click();
        EXPECT_EQ(f->grid()->model()->rowCountLoaded(), 0);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di RIposizionamento 001"));
        seen = true;
        part<QPushButton>(f, "closeButton")->click();
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(
        dm->ReadRows(QStringLiteral("select 1 from SALDIMAG where sa_codice_mag = 'GF-CMP'")).empty());
    // The adjustment left its movement: two adjustments at start, one more here.
    EXPECT_EQ(dm->ReadRows(QStringLiteral("select 1 from FMOVI")).size(), 3u);
}

// The same plant, with two classes, a subclass and a second article, as the class cards and the
// article cards write them.
class WarehouseStockRoad : public StockLimitsRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StockLimitsRoad::SetUp());
        tdb->exec(QStringLiteral("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('VIT', 'VITERIA')"));
        tdb->exec(QStringLiteral("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('DAD', 'DADI')"));
        tdb->exec(QStringLiteral("insert into SOTTOCLASSI (CODICE, CATEGORIA, DESCRIZIONE) values ('INOX', "
                                 "'VIT', 'ACCIAIO INOX')"));
        tdb->exec(QStringLiteral(
            "update FART2 set CLASSEPROD = 'VIT', SOTTOCLASSE = 'INOX' where CODART = 'VITE'"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, CLASSEPROD) "
                                 "values ('DADO', 'DADO M6', 'C', 'DAD')"));
        for (const char* warehouse : {"GF-CMP", "GF-CMP2"})
            ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("DADO"), QLatin1String(warehouse),
                                             QStringLiteral("I"), Decimal(40)),
                      QString());
        Messages::clear();
    }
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
    bool seen = false;
    whenModal<WarehouseList>([&seen](WarehouseList* list) {
        DataGrid* g = list->grid();
        for (int r = 0; r < g->visibleRowCount(); ++r) {
            g->setCurrentRow(r);
            if (list->currentRecord()->text(QStringLiteral("TG_CODICE_MAG")).trimmed() ==
                QLatin1String("GF-CMP2"))
                break;
        }
        whenModal<WarehouseStockForm>([&seen](WarehouseStockForm* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Giacenze articolo per Magazzino: MAGAZZINO GF-CMP2"));
            EXPECT_FALSE(part<QTabWidget>(f, "pages")->isTabVisible(0));
            EXPECT_TRUE(f->listOpen());
            EXPECT_EQ(listed(f),
                      (QStringList{QStringLiteral("GF-CMP2/DADO"), QStringLiteral("GF-CMP2/VITE")}));
            seen = true;
            part<QPushButton>(f, "closeButton")->click();
        });
        QTest::mouseClick(part<QPushButton>(list, "stockButton"), Qt::LeftButton);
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
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Giacenze  Articolo  per Magazzino"));
        auto* classEdit = part<QLineEdit>(f, "classEdit");
        auto* subClassEdit = part<QLineEdit>(f, "subClassEdit");
        // A subclass needs its class first.
        QTest::mouseClick(part<QToolButton>(f, "subClassButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Classe Prodotto richiesta"));
        EXPECT_EQ(f->focusWidget(), classEdit);
        // F2 on the class: its list, the class picked with its description.
        whenModal<ProductClassList>([](ProductClassList* list) {
            DataGrid* g = list->grid();
            for (int r = 0; r < g->visibleRowCount(); ++r) {
                g->setCurrentRow(r);
                if (list->currentRecord()->text(QStringLiteral("CODICE")).trimmed() == QLatin1String("VIT"))
                    break;
            }
            QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
        });
        QTest::keyClick(classEdit, Qt::Key_F2);
        EXPECT_EQ(classEdit->text(), QStringLiteral("VIT"));
        EXPECT_EQ(part<QLabel>(f, "classDescription")->text(), QStringLiteral("VITERIA"));
        // "..." on the subclass: the subclasses of that class.
        whenModal<ProductClassSubclassList>([](ProductClassSubclassList* list) {
            EXPECT_EQ(list->selectedClass(), QStringLiteral("VIT"));
            QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QToolButton>(f, "subClassButton"), Qt::LeftButton);
        EXPECT_EQ(subClassEdit->text(), QStringLiteral("INOX"));
        EXPECT_EQ(part<QLabel>(f, "subClassDescription")->text(), QStringLiteral("ACCIAIO INOX"));
        // Only the class's articles are listed.
        part<QPushButton>(f, "typesAllButton")->click();
        part<QPushButton>(f, "showButton")->click();
        EXPECT_EQ(listed(f), (QStringList{QStringLiteral("GF-CMP/VITE"), QStringLiteral("GF-CMP2/VITE")}));
        // A class typed shows its description as it is typed; an unknown one none.
        classEdit->setFocus();
        classEdit->clear();
        QTest::keyClicks(classEdit, QStringLiteral("dad"));
        EXPECT_EQ(part<QLabel>(f, "classDescription")->text(), QStringLiteral("DADI"));
        EXPECT_FALSE(f->listOpen());
        QTest::keyClicks(classEdit, QStringLiteral("x"));
        EXPECT_TRUE(part<QLabel>(f, "classDescription")->text().isEmpty());
        seen = true;
        f->reject();
    });
    item->trigger();
    EXPECT_TRUE(seen);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
