// Where a component is used: its parents valid today, climbing up and back.

#include "articles/forms/BomWhereUsedList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Checks the list that answers which parents use a component. The fixture stores a small
// structure: VITE is used in TELAIO, CARRELLO and VECCHIO, and TELAIO is used in CARRELLO. With
// the clock fixed, the test opens the list on VITE, climbs to a parent and comes back, reading
// code, depth and rows at each stop.
const QDate Today(2026, 6, 15);

class BomWhereUsedListTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
        for (const char* c : {"VITE", "TELAIO", "CARRELLO", "VECCHIO"})
            tdb->exec("insert into FART2 (CODART, DESCART) values (?, ?)", {c, QString("DESC ") + c});
        line("TELAIO", "VITE", "4999-01-01");
        line("CARRELLO", "VITE", "4999-01-01");
        // This use ended on 1 June, two weeks before the fixed day, so VECCHIO must not appear
        // among the parents.
        line("VECCHIO", "VITE", "2026-06-01");
        line("CARRELLO", "TELAIO", "4999-01-01");
    }
    // The form is closed and destroyed before the clock and the base class are taken down.
    void TearDown() override {
        if (frm) {
            frm->hide();
            frm.reset();
        }
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // Only the end of validity varies; each use starts in 2020 and has sequence 1.
    void line(const char* parent, const char* component, const char* to) {
        tdb->exec("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, "
                  "DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values (?, ?, 1, 1, '2020-01-01', ?)",
                  {parent, component, to});
    }
    QStringList parents() const {
        QStringList out;
        DataGrid* g = frm->lines();
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->row(r).text("DB_CODICE_PADRE").trimmed();
        return out;
    }
    std::unique_ptr<BomWhereUsedList> frm;
};

TEST_F(BomWhereUsedListTest, TheValidParentsAndTheClimbUpAndBack) {
    frm = std::make_unique<BomWhereUsedList>();
    frm->prepare("VITE", "DESC VITE");
    showActive(frm.get());
    EXPECT_EQ(frm->bandCaption(), "IMPLOSIONE DISTINTA COMPONENTE :DESC VITE   (VITE) ");
    // The parents come ordered by code, not as inserted, since TELAIO was stored first.
    EXPECT_EQ(parents(), (QStringList{"CARRELLO", "TELAIO"}));
    // Going back with nothing climbed leaves the list on VITE.
    frm->back();
    EXPECT_EQ(frm->currentCode(), "VITE");
    // Row 1 is TELAIO, so climbing shows its own parent, CARRELLO.
    frm->lines()->setCurrentRow(1);
    frm->climb();
    EXPECT_EQ(frm->currentCode(), "TELAIO");
    EXPECT_EQ(parents(), QStringList{"CARRELLO"});
    frm->back();
    EXPECT_EQ(frm->currentCode(), "VITE");
    // Depth 0 shows that the climb has been fully undone.
    EXPECT_EQ(frm->depth(), 0);
    EXPECT_NE(part<QWidget>(frm.get(), "gridButton"), nullptr);
}

} // namespace QUARVO_TEST_FILE
} // namespace
