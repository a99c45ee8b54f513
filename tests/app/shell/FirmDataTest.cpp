/*
 * Checks how the row of firm 1 in FDITT becomes the program-wide firm record, the headings and the
 * client code. SetIntesta fills them all from that row, and leaves them as they were when it does
 * not exist.
 */
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class FirmDataTest : public test::DataModuleTest {
protected:
    // FirmData() outlives a test, so it is reset here to keep one firm's headings out of the next
    // test.
    void TearDown() override {
        FirmData() = FirmDataValues();
        DataModuleTest::TearDown();
    }
};

TEST_F(FirmDataTest, HeadingsAreBuiltFromTrimmedFirmFields) {
    tdb->exec(
        QStringLiteral(
            "insert into fditt (codditta, ragionesociale, indirizzo, cap, localita, provincia, telefono, "
            "cfiscale, piva, passwd, flag2, ndecimaliu, ndecimalit, valuta) "
            "values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 2, 'EU')"),
        {QStringLiteral("  ROSSI SRL  "), QStringLiteral(" VIA ROMA 1 "), QStringLiteral(" 60100"),
         QStringLiteral(" ANCONA "), QStringLiteral(" AN "), QStringLiteral(" 071 123456 "),
         QStringLiteral(" 01234567890 "), QStringLiteral(" 01234567890"), QStringLiteral("segreto"),
         QStringLiteral(" ROSSI ")});
    SetIntesta(*dm);
    const FirmDataValues& f = FirmData();
    // The closing blank and the three blanks before the postcode belong to the expected heading;
    // only the fields themselves are trimmed.
    EXPECT_EQ(f.HeadingTwoLines, QStringLiteral("ROSSI SRL\r\nVIA ROMA 1   60100 ANCONA (AN) "));
    EXPECT_EQ(f.HeadingOneLine, QStringLiteral("ROSSI SRL VIA ROMA 1 60100 ANCONA (AN) "));
    EXPECT_EQ(f.HeadingLines,
              (QStringList{QStringLiteral("ROSSI SRL"), QString(), QStringLiteral("VIA ROMA 1  071 123456"),
                           QStringLiteral("60100 ANCONA (AN)"), QStringLiteral("01234567890"),
                           QStringLiteral("01234567890")}));
    // The client code comes from the column flag2, trimmed as well.
    EXPECT_EQ(Settings().ClientCode, QStringLiteral("ROSSI"));
    EXPECT_EQ(DittaRec().CodDitta, 1);
    EXPECT_EQ(DittaRec().NDecimaliU, Decimal(2));
    EXPECT_EQ(DittaRec().valuta, QStringLiteral("EU"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(FirmDataTest, WithoutTheFirmRowNothingChanges) {
    FirmDataValues& f = FirmData();
    f.DittaRec.RagioneSociale = QStringLiteral("PRIMA");
    f.HeadingOneLine = QStringLiteral("PRIMA ");
    const QString clientCode = Settings().ClientCode;
    // The table is not empty, but its row has code 2, and only code 1 counts as the firm.
    tdb->exec(QStringLiteral("insert into fditt (codditta, ragionesociale) values (2, 'ALTRA')"));

    TFDITTRecord rec;
    // A value set beforehand shows that a failed load does not clear the caller's record.
    rec.RagioneSociale = QStringLiteral("X");
    EXPECT_FALSE(LoadDittaRec(*dm, rec));
    EXPECT_EQ(rec.RagioneSociale, QStringLiteral("X"));

    SetIntesta(*dm);
    EXPECT_EQ(f.DittaRec.RagioneSociale, QStringLiteral("PRIMA"));
    EXPECT_EQ(f.HeadingOneLine, QStringLiteral("PRIMA "));
    EXPECT_EQ(Settings().ClientCode, clientCode);
    EXPECT_TRUE(Messages::shown().empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
