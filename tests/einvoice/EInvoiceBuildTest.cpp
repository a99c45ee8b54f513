/*
 * Exercises BuildEInvoice from end to end: rows go into a test database, the builder runs on them,
 * and the XML file it writes, or the error it returns, is compared with literal expectations. The
 * fixture seeds a firm, document types, VAT codes, customers and payment terms; a test then adds
 * or spoils rows, calls document() to store an invoice and build() to produce it. document() and
 * build() must be given the same number, party and type, since these and the shared date are what
 * the request identifies the document by. Settings are process-wide, so the fixture saves them
 * before each test and puts them back after.
 */
#include "einvoice/EInvoiceBuilder.h"

#include "app/data/CurrencyService.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceXmlCheck.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;
using quarvo::test::V;

// One date serves the stored rows, the build request and the order reference seeded in SetUp. The
// expected messages spell it out as 10.03.2026, so a change here has to be carried into those
// texts.
const QDate BuildDay(2026, 3, 10);

// One detail row, with amounts kept as text and converted by V() when stored. The importo is
// given, not computed from quantity, price and discounts, so a test can store a total that
// disagrees with them. Tests fill the struct by position: moving a field silently shifts values,
// as the neighbours are nearly all strings too.
struct BuildLine {
    const char* descart;
    const char* qta;
    const char* list;
    const char* importo;
    const char* iva = "22";
    const char* code = "22";
    const char* sconto1 = "0";
    const char* sconto2 = "0";
    const char* sconto3 = "0";
    // Where a test sets this, the expected Descrizione is built from it and the descart of the
    // same line does not appear.
    QString extended = QString();
};

// Head of a stored invoice, whose defaults give a plain one for C1 with a single instalment. It is
// filled both by position and with designated initializers, and the latter must follow declaration
// order, so reordering the fields breaks one form or the other.
struct BuildHead {
    const char* party = "C1";
    const char* type = "FTI";
    // With 0 here the builder finds no document type for the exchange system and stops, as the
    // first case of StopsWriteNoFile shows.
    int rifRegf = 1;
    const char* payment = "B30";
    const char* iban = "";
    const char* abiCab = "";
    // Stored in the head row only. The nationality in the build request is a separate argument of
    // build(), so the foreign customer's case has N here and E in the request.
    const char* nazionalita = "N";
    // Head discount (percent), expenses subject to VAT and their rate, expenses outside VAT and
    // their exemption code, stamp duty and its exemption code.
    const char* sconto = "0";
    // Taxed expenses are an amount and a rate: 10 with 22 adds 10.00 to the taxable amount at 22%,
    // in a detail line of its own.
    const char* speseIva = "0";
    const char* pspeseIva = "0";
    const char* speseNoiva = "0";
    const char* codIvan = "";
    const char* bolli = "0";
    const char* dbolli = "";
};

// What one build gives back. The xml is filled only when the outcome is ok, so after a refusal any
// element looked up in it comes back empty.
struct Built {
    EInvoiceOutcome outcome;
    QStringList warnings;
    QByteArray xml;
};

class EInvoiceBuild : public test::DataModuleTest {
protected:
    // The base class must run first, since the inserts below go through its database. The settings
    // are copied before they are changed, so that TearDown restores what was there before this
    // fixture.
    void SetUp() override {
        DataModuleTest::SetUp();
        saved_ = EInvoiceSettings();
        // The current layout is the starting point of each test; those that check the older one
        // switch this off themselves, after or between builds.
        EInvoiceSettings().newVersion = true;
        EInvoiceSettings().art73 = false;
        EInvoiceSettings().gpag = L("FPAGA");
        // The only firm row, which is why later updates of FDITT need no where clause. Its country
        // and VAT number also appear in the names of the official samples used by the golden test.
        tdb->exec(
            "insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, LOCALITA, CAP, PROVINCIA, NAZIONE, "
            "CFISCALE, PIVA, REGIMEFISCALE, VALUTA) values (1, 'ROSSI MECCANICA SRL', 'VIA ROMA 1', "
            "'MILANO', '20100', 'MI', 'IT', '01234567890', '01234567890', 'RF01', 'EU')");
        // The CF column tells the two types apart: C for a type addressed to customers, F for one
        // addressed to suppliers, whose party is stored in FANAF instead of FANAC.
        tdb->exec(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, CF) values ('FTI', 'FATTURA', 'FAT', 'C')");
        tdb->exec(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, CF) values ('FTF', 'FATTURA A FORNITORE', "
            "'FAT', 'F')");
        tdb->exec(
            "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('22', 'AL', 'IVA 22%', "
            "22)");
        // E15 carries the nature N1, while E99 below is left without any, so that a line using it
        // makes the builder stop for want of a nature.
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_CLAT06) values ('E15', 'ES', "
                  "'ESCLUSO ART.15', 'N1')");
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB) values ('E99', 'ES', 'SENZA NATURA')");
        customer("C1", "N", "N", "ABC1234", "");
        // Inserted by hand because customer() would add a VAT number and a recipient row. This
        // body has only a tax code, and its recipient comes from the office code in FANAC_PA.
        tdb->exec(
            "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, CODICE_FISCALE, "
            "NAZIONALITA, PERSONA_FISICA) values ('PA1', 'COMUNE DI ROMA', 'VIA DEL CAMPIDOGLIO 1', "
            "'00186', 'ROMA', 'RM', '80012345678', 'N', 'N')");
        tdb->exec("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('PA1', 'UFY9MH')");
        // The order reference with its CIG that an invoice to PA1 needs. It is tied to document
        // number 7, so a test that bills PA1 under another number must first move it to that
        // number.
        tdb->exec("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, TIPODOCRIF, "
                  "IDDOCUMENTO, CODICECIG) values ('FTI', 'PA1', ?, '7', '', 'OR', 'ORD-55', 'Z1234567AB')",
                  {BuildDay});
        tdb->exec(
            "insert into FPAGA (C_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG_FISSO, SCARICO_IVA, "
            "GG1, P1, TRAMITE_BANCA, T_PAGAMENTO) values ('B30', 'F', 'F', 1, '', 'N', 30, 100, 'S', "
            "'BONIFICO')");
        // Three instalments of 33.33, 33.33 and 33.34 percent, uneven on purpose for rounding. Of
        // 122.00 they give 40.66, 40.66 and 40.67, which is 121.99; the expected amounts carry the
        // missing cent on the first instalment, 40.67.
        tdb->exec(
            "insert into FPAGA (C_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG_FISSO, SCARICO_IVA, "
            "GG1, P1, GG2, P2, GG3, P3, TRAMITE_BANCA, T_PAGAMENTO) values ('R3', '+', '+', 3, '', 'N', 30, "
            "33.33, 30, 33.33, 30, 33.34, 'N', 'BONIFICO')");
    }
    // Both objects outlive the fixture, so values left in them would reach whatever test runs next
    // in the same process. The currency goes back to default values, not to a saved copy.
    void TearDown() override {
        EInvoiceSettings() = saved_;
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // Adds a party and, if a recipient is given, its e-invoice row. A null recipient writes no
    // row, while an empty string writes one with an empty code; the tests rely on this difference
    // to get distinct messages. Pass FANAF as the table for a supplier.
    void customer(const char* code, const char* nationality, const char* privatePerson, const char* recipient,
                  const char* pec, const char* table = "FANAC") {
        // A table name cannot be a bound parameter, so it is joined into the statement, and the
        // companion table is the same name with _FE added. Nationality E also sets the country to
        // DE; for any other it stays empty.
        tdb->exec(L("insert into ") + L(table) +
                      L(" (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, PARTITA_IVA, "
                        "CODICE_FISCALE, NAZIONALITA, PERSONA_FISICA) values (?, 'BIANCHI & C. SNC', 'VIA "
                        "GARIBALDI 5', '10121', 'TORINO', 'TO', ?, '09876543210', 'BNCMRA80A01L219X', ?, ?)"),
                  {L(code), L(nationality) == L("E") ? L("DE") : L(""), L(nationality), L(privatePerson)});
        if (recipient)
            tdb->exec(L("insert into ") + L(table) + L("_FE (C_CLIFOR, CODDESTI, EMAILPEC) values (?, ?, ?)"),
                      {L(code), L(recipient), L(pec)});
    }

    // Stores the head and its detail rows under one key: type, party, date and number. Rows stay
    // until the test ends, so each document in a test needs its own number.
    void document(const char* number, const BuildHead& h, const std::vector<BuildLine>& lines) {
        tdb->exec("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
                  "BOLLI, DBOLLI, NAZIONALITA, SPESE_NOIVA, COD_IVAN, SPESE_IVA, PSPESE_IVA, RIF_REGF, "
                  "CO_PAGAMENTO, BANCA_COD_BBAN, BANCA_ABI_CAB) values (?, ?, 'S', ?, ?, 'EU', ?, ?, ?, ?, "
                  "?, ?, ?, "
                  "?, ?, ?, ?, ?)",
                  {L(h.type), L(h.party), BuildDay, L(number), V(h.sconto), V(h.bolli), L(h.dbolli),
                   L(h.nazionalita), V(h.speseNoiva), L(h.codIvan), V(h.speseIva), V(h.pspeseIva), h.rifRegf,
                   L(h.payment), L(h.iban), L(h.abiCab)});
        // The count becomes PROGRESSIVO, starting from 1, so the rows keep the order of the
        // vector. The expected XML lists rely on that order.
        int n = 0;
        for (const BuildLine& l : lines)
            tdb->exec(
                "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                "CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, "
                "IMPORTO, IVA, COD_IVA) values (?, ?, 'S', ?, ?, ?, 'ART1', ?, ?, 'PZ', ?, ?, ?, ?, ?, ?, ?, "
                "?)",
                {L(h.type), L(h.party), BuildDay, L(number), ++n, L(l.descart), l.extended, V(l.qta),
                 V(l.list), V(l.sconto1), V(l.sconto2), V(l.sconto3), V(l.importo), V(l.iva), L(l.code)});
    }

    // Runs the builder for a document stored earlier by document(). The defaults match those of
    // BuildHead; for another party or type the caller must pass the same values to both.
    Built build(const char* number, const char* party = "C1", const char* type = "FTI",
                const char* nationality = "N") {
        EInvoiceRequest r;
        r.programFolder = tdb->programFolder();
        r.party = L(party);
        r.type = L(type);
        r.number = L(number);
        r.documentata = L("S");
        // Pads the number to two digits behind three zeros: "7" gives "00007" and "12" gives
        // "00012". Different numbers therefore give different progressives within a test.
        r.progressive = L("000") + L(number).rightJustified(2, QLatin1Char('0'));
        r.date = BuildDay;
        r.nationality = L(nationality);
        Built b;
        b.outcome = BuildEInvoice(*dm, r, b.warnings);
        // A file is read and checked against the schema only on success, so every test that builds
        // a valid invoice gets the schema check without asking for it. The check is an EXPECT, so
        // a failure is recorded and the caller's own checks still run.
        if (b.outcome.ok) {
            b.xml = test::readBytes(b.outcome.filePath);
            EXPECT_EQ(test::schemaVerdict(b.outcome.filePath), QString()) << number;
        }
        return b;
    }

    // Counts the XML files in both output folders, ordinary and public administration, so a
    // refused invoice is noticed wherever it might land. The filter leaves out the stylesheets
    // placed beside them, and a folder that does not exist counts as zero.
    int filesWritten() const {
        int n = 0;
        for (const char* folder : {"FATTURE_FE_OUT", "FATTURE_PA_OUT"})
            n += static_cast<int>(
                QDir(tdb->programFolder() + L(folder)).entryList({L("*.xml")}, QDir::Files).size());
        return n;
    }

    // Takes the occurrence at the given index, in file order. An absent element gives a null
    // QString, which compares equal to an empty one, so expecting "" means the element is missing
    // or empty.
    static QString value(const Built& b, const char* element, int index = 0) {
        const QStringList v = test::elementValues(b.xml, L(element));
        return index < v.size() ? v.at(index) : QString();
    }

    // Settings as they stood before SetUp changed them.
    EInvoiceConfig saved_;
};

// The plain case: 2 at 50 makes 100.00, which with 22% VAT is an invoice of 122.00. The instalment
// amounts expected further down start from these figures.
const std::vector<BuildLine> OneLine{{"TORNITURA", "2", "50", "100"}};

// The exchange system refuses a file whose detail lines do not add up to the taxable amount of
// the summary rows of their rate and nature (code 00422): one text for each rate and nature
// where they differ, empty when the file agrees.
std::string linesAgainstSummary(const QByteArray& xml) {
    // Both maps use the rate and the nature joined by a space as their key. A taxed row has no
    // nature, so its key is "22.00 " with the space at the end, the same on both sides.
    std::map<QString, Decimal> lines, summary;
    QXmlStreamReader r(xml);
    // The block is the element being read, a detail line or a summary row, and is empty outside
    // them. Rate, nature and value collect its children until it closes.
    QString block, rate, nature;
    Decimal value;
    // The loop also ends on malformed XML, as the reader reports the end after an error; what was
    // added up until then is still compared.
    while (!r.atEnd()) {
        const auto token = r.readNext();
        const QString name = r.name().toString();
        if (token == QXmlStreamReader::StartElement) {
            if (name == L("DettaglioLinee") || name == L("DatiRiepilogo")) {
                block = name;
                // Cleared at each new block, because a taxed row has no Natura element and would
                // otherwise keep the nature of the row before it.
                rate.clear();
                nature.clear();
                value = Decimal();
            } else if (block.isEmpty()) {
                // Rates and amounts that stand outside the two blocks must not enter either sum.
                continue;
            } else if (name == L("AliquotaIVA")) {
                // Reading the text moves the reader to the child's end tag, so the end branch
                // below is reached by the block itself and not by this child.
                rate = r.readElementText();
            } else if (name == L("Natura")) {
                nature = r.readElementText();
            } else if (name == (block == L("DatiRiepilogo") ? L("ImponibileImporto") : L("PrezzoTotale"))) {
                value = Decimal::fromString(r.readElementText());
            }
        } else if (token == QXmlStreamReader::EndElement && name == block) {
            (block == L("DatiRiepilogo") ? summary : lines)[rate + L(" ") + nature] += value;
            // The amount is added only when the block closes, because its rate and nature are not
            // all known before. Clearing the name makes the elements up to the next block be
            // ignored.
            block.clear();
        }
    }
    QStringList out;
    // Both maps are walked so that a key present on one side alone is found too. A key present in
    // both is met twice and gives the same text, which is then added once.
    for (const auto* side : {&lines, &summary})
        for (const auto& entry : *side) {
            const QString& key = entry.first;
            // A missing key counts as zero: a line of 100 at 22% with no summary row gives "22.00
            // : linee 100.00, riepilogo 0.00".
            const Decimal a = lines.count(key) ? lines.at(key) : Decimal();
            const Decimal b = summary.count(key) ? summary.at(key) : Decimal();
            const QString text = key + L(": linee ") + a.toString(2) + L(", riepilogo ") + b.toString(2);
            if (a != b && !out.contains(text)) out << text;
        }
    return out.join(L("; ")).toStdString();
}

// The office code SPLPAY does not make a customer a public body: it keeps the ordinary format and
// marks split payment, so the recipient must still come from the customer's own data. The table
// also covers a certified mail address in place of a code, a lone "@" that is not accepted as one,
// and a foreign customer whose stored code gives way to XXXXXXX.
TEST_F(EInvoiceBuild, FormatAndRecipientByTheCustomersData) {
    tdb->exec("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('SP1', 'SPLPAY')");
    customer("SP1", "N", "N", "SPL0001", "");
    tdb->exec("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('SP2', 'SPLPAY')");
    // No recipient row at all, unlike the customer AT below, whose row exists with an unusable
    // mail address. The two messages differ by the words "o errate".
    customer("SP2", "N", "N", nullptr, "");
    customer("PEC", "N", "N", "", "bianchi@pec.it");
    customer("AT", "N", "N", "", "@");
    customer("EST", "E", "N", "ABC1234", "");
    // A private person without code or mail is still invoiced, with the recipient 0000000. A firm
    // in the same state is refused.
    customer("PRV", "N", "S", "", "");
    customer("F1", "N", "N", "FOR0001", "", "FANAF");
    struct Case {
        const char* party;
        const char* type;
        const char* nationality;
        const char* format;
        const char* recipient; // nullptr: no file
        const char* pec;
        const char* split;
        const char* error;
    } cases[] = {
        {"PA1", "FTI", "N", "PA", "UFY9MH", "", "S", ""},
        {"SP1", "FTI", "N", "FE", "SPL0001", "", "S", ""},
        {"SP2", "FTI", "N", "", nullptr, "", "",
         "0001:Codice Destinatario, eMailPEC mancanti - Cliente: SP2\r\nFine elaborazione"},
        {"PEC", "FTI", "N", "FE", "0000000", "bianchi@pec.it", "", ""},
        {"AT", "FTI", "N", "", nullptr, "", "",
         "0001:Codice Destinatario, eMailPEC mancanti o errate - Cliente: AT\r\nFine elaborazione"},
        {"EST", "FTI", "E", "FE", "XXXXXXX", "", "", ""},
        {"PRV", "FTI", "N", "FE", "0000000", "", "", ""},
        {"F1", "FTF", "N", "FE", "FOR0001", "", "", ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        const QString n = QString::number(++number);
        BuildHead h;
        h.party = c.party;
        h.type = c.type;
        document(n.toUtf8().constData(), h, OneLine);
        // The seeded order reference belongs to number 7, while PA1 is billed here under number 1;
        // without the move the builder would find no CIG and stop.
        if (L(c.party) == L("PA1"))
            tdb->exec("update FTESS_DEXT set N_DOCUMENTO = ? where C_CLIFOR = 'PA1'", {n});
        const Built b = build(n.toUtf8().constData(), c.party, c.type, c.nationality);
        EXPECT_EQ(b.outcome.format, L(c.format));
        EXPECT_EQ(b.outcome.ok, c.recipient != nullptr) << b.outcome.error.toStdString();
        if (!c.recipient) {
            EXPECT_EQ(b.outcome.error, L(c.error));
            continue;
        }
        EXPECT_EQ(value(b, "CodiceDestinatario"), L(c.recipient));
        EXPECT_EQ(value(b, "PECDestinatario"), L(c.pec));
        EXPECT_EQ(value(b, "EsigibilitaIVA"), L(c.split));
    }
    // Eight cases less the two that are refused.
    EXPECT_EQ(filesWritten(), 6);
}

// Each case stores an invoice with one thing wrong and expects the exact message. The damage is
// not undone between cases, so those that spoil the firm's row come last: any case after them
// would stop on the firm instead of its own error.
TEST_F(EInvoiceBuild, StopsWriteNoFile) {
    // An exemption that covers the whole of 2026, and so the document's date, but holds no
    // declaration number. A line with nature N3.5 needs that number.
    tdb->exec(
        "insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_DATA_INI, FC_DATA_FIN, FC_RIGA1) values ('C1', "
        "'S', ?, ?, 'ESENTE')",
        {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    // The table's code is looked up by its name rather than written as a number, so the entry
    // lands under whatever code the database gives it.
    tdb->exec(
        "insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_INTEGER1) select TK_CODTAB, 'N3.5', 1 from FTTBKI "
        "where TK_CODALF = 'FANATURAES'");
    tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_CLAT06) values ('DI', 'ES', "
              "'DICHIARAZIONE INTENTO', 'N3.5')");
    // The document as the messages name it: party, type, number and date. The number is the case's
    // place in the table, so inserting or moving a case means changing the numbers in the
    // messages.
    const QString ids = L("C1-FTI-%1-10.03.2026");
    struct Case {
        const char* what;
        std::function<void(const char*)> make;
        const char* party;
        QString error;
    } cases[] = {
        {"no SDI type",
         [&](const char* n) {
             document(n, BuildHead{"C1", "FTI", 0}, OneLine);
         },
         "C1", L("Tipologia documento inesistente: ") + ids.arg(1) + L(",\r\n Fine elaborazione!")},
        {"PA without CIG",
         [&](const char* n) {
             document(n, BuildHead{"PA1"}, OneLine);
             // Empties the CIG and moves the reference to this document in one step, so that the
             // order row is found and only its CIG is missing.
             tdb->exec("update FTESS_DEXT set CODICECIG = '', N_DOCUMENTO = ?", {L(n)});
         },
         "PA1",
         L("Fattura PA: Rif.ordine obbligatori mancanti (idDocumento, Codice "
           "CIG)\r\nPA1-FTI-2-10.03.2026,\r\n "
           "Fine elaborazione!")},
        {"intent number missing",
         [&](const char* n) {
             document(n, BuildHead{}, {{"ESENTE", "1", "10", "10", "0", "DI"}});
         },
         "C1", L("Numero dichiarazione di intento mancante!")},
        {"nature missing",
         [&](const char* n) {
             document(n, BuildHead{}, {{"ESENTE", "1", "10", "10", "0", "E99"}});
         },
         "C1", L("Codice natura esenzione non definita per codice esenzione/iva: E99")},
        {"firm country in lower case",
         [&](const char* n) {
             document(n, BuildHead{}, OneLine);
             // The country code is compared with its case: "it" is refused although the row is
             // otherwise complete.
             tdb->exec("update FDITT set NAZIONE = 'it'");
         },
         "C1",
         L("01-Dati ditta (cedente) inesistenti o errati (nazione:it: P.Iva:01234567890:), Fine "
           "elaborazione!")},
        {"firm row missing",
         [&](const char* n) {
             document(n, BuildHead{}, OneLine);
             tdb->exec("delete from FDITT");
         },
         "C1",
         L("00-Dati ditta (cedente) inesistenti o errati (nazione:: P.Iva:: codfis::), Fine elaborazione!")},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The byte array owns the text that both make and build receive as a bare pointer, so it
        // has to live through the whole turn of the loop.
        const QByteArray n = QByteArray::number(++number);
        c.make(n.constData());
        const Built b = build(n.constData(), c.party);
        EXPECT_FALSE(b.outcome.ok);
        EXPECT_EQ(b.outcome.error, c.error);
    }
    EXPECT_EQ(filesWritten(), 0);
}

// The firm's register (REA) data go into the seller's header whole; a field the schema would miss
// is named as the firm's form shows it, and no file is written.
TEST_F(EInvoiceBuild, TheFirmsRegisterDataAreWrittenWholeOrTheMissingFieldIsNamed) {
    // Builds the whole message around the caption of the missing field, so the cases state only
    // which field the user is told about.
    const auto missing = [](const char* caption) {
        return L("Cedente-Prestatore dati non completi: manca il campo \"") + L(caption) +
               L("\" dell'iscrizione REA nei \"Dati di base DITTA\" (menu Sistema), Fine elaborazione!");
    };
    // Office and number stand or fall together, and a registration also needs the liquidation
    // state. A capital alone, or a liquidation state alone, is no registration: the invoice is
    // valid and the block is left out.
    struct Case {
        const char* what;
        const char *office, *number, *capital, *sole, *state;
        QString error; // empty: a valid file
    } cases[] = {
        {"a new firm: not in liquidation, no registration", "", "", "0", "", "LN", {}},
        {"office, number and capital without the liquidation state", "MI", "123456", "50000", "", "",
         missing("Stato liquidazione")},
        {"a complete registration", "MI", "123456", "50000", "SU", "LN", {}},
        {"a number without its office", "", "123456", "0", "", "LN", missing("Provincia REA")},
        {"an office without its number", "MI", "", "0", "SM", "LN", missing("Numero REA")},
        {"a capital without a registration", "", "", "10000", "", "LN", {}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All five fields are set for each case, so no case inherits a value from the one before.
        tdb->exec("update FDITT set REAPR = ?, REANO = ?, CAPITALESOC = ?, SOCIOUNICO = ?, STATOLIQUI = ?",
                  {L(c.office), L(c.number), V(c.capital), L(c.sole), L(c.state)});
        const QByteArray n = QByteArray::number(++number);
        document(n.constData(), BuildHead{}, OneLine);
        // Earlier valid cases have left their files in the folder, so a refusal is checked by an
        // unchanged count and not by zero.
        const int before = filesWritten();
        const Built b = build(n.constData());
        EXPECT_EQ(b.outcome.error, c.error);
        EXPECT_EQ(b.outcome.ok, c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(filesWritten(), before);
            continue;
        }
        // The office is enough to tell here, because in the cases that reach this point it is
        // filled only together with the number.
        const bool registered = *c.office != 0;
        EXPECT_EQ(b.xml.contains("<IscrizioneREA>"), registered);
        if (registered) {
            EXPECT_EQ(value(b, "NumeroREA"), L(c.number));
            EXPECT_EQ(value(b, "CapitaleSociale"), L("50000.00"));
            EXPECT_EQ(value(b, "StatoLiquidazione"), L(c.state));
        }
    }
}

// The postal code must have five digits in the schema, and "101" has three. The builder does not
// stop on it beforehand, so this covers the check on the produced file, which must not stay in the
// output folder. The message is compared by its start and end, leaving the line number inside it
// free.
TEST_F(EInvoiceBuild, AFileTheSchemaRefusesIsNotLeftReady) {
    tdb->exec("update FANAC set CAP = '101' where C_CLIFOR = 'C1'");
    document("1", BuildHead{}, OneLine);
    const Built b = build("1");
    EXPECT_FALSE(b.outcome.ok);
    // Told in Italian, with the document, the field and its value.
    EXPECT_TRUE(b.outcome.error.startsWith(
        L("Fattura in errore: documento C1-FTI-1-10.03.2026: il campo CAP (riga ")))
        << b.outcome.error.toStdString();
    EXPECT_TRUE(
        b.outcome.error.endsWith(L(") contiene caratteri non ammessi o non ha la forma richiesta: \"101\"")))
        << b.outcome.error.toStdString();
    EXPECT_EQ(filesWritten(), 0);
}

// Text pasted from a word processor, names in other alphabets and stray control characters: the
// file takes their plain Latin form; a character that has none stops the document, named.
TEST_F(EInvoiceBuild, TextsOutsideLatin1AreWrittenPlainOrRefusedByName) {
    // The Polish letters must lose their marks and the no-break space before the 7 must become a
    // plain one.
    tdb->exec("update FANAC set RAGIONESOCIALE = ?, INDIRIZZO = ? where C_CLIFOR = 'C1'",
              {QStringLiteral("Wa\u0142\u0119sa Sp. z o.o."), QStringLiteral("ul. \u0141\u0105kowa\u00A07")});
    // Three kinds of text: typographic quotes, dash and ellipsis, which become their plain signs;
    // control characters, which are dropped without leaving a space; Cyrillic and Greek words,
    // which are spelled in Latin letters.
    document("1", BuildHead{},
             {{"x", "1", "10", "10", "22", "22", "0", "0", "0",
               QStringLiteral("L\u2019albero motore \u2013 \u201Cspeciale\u201D\u2026")},
              {"x", "1", "10", "10", "22", "22", "0", "0", "0", QStringLiteral("PERNO\u0001 D.8\u001B")},
              {"x", "1", "10", "10", "22", "22", "0", "0", "0",
               QStringLiteral("\u041F\u0435\u0442\u0440\u043E\u0432 \u0391\u03B8\u03AE\u03BD\u03B1")}});
    const Built b = build("1");
    ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
    // Index 1 is the customer, as the seller's header comes first in the file and has the same
    // element names.
    EXPECT_EQ(value(b, "Denominazione", 1), L("Walesa Sp. z o.o."));
    EXPECT_EQ(value(b, "Indirizzo", 1), L("ul. Lakowa 7"));
    EXPECT_EQ(test::elementValues(b.xml, L("Descrizione")),
              (QStringList{L("L'albero motore - \"speciale\"..."), L("PERNO D.8"), L("Petrov Athena")}));

    // The unacceptable character is on the second line on purpose, so that the message has to give
    // the right line number. It lies beyond the 16-bit range and takes two QChars, yet must be
    // reported as one code, U+1F600.
    document("2", BuildHead{},
             {{"x", "1", "10", "10", "22", "22", "0", "0", "0", L("RUOTA DENTATA")},
              {"x", "1", "10", "10", "22", "22", "0", "0", "0", QStringLiteral("ok \U0001F600")}});
    const int before = filesWritten();
    const Built refused = build("2");
    EXPECT_FALSE(refused.outcome.ok);
    EXPECT_EQ(
        refused.outcome.error,
        QStringLiteral("Fattura in errore: documento C1-FTI-2-10.03.2026: il campo Descrizione della linea 2 "
                       "contiene il carattere \"\U0001F600\" (U+1F600), che la fattura elettronica non "
                       "ammette (solo lettere latine): correggere il testo e generare di nuovo la fattura."));
    EXPECT_EQ(filesWritten(), before);
}

TEST_F(EInvoiceBuild, DetailLinesAmountsAndNatures) {
    // 2500 characters, while the schema allows 1000 in a description. The text is spread over
    // three detail lines, and the three letters show where each cut falls.
    const QString longText =
        QString(1000, QLatin1Char('a')) + QString(1000, QLatin1Char('b')) + QString(500, QLatin1Char('c'));
    BuildLine longLine{"LUNGA", "1", "10", "10"};
    longLine.extended = longText;
    // Discounts apply one after the other: 100 less 20% is 80, less 10% is 72. The empty second
    // position must not become a discount of zero in the file.
    BuildLine discounted{"SCONTATA", "1", "100", "72", "22", "22", "20", "0", "10"};
    document("1", BuildHead{},
             {longLine,
              discounted,
              {"TERZI", "3", "10.33333", "31.00"},
              {"ARROTONDATA", "3", "10", "27.50", "22", "22", "10"}});
    const Built b = build("1");
    ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
    EXPECT_EQ(test::elementValues(b.xml, L("NumeroLinea")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    const QStringList descriptions = test::elementValues(b.xml, L("Descrizione"));
    EXPECT_EQ(descriptions.mid(0, 3),
              (QStringList{QString(1000, QLatin1Char('a')), QString(1000, QLatin1Char('b')),
                           QString(500, QLatin1Char('c'))}));
    EXPECT_EQ(test::elementValues(b.xml, L("PrezzoUnitario")),
              (QStringList{"0.00000", "0.00000", "10.00000", "100.00000", "10.33333", "10.185185"}));
    // Positions 1 and 3 of the discounts, the second left out.
    EXPECT_EQ(test::elementValues(b.xml, L("Percentuale")), (QStringList{"20.00", "10.00", "10.00"}));
    // One warning group, for the line of 27.50 alone, naming the document.
    ASSERT_EQ(b.warnings.count(L(" ----------- ")), 1) << b.warnings.join(L("\n")).toStdString();
    // The group opens with the dashed separator at index 0, so the heading with the document's
    // name follows at 1.
    EXPECT_EQ(b.warnings.at(1),
              L(" ERR(00423)- Arrotondamento per il calcolo degli sconti: C1-FTI-1-10.03.2026"));
    EXPECT_TRUE(
        b.warnings.join(L("\n")).contains(L("   Riga: 6 Articolo: ART1 lis: 10.00000 qta: 3.00000 sc: "
                                            "10.00+0.00+0.00")));
    EXPECT_TRUE(b.warnings.join(L("\n")).contains(L(" --[RISOLTO] lis = ricListNetto: 10.185185")));

    // With the older layout a line at rate 0 keeps N4 and warns.
    EInvoiceSettings().newVersion = false;
    document("2", BuildHead{}, {{"ESENTE", "1", "10", "10", "0", "E15"}});
    const Built old = build("2");
    ASSERT_TRUE(old.outcome.ok) << old.outcome.error.toStdString();
    // One value from the detail line and one from the summary row. The code E15 is stored with N1,
    // which the older layout does not use.
    EXPECT_EQ(test::elementValues(old.xml, L("Natura")), (QStringList{"N4", "N4"}));
    EXPECT_TRUE(old.warnings.contains(L(" WAR-Importo con iva = 0, codice natura esenzione fisso N4")));
    EXPECT_TRUE(old.warnings.contains(L(" C1-FTI-2-10.03.2026")));
}

// A return (negative quantity) is written with a positive quantity and the sign on the unit
// price: the schema takes no negative quantity, and the line's total stays.
TEST_F(EInvoiceBuild, AReturnLineCarriesItsSignOnThePrice) {
    BuildLine returned{"RESO", "-2", "50", "-100"};
    // The stored total again differs from the computed one, -27.50 against -27.00, so the
    // recalculated price and the change of sign are checked together: -27.50 / 3 / 0.9 =
    // -10.185185.
    BuildLine discountedReturn{"RESO SCONTATO", "-3", "10", "-27.50", "22", "22", "10"};
    document("1", BuildHead{}, {{"TORNITURA", "4", "50", "200"}, returned, discountedReturn});
    const Built b = build("1");
    ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
    EXPECT_EQ(test::elementValues(b.xml, L("Quantita")), (QStringList{"4.00000", "2.00000", "3.00000"}));
    EXPECT_EQ(test::elementValues(b.xml, L("PrezzoUnitario")),
              (QStringList{"50.00000", "-50.00000", "-10.185185"}));
    EXPECT_EQ(test::elementValues(b.xml, L("PrezzoTotale")),
              (QStringList{"200.00000", "-100.00000", "-27.50000"}));
    // 200 less 100 less 27.50, in a single summary row, as all three lines share the rate of 22%.
    EXPECT_EQ(test::elementValues(b.xml, L("ImponibileImporto")), (QStringList{"72.50"}));
    EXPECT_EQ(linesAgainstSummary(b.xml), "");
}

// A head discount has one line per rate and nature that carries the discount alone: the taxed
// expenses, with a line of their own, are not counted twice, and a rate that holds only expenses
// has no discount line.
TEST_F(EInvoiceBuild, HeadDiscountLinesAddUpToTheSummary) {
    tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('10', 'AL', 'IVA 10%', "
              "10)");
    // With goods of 100 the discount line must be -10.00. Taking 10% of goods and expenses
    // together would give -11.00 and lower the summary from 100.00 to 99.00.
    const BuildHead discounted{.sconto = "10", .speseIva = "10", .pspeseIva = "22"};
    const BuildLine goods{"TORNITURA", "2", "50", "100"};
    const BuildLine exempt{"ESENTE", "1", "50", "50", "0", "E15"};
    // The lists follow file order: goods first, then expenses, then the discount lines. In the
    // third case the goods are 50 exempt and 40 at 10%, giving discounts of -5 and -4, while the
    // 10 of expenses at 22% has no discount line and reaches the summary whole.
    struct Case {
        const char* what;
        BuildHead head;
        std::vector<BuildLine> lines;
        bool newVersion;
        QStringList totals;  // PrezzoTotale of every line, in file order
        QStringList natures; // Natura of lines and summary rows, in file order
        QStringList summary; // ImponibileImporto of the summary rows
    } cases[] = {
        {"expenses at the rate of the goods",
         discounted,
         {goods},
         true,
         {"100.00000", "10.00", "-10.00"},
         {},
         {"100.00"}},
        {"expenses at the goods' rate beside an exempt line",
         discounted,
         {goods, exempt},
         true,
         {"100.00000", "50.00000", "10.00", "-10.00", "-5.00"},
         {"N1", "N1", "N1"},
         {"100.00", "45.00"}},
        {"expenses at a rate of their own",
         discounted,
         {exempt, {"RIPARAZIONE", "1", "40", "40", "10", "10"}},
         true,
         {"50.00000", "40.00000", "10.00", "-5.00", "-4.00"},
         {"N1", "N1", "N1"},
         {"45.00", "36.00", "10.00"}},
        {"the older layout",
         BuildHead{.sconto = "10"},
         {goods, exempt},
         false,
         {"100.00000", "50.00000", "-10.00", "-5.00"},
         {"N4", "N4", "N4"},
         {"90.00", "45.00"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, because the last one needs the older layout, where the exempt rows
        // carry N4 instead of N1.
        EInvoiceSettings().newVersion = c.newVersion;
        const QByteArray n = QByteArray::number(++number);
        document(n.constData(), c.head, c.lines);
        const Built b = build(n.constData());
        ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
        EXPECT_EQ(test::elementValues(b.xml, L("PrezzoTotale")), c.totals);
        EXPECT_EQ(test::elementValues(b.xml, L("Natura")), c.natures);
        EXPECT_EQ(test::elementValues(b.xml, L("ImponibileImporto")), c.summary);
        // Checks the sums from the file itself, so an error in the expected lists above cannot
        // hide a mismatch between lines and summary.
        EXPECT_EQ(linesAgainstSummary(b.xml), "");
    }
}

// Under split payment the VAT goes to the treasury: the exigibility "S" stands on the rows that
// charge VAT (never beside a reverse charge), and the instalments are what the customer pays,
// stamp duty and expenses outside VAT included.
TEST_F(EInvoiceBuild, SplitPaymentRowsAndInstalments) {
    // A reverse charge line has no VAT, so it must stay without the exigibility mark although the
    // customer is under split payment.
    tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_CLAT06) values ('RC', 'ES', "
              "'INVERSIONE CONTABILE', 'N6.3')");
    // A lookup table and its one entry, which ties the stamp duty to the exemption code E15. The
    // number 7001 only has to be the same in both rows.
    tdb->exec("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (7001, 'FABOLLI', 'BOLLI')");
    tdb->exec("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_CHAR12) values (7001, 'TVNBOLLI', 'E15')");
    tdb->exec("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('SP1', 'SPLPAY')");
    customer("SP1", "N", "N", "SPL0001", "");
    const BuildHead head{
        .party = "SP1", .payment = "R3", .speseNoiva = "3", .codIvan = "E15", .bolli = "2", .dbolli = "E15"};
    document("1", head, {{"TORNITURA", "2", "50", "100"}, {"SUBAPPALTO", "1", "50", "50", "0", "RC"}});
    const Built b = build("1", "SP1");
    ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
    // The first four rates belong to the detail lines: goods, subcontract, expenses and stamp
    // duty. What remains are the summary rows.
    EXPECT_EQ(test::elementValues(b.xml, L("AliquotaIVA")).mid(4),
              (QStringList{"22.00", "0.00", "0.00", "0.00"}));
    // Three of the four detail lines have a nature, so the summary starts at the fourth value.
    // Expenses and stamp duty keep separate rows although both are N1.
    EXPECT_EQ(test::elementValues(b.xml, L("Natura")).mid(3), (QStringList{"N6.3", "N1", "N1"}));
    EXPECT_EQ(test::elementValues(b.xml, L("EsigibilitaIVA")), (QStringList{"S"}));
    // 100 of goods with 22 of VAT, 50 of subcontract, 3 of expenses and 2 of stamp duty. The
    // customer pays 155.00 of it, and its three shares add up without a cent left over.
    EXPECT_EQ(value(b, "ImportoTotaleDocumento"), L("177.00"));
    // 177.00 less the VAT of 22.00, in three instalments.
    EXPECT_EQ(test::elementValues(b.xml, L("ImportoPagamento")), (QStringList{"51.66", "51.66", "51.68"}));
    EXPECT_EQ(linesAgainstSummary(b.xml), "");
}

// Follows a payment term into the file: TP02 for a single payment, TP01 for instalments, with the
// bank's data where they are usable. The document numbers are only labels, but they must differ
// across the whole test, including those used after the loop.
TEST_F(EInvoiceBuild, PaymentConditionsInstalmentsAndBank) {
    // A complete Italian IBAN has 27 characters. The second case has one of 26 and a bank code of
    // nine digits instead of ten, and neither is written. From the full "0542811101" the first
    // five digits become the ABI.
    const char* iban27 = "IT60X0542811101000000123456";
    struct Case {
        const char* number;
        BuildHead head;
        bool split;
        const char* conditions;
        QStringList amounts;
        const char* iban;
        const char* abi;
    } cases[] = {
        {"1",
         BuildHead{"C1", "FTI", 1, "B30", iban27, "0542811101"},
         false,
         "TP02",
         {"122.00"},
         iban27,
         "05428"},
        {"2",
         BuildHead{"C1", "FTI", 1, "B30", "IT60X054281110100000012345", "054281110"},
         false,
         "TP02",
         {"122.00"},
         "",
         ""},
        {"3", BuildHead{"C1", "FTI", 1, "R3"}, false, "TP01", {"40.67", "40.66", "40.67"}, "", ""},
        // A foreign IBAN is carried whole (it has no ABI or CAB).
        {"6",
         BuildHead{"C1", "FTI", 1, "B30", "DE89370400440532013000", ""},
         false,
         "TP02",
         {"122.00"},
         "DE89370400440532013000",
         ""},
        {"4", BuildHead{"SP1", "FTI", 1, "B30"}, true, "TP02", {"100.00"}, "", ""},
    };
    tdb->exec("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('SP1', 'SPLPAY')");
    customer("SP1", "N", "N", "SPL0001", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        document(c.number, c.head, OneLine);
        const Built b = build(c.number, c.head.party);
        ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
        EXPECT_EQ(value(b, "CondizioniPagamento"), L(c.conditions));
        EXPECT_EQ(test::elementValues(b.xml, L("ImportoPagamento")), c.amounts);
        EXPECT_EQ(value(b, "ModalitaPagamento"), L("MP05"));
        EXPECT_EQ(value(b, "IBAN"), L(c.iban));
        EXPECT_EQ(value(b, "ABI"), L(c.abi));
        // Under split payment the single instalment is 100.00, the amount without the VAT, while
        // the other cases pay 122.00.
        EXPECT_EQ(value(b, "EsigibilitaIVA"), c.split ? L("S") : L(""));
    }
    // A term without its kind, or with one that gives no e-invoice mode: no payment data, and the
    // warning names the term and where its kind is chosen.
    tdb->exec(
        "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG_FISSO, "
        "SCARICO_IVA, GG1, P1, TRAMITE_BANCA, T_PAGAMENTO) values ('RB60', 'RI.BA. 60 GG', 'F', 'F', 1, "
        "'', 'N', 60, 100, 'S', ?)",
        {L("")});
    // The kind is filled here but has no e-invoice mode, unlike the empty one above. The
    // description is left empty too, so the message names the term by its code alone, without the
    // brackets seen for RB60.
    tdb->exec(
        "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG_FISSO, "
        "SCARICO_IVA, GG1, P1, TRAMITE_BANCA, T_PAGAMENTO) values ('X30', '', 'F', 'F', 1, '', 'N', 30, "
        "100, 'N', 'BARATTO')");
    const struct {
        const char* number;
        const char* payment;
        const char* said;
    } missing[] = {
        {"7", "RB60",
         "WAR-Manca il tipo pagamento: il pagamento RB60 (RI.BA. 60 GG) non dice come si paga (contanti, "
         "bonifico, ricevuta bancaria...); sceglierlo in \"Archivi\" > \"Tabelle generali\" > \"Tipi "
         "Pagamento\", scheda del pagamento, campo \"Tipo pagamento\" (F2 o \"...\" per la lista)"},
        {"8", "X30",
         "WAR-Tipo pagamento sconosciuto: il tipo \"BARATTO\" scelto per il pagamento X30 non ha la modalità "
         "di pagamento della fattura elettronica; sceglierne uno della lista in \"Archivi\" > \"Tabelle "
         "generali\" > \"Tipi Pagamento\", scheda del pagamento, campo \"Tipo pagamento\" (F2 o \"...\" "
         "per la lista)"},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(m.number);
        BuildHead head;
        head.payment = m.payment;
        document(m.number, head, OneLine);
        const Built b = build(m.number);
        ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
        // A missing kind does not stop the invoice: it is still written and valid, only without
        // the payment block.
        EXPECT_TRUE(test::elementValues(b.xml, L("DatiPagamento")).isEmpty());
        // The text contains an accented letter, so it is decoded as UTF-8 before the comparison.
        ASSERT_TRUE(b.warnings.contains(QString::fromUtf8(m.said))) << b.warnings.join(L("\n")).toStdString();
        EXPECT_FALSE(b.warnings.join(L("\n")).contains(L("CPag:")));
    }

    // The payment kinds of the older layout come from their own table: none here, no payment data.
    EInvoiceSettings().newVersion = false;
    // The same term B30 that gave MP05 in the current layout, so only the setting can explain the
    // missing payment data.
    document("5", BuildHead{}, OneLine);
    const Built b = build("5");
    ASSERT_TRUE(b.outcome.ok);
    EXPECT_TRUE(test::elementValues(b.xml, L("DatiPagamento")).isEmpty());
    EXPECT_FALSE(b.warnings.join(L("\n")).contains(L("pagamento")));
}

// Compares a whole file of each format byte for byte with a stored one, then its structure with
// the official sample. A deliberate change in the output therefore needs new golden files, and the
// second comparison still tells whether the layout agrees with the sample.
TEST_F(EInvoiceBuild, OneInvoiceOfEachFormatEqualsItsGoldenAndTheOfficialLayout) {
    tdb->exec("update FTESS_DEXT set N_DOCUMENTO = '7'");
    document("7", BuildHead{"PA1"},
             {{"MANUTENZIONE IMPIANTO", "1", "500", "500"}, {"ESENTE ART.15", "1", "20", "20", "0", "E15"}});
    // The quotes and the ampersand make sure the golden file also covers escaping.
    document("8", BuildHead{"C1", "FTI", 1, "R3"}, {{"FLANGIA \"DN50\" & GUARNIZIONE", "10", "12.5", "125"}});
    struct Case {
        const char* number;
        const char* party;
        const char* golden;
        const char* sample;
    } cases[] = {{"7", "PA1", "build_fpa12.xml", "IT01234567890_FPA01.xml"},
                 {"8", "C1", "build_fpr12.xml", "IT01234567890_FPR01.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const Built b = build(c.number, c.party);
        ASSERT_TRUE(b.outcome.ok) << b.outcome.error.toStdString();
        const QString golden = test::sourceDir() + L("/tests/einvoice/golden/") + L(c.golden);
        // With the variable set, the new file becomes the golden one just before it is read.
        // QFile::copy does not replace an existing file, so the old golden has to be deleted
        // first.
        if (qEnvironmentVariableIsSet("QUARVO_WRITE_GOLDEN")) QFile::copy(b.outcome.filePath, golden);
        EXPECT_EQ(b.xml.toStdString(), test::readBytes(golden).toStdString());
        const QByteArray sample = test::readBytes(test::schemaFolder() + L(c.sample));
        ASSERT_FALSE(sample.isEmpty());
        const QStringList ours = test::elementPaths(b.xml), theirs = test::elementPaths(sample);
        // The sample and our invoice do not hold the same optional elements, so only the paths
        // found in both are compared, taken once from each side. The minimum of 40 keeps the
        // comparison from passing on an almost empty overlap.
        const QStringList shared = test::sharedPaths(ours, theirs);
        EXPECT_GT(shared.size(), 40);
        EXPECT_EQ(shared, test::sharedPaths(theirs, ours));
        EXPECT_EQ(value(b, "FormatoTrasmissione"),
                  test::elementValues(sample, L("FormatoTrasmissione")).value(0));
        // The stylesheet the file names stands beside it, as shipped.
        const QString sheet = b.xml.contains("FPA12") ? L("Foglio_di_stile_fattura_PA_ver1.2.2.xsl")
                                                      : L("Foglio_di_stile_fattura_ordinaria_ver1.2.2.xsl");
        EXPECT_TRUE(b.xml.contains(sheet.toUtf8()));
        const QByteArray placed = test::readBytes(QFileInfo(b.outcome.filePath).dir().filePath(sheet));
        // Needed beside the next check, because two files that both read as empty would compare
        // equal.
        EXPECT_FALSE(placed.isEmpty());
        EXPECT_EQ(placed, test::readBytes(test::schemaFolder() + sheet));
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
