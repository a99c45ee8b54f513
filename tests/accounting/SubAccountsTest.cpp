/*
 * These tests cover the rules for the sub-accounts kept in FCONT: what may be written, how a
 * description is found, and which starter rows a migration adds. CheckSottoconto works on its
 * three texts alone and gives back a message or nothing, while GetDSottoconto reads the table
 * through the data module. The last test empties FCONT and applies the migration again on each
 * pass.
 */
#include "app/data/SubAccounts.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class SubAccounts : public test::DataModuleTest {};

TEST_F(SubAccounts, RowsAreCheckedInOrder) {
    struct Case {
        const char* conto;
        const char* codice;
        const char* descrizione;
        const char* message; // nullptr: may be written
    };
    // The all-empty row fails every check and must report the Conto message, so the account is
    // checked first. " CASSA " is accepted with its blanks, while a code or description of blanks
    // alone counts as missing.
    const std::vector<Case> cases = {
        {"BANCA", "01", "BANCA POPOLARE", nullptr},
        {" CASSA ", "C2", "CASSA NEGOZIO", nullptr},
        {"CONTO", "01", "X", "Conto = BANCA o CASSA !"},
        {"", "", "", "Conto = BANCA o CASSA !"},
        {"BANCA", "   ", "X", "Codice SottoConto richiesto !"},
        {"CASSA", "01", "  ", "Descrizione SottoConto richiesta !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conto) + "/" + c.codice);
        const auto refused = CheckSottoconto(QString::fromLatin1(c.conto), QString::fromLatin1(c.codice),
                                             QString::fromLatin1(c.descrizione));
        if (c.message)
            EXPECT_EQ(refused.value_or(QString()), QString::fromLatin1(c.message));
        else
            EXPECT_FALSE(refused.has_value()) << refused->toStdString();
    }
}

TEST_F(SubAccounts, DecodeFindsThePairAsStoredQuotesIncluded) {
    tdb->exec(
        "insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', 'B\"1', 'CONTO \"A\"')");
    EXPECT_EQ(GetDSottoconto(*dm, "BANCA", "B\"1"), QStringLiteral("CONTO \"A\""));
    EXPECT_FALSE(GetDSottoconto(*dm, "CASSA", "B\"1").has_value());
    EXPECT_FALSE(GetDSottoconto(*dm, "BANCA", "B1").has_value());
}

TEST_F(SubAccounts, OlderDatabasesGetTheStarterRowsOnlyWhenTheyKeepNone) {
    // With the table empty the migration adds 2 rows; with the firm's own row X present it adds
    // none and the count stays 1.
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        tdb->exec("delete from FCONT");
        if (own)
            tdb->exec("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', 'X', 'MIA')");
        tdb->applyMigration(QStringLiteral("0050_starter_sub_accounts.sql"));
        EXPECT_EQ(tdb->query("select * from FCONT").size(), own ? 1u : 2u);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
