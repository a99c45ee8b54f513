/*
 * Lays out a proposal document from data_: a page header with the party, contact, payment and
 * transport blocks, then the table of lines, then a short summary with notes and total. build()
 * works strictly downwards, since each header block is placed at the y left by the one before and
 * AppendLineTable receives the final y. The table must also come before the summary, because the
 * total printed there is the value AppendLineTable returns. The calculator's totals are not
 * consulted.
 */
#include "output/layouts/ProposalLayout.h"

#include "app/framework/DisplayFormat.h"
#include "app/util/DateHelpers.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

report::ReportDocument ProposalLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    // Any code other than "C" counts as a supplier, an empty one included. The flag only decides
    // whether VS_RIFERIMENTO is printed.
    const bool supplier = d.doc.cf.trimmed() != QLatin1String("C");
    report::ReportDocument doc;
    doc.name = DocumentName(d.typeDescription, d);

    ReportBand& h = doc.pageHeader;
    const double headTop = AddFirmAndFrame(h, d.firm, 6, 18);
    AddText(h, {102, 1, 70, 6}, d.typeDescription, ReportFont::bolded(11));
    AddText(h, {172, 1, 8, 6}, QStringLiteral("Pag."), ReportFont::normal(7.5));
    AddPageNumber(h, {180, 1, 10, 6});
    double y = headTop + 2;
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le: "), d.partyLines);
    QStringList contacts;
    // Without a party the box keeps its caption but gets no lines. With one, all four captions are
    // printed even where the record's field is blank, so each number stays on its own row.
    if (d.party) {
        contacts << QStringLiteral("Telefono: ") + d.party->TELEFONO.trimmed()
                 << QStringLiteral("Fax: ") + d.party->FAX.trimmed()
                 << QStringLiteral("P.I.V.A.: ") + d.party->PARTITA_IVA.trimmed()
                 << QStringLiteral("C.Fiscale: ") + d.party->CODICE_FISCALE.trimmed();
    }
    AddLinesBox(h, 0, y, 95, QStringLiteral("All' Attenzione ") + Text(head, "NOTA1"), contacts);
    y += kLinesBoxHeight + 2;
    AddField(h, 0, y, 60, QStringLiteral("Condizioni di pagamento"), d.payment);
    AddField(h, 60, y, 60, QStringLiteral("Banca di appoggio"), d.bankName);
    AddField(h, 120, y, 35, QStringLiteral("Abi"), AbiOf(head));
    AddField(h, 155, y, 35, QStringLiteral("Cab"), CabOf(head));
    y += kFieldHeight;
    // A missing date and 01/01/1900 both count as empty, and either leaves the delivery box blank.
    const QDate requested = Date(head, "DATARICHIESTA");
    AddField(h, 0, y, 45, QStringLiteral("Sped.ne a mezzo"), d.means);
    AddField(h, 45, y, 35, QStringLiteral("Porto"), d.port);
    AddField(h, 80, y, 35, QStringLiteral("Termini di Consegna"),
             IsEmptyDate(requested) ? QString() : DateText(requested));
    AddField(h, 115, y, 25, QStringLiteral("Data"), DateText(d.doc.date));
    AddField(h, 140, y, 25, QStringLiteral("Numero"), d.doc.displayNumber.trimmed());
    AddField(h, 165, y, 25, QStringLiteral("Tipo Documento"), d.doc.tipo.trimmed());
    y += kFieldHeight;
    // Your reference is not printed to a supplier.
    AddText(h, {0, y, 190, 5}, supplier ? QString() : Text(head, "VS_RIFERIMENTO"), ReportFont::normal(7.5));
    // The step is taken even when the reference above is blank, so the table starts at the same
    // height for a supplier and for a customer.
    y += 6;

    // Offsets and widths must keep adding up: 30+70=100, 100+9=109, 109+17=126, 126+20=146,
    // 146+15=161, 161+21=182 and 182+8=190, the width of the header rows.
    const std::vector<LineColumn> columns{
        {QStringLiteral("Codice"), 0, 30, kAlignLeft, [](const db::Row& l) { return Text(l, "CODART"); }},
        {QStringLiteral("Descrizione"), 30, 70, kAlignLeft,
         [](const db::Row& l) { return MemoCell(l, false); }, true},
        {QStringLiteral("Um"), 100, 9, kAlignLeft, [](const db::Row& l) { return UnitCell(l); }},
        {QStringLiteral("Q.tà"), 109, 17, kAlignRight,
         [](const db::Row& l) { return QuantityCell(l, true); }},
        {QStringLiteral("Prezzo"), 126, 20, kAlignRight,
         [](const db::Row& l) { return UnitAmountCell(Number(l, "LIST_NETTO")); }},
        {QStringLiteral("Sconti"), 146, 15, kAlignRight, [](const db::Row& l) { return DiscountsCell(l); }},
        {QStringLiteral("Imponibile"), 161, 21, kAlignRight,
         [](const db::Row& l) { return LineAmountCell(Number(l, "IMPORTO")); }},
        {QStringLiteral("Iva"), 182, 8, kAlignRight,
         [](const db::Row& l) { return PlainNumberCell(Number(l, "IVA")); }},
    };
    const Decimal total = AppendLineTable(doc, columns, d.doc.lineRows, y);

    ReportBand& t = doc.summary;
    y = 2;
    AddField(t, 0, y, 120, QStringLiteral("Note"), Text(head, "NOTA2"));
    AddField(t, 120, y, 70, QStringLiteral("TOTALE  "), Amount(total, ShownAmountDecimals()), kAlignRight);
    y += kFieldHeight + 2;
    AddText(t, {0, y, 190, 4}, CreditLine(), ReportFont::normal(6), kAlignRight);
    // The credit line is 4 high, so the band ends exactly at its bottom edge.
    t.height = y + 4;
    return doc;
}

} // namespace quarvo
