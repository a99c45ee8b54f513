/*
 * Checks the customer and supplier lookup functions against a test database: rows go in through
 * tdb and are read back through the DataModule dm. Customers are read from FANAC, with their
 * e-invoice data in FANAC_FE, while a supplier row in FANAF is found only with a fitting FCTAN
 * classification. The cases cover a hit, a miss, and what a miss does to the code string or record
 * the caller passed in. The last test does without the fixture and applies a migration script to a
 * database that lacks the table.
 */
#include "partners/PartnerLookups.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PartnerLookupsTest : public test::DataModuleTest {
protected:
    // SQL cannot bind a table name, so it is spliced in with arg, while the code and the texts are
    // bound. The address starts with two blanks on purpose: "  VIA ROMA 12" has to come back from
    // the lookup as "VIA ROMA 12".
    void party(const char* table, const QString& code, const QString& name) {
        tdb->exec(
            QStringLiteral("insert into %1 (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CITTA, PROVINCIA, CAP, "
                           "PAGAMENTO, NAZIONALITA, BOLLI_SPESE, CODDEST, FIDO) values (?, ?, ?, ?, ?, ?, "
                           "'RB60', 'IT', 'S', 'D01', 1500)")
                .arg(QLatin1String(table)),
            {code, name, QStringLiteral("  VIA ROMA 12"), QStringLiteral("MILANO"), QStringLiteral("MI"),
             QStringLiteral("20121")});
    }
    // The row number is drawn from the generator GEN_FCTAN, so several calls in one test do not
    // collide. The second argument decides whether the supplier lookups accept the party.
    void classify(const QString& code, const char* personal) {
        tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                                 "(gen_id(GEN_FCTAN, 1), ?, ?)"),
                  {code, QString::fromLatin1(personal)});
    }
};

// A code holding both quotes reaches SQL as a value, not as text.
const QString Quoted = QStringLiteral("C\"O'1");

TEST_F(PartnerLookupsTest, CustomerLookupsFindTheRow) {
    party("FANAC", Quoted, QStringLiteral("ROSSI SRL"));
    // The mail address is stored with blanks on both sides, and the lookup is expected to return
    // it trimmed.
    tdb->exec(QStringLiteral("insert into FANAC_FE (C_CLIFOR, CODDESTI, EMAILPEC) values (?, 'ABC1234', ?)"),
              {Quoted, QStringLiteral("  rossi@pec.it ")});

    // The in-out lookups need a string they may change, and Quoted is const. On a hit the copy
    // must still equal Quoted, which is checked after the first lookup and again after the last.
    QString code = Quoted;
    EXPECT_EQ(customers::GetRagioneSociale(*dm, code).value().trimmed(), QStringLiteral("ROSSI SRL"));
    EXPECT_EQ(code, Quoted);
    const auto rec = customers::GetCliente(*dm, Quoted);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->C_CLIFOR.trimmed(), Quoted);
    EXPECT_EQ(rec->FIDO, Decimal(1500));
    const auto fe = customers::GetFanacFe(*dm, Quoted);
    ASSERT_TRUE(fe);
    EXPECT_EQ(fe->recipientCode, QStringLiteral("ABC1234"));
    EXPECT_EQ(fe->certifiedMail, QStringLiteral("rossi@pec.it"));
    const auto addr = customers::GetIndirizzo(*dm, Quoted);
    ASSERT_TRUE(addr);
    EXPECT_EQ(addr->address, QStringLiteral("VIA ROMA 12"));
    // The place is put together from three columns with single blanks between them: CAP 20121,
    // CITTA MILANO and PROVINCIA MI.
    EXPECT_EQ(addr->place, QStringLiteral("20121 MILANO MI"));
    const auto com = customers::GetDatiCommerciali(*dm, code);
    ASSERT_TRUE(com);
    EXPECT_EQ(com->Pagamento.trimmed(), QStringLiteral("RB60"));
    EXPECT_EQ(com->CodDest.trimmed(), QStringLiteral("D01"));
    const auto nb = customers::GetNazionalitaBolli(*dm, code);
    ASSERT_TRUE(nb);
    EXPECT_EQ(nb->NAZIONALITA, QStringLiteral("IT"));
    EXPECT_EQ(nb->BOLLI_SPESE, QStringLiteral("S"));
    EXPECT_EQ(code, Quoted);
}

// C1 exists while C2 is asked for, so each lookup misses because of the code and not because FANAC
// is empty.
TEST_F(PartnerLookupsTest, MissingCustomerEmptiesTheCodeWhereItIsInOut) {
    party("FANAC", QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    // Only the name, commercial and nationality lookups take the code in-out.
    struct Case {
        const char* lookup;
        // Lambdas without captures convert to this plain function pointer. They reduce lookups
        // with different result types to a bool, so one loop can run them all.
        bool (*run)(DataModule&, QString&);
        bool codeEmptied;
    } cases[] = {
        {"GetRagioneSociale",
         [](DataModule& d, QString& c) { return customers::GetRagioneSociale(d, c).has_value(); }, true},
        {"GetDatiCommerciali",
         [](DataModule& d, QString& c) { return customers::GetDatiCommerciali(d, c).has_value(); }, true},
        {"GetNazionalitaBolli",
         [](DataModule& d, QString& c) { return customers::GetNazionalitaBolli(d, c).has_value(); }, true},
        {"GetCliente", [](DataModule& d, QString& c) { return customers::GetCliente(d, c).has_value(); },
         false},
        {"GetIndirizzo", [](DataModule& d, QString& c) { return customers::GetIndirizzo(d, c).has_value(); },
         false},
        {"GetFanacFe", [](DataModule& d, QString& c) { return customers::GetFanacFe(d, c).has_value(); },
         false},
    };
    for (const auto& c : cases) {
        // The code is set afresh in each round, because a lookup that empties it would otherwise
        // leave the next one searching for an empty code.
        QString code = QStringLiteral("C2");
        EXPECT_FALSE(c.run(*dm, code)) << c.lookup;
        EXPECT_EQ(code.isEmpty(), c.codeEmptied) << c.lookup;
    }
    // A customer without e-invoice data: no address, though the customer exists.
    EXPECT_FALSE(customers::GetFanacFe(*dm, QStringLiteral("C1")));
}

// The four FANAF rows differ in their classification. F1 with "10" is found, V1 with "12" and A1
// with "11" are not, and N1 shows that a row without any FCTAN entry is not found either.
TEST_F(PartnerLookupsTest, SupplierLookupsFindOnlySuppliers) {
    party("FANAF", QStringLiteral("F1"), QStringLiteral("FORNITORE SPA"));
    classify(QStringLiteral("F1"), "10");
    party("FANAF", QStringLiteral("V1"), QStringLiteral("VETTORE SNC"));
    classify(QStringLiteral("V1"), "12");
    party("FANAF", QStringLiteral("A1"), QStringLiteral("AGENTE"));
    classify(QStringLiteral("A1"), "11");
    party("FANAF", QStringLiteral("N1"), QStringLiteral("SENZA CLASSE"));

    QString code = QStringLiteral("F1");
    EXPECT_EQ(suppliers::GetRagioneSociale(*dm, code).value().trimmed(), QStringLiteral("FORNITORE SPA"));
    records::TFANACRecord rec;
    EXPECT_TRUE(suppliers::GetFornitore(*dm, code, rec));
    EXPECT_EQ(rec.RAGIONESOCIALE.trimmed(), QStringLiteral("FORNITORE SPA"));
    EXPECT_EQ(suppliers::GetIndirizzo(*dm, code).value().place, QStringLiteral("20121 MILANO MI"));
    EXPECT_EQ(suppliers::GetDatiCommerciali(*dm, code).value().Nazionalita, QStringLiteral("IT"));
    EXPECT_EQ(code, QStringLiteral("F1"));

    for (const char* other : {"V1", "A1", "N1"}) {
        const QString c = QString::fromLatin1(other);
        // Two copies are needed because a miss empties the string: after GetRagioneSociale has
        // cleared a, GetDatiCommerciali must still get the full code in b.
        QString a = c, b = c;
        EXPECT_FALSE(suppliers::GetRagioneSociale(*dm, a)) << other;
        EXPECT_TRUE(a.isEmpty()) << other;
        EXPECT_FALSE(suppliers::GetIndirizzo(*dm, c)) << other;
        EXPECT_FALSE(suppliers::GetDatiCommerciali(*dm, b)) << other;
        EXPECT_TRUE(b.isEmpty()) << other;
        records::TFANACRecord r;
        EXPECT_FALSE(suppliers::GetFornitore(*dm, c, r)) << other;
    }
}

// The record starts with old values in both of its parts. A miss blanks the code, name, credit
// limit and FLAG2 but leaves nation, zone, mail, FLAG4 and IBAN, so a caller that reuses a record
// must look at the returned bool and not at whether fields are filled.
TEST_F(PartnerLookupsTest, MissingSupplierClearsTheRecordUpToFlag2ButKeepsItsContacts) {
    records::TFANACRecord rec;
    rec.C_CLIFOR = QStringLiteral("X");
    rec.RAGIONESOCIALE = QStringLiteral("OLD");
    rec.FIDO = Decimal(10);
    rec.NAZIONE = QStringLiteral("IT");
    rec.CODZO = 3;
    rec.EMAIL = QStringLiteral("a@b.it");
    rec.FLAG2 = QStringLiteral("F2");
    rec.FLAG4 = 7;
    rec.BANCA_IBAN = QStringLiteral("IT60");

    EXPECT_FALSE(suppliers::GetFornitore(*dm, QStringLiteral("NONE"), rec));
    EXPECT_TRUE(rec.C_CLIFOR.isEmpty());
    EXPECT_TRUE(rec.RAGIONESOCIALE.isEmpty());
    EXPECT_TRUE(rec.FLAG2.isEmpty());
    EXPECT_EQ(rec.FIDO, Decimal(0));
    EXPECT_EQ(rec.NAZIONE, QStringLiteral("IT"));
    EXPECT_EQ(rec.CODZO, 3);
    EXPECT_EQ(rec.EMAIL, QStringLiteral("a@b.it"));
    EXPECT_EQ(rec.FLAG4, 7);
    EXPECT_EQ(rec.BANCA_IBAN, QStringLiteral("IT60"));
}

// Dropping the table puts the database back to the state before the migration. The insert names no
// columns, so it also requires the new table to have exactly three.
TEST(CustomerEInvoiceSchema, EarlierDatabaseGainsTheTable) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("drop table FANAC_FE"));
    tdb.applyMigration(QStringLiteral("0003_customer_einvoice_address.sql"));
    tdb.exec(QStringLiteral("insert into FANAC_FE values ('C1', 'ABC1234', '@')"));
    EXPECT_EQ(tdb.query(QStringLiteral("select * from FANAC_FE")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
