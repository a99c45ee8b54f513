/*
 * Drives the warehouse list, its card and the windows they open, then checks table TABMAG, where
 * the tests look a warehouse up by plant, code and type together. BrowseMagazzini opens the list
 * for maintenance, SelectMagazzino opens it to hand back one row. Each handler is registered
 * before the call, key or click that opens its window, and closes that window so the waiting call
 * can return. The customer picker and the stock window are reached through static hooks on the
 * form classes, which a test installs before opening the list and TearDown clears.
 */
#include "articles/forms/WarehouseList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "articles/forms/PlantList.h"
#include "articles/forms/WarehouseCard.h"
#include "partners/forms/CustomerLookup.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class WarehouseListTest : public test::DataModuleTest {
protected:
    // Starting data for the tests: one customer, two plants and a single warehouse in SEDE. P2
    // begins without warehouses, so rows found there come from the test itself.
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(QStringLiteral(
            "insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB) values ('SEDE', 'PRINCIPALE')"));
        tdb->exec(
            QStringLiteral("insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB) values ('P2', 'SECONDO')"));
        tdb->exec(QStringLiteral(
            "insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR, TG_FLAG1) "
            "values ('SEDE', 'GF-CMP', 'I', 'MAGAZZINO PRINCIPALE', 'S')"));
    }
    // The hooks are static and would outlive the test. One of them holds a reference to a local
    // variable of its test, so it must not remain set for the next.
    void TearDown() override {
        WarehouseCard::setPartyPickers({}, {});
        WarehouseList::setStockBrowser({});
        DataModuleTest::TearDown();
    }
    QString description(const char* plant, const char* code, const char* type) const {
        const auto rows =
            tdb->query(QStringLiteral("select TG_DESCR from TABMAG where TG_STABILIMENTO = ? and "
                                      "TG_CODICE_MAG = ? and TG_TIPOMAG = ?"),
                       {QString::fromLatin1(plant), QString::fromLatin1(code), QString::fromLatin1(type)});
        return rows.empty() ? QStringLiteral("<none>")
                            : rows.front().text(QStringLiteral("TG_DESCR")).trimmed();
    }
};

// Empties the field and enters the text key by key, leaving the focus there; the F9 that follows
// in some tests is therefore pressed in a field not yet left.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Trimmed value of a column in the current row, or an empty string when there is no current row.
QString current(RecordListForm* list, const char* column) {
    const db::Row* row = list->currentRecord();
    return row ? row->text(QLatin1String(column)).trimmed() : QString();
}

TEST_F(WarehouseListTest, CustomersWarehouseTakesTheCompanyNameWhateverWasTyped) {
    whenModal<WarehouseList>([&](WarehouseList* list) {
        whenModal<WarehouseCard>([](WarehouseCard* card) {
            // A new card starts as an internal warehouse, before anything is chosen.
            EXPECT_EQ(part<QComboBox>(card, "typeCombo")->currentText(), QStringLiteral("I"));
            EXPECT_EQ(part<QLineEdit>(card, "typeTextEdit")->text(), QStringLiteral("INTERNO"));
            // The plant from the plants list.
            whenModal<PlantList>([](PlantList* plants) {
                // The plants list must stand on P2 before its select button is pressed, since the
                // button returns the current row.
                ASSERT_TRUE(plants->findValue(QStringLiteral("P2")));
                QTest::mouseClick(part<QPushButton>(plants, "selectButton"), Qt::LeftButton);
            });
            // F2 returns after the plants list has closed, so both the code and the name beside it
            // can be checked at once.
            QTest::keyClick(part<QLineEdit>(card, "plantEdit"), Qt::Key_F2);
            EXPECT_EQ(part<QLineEdit>(card, "plantEdit")->text(), QStringLiteral("P2"));
            EXPECT_EQ(part<QLabel>(card, "plantNameLabel")->text(), QStringLiteral("SECONDO"));
            part<QComboBox>(card, "typeCombo")->setCurrentText(QStringLiteral("C"));
            EXPECT_EQ(part<QLineEdit>(card, "typeTextEdit")->text(), QStringLiteral("CLIENTE"));
            type(card, "codeEdit", QStringLiteral("c2"));
            type(card, "descriptionEdit", QStringLiteral("deposito rossi"));
            QTest::keyClick(part<QLineEdit>(card, "descriptionEdit"), Qt::Key_F9);
            // Valuation left blank, code no customer: the later failure is reported.
            EXPECT_EQ(Messages::lastText(), QStringLiteral("Magazzino e tipo incongruenti !"));
            // Both obstacles are now removed: a valuation is chosen and the code is that of an
            // existing customer. The description still holds the typed text, so the name found in
            // the table at the end can only come from the save.
            part<QComboBox>(card, "valuationCombo")->setCurrentText(QStringLiteral("S"));
            type(card, "codeEdit", QStringLiteral("C1"));
            QTest::keyClick(part<QLineEdit>(card, "codeEdit"), Qt::Key_F9);
        });
        QTest::mouseClick(part<QPushButton>(list, "insertButton"), Qt::LeftButton);
        // After the insertion the list stands on the new row, not on GF-CMP, which was there
        // before.
        EXPECT_EQ(current(list, "TG_CODICE_MAG"), QStringLiteral("C1"));
        EXPECT_EQ(current(list, "TG_STABILIMENTO"), QStringLiteral("P2"));
        list->reject();
    });
    BrowseMagazzini();
    EXPECT_EQ(description("P2", "C1", "C"), QStringLiteral("ROSSI SRL"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(WarehouseListTest, CodeOfACustomersWarehouseIsPickedFromTheCustomers) {
    // Only the first picker is supplied, the one the card calls for type C; the second stays
    // empty.
    WarehouseCard::setPartyPickers(
        [](QWidget* parent) { return ZoomFanacCustomer(QStringLiteral("Magazzino"), parent); }, {});
    whenModal<WarehouseList>([&](WarehouseList* list) {
        whenModal<WarehouseCard>([](WarehouseCard* card) {
            type(card, "plantEdit", QStringLiteral("SEDE"));
            // The type has to be set before the code button is pressed, because it decides where
            // the code is picked from.
            part<QComboBox>(card, "typeCombo")->setCurrentText(QStringLiteral("C"));
            part<QComboBox>(card, "valuationCombo")->setCurrentText(QStringLiteral("N"));
            // Takes the row the lookup opens on, which is C1, the customer inserted in SetUp.
            whenModal<LookupForm>([](LookupForm* zoom) { part<QAction>(zoom, "selectAction")->trigger(); });
            QTest::mouseClick(part<QToolButton>(card, "codeButton"), Qt::LeftButton);
            // The pick fills the code and the description together; neither is typed in this test.
            EXPECT_EQ(part<QLineEdit>(card, "codeEdit")->text(), QStringLiteral("C1"));
            EXPECT_EQ(part<QLineEdit>(card, "descriptionEdit")->text(), QStringLiteral("ROSSI SRL"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        });
        // F8 in the grid opens the card for a new warehouse, as the insert button does.
        QTest::keyClick(list->grid()->view(), Qt::Key_F8);
        list->reject();
    });
    BrowseMagazzini();
    EXPECT_EQ(description("SEDE", "C1", "C"), QStringLiteral("ROSSI SRL"));
}

TEST_F(WarehouseListTest, StockButtonOpensTheStockOfTheCurrentWarehouse) {
    // Declared outside the hook and filled by reference, so the values are still there after the
    // list has closed. It stays empty if the button never calls the hook.
    QStringList opened;
    WarehouseList::setStockBrowser([&opened](const QString& code, const QString& description,
                                             const QString& type, const QString& plant, QWidget*) {
        opened = {code.trimmed(), description.trimmed(), type.trimmed(), plant.trimmed()};
    });
    whenModal<WarehouseList>([&](WarehouseList* list) {
        // The button acts on the current row, so the test first makes sure which one that is.
        ASSERT_EQ(current(list, "TG_CODICE_MAG"), QStringLiteral("GF-CMP"));
        QTest::mouseClick(part<QPushButton>(list, "stockButton"), Qt::LeftButton);
        list->reject();
    });
    BrowseMagazzini();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("GF-CMP"), QStringLiteral("MAGAZZINO PRINCIPALE"),
                                   QStringLiteral("I"), QStringLiteral("SEDE")}));
}

TEST_F(WarehouseListTest, SelectListsTheWarehousesOfThePlantOfEveryTypeWhenNoTypeIsGiven) {
    tdb->exec(
        QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values "
                       "('SEDE', 'C1', 'C', 'ROSSI SRL')"));
    tdb->exec(
        QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) values "
                       "('P2', 'M2', 'I', 'SECONDO')"));
    whenModal<WarehouseList>([](WarehouseList* list) {
        // The title shows the filter in use; the type not given appears as blanks.
        EXPECT_EQ(list->windowTitle(), QStringLiteral(" Selezione Magazzino ( TIPO=    STABILIMENTO=SEDE) "));
        EXPECT_EQ(list->grid()->visibleRowCount(), 2);
        // When the list is opened to select, the stock button is disabled, unlike in
        // BrowseMagazzini.
        EXPECT_FALSE(part<QPushButton>(list, "stockButton")->isEnabled());
        // Moves to the second row. Only the plant of the result is checked, so the order of the
        // two rows does not matter.
        list->grid()->setCurrentRow(1);
        QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
    });
    const auto picked = SelectMagazzino(QString(), QStringLiteral("SEDE"));
    // Stops here when nothing was returned, since the next line reads through the optional.
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->TG_STABILIMENTO.trimmed(), QStringLiteral("SEDE"));
    whenModal<WarehouseList>([](WarehouseList* list) {
        EXPECT_EQ(list->grid()->visibleRowCount(), 1);
        list->reject();
    });
    // Closing the list without selecting gives an empty result, even though a matching warehouse
    // was listed.
    EXPECT_FALSE(SelectMagazzino(QStringLiteral("I"), QStringLiteral("P2")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
