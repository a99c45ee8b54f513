// The sub-accounts table picked from another form: rows typed in its grid, the pick handed back.

#include "accounting/forms/SubAccountsForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Drives the sub-accounts form by keyboard inside its modal loop, then checks what the caller gets
// back and what reached the FCONT table. The tests acquire the shared form, queue their steps with
// whenModal, and call a Select method, which returns once those steps have picked a row or
// rejected the form. The steps run inside that call, so they must be queued before it. Acquires
// and releases are paired by the end of a test.
class SubAccountsFormTest : public DataModuleTest {};

TEST_F(SubAccountsFormTest, ABankPickStoresNewRowsUnderBancaAndHandsTheChosenRowBack) {
    ASSERT_TRUE(AcquireFFCont());
    ASSERT_TRUE(AcquireFFCont()); // a nested user shares the one form
    std::optional<SubAccountChoice> choice;
    whenModal<SubAccountsForm>([](SubAccountsForm* f) {
        EXPECT_EQ(part<QLabel>(f, "titleLabel")->text(), QStringLiteral("TABELLA SOTTOCONTI BANCA"));
        press(f, Qt::Key_F8);
        ASSERT_TRUE(editing(*f));
        auto* row = part<GridEditRow>(f, "masterEditRow");
        // CASSA is typed although the form was opened for BANCA: the choice and the stored row
        // checked below both carry BANCA, so the account of the pick wins over the typed one.
        typeInto(row, "CONTO", "CASSA");
        typeInto(row, "C_SOTTOCONTO", "B2");
        // Blanks alone count as no description. The refused F9 leaves the row open, so it is
        // completed below rather than typed again.
        typeInto(row, "D_SOTTOCONTO", "   ");
        press(f, Qt::Key_F9);
        EXPECT_TRUE(editing(*f));
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Descrizione SottoConto richiesta !"));
        // Picking is refused while the row is open.
        press(f, Qt::Key_F5);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Prima chiudere la modifica in corso !"));
        typeInto(row, "D_SOTTOCONTO", "BANCA DUE");
        press(f, Qt::Key_F9);
        ASSERT_FALSE(editing(*f)) << Messages::lastText().toStdString();
        press(f, Qt::Key_F5);
    });
    choice = FFCont().SelectSottocontoBanca();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->conto, QStringLiteral("BANCA"));
    EXPECT_EQ(choice->codice.trimmed(), QStringLiteral("B2"));
    EXPECT_EQ(choice->descrizione, QStringLiteral("BANCA DUE"));
    EXPECT_EQ(tdb->query("select * from FCONT where C_SOTTOCONTO = 'B2' and CONTO = 'BANCA'").size(), 1u);

    // Cancelled: nothing handed back.
    whenModal<SubAccountsForm>([](SubAccountsForm* f) { f->reject(); });
    EXPECT_FALSE(FFCont().SelectContoSottoconto().has_value());
    // Two releases answer the two acquires at the top.
    ReleaseFFCont();
    ReleaseFFCont();
}

// The status line tells a new row from a changed one, and its keys do what it says: INS
// confirms and starts the next row, arrow up confirms, ESC cancels, even from inside a cell.
TEST_F(SubAccountsFormTest, TheStatusLineNamesNewAndModifyAndItsKeysConfirm) {
    const QString keys = QStringLiteral("[ESC] annulla [INS] conferma e re-ins. [FrecciaSu] Conferma");
    ASSERT_TRUE(AcquireFFCont());
    whenModal<SubAccountsForm>([&keys](SubAccountsForm* f) {
        auto* status = part<QLabel>(f, "LabStat");
        EXPECT_EQ(status->text(), QString());
        auto* row = part<GridEditRow>(f, "masterEditRow");
        press(f, Qt::Key_Insert);
        ASSERT_TRUE(editing(*f));
        EXPECT_EQ(status->text(), QStringLiteral("NUOVO: ") + keys);
        typeInto(row, "C_SOTTOCONTO", "C1");
        typeInto(row, "D_SOTTOCONTO", "CASSA UNO");
        // INS on an open row stores it and opens another in one step, so editing stays true and
        // the status still says NUOVO.
        press(f, Qt::Key_Insert);
        ASSERT_TRUE(editing(*f)) << Messages::lastText().toStdString();
        EXPECT_EQ(status->text(), QStringLiteral("NUOVO: ") + keys);
        typeInto(row, "C_SOTTOCONTO", "C2");
        typeInto(row, "D_SOTTOCONTO", "CASSA DUE");
        press(f, Qt::Key_Up);
        ASSERT_FALSE(editing(*f)) << Messages::lastText().toStdString();
        EXPECT_EQ(status->text(), QString());
        press(f, Qt::Key_F9);
        ASSERT_TRUE(editing(*f));
        // No blank follows this colon, unlike the one after NUOVO; the text is compared exactly.
        EXPECT_EQ(status->text(), QStringLiteral("MODIFICA:") + keys);
        typeInto(row, "D_SOTTOCONTO", "CASSA CAMBIATA");
        press(f, Qt::Key_Escape);
        // The cancel may finish after press has returned, so the closing of the row is waited for.
        EXPECT_TRUE(QTest::qWaitFor([f] { return !editing(*f); }, kPatienceMs));
        EXPECT_EQ(status->text(), QString());
        f->reject();
    });
    EXPECT_FALSE(FFCont().SelectSottocontoCassa().has_value());
    ReleaseFFCont();
    const auto rows =
        tdb->query("select C_SOTTOCONTO, D_SOTTOCONTO from FCONT where CONTO = 'CASSA' order by 1");
    // C1 was confirmed by INS and C2 by arrow up. Neither carries CASSA CAMBIATA, which shows that
    // ESC dropped the change.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("D_SOTTOCONTO").trimmed(), QStringLiteral("CASSA UNO"));
    EXPECT_EQ(rows[1].text("D_SOTTOCONTO").trimmed(), QStringLiteral("CASSA DUE"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
