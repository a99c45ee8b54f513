/*
 * Lays out one 64 mm band for each job order of a line, with a barcode, the quantities and an
 * empty table for handwriting. The constructor reads the rows through ProductionSheetRows and
 * build() draws them in the order received, without sorting, grouping or recalculating. The page
 * header is set once and repeats the line and the range the rows were read with. Positions are in
 * millimetres, and the table's geometry decides the height of the band, so the two must change
 * together.
 */
#include "production/ProductionSheetReport.h"

#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"

namespace quarvo {

using report::ReportBand;
using report::ReportBarcode;
using report::ReportBox;
using report::ReportDocument;
using report::ReportFont;
using report::ReportLine;
using report::ReportText;

namespace {

// Date and time, the date with "." between its parts.
QString momentText(const QDateTime& t) {
    // Minutes are the finest unit shown. An invalid moment gives an empty string, which leaves the
    // cell blank.
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

} // namespace

ProductionSheetReport::ProductionSheetReport(DataModule& dm, const QString& line, const QDateTime& from,
                                             const QDateTime& to)
    : line_(line.trimmed()), from_(from), to_(to), rows_(ProductionSheetRows(dm, line, from, to)) {}

ReportDocument ProductionSheetReport::build() const {
    ReportDocument doc;
    doc.name = S("Stampa Piano produzione");
    const double w = doc.contentWidthMm();
    const ReportFont label = ReportFont::normal(8);
    const ReportFont value = ReportFont::bolded(9);

    ReportBand& head = doc.pageHeader;
    // The rule at 23 mm closes the header, so further header texts have to end above it.
    head.height = 24;
    head.add(ReportText::at({0, 0, 120, 8}, S("Foglio di produzione"), ReportFont::bolded(14)));
    head.add(
        ReportText::at({w - 60, 0, 60, 5}, S("Data: ") + DateText(Clock::today()), label, Qt::AlignRight));
    head.add(ReportText::at({w - 60, 5, 60, 5}, S("Pag. ") + ReportDocument::pageNumberToken(), label,
                            Qt::AlignRight));
    head.add(ReportText::at({0, 10, 25, 5}, S("Linea Prod."), label));
    head.add(ReportText::at({25, 10, 60, 5}, line_, value));
    head.add(ReportText::at({0, 16, 25, 5}, S("Da data prod.:"), label));
    head.add(ReportText::at({25, 16, 40, 5}, momentText(from_), value));
    head.add(ReportText::at({70, 16, 25, 5}, S("A data prod.:"), label));
    head.add(ReportText::at({95, 16, 40, 5}, momentText(to_), value));
    head.add(
        ReportText::at({w - 60, 16, 60, 5}, Settings().VersionText, ReportFont::normal(7), Qt::AlignRight));
    head.add(ReportLine({0, 23}, {w, 23}, 0.3));

    // The hand-filled table: date, deposited, scrapped, note and the check mark.
    const double tableTop = 30;
    // One heading row and the hand rows share this height. The table ends at 30 + 6 x 5 = 60 mm,
    // and the 4 mm added to the band leave room for the rule at 63 mm.
    const double rowHeight = 6;
    const int handRows = 4;
    // The fixed columns take 100 mm and the notes take the rest, so the widths add up to the
    // content width whatever the page: at 190 mm the notes get 90. A new column must be taken off
    // the notes too.
    const std::vector<std::pair<QString, double>> columns = {{S("Data"), 30},
                                                             {S("Q.tà versata"), 30},
                                                             {S("Q.tà scartata"), 30},
                                                             {S("Note"), w - 100},
                                                             {S("V"), 10}};
    for (const SheetRow& r : rows_) {
        ReportBand b(tableTop + rowHeight * (handRows + 1) + 4);
        // The bars and the number printed beside them both come from the same id, so a sheet can
        // still be identified by eye when the code cannot be read.
        b.add(ReportBarcode({0, 1, 60, 16}, InterleavedTwoOfFive, JobOrderBarcodeText(r.id)));
        b.add(ReportText::at({65, 1, 25, 5}, S("Commessa:"), label));
        b.add(ReportText::at({90, 1, 40, 5}, QString::number(r.id), value));
        b.add(ReportText::at({135, 1, 20, 5}, S("Data prod.:"), label));
        b.add(ReportText::at({155, 1, w - 155, 5}, DateText(r.start), value));
        b.add(ReportText::at({65, 7, 25, 5}, S("Articolo:"), label));
        b.add(ReportText::at({90, 7, 50, 5}, r.codArt, value));
        b.add(ReportText::fitted({65, 12, w - 65, 5}, r.descArt.left(Settings().DescArtWidth),
                                 ReportFont::normal(9), 6));
        b.add(ReportText::at({0, 19, 35, 5}, S("Q.tà da produrre:"), label));
        b.add(ReportText::at({35, 19, 25, 5}, r.qty.toString(2), value, Qt::AlignRight | Qt::AlignVCenter));
        b.add(ReportText::at({65, 19, 25, 5}, S("Q.tà versata:"), label));
        b.add(ReportText::at({90, 19, 25, 5}, r.deposited.toString(2), value,
                             Qt::AlignRight | Qt::AlignVCenter));
        // The residual is taken from the row as read, not worked out from the two quantities
        // before it.
        b.add(ReportText::at({125, 19, 25, 5}, S("Q.tà residua:"), label));
        b.add(ReportText::at({150, 19, 25, 5}, r.residual.toString(2), value,
                             Qt::AlignRight | Qt::AlignVCenter));
        // Running left edge of the table: it grows by each column's width, and must start again
        // from 0 for every order.
        double left = 0;
        for (const auto& [heading, width] : columns) {
            b.add(ReportBox({left, tableTop, width, rowHeight}, 0.2, QColor(230, 230, 230)));
            b.add(
                ReportText::at({left + 1, tableTop, width - 2, rowHeight}, heading, label, Qt::AlignCenter));
            // Row 0 is the shaded heading, so the empty boxes start at 1 and go down to row 4.
            for (int i = 1; i <= handRows; ++i)
                b.add(ReportBox({left, tableTop + rowHeight * i, width, rowHeight}));
            left += width;
        }
        b.add(ReportLine({0, b.height - 1}, {w, b.height - 1}, 0.4));
        doc.detail.push_back(std::move(b));
    }
    return doc;
}

} // namespace quarvo
