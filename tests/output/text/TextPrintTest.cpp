/*
 * Checks the printing of delivery notes, notes with totals and invoices laid out by rows of FCFST:
 * page breaks, field contents, VAT and totals, the invoices' record file, code pages, and what is
 * reported when a layout, device or print queue fails. The three print classes share one path:
 * Init with the layout's key, SetDocument with head and party, PrintDetail for each line, EndPrint
 * for the footer. TextPrintTest keeps the globals and the output file, and TextQueueTest adds a
 * spooler. Settings, messages and the error flag are global, so loops over cases reset what they
 * compare.
 */
#include "app/util/SystemHelpers.h"
#include "app/util/TextOutput.h"
#include "output/text/CodedQuantity.h"
#include "output/text/DocumentTextPrint.h"
#include "output/text/InvoiceTextPrint.h"
#include "output/text/LayoutTextPrint.h"
#include "output/text/TotalsTextPrint.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentTypeRows.h"
#include "support/FullDevice.h"
#include "support/PipePrinter.h"
#include "support/TestDatabase.h"
#include "support/TestSpooler.h"
#include "support/TestValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using text::TextPrint;

using quarvo::test::D;
using quarvo::test::L;

// The records hold dates as date-times, so a plain day is given as its midnight.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Invoices hold up to seven rates once the calculator takes the limit of its caller.

class TextPrintTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        saved_ = Settings();
        savedCurrency_ = CompanyCurrency();
        // The firm works in euro, as start-up reads it from the firm's data.
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        Settings().CurrentDocNoPrezzi = false;
        Settings().TextPrinter = outPath();
        // The table of quantity letters is shared state; emptied, it makes the codes fall back on
        // the default letters.
        text::TextPrint().BolCodQta.clear();
        // Invoices append to this file, so records left from before would spoil the sizes counted
        // below.
        QFile::remove(txPath());
    }
    void TearDown() override {
        text::ClosePrinterPort();
        text::SetQueueLister({});
        Settings() = saved_;
        CompanyCurrency() = savedCurrency_;
        DataModuleTest::TearDown();
    }

    QString outPath() const { return tdb->programFolder() + L("stampa.txt"); }
    QString txPath() const { return tdb->programFolder() + L("TFATT.TX"); }

    // The page setup and the fields, as the layout editor posts them.
    void pageSetup(const char* key, int modlen, int top, int bottom, int leftOffset, const char* start = "",
                   const char* stop = "") {
        // The values follow the order of the columns, not of the arguments: the left offset goes
        // into POS_X. The start and stop strings are hexadecimal text, 1B40 standing for the two
        // bytes 1B and 40.
        tdb->exec(L("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, MODLEN, TOP, BOTTOM, DETTAGLI, "
                    "STRSTART, STRSTOP) values (?, 0, ?, 0, 0, ?, ?, ?, 20, ?, ?)"),
                  {L("DD") + L(key), leftOffset, modlen, top, bottom, L(start), L(stop)});
    }
    void field(const char* tipo, int y, int x, int len, int id, const char* start = "",
               const char* stop = "") {
        // The type is an area followed by the key of the layout: TE for the header, DE for the
        // detail, CO for the footer. y and x place the field, len is its width and id picks the
        // value, whose meaning depends on the class that prints it.
        tdb->exec(L("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE, STRSTART, STRSTOP) "
                    "values (?, ?, ?, ?, ?, 'campo', ?, ?)"),
                  {L(tipo), y, x, len, id, L(start), L(stop)});
    }

    static records::TFTESSRecord head(const char* number = "B/17") {
        records::TFTESSRecord h;
        h.TIPO = L("DDT");
        h.C_CLIFOR = L("C1");
        h.DOCUMENTATA = L("N");
        h.D_DOCUMENTO = day(2026, 3, 10);
        h.N_DOCUMENTO = L(number);
        // The first of January 1900 is how the records hold a missing date; the field of the order
        // date then prints blanks.
        h.D_ORDINE = day(1900, 1, 1);
        h.D_INIZIOTRAS = day(1900, 1, 1);
        h.VALUTA = L("EU");
        return h;
    }
    static records::TFANACRecord party(const char* name = "ROSSI SRL") {
        records::TFANACRecord p;
        p.C_CLIFOR = L("C1");
        p.RAGIONESOCIALE = L(name);
        p.INDIRIZZO = L("VIA PO 1");
        p.CAP = L("20100");
        p.CITTA = L("MILANO");
        p.PROVINCIA = L("MI");
        p.PARTITA_IVA = L("01234567890");
        return p;
    }
    // The amount fills both the net price and the line amount, whatever the quantity; a test that
    // needs price times quantity sets LIST_NETTO itself.
    static records::TFDETSRecord line(const char* code, const char* qta, const char* importo,
                                      const char* iva) {
        records::TFDETSRecord l;
        l.CODART = L(code);
        l.DESCART = L("ARTICOLO ") + L(code);
        l.UNMISURA = L("PZ");
        l.QTA = D(qta);
        l.LIST_NETTO = D(importo);
        l.IMPORTO = D(importo);
        l.IVA = D(iva);
        return l;
    }

    // Init on the text printer of the settings, then the document and its lines.
    bool print(text::LayoutTextPrint& obj, const char* key, const records::TFTESSRecord& h,
               const records::TFANACRecord& p, const std::vector<records::TFDETSRecord>& lines,
               const QByteArray& start = {}, const QByteArray& stop = QByteArray(1, '\f')) {
        // After a refused Init the document is not tried, and the reason is left in the messages
        // or in TextPrint() for the caller to check.
        if (!obj.Init(start, stop, L(key), true, false)) return false;
        text::TextPrintDocument doc;
        doc.head = h;
        doc.party = p;
        doc.lines = lines;
        return text::PrintTextDocument(obj, doc);
    }

    QByteArray printed() const {
        QFile f(outPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The bytes must equal the expected file; a difference leaves the actual bytes beside the
    // build for review.
    static void expectFile(const char* name, const QByteArray& actual) {
        QFile f(test::sourceDir() + L("/tests/output/text/data/") + L(name));
        const bool found = f.open(QIODevice::ReadOnly);
        EXPECT_TRUE(found) << name;
        // A missing file counts as an empty one, so a new case fails and still leaves its actual
        // bytes to be looked over.
        const QByteArray expected = found ? f.readAll() : QByteArray();
        if (expected != actual) {
            QFile out(QDir::currentPath() + L("/") + L(name) + L(".actual"));
            if (out.open(QIODevice::WriteOnly)) out.write(actual);
        }
        // The comparison is made in hexadecimal so that control bytes can be read in a failure.
        EXPECT_EQ(expected.toHex(' ').toStdString(), actual.toHex(' ').toStdString()) << name;
    }

    ProgramSettings saved_;
    CompanyCurrencyValues savedCurrency_;
};

// ---- page model ----

TEST_F(TextPrintTest, PagesStartWithTheControlStringsOnceAndBreakBeforeTheFooterArea) {
    // 66 lines, 2 at the top, 6 kept free at the bottom: the details fill lines 58-60 and the
    // fourth starts page 2 with a form feed, the top margin and the headings again.
    pageSetup("BO", 66, 2, 6, 2, "1B40", "1B52");
    field("TEBO", 0, 1, 22, 13, "1B45", "1B46");
    field("TEBO", 0, 10, 4, 80); // left of where the title ended: written right after it
    field("DEBO", 56, 1, 6, 29);
    field("DEBO", 56, 8, 8, 32);
    text::LayoutTextPrint obj(*dm);
    // The caller's own start string and the 1B40 of the page setup are both sent, and page 2 must
    // repeat neither.
    ASSERT_TRUE(print(obj, "BO", head(), party(),
                      {line("A1", "1", "0", "0"), line("A2", "2", "0", "0"), line("A3", "3", "0", "0"),
                       line("A4", "1234.5", "0", "0")},
                      QByteArray("\x1B"
                                 "x1"),
                      QByteArray("\f")));
    EXPECT_EQ(obj.page().number, 2);
    // The margins of the page setup must have replaced those that an earlier print left in the
    // shared TextPrint() values.
    EXPECT_EQ(TextPrint().TopMargin, 2);
    EXPECT_EQ(TextPrint().BottomMargin, 6);
    expectFile("page_break.txt", printed());
}

TEST_F(TextPrintTest, WrappedValuesContinueAtTheirColumnAndTheNextLineFollowsThem) {
    pageSetup("BO", 72, 1, 0, 0);
    field("TEBO", 0, 1, 10, 12);
    // Field 30 has to wrap in a width of 30, with two more columns to its right. The second line
    // is short and shows where printing goes on after the last wrapped piece.
    field("DEBO", 10, 1, 30, 30);
    field("DEBO", 10, 33, 8, 33);
    field("DEBO", 10, 42, 4, 31);
    records::TFDETSRecord wrapped = line("A1", "12.5", "0", "0");
    // 70 characters of short words: three pieces of at most 30.
    wrapped.DESCR_ESTESA = L("VITE TESTA PIANA ZINCATA M6 X 40 CON DADO E ROSETTA IN SCATOLA DA 1000");
    // The length is asserted because the number of pieces depends on it: 70 characters cannot fit
    // in two pieces of 30.
    ASSERT_EQ(wrapped.DESCR_ESTESA.size(), 70);
    records::TFDETSRecord plain = line("A2", "3", "0", "0");
    plain.DESCR_ESTESA = L("RONDELLA PIANA M6 X1"); // 20 characters: one line
    text::LayoutTextPrint obj(*dm);
    ASSERT_TRUE(print(obj, "BO", head(), party(), {wrapped, plain}));
    expectFile("wrapped_detail.txt", printed());
}

TEST_F(TextPrintTest, AFixtureDeliveryNoteWithTotalsPrintsTheExpectedBytes) {
    // Seeded as the program's editors store them: the type, the customer, the note and its line.
    {
        // The new row comes with its defaults and the fields set here replace them; SaveTipoDoc
        // answers with an empty text when it has saved.
        db::Row type = NewTipoDocRow();
        type.set(L("CODICE"), L("DDT"));
        type.set(L("DESCRIZIONE"), L("DOCUMENTO DI TRASPORTO"));
        type.set(L("TIPOFORM"), L("BOL"));
        type.set(L("TIPOSHORT"), L("BOL"));
        type.set(L("CF"), L("C"));
        type.set(L("NUME"), L("DDT"));
        type.set(L("FLGINT1"), 0);
        type.set(L("REPORT"), L("DDT"));
        ASSERT_EQ(SaveTipoDoc(*dm, type, true), QString());
    }
    records::TFTESSRecord h = head("B/17");
    h.SCONTO = D("10");
    h.PORTO = L("F");
    h.A_MEZZO = L("M");
    {
        // Customer, head and line are inserted under one transaction and become visible together
        // at the commit.
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        // The customer goes through the program's own writer, which splits the name over two
        // fields as for a stored customer. The È in the name also takes the text through the
        // printer's code page.
        db::Row customer = records::emptyRow(records::layoutColumns<records::TFANACRecord>());
        // 40 characters: the first words in field 1, the rest in field 2.
        records::WriteFANACRecord(party("FERRAMENTA ROSSI E FIGLI DI MARIO & CÈSAR"), customer);
        records::insertRow(scope.db(), scope.tx(), L("FANAC"), customer);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        records::TFDETSRecord l = line("VITE6", "10", "100", "22");
        // These five fields tie the line to its head, and they are the same five that
        // LoadTextPrintDocument is given below, so they must agree with the head's.
        l.TIPO = h.TIPO;
        l.C_CLIFOR = h.C_CLIFOR;
        l.DOCUMENTATA = h.DOCUMENTATA;
        l.D_DOCUMENTO = h.D_DOCUMENTO;
        l.N_DOCUMENTO = h.N_DOCUMENTO;
        l.PROGRESSIVO = 1;
        // Ten pieces at 10 make the line amount of 100; line() had put 100 in the price as well.
        l.LIST_NETTO = D("10");
        records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(l));
        ASSERT_EQ(scope.commit(), QString());
    }
    pageSetup("BO", 20, 1, 2, 0, "", "");
    field("TEBO", 0, 1, 30, 1);
    field("TEBO", 0, 40, 22, 13);
    field("TEBO", 1, 1, 30, 2);
    field("TEBO", 1, 40, 10, 14);
    field("TEBO", 1, 52, 10, 15);
    field("TEBO", 2, 1, 20, 129);
    field("TEBO", 2, 40, 10, 17);
    field("DEBO", 4, 1, 6, 29);
    field("DEBO", 4, 8, 8, 32);
    field("DEBO", 4, 17, 10, 34);
    field("DEBO", 4, 28, 10, 36);
    field("DEBO", 4, 39, 3, 37);
    field("COBO", 10, 1, 10, 38);
    field("COBO", 10, 12, 5, 39);
    field("COBO", 10, 18, 10, 40);
    field("COBO", 11, 1, 10, 45);
    field("COBO", 11, 12, 3, 50);
    field("COBO", 11, 16, 10, 55);
    field("COBO", 12, 1, 17, 81);
    // The two control strings go around this one value; 1B45 and 1B46 are again hexadecimal text
    // for two bytes each.
    field("COBO", 12, 19, 10, 82, "1B45", "1B46");

    // The document is read back from the database, not taken from the records above, so storing
    // and loading are checked along with the print.
    const auto doc =
        text::LoadTextPrintDocument(*dm, L("DDT"), L("C1"), L("N"), QDate(2026, 3, 10), L("B/17"));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->lines.size(), 1u);
    text::TotalsTextPrint obj(*dm);
    ASSERT_TRUE(obj.Init({}, QByteArray("\f"), L("BO"), true, false));
    // Title and kind come from the caller, not from the stored document; the title is what field
    // 13 prints.
    obj.setDocumentTitle(L("Documento di trasporto"));
    obj.setDocumentKind(QLatin1Char('T'));
    ASSERT_TRUE(text::PrintTextDocument(obj, *doc));
    // 100 less the head's discount of 10 % is 90; 22 % of that is 19,80, and the two make 109,80.
    EXPECT_EQ(obj.totals().goods, D("100"));
    EXPECT_EQ(obj.totals().netGoods, D("90"));
    EXPECT_EQ(obj.totals().vat, D("19.80"));
    EXPECT_EQ(obj.totals().document, D("109.80"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
    expectFile("delivery_note.txt", printed());
}

// ---- the catalogues ----

enum class Object { DeliveryNote, WithTotals, Invoice };

// The two classes with totals can be held through the base pointer, so the tests run one loop over
// the three and cast where they need the totals.
std::unique_ptr<text::LayoutTextPrint> makeObject(DataModule& dm, Object kind) {
    switch (kind) {
    case Object::DeliveryNote:
        return std::make_unique<text::LayoutTextPrint>(dm);
    case Object::WithTotals:
        return std::make_unique<text::TotalsTextPrint>(dm);
    case Object::Invoice:
        return std::make_unique<text::InvoiceTextPrint>(dm);
    }
    // No value of the enum gets here; the return is for the compiler, which does not take the
    // switch as complete.
    return nullptr;
}

TEST_F(TextPrintTest, FieldsOfTheThreeCataloguesFitTheirWidth) {
    // setup may change the settings as well as the three records. message is the text expected on
    // the screen, empty when the id is known.
    struct Case {
        const char* what;
        Object object;
        int id;
        int width;
        std::function<void(records::TFTESSRecord&, records::TFANACRecord&, records::TFDETSRecord&)> setup;
        const char* expected;
        const char* message = "";
    };
    const auto none = [](records::TFTESSRecord&, records::TFANACRecord&, records::TFDETSRecord&) {};
    // At a width of 30 the name breaks after MECCANICHE: that makes 22 characters, and BIANCHINI
    // would make 32. Field 1 gets the first part and field 2 the rest, while a name that fits
    // stays whole in field 1.
    const auto longName = [](records::TFTESSRecord&, records::TFANACRecord& p, records::TFDETSRecord&) {
        p.RAGIONESOCIALE = L("COSTRUZIONI MECCANICHE BIANCHINI E FIGLI");
    };
    // The setting blanks the price, discounts, amount and rate of the notes at their full width,
    // while the invoice prints its price regardless. The discounts are given values so that the
    // blanks cannot come from a zero.
    const auto noPrices = [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord& l) {
        Settings().CurrentDocNoPrezzi = true;
        h.SCONTO = D("10");
        l.SCONTO_P1 = D("5");
    };
    // The same id can mean different things in the catalogues: 26 is the start of transport on a
    // delivery note and the price, with five decimals, on an invoice. A case must therefore name
    // its class along with the id.
    const Case cases[] = {
        {"name head", Object::DeliveryNote, 1, 30, longName, "COSTRUZIONI MECCANICHE        "},
        {"name tail", Object::DeliveryNote, 2, 30, longName, "BIANCHINI E FIGLI             "},
        {"short name whole", Object::DeliveryNote, 1, 12, none, "ROSSI SRL   "},
        {"town line", Object::DeliveryNote, 5, 20, none, "20100 MILANO MI     "},
        {"tax id", Object::DeliveryNote, 11, 14, none, "01234567890   "},
        {"tax id, variant 9", Object::DeliveryNote, 11, 40,
         [](records::TFTESSRecord&, records::TFANACRecord& p, records::TFDETSRecord&) {
             // Variant 9 labels the tax number and adds the fiscal code: 39 characters, padded by
             // one to the width of 40.
             Settings().InstallVariant = 9;
             p.CODICE_FISCALE = L("RSSMRA80A01F205X");
         },
         "P.Iva 01234567890 C.F. RSSMRA80A01F205X "},
        {"number right", Object::DeliveryNote, 14, 8, none, "    B/17"},
        {"date", Object::DeliveryNote, 15, 10, none, "10/03/2026"},
        {"order with date", Object::DeliveryNote, 16, 24,
         [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord&) {
             // The number takes eight places and the date ten, so the width of 24 leaves six
             // blanks at the end.
             h.N_ORDINE = L("ORD5");
             h.D_ORDINE = day(2026, 2, 1);
         },
         "ORD5    01/02/2026      "},
        {"no order date", Object::DeliveryNote, 76, 10, none, "          "},
        {"port", Object::DeliveryNote, 17, 10,
         [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord&) { h.PORTO = L("A"); },
         "ASSEGNATO "},
        {"packages", Object::DeliveryNote, 23, 4,
         [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord&) { h.N_COLLI = 7; },
         "0007"},
        {"weight", Object::DeliveryNote, 24, 10,
         [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord&) {
             // The weight is rounded to one decimal, with a point for the thousands and the unit
             // after it: 1234,56 becomes 1.234,6 KG and fills the ten places exactly.
             h.PESO = D("1234.56");
             h.UM_PESO = L("KG");
         },
         "1.234,6 KG"},
        {"transport start", Object::DeliveryNote, 26, 21,
         [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord&) {
             // Hour and minutes are stored as texts without a leading zero; 9 and 5 print as
             // 09:05.
             h.D_INIZIOTRAS = day(2026, 3, 10);
             h.H_INIZIOTRAS = L("9");
             h.M_INIZIOTRAS = L("5");
         },
         "10/03/2026     09:05 "},
        {"coded quantity", Object::DeliveryNote, 33, 8,
         [](records::TFTESSRecord&, records::TFANACRecord&, records::TFDETSRecord& l) { l.QTA = D("12.5"); },
         "   UA.RQ"},
        {"discounts", Object::DeliveryNote, 35, 12,
         [](records::TFTESSRecord&, records::TFANACRecord&, records::TFDETSRecord& l) {
             // The second discount is not set and drops out of the chain, so 10 and 2,5 print as
             // 10,0+2,5 with nothing between them.
             l.SCONTO_P1 = D("10");
             l.SCONTO_P3 = D("2.5");
         },
         "    10,0+2,5"},
        {"price hidden", Object::DeliveryNote, 34, 8, noPrices, "        "},
        {"discount hidden", Object::DeliveryNote, 35, 8, noPrices, "        "},
        {"amount hidden", Object::DeliveryNote, 36, 8, noPrices, "        "},
        {"rate hidden", Object::DeliveryNote, 37, 3, noPrices, "   "},
        {"head discount hidden", Object::WithTotals, 39, 6, noPrices, "      "},
        {"invoice keeps its prices", Object::Invoice, 26, 10, noPrices, "  12,00000"},
        {"carrier by sender", Object::DeliveryNote, 129, 12,
         [](records::TFTESSRecord& h, records::TFANACRecord&, records::TFDETSRecord&) { h.A_MEZZO = L("M"); },
         "MITTENTE    "},
        {"title of the caller", Object::WithTotals, 13, 8, none, "Fattura "},
        {"invoice party code", Object::Invoice, 7, 4, none, "C1  "},
        {"invoice number", Object::Invoice, 9, 6, none, "  B/17"},
        {"unknown, delivery note", Object::DeliveryNote, 95, 4, none, "    ",
         "BollaPr CampoId:95: Sconosciuto !"},
        {"unknown, with totals", Object::WithTotals, 95, 4, none, "    ",
         "FattAccPr CampoId:95: Sconosciuto !"},
        {"unknown, invoice", Object::Invoice, 200, 4, none, "    ", "Fattura CampoId:200: Sconosciuto !"},
    };
    for (const Case& c : cases) {
        // Some setups change the settings, such as the variant or the hidden prices, so they are
        // put back before each case.
        Settings() = saved_;
        Settings().CurrentDocNoPrezzi = false;
        Messages::clear();
        records::TFTESSRecord h = head();
        records::TFANACRecord p = party();
        records::TFDETSRecord l = line("A1", "1", "12", "22");
        c.setup(h, p, l);
        auto obj = makeObject(*dm, c.object);
        // The title is set on the classes with totals; for a plain delivery note the cast gives
        // null and the step is left out.
        if (auto* t = dynamic_cast<text::TotalsTextPrint*>(obj.get())) t->setDocumentTitle(L("Fattura"));
        obj->SetDocument(h, p, records::TFLUDERecord{});
        QString value;
        // Unknown ids return true as well: the value is blanks of the asked width and a message
        // names the id, so a wrong id in a layout does not count as a failed field.
        EXPECT_TRUE(obj->dammi_campo(l, c.id, value, c.width));
        EXPECT_EQ(value, L(c.expected)) << c.what;
        EXPECT_EQ(Messages::shownTexts().join(L("|")), L(c.message)) << c.what;
    }
}

TEST_F(TextPrintTest, CodedQuantityUsesTheFirmsLettersOrTheDefaultTable) {
    records::TFSTATRecord stat;
    // The letters run backwards from Z, digit 0 being Z, 1 being Y and so on to 9 as Q, so a
    // shifted column would show in the result.
    const char* letters[] = {"Z", "Y", "X", "W", "V", "U", "T", "S", "R", "Q"};
    QString* columns[] = {&stat.BOLCODQTA0, &stat.BOLCODQTA1, &stat.BOLCODQTA2, &stat.BOLCODQTA3,
                          &stat.BOLCODQTA4, &stat.BOLCODQTA5, &stat.BOLCODQTA6, &stat.BOLCODQTA7,
                          &stat.BOLCODQTA8, &stat.BOLCODQTA9};
    for (int i = 0; i < 10; ++i)
        *columns[i] = L(letters[i]);
    text::LoadBolCodQtaTable(stat);
    // The digits are replaced one by one, 1 by Y, 2 by X, 5 by U and 0 by Z, and the point stays
    // where it is.
    QString q = L("12.50");
    text::EncodeBolCodQta(q);
    EXPECT_EQ(q, L("YX.UZ"));

    // Back on the default table, 1 gives U, where the firm's own letter was Y. The minus sign
    // stays, as the point did.
    stat.BOLCODQTA9.clear(); // nine letters are not a table
    text::LoadBolCodQtaTable(stat);
    q = L("1-9");
    text::EncodeBolCodQta(q);
    EXPECT_EQ(q, L("U-I"));
}

// ---- VAT slots and totals ----

TEST_F(TextPrintTest, VatSlotsOpenInOrderOfFirstAppearanceUpToTheLimitOfTheLayout) {
    // ok is the answer of the last PrintDetail; where it is false no slots are compared, so rates
    // stays empty.
    struct Case {
        const char* what;
        Object object;
        std::vector<std::pair<const char*, const char*>> lines; // amount, rate
        bool ok;
        std::vector<std::pair<const char*, const char*>> rates; // taxable, rate
        const char* message = "";
    };
    // With 50 at 22, 30 at 10 and 20 at 22, the third line goes back to the first slot, which
    // makes 70 and 30 in the order 22, 10. On the BO layout five rates are taken and the sixth is
    // refused, while the invoice takes the sixth too.
    const Case cases[] = {
        {"two rates",
         Object::WithTotals,
         {{"50", "22"}, {"30", "10"}, {"20", "22"}},
         true,
         {{"70", "22"}, {"30", "10"}}},
        {"amount 0 opens no slot", Object::WithTotals, {{"0", "4"}, {"10", "22"}}, true, {{"10", "22"}}},
        {"sixth rate on BO",
         Object::WithTotals,
         {{"1", "4"}, {"1", "5"}, {"1", "10"}, {"1", "20"}, {"1", "21"}, {"1", "22"}},
         false,
         {},
         "Troppe aliquote diverse !"},
        {"sixth rate on FA",
         Object::Invoice,
         {{"1", "4"}, {"1", "5"}, {"1", "10"}, {"1", "20"}, {"1", "21"}, {"1", "22"}},
         true,
         {{"1", "4"}, {"1", "5"}, {"1", "10"}, {"1", "20"}, {"1", "21"}, {"1", "22"}}},
    };
    // Neither layout has footer rows: the lines are printed one by one and EndPrint is not called
    // here.
    pageSetup("BO", 72, 0, 0, 0);
    field("TEBO", 0, 1, 4, 80);
    field("DEBO", 1, 1, 6, 29);
    pageSetup("FA", 72, 0, 0, 0);
    field("TEFA", 0, 1, 4, 9);
    field("DEFA", 1, 1, 6, 22);
    for (const Case& c : cases) {
        Messages::clear();
        auto obj = makeObject(*dm, c.object);
        ASSERT_TRUE(obj->Init({}, {}, L(c.object == Object::Invoice ? "FA" : "BO"), true, false)) << c.what;
        obj->SetDocument(head(), party(), {});
        bool ok = true;
        // The loop stops at the first refused line, so ok tells whether the whole set went
        // through.
        for (const auto& [amount, rate] : c.lines)
            if (!(ok = obj->PrintDetail(line("A", "1", amount, rate)))) break;
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(Messages::shownTexts().join(L("|")), L(c.message)) << c.what;
        if (!c.ok) continue;
        // A cast to a reference throws if the object has no totals, so the test would fail here
        // and not go on with a null pointer.
        auto& t = dynamic_cast<text::TotalsTextPrint&>(*obj);
        ASSERT_EQ(t.RateCount(), static_cast<int>(c.rates.size())) << c.what;
        for (size_t i = 0; i < c.rates.size(); ++i) {
            EXPECT_EQ(t.totals().rateTaxable[i], D(c.rates[i].first)) << c.what << " slot " << i + 1;
            EXPECT_EQ(t.totals().rateValue[i], D(c.rates[i].second)) << c.what << " slot " << i + 1;
        }
        text::ClosePrinterPort();
    }
}

TEST_F(TextPrintTest, TotalsRoundInTheDocumentCurrencyAndExpensesJoinOrOpenTheirRate) {
    struct Case {
        const char* what;
        const char* currency;
        std::vector<std::pair<const char*, const char*>> lines; // amount, rate
        const char* discount;
        const char* expenses; // subject to VAT
        const char* expensesRate;
        const char* goods;
        const char* net;
        std::vector<std::pair<const char*, const char*>> rates; // taxable, VAT
        const char* total;
        const char* euro; // field 100 of a transport document
    };
    // With 10 % off, 100 leaves 90. Expenses of 10 at a rate of their own open a second slot: 90 +
    // 19,80 + 10 + 1,00 = 120,80. At the 22 of the goods they join that slot: 100 + 22,00 =
    // 122,00. The net goods stay 90 in both cases, since expenses do not count as goods.
    const Case cases[] = {
        {"discount 10 %",
         "EU",
         {{"100", "22"}},
         "10",
         "0",
         "0",
         "100",
         "90",
         {{"90", "19.80"}},
         "109.80",
         ""},
        {"expenses at a new rate",
         "EU",
         {{"100", "22"}},
         "10",
         "10",
         "10",
         "100",
         "90",
         {{"90", "19.80"}, {"10", "1.00"}},
         "120.80",
         ""},
        {"expenses at the same rate",
         "EU",
         {{"100", "22"}},
         "10",
         "10",
         "22",
         "100",
         "90",
         {{"100", "22.00"}},
         "122.00",
         ""},
        // 900,9 + 900,9 make 1802 lire: both rates go up to the next lira, and their VAT too.
        {"lire",
         "LT",
         {{"1001", "22"}, {"1001", "10"}},
         "10",
         "0",
         "0",
         "2002",
         "1802",
         {{"901", "199"}, {"901", "91"}},
         "2092",
         "Euro  1,08"},
    };
    pageSetup("BO", 72, 0, 0, 0);
    field("TEBO", 0, 1, 4, 80);
    field("DEBO", 1, 1, 6, 29);
    // EndPrint is called in this test, and the class with totals stops when its layout has no
    // footer row, so one is given.
    field("COBO", 30, 1, 10, 60);
    for (const Case& c : cases) {
        Messages::clear();
        text::TotalsTextPrint obj(*dm);
        ASSERT_TRUE(obj.Init({}, {}, L("BO"), true, false));
        obj.setDocumentKind(QLatin1Char('T'));
        records::TFTESSRecord h = head();
        h.VALUTA = L(c.currency);
        h.SCONTO = D(c.discount);
        h.SPESE_IVA = D(c.expenses);
        h.PSPESE_IVA = D(c.expensesRate);
        obj.SetDocument(h, party(), {});
        for (const auto& [amount, rate] : c.lines)
            ASSERT_TRUE(obj.PrintDetail(line("A", "1", amount, rate))) << c.what;
        ASSERT_TRUE(obj.EndPrint({})) << c.what;
        EXPECT_EQ(obj.totals().goods, D(c.goods)) << c.what;
        EXPECT_EQ(obj.totals().netGoods, D(c.net)) << c.what;
        ASSERT_EQ(obj.RateCount(), static_cast<int>(c.rates.size())) << c.what;
        for (size_t i = 0; i < c.rates.size(); ++i) {
            EXPECT_EQ(obj.totals().rateTaxable[i], D(c.rates[i].first)) << c.what;
            EXPECT_EQ(obj.totals().rateVat[i], D(c.rates[i].second)) << c.what;
        }
        // In the lire case 22 % of 901 is 198,22 and goes up to 199, and 10 % of 901 is 90,1 and
        // goes up to 91, so the total is 901 + 901 + 199 + 91 = 2092.
        EXPECT_EQ(obj.totals().document, D(c.total)) << c.what;
        QString euro;
        // For a document in lire the field gives its total in euro: 2092 at 1936,27 is 1,08. A
        // document already in euro leaves it empty.
        obj.dammi_campo({}, 100, euro, 12);
        EXPECT_EQ(euro.trimmed(), L(c.euro)) << c.what;
        EXPECT_TRUE(Messages::shownTexts().isEmpty()) << c.what;
    }
}

// ---- the invoices' record file ----

TEST_F(TextPrintTest, InvoicesUnder300000AppendTheirRecordOthersNothing) {
    Settings().Vortancli = 5;
    pageSetup("BO", 72, 0, 0, 0);
    field("TEBO", 0, 1, 4, 80);
    field("DEBO", 1, 1, 6, 29);
    field("COBO", 30, 1, 10, 60);
    pageSetup("FA", 72, 0, 0, 0);
    field("TEFA", 0, 1, 4, 9);
    field("DEFA", 1, 1, 6, 22);
    field("COFA", 30, 1, 12, 57);
    // records is the number in the file after the case, not the number added, since the cases
    // share one file and their order matters.
    struct Case {
        const char* what;
        Object object;
        const char* key;
        const char* amount;
        int records;
    };
    // The limit is on the total with VAT: 245901,64 and its VAT of 54098,36 make exactly
    // 300000,00, which is no longer below the limit and adds nothing. The note with totals adds
    // nothing either, although its total is small.
    const Case cases[] = {
        {"invoice", Object::Invoice, "FA", "1000", 1},
        {"second invoice appends", Object::Invoice, "FA", "90", 2},
        {"total of 300000", Object::Invoice, "FA", "245901.64", 2}, // 245901,64 + 22 % = 300000,00
        {"delivery note layout", Object::WithTotals, "BO", "10", 2},
    };
    for (const Case& c : cases) {
        auto obj = makeObject(*dm, c.object);
        // The number has 16 characters and the name 41, to try the fixed width: each record must
        // still take 93 bytes.
        records::TFTESSRecord h = head("FT/1234567890123");
        records::TFANACRecord p = party("FERRAMENTA ROSSI E FIGLI DI MARIO BIANCHI");
        p.C_CLIFOR = L("CLI0000001");
        ASSERT_TRUE(print(*obj, c.key, h, p, {line("A", "1", c.amount, "22")})) << c.what;
        QFile tx(txPath());
        // Before the first record there may be no file, which counts as 0 bytes.
        EXPECT_EQ(tx.exists() ? tx.size() : 0, 93 * c.records) << c.what;
    }
    QFile tx(txPath());
    ASSERT_TRUE(tx.open(QIODevice::ReadOnly));
    expectFile("tfatt_tx.bin", tx.readAll());
}

TEST_F(TextPrintTest, AnUnwritableRecordFileIsReported) {
    Settings().Vortancli = 5;
    pageSetup("FA", 72, 0, 0, 0);
    field("TEFA", 0, 1, 4, 9);
    field("DEFA", 1, 1, 6, 22);
    field("COFA", 30, 1, 12, 57);
    ASSERT_TRUE(QDir().mkpath(txPath())); // a folder where the file should be
    text::InvoiceTextPrint obj(*dm);
    // The print still succeeds: a record that cannot be written is told in a message and does not
    // make the invoice fail.
    ASSERT_TRUE(print(obj, "FA", head(), party(), {line("A", "1", "10", "22")}));
    ASSERT_FALSE(Messages::shownTexts().isEmpty());
    EXPECT_TRUE(Messages::lastText().startsWith(L("Errore scrittura file TFATT.TX:")))
        << Messages::lastText().toStdString();
    // SetUp removes a file of this name but not a folder, so the folder is taken away here.
    QDir(txPath()).removeRecursively();
}

// ---- bad layouts and outputs ----

TEST_F(TextPrintTest, MissingLayoutRowsOrBadControlStringsStopThePrintWithAMessage) {
    struct Case {
        const char* what;
        std::function<void()> layout;
        const char* message;
    };
    // Each of the first four cases adds the next kind of row, which shows the order in which a gap
    // is noticed: page setup, header, detail, footer. The message carries the type of the row that
    // is missing.
    const Case cases[] = {
        {"no page setup", [] {}, "Configurazione stampa mancante per:DDBO"},
        {"no header", [this] { pageSetup("BO", 72, 0, 0, 0); }, "Configurazione stampa mancante per:TEBO"},
        {"no detail",
         [this] {
             pageSetup("BO", 72, 0, 0, 0);
             field("TEBO", 0, 1, 4, 80);
         },
         "Configurazione stampa mancante per:DEBO"},
        {"no footer",
         [this] {
             pageSetup("BO", 72, 0, 0, 0);
             field("TEBO", 0, 1, 4, 80);
             field("DEBO", 1, 1, 4, 29);
         },
         "Stampa coda ERRORE recCnt=0 per:COBO"},
        {"bad hex in the page setup", [this] { pageSetup("BO", 72, 0, 0, 0, "1B4G"); },
         "Stringa di controllo non esadecimale in DDBO campo 0: 1B4G"},
        {"odd hex in a field",
         [this] {
             // A control string is refused for a digit outside 0 to F, as in 1B4G, or for an odd
             // number of digits, as in 1B4. The message names the row type and the field, 0 being
             // the page setup.
             pageSetup("BO", 72, 0, 0, 0);
             field("TEBO", 0, 1, 4, 80, "", "1B4");
         },
         "Stringa di controllo non esadecimale in TEBO campo 80: 1B4"},
        // The printer's page-length command holds 1 to 127 lines.
        {"page length 300", [this] { pageSetup("BO", 300, 0, 0, 0); },
         "Lunghezza pagina (MODLEN) 300 non ammessa: la stampante accetta da 1 a 127 righe (DDBO)"},
        {"page length 0", [this] { pageSetup("BO", 0, 0, 0, 0); },
         "Lunghezza pagina (MODLEN) 0 non ammessa: la stampante accetta da 1 a 127 righe (DDBO)"},
        {"page length -1", [this] { pageSetup("BO", -1, 0, 0, 0); },
         "Lunghezza pagina (MODLEN) -1 non ammessa: la stampante accetta da 1 a 127 righe (DDBO)"},
    };
    for (const Case& c : cases) {
        // The cases share the table, so each one starts with no layout rows.
        tdb->exec(L("delete from FCFST"));
        c.layout();
        Messages::clear();
        // The class with totals is used because it insists on a footer; the plain LayoutTextPrint
        // prints whole documents without a COBO row in other tests here.
        text::TotalsTextPrint obj(*dm);
        EXPECT_FALSE(print(obj, "BO", head(), party(), {line("A", "1", "10", "22")})) << c.what;
        EXPECT_EQ(Messages::shownTexts().join(L("|")), L(c.message)) << c.what;
        text::ClosePrinterPort();
    }
}

TEST_F(TextPrintTest, TheTextPrinterWritesInItsCodePage) {
    // The small accented letters exist on each of the pages tested, È and the euro sign just on
    // some. A page without È prints a question mark, and a page without the euro sign prints EUR,
    // which makes the line two characters longer.
    const QString sample = L("àèéìòù È € 5");
    struct Case {
        const char* page;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"CP437", QByteArray("\x85\x8A\x82\x8D\x95\x97 ? EUR 5")},
        // Code page 850 has a dotless i where 858 has the euro.
        {"CP850", QByteArray("\x85\x8A\x82\x8D\x95\x97 \xD4 EUR 5")},
        {"CP858", QByteArray("\x85\x8A\x82\x8D\x95\x97 \xD4 \xD5 5")},
        {"ISO-8859-1", QByteArray("\xE0\xE8\xE9\xEC\xF2\xF9 \xC8 EUR 5")},
        {"ISO-8859-15", QByteArray("\xE0\xE8\xE9\xEC\xF2\xF9 \xC8 \xA4 5")},
    };
    for (const Case& c : cases) {
        Settings().TextPrinterCodePage = L(c.page);
        ASSERT_TRUE(text::OpenLpt1());
        text::MyWriteLn(sample);
        // Closing brings the text into the file. The whole content is compared each time, so each
        // opening must start the file anew.
        ASSERT_TRUE(text::ClosePrinterPort());
        EXPECT_EQ(printed().toHex(' ').toStdString(), (c.bytes + "\r\n").toHex(' ').toStdString()) << c.page;
        // The frames of the price list and of the bank-receipt list keep their fixed bytes on
        // every page, the ISO ones included.
        ASSERT_TRUE(text::OpenLpt1());
        // The ISO pages have no frame characters; the bytes expected are the codes these have in
        // code page 437.
        text::MyWriteLn(QString::fromUtf8("┌─┬┐│└┴┘"));
        ASSERT_TRUE(text::ClosePrinterPort());
        EXPECT_EQ(printed(), QByteArray("\xDA\xC4\xC2\xBF\xB3\xC0\xC1\xD9\r\n")) << c.page;
    }
}

TEST_F(TextPrintTest, OutputFailuresSetTheErrorFlag) {
    pageSetup("BO", 72, 0, 0, 0);
    field("TEBO", 0, 1, 4, 80);
    field("DEBO", 1, 1, 4, 29);
    // Told not to open the output, with none open: the first write fails.
    {
        text::LayoutTextPrint obj(*dm);
        // The fourth argument tells Init not to open an output. Init still answers true, and the
        // missing printer is noticed when the first detail sends the header.
        ASSERT_TRUE(obj.Init({}, {}, L("BO"), false, false));
        obj.SetDocument(head(), party(), {});
        obj.PrintDetail(line("A", "1", "0", "0"));
        EXPECT_TRUE(TextPrint().TextPrintError);
        // The error text has the stage that failed on its first line and the reason on the second.
        EXPECT_EQ(TextPrint().TextPrintErrorText,
                  L("Errore invio dati alla stampante\r\nNessuna stampante aperta"));
    }
    // A printer that cannot be opened, and why.
    Settings().TextPrinter = tdb->programFolder() + L("missing/folder/lp0");
    text::LayoutTextPrint obj(*dm);
    EXPECT_FALSE(obj.Init({}, {}, L("BO"), true, false));
    EXPECT_TRUE(TextPrint().TextPrintError);
    EXPECT_EQ(TextPrint().TextPrintErrorText, L("Errore apertura stampante\r\nLa cartella ") +
                                                  QFileInfo(Settings().TextPrinter).absolutePath() +
                                                  L(" non esiste"));
    // The printer the operator chooses, or none.
    QString chosen = outPath();
    // The chooser puts a name in its argument and answers whether one was chosen. It holds chosen
    // by reference, so clearing that text later turns the same chooser into a cancel.
    SetTextPrinterChooser([&chosen](QString& name) {
        name = chosen;
        return !chosen.isEmpty();
    });
    text::LayoutTextPrint asked(*dm);
    // The fifth argument asks the operator for the printer. The settings still name the missing
    // folder, so Init can succeed just through the chosen name.
    EXPECT_TRUE(asked.Init({}, {}, L("BO"), true, true));
    EXPECT_TRUE(asked.EndPrint({}));
    chosen.clear();
    text::LayoutTextPrint cancelled(*dm);
    EXPECT_FALSE(cancelled.Init({}, {}, L("BO"), true, true));
    // After a cancel there is no reason to give, so the text has no second line.
    EXPECT_EQ(TextPrint().TextPrintErrorText, L("Errore apertura stampante"));
    // The chooser refers to a local text, so it is taken away before that text goes out of scope.
    SetTextPrinterChooser({});
    // Nothing is reached before the first detail: not even the start string.
    Settings().TextPrinter = outPath();
    text::LayoutTextPrint idle(*dm);
    ASSERT_TRUE(idle.Init(QByteArray("\x1B@"), QByteArray("\f"), L("BO"), true, false));
    // A print without lines ends with success, and its stop string is held back as well: no empty
    // sheet comes out.
    EXPECT_TRUE(idle.EndPrint({}));
    EXPECT_EQ(printed(), QByteArray());
}

// A printer on a device (or a file) that fails says which and why, in Italian, and the print
// stops there. One that takes no data is given up at the time limit, with no window to wait in.
TEST_F(TextPrintTest, ADeviceThatFailsSaysWhichAndWhy) {
    // The first case means nothing unless the path is the real full device, where a write fails
    // for lack of space.
    ASSERT_TRUE(test::IsTheFullDevice());
    pageSetup("BO", 72, 0, 0, 0);
    field("TEBO", 0, 1, 4, 80);
    field("DEBO", 1, 1, 4, 29);
    // One second keeps the waiting cases short, and it is the limit quoted in their messages.
    Settings().PrinterAnswerTimeout = 1;
    // Three pipes play three printers: one that nobody reads, which fails at the opening, one that
    // opens but takes no data, and one that reads until it hangs up.
    test::PipePrinter switchedOff(tdb->programFolder() + L("lp-spenta"),
                                  test::PipePrinter::Kind::NobodyReads);
    test::PipePrinter noPaper(tdb->programFolder() + L("lp-senza-carta"),
                              test::PipePrinter::Kind::ReaderFull);
    test::PipePrinter gone(tdb->programFolder() + L("lp-staccata"), test::PipePrinter::Kind::Reading);
    const QString missingDevice = L("/dev/quarvo-stampante-mai-collegata");
    const QString missingFolder = tdb->programFolder() + L("spenta/lp0");
    // A terminal whose other side is gone answers every write with an input/output error, as a
    // printer does that is switched off half-way.
    const int hungUp = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(hungUp, 0);
    ASSERT_EQ(::grantpt(hungUp), 0);
    ASSERT_EQ(::unlockpt(hungUp), 0);
    // ptsname returns a buffer that a later call can overwrite, so the name is copied at once.
    const QString terminal = QString::fromLocal8Bit(::ptsname(hungUp));
    struct Case {
        const char* what;
        QString printer;
        std::function<void()> whilePrinting; // what happens to the printer once it is open
        QString says;
    };
    // The texts tell the stages apart: a printer that fails at the opening says apertura, one that
    // fails at a write says invio dati. The time limit appears in either stage, depending on
    // whether the pipe could be opened.
    const Case cases[] = {
        {"a device that takes nothing",
         QString::fromLatin1(test::FullDevicePath),
         {},
         L("Errore invio dati alla stampante\r\nScrittura su /dev/full non riuscita: spazio esaurito sul "
           "dispositivo")},
        {"a printer switched off half-way", terminal, [hungUp] { ::close(hungUp); },
         L("Errore invio dati alla stampante\r\nScrittura su ") + terminal +
             L(" non riuscita: errore di ingresso/uscita (dispositivo spento, scollegato o senza carta)")},
        {"a device that is not there",
         missingDevice,
         {},
         L("Errore apertura stampante\r\n") + missingDevice + L(" non esiste")},
        {"a folder that is missing",
         missingFolder,
         {},
         L("Errore apertura stampante\r\nLa cartella ") + QFileInfo(missingFolder).absolutePath() +
             L(" non esiste")},
        {"a folder as the printer",
         tdb->programFolder(),
         {},
         L("Errore apertura stampante\r\nIl nome indica una cartella")},
        {"a printer whose reader goes away half-way", gone.path(), [&gone] { gone.hangUp(); },
         L("Errore invio dati alla stampante\r\nScrittura su ") + gone.path() +
             L(" non riuscita: il collegamento con il dispositivo si è interrotto")},
        {"a printer that never answers",
         switchedOff.path(),
         {},
         L("Errore apertura stampante\r\nLa stampante \"") + switchedOff.path() +
             L("\" non ha risposto entro 1 secondo (spenta o non collegata?)")},
        {"a printer that takes no data",
         noPaper.path(),
         {},
         L("Errore invio dati alla stampante\r\nLa stampante \"") + noPaper.path() +
             L("\" non ha ricevuto i dati entro 1 secondo (spenta, senza carta o non collegata?)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().TextPrinter = c.printer;
        Messages::clear();
        text::LayoutTextPrint obj(*dm);
        // Where the opening fails, Init answers false and nothing is printed. Where it succeeds,
        // the failure has to come at the first detail, since nothing is written before it. The
        // checks after this block hold for both ways.
        if (obj.Init({}, QByteArray(1, '\f'), L("BO"), true, false)) {
            // The printer breaks between the opening and the first write, so the print is already
            // under way when it fails.
            if (c.whilePrinting) c.whilePrinting();
            text::TextPrintDocument doc{head(), party(), {}, {line("A", "1", "0", "0")}};
            EXPECT_EQ(text::PrintTextDocumentSteps(obj, doc), text::TextPrintStop::Detail);
        }
        EXPECT_TRUE(TextPrint().TextPrintError);
        EXPECT_EQ(TextPrint().TextPrintErrorText, c.says);
        // A failed print must not leave its output open, or what is printed next would go to the
        // broken device.
        EXPECT_FALSE(text::IsOutputOpen());
    }
    // No file stands in for the device that is missing: a later print would seem to go out.
    EXPECT_FALSE(QFileInfo::exists(missingDevice));
}

// ---- print queues of the spooler ----

class TextQueueTest : public TextPrintTest {
protected:
    void SetUp() override {
        // The base is set up before the skip because TearDown runs for a skipped test too, and it
        // would otherwise put back settings that were not saved yet. GTEST_SKIP returns from SetUp
        // at once, so the lines after it run just when there is a spooler.
        TextPrintTest::SetUp();
        if (!test::spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
        Settings().TextPrinterCodePage = L("CP850");
        pageSetup("BO", 72, 0, 0, 0);
        // Twelve places for the name and four for the code keep the job short enough for its bytes
        // to be written out in noteBytes.
        field("TEBO", 0, 1, 12, 1);
        field("DEBO", 1, 1, 4, 29);
        Messages::clear();
    }
    // A delivery note of "CAFFÈ ROSSI" printed on the text printer of the settings.
    bool printNote() {
        text::LayoutTextPrint obj(*dm);
        // Start and stop strings are empty, so the job holds the page length command, the header
        // line and the detail.
        return print(obj, "BO", head(), party("CAFFÈ ROSSI"), {line("A", "1", "0", "0")}, {}, {});
    }
    // The bytes of that note: "È" is 0xD4 in code page 850.
    static QByteArray noteBytes() {
        // The literal is split so that no escape runs on into letters that are hexadecimal digits,
        // such as C and A. The name has 11 characters and is padded to 12, the code A to 4; no
        // line end follows the last detail.
        return QByteArray("\x1B"
                          "C"
                          "\x48"
                          "CAFF\xD4 ROSSI \r\nA   ");
    }
};

TEST_F(TextQueueTest, AStoppedQueueKeepsTheJobAndThePrintSaysItWaits) {
    test::SpoolerQueue queue(L("QUARVO_TESTO_FERMA"));
    Settings().TextPrinter = queue.name();
    // A queue that prints: the job is handed over and nothing is said.
    ASSERT_TRUE(printNote()) << TextPrint().TextPrintErrorText.toStdString();
    EXPECT_FALSE(TextPrint().TextPrintError);
    EXPECT_EQ(Messages::shownTexts(), QStringList());

    // Stopped by the administrator: the job waits in the queue, with the note's bytes as they
    // are, and the operator is told so.
    queue.stop();
    ASSERT_TRUE(printNote()) << TextPrint().TextPrintErrorText.toStdString();
    // Waiting is not a failure: the error flag stays down and the notice goes through the
    // messages.
    EXPECT_FALSE(TextPrint().TextPrintError);
    EXPECT_EQ(
        Messages::shownTexts(),
        QStringList{L("La coda di stampa \"QUARVO_TESTO_FERMA\" è ferma: la stampa attende nella coda.")});
    const QStringList held = queue.jobs();
    // One job and not two: the note printed before the stop is no longer waiting in the queue.
    ASSERT_EQ(held.size(), 1);
    // The bytes are read back from the spooler, so a conversion on the way to the queue would show
    // here.
    EXPECT_EQ(test::SpoolerQueue::jobBytes(held.front()).toHex(' ').toStdString(),
              noteBytes().toHex(' ').toStdString());
}

TEST_F(TextQueueTest, AQueueThatRefusesOrIsMissingIsSaidInItalian) {
    test::SpoolerQueue queue(L("QUARVO_TESTO_RIFIUTA"));
    Settings().TextPrinter = queue.name();
    // Refused by the administrator: nothing is printed and the reason is the spooler's, told in
    // Italian.
    queue.refuse();
    // The error is one of closing: the name is accepted at the opening, and the job is handed to
    // the spooler at the close, where the refusal comes back.
    EXPECT_FALSE(printNote());
    EXPECT_TRUE(TextPrint().TextPrintError);
    EXPECT_EQ(
        TextPrint().TextPrintErrorText,
        L("Errore chiusura stampante\r\nLa coda di stampa \"QUARVO_TESTO_RIFIUTA\" non accetta stampe"));
    EXPECT_EQ(queue.jobs(), QStringList());

    // Removed while the print was being written: the spooler no longer knows it at the close.
    {
        test::SpoolerQueue gone(L("QUARVO_TESTO_SPARITA"));
        // The printer is opened by name, without a layout, so that the queue can be removed
        // between the writing and the close.
        ASSERT_TRUE(text::OpenNamedPrinter(gone.name()));
        text::MyWriteLn(L("RIGA"));
        gone.remove();
        EXPECT_FALSE(text::ClosePrinterPort());
        EXPECT_EQ(TextPrint().TextPrintErrorText,
                  L("Errore chiusura stampante\r\nLa coda di stampa \"QUARVO_TESTO_SPARITA\" non esiste"));
    }
    // A name the spooler never knew is refused before anything is written.
    Settings().TextPrinter = L("QUARVO_TESTO_MAI_VISTA");
    EXPECT_FALSE(printNote());
    EXPECT_EQ(TextPrint().TextPrintErrorText,
              L("Errore apertura stampante\r\nLa coda di stampa \"QUARVO_TESTO_MAI_VISTA\" non esiste"));
    // The three failures are told through TextPrint(), and the print itself shows no message for
    // them.
    EXPECT_EQ(Messages::shownTexts(), QStringList());
}

// A spooler that hangs is given up at the time limit, whether it is asked for its queues or handed
// the job, and the command waited for is ended, not left behind; once it answers again the
// queue takes the print.
TEST_F(TextQueueTest, AHangingSpoolerIsGivenUpAtTheLimitAndItsCommandEnded) {
    test::SpoolerQueue queue(L("QUARVO_TESTO_BLOCCATO"));
    Settings().TextPrinter = queue.name();
    // One second is the limit quoted in the two texts below.
    Settings().PrinterAnswerTimeout = 1;
    {
        // The spooler is frozen while this object lives. The block ends before the queue is opened
        // again below, which needs an answer.
        test::FrozenSpooler frozen;
        if (frozen.mayNotStop()) GTEST_SKIP() << "the spooler cannot be stopped by this process";
        ASSERT_TRUE(frozen.frozen());
        EXPECT_FALSE(printNote());
        EXPECT_EQ(TextPrint().TextPrintErrorText,
                  L("Errore apertura stampante\r\nIl gestore delle code di stampa non ha risposto entro 1 "
                    "secondo: la coda \"QUARVO_TESTO_BLOCCATO\" non è raggiungibile"));
        // A command that outlived the limit would go on waiting for the spooler, so none may be
        // left running.
        EXPECT_EQ(test::spoolerCommandsLeft(), QStringList());
    }
    ASSERT_TRUE(text::OpenNamedPrinter(queue.name())) << TextPrint().TextPrintErrorText.toStdString();
    text::MyWriteLn(L("RIGA"));
    {
        // Frozen between the opening and the close, the spooler now holds up the handing over of
        // the job. The text asks the operator to check the queue, because a command that was given
        // up cannot tell whether the job arrived.
        test::FrozenSpooler frozen;
        ASSERT_TRUE(frozen.frozen());
        EXPECT_FALSE(text::ClosePrinterPort());
        EXPECT_EQ(
            TextPrint().TextPrintErrorText,
            L("Errore chiusura stampante\r\nIl comando di stampa \"lp\" non ha risposto entro 1 secondo: "
              "controllare se la stampa è nella coda \"QUARVO_TESTO_BLOCCATO\""));
        EXPECT_EQ(test::spoolerCommandsLeft(), QStringList());
    }
    Messages::clear();
    // The limit is raised for the last print, which is meant to succeed even if the spooler is
    // slow after the freeze.
    Settings().PrinterAnswerTimeout = 60;
    EXPECT_TRUE(printNote()) << TextPrint().TextPrintErrorText.toStdString();
    EXPECT_EQ(Messages::shownTexts(), QStringList());
}

// A spooler that has stopped makes every name look unknown to its clients: the print says that the
// spooler does not answer, never that the queue does not exist, whether it stopped before the
// print or while the print was being written.
TEST_F(TextQueueTest, AStoppedSpoolerIsToldApartFromAMissingQueue) {
    test::SpoolerQueue queue(L("QUARVO_TESTO_SERVIZIO"));
    // Stopped, so that what it takes stays there to be counted.
    queue.stop();
    const QString silent = text::SpoolerSilentText(queue.name());
    EXPECT_EQ(silent, L("il gestore delle code di stampa non risponde (servizio di stampa fermo?): la coda "
                        "\"QUARVO_TESTO_SERVIZIO\" non è raggiungibile"));
    {
        // The spooler is stopped while this object lives and answers again after the block, as the
        // next opening needs.
        test::StoppedSpooler stopped;
        Settings().TextPrinter = queue.name();
        EXPECT_FALSE(printNote());
        EXPECT_EQ(TextPrint().TextPrintErrorText, L("Errore apertura stampante\r\nI") + silent.mid(1));
        // The printer's name in the settings is not called unknown either.
        EXPECT_EQ(text::PrinterNameProblem(queue.name()),
                  L("Nome stampante \"QUARVO_TESTO_SERVIZIO\": ") + silent +
                      L(" (un dispositivo si indica con il suo percorso, es. /dev/usb/lp0)"));
    }
    // Opened while the spooler answers and closed while it does not, so the failure comes when the
    // job is handed over.
    ASSERT_TRUE(text::OpenNamedPrinter(queue.name()));
    text::MyWriteLn(L("RIGA"));
    {
        test::StoppedSpooler stopped;
        EXPECT_FALSE(text::ClosePrinterPort());
    }
    EXPECT_EQ(TextPrint().TextPrintErrorText, L("Errore chiusura stampante\r\nI") + silent.mid(1));
    // The queue is stopped and would still hold a job that had arrived, so an empty list shows
    // that neither failed print went through.
    EXPECT_EQ(queue.jobs(), QStringList());
    // Once it answers again the same queue takes the print.
    Messages::clear();
    EXPECT_TRUE(printNote()) << TextPrint().TextPrintErrorText.toStdString();
    // The one job is that of this print; the two failed attempts are not sent later.
    EXPECT_EQ(queue.jobs().size(), 1);
    EXPECT_EQ(Messages::shownTexts(), QStringList{text::QueueStoppedText(queue.name())});
    // The queue is still stopped here, but it is known again, so its name is no longer a problem.
    EXPECT_EQ(text::PrinterNameProblem(queue.name()), QString());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
