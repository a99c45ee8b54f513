// Warehouse causals: the TECAU lookup, the components flag, the movement signs and the
// warehouses a causal loads and unloads.
#include "warehouse/StockCausals.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class StockCausalsTest : public DataModuleTest {
protected:
    void causal(const char* code, const char* components = " ") const {
        tdb->exec(QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_FLAG4) "
                                 "VALUES (?, 'PROVA', ?)"),
                  {code, components});
    }
    void step(const char* code, int seq, const char* movement, const char* warehouse) const {
        tdb->exec(
            QStringLiteral("INSERT INTO TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                           "VALUES (?, ?, ?, ?)"),
            {code, seq, movement, warehouse});
    }
};

TEST_F(StockCausalsTest, WarehousesOfACausalComeFromItsStepsAndTheirSigns) {
    causal("LOAD");
    step("LOAD", 1, "CAR", "MAG1");
    causal("UNL");
    step("UNL", 1, "SCA", "MAG1");
    causal("TWO"); // steps stored out of order: the second step is the one that counts
    step("TWO", 2, "CAR", "EXTF");
    step("TWO", 1, "SCA", "GF-CMP");
    causal("TWOUN");
    step("TWOUN", 1, "CAR", "GF-CMP");
    step("TWOUN", 2, "SCA", "EXTC");
    causal("THREE");
    step("THREE", 1, "SCA", "GF-CMP");
    step("THREE", 2, "CAR", "EXTF");
    step("THREE", 3, "CAR", "MAG2");
    causal("COMP", "CCOMP"); // a causal for the components has no warehouses of its own
    step("COMP", 1, "CAR", "MAG1");
    causal("NOSTP");

    struct Case {
        const char* causal;
        const char* load;
        const char* unload;
        QString message;
    };
    const std::vector<Case> cases = {
        {"LOAD", "MAG1", "", {}},
        {"UNL", "", "MAG1", {}},
        {"TWO", "EXTF", "", {}},
        {"TWOUN", "", "EXTC", {}},
        {"THREE", "", "", {}},
        {"COMP", "", "", {}},
        {"NOSTP", "", "", {}},
        {"IRP", "", "", {}}, // the starter adjustment causal adjusts the warehouse it is given
        {"NONE", "", "", QStringLiteral("Errore estrazione Causale x comp da:NONE")},
        {"", "", "", {}}, // a type without a causal: nothing looked up, nothing said
        {" ", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.causal);
        Messages::clear();
        const CausalWarehouses w = GetCausaleWarehouses(*dm, c.causal);
        EXPECT_EQ(w.load, c.load);
        EXPECT_EQ(w.unload, c.unload);
        EXPECT_EQ(w.hasLoad(), *c.load != '\0');
        EXPECT_EQ(Messages::shownTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(StockCausalsTest, LookupsOfCausalsAndMovementKinds) {
    causal("C\"1'", "CMP");
    const auto found = GetCausale(*dm, "C\"1'");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->TE_CODICE_CAUSALE.trimmed(), "C\"1'");
    EXPECT_EQ(found->TE_DESCRI_CAUSALE.trimmed(), "PROVA");
    EXPECT_EQ(GetCausaleComponenti(*dm, "C\"1'"), "CMP");
    EXPECT_EQ(GetCausale(*dm, "IFN")->TE_DESCRI_CAUSALE.trimmed(), "RETTIFICA NEGATIVA C/O FORNITORE");
    EXPECT_FALSE(GetCausale(*dm, "NONE"));
    EXPECT_EQ(GetCausaleComponenti(*dm, "IFN"), "");

    EXPECT_EQ(GetMovimentoSegno(*dm, "CAR"), "+");
    EXPECT_EQ(GetMovimentoSegno(*dm, "SCA"), "-");
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_EQ(GetMovimentoSegno(*dm, "XXX"), " ");
    EXPECT_EQ(Messages::shownTexts(), QStringList{"Errore estrazione segno per Causale"});

    // A step whose movement kind is missing counts as an unload.
    causal("ODD");
    step("ODD", 1, "XXX", "MAG1");
    Messages::clear();
    const CausalWarehouses w = GetCausaleWarehouses(*dm, "ODD");
    EXPECT_EQ(w.unload, "MAG1");
    EXPECT_FALSE(w.hasLoad());
    EXPECT_EQ(Messages::shownTexts(), QStringList{"Errore estrazione segno per Causale"});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
