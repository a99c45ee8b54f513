// The document types read by code.
#include "documents/DocumentTypes.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {

class DocumentTypesTest : public test::DataModuleTest {
protected:
    // A type as the document-type card saves it.
    void type(const QString& code, const QString& description, const QString& series) const {
        tdb->exec(
            QStringLiteral(
                "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, "
                "MOVISCAD, MOVIMAG, CAUSALE, IVA, PREZZI, NUME, RIGACONAI, AGGIORNAVENDUTO, TIPOSTAMPA, "
                "CQ, USCITA, BOLLE, FATTURA, RESO, NOTA, TIPDOC_IVA, GEST_AGE, FLGINT1, DATAREG) values "
                "(?, ?, 'BOL', 'BOL', 'BU', 100, 'VE', 'C', 'N', 'S', 'VEN', 'S', 'S', ?, 'S', 'S', 'G', "
                "'X', 'S', 'S', 'N', 'N', 'N', 2, 'N', 1, '2024-03-01 10:00:00')"),
            {code, description, series});
    }
};

TEST_F(DocumentTypesTest, TypeIsFoundByItsCodeOnly) {
    type(QStringLiteral("DDT"), QStringLiteral("DDT A CLIENTE"), QStringLiteral("BOLLE"));
    type(QStringLiteral("B\"L"), QStringLiteral("DDT CON VIRGOLETTE"), QStringLiteral("BOLLE"));
    type(QStringLiteral("D'T"), QStringLiteral("DDT CON APOSTROFO"), QStringLiteral("BOLLE"));

    const auto ddt = GetTipoDoc(*dm, QStringLiteral("DDT"));
    ASSERT_TRUE(ddt);
    // Fixed-width columns come without their padding.
    EXPECT_EQ(ddt->DESCRIZIONE, QStringLiteral("DDT A CLIENTE"));
    EXPECT_EQ(ddt->NUME, QStringLiteral("BOLLE"));
    EXPECT_EQ(ddt->USCITA, QStringLiteral("S"));
    EXPECT_EQ(ddt->TIPDOC_IVA, 2);
    EXPECT_EQ(ddt->FLGINT1, 1);
    EXPECT_EQ(ddt->Gest_age, QStringLiteral("N"));
    EXPECT_EQ(ddt->DATAREG, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));

    struct Case {
        const char* code;
        const char* description; // nullptr: not found
    } cases[] = {
        {"B\"L", "DDT CON VIRGOLETTE"},
        {"D'T", "DDT CON APOSTROFO"},
        {"ddt", nullptr},
        {"ZZZ", nullptr},
        {"DDTX", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = GetTipoDoc(*dm, QString::fromUtf8(c.code));
        if (c.description) {
            ASSERT_TRUE(found) << c.code;
            EXPECT_EQ(found->DESCRIZIONE, QString::fromUtf8(c.description));
        } else {
            EXPECT_FALSE(found) << c.code;
        }
    }
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace
} // namespace quarvo
