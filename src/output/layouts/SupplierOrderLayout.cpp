/*
 * Lays out an order from data_: the page header holds the document, party, destination, transport,
 * bank and notes blocks, followed by the line table and a summary with the total and a signature
 * space. The header is built first because its final y goes to AppendLineTable, and the table
 * before the summary because the returned value is printed as the total. No calculator totals are
 * needed. deliveryCell is the one column rule defined here; the other columns use the shared cell
 * helpers.
 */
#include "output/layouts/SupplierOrderLayout.h"

#include "app/framework/DisplayFormat.h"
#include "app/util/DateHelpers.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

namespace {

// No delivery date on descriptive lines, nor on lines with no article and no price.
QString deliveryCell(const db::Row& l) {
    // A zero quantity is what marks a line as descriptive here, whatever article or price it
    // carries.
    if (Number(l, "QTA").isZero()) return QString();
    // Both must be missing to drop the date: a line with no article but a price of 10 keeps it,
    // and so does an article priced at 0.
    if (Text(l, "CODART").isEmpty() && Number(l, "LIST_NETTO").isZero()) return QString();
    const QDate date = Date(l, "DATACONSEGNA");
    return IsEmptyDate(date) ? QString() : DateText(date);
}

} // namespace

report::ReportDocument SupplierOrderLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    const bool supplier = d.doc.cf.trimmed() == QLatin1String("F");
    report::ReportDocument doc;
    doc.name = DocumentName(d.typeDescription, d);

    ReportBand& h = doc.pageHeader;
    const double headTop = AddFirmAndFrame(h, d.firm, 6, 18);
    AddText(h, {102, 1, 70, 6}, d.typeDescription, ReportFont::bolded(11));
    AddPageNumber(h, {172, 1, 16, 6});
    AddText(h, {102, 9, 16, 5}, QStringLiteral("Numero:"), ReportFont::normal(7.5));
    AddText(h, {118, 9, 34, 5}, d.doc.displayNumber.trimmed(), ReportFont::bolded(9));
    AddText(h, {152, 9, 10, 5}, QStringLiteral("Data:"), ReportFont::normal(7.5));
    AddText(h, {162, 9, 26, 5}, DateText(d.doc.date), ReportFont::bolded(9));
    double y = headTop + 2;
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le "), d.partyLines);
    QStringList dest = d.destinationLines;
    // Tests the flag, not the lines: a destination that is named but not found leaves the box
    // empty and is not replaced by "IDEM". For a party other than a supplier the first party line
    // is used, and value(0) gives an empty string when there are no party lines.
    if (!d.hasDestination)
        dest = supplier ? QStringList{QStringLiteral("IDEM")} : QStringList{d.partyLines.value(0)};
    AddLinesBox(h, 0, y, 95, QStringLiteral("Destinazione"), dest);
    y += kLinesBoxHeight + 2;
    AddField(h, 0, y, 50, QStringLiteral("Trasporto a mezzo"), d.means);
    AddField(h, 50, y, 40, QStringLiteral("Porto"), d.port);
    AddField(h, 90, y, 60, QStringLiteral("Condizioni di pagamento"), d.payment);
    AddField(h, 150, y, 40, QStringLiteral("Vs.Rif."), Text(head, "VS_RIFERIMENTO"));
    y += kFieldHeight;
    AddField(h, 0, y, 55, QStringLiteral("Banca di appoggio"), d.bankName);
    AddField(h, 55, y, 18, QStringLiteral("ABI"), AbiOf(head));
    AddField(h, 73, y, 18, QStringLiteral("CAB"), CabOf(head));
    AddField(h, 91, y, 39, QStringLiteral("Agenzia"), Text(head, "BANCA_AGENZIA"));
    AddField(h, 130, y, 60, QStringLiteral("Codice IBAN"), BankCodeOf(head));
    y += kFieldHeight;
    AddNotes(h, 0, y, 190, head);
    y += kNotesHeight + 2;

    // The columns must fill the 190 width without overlapping: 82+9=91, 91+17=108, 108+20=128,
    // 128+15=143, 143+22=165, 165+17=182 and 182+8=190. The article code has no column of its own;
    // the first column's caption covers both code and description.
    const std::vector<LineColumn> columns{
        {QStringLiteral("Codice, descrizione articolo"), 0, 82, kAlignLeft,
         [](const db::Row& l) { return MemoCell(l, true); }, true},
        {QStringLiteral("Um"), 82, 9, kAlignLeft, [](const db::Row& l) { return UnitCell(l); }},
        {QStringLiteral("Qtà"), 91, 17, kAlignRight, [](const db::Row& l) { return QuantityCell(l, true); }},
        {QStringLiteral("Prezzo"), 108, 20, kAlignRight,
         [](const db::Row& l) { return UnitAmountCell(Number(l, "LIST_NETTO")); }},
        {QStringLiteral("Sconti"), 128, 15, kAlignRight, [](const db::Row& l) { return DiscountsCell(l); }},
        {QStringLiteral("Importo"), 143, 22, kAlignRight,
         [](const db::Row& l) { return LineAmountCell(Number(l, "IMPORTO")); }},
        {QStringLiteral("D.Cons."), 165, 17, kAlignLeft, deliveryCell},
        {QStringLiteral("Iva"), 182, 8, kAlignRight,
         [](const db::Row& l) { return PlainNumberCell(Number(l, "IVA")); }},
    };
    const Decimal total = AppendLineTable(doc, columns, d.doc.lineRows, y);

    ReportBand& t = doc.summary;
    y = 2;
    AddField(t, 120, y, 70, QStringLiteral("TOTALE (Iva  esclusa)"), Amount(total, ShownAmountDecimals()),
             kAlignRight);
    y += kFieldHeight + 4;
    // The name and the rule share one centre: the text spans 110 to 190 and the rule 120 to 180,
    // both centred on 150. Move them together.
    AddText(t, {110, y, 80, 5}, d.firm.name, ReportFont::bolded(9), kAlignCenter);
    t.add(report::ReportLine({120, y + 14}, {180, y + 14}, 0.2));
    y += 16;
    AddText(t, {0, y, 190, 4}, CreditLine(), ReportFont::normal(6), kAlignRight);
    t.height = y + 4;
    return doc;
}

} // namespace quarvo
