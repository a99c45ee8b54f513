// The order types a database gets from migration 0056 (a new one has them from its first start):
// where the menu puts them, their series, and a new order of each that opens without a word.
#include "app/shell/MainMenuModel.h"
#include "orders/OrderSession.h"

#include "OrderFixture.h"

#include <algorithm>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

class StarterOrderTypesTest : public DataModuleTest {};

TEST_F(StarterOrderTypesTest, AnOlderDatabaseGetsTheOrderTypesAndKeepsItsOwn) {
    // A series the firm made itself under one of the starter codes.
    tdb->exec(L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                "values ('ORDF', 'F', 41, 7)"));
    tdb->applyMigration(L("0056_starter_order_types.sql"));
    tdb->applyMigration(L("0056_starter_order_types.sql")); // a second run adds nothing
    EXPECT_EQ(tdb->query(L("select * from FTIPDOC where TIPOFORM = 'ORD'")).size(), 2u);
    EXPECT_EQ(tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'ORDF'"))
                  .front()
                  .integer(L("ND_PROGRESSIVO")),
              41);

    const DocMenuPlan plan = BuildDocumentMenuPlan(ReadDocumentTypesForMenu(*dm).rows);
    struct Expected {
        const char* code;
        const char* submenu;
        const char* cf;
        const char* report;
        const char* firstNumber;
    } expected[] = {
        {"OC", "Ordini1", "C", "ORD_C", "FSV1"},
        {"OF", "Ordiniafornitore1", "F", "ORD_F", "FSV8"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.code);
        const auto type = GetTipoDoc(*dm, L(e.code));
        ASSERT_TRUE(type);
        EXPECT_EQ(type->CF, L(e.cf));
        EXPECT_EQ(type->REPORT, L(e.report));
        EXPECT_EQ(type->MOVIMAG, L("N"));
        EXPECT_TRUE(std::any_of(plan.entries.begin(), plan.entries.end(), [&](const DocMenuEntry& m) {
            return m.submenu == L(e.submenu) && m.code.trimmed() == L(e.code);
        }));
        OrderSession s(*dm);
        ASSERT_TRUE(s.StartNew(*type));
        EXPECT_EQ(s.docNumber(), L(e.firstNumber));
        s.Close();
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
