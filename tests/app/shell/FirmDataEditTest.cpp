/*
 * Checks the rules a firm's master data must meet before they are saved, the writing and reading
 * back of the firm row in FDITT, and the texts built from it. Tests that need tables run on a
 * database fixture and mostly start from one valid firm, which the cases then alter; the others
 * work on values in memory. A check answers with an ok flag, a message and the name of the field
 * at fault, and stops at the first fault, so the order of the checks is part of what is tested.
 * Messages are compared word for word: rewording one in the program means changing it here too.
 */
#include "support/TestDatabase.h"

#include "app/shell/FirmDataEdit.h"
#include "app/util/Messages.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// CheckFirmData takes the data module, so even cases that only check a record need the database
// set up by the base fixture.
class FirmDataEditTest : public DataModuleTest {
protected:
    void SetUp() override { DataModuleTest::SetUp(); }
    // A firm that passes every check.
    static TFDITTRecord goodFirm() {
        // Country, currency, decimals and liquidation state are not set here. The saving test
        // expects IT, EU, 5 and 2, and LN for this firm, so it depends on the program's own
        // defaults.
        TFDITTRecord r = NewFirmDefaults();
        r.RagioneSociale = QStringLiteral("ROSSI SRL");
        r.Indirizzo = QStringLiteral("VIA ROMA 1");
        r.Cap = QStringLiteral("60100");
        r.Localita = QStringLiteral("ANCONA");
        r.Provincia = QStringLiteral("AN");
        r.CFiscale = QStringLiteral("RSSMRA80A01H501U");
        r.PIva = QStringLiteral("12345678903");
        r.REGIMEFISCALE = QStringLiteral("RF01");
        r.CODICEDESTI = QStringLiteral("ABC1234");
        return r;
    }
    // CheckFirmData writes into the two texts with the numbers of decimals (an empty one comes
    // back as "0"). Taking them by value gives it copies it may change, and the defaults 5 and 2
    // keep the decimals from being the cause of a refusal.
    FirmCheckResult check(const TFDITTRecord& r, QString decU = QStringLiteral("5"),
                          QString decT = QStringLiteral("2")) {
        return CheckFirmData(*dm, r, decU, decT);
    }
};

TEST_F(FirmDataEditTest, ChecksInOrderWithTheirFields) {
    // A message of "*" accepts any wording: the case must still be refused, and on the given
    // field.
    struct Case {
        const char* what;
        std::function<void(TFDITTRecord&)> change;
        const char* message; // empty: passes
        const char* field;
    };
    // The last digit of an 11-digit code is a check digit. For 9123456789 the digits in odd places
    // add up to 29, and those in even places, doubled and less 9 when above 9, to 23. The sum of
    // 52 needs 8 to reach 60, so the code ending in 8 passes and the one ending in 0 is refused.
    const std::vector<Case> cases = {
        {"good", [](TFDITTRecord&) {}, "", ""},
        {"no name and no address: the name first",
         [](TFDITTRecord& r) {
             // Two fields are at fault but the result can name one. Getting RAGIONESOCIALE shows
             // that the name is checked before the address.
             r.RagioneSociale.clear();
             r.Indirizzo.clear();
         },
         "Ragione sociale richiesta!", "RAGIONESOCIALE"},
        {"unknown country", [](TFDITTRecord& r) { r.Nazione = QStringLiteral("XX"); }, "Nazione errata!",
         "NAZIONE"},
        {"postcode of 4", [](TFDITTRecord& r) { r.Cap = QStringLiteral("6010"); },
         "Cap errato: Numero di caratteri non corretto (=5 chr)!", "CAP"},
        {"unknown province", [](TFDITTRecord& r) { r.Provincia = QStringLiteral("ZZ"); }, "Provincia errata!",
         "PROVINCIA"},
        {"mail without at", [](TFDITTRecord& r) { r.email = QStringLiteral("rossi.it"); },
         "Indirizzo mail errato!", "EMAIL"},
        {"IT without fiscal code", [](TFDITTRecord& r) { r.CFiscale.clear(); }, "Codice fiscale richiesto!",
         "CFISCALE"},
        {"DE skips fiscal code and VAT",
         [](TFDITTRecord& r) {
             // DE123 has neither the length nor the check digit of an Italian VAT number, and the
             // fiscal code is empty. The firm passes because those two rules apply to the country
             // IT, not to DE.
             r.Nazione = QStringLiteral("DE");
             r.CFiscale.clear();
             r.PIva = QStringLiteral("DE123");
         },
         "", ""},
        {"fiscal code equal to the VAT number skips the fiscal-code check",
         [](TFDITTRecord& r) { r.CFiscale = r.PIva; }, "", ""},
        {"equal but wrong VAT number is still refused",
         [](TFDITTRecord& r) {
             // For 1234567890 the sums are 25 and 22, and 47 needs 3 to reach 50: 12345678903 is
             // right and this number, ending in 1, is wrong. The fiscal code is the same wrong
             // number, yet the fault is reported on PIVA, because equality skips only the check of
             // the fiscal code.
             r.PIva = QStringLiteral("12345678901");
             r.CFiscale = r.PIva;
         },
         "*", "PIVA"},
        {"a company's numeric fiscal code other than its VAT number, wrong check digit",
         [](TFDITTRecord& r) { r.CFiscale = QStringLiteral("91234567890"); },
         "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!", "CFISCALE"},
        {"a company's numeric fiscal code other than its VAT number, right check digit",
         [](TFDITTRecord& r) { r.CFiscale = QStringLiteral("91234567898"); }, "", ""},
        {"no VAT number", [](TFDITTRecord& r) { r.PIva.clear(); }, "Partita iva richiesta!", "PIVA"},
        {"CCIAA number without province", [](TFDITTRecord& r) { r.CCIAANO = QStringLiteral("123"); },
         "Provincia CCIAA mancante!", "CCIAAPR"},
        {"REA province unknown", [](TFDITTRecord& r) { r.REAPR = QStringLiteral("QQ"); },
         "Provincia REA errata!", "REAPR"},
        {"recipient code of 6", [](TFDITTRecord& r) { r.CODICEDESTI = QStringLiteral("ABC123"); },
         "Codice destinatario errato: Numero di caratteri non corretto (=7 chr)!", "CODICEDESTI"},
        {"PEC only",
         [](TFDITTRecord& r) {
             // Either the recipient code or the PEC address is enough. Only when both are empty is
             // the firm refused, and then on CODICEDESTI.
             r.CODICEDESTI.clear();
             r.EMAILPEC = QStringLiteral("rossi@pec.it");
         },
         "", ""},
        {"neither recipient code nor PEC", [](TFDITTRecord& r) { r.CODICEDESTI.clear(); },
         "Codice destinatario o e-mail pec richiesto/a!", "CODICEDESTI"},
        {"PEC without at", [](TFDITTRecord& r) { r.EMAILPEC = QStringLiteral("pec"); },
         "Indirizzo mail PEC errato!", "EMAILPEC"},
        {"unknown currency", [](TFDITTRecord& r) { r.valuta = QStringLiteral("XX"); }, "Valuta errata!",
         "VALUTA"},
    };
    for (const Case& c : cases) {
        // A fresh firm for each case keeps one case's change from reaching the next.
        TFDITTRecord r = goodFirm();
        c.change(r);
        const FirmCheckResult res = check(r);
        const QString expected = QString::fromUtf8(c.message);
        if (expected.isEmpty()) {
            // A case that passes has no message or field to compare, so the loop goes on to the
            // next one.
            EXPECT_TRUE(res.ok) << c.what << ": " << res.message.toStdString();
            continue;
        }
        EXPECT_FALSE(res.ok) << c.what;
        if (expected != QLatin1String("*")) {
            EXPECT_EQ(res.message, expected) << c.what;
        }
        EXPECT_EQ(res.field, QString::fromLatin1(c.field)) << c.what;
    }
}

// The register data go into every e-invoice together: once the registration is given, its office,
// its number and the liquidation state are all needed.
TEST(FirmReaData, OneGivenAsksForTheOthers) {
    struct Case {
        const char* what;
        const char *office, *number;
        int capital;
        const char *sole, *state;
        const char* message; // empty: passes
        const char* field;
    };
    // A registration counts as given as soon as its office or its number is filled in. Capital,
    // sole-shareholder code and liquidation state alone do not ask for one, and a capital of 0 is
    // accepted beside a complete registration.
    const Case cases[] = {
        {"a new firm: not in liquidation, nothing else", "", "", 0, "", "LN", "", ""},
        {"nothing at all", "", "", 0, "", "", "", ""},
        {"complete", "MI", "123456", 50000, "SU", "LN", "", ""},
        {"complete, in liquidation, more shareholders", "MI", "123456", 0, "SM", "LS", "", ""},
        {"no liquidation state", "MI", "123456", 50000, "", "", "Stato liquidazione mancante!", "STATOLIQUI"},
        {"number without office", "", "123456", 0, "", "LN", "Provincia REA mancante!", "REAPR"},
        {"office without number", "MI", "", 0, "", "LN", "Numero REA mancante!", "REANO"},
        {"a capital and the choices without a registration", "", "", 10000, "SU", "LS", "", ""},
        {"a sole-shareholder code the e-invoice does not know", "MI", "123456", 0, "S", "LN",
         "Socio unico errato!", "SOCIOUNICO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFDITTRecord r = NewFirmDefaults();
        // All five fields are overwritten, even with empty text, so that no default can fill a gap
        // the case wants to have.
        r.REAPR = QLatin1String(c.office);
        r.REANO = QLatin1String(c.number);
        r.CAPITALESOC = Decimal(c.capital);
        r.SOCIOUNICO = QLatin1String(c.sole);
        r.STATOLIQUI = QLatin1String(c.state);
        const FirmCheckResult res = CheckReaData(r);
        // The first character of an empty text is the terminating zero, so this expects ok exactly
        // for the cases without a message.
        EXPECT_EQ(res.ok, !*c.message);
        EXPECT_EQ(res.message, QString::fromUtf8(c.message));
        EXPECT_EQ(res.field, QLatin1String(c.field));
        // MissingReaField gives just the field name, empty when nothing is wrong. It has to agree
        // with CheckReaData in every case, also for the code "S", which is filled in but not
        // allowed.
        EXPECT_EQ(MissingReaField(r), QLatin1String(c.field));
    }
    EXPECT_EQ(FirmFieldCaption(QStringLiteral("STATOLIQUI")), QStringLiteral("Stato liquidazione"));
}

// A new installation's firm row, and one of an older database that says nothing of liquidation,
// are "not in liquidation"; a row that says something keeps it.
TEST_F(FirmDataEditTest, ANewAndAnOlderFirmRowWithoutLiquidationStateAreNotInLiquidation) {
    // The table is emptied first, so the row read below can only be the one the script inserts.
    tdb->exec(QStringLiteral("delete from FDITT"));
    tdb->applyMigration(QStringLiteral("../firststart/FDITT_new_firm.sql"));
    TFDITTRecord installed;
    bool foundRow = false;
    ASSERT_TRUE(ReadFirmRow(*dm, installed, foundRow).isEmpty());
    ASSERT_TRUE(foundRow);
    EXPECT_EQ(installed.STATOLIQUI, QStringLiteral("LN"));

    // The null pointer stands for a database null, bound through an empty QVariant. Null and empty
    // text must both become LN, while LS must survive the migration. The list type is spelled out
    // because it cannot be deduced from texts mixed with nullptr.
    for (const char* before : std::initializer_list<const char*>{"", "LS", nullptr}) {
        SCOPED_TRACE(before ? before : "null");
        tdb->exec(QStringLiteral("delete from FDITT"));
        tdb->exec(
            QStringLiteral("insert into FDITT (CODDITTA, RAGIONESOCIALE, STATOLIQUI) values (1, 'ROSSI', ?)"),
            {before ? QVariant(QString::fromLatin1(before)) : QVariant()});
        tdb->applyMigration(QStringLiteral("0103_firm_not_in_liquidation.sql"));
        TFDITTRecord r;
        bool found = false;
        ASSERT_TRUE(ReadFirmRow(*dm, r, found).isEmpty());
        // The pointer is tested before its first character is read, since one of the cases is
        // null.
        EXPECT_EQ(r.STATOLIQUI, before && *before ? QString::fromLatin1(before) : QStringLiteral("LN"));
    }
}

TEST_F(FirmDataEditTest, EmptyDecimalsBecomeZeroAndAreRefused) {
    QString decU, decT = QStringLiteral("2");
    // decU goes in empty and comes back as "0": a missing number and a zero are refused with the
    // same message.
    const FirmCheckResult res = CheckFirmData(*dm, goodFirm(), decU, decT);
    EXPECT_EQ(res.message, QStringLiteral("Numero decimali importi unitari mancanti !"));
    EXPECT_EQ(decU, QStringLiteral("0"));
    // The unit decimals are made valid again, because they are checked first and would hide the
    // fault in the totals.
    decU = QStringLiteral("5");
    decT = QStringLiteral("0");
    EXPECT_EQ(CheckFirmData(*dm, goodFirm(), decU, decT).message,
              QStringLiteral("Numero decimali importi totali mancanti !"));
    // A count of decimals is a whole number above 0: the column keeps no part of one.
    for (const char* typed : {".5", "-2", "1,5"}) {
        decU = QLatin1String(typed);
        decT = QStringLiteral("2");
        EXPECT_EQ(CheckFirmData(*dm, goodFirm(), decU, decT).message,
                  QStringLiteral("Numero decimali importi unitari mancanti !"))
            << typed;
    }
}

// Dots separate thousands and a comma starts the decimals, of which four are accepted and five
// refused. A dot must be followed by groups of three digits: "10.000" is ten thousand, while
// "5.0000", "50.00,00" and "50000.5" are refused rather than guessed at. Blanks around the amount
// are ignored and an empty text means 0.
TEST(CapitaleSociale, ItalianAmountsAreTakenAndAnythingElseRefused) {
    struct Case {
        const char* typed;
        const char* value; // nullptr: refused
    } cases[] = {
        {"50.000,00", "50000"},
        {" 1.234.567,5 ", "1234567.5"},
        {"50000", "50000"},
        {"50000,5", "50000.5"},
        {"10.000", "10000"},
        {"0,1234", "0.1234"},
        {"", "0"},
        {"abc", nullptr},
        {"50,000.00", nullptr},
        {"50.00,00", nullptr},
        {"5.0000", nullptr},
        {"50000.5", nullptr},
        {"1,23456", nullptr},
        {"-100", nullptr},
        {"100 euro", nullptr},
        {"99999999999999999999", nullptr},
    };
    for (const Case& c : cases) {
        // No accepted text can give -1, since negative amounts are refused. Finding it unchanged
        // afterwards proves that a refusal leaves the caller's value alone.
        Decimal value(-1);
        const FirmCheckResult res = CheckCapitaleSociale(QString::fromUtf8(c.typed), value);
        if (!c.value) {
            EXPECT_FALSE(res.ok) << c.typed;
            EXPECT_EQ(res.message,
                      QStringLiteral("Capitale sociale errato: scrivere l'importo come 50.000,00!"));
            EXPECT_EQ(res.field, QStringLiteral("CAPITALESOC"));
            EXPECT_EQ(value, Decimal(-1)) << c.typed;
            continue;
        }
        EXPECT_TRUE(res.ok) << c.typed;
        EXPECT_EQ(value, Decimal::fromString(QString::fromLatin1(c.value))) << c.typed;
    }
    // What the form shows reads back as the same amount.
    for (const char* v : {"0", "50000", "1234567.5", "0.1234"}) {
        const Decimal d = Decimal::fromString(QString::fromLatin1(v));
        EXPECT_EQ(ParseCapitaleSociale(CapitaleSocialeText(d)), d) << v;
    }
    // Only trailing zeros are dropped: 50000.0000 is shown with two decimals, but 0.1234 above
    // needs all four to read back as the same amount.
    EXPECT_EQ(CapitaleSocialeText(Decimal::fromString(QStringLiteral("50000.0000"))),
              QStringLiteral("50.000,00"));
}

TEST_F(FirmDataEditTest, NewFirmIsSavedWithItsDefaultsAndReadBack) {
    TFDITTRecord r;
    // Starting from true shows that ReadFirmRow itself sets the flag to false. A missing row is
    // not an error: the returned message stays empty.
    bool found = true;
    ASSERT_TRUE(ReadFirmRow(*dm, r, found).isEmpty());
    EXPECT_FALSE(found);
    ASSERT_EQ(SaveFirmData(*dm, goodFirm()), QString());
    ASSERT_TRUE(ReadFirmRow(*dm, r, found).isEmpty());
    ASSERT_TRUE(found);
    EXPECT_EQ(r.CodDitta, 1);
    EXPECT_EQ(r.Nazione, QStringLiteral("IT"));
    EXPECT_EQ(r.valuta, QStringLiteral("EU"));
    EXPECT_EQ(r.NDecimaliU, Decimal(5));
    EXPECT_EQ(r.NDecimaliT, Decimal(2));
    EXPECT_EQ(r.STATOLIQUI, QStringLiteral("LN"));
    EXPECT_EQ(r.Passwd, QString()); // never kept in clear in the firm row
    // The loader used for the program's headings must find the row that was just saved, too.
    EXPECT_TRUE(LoadDittaRec(*dm, r));
    // A second save changes the same row.
    TFDITTRecord changed = goodFirm();
    changed.Telefono = QStringLiteral("071 123");
    ASSERT_EQ(SaveFirmData(*dm, changed), QString());
    EXPECT_EQ(tdb->query(QStringLiteral("select count(*) as n, max(telefono) as t from fditt"))
                  .front()
                  .text(QStringLiteral("t")),
              QStringLiteral("071 123"));
}

// The string joins program name, VAT number, recipient code or PEC address, firm name and
// telephone with dashes. CheckSupportString returns an empty text when all of them are there,
// otherwise the message for the first fault.
TEST(SupportString, UsesTheRecipientCodeAndChecksInOrder) {
    TFDITTRecord r;
    r.PIva = QStringLiteral(" 12345678903 ");
    r.CODICEDESTI = QStringLiteral("ABC1234");
    r.EMAILPEC = QStringLiteral("rossi@pec.it");
    r.RagioneSociale = QStringLiteral("ROSSI SRL");
    r.Telefono = QStringLiteral("071");
    // Both recipient code and PEC address are filled in here, and the code wins. The blanks around
    // the VAT number are dropped.
    EXPECT_EQ(BuildSupportString(r, QStringLiteral("QUARVOEL-TCK")),
              QStringLiteral("QUARVOEL-TCK-12345678903-ABC1234-ROSSI SRL-071"));
    EXPECT_TRUE(CheckSupportString(r).isEmpty());
    r.CODICEDESTI.clear();
    EXPECT_EQ(BuildSupportString(r, QStringLiteral("P")),
              QStringLiteral("P-12345678903-rossi@pec.it-ROSSI SRL-071"));

    // Ten digits instead of eleven. The recipient code is empty too, but the PEC address still
    // stands in for it.
    r.PIva = QStringLiteral("1234567890");
    EXPECT_EQ(CheckSupportString(r),
              QStringLiteral("Informazioni fondamentali per la fatturazione mancanti o errate\r\n\r\n"
                             ">> Partita iva mancante o errata!\r\n\r\n"
                             "Aggiornare i 'dati di base DITTA' (menu Sistema) e ripetere.\r\n\r\n"
                             "Copia della stringa negli appunti annullata!"));
    // With the VAT number right again, the check gets as far as the telephone.
    r.PIva = QStringLiteral("12345678903");
    r.Telefono.clear();
    EXPECT_TRUE(
        CheckSupportString(r).startsWith(QStringLiteral("Informazioni fondamentali mancanti o errare\r\n\r\n"
                                                        ">> Numero di telefono richiesto!")));
    // The telephone is still empty, yet the message now names the recipient code or PEC address:
    // that check comes before the one on the telephone.
    r.EMAILPEC.clear();
    EXPECT_TRUE(CheckSupportString(r).contains(
        QStringLiteral(">> Codice destinatario o indirizzo mail-pec mancanti! ")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
