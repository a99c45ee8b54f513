/*
 * Checks how the e-invoice settings are loaded from the database, how progressive numbers are
 * drawn, how text is prepared for the XML and how a register row is stored. The database cases
 * prepare rows through tdb and then call the functions through dm. LoadEInvoiceSettings fills the
 * object that EInvoiceSettings() returns, which outlives a single case, so the fixture saves it
 * and puts it back. The state styles need no database and run outside the fixture.
 */
#include "einvoice/EInvoiceConfig.h"

#include "app/util/Settings.h"
#include "einvoice/EInvoiceRegister.h"
#include "einvoice/EInvoiceText.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class EInvoiceConfigTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // A copy, not a reference: the cases below overwrite the shared settings, and TearDown
        // needs the earlier values to restore them.
        saved_ = EInvoiceSettings();
    }
    void TearDown() override {
        EInvoiceSettings() = saved_;
        DataModuleTest::TearDown();
    }
    EInvoiceConfig saved_;
};

TEST_F(EInvoiceConfigTest, ANewDatabaseStartsWithoutMessagesAndItsSettings) {
    EXPECT_EQ(LoadEInvoiceSettings(*dm), QStringList());
    const EInvoiceConfig& c = EInvoiceSettings();
    EXPECT_EQ(c.gpag, L("FPAGA"));
    EXPECT_TRUE(c.newVersion);
    EXPECT_FALSE(c.art73);
    EXPECT_GT(c.docTypesTable, 0);
    EXPECT_GT(c.nationsTable, 0);
    EXPECT_GT(c.provincesTable, 0);
}

TEST_F(EInvoiceConfigTest, MissingRowsAreToldAndTheDefaultsHold) {
    tdb->exec("delete from FATT_FECONF where NUMTAB = 2 and CODICE = 'PPW'");
    tdb->exec("delete from FATT_FECONF where NUMTAB = 1 and CODICE in ('NEWVER', 'DOART73')");
    tdb->exec("update FATT_FECONF set VAL_CHAR1 = '1' where CODICE = 'SSL'");
    // Starts as false while the SSL row now says '1', so a load that stored anything from the
    // incomplete mail rows would show up as true further down.
    EInvoiceSettings().mail.SSL = false;
    const QStringList messages = LoadEInvoiceSettings(*dm);
    // Both loads report in one pass: the mail rows (NUMTAB 2) fail on their count, 17 after PPW is
    // gone, and the general rows are still read and add their own message. The two missing codes
    // share that second entry, separated by a line break.
    EXPECT_EQ(
        messages,
        (QStringList{L("Errore in lettura configurazione01 :Caricamento configurazione da FATT_FECONF fail. "
                       "Trovati :17 valori invece di 18 !"),
                     L("Errore in lettura configurazione02 (ttbki) :\r\nCODICE NEWVER IN CONF NON TROVATO, "
                       "ASSUNTO TRUE !\r\nCODICE DOART73 IN CONF NON TROVATO, ASSUNTO TRUE !")}));
    EXPECT_TRUE(IsNewVersion());
    // This is the telling default: a new database gives false here, so true can only come from the
    // missing row.
    EXPECT_TRUE(IsArt73());
    // Seventeen keys store nothing; one of them twice counts eighteen.
    EXPECT_FALSE(EInvoiceSettings().mail.SSL);
    tdb->exec("insert into FATT_FECONF (NUMTAB, CODICE, VAL_CHAR1) values (2, 'SHO', 'smtp.example.it')");
    // The single loaders write into the object they are given, so a local one shows what this call
    // stored, apart from the shared settings.
    EInvoiceConfig c;
    EXPECT_EQ(LoadMailConfig(*dm, c), QString());
    EXPECT_TRUE(c.mail.SSL);

    tdb->exec("delete from FTTBKI where TK_CODALF = 'ISONAZ'");
    tdb->exec("delete from FATT_FECONF where CODICE = 'GPAG'");
    // NEWVER and DOART73 are still missing here, yet the result is the nations text alone: without
    // that table the list of missing codes is not returned.
    EXPECT_EQ(LoadGeneralConfig(*dm, c), L("TABELLA NAZIONI IN TTB NON TROVATA !"));
}

// A database of an earlier build gets the tables and the starter rows.
TEST_F(EInvoiceConfigTest, AnUpgradedDatabaseGetsTheSettingsAndTheReferenceKinds) {
    for (const char* table :
         {"FATT_FECONF", "FATT_FERR", "FANAC_PA", "FPAGA_MAP", "FTESS_DEXI", "FTESS_DTOT", "FTESS_DIVA"})
        tdb->exec(L("drop table %1").arg(L(table)));
    tdb->exec("drop sequence SDI_NUM_GEN");
    // The detail rows go first because the subquery finds their table number through the FTTBKI
    // row, which the next statement deletes.
    tdb->exec(
        "delete from FDTBKI where DK_CODTAB in (select TK_CODTAB from FTTBKI where TK_CODALF = 'FATDOCRIF')");
    tdb->exec("delete from FTTBKI where TK_CODALF = 'FATDOCRIF'");
    // The order matters: the starter rows of the second script need the tables that the first one
    // creates again.
    tdb->applyMigration(L("0059_einvoice_settings_and_tables.sql"));
    tdb->applyMigration(L("0060_einvoice_starter_rows.sql"));
    EXPECT_EQ(LoadEInvoiceSettings(*dm), QStringList());
    EXPECT_EQ(
        tdb->query("select count(*) as N from FDTBKI d join FTTBKI t on t.TK_CODTAB = d.DK_CODTAB where "
                   "t.TK_CODALF = 'FATDOCRIF'")[0]
            .integer(L("N")),
        5);
    QString error;
    // The sequence was dropped above, so the recreated one has to begin at 1.
    EXPECT_EQ(NextSdiProgressive(*dm, error)->text, L("00001"));
}

TEST_F(EInvoiceConfigTest, SdiProgressivesComeFromTheGeneratorInBase32) {
    struct {
        // The texts are base 32, padded with zeros to five places. 32 is 1*32+0, hence 00010; 1023
        // is 31*32+31, hence 000ZZ. 33554432 is 32 to the fifth power and needs six places, so a
        // long number grows instead of being cut. Digit 30 is W while digit 31 is Z, so the digits
        // are not a plain run of the alphabet.
        qint64 next;
        const char* text;
    } cases[] = {{1, "00001"}, {32, "00010"}, {1023, "000ZZ"}, {33554432, "100000"}, {30, "0000W"}};
    for (const auto& c : cases) {
        // Restarts one below the wanted number, because the draw that follows returns the next
        // value.
        tdb->exec(L("alter sequence SDI_NUM_GEN restart with %1").arg(c.next - 1));
        QString error;
        const auto p = NextSdiProgressive(*dm, error);
        ASSERT_TRUE(p) << error.toStdString();
        EXPECT_EQ(p->text, L(c.text));
        EXPECT_EQ(p->number, c.next);
    }
    EXPECT_EQ(SdiProgressiveText(0), L("00000"));
}

TEST_F(EInvoiceConfigTest, TextTreatmentsForTheXml) {
    EXPECT_EQ(XmlEscape(L("A&B <C>")), L("A&amp;B &lt;C&gt;"));
    // An accented letter becomes the plain letter plus an apostrophe, and that apostrophe is left
    // unescaped.
    EXPECT_EQ(XmlEscape(L("perché")), L("perche'"));
    EXPECT_EQ(XmlEscape(L("100%")), L("100&#37;"));
    EXPECT_EQ(XmlEscape(L("l'€ è")), L("l'EU e'"));
    EXPECT_EQ(NormalizeNameText(L("BIANCHI & FIGLI")), L("BIANCHI E FIGLI"));
    EXPECT_EQ(FormatAmount(Decimal::fromString(L("1234.5")), 2), L("1234.50"));
    // A two-character break counts once in either order, so the four breaks give four blanks, not
    // six.
    EXPECT_EQ(FlattenLineBreaks(L("a\r\nb\n\rc\nd\re")), L("a b c d e"));
    EXPECT_EQ(StripApostrophes(L("D'ANGELO")), L("DANGELO"));
    EXPECT_EQ(ShortFileName(L("IT01234567890_00001.xml")), L("IT01234567890_00001.xml"));
    EXPECT_EQ(ShortFileName(L("/x/y/FATTURE_FE_OUT/IT01234567890_00001.xml")), L("IT01234567890_00001.xml"));
    // Only the file name of a stored path counts.
    EXPECT_EQ(OutFilePath(L("FE"), L("../../etc/IT0_1.xml")),
              Settings().ProgramFolder + L("FATTURE_FE_OUT/IT0_1.xml"));
    EXPECT_EQ(OutFilePath(L("PA"), L("IT0_1.xml")), Settings().ProgramFolder + L("FATTURE_PA_OUT/IT0_1.xml"));
    // A kind other than FE and PA has no output folder here and gives an empty path, so callers
    // must check for it.
    EXPECT_EQ(OutFilePath(L("XX"), L("IT0_1.xml")), QString());
}

TEST_F(EInvoiceConfigTest, TheRegisterKeepsQuotesAndApostrophes) {
    FattFeRow r;
    r.SDI_PROGRE = L("00001");
    r.FATT_TIPO = L("FE");
    r.TIPO = L("FTI");
    r.C_CLIFOR = L("C1");
    r.DOCUMENTATA = L("S");
    r.D_DOCUMENTO = QDate(2026, 3, 10);
    r.N_DOCUMENTO = L("12");
    r.RAGSOC = L("L'ALBERO \"VERDE\" SRL");
    // Longer than what is kept: the row read back below holds 490 characters, and the insert still
    // succeeds.
    r.DESC_ERR = QString(600, QLatin1Char('x'));
    r.ANNOCOMP = 2026;
    r.MESECOMP = 3;
    EXPECT_EQ(InsertFattFe(*dm, r), QString());
    const auto rows = tdb->query("select * from FATT_FE where SDI_PROGRE = '00001'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(L("RAGSOC")), L("L'ALBERO \"VERDE\" SRL"));
    EXPECT_EQ(rows[0].text(L("DESC_ERR")).size(), 490);
    // Neither this field nor DATAPREPAXML is set on r, so 1 and 1 January 1900 are the values a
    // new row gets by default.
    EXPECT_EQ(rows[0].integer(L("INVIATA")), 1);
    EXPECT_EQ(rows[0].date(L("DATAPREPAXML")), QDate(1900, 1, 1));
    EXPECT_EQ(EInvoiceStates().front().descEsito, L("[MF] Scartata"));
}

TEST(EInvoiceStateStyle, RejectedBelowMinusNineOpenUpToZero) {
    // The values sit on both sides of each border: -10 is still Rejected and -9 is Open, 0 is
    // still Open and 1 is Plain.
    const std::pair<int, EInvoiceStateStyle> cases[] = {
        {-11, EInvoiceStateStyle::Rejected}, {-10, EInvoiceStateStyle::Rejected},
        {-9, EInvoiceStateStyle::Open},      {-2, EInvoiceStateStyle::Open},
        {0, EInvoiceStateStyle::Open},       {1, EInvoiceStateStyle::Plain},
        {2, EInvoiceStateStyle::Plain}};
    for (const auto& [state, style] : cases)
        EXPECT_EQ(StateStyleOf(state), style) << state;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
