/*
 * Lays out an export pro-forma invoice as a ReportDocument, taking the already resolved texts, the
 * head row and the line rows from data_. build() fills the page header from the top down, hands
 * the lines to AppendLineTable and then fills the summary band. The local y carries the position
 * from block to block: it grows as blocks are added, reaches AppendLineTable once the header
 * blocks are placed, and restarts at 2 for the summary. build() changes nothing in data_ and
 * starts from a fresh document on each call.
 */
#include "output/layouts/ProFormaLayout.h"

#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

report::ReportDocument ProFormaLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    report::ReportDocument doc;
    doc.name = DocumentName(QStringLiteral("Fattura proforma"), d);

    ReportBand& h = doc.pageHeader;
    const double headTop = AddFirmAndFrame(h, d.firm, 4, 18);
    AddText(h, {102, 1, 50, 6}, QStringLiteral("FATTURA PROFORMA - N. "), ReportFont::bolded(10));
    AddText(h, {152, 1, 36, 6}, d.doc.displayNumber.trimmed(), ReportFont::bolded(10));
    AddText(h, {102, 7, 10, 5}, QStringLiteral("DEL"), ReportFont::normal(8));
    AddText(h, {112, 7, 30, 5}, DateText(d.doc.date), ReportFont::bolded(9));
    AddText(h, {102, 12, 60, 5}, QStringLiteral("- ESPORTAZIONE -"), ReportFont::bolded(9));
    AddPageNumber(h, {172, 12, 16, 5});
    double y = headTop + 2;
    AddLinesBox(h, 100, y, 90, QStringLiteral("Destinazione"), DestinationOrPartyLines(d));
    y += kLinesBoxHeight + 2;

    // Each column starts where the one before it ends: 0+115=115, 115+10=125, 125+18=143,
    // 143+22=165 and 165+25=190, the full width of the notes below. Widening one column means
    // moving all those after it.
    const std::vector<LineColumn> columns{
        {QStringLiteral("Descrizione"), 0, 115, kAlignLeft,
         [](const db::Row& l) { return MemoCell(l, false); }, true},
        {QStringLiteral("UM"), 115, 10, kAlignLeft, [](const db::Row& l) { return UnitCell(l); }},
        {QStringLiteral("Q.tà"), 125, 18, kAlignRight,
         [](const db::Row& l) { return QuantityCell(l, false); }},
        {QStringLiteral("Prezzo"), 143, 22, kAlignRight,
         [](const db::Row& l) { return UnitAmountCell(Number(l, "LIST_NETTO")); }},
        {QStringLiteral("Importo"), 165, 25, kAlignRight,
         [](const db::Row& l) { return LineAmountCell(Number(l, "IMPORTO")); }},
    };
    // The returned value is not used here: the goods total printed below comes from the calculator
    // through d.totals.
    AppendLineTable(doc, columns, d.doc.lineRows, y);

    ReportBand& t = doc.summary;
    y = 2;
    AddNotes(t, 0, y, 190, head);
    y += kNotesHeight + 1;
    AddField(t, 0, y, 30, QStringLiteral("Peso lordo"), PlainNumberCell(Number(head, "PESO")), kAlignRight);
    AddField(t, 30, y, 30, QStringLiteral("Peso netto"), PlainNumberCell(Number(head, "PESO_NETTO")),
             kAlignRight);
    AddField(t, 60, y, 30, QStringLiteral("Peso Pallets"), PlainNumberCell(Number(head, "PESO_IMBALLO")),
             kAlignRight);
    AddField(t, 90, y, 20, QStringLiteral("N.colli"), PlainNumberCell(Number(head, "N_COLLI")), kAlignRight);
    AddField(t, 110, y, 80, QStringLiteral("Aspetto esteriore beni"), Text(head, "ASPETTOBENI"));
    y += kFieldHeight + 1;
    AddLinesBox(t, 0, y, 95, QStringLiteral("Vettore"), d.carrierLines);
    AddField(t, 97, y + 3.5, 48, QStringLiteral("Trasporto a mezzo"), d.means);
    AddField(t, 145, y + 3.5, 45, QStringLiteral("Totale merce"), TotalText(d.totals, &LayoutTotals::goods),
             kAlignRight);
    y += kLinesBoxHeight + 2;
    AddText(t, {0, y, 190, 4},
            QStringLiteral("L'esportatore delle merci contemplate nel presente documento dichara che salvo "
                           "indicazioni contrarie le merci "),
            ReportFont::normal(7.5));
    AddText(t, {0, y + 4, 190, 4}, QStringLiteral("sono preferenzialmente di origine italiana CEE."),
            ReportFont::normal(7.5));
    // The declaration's two texts take 4 each from y, so a step of 9 leaves 1 free under them.
    y += 9;
    const QString agent = Settings().CustomsAgentLine.trimmed();
    // The setting is trimmed before the test, so a line of blanks adds neither a text nor its 5 of
    // height.
    if (!agent.isEmpty()) {
        AddText(t, {0, y, 190, 4}, agent, ReportFont::normal(7.5));
        y += 5;
    }
    // Set last, once y is final: the band is 5 taller with a customs-agent line than without.
    t.height = y + 1;
    return doc;
}

} // namespace quarvo
