/*
 * Prepares and previews one label for each package of a delivered document.
 * PrintDocumentPackageLabels refuses documents that cannot have labels, reads the firm and the
 * recipient, and passes both on; FillPackageLabelTable repeats the document and recipient on one
 * row per package, and PackageLabelsDocument draws each row as a band that fills a page. Drawing
 * needs no database, since all reading is done before it. Positions are in mm from the corner
 * inside the margins.
 */
#include "output/PackageLabels.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/records/RecordFields.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "output/layouts/LayoutData.h"

namespace quarvo {

using report::ReportBand;
using report::ReportBox;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

// The label, in mm: the page and its margin.
constexpr double LabelWidth = 100;
constexpr double LabelHeight = 80;
constexpr double Margin = 3;
// 100 - 2 * 3 = 94 mm of usable width; the usable height is likewise 80 - 6 = 74 mm.
constexpr double Inner = LabelWidth - 2 * Margin;

// A framed block with its caption in its top-left corner.
void addBlock(ReportBand& band, const QRectF& frame, const QString& caption) {
    band.add(ReportBox(frame));
    // The caption takes the strip from 0.5 to 3.5 mm below the frame's top, so the block's text
    // must start at 3.5 or lower.
    band.add(ReportText::at({frame.left() + 1, frame.top() + 0.5, frame.width() - 2, 3}, caption,
                            ReportFont::bolded(6)));
}

// A line of text that keeps inside its block: shrunk, then wrapped, never cut.
report::ReportItem fitted(double left, double top, double width, double height, const QString& text,
                          const ReportFont& font, int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    return ReportText::fitted({left, top, width, height}, text, font, 5, alignment);
}

} // namespace

PackageLabelSender PackageLabelSenderOf(const records::TFDITTRecord& firm) {
    const FirmHeading heading = BuildFirmHeading(firm);
    // The order here is the order printed: three heading lines, then the phone line, to make the
    // four that the label draws.
    return {heading.name, {heading.lines[0], heading.lines[1], heading.lines[2], FirmPhoneLine(firm)}};
}

std::vector<PackageLabelRow> FillPackageLabelTable(const PackageLabelDocument& doc,
                                                   const PackageLabelAddress& to) {
    std::vector<PackageLabelRow> rows;
    // The braces fill PackageLabelRow by position, and most neighbours are strings, so a swapped
    // pair would still compile. Three packages give prg 1, 2 and 3, each with nColli 3; zero or
    // fewer give no rows.
    for (int prg = 1; prg <= doc.packages; ++prg)
        rows.push_back({prg, doc.tipo, doc.number, doc.date, to.name, to.line1, to.line2, to.phone, to.careOf,
                        doc.packages});
    return rows;
}

ReportDocument PackageLabelsDocument(const PackageLabelSender& sender,
                                     const std::vector<PackageLabelRow>& rows) {
    ReportDocument doc;
    doc.name = S("Stampa etichette imballo");
    doc.pageWidthMm = LabelWidth;
    doc.pageHeightMm = LabelHeight;
    doc.marginLeftMm = doc.marginRightMm = doc.marginTopMm = doc.marginBottomMm = Margin;
    // 94 - 2 = 92 mm, which leaves 1 mm free on each side of a full-width block.
    const double w = Inner - 2;
    for (const PackageLabelRow& r : rows) {
        // The band is 74 mm high, the whole usable page, and the lowest blocks end exactly there
        // (55 + 19). A taller block would no longer fit the label.
        ReportBand b(LabelHeight - 2 * Margin);
        // The first label must not break, as it already starts on a fresh page; this relies on the
        // rows being numbered from 1.
        b.pageBreakBefore = r.prg > 1;
        // Sender.
        addBlock(b, {0, 0, Inner, 23}, S("Mittente"));
        b.add(fitted(1, 3.5, w, 4, sender.name, ReportFont::bolded(9)));
        // Tops at 7.5, 11.2, 14.9 and 18.6, the last ending at 22.3 inside the 23 mm frame.
        // QStringList::value gives an empty string for a missing line instead of reading past the
        // end.
        for (int i = 0; i < 4; ++i)
            b.add(fitted(1, 7.5 + i * 3.7, w, 3.7, sender.lines.value(i), ReportFont::normal(7)));
        // Recipient.
        addBlock(b, {0, 24, Inner, 30}, S("Destinatario"));
        // The five recipient lines follow without gaps from 27.5 to 53 mm, inside a frame that
        // ends at 54; a change to one height moves those below it.
        b.add(fitted(1, 27.5, w, 6, r.dRagSoc, ReportFont::bolded(12)));
        b.add(fitted(1, 33.5, w, 5, r.dIndirizzo, ReportFont::normal(10)));
        b.add(fitted(1, 38.5, w, 5, r.dCapCittaProv, ReportFont::bolded(10)));
        b.add(fitted(1, 43.5, w, 4.5, r.dTelFaxMail, ReportFont::normal(8)));
        // A row without another destination's name holds one blank, which trimming turns into an
        // empty line.
        b.add(fitted(1, 48, w, 5, r.dAltriRifer.trimmed(), ReportFont::normal(9)));
        // The document and the package.
        addBlock(b, {0, 55, 56, 19}, S("Rif.ns.documento"));
        b.add(fitted(1, 59, 54, 5, r.tDoc + S("  N. ") + r.nDoc, ReportFont::bolded(10)));
        b.add(fitted(1, 65, 54, 5, S("del ") + DateText(r.dDoc), ReportFont::normal(10)));
        // Starts 1 mm after the first frame's right edge at 56 and takes the remaining 94 - 57 =
        // 37 mm.
        addBlock(b, {57, 55, Inner - 57, 19}, S("N.collo/N.totale colli"));
        // The second of three packages reads "2/3".
        b.add(fitted(58, 59, Inner - 59, 13, QString::number(r.prg) + S("/") + QString::number(r.nColli),
                     ReportFont::bolded(18), int(Qt::AlignCenter)));
        doc.detail.push_back(std::move(b));
    }
    return doc;
}

bool PrintDocumentPackageLabels(DataModule& dm, const QString& cliFor, const QString& tipo,
                                const QString& number, const QDate& date, int packages,
                                const QString& destination) {
    // Shows the reason and returns false, so that a failing step can return it directly.
    const auto failed = [](const QString& why) {
        Messages::error(S("Errore preparazione etichette imballo, stampa annullata: ") + why);
        return false;
    };
    std::optional<records::TFTIPDOCRecord> type;
    PackageLabelSender sender;
    PackageLabelAddress to;
    try {
        type = GetTipoDoc(dm, tipo.trimmed());
        if (!type) return false;
        // Ordinary delivery notes ("BOL") ship goods as much as "DDT" and "MOR" types do.
        const QString form = type->TIPOFORM.trimmed();
        if (form != QLatin1String("DDT") && form != QLatin1String("MOR") && form != QLatin1String("BOL")) {
            Messages::warning(S("Il documeno selezionato non prevede spedizione o consegna di merce, stampa "
                                "non possibile !"));
            return false;
        }
        // Without this check a count of zero or less would give no rows, and so a preview without
        // labels.
        if (packages <= 0) {
            Messages::warning(S("Numero colli = 0, stampa non possibile !"));
            return false;
        }
        // Before the firm's data are entered the sender block stays empty.
        sender.lines = QStringList(4);
        if (const auto firm = dm.ReadOne(S("select * from FDITT where CODDITTA = 1"))) {
            records::TFDITTRecord firmRecord;
            records::readRecord(*firm, firmRecord);
            // Replaces the whole block, the four empty lines included, so the sender has four
            // lines with or without a firm row.
            sender = PackageLabelSenderOf(firmRecord);
        }
        // The type's own CF, not a value from the caller, says whether the party is a customer or
        // a supplier.
        to = PackageLabelAddressOf(dm, type->CF, cliFor, destination);
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    // A label without its recipient would go nowhere.
    if (to.name.isEmpty()) return failed(S("destinatario ") + cliFor.trimmed() + S(" inesistente"));
    return report::PreviewReport(PackageLabelsDocument(
        sender, FillPackageLabelTable({tipo.trimmed(), number.trimmed(), date, packages}, to)));
}

} // namespace quarvo
