/*
 * Checks warehouses against plants, customers and suppliers, then stores and finds them by key.
 * The fixture supplies the plants SEDE and P2, the customer C1 and the supplier F1, because a
 * warehouse held by a party uses the party's code as its own. CheckWarehouse both validates the
 * record and may change its description, so the tests look at the record as well as at the
 * returned error.
 */
#include "articles/Warehouses.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class WarehousesTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        // Runs before the inserts, which already need tdb.
        DataModuleTest::SetUp();
        for (const char* plant : {"SEDE", "P2"})
            tdb->exec(QStringLiteral("insert into STABI (SB_STABILIMENTO) values (?)"),
                      {QString::fromLatin1(plant)});
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
        // A supplier is a party of personal type "10".
        tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                                 "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
    }
};

// When several checks fail, the later one replaces the earlier: an unknown plant with a blank
// valuation reports the valuation. A type that doesn't agree with the code is reported on the code
// field. For C1 as a customer the description becomes ROSSI SRL; F1 entered as a customer is
// refused and its description stays as it was.
TEST_F(WarehousesTest, ChecksReportTheLastFailureAndNameThePartysWarehouse) {
    struct Case {
        const char* name;
        const char* plant;
        const char* code;
        const char* type;
        const char* valuation;
        const char* message; // nullptr: accepted
        WarehouseField field = WarehouseField::Code;
        // The description expected after the check, not the one put in; each case starts with
        // DEPOSITO.
        const char* description = "DEPOSITO";
    };
    const Case cases[] = {
        {"internal", "SEDE", "M2", "I", "S", nullptr},
        {"at a customer", "P2", "C1", "C", "N", nullptr, WarehouseField::Code, "ROSSI SRL"},
        {"at a supplier", "P2", "F1", "F", "S", nullptr, WarehouseField::Code, "BIANCHI SPA"},
        {"customer code not a customer", "P2", "F1", "C", "S", "Magazzino e tipo incongruenti !"},
        {"supplier code not a supplier", "P2", "C1", "F", "S", "Magazzino e tipo incongruenti !"},
        // The type check comes first and the agreement of type and code last.
        {"empty type", "P2", "M2", "", "S", "Magazzino e tipo incongruenti !"},
        {"type T", "P2", "M2", "T", "S", "Magazzino e tipo incongruenti !"},
        {"type X alone", "P2", "C1", "X", "S", "Magazzino e tipo incongruenti !"},
        {"unknown plant", "P9", "M2", "I", "S", "Stabilimento  errato !", WarehouseField::Plant},
        {"blank valuation", "P2", "M2", "I", " ",
         " valori ammessi per Valorizzazione Inventario  'S' o 'N '!", WarehouseField::Valuation},
        {"no code", "P2", "", "I", "S", " Codice mag. errato !"},
        {"unknown plant and blank valuation", "P9", "M2", "I", "",
         " valori ammessi per Valorizzazione Inventario  'S' o 'N '!", WarehouseField::Valuation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the check can write into the record and a party's name
        // would otherwise carry over to the next case.
        records::TTABMAGRecord w = NewWarehouse(QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
        w.TG_STABILIMENTO = QString::fromLatin1(c.plant);
        w.TG_CODICE_MAG = QString::fromLatin1(c.code);
        w.TG_TIPOMAG = QString::fromLatin1(c.type);
        w.TG_FLAG1 = QString::fromLatin1(c.valuation);
        w.TG_DESCR = QStringLiteral("DEPOSITO");
        const auto error = CheckWarehouse(*dm, w);
        // Compared before the accepted cases leave the loop, so the description is verified for
        // refused records too.
        EXPECT_EQ(w.TG_DESCR, QString::fromLatin1(c.description));
        if (!c.message) {
            EXPECT_FALSE(error) << error->message.toStdString();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, QString::fromLatin1(c.message));
        EXPECT_EQ(error->field, c.field);
    }
}

// The key is plant, code and type together. GetMagazzino needs all three, so C1 in P2 isn't found
// under SEDE; GetMagazzinoTipo takes only code and type and returns the plant it found. A
// different type finds nothing in either way.
TEST_F(WarehousesTest, LookupsFindAWarehouseByKeyOrInWhicheverPlantHasIt) {
    records::TTABMAGRecord w = NewWarehouse(QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
    w.TG_STABILIMENTO = QStringLiteral("P2");
    w.TG_CODICE_MAG = QStringLiteral("C1");
    w.TG_TIPOMAG = CustomerWarehouse;
    w.TG_DESCR = QStringLiteral("ROSSI SRL");
    w.TG_FLAG1 = QStringLiteral("N");
    ASSERT_EQ(InsertWarehouse(*dm, w), QString());
    // The same key can't be stored twice; the failure comes back as text and the first row stays
    // for the lookups below.
    EXPECT_TRUE(InsertWarehouse(*dm, w).startsWith(QStringLiteral("Err:")));

    EXPECT_FALSE(GetMagazzino(*dm, QStringLiteral("SEDE"), QStringLiteral("C1"), CustomerWarehouse));
    EXPECT_FALSE(GetMagazzinoTipo(*dm, QStringLiteral("C1"), InternalWarehouse));
    const auto found = GetMagazzinoTipo(*dm, QStringLiteral("C1"), CustomerWarehouse);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->TG_STABILIMENTO.trimmed(), QStringLiteral("P2"));
    EXPECT_EQ(found->TG_FLAG1.trimmed(), QStringLiteral("N"));

    w.TG_DESCR = QStringLiteral("ROSSI SRL - DEPOSITO");
    w.TG_FLAG1 = QStringLiteral("S");
    // The key fields of the record are unchanged since the insert, so the update reaches that same
    // row.
    ASSERT_EQ(UpdateWarehouse(*dm, w), QString());
    const auto changed = GetMagazzino(*dm, QStringLiteral("P2"), QStringLiteral("C1"), CustomerWarehouse);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->TG_DESCR.trimmed(), QStringLiteral("ROSSI SRL - DEPOSITO"));
    EXPECT_EQ(changed->TG_FLAG1.trimmed(), QStringLiteral("S"));

    ASSERT_EQ(DeleteWarehouse(*dm, QStringLiteral("P2"), QStringLiteral("C1"), CustomerWarehouse), QString());
    // Searched without a plant, so this also shows that no other plant holds the code with this
    // type.
    EXPECT_FALSE(GetMagazzinoTipo(*dm, QStringLiteral("C1"), CustomerWarehouse));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
