/*
 * Draws the parts that the invoice and the accompanying invoice have in common, with the
 * `accompanying` flag selecting the differences in the head and the columns. AddInvoiceHead
 * returns the position at which the line table starts, InvoiceColumns describes that table, and
 * AddInvoiceTotals returns the bottom of the totals block, which InvoiceLayout uses as the band
 * height. All positions are millimetres within the band, and the data must already be resolved,
 * since nothing is looked up here.
 */
#include "output/layouts/InvoiceBlocks.h"

#include "app/util/DateHelpers.h"

namespace quarvo::layoutblocks {

using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

// The bottom is headTop + 8 + kLinesBoxHeight + 3 * kFieldHeight; an accompanying invoice adds one
// more kFieldHeight for its transport row. Any row added here has to advance `y`, or the line
// table would start on top of it.
double AddInvoiceHead(ReportBand& h, const DocumentLayoutData& d, bool accompanying) {
    const db::Row& head = d.doc.head;
    const double headTop = AddFirmAndFrame(h, d.firm, 6, 30);
    // InvoiceLayout names the document with the same InvoiceTitle arguments, so the printed title
    // and the document name agree.
    AddText(h, {102, 1, 70, 6}, InvoiceTitle(d.sdiCode, d.tipoEff, d.typeDescription),
            ReportFont::bolded(11));
    AddPageNumber(h, {172, 1, 16, 6});
    if (accompanying)
        AddText(h, {102, 7, 86, 4}, QStringLiteral("DPR 14/08/1996 n.472/Art.21 DPR n.633 del 26/10/1972"),
                ReportFont::normal(6.5));
    else
        AddText(h, {102, 7, 86, 4}, QStringLiteral("FATTURA COMMERCIALE"), ReportFont::bolded(7));
    AddField(h, 102, 12, 34, QStringLiteral("Numero"), d.doc.displayNumber.trimmed());
    AddField(h, 136, 12, 24, QStringLiteral("Data"), DateText(d.doc.date));
    AddField(h, 160, 12, 28, QStringLiteral("C.Cliente"), d.doc.partyCode.trimmed());
    AddText(h, {102, 21, 86, 4}, QStringLiteral("Copia di cortesia (non valida ai fini fiscali)"),
            ReportFont::bolded(7));
    AddText(h, {102, 25, 86, 4}, QStringLiteral("T.Doc.SDI"), ReportFont::normal(6));
    AddText(h, {116, 25, 72, 4}, d.sdiType, ReportFont::normal(7));
    // From here on the blocks are placed relative to the bottom of the firm heading, unlike the
    // number, date and type above, which have fixed positions beside it.
    double y = headTop + 1;
    AddText(h, {0, y, 190, 3.5},
            QStringLiteral(
                "Il documento fiscalmente valido, inviato elettronicamente allo SDI, è consultabile c/o "
                "l'Area Riservata del sito dell'Agenzia delle Entrate."),
            ReportFont::normal(6));
    y += 4;
    AddLinesBox(h, 0, y, 95, QStringLiteral("Destinazione"), DestinationOrPartyLines(d));
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le "), d.partyLines);
    y += kLinesBoxHeight + 1;
    // The nation is passed to TaxIdsText only for the plain invoice. It is empty without a party
    // record, and TaxIdsText receives the optional party itself.
    const QString nation = d.party ? d.party->NAZIONE.trimmed() : QString();
    AddField(h, 0, y, 60, QStringLiteral("C.F./P.Iva"),
             accompanying ? TaxIdsText(d.party) : TaxIdsText(d.party, nation));
    // ReadLayoutData fills the recipient code and the certified mail only for customers, so on a
    // supplier document both fields have no value.
    AddField(h, 60, y, 30, QStringLiteral("Cod.Destinatario"), d.recipientCode);
    AddField(h, 90, y, 50, QStringLiteral("PEC"), d.certifiedMail);
    AddField(h, 140, y, 50, QStringLiteral("Condizioni di pagamento"), d.payment);
    y += kFieldHeight;
    AddField(h, 0, y, 50, QStringLiteral("Banca di appoggio"), d.bankName);
    AddField(h, 50, y, 16, QStringLiteral("ABI"), AbiOf(head));
    AddField(h, 66, y, 16, QStringLiteral("CAB"), CabOf(head));
    AddField(h, 82, y, 36, QStringLiteral("Agenzia"), Text(head, "BANCA_AGENZIA"));
    AddField(h, 118, y, 72, accompanying ? QStringLiteral("Codice IBAN") : QStringLiteral("Cod.IBAN"),
             BankCodeOf(head));
    y += kFieldHeight;
    // The caption depends on the kind of document referred to: ReferenceCaption gives
    // "Rif.Contratto r-n-d" for CT and the order caption for a kind it does not list.
    AddField(h, 0, y, 70, d.referenceCaption, d.referenceValue);
    AddField(h, 70, y, 60, QStringLiteral("Cod.Comm.Conv."), d.commConv);
    AddField(h, 130, y, 30, QStringLiteral("C.CIG"), d.cig);
    AddField(h, 160, y, 30, QStringLiteral("C.CUP"), d.cup);
    y += kFieldHeight;
    // Transport details belong to the accompanying invoice alone, and only then does the head grow
    // by this row.
    if (accompanying) {
        AddField(h, 0, y, 45, QStringLiteral("Causale trasp."), d.causal);
        AddField(h, 45, y, 40, QStringLiteral("Trasporto a mezzo"), d.means);
        AddField(h, 85, y, 35, QStringLiteral("Porto"), d.port);
        AddField(h, 120, y, 35, QStringLiteral("Peso"), WeightText(head), kAlignRight);
        AddField(h, 155, y, 35, QStringLiteral("Data/ora ritiro"), TransportStartText(head));
        y += kFieldHeight;
    }
    return y + 2;
}

// The cell functions run after this function has returned, so they capture `accompanying` by
// value; a reference would dangle.
std::vector<LineColumn> InvoiceColumns(bool accompanying) {
    // Left edge and width of each column chain without gaps, from 0 + 84 for the description to
    // 179 + 11 = 190 for the VAT code. The captions "%Iva/CI" and the empty one after it form a
    // pair: rate first, then code.
    return {
        {QStringLiteral("Codice, descrizione articolo"), 0, 84, kAlignLeft,
         [](const db::Row& l) { return MemoCell(l, true); }, true},
        {QStringLiteral("Um"), 84, 9, kAlignLeft,
         [accompanying](const db::Row& l) { return accompanying ? Text(l, "UNMISURA") : UnitCell(l); }},
        {QStringLiteral("Qtà"), 93, 17, kAlignRight,
         [accompanying](const db::Row& l) { return QuantityCell(l, accompanying); }},
        {QStringLiteral("Prezzo"), 110, 20, kAlignRight,
         [](const db::Row& l) { return UnitAmountCell(Number(l, "LIST_NETTO")); }},
        {QStringLiteral("Sconti"), 130, 16, kAlignRight, [](const db::Row& l) { return DiscountsCell(l); }},
        {QStringLiteral("Importo"), 146, 24, kAlignRight,
         [](const db::Row& l) { return LineAmountCell(Number(l, "IMPORTO")); }},
        {QStringLiteral("%Iva/CI"), 170, 9, kAlignRight,
         [](const db::Row& l) { return PlainNumberCell(Number(l, "IVA")); }},
        {QString(), 179, 11, kAlignLeft, [](const db::Row& l) { return Text(l, "COD_IVA"); }},
    };
}

// Only `y` decides where the block starts, so a caller can leave a margin above it; InvoiceLayout
// passes 1.
double AddInvoiceTotals(ReportBand& t, const DocumentLayoutData& d, double y) {
    const db::Row& head = d.doc.head;
    // Goods and net goods come from the optional totals; discount, stamp duty and expenses are
    // taken from the stored head row and do not depend on them.
    AddField(t, 0, y, 40, QStringLiteral("Totale merce"), TotalText(d.totals, &LayoutTotals::goods),
             kAlignRight);
    AddField(t, 40, y, 16, QStringLiteral("%Sc."), PlainNumberCell(Number(head, "SCONTO")), kAlignRight);
    AddField(t, 56, y, 40, QStringLiteral("Netto merce"), TotalText(d.totals, &LayoutTotals::netGoods),
             kAlignRight);
    AddField(t, 96, y, 34, QStringLiteral("Bolli"), StoredAmountCell(Number(head, "BOLLI")), kAlignRight);
    AddField(t, 130, y, 60, QString(), Text(head, "DBOLLI"));
    y += kFieldHeight;
    AddField(t, 0, y, 34, QStringLiteral("Spese"), StoredAmountCell(Number(head, "SPESE_IVA")), kAlignRight);
    AddField(t, 34, y, 12, QStringLiteral("%"), PlainNumberCell(Number(head, "PSPESE_IVA")), kAlignRight);
    AddField(t, 46, y, 14, QStringLiteral("CI"), Text(head, "COD_IVAI"));
    // The text, already in brackets, explains the expense beside it; it is empty when the amount
    // is zero or no expense type is set.
    AddField(t, 60, y, 35, QString(), d.expenseVatText);
    AddField(t, 95, y, 34, QStringLiteral("Spese esenti"), StoredAmountCell(Number(head, "SPESE_NOIVA")),
             kAlignRight);
    AddField(t, 129, y, 14, QStringLiteral("CI"), Text(head, "COD_IVAN"));
    AddField(t, 143, y, 47, QString(), d.expenseNoVatText);
    y += kFieldHeight + 1;
    // The result goes into a separate variable because the currency text below still needs the top
    // of this block in `y`.
    const double totalsBottom = AddTaxTotals(t, y, d.totals, QStringLiteral("Totale DOCUMENTO"), 52);
    // The currency is placed 19 mm below the top of the tax totals, so this has to come before `y`
    // moves to their bottom.
    AddText(t, {172, y + 19, 18, 4.5}, QStringLiteral("(") + Text(head, "VALUTA") + QStringLiteral(")"),
            ReportFont::normal(8), kAlignCenter);
    y = totalsBottom + 1;
    // In the caption CI is the VAT code and CN the exemption's nature, matching the
    // "code=nature-reference" form that GetDocEsenzioniText builds; the legend at the bottom
    // explains the abbreviations.
    AddField(t, 0, y, 100, QStringLiteral("CI=CN-Rif.norm."), d.exemptions);
    QStringList due;
    // Each due date becomes "dd/MM/yyyy 1.234,50", in the order ReadLayoutData stored them, and
    // two spaces separate the entries. Amounts use the decimals of the totals, or 2 when there are
    // none.
    for (const auto& [date, amount] : d.dueDates)
        due << date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ") +
                   Amount(amount, d.totals ? d.totals->decimals : 2);
    AddField(t, 100, y, 90, QStringLiteral("Scadenze"), due.join(QStringLiteral("  ")));
    y += kFieldHeight + 1;
    AddNotes(t, 0, y, 190, head);
    y += kNotesHeight + 0.5;
    AddText(t, {0, y, 120, 3.5},
            QStringLiteral("Legenda: r-n-d=Riga-Numero-Data; CI=Cod.Iva/Esenzione; CN=Cod.Natura Esenzione "),
            ReportFont::normal(6));
    AddText(t, {120, y, 70, 3.5}, CreditLine(), ReportFont::normal(6), kAlignRight);
    // The last text is 3.5 mm high, so this bottom leaves half a millimetre below it.
    return y + 4;
}

} // namespace quarvo::layoutblocks
