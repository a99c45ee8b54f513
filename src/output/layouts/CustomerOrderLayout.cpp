/*
 * Lays out an order on one page header, one detail row a line and a closing summary. A running y
 * in millimetres sets each row of cells under the one before, and its last value tells
 * AppendLineTable where the captions go. The table must be built before the summary, because the
 * total printed there is the sum that call returns.
 */
#include "output/layouts/CustomerOrderLayout.h"

#include "app/util/DateHelpers.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportFont;

report::ReportDocument CustomerOrderLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    const bool customer = d.doc.cf.trimmed() == QLatin1String("C");
    report::ReportDocument doc;
    doc.name = DocumentName(d.typeDescription, d);

    ReportBand& h = doc.pageHeader;
    // Four heading lines end at 7.5 + 4 x 3.6 = 21.9 mm, above the 24 mm frame, so the head
    // continues from 24 even when the firm has fewer lines.
    const double headTop = AddFirmAndFrame(h, d.firm, 4, 24);
    AddText(h, {102, 1, 70, 6}, d.typeDescription, ReportFont::bolded(11));
    AddPageNumber(h, {172, 1, 16, 6});
    AddField(h, 102, 8, 30, QStringLiteral("Numero"), d.doc.displayNumber.trimmed());
    AddField(h, 134, 8, 24, QStringLiteral("Data"), DateText(d.doc.date));
    const QDate wanted = Date(head, "DATARICHIESTA");
    AddField(h, 160, 8, 28, QStringLiteral("Data Cons./Rich."),
             IsEmptyDate(wanted) ? QString() : DateText(wanted));
    double y = headTop + 2;
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le "), d.partyLines);
    // The fax shares the 3.5 mm caption strip of the party box, at its right, and so takes none of
    // the three address lines.
    if (d.party && !d.party->FAX.trimmed().isEmpty())
        AddText(h, {140, y, 50, 3.5}, QStringLiteral("Fax - ") + d.party->FAX.trimmed(),
                ReportFont::normal(6.5), kAlignRight);
    QStringList place = d.destinationLines;
    // Without a destination, a customer's order shows just the first party line, and value(0)
    // gives an empty string if there is none. Other parties get IDEM.
    if (!d.hasDestination)
        place = customer ? QStringList{d.partyLines.value(0)} : QStringList{QStringLiteral("IDEM")};
    AddLinesBox(h, 0, y, 95, QStringLiteral("Luogo di consegna"), place);
    y += kLinesBoxHeight + 2;
    AddField(h, 0, y, 50, QStringLiteral("Trasporto a mezzo"), d.means);
    AddField(h, 50, y, 55, QStringLiteral("Vettore"), d.carrierName);
    AddField(h, 105, y, 35, QStringLiteral("Porto"), d.port);
    AddField(h, 140, y, 50, QStringLiteral("Vs.Rif."), customer ? Text(head, "VS_RIFERIMENTO") : QString());
    y += kFieldHeight;
    const BankCaptions bank = BankCaptionsOf(head, false);
    AddField(h, 0, y, 60, QStringLiteral("Condizioni di pagamento"), d.payment);
    AddField(h, 60, y, 50, bank.bank, d.bankName);
    AddField(h, 110, y, 30, QStringLiteral("Filiale"), Text(head, "BANCA_AGENZIA"));
    AddField(h, 140, y, 50, bank.code, BankCodeOf(head));
    y += kFieldHeight;
    AddField(h, 0, y, 30, QStringLiteral("ABI"), AbiOf(head));
    AddField(h, 30, y, 30, QStringLiteral("CAB"), CabOf(head));
    y += kFieldHeight + 2;

    // A width of 0 leaves the description uncut, so a long one wraps and its row grows.
    const Decimal total = AppendLineTable(doc, OrderColumns(0), d.doc.lineRows, y);

    ReportBand& t = doc.summary;
    y = 2;
    AddNotes(t, 0, y, 120, head);
    AddField(t, 122, y, 20, QStringLiteral("% SCONTO"), PlainNumberCell(Number(head, "SCONTO")), kAlignRight);
    AddField(t, 144, y, 46, QStringLiteral("TOTALE"), Amount(total, 2), kAlignRight);
    t.height = y + kNotesHeight + 2;
    return doc;
}

} // namespace quarvo
