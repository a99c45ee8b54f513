/*
 * Prints bank receipts in two layouts, each in two steps: a reader runs the query and fills plain
 * rows, then a report class turns those rows into bands without touching the database.
 * ReadReceiptsDue gives one row per instalment and ReceiptsDueReport groups them while drawing;
 * ReadDistinta already merges instalments into dispositions and DistintaReport draws one band for
 * each. Both groupings compare neighbouring rows only, so they depend on the sort order of the
 * queries: rows in another order would split one group into several.
 */
#include "accounting/ReceiptPrints.h"

#include "accounting/ScheduleReport.h"
#include "app/data/DataModule.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

using report::AddColumnHeadings;
using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

const int RightAligned = int(Qt::AlignRight | Qt::AlignVCenter);

} // namespace

// Instalments whose customer or payment type is missing drop out through the inner joins, while a
// missing sub-account or bank description leaves the row in, because those are left joined. Both
// dates are included. The sort begins with sub-account and customer, the two levels
// ReceiptsDueReport groups by, and ends with N_PROGRESSIVO so that equal due dates keep a fixed
// order.
std::vector<DueReceiptRow> ReadReceiptsDue(DataModule& dm, const QDate& from, const QDate& to) {
    const auto rows = dm.ReadRows(
        S("select FSCAD.C_SOTTOCONTO, FSCAD.CONTO, FCONT.D_SOTTOCONTO, FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, "
          "FSCAD.N_DOCUMENTO, FSCAD.DATA_DOCUMENTO, FSCAD.T_DOCUMENTO, FSCAD.IMPORTO_ATTIVO, "
          "FANAC.RAGIONESOCIALE, FANAC.PARTITA_IVA, FANAC.BANCA_APPOGGIO, FANAC.BANCA_AGENZIA, "
          "FANAC.BANCA_ABI_CAB, FANAC.INDIRIZZO, FANAC.CAP, FANAC.CITTA, FANAC.PROVINCIA, FANAC.BOLLI_SPESE, "
          "B.DESCRITAB as BANCA "
          "from FSCAD join FANAC on FANAC.C_CLIFOR = FSCAD.C_CLIENTE "
          "join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO "
          "left join FCONT on FCONT.CONTO = FSCAD.CONTO and FCONT.C_SOTTOCONTO = FSCAD.C_SOTTOCONTO "
          "left join FTBKI B on B.NUMTAB = 2 and B.CODTAB = FANAC.BANCA_APPOGGIO "
          "where FSCAD.C_CLIENTE is not null and FSCAD.C_CLIENTE > ' ' and FSCAD.D_SCADENZA between ? and ? "
          "and FSCAD.IMPORTO_ATTIVO > 0 and FSCAD.CONTO = 'BANCA' and FPAGA.RI_BA = 'S' "
          "order by FSCAD.C_SOTTOCONTO, FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.N_PROGRESSIVO"),
        {from, to});
    std::vector<DueReceiptRow> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        DueReceiptRow d;
        d.sottoconto = r.text(S("C_SOTTOCONTO")).trimmed();
        d.conto = r.text(S("CONTO")).trimmed();
        d.dSottoconto = r.text(S("D_SOTTOCONTO")).trimmed();
        d.cliente = r.text(S("C_CLIENTE")).trimmed();
        d.ragioneSociale = r.text(S("RAGIONESOCIALE")).trimmed();
        d.partitaIva = r.text(S("PARTITA_IVA")).trimmed();
        d.banca = r.text(S("BANCA")).trimmed();
        d.agenzia = r.text(S("BANCA_AGENZIA")).trimmed();
        d.abiCab = r.text(S("BANCA_ABI_CAB")).trimmed();
        d.indirizzo = r.text(S("INDIRIZZO")).trimmed();
        d.cap = r.text(S("CAP")).trimmed();
        d.citta = r.text(S("CITTA")).trimmed();
        d.provincia = r.text(S("PROVINCIA")).trimmed();
        d.bolli = r.text(S("BOLLI_SPESE")).trimmed();
        d.scadenza = r.date(S("D_SCADENZA"));
        d.nDocumento = r.text(S("N_DOCUMENTO")).trimmed();
        // Only the document date needs a null test: the between in the query lets no null due date
        // through.
        d.dataDocumento = r.isNull(S("DATA_DOCUMENTO")) ? QDate() : r.date(S("DATA_DOCUMENTO"));
        d.tDocumento = r.decimal(S("T_DOCUMENTO"));
        d.importo = r.decimal(S("IMPORTO_ATTIVO"));
        out.push_back(std::move(d));
    }
    return out;
}

ReceiptsDueReport::ReceiptsDueReport(std::vector<DueReceiptRow> rows, const QDate& from, const QDate& to,
                                     const QDate& printDate, const QString& versionText)
    : rows_(std::move(rows)), from_(from), to_(to), printDate_(printDate), versionText_(versionText) {}

QString ReceiptsDueReport::title(const QDate& from, const QDate& to) {
    return S("Ricevute bancarie in scadenza (") + DottedDateText(from) + S(" - ") + DottedDateText(to) +
           S(")");
}

// Walks the rows once. At each row it opens the groups that start there, draws the instalment,
// adds it to the running totals and closes the groups that end there, so headers and footers stay
// in pairs. With no rows the document still has its page header and a summary.
ReportDocument ReceiptsDueReport::build() const {
    ReportDocument doc;
    doc.name = S("Ricevute bancarie in scadenza");
    const ReportFont small = ReportFont::normal(8);
    ReportBand& h = doc.pageHeader;
    h.height = 16;
    h.add(ReportText::at({0, 0, 40, 5}, S("Data: ") + DateText(printDate_), small));
    h.add(ReportText::at({40, 0, 110, 5}, versionText_, ReportFont::normal(7)));
    h.add(
        ReportText::at({160, 0, 30, 5}, S("Pag. ") + ReportDocument::pageNumberToken(), small, RightAligned));
    h.add(ReportText::at({0, 7, 190, 7}, title(from_, to_), ReportFont::bolded(11)));

    // Shared by the three levels of totals. Its amounts stand at 140 and 165 mm, under the last
    // two columns of the detail rows; moving a column means changing the headings, the detail band
    // and this band together.
    const auto footer = [&](const QString& caption, const ReceiptTotals& t) {
        ReportBand f(7, ReportBand::Kind::GroupFooter);
        f.add(ReportText::at({60, 1, 60, 5}, caption, ReportFont::bolded(8)));
        f.add(ReportText::at({140, 1, 25, 5}, FixedTwo(t.receipts), ReportFont::bolded(8), RightAligned));
        f.add(ReportText::at({165, 1, 25, 5}, FixedTwo(t.documents), ReportFont::bolded(8), RightAligned));
        return f;
    };
    ReceiptTotals customer, subAccount, all;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const DueReceiptRow& r = rows_[i];
        const bool newSub = i == 0 || rows_[i - 1].sottoconto != r.sottoconto;
        // A new sub-account also starts a new customer: a customer with receipts in two
        // sub-accounts gets a header and a total in each.
        const bool newCustomer = newSub || rows_[i - 1].cliente != r.cliente;
        if (newSub) {
            ReportBand g(8, ReportBand::Kind::GroupHeader);
            // The first sub-account is excepted, as a break before it would leave an empty page in
            // front.
            g.pageBreakBefore = i > 0;
            g.keepWithNext = true;
            g.add(ReportText::at({0, 1, 25, 6}, S("Sottoconto:"), ReportFont::bolded(9)));
            g.add(ReportText::at({25, 1, 30, 6}, r.sottoconto, ReportFont::bolded(9)));
            g.add(ReportText::at({55, 1, 135, 6}, r.dSottoconto, ReportFont::bolded(9)));
            doc.detail.push_back(std::move(g));
        }
        if (newCustomer) {
            ReportBand g(24, ReportBand::Kind::GroupHeader);
            g.keepWithNext = true;
            g.add(ReportText::at({0, 1, 90, 5}, r.ragioneSociale, ReportFont::bolded(8)));
            g.add(ReportText::at({90, 1, 50, 5}, S("P.Iva: ") + r.partitaIva, small));
            g.add(ReportText::at({0, 6, 60, 5}, r.banca, small));
            g.add(ReportText::at({60, 6, 70, 5}, S("Agenzia: ") + r.agenzia, small));
            g.add(ReportText::at({130, 6, 60, 5}, S("ABI-CAB: ") + r.abiCab, small));
            g.add(ReportText::at({0, 11, 150, 5},
                                 r.indirizzo + S("  ") + r.cap + S(" ") + r.citta + S(" ") + r.provincia,
                                 small));
            g.add(ReportText::at({150, 11, 40, 5}, S("Spese: ") + r.bolli, small));
            AddColumnHeadings(g,
                              {{"Data Scad.", 0, 25},
                               {"Num.Documento", 25, 45},
                               {"Data Documento", 70, 30},
                               {"Imp.Ricevuta", 140, 25, true},
                               {"Tot.Doc.", 165, 25, true}},
                              18, 5, ReportFont::bolded(8));
            doc.detail.push_back(std::move(g));
        }
        ReportBand b(5);
        b.add(ReportText::at({0, 0, 25, 5}, DateText(r.scadenza), small));
        b.add(ReportText::at({25, 0, 45, 5}, r.nDocumento, small));
        b.add(ReportText::at({70, 0, 30, 5}, DateText(r.dataDocumento), small));
        b.add(ReportText::at({140, 0, 25, 5}, FixedTwo(r.importo), small, RightAligned));
        b.add(ReportText::at({165, 0, 25, 5}, FixedTwo(r.tDocumento), small, RightAligned));
        doc.detail.push_back(std::move(b));
        // Each instalment counts at all three levels. Two instalments of 100.00 on one document of
        // 200.00 give 200.00 of receipts and 400.00 of documents.
        for (ReceiptTotals* t : {&customer, &subAccount, &all}) {
            t->receipts += r.importo;
            t->documents += r.tDocumento;
        }
        // The size test comes first and settles the last row, so rows_[i + 1] is not read past the
        // end, neither here nor in the customer test below, which is reached only when a next row
        // exists.
        const bool lastOfSub = i + 1 == rows_.size() || rows_[i + 1].sottoconto != r.sottoconto;
        if (lastOfSub || rows_[i + 1].cliente != r.cliente) {
            // The customer total goes before the sub-account total, and each is emptied once
            // printed so that the next group starts from zero.
            doc.detail.push_back(footer(S("Totali cliente"), customer));
            customer = {};
        }
        if (lastOfSub) {
            doc.detail.push_back(footer(S("Totali sottoconto"), subAccount));
            subAccount = {};
        }
    }
    doc.summary = footer(S("Totali generali"), all);
    // footer() makes a group footer, but the grand total closes no group, so its kind is changed.
    doc.summary.kind = ReportBand::Kind::Detail;
    return doc;
}

// Merges the instalments of one customer, due date and customer bank into one disposition, the
// same key readReceipts uses for the file. Names and address come from the first row of a group;
// later rows add only their amount and document number. The references have no length limit here,
// unlike those of the file.
std::vector<DistintaRow> ReadDistinta(DataModule& dm, const RibaSelection& s) {
    db::SqlFragment q;
    q.add(S(
        "select FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB, FSCAD.VALUTA, FSCAD.IMPORTO_ATTIVO, "
        "FSCAD.N_DOCUMENTO, FANAC.RAGIONESOCIALE, FANAC.PARTITA_IVA, FANAC.INDIRIZZO, FANAC.CAP, "
        "FANAC.CITTA, FANAC.PROVINCIA "));
    q.add(RibaSelectionFrom(s));
    // RibaSelectionFrom names only FSCAD and FPAGA, so the customer table is spliced into its
    // text. This relies on the exact words searched for: if they changed there, nothing would be
    // replaced and the query would fail on the FANAC columns. The replacement adds no placeholder,
    // so the parameters keep their order.
    q.sql.replace(S("from FSCAD join FPAGA"),
                  S("from FSCAD join FANAC on FANAC.C_CLIFOR = FSCAD.C_CLIENTE join FPAGA"));
    q.add(S(" order by FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB, FSCAD.N_PROGRESSIVO"));
    std::vector<DistintaRow> out;
    for (const db::Row& r : dm.ReadRows(q.sql, q.params)) {
        const QString cliente = r.text(S("C_CLIENTE")).trimmed();
        const QDate scadenza = r.date(S("D_SCADENZA"));
        const QString abiCab = r.text(S("BANCA_ABI_CAB")).trimmed();
        if (out.empty() || out.back().cliente != cliente || out.back().scadenza != scadenza ||
            out.back().abiCab != abiCab) {
            DistintaRow d;
            d.cliente = cliente;
            d.scadenza = scadenza;
            d.abiCab = abiCab;
            d.valuta = r.text(S("VALUTA")).trimmed();
            d.ragioneSociale = r.text(S("RAGIONESOCIALE")).trimmed();
            d.partitaIva = r.text(S("PARTITA_IVA")).trimmed();
            // simplified() closes the gaps left by missing parts: without a CAP, " Roma RM"
            // becomes "Roma RM".
            const QString place = (r.text(S("CAP")).trimmed() + S(" ") + r.text(S("CITTA")).trimmed() +
                                   S(" ") + r.text(S("PROVINCIA")).trimmed())
                                      .simplified();
            d.place = (r.text(S("INDIRIZZO")).trimmed() + S(" ") + place).trimmed();
            d.references = S("Fatt.");
            out.push_back(std::move(d));
        }
        DistintaRow& d = out.back();
        d.sum += r.decimal(S("IMPORTO_ATTIVO"));
        d.references += S(" ") + r.text(S("N_DOCUMENTO")).trimmed();
    }
    return out;
}

DistintaReport::DistintaReport(std::vector<DistintaRow> rows, const QDate& today, const QString& versionText)
    : rows_(std::move(rows)), today_(today), versionText_(versionText) {}

// Draws one 9 mm band per disposition on a landscape A4 page. The detail texts repeat the left
// edges and widths given in cols, the last column ending at 197 + 80 = 277 mm, so the two must
// change together. The count in the summary is the number of rows, padded to seven digits: 12
// prints as 0000012.
ReportDocument DistintaReport::build() const {
    ReportDocument doc;
    doc.name = S("Distinta presentazione RICEVUTE BANCARIE");
    doc.pageWidthMm = 297;
    doc.pageHeightMm = 210;
    const ReportFont small = ReportFont::normal(7);
    doc.title.height = 16;
    doc.title.add(ReportText::at(
        {0, 0, 277, 6},
        versionText_ + S("                          Distinta presentazione RICEVUTE BANCARIE ") +
            S("                          Data:") + DateText(today_),
        ReportFont::bolded(9)));
    const struct {
        double x, w;
        const char* text;
    } cols[] = {{0, 80, "Ragione Sociale / Indirizzo"},
                {80, 28, "P. Iva ________"},
                {108, 32, "ABI/CAB__________________"},
                {140, 22, "Scadenza_______"},
                {162, 8, "DV__"},
                {170, 25, " Importo ___"},
                {197, 80, "Riferimenti_______________________"}};
    for (const auto& c : cols)
        doc.title.add(ReportText::at({c.x, 9, c.w, 5}, S(c.text), ReportFont::bolded(7)));
    Decimal total;
    for (const DistintaRow& r : rows_) {
        ReportBand b(9);
        b.add(ReportText::at({0, 0, 80, 4}, r.ragioneSociale, small));
        b.add(ReportText::at({0, 4, 80, 4}, r.place, small));
        b.add(ReportText::at({80, 0, 28, 4}, r.partitaIva, small));
        b.add(ReportText::at({108, 0, 32, 4}, r.abiCab, small));
        b.add(ReportText::at({140, 0, 22, 4}, DateText(r.scadenza), small));
        b.add(ReportText::at({162, 0, 8, 4}, r.valuta, small));
        b.add(ReportText::at({170, 0, 25, 4}, FixedTwo(r.sum), small, RightAligned));
        // The references may run long, so this field takes the whole height of the band and starts
        // at its top.
        b.add(ReportText::at({197, 0, 80, 9}, r.references, small, int(Qt::AlignLeft | Qt::AlignTop), true));
        doc.detail.push_back(std::move(b));
        total += r.sum;
    }
    doc.summary.height = 20;
    doc.summary.add(ReportText::at({0, 2, 40, 5}, S("TOTALI"), ReportFont::bolded(8)));
    doc.summary.add(ReportText::at({0, 8, 120, 5},
                                   S("Numero Disposizioni : ") + IntToZeroPad(qint64(rows_.size()), 7),
                                   ReportFont::bolded(8)));
    doc.summary.add(ReportText::at({120, 8, 100, 5},
                                   S("Importo Totale Disposizioni:") + S(" ") + FixedTwo(total),
                                   ReportFont::bolded(8)));
    doc.summary.add(report::ReportLine({0, 16}, {277, 16}));
    doc.pageFooter.height = 6;
    doc.pageFooter.add(
        ReportText::at({237, 1, 40, 4}, S("Pag. ") + ReportDocument::pageNumberToken(), small, RightAligned));
    return doc;
}

} // namespace quarvo
