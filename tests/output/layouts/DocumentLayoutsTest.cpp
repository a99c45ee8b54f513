/*
 * Prints documents through the layouts and checks which texts come out and where they stand on the
 * page. The fixture writes types, parties, heads and lines to a test database, reads a document
 * back as a print entry would, computes its totals where the layout is given them, and records the
 * report as a list of positioned texts. A few search functions then find a value by its caption,
 * its row or its place in the order of printing. Company currency and program settings are global,
 * so SetUp sets them and TearDown puts them back. The last test writes real PDFs and reads them
 * with pdftotext.
 */
#include "output/layouts/DocumentLayouts.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/records/RecordFields.h"
#include "app/shell/FirmDataEdit.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentTypeRows.h"
#include "output/layouts/DocumentBlocks.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using report::RecordedReport;
using report::RecordedText;

using quarvo::test::D;
using quarvo::test::L;
// Midnight of the given day. The records below use day(1900, 1, 1) for a date left blank, and the
// layouts are expected to treat it so: a quote to be delivered on that day prints "DA DEFINIRE".
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The date of the documents written here and part of the key printData searches with. Expected
// texts such as the pickup "10/03/2026 08:30" and the due date "10/04/2026" depend on it.
const QDate kDate(2026, 3, 10);

// The text placed right under a field's caption (same left edge, one caption row lower);
// nullopt when the caption is not there.
std::optional<QString> valueUnder(const RecordedReport& rec, const QString& caption, int page = 1) {
    // Only the first caption with this exact text on the page is looked at. A second one further
    // down does not count.
    for (const RecordedText& c : rec.texts) {
        if (c.page != page || c.text != caption) continue;
        for (const RecordedText& v : rec.texts) {
            // The distance is measured between the top edges, in millimetres. The window from 2.5
            // to 3.5 accepts the row just under the caption and shuts out the caption itself, at
            // 0, and rows further down.
            const double dy = v.rectMm.y() - c.rectMm.y();
            if (v.page == page && qAbs(v.rectMm.x() - c.rectMm.x()) < 0.01 && dy > 2.5 && dy < 3.5)
                return v.text;
        }
        // The caption is there but no text stands under it. This equals an empty text in a
        // comparison, while nullopt does not, so a check against QString() still demands that the
        // caption was printed.
        return QString();
    }
    return std::nullopt;
}

// The non-empty texts of the table row that holds `text`.
QStringList rowOfText(const RecordedReport& rec, const QString& text) {
    // The first exact match fixes the page and the height, and texts whose top edge is within 0.01
    // mm belong to its row, the match included. They come in the order they were recorded, not
    // sorted from left to right. No match gives an empty list.
    for (const RecordedText& t : rec.texts) {
        if (t.text != text) continue;
        QStringList row;
        for (const RecordedText& o : rec.texts)
            if (o.page == t.page && qAbs(o.rectMm.y() - t.rectMm.y()) < 0.01 && !o.text.isEmpty())
                row << o.text;
        return row;
    }
    return {};
}

// The rows of the VAT summary: taxable, rate and tax under the "% Iva" caption.
std::vector<QStringList> vatRows(const RecordedReport& rec) {
    std::vector<QStringList> rows;
    for (const RecordedText& c : rec.texts) {
        if (c.text != QStringLiteral("% Iva")) continue;
        for (const RecordedText& v : rec.texts) {
            // Rates are recognised by sharing the caption's left edge and standing below it on the
            // same page.
            if (v.page != c.page || qAbs(v.rectMm.x() - c.rectMm.x()) > 0.01 || v.rectMm.y() <= c.rectMm.y())
                continue;
            // The search ends 25 mm below the caption, so that texts further down in the same
            // column are not taken for rates. Empty cells of unused rates are skipped.
            if (v.rectMm.y() > c.rectMm.y() + 25 || v.text.isEmpty()) continue;
            QStringList row;
            // The row is gathered around the rate: from 30 mm left of the caption, where the
            // taxable amount stands, to 15 mm right of it, for the tax. A rate of 22 on 100 gives
            // "100,00", "22", "22,00".
            for (const RecordedText& o : rec.texts)
                if (o.page == v.page && qAbs(o.rectMm.y() - v.rectMm.y()) < 0.01 &&
                    o.rectMm.x() >= c.rectMm.x() - 30 && o.rectMm.x() <= c.rectMm.x() + 15)
                    row << o.text;
            rows.push_back(row);
        }
        // Only the summary under the first "% Iva" caption is read.
        break;
    }
    return rows;
}

// The text placed after `text` in the band's order.
QString nextText(const RecordedReport& rec, const QString& text) {
    // The bound i + 1 < size keeps the next index valid, also for an empty report. A match in the
    // last place has no successor and gives "<missing>" like no match at all, which is distinct
    // from a next text that is empty.
    for (size_t i = 0; i + 1 < rec.texts.size(); ++i)
        if (rec.texts[i].text == text) return rec.texts[i + 1].text;
    return L("<missing>");
}

// One document line as a test writes it. Numbers are kept as text so that D() makes a decimal of
// them directly, without passing through a binary fraction.
struct LineSpec {
    const char* code;
    const char* description;
    const char* qta;
    const char* price;
    const char* vat;               // rate, and code unless given
    // When null, the rate's text serves as the code too: "22" gives code 22 and rate 22. With "0"
    // and "N41" the code is N41 and the rate 0. addTess reads this field, while addOrder takes the
    // code from the rate.
    const char* vatCode = nullptr; // an exemption code
};

// Gives each test a firm, the customer C1 and the euro settings. The other helpers add the types
// and documents a test needs, read them back and render them.
class DocumentLayoutsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The global settings are copied before anything is changed, because TearDown restores
        // them from this copy.
        saved_ = Settings();
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        // The same code that the heads carry in VALUTA, so the documents are in the firm's own
        // currency.
        c.ValutaDitta = L("EU");
        c.TotalDecimals = 2;
        // Prices print with these decimals. The test on line amounts raises them to 5 to tell
        // prices from amounts.
        c.UnitDecimals = 2;
        c.CurrencyInitialised = true;
        // These three settings make up the credit line, which
        // FirmHeadingPutsThePhonesOnTheFirstFreeLine expects as "QUARVO EL Vers.1.0.0 - Officina
        // Software".
        Settings().VersionNumber = L("1.0.0");
        Settings().ReportCreditText = L("QUARVO EL");
        Settings().ReportCreditMaker = L("Officina Software");
        addFirm([](records::TFDITTRecord&) {});
        addCustomer("C1", "FERRAMENTA ROSSI SRL");
        // Two tests end by requiring that no message was shown, so whatever the preparation left
        // is dropped here.
        Messages::clear();
    }
    void TearDown() override {
        // The currency goes back to its default values, not to a saved copy. Without both resets
        // the next test in the process would inherit these values.
        CompanyCurrency() = CompanyCurrencyValues();
        Settings() = saved_;
        DataModuleTest::TearDown();
    }

    // Each call starts again from the default firm, so nothing changed by an earlier call
    // survives. `change` runs last and can override any field, as the test on the heading does
    // when it clears the fax. SaveFirmData returns an empty string on success.
    void addFirm(const std::function<void(records::TFDITTRecord&)>& change) {
        records::TFDITTRecord f = NewFirmDefaults();
        f.RagioneSociale = L("BIANCHI UTENSILI SRL");
        f.Indirizzo = L("VIA ROMA 1");
        f.Cap = L("60100");
        f.Localita = L("ANCONA");
        f.Provincia = L("AN");
        f.Nazione = L("IT");
        f.CFiscale = L("01234567890");
        f.PIva = L("01234567890");
        f.Telefono = L("071 123");
        f.Fax = L("071 456");
        change(f);
        ASSERT_EQ(SaveFirmData(*dm, f), QString());
    }

    // A document type as the type card saves it.
    void addType(const char* code, const char* description, const char* tipoEff, const char* cf = "C") {
        db::Row type = NewTipoDocRow();
        type.set(L("CODICE"), L(code));
        type.set(L("DESCRIZIONE"), L(description));
        type.set(L("TIPOEFF"), L(tipoEff));
        type.set(L("TIPOFORM"), L("FAT"));
        type.set(L("TIPOSHORT"), L("BOL"));
        type.set(L("CF"), L(cf));
        // The type's code also serves as the name of its numbering and of its report, so types
        // added here do not share either.
        type.set(L("NUME"), L(code));
        type.set(L("FLGINT1"), 0);
        type.set(L("REPORT"), L(code));
        type.set(L("TIPOSTAMPA"), L("G"));
        ASSERT_EQ(SaveTipoDoc(*dm, type, true), QString());
    }

    // Customers go to FANAC, suppliers to FANAF. The documents of a test name the party by this
    // code, and a head whose code has no card here is what the test on missing parties uses.
    void addCustomer(const char* code, const char* name) {
        records::TFANACRecord p;
        p.C_CLIFOR = L(code);
        p.RAGIONESOCIALE = L(name);
        p.INDIRIZZO = L("VIA PO 1");
        p.CAP = L("20100");
        p.CITTA = L("MILANO");
        p.PROVINCIA = L("MI");
        p.NAZIONE = L("IT");
        p.PARTITA_IVA = L("09876543210");
        p.CODICE_FISCALE = L("RSSMRA80A01F205X");
        p.TELEFONO = L("02 555");
        p.FAX = L("02 556");
        p.NAZIONALITA = L("N");
        insert("FANAC", records::rowOf(p));
    }

    // A supplier classified as such, as the supplier card saves it.
    void addSupplier() {
        records::TFANACRecord p;
        p.C_CLIFOR = L("F1");
        p.RAGIONESOCIALE = L("ACCIAIERIE VERDI SPA");
        p.INDIRIZZO = L("VIA ADDA 3");
        insert("FANAF", records::rowOf(p));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
    }

    // Writes one row in a transaction of its own and commits it, so that the later reads through
    // the data module find it. A failed ASSERT leaves this helper only, and the test goes on to
    // its own checks.
    void insert(const char* table, const db::Row& row) {
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        records::insertRow(scope.db(), scope.tx(), L(table), row);
        ASSERT_EQ(scope.commit(), QString());
    }

    // Returns a head with its key filled in and its other dates blank. Tests change single fields
    // of it before handing it to addTess, which copies the key to the lines.
    records::TFTESSRecord tessHead(const char* tipo, const char* party, const char* number) {
        records::TFTESSRecord h;
        h.TIPO = L(tipo);
        h.C_CLIFOR = L(party);
        h.DOCUMENTATA = L("N");
        h.D_DOCUMENTO = QDateTime(kDate, QTime(0, 0));
        h.N_DOCUMENTO = L(number);
        h.D_ORDINE = day(1900, 1, 1);
        h.D_INIZIOTRAS = day(1900, 1, 1);
        h.VALUTA = L("EU");
        h.NAZIONALITA = L("N");
        h.NOTA1 = L("CONSEGNA AL MAGAZZINO");
        return h;
    }

    // Head and lines of an FTESS document, as the editors write them.
    void addTess(const records::TFTESSRecord& h, const std::vector<LineSpec>& lines) {
        // Head and lines are tied by type, party, date and number, which are copied from the head.
        // A line with another value in any of them would not be found by printData.
        insert("FTESS", records::rowOf(h));
        int n = 0;
        for (const LineSpec& s : lines) {
            records::TFDETSRecord l;
            l.TIPO = h.TIPO;
            l.C_CLIFOR = h.C_CLIFOR;
            l.DOCUMENTATA = h.DOCUMENTATA;
            l.D_DOCUMENTO = h.D_DOCUMENTO;
            l.N_DOCUMENTO = h.N_DOCUMENTO;
            // Lines are numbered from 1 in the order given, and printData sorts by this number, so
            // the printed order is the order in the test.
            l.PROGRESSIVO = ++n;
            l.CODART = L(s.code);
            l.DESCART = L(s.description);
            l.UNMISURA = L("PZ");
            l.QTA = D(s.qta);
            l.LIST_NETTO = D(s.price);
            // The amount is the plain product, with neither discount nor rounding: 3 at 33.33
            // gives 99.99.
            l.IMPORTO = D(s.qta) * D(s.price);
            l.COD_IVA = L(s.vatCode ? s.vatCode : s.vat);
            l.IVA = D(s.vat);
            l.DA_DOCUMENTO = day(1900, 1, 1);
            l.DATAORD = day(1900, 1, 1);
            insert("FDETS", records::rowOf(l));
        }
    }

    // An order (FTORD / FDORD) of the party.
    void addOrder(const char* tipo, const char* party, const char* number, const std::vector<LineSpec>& lines,
                  const std::function<void(records::TFTORDRecord&)>& more = {}) {
        records::TFTORDRecord h;
        h.TIPO = L(tipo);
        h.C_CLIFOR = L(party);
        h.D_DOCUMENTO = QDateTime(kDate, QTime(0, 0));
        h.N_DOCUMENTO = L(number);
        h.DOCUMENTATA = L("N");
        h.D_ORDINE = h.DATARICHIESTA = h.DATAEVASIONE = h.D_INIZIOTRAS = day(1900, 1, 1);
        h.VALUTA = L("EU");
        // `more` may be left out, and an empty std::function must not be called. It runs after the
        // defaults, so it can override them, and before the row is built, so its changes are
        // stored.
        if (more) more(h);
        // The row first gets the columns of the record's layout, empty, and the writer then fills
        // them in.
        db::Row row = records::emptyRow(records::layoutColumns<records::TFTORDRecord>());
        records::WriteFTORDRecord(h, row);
        insert("FTORD", row);
        int n = 0;
        for (const LineSpec& s : lines) {
            records::TFDORDRecord l;
            l.TIPO = h.TIPO;
            l.C_CLIFOR = h.C_CLIFOR;
            l.D_DOCUMENTO = h.D_DOCUMENTO;
            l.N_DOCUMENTO = h.N_DOCUMENTO;
            l.PROGRESSIVO = ++n;
            l.DOCUMENTATA = L("N");
            // A fixed date, which the supplier order is expected to print on the line as
            // "01/04/2026".
            l.DATACONSEGNA = day(2026, 4, 1);
            l.CODART = L(s.code);
            l.DESCART = L(s.description);
            l.UNMISURA = L("PZ");
            l.QTA = D(s.qta);
            l.LIST_NETTO = D(s.price);
            l.IMPORTO = D(s.qta) * D(s.price);
            l.COD_IVA = L(s.vat);
            l.IVA = D(s.vat);
            l.DA_DOCUMENTO = l.DATAORD = day(1900, 1, 1);
            db::Row line = records::emptyRow(records::layoutColumns<records::TFDORDRecord>());
            records::WriteFDORDRecord(l, line);
            insert("FDORD", line);
        }
    }

    // A quote whose delivery date is `delivery`.
    void addQuote(const char* number, const QDateTime& delivery) {
        records::TFTPREVCRecord h;
        h.TIPO = L("PRV");
        h.C_CLIFOR = L("C1");
        h.D_DOCUMENTO = QDateTime(kDate, QTime(0, 0));
        h.N_DOCUMENTO = L(number);
        h.DOCUMENTATA = L("N");
        h.D_ORDINE = h.DATAEVASIONE = h.D_INIZIOTRAS = day(1900, 1, 1);
        // The delivery date that the quote prints is kept in DATARICHIESTA of the head. The line's
        // own delivery date stays blank and must not take its place.
        h.DATARICHIESTA = delivery;
        h.VALUTA = L("EU");
        insert("FTPREVC", records::rowOf(h));
        records::TFDPREVCRecord l;
        l.TIPO = h.TIPO;
        l.C_CLIFOR = h.C_CLIFOR;
        l.D_DOCUMENTO = h.D_DOCUMENTO;
        l.N_DOCUMENTO = h.N_DOCUMENTO;
        l.PROGRESSIVO = 1;
        l.DOCUMENTATA = L("N");
        l.DATACONSEGNA = l.DA_DOCUMENTO = l.DATAORD = day(1900, 1, 1);
        l.CODART = L("VITE6");
        l.DESCART = L("VITE TESTA PIANA M6");
        l.UNMISURA = L("PZ");
        l.QTA = D("10");
        l.LIST_NETTO = D("0.50");
        // Written out by hand, so it must be kept equal to quantity by price: 10 at 0.50 is 5.
        l.IMPORTO = D("5");
        l.COD_IVA = L("22");
        l.IVA = D("22");
        insert("FDPREVC", records::rowOf(l));
    }

    // What a print entry reads of the document before it asks for the layout.
    DocumentPrintData printData(const char* headTable, const char* lineTable, const char* tipo,
                                const char* cf, const char* party, const char* number) {
        DocumentPrintData data;
        data.cf = L(cf);
        data.tipo = L(tipo);
        data.partyCode = L(party);
        data.displayNumber = L(number);
        data.date = kDate;
        // The values follow the order of the question marks in `where`: type, party, date, number.
        // The two must be changed together.
        const db::Params key{L(tipo), L(party), kDate, L(number)};
        const QString where = L(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
        // The document must already be in the table, as the result of ReadOne is used directly.
        // Add it before asking for its print data.
        data.head = *dm->ReadOne(L("select * from ") + L(headTable) + where, key);
        data.lineRows =
            dm->ReadRows(L("select * from ") + L(lineTable) + where + L(" order by PROGRESSIVO"), key);
        return data;
    }

    // The document's totals as the editor fills them.
    std::unique_ptr<DocumentTotals> tessTotals(const DocumentPrintData& data) {
        // The calls have a fixed order: the head starts the calculation, the lines are added one
        // by one, and ComputeTotals closes it. The records are read back from the stored rows, so
        // the totals rest on what was saved.
        auto calc = std::make_unique<DocumentTotals>(*dm);
        records::TFTESSRecord h;
        records::ReadFTESSRecord(data.head, h);
        calc->InitFromTess(h);
        for (const db::Row& row : data.lineRows) {
            records::TFDETSRecord l;
            records::ReadFDETSRecord(row, l);
            calc->AddDettaglio(l);
        }
        calc->ComputeTotals();
        return calc;
    }

    // Without `calc` the layout is built with no totals at all, as for delivery notes and orders
    // here. The pointer is only borrowed, so the caller must keep the calculator alive until the
    // call returns.
    RecordedReport render(DocumentLayoutKind kind, DocumentPrintData data,
                          const DocumentTotals* calc = nullptr) {
        // The layout is a temporary that lasts to the end of this expression, so it still exists
        // while its report is recorded.
        return report::RecordReport(MakeDocumentLayout(*dm, kind, std::move(data), calc)->build());
    }

    // An FTESS document of type `tipo` rendered in `kind`, with its totals.
    RecordedReport renderTess(DocumentLayoutKind kind, const char* tipo, const char* number) {
        DocumentPrintData data = printData("FTESS", "FDETS", tipo, "C", "C1", number);
        // The totals must be taken before the next line moves `data` away. `calc` owns the
        // calculator until the report has been recorded.
        auto calc = tessTotals(data);
        return render(kind, std::move(data), calc.get());
    }

    // Adds an entry to a generic table, creating the table's header when it is not there yet. An
    // invalid date is stored as null, which leaves that end of the validity open in the row.
    void addGenericItem(const char* table, const char* code, const char* description, const char* char2 = "",
                        const QDate& from = QDate(), const QDate& to = QDate()) {
        auto header = tdb->query(L("select TK_CODTAB from FTTBKI where TK_CODALF = ?"), {L(table)});
        int n = 0;
        if (header.empty()) {
            // A new table gets the highest number in use plus 100, or 100 when there is none: a
            // highest number of 37 gives 137. The header has to exist before the entry, which
            // carries its number.
            n = int(tdb->query(L("select coalesce(max(TK_CODTAB), 0) + 100 as N from FTTBKI"))
                        .front()
                        .integer(L("N")));
            tdb->exec(L("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (?, ?, ?)"),
                      {n, L(table), L(table)});
        } else {
            // A table added earlier is used again, as when a test adds TD24 and then TD22 to
            // TPDOCUMENTO.
            n = int(header.front().integer(L("TK_CODTAB")));
        }
        tdb->exec(L("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_CHAR2, DK_DATE1, DK_DATE2) "
                    "values (?, ?, ?, ?, ?, ?)"),
                  {n, L(code), L(description), L(char2), from.isValid() ? QVariant(from) : QVariant(),
                   to.isValid() ? QVariant(to) : QVariant()});
    }

    // The settings as they were before SetUp changed them.
    ProgramSettings saved_;
};

// ---- the edge cases of the delivery notes, orders, quotes and invoices ----

TEST_F(DocumentLayoutsTest, EdgeCasesOfEveryLayout) {
    addType("BOL", "BOLLA DI CONSEGNA", "BO");
    addType("OCL", "ORDINE CLIENTE", "OC");
    addType("OFO", "ORDINE A FORNITORE", "OF", "F");
    addType("PRV", "PREVENTIVO", "PR");
    addType("FAT", "FATTURA DI VENDITA", "FV");
    addType("NCR", "NOTA DI ACCREDITO", "NC");
    addType("FXX", "DOCUMENTO RIEPILOGATIVO", "ZZ");
    addSupplier();

    // Delivery notes.
    addTess(tessHead("BOL", "C1", "B1"), {{"SPTRA01", "SPESE DI TRASPORTO", "1", "15", "22"}});
    // The date of the transport is given but hour and minute are "00", which must count as no
    // start at all: both date and time stay blank in print.
    records::TFTESSRecord zeroTime = tessHead("BOL", "C1", "B2");
    zeroTime.D_INIZIOTRAS = QDateTime(kDate, QTime(0, 0));
    zeroTime.H_INIZIOTRAS = L("00");
    zeroTime.M_INIZIOTRAS = L("00");
    addTess(zeroTime, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    // Copied from the note before, so the two differ only in number and time, and a difference in
    // print can come only from the 08:30.
    records::TFTESSRecord timed = zeroTime;
    timed.N_DOCUMENTO = L("B3");
    timed.H_INIZIOTRAS = L("08");
    timed.M_INIZIOTRAS = L("30");
    addTess(timed, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    // Orders and quotes.
    addOrder("OCL", "C1", "O1",
             {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"},
              {"", "MONTAGGIO A CURA DEL CLIENTE", "0", "0", "0"}});
    addOrder("OFO", "F1", "A1", {{"LAM2", "LAMIERA 2MM", "3", "40", "22"}});
    addQuote("P1", day(1900, 1, 1));
    addQuote("P2", day(2026, 4, 15));
    // Invoices: an unknown kind, a credit note of five rates, references and expenses.
    addTess(tessHead("FXX", "C1", "X1"), {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    addTess(tessHead("NCR", "C1", "N1"), {{"A", "ALIQUOTA 22", "1", "100", "22"},
                                          {"B", "ALIQUOTA 10", "1", "100", "10"},
                                          {"C", "ALIQUOTA 5", "1", "100", "5"},
                                          {"D", "ALIQUOTA 4", "1", "100", "4"},
                                          {"E", "ESENTE", "1", "100", "0", "N41"}});
    // The exemption's own data. The print joins code, CTCI_CLAT06 and CTCI_DERI into
    // "N41=N3.1-ART.8 C.1 DPR 633/72"; the text of CTCI_DESB is not part of it.
    tdb->exec(
        L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESB, CTCI_DERI, CTCI_CLAT06) values "
          "('N41', 'ES', 0, 'NON IMPONIBILE', 'ART.8 C.1 DPR 633/72', 'N3.1')"));
    // Two expenses on one invoice: 10 taxed at 22 per cent and without a type, and 2 untaxed with
    // the type TRASF, whose description is added to FABOLSPES below.
    records::TFTESSRecord withExpense = tessHead("FAT", "C1", "F1");
    withExpense.SPESE_IVA = D("10");
    withExpense.PSPESE_IVA = D("22");
    withExpense.SPESE_NOIVA = D("2");
    withExpense.TIP_SPESAN = L("TRASF");
    addTess(withExpense, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    records::TFTESSRecord referenced = tessHead("FAT", "C1", "F2");
    // The number selects the entry TD01 of the table added below. F1 and N1 leave it at 0, for
    // which there is no entry.
    referenced.RIF_REGF = 1;
    addTess(referenced, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    // The period has to contain the document's date, 10 March 2026, for the entry to be valid.
    addGenericItem("TPDOCUMENTO", "TD01", "FATTURA", "", QDate(2019, 1, 1), QDate(2099, 12, 31));
    addGenericItem("FABOLSPES", "TRASF", "SPESE DI TRASFERTA", "N");
    // The extension row carries F2's key only. F1 has none, and the case of an invoice without
    // such a row depends on that.
    records::TFTESS_DEXTRecord dext;
    dext.tipo = L("FAT");
    dext.c_clifor = L("C1");
    dext.d_documento = QDateTime(kDate, QTime(0, 0));
    dext.n_documento = L("F2");
    dext.coddest = QString();
    dext.tipodocrif = L("CT");
    dext.iddocumento = L("CONTR-9");
    dext.data = day(1900, 1, 1);
    dext.numitem = L("7");
    insert("FTESS_DEXT", records::rowOf(dext));
    // An address made of "@" and blanks stands for none, so the PEC caption must print with
    // nothing under it, while the recipient code beside it still prints.
    tdb->exec(L("insert into FANAC_FE (C_CLIFOR, CODDESTI, EMAILPEC) values ('C1', 'ABC1234', ' @ ')"));

    // A case keeps its rendering apart from its check, so that nothing is printed before the loop
    // at the end runs it under the name in `what`.
    struct Case {
        const char* what;
        std::function<RecordedReport()> render;
        std::function<void(const RecordedReport&)> check;
    };
    // The render functions capture the fixture by reference and share one database. The check
    // functions capture nothing and judge the recorded report alone.
    const std::vector<Case> cases = {
        {"a delivery note of transport lines only prints head and tail, no line",
         [&] {
             return render(DocumentLayoutKind::DeliveryNote,
                           printData("FTESS", "FDETS", "BOL", "C", "C1", "B1"));
         },
         [](const RecordedReport& r) {
             EXPECT_TRUE(r.contains(L("DOCUMENTO DI TRASPORTO ")));
             EXPECT_TRUE(r.contains(L("Firma conducente/vettori")));
             // The note's only line is a transport charge, so the absence of its text shows that
             // the body was left empty while head and tail were printed.
             EXPECT_FALSE(r.contains(L("SPTRA01 SPESE DI TRASPORTO")));
             EXPECT_EQ(r.pageCount, 1);
         }},
        {"a transport start at 00:00 leaves date and time empty",
         [&] {
             return render(DocumentLayoutKind::DeliveryNote,
                           printData("FTESS", "FDETS", "BOL", "C", "C1", "B2"));
         },
         [](const RecordedReport& r) { EXPECT_EQ(valueUnder(r, L("Data/ora ritiro")), QString()); }},
        {"a transport start at 08:30 prints date and time",
         [&] {
             return render(DocumentLayoutKind::DeliveryNote,
                           printData("FTESS", "FDETS", "BOL", "C", "C1", "B3"));
         },
         [](const RecordedReport& r) {
             EXPECT_EQ(valueUnder(r, L("Data/ora ritiro")), L("10/03/2026 08:30"));
         }},
        {"a line of quantity 0 prints its description alone",
         [&] {
             return render(DocumentLayoutKind::CustomerOrder,
                           printData("FTORD", "FDORD", "OCL", "C", "C1", "O1"));
         },
         [](const RecordedReport& r) {
             EXPECT_EQ(rowOfText(r, L("MONTAGGIO A CURA DEL CLIENTE")),
                       QStringList{L("MONTAGGIO A CURA DEL CLIENTE")});
             // The full row for comparison: 10 at 0,50 is 5,00. The line without quantity adds
             // nothing, so the total stays at 5,00.
             EXPECT_EQ(rowOfText(r, L("VITE6")), (QStringList{L("VITE6"), L("VITE TESTA PIANA M6"), L("PZ"),
                                                              L("10"), L("0,50"), L("5,00"), L("22")}));
             EXPECT_EQ(valueUnder(r, L("TOTALE")), L("5,00"));
             EXPECT_EQ(nextText(r, L("Luogo di consegna")), L("FERRAMENTA ROSSI SRL")); // the name alone
             EXPECT_TRUE(r.contains(L("Fax - 02 556")));
         }},
        {"a supplier order without destination prints IDEM",
         [&] {
             return render(DocumentLayoutKind::SupplierOrder,
                           printData("FTORD", "FDORD", "OFO", "F", "F1", "A1"));
         },
         [](const RecordedReport& r) {
             EXPECT_EQ(nextText(r, L("Destinazione")), L("IDEM"));
             // 3 at 40 gives 120,00. The caption says that VAT is excluded, so the 22 per cent is
             // not added.
             EXPECT_EQ(valueUnder(r, L("TOTALE (Iva  esclusa)")), L("120,00"));
             EXPECT_EQ(rowOfText(r, L("LAM2 LAMIERA 2MM")),
                       (QStringList{L("LAM2 LAMIERA 2MM"), L("PZ"), L("3,0"), L("40,00"), L("120,00"),
                                    L("01/04/2026"), L("22")}));
         }},
        {"a purchase proposal prints its contact and its notes, never your reference to a supplier",
         [&] {
             // The proposal's rows are written when the case is rendered. The loop renders each
             // case once, and the same keys would be inserted again if it were called twice.
             tdb->exec(L(
                 "insert into FTPROPA (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, NOTA1, NOTA2, "
                 "VS_RIFERIMENTO) values ('PRA', 'F1', 'N', '2026-03-10', 'P1', 'ING. VERDI', 'URGENTE', "
                 "'RIF-9')"));
             tdb->exec(L(
                 "insert into FDPROPA (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                 "CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA) values ('PRA', "
                 "'F1', '2026-03-10', 'P1', 1, 'N', 'LAM2', 'LAMIERA 2MM', 'LAMIERA 2MM', 'PZ', 3, 40, 120, "
                 "22)"));
             tdb->exec(L(
                 "insert into FDPROPA (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                 "CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA) values ('PRA', "
                 "'F1', '2026-03-10', 'P1', 2, 'N', '', 'IMBALLO A PARTE', 'IMBALLO A PARTE', 'PZ', 0, 0, 0, "
                 "0)"));
             return render(DocumentLayoutKind::PurchaseProposal,
                           printData("FTPROPA", "FDPROPA", "PRA", "F", "F1", "P1"));
         },
         [](const RecordedReport& r) {
             // NOTA1 prints as the contact and NOTA2 under the caption for notes. 'RIF-9' is
             // stored in VS_RIFERIMENTO just to show that this layout leaves it out.
             EXPECT_TRUE(r.contains(L("All' Attenzione ING. VERDI")));
             EXPECT_FALSE(r.contains(L("RIF-9")));
             EXPECT_EQ(valueUnder(r, L("Note")), L("URGENTE"));
             EXPECT_EQ(valueUnder(r, L("TOTALE  ")), L("120,00"));
             // A line of quantity 0 prints neither quantity nor unit.
             EXPECT_EQ(rowOfText(r, L("IMBALLO A PARTE")), QStringList{L("IMBALLO A PARTE")});
         }},
        {"a quote to be delivered on 01/01/1900 prints DA DEFINIRE",
         [&] {
             return render(DocumentLayoutKind::Quote,
                           printData("FTPREVC", "FDPREVC", "PRV", "C", "C1", "P1"));
         },
         [](const RecordedReport& r) { EXPECT_EQ(valueUnder(r, L("Data Consegna")), L("DA DEFINIRE ")); }},
        {"a quote with a delivery date prints it dotted",
         [&] {
             return render(DocumentLayoutKind::Quote,
                           printData("FTPREVC", "FDPREVC", "PRV", "C", "C1", "P2"));
         },
         [](const RecordedReport& r) { EXPECT_EQ(valueUnder(r, L("Data Consegna")), L("15.04.2026")); }},
        {"an invoice type of unknown TIPOEFF prints the type's description",
         [&] { return renderTess(DocumentLayoutKind::Invoice, "FXX", "X1"); },
         [](const RecordedReport& r) {
             // The type's TIPOEFF is "ZZ", which matches none of the known kinds, so the heading
             // falls back on the description given in addType.
             EXPECT_TRUE(r.contains(L("DOCUMENTO RIEPILOGATIVO")));
             EXPECT_FALSE(r.contains(L("Nota Credito")));
         }},
        {"a credit note prints its title and all five VAT rates",
         [&] { return renderTess(DocumentLayoutKind::Invoice, "NCR", "N1"); },
         [](const RecordedReport& r) {
             EXPECT_TRUE(r.contains(L("Nota credito ")));
             const std::vector<QStringList> rows = vatRows(r);
             // This is an ASSERT because the rows are indexed right after it. A shorter list ends
             // the check here instead of reading past its end.
             ASSERT_EQ(rows.size(), 5u);
             EXPECT_EQ(rows[0], (QStringList{L("100,00"), L("22"), L("22,00")}));
             EXPECT_EQ(rows[4], (QStringList{L("100,00"), L("0"), L("0,00")})); // the fifth rate too
             EXPECT_EQ(valueUnder(r, L("CI=CN-Rif.norm.")), L("N41=N3.1-ART.8 C.1 DPR 633/72"));
             EXPECT_EQ(nextText(r, L("T.Doc.SDI")), QString()); // no type valid for RIF_REGF 0
         }},
        {"a document without extension row prints the order caption with no value",
         [&] { return renderTess(DocumentLayoutKind::Invoice, "FAT", "F1"); },
         [](const RecordedReport& r) { EXPECT_EQ(valueUnder(r, L("Rif.Ordine r-n-d")), QString()); }},
        {"a reference dated 01/01/1900 prints id and item without date; a mail of \"@\" prints empty",
         [&] { return renderTess(DocumentLayoutKind::Invoice, "FAT", "F2"); },
         [](const RecordedReport& r) {
             // Number and item are joined by " - ". The date would be part of the reference, but
             // 01/01/1900 counts as blank and leaves no trace.
             EXPECT_EQ(valueUnder(r, L("Rif.Contratto r-n-d")), L("CONTR-9 - 7"));
             EXPECT_EQ(valueUnder(r, L("PEC")), QString());
             EXPECT_EQ(valueUnder(r, L("Cod.Destinatario")), L("ABC1234"));
             EXPECT_EQ(nextText(r, L("T.Doc.SDI")), L("TD01 FATTURA"));
         }},
        {"an expense with no type prints no description; one with a type prints it",
         [&] { return renderTess(DocumentLayoutKind::AccompanyingInvoice, "FAT", "F1"); },
         [](const RecordedReport& r) {
             EXPECT_EQ(valueUnder(r, L("Spese")), L("10"));
             EXPECT_TRUE(r.contains(L("(SPESE DI TRASFERTA)")));
             // The taxed expense has no type, so there is no description to put in brackets and
             // the brackets must go as well.
             EXPECT_FALSE(r.contains(L("()")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed ASSERT in a check returns from that function only, so the remaining cases still
        // run. SCOPED_TRACE adds the case's name to its failures.
        c.check(c.render());
    }
    // Missing data must show as blanks in print, not as messages to the operator.
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
}

// In euro a line's amount prints with the totals' two decimals, its price with the unit
// price's five: "1.250,00" and "0,10000", never "1.250,00000".
TEST_F(DocumentLayoutsTest, LineAmountsPrintWithTheTotalsDecimalsAndPricesWithTheUnitOnes) {
    // Set after SetUp, which put it to 2. The document lines are the same in all five layouts, so
    // only the number of decimals is being tested.
    CompanyCurrency().UnitDecimals = 5;
    addType("OCL", "ORDINE CLIENTE", "OC");
    addType("OFO", "ORDINE A FORNITORE", "OF", "F");
    addType("FAT", "FATTURA DI VENDITA", "FV");
    addSupplier();
    // 12500 at 0.1 is 1250. With two decimals the amount reads "1.250,00", while the price with
    // five reads "0,10000".
    const LineSpec line{"PERNO8", "PERNO 8MM", "12500", "0.1", "22"};
    addOrder("OCL", "C1", "O1", {line});
    addOrder("OFO", "F1", "A1", {line});
    addTess(tessHead("FAT", "C1", "F1"), {line});

    const std::pair<const char*, std::function<RecordedReport()>> prints[] = {
        {"customer order",
         [&] {
             return render(DocumentLayoutKind::CustomerOrder,
                           printData("FTORD", "FDORD", "OCL", "C", "C1", "O1"));
         }},
        {"supplier order",
         [&] {
             return render(DocumentLayoutKind::SupplierOrder,
                           printData("FTORD", "FDORD", "OFO", "F", "F1", "A1"));
         }},
        {"invoice", [&] { return renderTess(DocumentLayoutKind::Invoice, "FAT", "F1"); }},
        {"accompanying invoice",
         [&] { return renderTess(DocumentLayoutKind::AccompanyingInvoice, "FAT", "F1"); }},
        {"pro forma", [&] { return renderTess(DocumentLayoutKind::ProForma, "FAT", "F1"); }},
    };
    for (const auto& [what, print] : prints) {
        SCOPED_TRACE(what);
        const RecordedReport r = print();
        QStringList row;
        // Some layouts print code and description as one text, others in two columns. The line is
        // therefore found by part of its text, and the whole text is then passed to rowOfText,
        // which needs an exact match.
        for (const RecordedText& t : r.texts)
            if (t.text.contains(L("PERNO 8MM"))) {
                row = rowOfText(r, t.text);
                break;
            }
        ASSERT_FALSE(row.isEmpty());
        EXPECT_TRUE(row.contains(L("1.250,00"))) << row.join(L(" | ")).toStdString();
        EXPECT_TRUE(row.contains(L("0,10000"))) << row.join(L(" | ")).toStdString();
        EXPECT_FALSE(r.contains(L("1.250,00000")));
    }
}

TEST_F(DocumentLayoutsTest, FirmHeadingPutsThePhonesOnTheFirstFreeLine) {
    addType("BOL", "BOLLA DI CONSEGNA", "BO");
    addTess(tessHead("BOL", "C1", "B1"), {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    // No chamber of commerce, no REA, no capital: the phones are line 4.
    RecordedReport plain =
        render(DocumentLayoutKind::DeliveryNote, printData("FTESS", "FDETS", "BOL", "C", "C1", "B1"));
    // The order of printing stands for the lines of the heading here: the text after the tax codes
    // is the first line left free.
    EXPECT_EQ(nextText(plain, L("C.F./P.Iva: 01234567890 / IT 01234567890")), L("Tel./Fax: 071 123/071 456"));

    // Saves the firm again with the extra data, so the phones move down by two lines. The fax is
    // cleared in the same step, which shortens the caption from "Tel./Fax:" to "Tel.:".
    addFirm([](records::TFDITTRecord& f) {
        f.CCIAAPR = L("AN");
        f.CCIAANO = L("1234");
        f.REAPR = L("AN");
        f.REANO = L("5678");
        f.CAPITALESOC = D("10000");
        f.Fax.clear();
    });
    RecordedReport full =
        render(DocumentLayoutKind::DeliveryNote, printData("FTESS", "FDETS", "BOL", "C", "C1", "B1"));
    EXPECT_EQ(nextText(full, L("C.F./P.Iva: 01234567890 / IT 01234567890")), L("CCIAA AN 1234, REA AN 5678"));
    EXPECT_EQ(nextText(full, L("CCIAA AN 1234, REA AN 5678")), L("Capitale sociale I.V. 10.000,00 Euro"));
    EXPECT_EQ(nextText(full, L("Capitale sociale I.V. 10.000,00 Euro")), L("Tel.: 071 123"));
    EXPECT_TRUE(full.contains(L("QUARVO EL Vers.1.0.0 - Officina Software")));
}

// The firm's name is printed whole however long it is: in a smaller font, or on two lines.
TEST_F(DocumentLayoutsTest, TheFirmsNameIsPrintedWhole) {
    addType("BOL", "BOLLA DI CONSEGNA", "BO");
    addType("FAT", "FATTURA DI VENDITA", "FV");
    addTess(tessHead("BOL", "C1", "B1"), {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    addTess(tessHead("FAT", "C1", "F1"), {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    // Two lengths for two remedies: the first is meant for a smaller font on one line, the second
    // for wrapping over two.
    const QString names[] = {
        L("OFFICINE MECCANICHE OROBICHE S.R.L."),
        L("OFFICINE MECCANICHE E CARPENTERIA METALLICA DELLE VALLI OROBICHE S.R.L. UNIPERS")};
    for (const QString& name : names) {
        addFirm([&](records::TFDITTRecord& f) { f.RagioneSociale = name; });
        const RecordedReport prints[] = {
            render(DocumentLayoutKind::DeliveryNote, printData("FTESS", "FDETS", "BOL", "C", "C1", "B1")),
            renderTess(DocumentLayoutKind::Invoice, "FAT", "F1")};
        for (const RecordedReport& r : prints) {
            // The text must be recorded in one piece and equal to the name, so a name that was cut
            // short is not found.
            const auto it = std::find_if(r.texts.begin(), r.texts.end(),
                                         [&](const RecordedText& t) { return t.text == name; });
            ASSERT_NE(it, r.texts.end()) << name.toStdString();
            // The width the name would take on a single line in the font that was finally chosen,
            // whatever size that is.
            const double width = report::TextWidthMm(name, it->font);
            // On one line, or wrapped over the two lines its box holds.
            const double lines = it->rectMm.height() / (it->font.pointSize * 25.4 / 72 * 1.2);
            // The name fits when its width is at most the box's width times the lines it holds.
            // max() keeps one line even when the box is a little lower than a line.
            EXPECT_LE(width, it->rectMm.width() * std::max(1.0, std::floor(lines))) << name.toStdString();
            EXPECT_GE(it->font.pointSize, 8);
        }
    }
    // Guards the test itself: if the first name fitted in 98 mm at 13 points bold, no shrinking
    // would be needed and the checks above would prove nothing.
    const double oneLine = report::TextWidthMm(names[0], report::ReportFont::bolded(13));
    EXPECT_GT(oneLine, 98) << "the name does not fit the heading at its own size";
}

// The heading of a deferred invoice names it, whatever the type's TIPOEFF; the payment term of
// the head prints under its caption, with its due dates.
TEST_F(DocumentLayoutsTest, ADeferredInvoiceIsHeadedAsSuch) {
    // Both types have the same TIPOEFF, so only RIF_REGF, 24 on one head and 22 on the other, can
    // make the two titles differ.
    addType("FAD", "FATTURA DIFFERITA", "FD");
    addType("FED", "ESTRAZIONE DA DEPOSITO", "FD");
    // One instalment of 100 per cent after 30 days. The expected due date is the same day of the
    // next month, 10 March to 10 April.
    tdb->exec(
        L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
          "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('R30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, 'R', "
          "'R')"));
    addGenericItem("TPDOCUMENTO", "TD24", "FATTURA DIFFERITA", "", QDate(2021, 1, 1), QDate(2099, 12, 31));
    addGenericItem("TPDOCUMENTO", "TD22", "ESTRAZIONE BENI DA DEPOSITO IVA", "", QDate(2021, 1, 1),
                   QDate(2099, 12, 31));
    records::TFTESSRecord deferred = tessHead("FAD", "C1", "F1");
    deferred.RIF_REGF = 24;
    deferred.CO_PAGAMENTO = L("R30");
    // The customer's bank as the card splits an IBAN typed whole: the code prints whole again.
    deferred.BANCA_IBAN = L("IT60");
    // The parts join in the order IBAN start, CIN, ABI and CAB, account: 4 + 1 + 10 + 12
    // characters make the 27 of an Italian IBAN.
    deferred.BANCA_CIN = L("X");
    deferred.BANCA_ABI_CAB = L("0542811101");
    deferred.BANCA_N_CC = L("000000123456");
    // 10 at 0.5 is 5, and 22 per cent adds 1.10, which gives the 6,10 expected as the single
    // instalment.
    addTess(deferred, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    records::TFTESSRecord extraction = tessHead("FED", "C1", "F2");
    extraction.RIF_REGF = 22;
    addTess(extraction, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    const QString depositTitle = L("Estrazione beni da deposito IVA o Iva + Versamento Iva");

    const RecordedReport d = renderTess(DocumentLayoutKind::Invoice, "FAD", "F1");
    EXPECT_TRUE(d.contains(L("Fattura differita ")));
    EXPECT_FALSE(d.contains(depositTitle));
    EXPECT_TRUE(nextText(d, L("T.Doc.SDI")).startsWith(L("TD24 FATTURA DIFFERITA")));
    EXPECT_EQ(valueUnder(d, L("Condizioni di pagamento")), L("RIMESSA DIRETTA 30 GG"));
    EXPECT_EQ(valueUnder(d, L("Cod.IBAN")), L("IT60X0542811101000000123456"));
    // Its instalment: 30 days after the invoice, the whole total.
    EXPECT_EQ(valueUnder(d, L("Scadenze")), L("10/04/2026 6,10"));
    EXPECT_TRUE(d.contains(L("Il documento fiscalmente valido, inviato elettronicamente allo SDI, ") +
                           QString::fromUtf8("\xc3\xa8") +
                           L(" consultabile c/o l'Area Riservata del sito dell'Agenzia delle Entrate.")));
    // The same layout and the same TIPOEFF as before, now with the deposit title that the first
    // invoice must not have.
    EXPECT_TRUE(renderTess(DocumentLayoutKind::Invoice, "FED", "F2").contains(depositTitle));
}

// A foreign IBAN typed on the party's card reaches the head whole, as its bank code (the country
// and check digits in BANCA_IBAN, no CIN, ABI-CAB or account): the documents print it whole.
TEST_F(DocumentLayoutsTest, AForeignIbanPrintsWhole) {
    addType("FAT", "FATTURA DI VENDITA", "FV");
    addType("OCL", "ORDINE CLIENTE", "OC");
    const QString iban = L("DE89370400440532013000");
    // Generic because invoice and order heads are different record types that share these field
    // names. One function keeps the two fixtures equal.
    const auto foreign = [&](auto& h) {
        h.NAZIONALITA = L("E");
        h.RIF_BANCA = L("V");
        h.BANCA_IBAN = L("DE89");
        h.BANCA_COD_BBAN = iban;
    };
    records::TFTESSRecord invoice = tessHead("FAT", "C1", "F1");
    foreign(invoice);
    addTess(invoice, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    addOrder("OCL", "C1", "O1", {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}},
             [&](records::TFTORDRecord& h) { foreign(h); });
    EXPECT_EQ(valueUnder(renderTess(DocumentLayoutKind::Invoice, "FAT", "F1"), L("Cod.IBAN")), iban);
    EXPECT_EQ(valueUnder(render(DocumentLayoutKind::CustomerOrder,
                                printData("FTORD", "FDORD", "OCL", "C", "C1", "O1")),
                         L("Cod.IBAN")),
              iban);
}

// Compares the printed totals with the calculator's own values, not with figures written by hand,
// so it tests that the layouts pass them on unchanged and says nothing about the arithmetic. The
// discount, the stamp and the two rates make the amounts differ enough to reveal a swapped field.
TEST_F(DocumentLayoutsTest, TotalsPrintedAreTheCalculators) {
    addType("FAT", "FATTURA DI VENDITA", "FV");
    records::TFTESSRecord h = tessHead("FAT", "C1", "F9");
    h.SCONTO = D("10");
    h.BOLLI = D("2");
    addTess(h,
            {{"VITE6", "VITE TESTA PIANA M6", "3", "33.33", "22"}, {"DADO6", "DADO M6", "7", "1.11", "10"}});
    DocumentPrintData data = printData("FTESS", "FDETS", "FAT", "C", "C1", "F9");
    auto calc = tessTotals(data);
    for (DocumentLayoutKind kind : {DocumentLayoutKind::Invoice, DocumentLayoutKind::AccompanyingInvoice,
                                    DocumentLayoutKind::FiscalReceipt}) {
        // `data` is copied for each of the three layouts, and all of them read the same
        // calculator.
        const RecordedReport r = render(kind, data, calc.get());
        // Formats with the layouts' own function and the calculator's decimals, so the comparison
        // is of figures and not of ways to write them.
        const auto amount = [&](const Decimal& v) { return layoutblocks::Amount(v, calc->DecimaliTotali()); };
        EXPECT_EQ(valueUnder(r, L("Totale imponibile")), amount(calc->TotImponibile()));
        EXPECT_EQ(valueUnder(r, L("Totale imposta")), amount(calc->TotIva()));
        const QString totalCaption =
            kind == DocumentLayoutKind::FiscalReceipt ? L("Totale RICEVUTA") : L("Totale DOCUMENTO");
        EXPECT_EQ(valueUnder(r, totalCaption), amount(calc->TotDocumento()));
        EXPECT_EQ(valueUnder(r, L("Netto merce")), amount(calc->TotImponibileNetto()));
        ASSERT_EQ(vatRows(r).size(), 2u);
        // The list counts from 0 and the calculator's slots from 1, so row 0 belongs to slot 1,
        // the rate of the first line.
        EXPECT_EQ(vatRows(r)[0],
                  (QStringList{amount(calc->slot(1).Imponibile), L("22"), amount(calc->slot(1).Imposta)}));
    }
}

TEST_F(DocumentLayoutsTest, MissingPartyAndDestinationPrintEmptyBlocks) {
    addType("FAT", "FATTURA DI VENDITA", "FV");
    addType("OCL", "ORDINE CLIENTE", "OC");
    addType("PRV", "PREVENTIVO", "PR");
    // Each code on this head points to nothing: no card for the party, no destination D99, no
    // carrier NOBODY. The layouts must still print a page.
    records::TFTESSRecord h = tessHead("FAT", "GONE", "F1");
    h.L_DESTINAZIONE = L("D99");
    h.C_VETTORE = L("NOBODY");
    h.A_MEZZO = L("Z");
    h.CAUSALE = L("ZZZ");
    addTess(h, {});
    addOrder("OCL", "GONE", "O1", {});
    // No condition is needed, as the order just added is the only one in the table. The missing
    // destination has to be written afterwards because addOrder leaves the field alone.
    tdb->exec(L("update FTORD set L_DESTINAZIONE = 'D99'"));
    // The one order also serves the supplier order and the quote, and the one FTESS head serves
    // the other layouts. There are no lines and no totals, so each layout is built with the least
    // it can get.
    const std::vector<std::pair<DocumentLayoutKind, DocumentPrintData>> documents{
        {DocumentLayoutKind::DeliveryNote, printData("FTESS", "FDETS", "FAT", "C", "GONE", "F1")},
        {DocumentLayoutKind::AccompanyingInvoice, printData("FTESS", "FDETS", "FAT", "C", "GONE", "F1")},
        {DocumentLayoutKind::Invoice, printData("FTESS", "FDETS", "FAT", "C", "GONE", "F1")},
        {DocumentLayoutKind::FiscalReceipt, printData("FTESS", "FDETS", "FAT", "C", "GONE", "F1")},
        {DocumentLayoutKind::ProForma, printData("FTESS", "FDETS", "FAT", "C", "GONE", "F1")},
        {DocumentLayoutKind::CustomerOrder, printData("FTORD", "FDORD", "OCL", "C", "GONE", "O1")},
        {DocumentLayoutKind::SupplierOrder, printData("FTORD", "FDORD", "OCL", "F", "GONE", "O1")},
        {DocumentLayoutKind::Quote, printData("FTORD", "FDORD", "OCL", "C", "GONE", "O1")},
    };
    for (const auto& [kind, data] : documents) {
        SCOPED_TRACE(int(kind));
        const RecordedReport r = render(kind, data);
        EXPECT_EQ(r.pageCount, 1);
        // The captions vary from layout to layout, so one is checked only where it was printed.
        for (const char* caption : {"Spett.le ", "Destinazione", "Luogo di consegna", "Spett.le: "})
            if (r.contains(L(caption))) {
                // The text recorded after the caption must be empty. The block is thus still
                // placed on the page, with blanks instead of a name.
                EXPECT_EQ(nextText(r, L(caption)), QString()) << caption;
            }
        EXPECT_FALSE(r.contains(L("-!ERR!-")));
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
}

// Writes the PDF of each of the eight layouts from one fixture and reads it back with
// pdftotext. The files stay in QUARVO_LAYOUT_PDF_DIR when it is set (to look at them).
TEST_F(DocumentLayoutsTest, EveryLayoutWritesAReadablePdf) {
    // The PDFs can only be checked with this tool, so the test is skipped when it is not found.
    const QString pdftotext = QStandardPaths::findExecutable(L("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    addType("FAT", "FATTURA DI VENDITA", "FV");
    addType("OCL", "ORDINE CLIENTE", "OC");
    addType("PRV", "PREVENTIVO", "PR");
    // Has to be set before the documents are built, because the pro forma is recognised by this
    // line. TearDown restores the settings afterwards.
    Settings().CustomsAgentLine = L("Spedizioniere doganale: DOGANE RAPIDE SRL");
    records::TFTESSRecord h = tessHead("FAT", "C1", "F1");
    h.SCONTO = D("5");
    addTess(h, {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"},
                {"DADO6", "DADO ESAGONALE M6 ZINCATO CON RONDELLA INCORPORATA E FILETTO METRICO FINE", "20",
                 "0.25", "10"}});
    addOrder("OCL", "C1", "O1", {{"VITE6", "VITE TESTA PIANA M6", "10", "0.5", "22"}});
    addType("OFO", "ORDINE A FORNITORE", "OF", "F");
    addSupplier();
    addOrder("OFO", "F1", "A1", {{"LAM2", "LAMIERA 2MM", "3", "40", "22"}});
    addQuote("P1", day(2026, 4, 15));
    DocumentPrintData tess = printData("FTESS", "FDETS", "FAT", "C", "C1", "F1");
    // One calculator serves the four layouts printed from this invoice with totals. The table of
    // PDFs keeps plain pointers to it and to quoteCalc, so both must live until the loop ends.
    auto calc = tessTotals(tess);
    DocumentPrintData quote = printData("FTPREVC", "FDPREVC", "PRV", "C", "C1", "P1");
    DocumentTotals quoteCalc(*dm);
    {
        // The same sequence as in tessTotals, but with the quote's own record types: head first,
        // then the lines, then the totals.
        records::TFTPREVCRecord qh;
        records::ReadFTPREVCRecord(quote.head, qh);
        quoteCalc.InitFromTprevc(qh);
        for (const db::Row& row : quote.lineRows) {
            records::TFDPREVCRecord l;
            records::ReadFDPREVCRecord(row, l);
            quoteCalc.AddDettaglio(l);
        }
        quoteCalc.ComputeTotals();
    }
    // One PDF to write: `calc` is null for the layouts printed without totals, and `expected` is a
    // text that the file must contain.
    struct Pdf {
        DocumentLayoutKind kind;
        const char* file;
        DocumentPrintData data;
        const DocumentTotals* calc;
        const char* expected;
    };
    const std::vector<Pdf> pdfs{
        {DocumentLayoutKind::DeliveryNote, "ddt.pdf", tess, nullptr, "DOCUMENTO DI TRASPORTO"},
        {DocumentLayoutKind::CustomerOrder, "ordine_cliente.pdf",
         printData("FTORD", "FDORD", "OCL", "C", "C1", "O1"), nullptr, "Luogo di consegna"},
        {DocumentLayoutKind::SupplierOrder, "ordine_fornitore.pdf",
         printData("FTORD", "FDORD", "OFO", "F", "F1", "A1"), nullptr, "ACCIAIERIE VERDI SPA"},
        {DocumentLayoutKind::Quote, "preventivo.pdf", quote, &quoteCalc, "Il Committente"},
        {DocumentLayoutKind::FiscalReceipt, "ricevuta.pdf", tess, calc.get(), "Totale RICEVUTA"},
        {DocumentLayoutKind::ProForma, "proforma.pdf", tess, calc.get(), "DOGANE RAPIDE SRL"},
        {DocumentLayoutKind::Invoice, "fattura.pdf", tess, calc.get(), "Copia di cortesia"},
        {DocumentLayoutKind::AccompanyingInvoice, "fattura_accompagnatoria.pdf", tess, calc.get(),
         "Firma cessionario"},
    };
    QString folder = qEnvironmentVariable("QUARVO_LAYOUT_PDF_DIR");
    // Without the variable the files go to a subfolder of the test's own program folder.
    if (folder.isEmpty()) folder = tdb->programFolder() + L("layouts");
    QDir().mkpath(folder);
    for (const Pdf& p : pdfs) {
        SCOPED_TRACE(p.file);
        const QString file = QDir(folder).filePath(L(p.file));
        const report::ReportDocument doc = MakeDocumentLayout(*dm, p.kind, p.data, p.calc)->build();
        // An ASSERT, since without a written file there is nothing for pdftotext to read. It ends
        // the whole test, so the layouts after a failed one are not tried.
        ASSERT_EQ(report::WriteReportPdf(doc, file), QString());
        QProcess run;
        run.start(pdftotext, {L("-layout"), file, L("-")});
        ASSERT_TRUE(run.waitForFinished(test::kPatienceMs));
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        EXPECT_TRUE(text.contains(L(p.expected))) << text.toStdString();
        EXPECT_TRUE(text.contains(L("BIANCHI UTENSILI SRL")));
        // The supplier order is addressed to F1, so the customer's name has no place on it. The
        // other seven documents are all made out to C1.
        if (p.kind != DocumentLayoutKind::SupplierOrder) {
            EXPECT_TRUE(text.contains(L("FERRAMENTA ROSSI SRL")));
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
