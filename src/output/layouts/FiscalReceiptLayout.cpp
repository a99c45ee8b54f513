/*
 * Draws the fiscal receipt from layout data that is already resolved, without reading the
 * database. build() fills the page header from top to bottom, hands the position it reached to
 * AppendLineTable for the document lines, then lays out the totals in the summary band. A running
 * `y` in millimetres links the blocks, so a block added or resized in between shifts what follows.
 * Every row of fields spans the 190 mm page width.
 */
#include "output/layouts/FiscalReceiptLayout.h"

#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

report::ReportDocument FiscalReceiptLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    report::ReportDocument doc;
    doc.name = DocumentName(QStringLiteral("Ricevuta fiscale"), d);

    ReportBand& h = doc.pageHeader;
    // The returned height is where the free area below the firm heading starts; the title and
    // number are placed beside the heading at fixed positions.
    const double headTop = AddFirmAndFrame(h, d.firm, 4, 18);
    AddText(h, {102, 1, 70, 6}, QStringLiteral("RICEVUTA  FISCALE "), ReportFont::bolded(12));
    AddPageNumber(h, {172, 1, 16, 6});
    AddText(h, {102, 9, 22, 5}, QStringLiteral("Ricevuta  N."), ReportFont::normal(7.5));
    AddText(h, {124, 9, 30, 5}, d.doc.displayNumber.trimmed(), ReportFont::bolded(9));
    AddText(h, {154, 9, 8, 5}, QStringLiteral("Del"), ReportFont::normal(7.5));
    AddText(h, {162, 9, 26, 5}, DateText(d.doc.date), ReportFont::bolded(9));
    double y = headTop + 2;
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le "), d.partyLines);
    // Without a party record there is no phone text at all. Prefix 06 and number 1234 print as
    // "Tel.06/1234".
    if (d.party)
        AddText(h, {140, y, 50, 3.5},
                QStringLiteral("Tel.") + d.party->PREFTEL.trimmed() + QStringLiteral("/") +
                    d.party->TELEFONO.trimmed(),
                ReportFont::normal(6.5), kAlignRight);
    // Both boxes start at the same `y`, so it advances only once, after the second.
    AddLinesBox(h, 0, y, 95, QStringLiteral("Destinazione"), DestinationOrPartyLines(d));
    y += kLinesBoxHeight + 2;
    // The VAT number wins and the fiscal code is used only when it is blank; without a party
    // record the field stays empty.
    QString taxId;
    if (d.party)
        taxId = d.party->PARTITA_IVA.trimmed().isEmpty() ? d.party->CODICE_FISCALE.trimmed()
                                                         : d.party->PARTITA_IVA.trimmed();
    AddField(h, 0, y, 45, QStringLiteral("C.Fiscale/P.Iva"), taxId);
    AddField(h, 45, y, 55, QStringLiteral("Condizioni di pagamento"), d.payment);
    AddField(h, 100, y, 50, QStringLiteral("Causale del trasporto"), d.causal);
    AddField(h, 150, y, 20, QStringLiteral("Agente"), Text(head, "C_AGENTE"));
    AddField(h, 170, y, 20, QStringLiteral("Porto"), d.port);
    y += kFieldHeight;
    AddField(h, 0, y, 70, QStringLiteral("Banca di appoggio"), d.bankName);
    AddField(h, 70, y, 60, QStringLiteral("Filiale"), Text(head, "BANCA_AGENZIA"));
    AddField(h, 130, y, 30, QStringLiteral("ABI"), AbiOf(head));
    AddField(h, 160, y, 30, QStringLiteral("CAB"), CabOf(head));
    y += kFieldHeight + 2;

    // Read once per build and captured by value, so every line of the receipt is laid out with the
    // same description width.
    const int descWidth = Settings().DescArtWidth;
    // Each column gives its left edge and width: an edge equals the previous edge plus the
    // previous width (28 + 72 = 100), and the last column ends at 180 + 10 = 190. Changing one
    // width means moving all the columns after it.
    const std::vector<LineColumn> columns{
        {QStringLiteral("Codice"), 0, 28, kAlignLeft, [](const db::Row& l) { return Text(l, "CODART"); }},
        {QStringLiteral("Descrizione"), 28, 72, kAlignLeft,
         [descWidth](const db::Row& l) { return MemoCell(l, false, descWidth); }, true},
        {QStringLiteral("Um"), 100, 9, kAlignLeft, [](const db::Row& l) { return Text(l, "UNMISURA"); }},
        {QStringLiteral("Qtà"), 109, 16, kAlignRight,
         [](const db::Row& l) { return QuantityCell(l, false); }},
        {QStringLiteral("Prezzo"), 125, 19, kAlignRight,
         [](const db::Row& l) { return StoredAmountCell(Number(l, "LIST_NETTO")); }},
        {QStringLiteral("Sconti"), 144, 14, kAlignRight, [](const db::Row& l) { return DiscountsCell(l); }},
        {QStringLiteral("Importo"), 158, 22, kAlignRight,
         [](const db::Row& l) { return StoredAmountCell(Number(l, "IMPORTO")); }},
        {QStringLiteral("Iva"), 180, 10, kAlignRight,
         [](const db::Row& l) { return PlainNumberCell(Number(l, "IVA")); }},
    };
    AppendLineTable(doc, columns, d.doc.lineRows, y);

    ReportBand& t = doc.summary;
    // Positions restart here because the summary is a band of its own.
    y = 2;
    AddField(t, 0, y, 34, QStringLiteral("Totale merce"), TotalText(d.totals, &LayoutTotals::goods),
             kAlignRight);
    AddField(t, 34, y, 16, QStringLiteral("% Sc."), PlainNumberCell(Number(head, "SCONTO")), kAlignRight);
    AddField(t, 50, y, 34, QStringLiteral("Netto merce"), TotalText(d.totals, &LayoutTotals::netGoods),
             kAlignRight);
    // Expenses and stamp duty come from the stored head row, while the goods amounts come from the
    // optional totals.
    AddField(t, 84, y, 36, QStringLiteral("Spese soggette"), StoredAmountCell(Number(head, "SPESE_IVA")),
             kAlignRight);
    AddField(t, 120, y, 36, QStringLiteral("Spese esenti"), StoredAmountCell(Number(head, "SPESE_NOIVA")),
             kAlignRight);
    AddField(t, 156, y, 34, QStringLiteral("Bolli"), StoredAmountCell(Number(head, "BOLLI")), kAlignRight);
    y += kFieldHeight + 1;
    // AddTaxTotals returns its own bottom, so the notes follow it whatever height it takes.
    y = AddTaxTotals(t, y, d.totals, QStringLiteral("Totale RICEVUTA")) + 2;
    AddNotes(t, 0, y, 190, head);
    // The height is set last, from the final position, so that the band encloses the notes plus 1
    // mm.
    t.height = y + kNotesHeight + 1;
    return doc;
}

} // namespace quarvo
