/*
 * Lays out a delivery note without prices: document frame, destination and party in the page
 * header, the goods in the detail, transport details and signatures in the summary. In both bands
 * a running y in millimetres stacks the blocks, so a change in the height of one moves those after
 * it. The header must be laid out first, since its final y places the captions of the line table.
 */
#include "output/layouts/DeliveryNoteLayout.h"

#include "app/util/DateHelpers.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

report::ReportDocument DeliveryNoteLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    report::ReportDocument doc;
    doc.name = DocumentName(d.typeDescription, d);

    ReportBand& h = doc.pageHeader;
    // Six heading lines end at 7.5 + 6 x 3.6 = 29.1 mm, just inside the 30 mm frame.
    const double headTop = AddFirmAndFrame(h, d.firm, 6, 30);
    AddText(h, {102, 1, 86, 6}, d.typeDescription, ReportFont::bolded(11));
    AddText(h, {102, 7, 60, 4.5}, QStringLiteral("DOCUMENTO DI TRASPORTO "), ReportFont::bolded(8));
    AddText(h, {162, 7, 26, 4.5}, QStringLiteral("(DPR 472/96)"), ReportFont::normal(7), kAlignRight);
    AddField(h, 102, 13, 40, QStringLiteral("Numero"), d.doc.displayNumber.trimmed());
    AddField(h, 144, 13, 28, QStringLiteral("Data"), DateText(d.doc.date));
    AddPageNumber(h, {172, 13, 16, 8});
    double y = headTop + 2;
    AddLinesBox(h, 0, y, 95, QStringLiteral("Destinazione"), DestinationOrPartyLines(d));
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le "), d.partyLines);
    y += kLinesBoxHeight + 2;
    AddField(h, 0, y, 70, QStringLiteral("C.F./P.Iva"), TaxIdsText(d.party));
    AddField(h, 70, y, 70, QStringLiteral("Causale trasp."), d.causal);
    AddField(h, 140, y, 50, QStringLiteral("Porto"), d.port);
    y += kFieldHeight + 2;

    // Code and description share one wrapping column. The widths add up to 150 + 14 + 26 = 190 mm,
    // the width the header blocks also span.
    const std::vector<LineColumn> columns{
        {QStringLiteral("Codice, descrizione articolo"), 0, 150, kAlignLeft,
         [](const db::Row& l) { return MemoCell(l, true); }, true},
        {QStringLiteral("Um"), 150, 14, kAlignLeft, [](const db::Row& l) { return UnitCell(l); }},
        {QStringLiteral("Qtà"), 164, 26, kAlignRight,
         [](const db::Row& l) { return QuantityCell(l, false); }},
    };
    // The last argument drops the transport-cost lines. The returned sum is ignored, as the note
    // shows no amounts.
    AppendLineTable(doc, columns, d.doc.lineRows, y, true);

    ReportBand& t = doc.summary;
    y = 2;
    AddNotes(t, 0, y, 190, head);
    y += kNotesHeight + 1;
    AddField(t, 0, y, 60, QStringLiteral("Aspetto esteriore beni"), Text(head, "ASPETTOBENI"));
    const Decimal colli = Number(head, "N_COLLI");
    AddField(t, 60, y, 20, QStringLiteral("N.colli"), PlainNumberCell(colli), kAlignRight);
    AddField(t, 80, y, 30, QStringLiteral("Peso"), WeightText(head), kAlignRight);
    AddField(t, 110, y, 25, QStringLiteral("Volume (m3)"), PlainNumberCell(Number(head, "VOLUME")),
             kAlignRight);
    AddField(t, 135, y, 55, QStringLiteral("Trasporto a mezzo"), d.means);
    y += kFieldHeight + 1;
    AddLinesBox(t, 0, y, 110, QStringLiteral("Vettore"), d.carrierLines);
    // Set 3.5 mm lower to line up with the frame of the carrier box, whose caption stands above
    // its frame.
    AddField(t, 112, y + 3.5, 78, QStringLiteral("Data/ora ritiro"), TransportStartText(head));
    y += kLinesBoxHeight + 1;
    AddSignature(t, 0, y, 94, QStringLiteral("Firma cessionario"));
    AddSignature(t, 96, y, 94, QStringLiteral("Firma conducente/vettori"));
    y += 15;
    AddText(t, {0, y, 190, 4}, CreditLine(), ReportFont::normal(6), kAlignRight);
    // The 4 mm of the credit line are counted even when CreditLine() returns an empty text.
    t.height = y + 4;
    return doc;
}

} // namespace quarvo
