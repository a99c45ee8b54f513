// The picker of the articles under their minimum stock: every row chosen at the start, a double
// click taking a key out or back (the same key in any case is one choice), and "&Conferma "
// refused with nothing chosen.
#include "warehouse/forms/UnderMinimumPicker.h"

#include "app/util/Messages.h"

#include "support/FormDriver.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Builds one row per code, in the given order, with all the rows sharing one column set. Codes are
// kept as written, so "VITE" and "vite" make two rows whose keys differ only in case. The figures
// are the same on each row: 2 against a minimum of 10, which leaves 8 in SCOPERTO. An empty list
// gives no rows.
std::vector<db::Row> underMinimum(const QStringList& codes) {
    const auto columns = std::make_shared<const db::Columns>(
        QStringList{QStringLiteral("CODICEART"), QStringLiteral("DESCART"), QStringLiteral("QTAINGIAC"),
                    QStringLiteral("MINSCORTA"), QStringLiteral("MAXSCORTA"), QStringLiteral("SCOPERTO")});
    std::vector<db::Row> rows;
    for (const QString& code : codes)
        rows.emplace_back(columns, std::vector<QVariant>{
                                       code, code + QStringLiteral(" M6"), QVariant::fromValue(Decimal(2)),
                                       QVariant::fromValue(Decimal(10)), QVariant::fromValue(Decimal(50)),
                                       QVariant::fromValue(Decimal(8))});
    return rows;
}

class UnderMinimumPickerTest : public ::testing::Test {
protected:
    // The last message is read through a static call, so a text left by an earlier test could
    // satisfy a check here.
    void SetUp() override { Messages::clear(); }
};

TEST_F(UnderMinimumPickerTest, EveryRowStartsChosenAndADoubleClickTogglesItsKey) {
    // Three rows but two keys: rows 0 and 2 differ only in case.
    UnderMinimumPicker picker(
        QStringLiteral("LISTA ARTICOLI SOTTOSCORTA PER MAGAZZINO GF-CMP"),
        underMinimum({QStringLiteral("VITE"), QStringLiteral("DADO"), QStringLiteral("vite")}));
    EXPECT_EQ(part<QLabel>(&picker, "titleLabel")->text(),
              QStringLiteral("LISTA ARTICOLI SOTTOSCORTA PER MAGAZZINO GF-CMP"));
    QTableWidget* grid = picker.grid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("2.00"));
    // The same key twice is one choice.
    EXPECT_EQ(picker.chosen(), (QStringList{QStringLiteral("VITE"), QStringLiteral("DADO")}));
    // Row 2 is "vite", absent from chosen() in that spelling, yet it is grey: the mark follows the
    // key, not the row.
    EXPECT_EQ(grid->item(2, 0)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    // Toggling either row of the key toggles both; back in, it goes to the end.
    picker.toggle(2);
    EXPECT_EQ(picker.chosen(), QStringList{QStringLiteral("DADO")});
    // Row 0 was not the one toggled, but it loses its background because it shares the key.
    EXPECT_EQ(grid->item(0, 0)->background().style(), Qt::NoBrush);
    picker.toggle(0);
    // List equality compares order too, so this also checks that VITE came back after DADO.
    EXPECT_EQ(picker.chosen(), (QStringList{QStringLiteral("DADO"), QStringLiteral("VITE")}));

    part<QPushButton>(&picker, "chooseNoneButton")->click();
    picker.accept();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Attenzione ! Nessun articolo selezionato"));
    // A dialog that was accepted would give 1 here, so 0 shows that the refusal did not close it
    // as confirmed.
    EXPECT_EQ(picker.result(), 0);
    // Choosing all goes back to row order, VITE then DADO, and drops the order left by the
    // toggles.
    part<QPushButton>(&picker, "chooseAllButton")->click();
    EXPECT_EQ(picker.chosen(), (QStringList{QStringLiteral("VITE"), QStringLiteral("DADO")}));
}

TEST_F(UnderMinimumPickerTest, ConfirmingAtOnceGivesEveryKeyAndAnEmptyListNone) {
    // The handler is set before SelectRows, which returns only once its dialog has been closed.
    whenModal<UnderMinimumPicker>(
        [](UnderMinimumPicker* p) { part<QPushButton>(p, "confirmButton")->click(); });
    EXPECT_EQ(UnderMinimumPicker::SelectRows(QStringLiteral("LISTA"),
                                             underMinimum({QStringLiteral("VITE"), QStringLiteral("DADO")})),
              (QStringList{QStringLiteral("VITE"), QStringLiteral("DADO")}));
    whenModal<UnderMinimumPicker>([](UnderMinimumPicker* p) {
        EXPECT_EQ(p->grid()->rowCount(), 0);
        part<QPushButton>(p, "confirmButton")->click();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Attenzione ! Nessun articolo selezionato"));
        // The refused confirmation leaves the dialog open, so it has to be cancelled for
        // SelectRows to return.
        part<QPushButton>(p, "cancelButton")->click();
    });
    // Cancelling gives no value at all, which a caller can tell from a list of keys.
    EXPECT_FALSE(UnderMinimumPicker::SelectRows(QStringLiteral("LISTA"), {}).has_value());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
