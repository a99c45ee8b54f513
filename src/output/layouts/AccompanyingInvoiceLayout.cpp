/*
 * Builds an invoice that also carries the transport details: head in the page header, one detail
 * row a line, then totals, goods, carrier and signatures in the summary. AddInvoiceHead is
 * evaluated first, as an argument, and its result is the height at which AppendLineTable sets the
 * column captions.
 */
#include "output/layouts/AccompanyingInvoiceLayout.h"

#include "output/layouts/InvoiceBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;

report::ReportDocument AccompanyingInvoiceLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    report::ReportDocument doc;
    doc.name = DocumentName(InvoiceTitle(d.sdiCode, d.tipoEff, d.typeDescription).trimmed(), d);
    AppendLineTable(doc, InvoiceColumns(true), d.doc.lineRows, AddInvoiceHead(doc.pageHeader, d, true));

    report::ReportBand& t = doc.summary;
    double y = AddInvoiceTotals(t, d, 2) + 1;
    AddField(t, 0, y, 60, QStringLiteral("Aspetto esteriore beni"), Text(head, "ASPETTOBENI"));
    AddField(t, 60, y, 20, QStringLiteral("N.colli"), PlainNumberCell(Number(head, "N_COLLI")), kAlignRight);
    AddField(t, 80, y, 25, QStringLiteral("Volume (m3)"), PlainNumberCell(Number(head, "VOLUME")),
             kAlignRight);
    AddField(t, 105, y, 85, QStringLiteral("Vettore"), d.carrierLines.join(QStringLiteral(" - ")));
    y += kFieldHeight + 1;
    AddSignature(t, 0, y, 94, QStringLiteral("Firma cessionario"));
    AddSignature(t, 96, y, 94, QStringLiteral("Firma conducente/vettori"));
    // The signature boxes are 14 mm high, so the band ends 1 mm below them.
    t.height = y + 15;
    return doc;
}

} // namespace quarvo
