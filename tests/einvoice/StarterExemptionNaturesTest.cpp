#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class StarterExemptionNatures : public test::DbTest {};

// An upgraded database: the starter exemptions still holding a plain nature get their
// sub-nature; a row the firm changed, and any other row, keep theirs.
TEST_F(StarterExemptionNatures, OnlyUnchangedStarterRowsAreMoved) {
    struct Row {
        const char* code;
        const char* deri;
        const char* desb;
        const char* desc;
        const char* nature;
        const char* after;
    };
    const Row rows[] = {
        {"E1", "ART.8 C.1 DPR 633/72", "NON IMPONIBILE ART. 8 C.1 LETT. A DPR 633/72",
         "NON IMPONIBILE - ESPORTAZIONI (ART. 8 C.1 LETT. A-B DPR 633/72)", "N3", "N3.1"},
        {"E13", "ART.17 DPR 633/72", "INVERSIONE CONTABILE ART. 17 DPR 633/72",
         "INVERSIONE CONTABILE - ALTRI CASI (ART. 17 DPR 633/72)", "N6", "N6.9"},
        // The firm rewrote the description: its nature is its own.
        {"E8", "ART.7-TER DPR 633/72", "SERVIZI UE",
         "NON SOGGETTO - PRESTAZIONI DI SERVIZI NON TERRITORIALI "
         "(ARTT. DA 7 A 7-SEPTIES DPR 633/72)",
         "N2", "N2"},
        // Already a sub-nature the firm chose.
        {"E9", "ART.2 DPR 633/72", "FUORI CAMPO IVA ART. 2 DPR 633/72",
         "NON SOGGETTO - FUORI CAMPO IVA (ART. 2 DPR 633/72)", "N2.1", "N2.1"},
        // A code of the firm's own.
        {"X3", "ART.8 C.1 DPR 633/72", "NON IMPONIBILE ART. 8 C.1 LETT. A DPR 633/72",
         "NON IMPONIBILE - ESPORTAZIONI (ART. 8 C.1 LETT. A-B DPR 633/72)", "N3", "N3"},
    };
    tdb->exec("delete from FCTCI");
    for (const Row& r : rows)
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DERI, CTCI_DESB, CTCI_DESC, CTCI_CLAT06) "
                  "values (?, 'ES', ?, ?, ?, ?)",
                  {QString::fromLatin1(r.code), QString::fromLatin1(r.deri), QString::fromLatin1(r.desb),
                   QString::fromLatin1(r.desc), QString::fromLatin1(r.nature)});
    tdb->applyMigration(QStringLiteral("0054_starter_exemption_sub_natures.sql"));
    for (const Row& r : rows) {
        const auto found =
            tdb->query("select CTCI_CLAT06 from FCTCI where CTCI_EIVA = ?", {QString::fromLatin1(r.code)});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].text(QStringLiteral("CTCI_CLAT06")).trimmed(), QString::fromLatin1(r.after))
            << r.code;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
