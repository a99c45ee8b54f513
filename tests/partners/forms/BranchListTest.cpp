// "Agenzie per banca": browsing, adding and picking the branches of a bank.

#include "partners/forms/BranchList.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QPushButton>
#include <QRegularExpression>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// The form is shared through FFAgenzie() and counted by its users, so SetUp acquires it once and
// TearDown gives it back. A test that acquires it again must release it as often.
class BranchListTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B1', 'BANCA UNO')");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B2', 'BANCA DUE')");
        // No column names are given, so the eight values depend on the column order of the table.
        // A1 has a full set of account data and A2 has none.
        tdb->exec("insert into FBANAGEN values ('B2', 'A1', '0123456789', 'SEDE', 'BICXITMM', 'IT60', 'X', "
                  "'000000123456')");
        tdb->exec(
            "insert into FBANAGEN values ('B2', 'A2', '0123400000', 'FILIALE', null, null, null, null)");
        ASSERT_TRUE(AcquireFFAgenzie());
    }
    static GridEditRow* row(BranchList* f) { return part<GridEditRow>(f, "branchEditRow"); }
    void TearDown() override {
        ReleaseFFAgenzie();
        // The release above was the last one, so the shared pointer must be null again. A missing
        // release in a test would show here.
        EXPECT_EQ(FFAgenzie(), nullptr);
        DataModuleTest::TearDown();
    }
};

TEST_F(BranchListTest, ABankWithoutBranchesIsReportedAndABranchCanBeAdded) {
    // The handler is registered first because BrowseAgenzieBanca blocks until the form closes. The
    // steps inside run during that call.
    whenModal<BranchList>([this](BranchList* f) {
        // Counts the matching texts, so the notice must have appeared exactly once by the time the
        // form is up.
        EXPECT_EQ(Messages::shownTexts().filter("Nessuna agenzia per banca o banca non esistente!").size(),
                  1);
        EXPECT_EQ(part<DataGrid>(f, "branchGrid")->caption(), "AGENZIE DI: BANCA UNO (B1)");
        EXPECT_FALSE(part<QPushButton>(f, "selectButton")->isVisible());
        press(f, Qt::Key_F8);
        ASSERT_TRUE(f->isEditing());
        EXPECT_FALSE(row(f)->isEditableColumn("BANCA"));
        typeInto(row(f), "AGENZIA", "n1");
        // Five characters where ten are required, so the confirm fails and the row stays open for
        // the close attempt that follows.
        typeInto(row(f), "ABICAB", "12345");
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "AbiCab errato: lunghezza campo = 10 !"); // the last failing check
        // Cleared so that the next text can only come from the refused close.
        Messages::clear();
        f->close();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Messages::lastText(), "Confermare/Annullare la modifica in corso !");
        typeInto(row(f), "ABICAB", "1234500000");
        typeInto(row(f), "DESCRI", "nuova");
        press(f, Qt::Key_F9);
        EXPECT_FALSE(f->isEditing());
        EXPECT_EQ(part<DataGrid>(f, "branchGrid")->model()->rowCount(), 1);
        // Modifying keeps the codes.
        press(f, Qt::Key_F9);
        EXPECT_FALSE(row(f)->isEditableColumn("AGENZIA"));
        // Here the AbiCab is locked along with the branch code, whereas BanksEditor leaves it
        // editable.
        EXPECT_FALSE(row(f)->isEditableColumn("ABICAB"));
        EXPECT_TRUE(row(f)->isEditableColumn("DESCRI"));
        press(f, Qt::Key_F10);
        // Closing the form is what lets BrowseAgenzieBanca return.
        part<QPushButton>(f, "closeButton")->click();
    });
    FFAgenzie()->BrowseAgenzieBanca("B1", "BANCA UNO");
    const auto rows = tdb->query("select * from FBANAGEN where BANCA = 'B1'");
    ASSERT_EQ(rows.size(), 1u);
    // The code and description were typed as n1 and nuova and are stored in upper case.
    EXPECT_EQ(rows[0].text("AGENZIA") + "|" + rows[0].text("DESCRI") + "|" + rows[0].text("ABICAB"),
              "N1|NUOVA|1234500000");
}

// A column's own name ("ABICAB", "AbiCab") is no heading for the operator.
bool looksLikeColumnName(const QString& heading, const QString& column) {
    static const QRegularExpression runTogether(QStringLiteral("^[A-Z][a-z]+[A-Z][a-z]"));
    // Each test catches a different form: "ABICAB" equals its column name, an underscore marks a
    // raw name, and "AbiCab" matches the pattern of two words run together.
    return heading == column || heading.contains('_') || runTogether.match(heading).hasMatch();
}

TEST_F(BranchListTest, HeadingsAreWordsNotColumnNames) {
    whenModal<BranchList>([](BranchList* f) {
        const QueryTableModel* m = part<DataGrid>(f, "branchGrid")->model();
        for (int c = 0; c < m->columnCount(); ++c)
            EXPECT_FALSE(looksLikeColumnName(m->headerData(c, Qt::Horizontal).toString(), m->column(c).name))
                << m->headerData(c, Qt::Horizontal).toString().toStdString();
        part<QPushButton>(f, "closeButton")->click();
    });
    FFAgenzie()->BrowseAgenzieBanca("B2", "BANCA DUE");
}

TEST_F(BranchListTest, AnExistingBranchCodeIsRefused) {
    whenModal<BranchList>([](BranchList* f) {
        press(f, Qt::Key_Insert);
        typeInto(row(f), "AGENZIA", "a1");
        typeInto(row(f), "ABICAB", "0123456789");
        typeInto(row(f), "DESCRI", "doppia");
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "Codice agenzia A1 esistente!");
        EXPECT_TRUE(f->isEditing());
        // The first Esc only cancels the open row; the second one closes the form.
        press(f, Qt::Key_Escape);
        EXPECT_FALSE(f->isEditing());
        press(f, Qt::Key_Escape);
    });
    FFAgenzie()->BrowseAgenzieBanca("B2", "BANCA DUE");
    // Still A1 and A2 alone, so the refused row was not written.
    EXPECT_EQ(tdb->query("select * from FBANAGEN where BANCA = 'B2'").size(), 2u);
}

TEST_F(BranchListTest, PickHandsBackTheBranchWithItsAccount) {
    whenModal<BranchList>([](BranchList* f) {
        EXPECT_TRUE(part<QPushButton>(f, "selectButton")->isVisible());
        // Return must reach the grid, so the focus is put there before the key is sent.
        part<DataGrid>(f, "branchGrid")->view()->setFocus();
        press(f, Qt::Key_Return);
    });
    const std::optional<BranchFields> b = FFAgenzie()->SelectAgenziaCC("B2", "BANCA DUE");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(QStringList({b->agenzia, b->descri, b->abicab, b->swift, b->ncc, b->cin, b->iban}).join('|'),
              "A1|SEDE|0123456789|BICXITMM|000000123456|X|IT60");

    // Without "CC" the account stays out.
    whenModal<BranchList>([](BranchList* f) { part<QPushButton>(f, "selectButton")->click(); });
    const std::optional<BranchFields> plain = FFAgenzie()->SelectAgenzia("B2", "BANCA DUE");
    ASSERT_TRUE(plain.has_value());
    // The SWIFT code is still handed back. The account number, CIN and IBAN are empty, which
    // leaves the three bars at the end.
    EXPECT_EQ(QStringList({plain->agenzia, plain->swift, plain->ncc, plain->cin, plain->iban}).join('|'),
              "A1|BICXITMM|||");

    whenModal<BranchList>([](BranchList* f) { press(f, Qt::Key_Escape); });
    EXPECT_FALSE(FFAgenzie()->SelectAgenzia("B2", "").has_value());

    // Shared: a second user keeps the form alive.
    BranchList* first = FFAgenzie();
    // There are now two users. One release brings the count back to one and keeps the same form,
    // and the release in TearDown ends it.
    ASSERT_TRUE(AcquireFFAgenzie());
    EXPECT_EQ(FFAgenzie(), first);
    ReleaseFFAgenzie();
    EXPECT_EQ(FFAgenzie(), first);
}

} // namespace QUARVO_TEST_FILE
} // namespace
