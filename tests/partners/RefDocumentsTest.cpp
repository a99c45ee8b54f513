/*
 * Checks the reference documents kept for a customer and, optionally, for one of its destinations.
 * Validation returns the first failure or nothing, while the writing calls return an empty text on
 * success. References for the same customer, destination and type may follow one another in time,
 * told apart by their start date, and a lookup at a date picks the one in force. The second test
 * builds on its own rows, so its order matters: insert, look up, update, delete.
 */
#include "partners/RefDocuments.h"

#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class RefDocuments : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'COMUNE DI PROVA')");
        tdb->exec(
            "insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA) values "
            "('C1', 'D1', 'SCUOLA ELEMENTARE', 'VIA ROMA 1', '20100', 'MILANO', 'MI')");
    }

    // Gives a reference that passes the checks unless an argument spoils it. The default date of
    // 1900 comes before the start dates used here, so it cannot trip the check on a later document
    // date. The small letters of the code are deliberate: a stored row must show them as capitals.
    records::TFANAC_DATXDOCRecord ref(const char* dest, const char* type, const QDate& from,
                                      const char* number, const QDate& date = QDate(1900, 1, 1)) {
        records::TFANAC_DATXDOCRecord r = NewRefDocumentRecord(L("C1"), L(dest), from);
        r.TIPO = L(type);
        r.IDDOCUMENTO = L(number);
        r.DATA = QDateTime(date, QTime(0, 0));
        r.CODICECIG = L("zx12");
        return r;
    }
};

TEST_F(RefDocuments, TheConfirmationChecksInOrder) {
    // Each row has one fault: D9 is not among the customer's destinations, XX is not a known type,
    // and a document dated 2 January is later than a validity that starts on the 1st.
    struct Case {
        records::TFANAC_DATXDOCRecord r;
        const char* message;
    } cases[] = {
        {ref("D9", "OR", QDate(2026, 1, 1), "1"), " Codice destinazione errato !"},
        {ref("D1", "", QDate(2026, 1, 1), "1"), " Tipo documento richiesto !"},
        {ref("D1", "XX", QDate(2026, 1, 1), "1"), " Tipo documento errato !"},
        {ref("D1", "OR", QDate(), "1"), "Data inizio validità errata"},
        {ref("D1", "OR", QDate(2026, 1, 1), "1", QDate(2026, 1, 2)),
         "Data del documento di riferimento > della data inizio validità!"},
        {ref("D1", "OR", QDate(2026, 1, 1), ""), "Numero del documento di riferimento richiesto!"},
    };
    for (const Case& c : cases) {
        const auto f = ValidateRefDocument(*dm, c.r, true);
        ASSERT_TRUE(f) << c.message;
        EXPECT_EQ(f->message, L(c.message));
    }
    // A number alone is a complete reference.
    EXPECT_FALSE(ValidateRefDocument(*dm, ref("", "OR", QDate(2026, 1, 1), "1", QDate(2025, 12, 1)), true));
}

TEST_F(RefDocuments, KeysValidityAndDestinations) {
    ASSERT_EQ(InsertRefDocument(*dm, ref("", "OR", QDate(2026, 1, 1), "ord-1")), QString());
    ASSERT_EQ(InsertRefDocument(*dm, ref("", "OR", QDate(2026, 6, 1), "ord-2")), QString());
    // Same start as the second reference but another number, and still a duplicate: the number
    // does not tell two references apart.
    const auto again = ValidateRefDocument(*dm, ref("", "OR", QDate(2026, 6, 1), "X"), true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message, L("Documento di riferimento esistente!"));
    // Validating the duplicate has written nothing, so there are still two rows.
    EXPECT_EQ(tdb->query("select count(*) as N from FANAC_DATXDOC")[0].integer(L("N")), 2);

    // The reference valid at a date is the newest one started by then; texts are kept in capitals.
    const auto march = ValidRefDocument(*dm, L("C1"), QString(), QDate(2026, 3, 1));
    ASSERT_TRUE(march);
    EXPECT_EQ(march->IDDOCUMENTO, L("ORD-1"));
    EXPECT_EQ(march->CODICECIG, L("ZX12"));
    EXPECT_EQ(ValidRefDocument(*dm, L("C1"), QString(), QDate(2026, 7, 1))->IDDOCUMENTO, L("ORD-2"));
    // Before the first start there is no reference; the lookup does not fall back to the earliest
    // one.
    EXPECT_FALSE(ValidRefDocument(*dm, L("C1"), QString(), QDate(2025, 7, 1)));

    // Only a text outside the key changes, so the update finds the same row and KeyOf(changed) can
    // read and delete it.
    records::TFANAC_DATXDOCRecord changed = *march;
    changed.NUMITEM = L("riga 3");
    ASSERT_EQ(UpdateRefDocument(*dm, changed), QString());
    EXPECT_EQ(ReadRefDocument(*dm, KeyOf(changed))->NUMITEM, L("RIGA 3"));
    ASSERT_EQ(DeleteRefDocument(*dm, KeyOf(changed)), QString());
    EXPECT_FALSE(ReadRefDocument(*dm, KeyOf(changed)));

    // An empty destination stands for all of them and gets a fixed text; a given one is spelled
    // out from its name and address.
    EXPECT_EQ(RefDestinationText(*dm, L("C1"), QString()), L(" >> Tutte le destinazioni <<"));
    EXPECT_EQ(RefDestinationText(*dm, L("C1"), L("D1")), L("SCUOLA ELEMENTARE VIA ROMA 1 20100 MILANO MI"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
