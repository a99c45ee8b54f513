// "Agenzie per banca": browsing, adding and picking the branches of a bank.

#include "app/util/Messages.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "partners/forms/BranchList.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QPushButton>

using namespace quarvo;
using namespace quarvo::test;

namespace {

class BranchListTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B1', 'BANCA UNO')");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B2', 'BANCA DUE')");
        tdb->exec("insert into FBANAGEN values ('B2', 'A1', '0123456789', 'SEDE', 'BICXITMM', 'IT60', 'X', '000000123456')");
        tdb->exec("insert into FBANAGEN values ('B2', 'A2', '0123400000', 'FILIALE', null, null, null, null)");
        ASSERT_TRUE(AcquireFFAgenzie());
    }
    void TearDown() override {
        ReleaseFFAgenzie();
        EXPECT_EQ(FFAgenzie(), nullptr);
        DataModuleTest::TearDown();
    }
};

TEST_F(BranchListTest, ABankWithoutBranchesIsReportedAndABranchCanBeAdded) {
    whenModal<BranchList>([this](BranchList* f) {
        EXPECT_EQ(Messages::shownTexts().filter("Nessuna agenzia per banca o banca non esistente!").size(), 1);
        EXPECT_EQ(f->cxGrid1->caption(), "AGENZIE DI: BANCA UNO (B1)");
        EXPECT_FALSE(f->BBseleziona->isVisible());
        press(f, Qt::Key_F8);
        ASSERT_TRUE(f->isEditing());
        EXPECT_FALSE(f->EditRow->isEditableColumn("BANCA"));
        typeInto(f->EditRow, "AGENZIA", "n1");
        typeInto(f->EditRow, "ABICAB", "12345");
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "AbiCab errato: lunghezza campo = 10 !");  // the last failing check
        Messages::clear();
        f->close();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Messages::lastText(), "Confermare/Annullare la modifica in corso !");
        typeInto(f->EditRow, "ABICAB", "1234500000");
        typeInto(f->EditRow, "DESCRI", "nuova");
        press(f, Qt::Key_F9);
        EXPECT_FALSE(f->isEditing());
        EXPECT_EQ(f->Query1.recordCount(), 1);
        // Modifying keeps the codes.
        press(f, Qt::Key_F9);
        EXPECT_FALSE(f->EditRow->isEditableColumn("AGENZIA"));
        EXPECT_FALSE(f->EditRow->isEditableColumn("ABICAB"));
        EXPECT_TRUE(f->EditRow->isEditableColumn("DESCRI"));
        press(f, Qt::Key_F10);
        f->BBclose->click();
    });
    FFAgenzie()->BrowseAgenzieBanca("B1", "BANCA UNO");
    const auto rows = tdb->query("select * from FBANAGEN where BANCA = 'B1'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("AGENZIA") + "|" + rows[0].text("DESCRI") + "|" + rows[0].text("ABICAB"), "N1|NUOVA|1234500000");
}

TEST_F(BranchListTest, AnExistingBranchCodeIsRefused) {
    whenModal<BranchList>([](BranchList* f) {
        press(f, Qt::Key_Insert);
        typeInto(f->EditRow, "AGENZIA", "a1");
        typeInto(f->EditRow, "ABICAB", "0123456789");
        typeInto(f->EditRow, "DESCRI", "doppia");
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "Codice agenzia A1 esistente!");
        EXPECT_TRUE(f->isEditing());
        press(f, Qt::Key_Escape);
        EXPECT_FALSE(f->isEditing());
        press(f, Qt::Key_Escape);
    });
    FFAgenzie()->BrowseAgenzieBanca("B2", "BANCA DUE");
    EXPECT_EQ(tdb->query("select * from FBANAGEN where BANCA = 'B2'").size(), 2u);
}

TEST_F(BranchListTest, PickHandsBackTheBranchWithItsAccount) {
    whenModal<BranchList>([](BranchList* f) {
        EXPECT_TRUE(f->BBseleziona->isVisible());
        f->cxGrid1->view()->setFocus();
        press(f, Qt::Key_Return);
    });
    QString ag, de, ab, bic, ncc, cin, iban;
    ASSERT_TRUE(FFAgenzie()->SelectAgenziaCC("B2", "BANCA DUE", ag, de, ab, bic, ncc, cin, iban));
    EXPECT_EQ(QStringList({ag, de, ab, bic, ncc, cin, iban}).join('|'), "A1|SEDE|0123456789|BICXITMM|000000123456|X|IT60");

    whenModal<BranchList>([](BranchList* f) { press(f, Qt::Key_Escape); });
    EXPECT_FALSE(FFAgenzie()->SelectAgenzia("B2", "", ag, de, ab, bic));
    EXPECT_TRUE(ag.isEmpty() && de.isEmpty() && ab.isEmpty() && bic.isEmpty());

    // Shared: a second user keeps the form alive.
    BranchList* first = FFAgenzie();
    ASSERT_TRUE(AcquireFFAgenzie());
    EXPECT_EQ(FFAgenzie(), first);
    ReleaseFFAgenzie();
    EXPECT_EQ(FFAgenzie(), first);
}

} // namespace
