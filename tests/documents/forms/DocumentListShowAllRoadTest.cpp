// The lists of documents an operator reads with "&Visualizza" after choosing their filters, opened
// from the main menu: "Lista Documenti > Emessi (Tutti)", "Lista documenti di carico" and the
// goods in transit, exported and imported. "Visualizza tutto" before "Visualizza", or after a
// filter changed, reads nothing and says nothing; after it, the list shown is read again.
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "orders/forms/IssuedDocumentList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class DocumentListShowAllRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwProduzione = true;
        Settings().SwDepositi = true;
        workInEuro();
        openMainWindow(true);
        w->ApplyModuleSwitches();
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SPA', 'N')",
              "insert into FTESS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, NAZIONALITA) values "
              "('DDT', 'C1', '2026-03-02', '1', 'N', 'N')"});
        Messages::clear();
    }

    // "Visualizza tutto", the list's command (these lists have no popup of their own on the grid).
    static void showAll(RecordListForm* list) {
        Messages::clear();
        part<QAction>(list, "showAllAction")->trigger();
    }
    static std::string said() { return Messages::shownTexts().join(L(" | ")).toStdString(); }
    void runMenu(const char* name) {
        QAction* item = w->menuItem(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << name;
        item->trigger();
    }
};

TEST_F(DocumentListShowAllRoad, ShowAllReadsOnlyTheListShown) {
    // The issued documents: nothing ticked, then DDT shown, then a date changed.
    bool issued = false;
    whenModal<IssuedDocumentList>([&](IssuedDocumentList* list) {
        const QString waiting = part<QLabel>(list->grid(), "emptyLabel")->text();
        showAll(list);
        EXPECT_TRUE(Messages::shownTexts().isEmpty()) << said();
        EXPECT_FALSE(list->grid()->isOpen());
        EXPECT_EQ(part<QLabel>(list->grid(), "emptyLabel")->text(), waiting);

        ASSERT_TRUE(list->checkType(L("DDT")));
        showAll(list);
        EXPECT_TRUE(Messages::shownTexts().isEmpty()) << said();
        EXPECT_FALSE(list->grid()->isOpen());
        click(list, "BVisualizza");
        ASSERT_EQ(list->grid()->visibleRowCount(), 1) << Messages::lastText().toStdString();
        showAll(list);
        EXPECT_TRUE(Messages::shownTexts().isEmpty()) << said();
        ASSERT_EQ(list->grid()->visibleRowCount(), 1);
        EXPECT_EQ(list->grid()->currentRecord()->text(L("N_DOCUMENTO")).trimmed(), L("1"));
        EXPECT_EQ(part<QLineEdit>(list, "edDocVis")->text(), L("1"));

        part<QDateEdit>(list, "DateTimePickerDA")->setDate(QDate(2026, 3, 5));
        EXPECT_FALSE(list->grid()->isOpen());
        showAll(list);
        EXPECT_TRUE(Messages::shownTexts().isEmpty()) << said();
        EXPECT_FALSE(list->grid()->isOpen());
        issued = true;
        list->reject();
    });
    runMenu("Emessi1");
    EXPECT_TRUE(issued);

    // The other lists of the same kind, before "Visualizza".
    for (const auto& [item, form] :
         {std::pair{"ListaDocumentidiCarico1", "FDOKOENT"}, std::pair{"Esportazioni1", "FMERTRANS"},
          std::pair{"Importazioni1", "FMERIMPO"}}) {
        SCOPED_TRACE(item);
        bool shown = false;
        whenModalNamed(L(form), [&](QDialog* d) {
            auto* list = dynamic_cast<RecordListForm*>(d);
            ASSERT_NE(list, nullptr);
            showAll(list);
            EXPECT_TRUE(Messages::shownTexts().isEmpty()) << said();
            EXPECT_FALSE(list->grid()->isOpen());
            shown = true;
            d->reject();
        });
        runMenu(item);
        EXPECT_TRUE(shown);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
