/*
 * Lays out a quote from data_: document and party blocks in the page header, the line table, then
 * a summary ending in the signature space. Amounts come from two places: goods, discounted goods
 * and the tax block from the optional calculator totals, the discount percentage and the two
 * expenses straight from the head row. The local y runs down the header, is passed to
 * AppendLineTable, and starts again at 2 for the summary, whose height is fixed only after the
 * last text.
 */
#include "output/layouts/QuoteLayout.h"

#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "output/layouts/DocumentBlocks.h"

namespace quarvo {

using namespace layoutblocks;
using namespace layoutdata;
using report::ReportBand;
using report::ReportBox;
using report::ReportFont;

report::ReportDocument QuoteLayout::build() const {
    const DocumentLayoutData& d = data_;
    const db::Row& head = d.doc.head;
    const bool customer = d.doc.cf.trimmed() == QLatin1String("C");
    report::ReportDocument doc;
    doc.name = DocumentName(d.typeDescription, d);

    ReportBand& h = doc.pageHeader;
    const double firmBottom = AddFirm(h, d.firm, 0, 0, 98, 4);
    AddField(h, 100, 0, 90, QStringLiteral("Tipo Documento"), d.typeDescription);
    AddField(h, 100, 8, 30, QStringLiteral("Numero"), d.doc.displayNumber.trimmed());
    AddField(h, 130, 8, 25, QStringLiteral("Data"), DateText(d.doc.date));
    const QDate delivery = Date(head, "DATARICHIESTA");
    // An empty delivery date prints as still to be defined instead of leaving the box blank. A
    // real one is written with dots, so 5 March 2024 gives 05.03.2024.
    AddField(h, 155, 8, 35, QStringLiteral("Data Consegna"),
             IsEmptyDate(delivery) ? QStringLiteral("DA DEFINIRE ")
                                   : delivery.toString(QStringLiteral("dd.MM.yyyy")));
    AddPageNumber(h, {172, 17, 18, 4});
    // The page number box ends at 17+4=21, so the party block starts below both it and the firm's
    // lines: a firm block ending at 15 gives 23, one ending at 30 gives 32.
    double y = std::max(firmBottom, 21.0) + 2;
    AddLinesBox(h, 100, y, 90, QStringLiteral("Spett.le: "), d.partyLines);
    // Takes a pointer to a record field so that the check for a missing party is made in one
    // place; without a party each of the four boxes below is printed empty.
    const auto partyText = [&](QString records::TFANACRecord::*field) {
        return d.party ? ((*d.party).*field).trimmed() : QString();
    };
    AddField(h, 0, y + 3.5, 47, QStringLiteral("Telefono:"), partyText(&records::TFANACRecord::TELEFONO));
    AddField(h, 48, y + 3.5, 47, QStringLiteral("Fax:"), partyText(&records::TFANACRecord::FAX));
    AddField(h, 0, y + 11.5, 47, QStringLiteral("P.I.V.A.: "),
             partyText(&records::TFANACRecord::PARTITA_IVA));
    AddField(h, 48, y + 11.5, 47, QStringLiteral("C.Fiscale:"),
             partyText(&records::TFANACRecord::CODICE_FISCALE));
    // The phone and tax boxes above were placed relative to the party box's top, so y moves only
    // now, past the whole block.
    y += kLinesBoxHeight + 2;
    const QString reference = Text(head, "VS_RIFERIMENTO");
    AddField(h, 0, y, 64, QStringLiteral("All' Attenzione "), customer ? reference : QString());
    AddField(h, 64, y, 63, QStringLiteral("Rif.Ord.Cli."), reference);
    AddField(h, 127, y, 63, QStringLiteral("Rif.Comm.Cli."), Text(head, "NOTA2"));
    y += kFieldHeight;
    AddField(h, 0, y, 190, QStringLiteral("Note"), Text(head, "NOTA1"));
    y += kFieldHeight;
    const BankCaptions bank = BankCaptionsOf(head, true);
    AddField(h, 0, y, 55, QStringLiteral("Condizioni di pagamento"), d.payment);
    AddField(h, 55, y, 50, bank.bank, d.bankName);
    AddField(h, 105, y, 30, QStringLiteral("Banca Agenzia"), Text(head, "BANCA_AGENZIA"));
    AddField(h, 135, y, 55, bank.code, BankCodeOf(head));
    y += kFieldHeight + 2;

    // The description width comes from the settings, read when build() runs. The returned value is
    // dropped, as the summary uses the calculator's figures.
    AppendLineTable(doc, OrderColumns(Settings().DescArtWidth), d.doc.lineRows, y);

    ReportBand& t = doc.summary;
    y = 2;
    AddField(t, 0, y, 38, QStringLiteral("Netto merce"), TotalText(d.totals, &LayoutTotals::goods),
             kAlignRight);
    AddField(t, 38, y, 18, QStringLiteral("% Sconto"), PlainNumberCell(Number(head, "SCONTO")), kAlignRight);
    AddField(t, 56, y, 38, QStringLiteral("Netto Scontato"), TotalText(d.totals, &LayoutTotals::netGoods),
             kAlignRight);
    AddField(t, 94, y, 36, QStringLiteral("Trasporto e/o Montaggio"),
             StoredAmountCell(Number(head, "SPESE_IVA")), kAlignRight);
    AddField(t, 130, y, 32, QStringLiteral("Spese accessorie"), StoredAmountCell(Number(head, "SPESE_NOIVA")),
             kAlignRight);
    AddField(t, 162, y, 28, QStringLiteral("Varie"), QString());
    y += kFieldHeight + 1;
    // AddTaxTotals returns the position to continue from, so the acceptance text follows the tax
    // block wherever it ends, with 3 added.
    y = AddTaxTotals(t, y, d.totals, QStringLiteral("Totale DOCUMENTO")) + 3;
    AddText(t, {0, y, 190, 4.5}, QStringLiteral("Per  accettazione contratto e condizioni di vendita  "),
            ReportFont::normal(8));
    y += 5;
    AddText(t, {120, y, 70, 4.5}, QStringLiteral("Il Committente"), ReportFont::normal(8), kAlignCenter);
    y += 10;
    AddText(t, {120, y, 70, 4}, QString(40, QLatin1Char('.')), ReportFont::normal(8), kAlignCenter);
    // The dotted line is 4 high, which leaves 1 free at the bottom of the band.
    t.height = y + 5;
    return doc;
}

} // namespace quarvo
