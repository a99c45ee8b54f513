// The issued documents as their list reads them, and the services beside it: lines marked
// documented, the package labels' address, the reprint of each kind of type.
#include "documents/IssuedDocuments.h"

#include "app/data/DocumentTypes.h"
#include "documents/DocumentRowsFixture.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::DocumentRowsTest;
using test::L;
using test::March;

using IssuedDocsQuery = DocumentRowsTest;

// Runs the list's own SQL and joins type and number of each head, such as DDT1, trimming both so
// that column padding cannot break a comparison. The rows are not sorted here, so the expected
// lists below also fix the order in which the query returns them.
QStringList numbersOf(DataModule& dm, const IssuedDocsFilter& f) {
    const db::SqlFragment q = quarvo::IssuedDocsQuery(f);
    QStringList out;
    for (const db::Row& r : dm.ReadRows(q.sql, q.params))
        out << r.text(L("TIPO")).trimmed() + r.text(L("N_DOCUMENTO")).trimmed();
    return out;
}

// Heads DDT1 to DDT3 differ in party, nationality and settled state, so each case can pick out its
// own subset. The other three heads are decoys that no case expects.
TEST_F(IssuedDocsQuery, TheFiltersNarrowTheHeadsAndProvisionalNumbersNeverShow) {
    const test::Line line{"ART1", "ARTICOLO 1", "1", "5", "5"};
    store("DDT", "C1", "1", March, {line});
    // The one head marked E. The others count as N, as the case for C1 with nationality N shows by
    // returning DDT1 and DDT3.
    store("DDT", "C2", "2", March.addDays(1), {line},
          [](records::TFTESSRecord& h) { h.NAZIONALITA = L("E"); });
    // The closing "S" stores this head as settled, which is why it alone answers the "S" case and
    // is missing from the "N" case.
    store("DDT", "C1", "3", March.addDays(2), {line}, {}, "S");
    // Type, party and date all fit the filter, so its provisional number is the one thing that can
    // keep it out. The next two heads fail on type and on period instead.
    store("DDT", "C1", "FSV4", March, {line});
    store("FTI", "C1", "5", March, {line});
    store("DDT", "C1", "6", March.addYears(1), {line});

    IssuedDocsFilter f;
    f.types = {L("DDT")};
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    struct Case {
        const char* party;
        const char* settled;
        const char* nationality;
        QStringList expected;
    } cases[] = {
        {"", "", "", {L("DDT1"), L("DDT2"), L("DDT3")}}, // "Entrambi", "Italia/Estero": no condition
        {"", "N", "", {L("DDT1"), L("DDT2")}},
        {"", "S", "", {L("DDT3")}},
        {"", "", "E", {L("DDT2")}},
        {"C1", "", "N", {L("DDT1"), L("DDT3")}},
    };
    // The filter object is reused, so each round sets all three fields, empty ones included; a
    // field left out would carry its value over from the case before.
    for (const Case& c : cases) {
        f.party = L(c.party);
        f.settled = L(c.settled);
        f.nationality = L(c.nationality);
        EXPECT_EQ(numbersOf(*dm, f), c.expected) << c.party << c.settled << c.nationality;
        // The count reads the heads by its own plan (by settled state or nationality when every
        // party's): the same heads.
        EXPECT_EQ(SummarizeIssuedDocs(*dm, f).count, c.expected.size())
            << c.party << c.settled << c.nationality;
    }
    // The types of one list: the orders are read from their own heads.
    f = IssuedDocsFilter();
    f.orders = true;
    f.types = {L("DDT")};
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    EXPECT_TRUE(numbersOf(*dm, f).isEmpty());
    // An empty result alone could also come from a wrong condition on the right table, so the
    // statement itself is checked for the orders' heads.
    EXPECT_TRUE(quarvo::IssuedDocsQuery(f).sql.contains(L("from FTORD t")));
}

// The public administration's documents: those of customers with an office code, not under split
// payment; asked of each head's customer, or of the customers read beforehand.
TEST_F(IssuedDocsQuery, OnlyThePublicAdministrationsDocuments) {
    // The heads are stored without lines, since the condition under test concerns the customer of
    // the head.
    store("DDT", "C1", "1", March, {});
    store("DDT", "C2", "2", March, {});
    // C1 has an office code as well, but the one that stands for split payment, so its DDT1 must
    // stay out while DDT2 of C2 shows.
    tdb->exec(L("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('C1', 'SPLPAY')"));
    tdb->exec(L("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('C2', 'UFX9Q1')"));
    IssuedDocsFilter f;
    f.types = {L("DDT")};
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    f.onlyPublicAdministration = true;
    EXPECT_EQ(numbersOf(*dm, f), QStringList{L("DDT2")});
    // From here the query works from a list of customers read once, instead of asking for each
    // head's customer. Both ways must give the same heads.
    f.publicAdministrations = PublicAdministrationCustomers(*dm);
    ASSERT_EQ(f.publicAdministrations, QStringList{L("C2")});
    EXPECT_EQ(numbersOf(*dm, f), QStringList{L("DDT2")});
    EXPECT_EQ(SummarizeIssuedDocs(*dm, f).count, 1);
    // The party and the public administration condition apply together: C1 has a document but is
    // not in the list, so nothing is left.
    f.party = L("C1");
    EXPECT_TRUE(numbersOf(*dm, f).isEmpty());
    EXPECT_EQ(SummarizeIssuedDocs(*dm, f).count, 0);
    f.party.clear();
    // An empty list that was assigned differs from a field not yet assigned. Unassigned, the first
    // query above looked up the customers itself and found DDT2; an empty list means that no
    // customer qualifies, so no head may show.
    f.publicAdministrations = QStringList();
    EXPECT_TRUE(numbersOf(*dm, f).isEmpty());
}

// A database of an earlier build gets the indexes the list reads a period through, as a new one
// has them.
TEST_F(IssuedDocsQuery, AnOlderDatabaseGetsTheDateIndexesByMigration) {
    // Returns the columns of an index in key order, read from Firebird's system table, whose names
    // come padded and are therefore trimmed. An index that does not exist gives an empty list, so
    // the comparisons below also catch a missing one.
    const auto segments = [this](const char* index) {
        QStringList names;
        for (const db::Row& r :
             tdb->query(L("select RDB$FIELD_NAME as F from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = ?"
                          " order by RDB$FIELD_POSITION"),
                        {L(index)}))
            names << r.text(L("F")).trimmed();
        return names;
    };
    const QStringList dateAndNumber{L("D_DOCUMENTO"), L("N_DOCUMENTO")};
    const QStringList partyDateAndNumber{L("C_CLIFOR"), L("D_DOCUMENTO"), L("N_DOCUMENTO")};
    // Column order matters as much as presence: the party index has to start with C_CLIFOR and the
    // plain one with D_DOCUMENTO, and the comparison of the lists checks both.
    const auto expectIndexes = [&] {
        for (const char* table : {"FTESS", "FTORD"}) {
            EXPECT_EQ(segments((std::string(table) + "_DATA").c_str()), dateAndNumber) << table;
            EXPECT_EQ(segments((std::string(table) + "_CLIFOR_DATA").c_str()), partyDateAndNumber) << table;
        }
    };
    const auto expectCountIndexes = [&] {
        EXPECT_EQ(segments("FTESS_DOCUMENTATA_DATA"), (QStringList{L("DOCUMENTATA"), L("D_DOCUMENTO")}));
        EXPECT_EQ(segments("FTESS_NAZIONALITA_DATA"), (QStringList{L("NAZIONALITA"), L("D_DOCUMENTO")}));
    };
    // Checked before the indexes are dropped, to prove that a newly created database already has
    // what the migrations must rebuild.
    expectIndexes();
    expectCountIndexes();
    for (const char* index : {"FTESS_DATA", "FTESS_CLIFOR_DATA", "FTORD_DATA", "FTORD_CLIFOR_DATA",
                              "FTESS_DOCUMENTATA_DATA", "FTESS_NAZIONALITA_DATA"})
        tdb->exec(L("DROP INDEX ") + L(index));
    // Restores the four indexes on date and on party with date. The two used for counting come
    // from the later migration, so they are not checked until that has run.
    tdb->applyMigration(L("0105_issued_document_date_indexes.sql"));
    expectIndexes();
    // Those the count of the open heads or of those abroad reads.
    tdb->applyMigration(L("0168_issued_documents_count_indexes.sql"));
    expectCountIndexes();
    IssuedDocsFilter f;
    f.types = {L("DDT")};
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    f.settled = L("N");
    f.nationality = L("E");
    // No document is stored in this test, so the count is 0. The point is that the statement
    // filtering by both settled state and nationality still runs on the migrated indexes.
    EXPECT_EQ(SummarizeIssuedDocs(*dm, f).count, 0);
}

using SetLinesDocumentataTest = DocumentRowsTest;

// Covers both ways of calling the service: with no transaction open it completes its own, and
// inside a caller's transaction it leaves the commit or rollback to the caller.
TEST_F(SetLinesDocumentataTest, OwnTransactionCommitsCallersIsLeftOpen) {
    store("DDT", "C1", "1", March, {{"ART1", "A", "1", "5", "5"}, {"ART2", "B", "1", "5", "5"}});
    store("DDT", "C1", "2", March, {{"ART1", "A", "1", "5", "5"}});
    // Looks lines up by document number alone, which is enough because the two documents stored
    // here have different numbers.
    const auto documented = [this](const char* number) {
        return tdb
            ->query(L("select count(*) as N from FDETS where N_DOCUMENTO = ? and DOCUMENTATA = 'S'"),
                    {L(number)})[0]
            .integer(L("N"));
    };
    ASSERT_TRUE(SetLinesDocumentata(*dm, L("DDT"), L("C1"), March, L("1")));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(documented("1"), 2);
    // The second document shares type, party and date with the first, so this shows that the
    // number is part of the condition.
    EXPECT_EQ(documented("2"), 0);

    // An empty string means that the transaction began; otherwise the returned text would fail the
    // assertion.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(SetLinesDocumentata(*dm, L("DDT"), L("C1"), March, L("2")));
    // The transaction must still be open after the call, and the rollback that follows must undo
    // the marks. Had the service committed, the final count would be 1 instead of 0.
    EXPECT_TRUE(dm->InTransaction());
    (void)dm->RollbackDbTransaction();
    EXPECT_EQ(documented("2"), 0);
}

using PackageLabelAddress = DocumentRowsTest;

// Customer and supplier deliberately share the codes C1 and D1 but have different names and
// addresses, so reading the wrong party or destination table shows up at once.
TEST_F(PackageLabelAddress, AtTheDestinationWithItsCareOfOrAtTheParty) {
    tdb->exec(
        L("update FANAC set INDIRIZZO = 'VIA ROMA 1', CAP = '20100', CITTA = 'MILANO', PROVINCIA = 'MI',"
          " TELEFONO = '02 123' where C_CLIFOR = 'C1'"));
    tdb->exec(L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA) values"
                " ('C1', 'D1', 'MAGAZZINO ROSSI', 'VIA PO 5', '10100', 'TORINO', 'TO')"));
    // D2 bears the party's own name, so no care-of line is due. It also lacks postcode and
    // province, so the second address line must come out as PAVIA without stray blanks.
    tdb->exec(L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA) values"
                " ('C1', 'D2', 'ROSSI SRL', 'VIA VERDI 2', 'PAVIA')"));
    tdb->exec(
        L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CITTA) values ('C1', 'FORNITORE UNO',"
          " 'VIA LAGO 9', 'COMO')"));
    tdb->exec(L("insert into FLUDEF (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA) values"
                " ('C1', 'D1', 'DEPOSITO FORNITORE', 'VIA MONTE 3', 'LECCO')"));
    // The care-of text is a single blank, not an empty string, when there is none. The phone is
    // expected just for the customer's own address, even though C1 has a number when the goods go
    // to D1 or D2.
    struct Case {
        const char* cf;
        const char* destination;
        const char* name;
        const char* careOf;
        const char* line1;
        const char* line2;
        const char* phone;
    } cases[] = {
        {"C", "", "ROSSI SRL", " ", "VIA ROMA 1", "20100 MILANO MI", "Tel. 02 123"},
        {"C", "D1", "ROSSI SRL", "c/o MAGAZZINO ROSSI", "VIA PO 5", "10100 TORINO TO", ""},
        {"C", "D2", "ROSSI SRL", " ", "VIA VERDI 2", "PAVIA", ""},
        {"F", "", "FORNITORE UNO", " ", "VIA LAGO 9", "COMO", ""},
        {"F", "D1", "FORNITORE UNO", "c/o DEPOSITO FORNITORE", "VIA MONTE 3", "LECCO", ""},
    };
    for (const Case& c : cases) {
        const auto a = PackageLabelAddressOf(*dm, L(c.cf), L("C1"), L(c.destination));
        SCOPED_TRACE(std::string(c.cf) + c.destination);
        // The name stays that of the party even when the goods go to a destination; the
        // destination's name appears in the care-of text.
        EXPECT_EQ(a.name, L(c.name));
        EXPECT_EQ(a.careOf, L(c.careOf));
        EXPECT_EQ(a.line1, L(c.line1));
        EXPECT_EQ(a.line2, L(c.line2));
        EXPECT_EQ(a.phone, L(c.phone));
    }
}

// Needs no database, because the rule is worked out from the fields of the type record and the
// code passed with it.
TEST(ReprintRules, EachFormAndPrintModeReprintsItsWayOrSaysWhyNot) {
    // Neighbouring rows vary few fields to show what decides. FTI and FPF differ in code and mode
    // and give invoice and pro forma; mode T turns FTI into a message; report DDT under form FAT
    // is refused with an error text. DDM with report XYZ gives Nothing and no message, while CAR
    // is refused by naming its form.
    struct Case {
        const char* code;
        const char* form;
        const char* report;
        const char* shortKind;
        const char* mode;
        ReprintKind kind;
        const char* message;
    } cases[] = {
        {"FTI", "FAT", "FAT", "FAT", "P", ReprintKind::Invoice, ""},
        {"FPF", "FAT", "FAT", "FAT", "G", ReprintKind::ProForma, ""},
        {"FTI", "FAT", "FAT", "FAT", "T", ReprintKind::Message,
         "Ristampa fattura non grafica non gestita. Entrare in modifica e ristampare."},
        {"FTI", "FAT", "DDT", "FAT", "G", ReprintKind::Message,
         "ERRORE !Report DDT per questo documento:FTI"},
        {"DDT", "BOL", "DDT", "BOL", "M", ReprintKind::Ddt, ""},
        {"DDT", "BOL", "DDT", "BOL", "T", ReprintKind::Message,
         "Ristampa non grafica non gestita. Entrare in modifica e ristampare."},
        {"FAC", "MOR", "FATTACC", "FAT", "G", ReprintKind::AccompanyingInvoice, ""},
        {"DDM", "MOR", "DDT", "BOL", "G", ReprintKind::Ddt, ""},
        {"DDM", "MOR", "XYZ", "BOL", "G", ReprintKind::Nothing, ""},
        {"OF", "ORD", "ORD_F", "ORD", "G", ReprintKind::SupplierOrder, ""},
        {"OC", "ORD", "ORD_C", "ORD", "P", ReprintKind::CustomerOrder, ""},
        {"CAR", "COE", "CAR", "COE", "G", ReprintKind::Message,
         "Documento:CAR non gestito in ristampa per form:COE"},
    };
    for (const Case& c : cases) {
        records::TFTIPDOCRecord t;
        t.CODICE = L(c.code);
        t.TIPOFORM = L(c.form);
        t.REPORT = L(c.report);
        t.TIPOSHORT = L(c.shortKind);
        t.TIPOSTAMPA = L(c.mode);
        const ReprintRule r = ReprintRuleFor(t, L(c.code));
        EXPECT_EQ(r.kind, c.kind) << c.code << c.form << c.mode;
        // Compared for the reprintable types too, so a successful rule must leave the message
        // empty.
        EXPECT_EQ(r.message, L(c.message)) << c.code;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
