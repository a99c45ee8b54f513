/*
 * Checks the parts that make up the head of an e-invoice: the buyer, the note text cut into
 * Causale pieces, the general data with stamp duty and exemption, and the delivery note
 * references. The buyer and note cases work on values in memory. For the others, document() writes
 * a document head with its lines and runs RebuildExtensions, and the returned key is what
 * general() and the reference reader work from. The settings and the company currency are shared,
 * so the fixture fixes them beforehand and restores them afterwards.
 */
#include "einvoice/EInvoiceHeader.h"

#include "app/data/CurrencyService.h"
#include "einvoice/DocumentVatTables.h"
#include "einvoice/EInvoiceConfig.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
using quarvo::test::V;

const QDate Day(2026, 3, 10);

// Builds a customer row without a database. Names and values are matched by position, so a new
// column has to be added at the same place in both lists.
db::Row party(const char* nation, const char* vat, const char* fiscal, const char* privatePerson, int flag4) {
    const QStringList names{
        L("NAZIONE"),   L("PARTITA_IVA"), L("CODICE_FISCALE"), L("PERSONA_FISICA"), L("RAGIONESOCIALE"),
        L("INDIRIZZO"), L("CAP"),         L("CITTA"),          L("PROVINCIA"),      L("FLAG4")};
    return db::Row(std::make_shared<db::Columns>(names),
                   {L(nation), L(vat), L(fiscal), L(privatePerson), L("CLIENTE"), L("VIA ROMA 1"), L("12345"),
                    L("CITTA"), L("MI"), flag4});
}

// The nation is written in capitals, and an empty one on a national customer becomes IT. A foreign
// business without a VAT number gets eleven nines as its identifier, while a foreign private
// person is identified by the fiscal code, which then isn't repeated in CodiceFiscale. Both
// foreign cases get the postcode 00000, but only the private person loses the province.
TEST(EInvoiceBuyer, ForeignAndPrivateRulesAndTheFiscalCodeOfItalianBusinesses) {
    struct Case {
        const char* what;
        db::Row row;
        bool national;
        const char* idPaese;
        const char* idCodice;
        const char* fiscal;
        const char* cap;
        const char* province;
    } cases[] = {
        {"foreign business without VAT number", party("de", "", "", "N", 0), false, "DE", "99999999999", "",
         "00000", "MI"},
        {"foreign private person", party("FR", "", "PRVMRA80A01", "S", 0), false, "FR", "PRVMRA80A01", "",
         "00000", ""},
        {"italian business, flag4 0", party("", "01234567890", "01234567890", "N", 0), true, "IT",
         "01234567890", "", "12345", "MI"},
        {"italian business, flag4 1", party("IT", "01234567890", "RSXFIX58R43P626M", "N", 1), true, "IT",
         "01234567890", "RSXFIX58R43P626M", "12345", "MI"},
    };
    for (const Case& c : cases) {
        const BuyerSection b = FillBuyer(c.row, c.national, EInvoiceFormat::B2b);
        EXPECT_EQ(b.IdPaese, L(c.idPaese)) << c.what;
        EXPECT_EQ(b.IdCodice, L(c.idCodice)) << c.what;
        EXPECT_EQ(b.CodiceFiscale, L(c.fiscal)) << c.what;
        EXPECT_EQ(b.CAP, L(c.cap)) << c.what;
        EXPECT_EQ(b.Provincia, L(c.province)) << c.what;
    }
    // Towards a public administration: no VAT identifier and no foreign rules.
    const BuyerSection pa =
        FillBuyer(party("", "01234567890", "80012345678", "N", 0), true, EInvoiceFormat::Pa);
    // The row has a VAT number and it still doesn't appear. The fiscal code does, although flag4
    // is 0, the value with which the B2b case above leaves it empty.
    EXPECT_TRUE(pa.IdPaese.isEmpty() && pa.IdCodice.isEmpty());
    EXPECT_EQ(pa.CodiceFiscale, L("80012345678"));
}

TEST(EInvoiceCausale, ANoteIsCutInPiecesOf200) {
    const QStringList pieces = SplitCausale(QString(450, QLatin1Char('a')));
    // Stops here on a wrong count, since the lines below index three pieces.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].size(), 200);
    EXPECT_EQ(pieces[1].size(), 200);
    EXPECT_EQ(pieces[2].size(), 50);
    // 1200 characters would fill six pieces, but five are returned, so text after the first 1000
    // characters is dropped.
    EXPECT_EQ(SplitCausale(QString(1200, QLatin1Char('b'))).size(), 5);
}

class EInvoiceHeader : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        saved_ = EInvoiceSettings();
        // Fixed here so that the results don't depend on settings loaded earlier; with art73 false
        // the Art73 field is expected to stay empty.
        EInvoiceSettings().newVersion = true;
        EInvoiceSettings().art73 = false;
        tdb->exec("insert into FDITT (CODDITTA, RAGIONESOCIALE, VALUTA) values (1, 'DITTA PROVA', 'EU')");
        tdb->exec("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT) values ('FTI', 'FATTURA', 'FAT')");
        // The stamp rule is found in steps: VAT code E15 points through CTCI_CLAT07 to class B1,
        // and B1 is looked up among the FDTBKI rows of table FABOLLI. There DK_FLOAT1 is the
        // limit, 77.47, and DK_FLOAT3 the stamp amount, 2.
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_CLAT07) values ('E15', 'ES', "
                  "'ESCLUSO ART.15', 'B1')");
        tdb->exec(
            "insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (7001, 'FABOLLI', 'BOLLI')");
        tdb->exec(
            "insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_FLOAT1, DK_FLOAT3, DK_CHAR12) values (7001, 'B1', "
            "77.47, 2, 'E15')");
    }
    void TearDown() override {
        EInvoiceSettings() = saved_;
        // The currency was taken from this case's company row, so it must not carry over to a case
        // with another database.
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // Stores a document of customer C1 dated Day, with the given stamp amount on its head and one
    // exempt line per amount, and returns its key. Each call within a case needs its own number,
    // as the number is what tells the documents apart.
    EInvoiceDocKey document(const char* number, const char* bolli, const std::vector<const char*>& amounts,
                            const std::vector<const char*>& notes = {}) {
        tdb->exec("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
                  "BOLLI, "
                  "DBOLLI, NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA) values ('FTI', 'C1', 'S', ?, ?, "
                  "'EU', 0, "
                  "?, 'E15', 'N', 0, 0, 0)",
                  {Day, L(number), V(bolli)});
        for (size_t i = 0; i < amounts.size(); ++i) {
            // Lines without a given note number get UNSET, which the reference case below expects
            // to produce no delivery note block.
            const QString note = i < notes.size() ? L(notes[i]) : L("UNSET");
            tdb->exec(
                "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                "DESCART, IMPORTO, IVA, COD_IVA, NU_DOCUMENTO, DA_DOCUMENTO) values ('FTI', 'C1', 'S', ?, ?, "
                "?, 'ARTICOLO', ?, 0, 'E15', ?, ?)",
                {Day, L(number), static_cast<int>(i + 1), V(amounts[i]), note,
                 QDate(2026, 3, static_cast<int>(1 + note.size() % 5))});
        }
        RebuildRequest q;
        q.party = L("C1");
        q.type = L("FTI");
        q.number = L(number);
        q.date = Day;
        // Has to come after the inserts, because it derives the extension rows, among them the VAT
        // rows that general() queries, from the stored head and lines.
        EXPECT_TRUE(RebuildExtensions(*dm, q).ok);
        return {L("FTI"), L("C1"), L("S"), L(number), Day};
    }

    // The general data from the tables, checked against the same from the VAT rows held in memory
    // (as the build holds them after its rebuild).
    GeneralDataResult general(const EInvoiceDocKey& key) {
        const auto totals = ReadEInvoiceTotals(*dm, key);
        EXPECT_TRUE(totals.has_value());
        const GeneralDataResult read = FillGeneralData(*dm, key, *totals, L("TD01"));
        const auto rows =
            tdb->query("select * from FTESS_DIVA where N_DOCUMENTO = ? order by PRG", {key.number});
        // Passing the rows must change nothing but their source, so the stamp, the warning and the
        // error are compared with the first result.
        const GeneralDataResult held = FillGeneralData(*dm, key, *totals, L("TD01"), &rows);
        EXPECT_EQ(held.section.BolloVirtuale, read.section.BolloVirtuale);
        EXPECT_EQ(held.section.ImportoBollo, read.section.ImportoBollo);
        EXPECT_EQ(held.virtualStamp, read.virtualStamp);
        EXPECT_EQ(held.warning, read.warning);
        EXPECT_EQ(held.error, read.error);
        return read;
    }

    EInvoiceConfig saved_;
};

TEST_F(EInvoiceHeader, StampOnTheHeadOrVirtualAboveTheLimit) {
    // The limit itself is still free of stamp duty: 77.47 gives none, and one cent more, below,
    // gives the 2.00 of the rule.
    const GeneralDataResult atLimit = general(document("1", "0", {"77.47"}));
    EXPECT_TRUE(atLimit.section.ImportoBollo.isEmpty());
    EXPECT_TRUE(atLimit.error.isEmpty() && atLimit.warning.isEmpty());
    EXPECT_EQ(atLimit.section.ImportoTotaleDocumento, L("77.47"));
    EXPECT_EQ(atLimit.section.Divisa, L("EUR"));
    EXPECT_EQ(atLimit.section.Data, L("2026-03-10"));
    EXPECT_TRUE(atLimit.section.Art73.isEmpty());

    const GeneralDataResult above = general(document("2", "0", {"77.48"}));
    EXPECT_EQ(above.section.BolloVirtuale, L("SI"));
    EXPECT_EQ(above.section.ImportoBollo, L("2.00"));
    EXPECT_TRUE(above.virtualStamp);

    tdb->exec("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_CHAR12) values (7001, 'TVNBOLLI', 'E15')");
    // The head already carries a stamp of 2, and 100 is also above the limit. The head's stamp is
    // used and no virtual one is added, so the amount stays 2.00 and virtualStamp is false.
    const GeneralDataResult head = general(document("3", "2", {"100"}));
    EXPECT_EQ(head.section.ImportoBollo, L("2.00"));
    EXPECT_FALSE(head.virtualStamp);
    EXPECT_EQ(head.stampVatCode, L("E15"));
    EXPECT_EQ(head.stampAmount, D("2"));

    // A stamp class without its rule stops the build with a warning.
    tdb->exec("update FCTCI set CTCI_CLAT07 = 'B9' where CTCI_EIVA = 'E15'");
    EXPECT_EQ(general(document("4", "0", {"500"})).warning, L("WAR-Informazioni mancanti per cod.bollo: B9"));
}

TEST_F(EInvoiceHeader, TheExemptionNoteBecomesCausale) {
    const QString row(80, QLatin1Char('x'));
    tdb->exec(
        "insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_DATA_INI, FC_DATA_FIN, FC_RIGA1, FC_RIGA2, "
        "FC_RIGA3, "
        "FC_RIGA4, FC_RIIN_FATT, FC_RIIN_FATTACC, FC_FLAG1, FC_FLAG2) values ('C1', 'S', ?, ?, ?, ?, ?, ?, "
        "'S', 'N', ' 12/2026 ', ?)",
        {QDate(2026, 1, 1), QDate(2026, 12, 31), row, row, row, row, QDate(2026, 1, 5)});
    // The four rows of 80 characters are joined with one separator between them: 4 * 80 + 3 = 323.
    // Cut at 200, this leaves 123 for the second piece and nothing for the third.
    const GeneralDataResult g = general(document("5", "0", {"10"}));
    EXPECT_EQ(g.section.Causale1.size(), 200);
    EXPECT_EQ(g.section.Causale2.size(), 123);
    EXPECT_TRUE(g.section.Causale3.isEmpty());
    QString error;
    const auto e = GetCustomerExemption(*dm, L("C1"), Day, error);
    ASSERT_TRUE(e);
    // The number is stored with blanks around it in FC_FLAG1 and comes back trimmed; the date
    // comes from FC_FLAG2.
    EXPECT_EQ(e->intentNumber, L("12/2026"));
    EXPECT_EQ(e->intentDate, QDate(2026, 1, 5));

    tdb->exec("update FCLI1 set FC_ESENZIONE = 'Q'");
    // An unknown exemption type ends up in error and not in warning, even though its text begins
    // with WAR.
    EXPECT_EQ(general(document("6", "0", {"10"})).error, L("WAR: Tipo esenzione Q per :C1: sconosciuta!"));
}

TEST_F(EInvoiceHeader, DeliveryNoteReferencesByLineRange) {
    // Starts from an empty body on each call, so the counts below belong to one document alone.
    const auto xml = [&](const EInvoiceDocKey& key) {
        B2bInvoiceBody body;
        AddDeliveryNoteReferences(*dm, key, body);
        QStringList out;
        body.appendXml(out);
        return out.join(L("\n"));
    };
    const QString three = xml(document("7", "0", {"1", "2", "3", "4", "5"}, {"D1", "D1", "D2", "D3", "D3"}));
    EXPECT_EQ(three.count(L("<DatiDDT>")), 3) << three.toStdString();
    EXPECT_EQ(three.count(L("<RiferimentoNumeroLinea>")), 5) << three.toStdString();
    EXPECT_TRUE(three.contains(L("<NumeroDDT>D2</NumeroDDT>")));

    // One note covers the whole document, so its block carries no line numbers.
    const QString one = xml(document("8", "0", {"1", "2"}, {"D9", "D9"}));
    EXPECT_EQ(one.count(L("<DatiDDT>")), 1) << one.toStdString();
    EXPECT_EQ(one.count(L("<RiferimentoNumeroLinea>")), 0) << one.toStdString();

    EXPECT_EQ(xml(document("9", "0", {"1"})).count(L("<DatiDDT>")), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
