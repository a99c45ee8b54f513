// The multiple insertion dialog and its loop over the article card.

#include "articles/forms/MultipleInsertionDialog.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

class MultipleInsertionDialogTest : public DataModuleTest {
protected:
    // The seed leaves a gap on purpose: with AB0007 and AB0012 present, the proposed number must
    // be 0013, one past the highest, and not 0008, the first free one. VAT code 22 is the code the
    // dialog later accepts, while 21 has no row and is refused.
    void SetUp() override {
        DataModuleTest::SetUp();
        Messages::clear();
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values ('22', 'AL', 22, "
                  "'IVA 22%')");
        tdb->exec("insert into FART2 (CODART, DESCART) values ('AB0007', 'X')");
        tdb->exec("insert into FART2 (CODART, DESCART) values ('AB0012', 'X')");
    }
};

TEST_F(MultipleInsertionDialogTest, TheDialogProposesTheNextNumberChecksAndRunsTheCards) {
    // The callback is registered first because InserimentoMultiplo further down blocks on the
    // modal dialog; whatever happens in here runs inside that call.
    whenModal<MultipleInsertionDialog>([](MultipleInsertionDialog* d) {
        EXPECT_EQ(part<QComboBox>(d, "DBCApprovvigionamento")->currentText(), QStringLiteral("A"));
        EXPECT_EQ(part<QComboBox>(d, "cxFantasma")->currentText(), QStringLiteral("N"));
        part<QPushButton>(d, "btnUltimoProgr")->click();
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Valorizzare il prefisso di cui trovare l'ultimo progressivo"));
        part<QLineEdit>(d, "cxPrefisso")->setText(QStringLiteral("AB"));
        part<QPushButton>(d, "btnUltimoProgr")->click();
        EXPECT_EQ(part<QLineEdit>(d, "cxProgre")->text(), QStringLiteral("0013"));
        part<QLineEdit>(d, "cxCodIva")->setText(QStringLiteral("21"));
        // A refused confirm leaves the dialog open, which is why the same callback can correct the
        // code and confirm again.
        d->confirm();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Iva errata "));
        part<QLineEdit>(d, "cxCodIva")->setText(QStringLiteral("22"));
        d->confirm();
    });
    QStringList offered;
    // The lambda stands in for the article card: it gets the proposed record and returns the code
    // it stored, or an empty string to stop the loop.
    const QString last = InserimentoMultiplo([&](const MultiInsRec& r) {
        offered << MultiInsCode(r) + QLatin1Char('/') + r.CodIva + QLatin1Char('/') + r.ProduzPropria +
                       r.Movimenta + r.Clavoro;
        // The third proposal is recorded before the loop is stopped, so three codes are offered
        // but just two rows are inserted.
        if (offered.size() == 3) return QString();
        EXPECT_EQ(dm->ExecSql(QStringLiteral("card"),
                              QStringLiteral("insert into FART2 (CODART, DESCART) values (?, 'NUOVO')"),
                              {MultiInsCode(r)}),
                  QString());
        return MultiInsCode(r);
    });
    // Each entry reads code, VAT code, then ProduzPropria, Movimenta and Clavoro run together.
    EXPECT_EQ(offered, (QStringList{"AB0013/22/MAN", "AB0014/22/MAN", "AB0015/22/MAN"}));
    // The empty answer that ended the loop does not replace the result, which stays the last code
    // really stored.
    EXPECT_EQ(last, QStringLiteral("AB0014"));
    EXPECT_EQ(tdb->query("select 1 from FART2 where DESCART = 'NUOVO'").size(), 2u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
