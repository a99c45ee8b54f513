/*
 * Builds the frame shared by ledger reports: a landscape A4 page with date, version text and page
 * number on top, and a footer that tells whether more pages follow. NewLedgerReport creates the
 * document, and SetLedgerPageFooter then completes it.
 */
#include "accounting/LedgerReportParts.h"

#include "app/util/DateHelpers.h"

namespace quarvo {

using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

const int RightAligned = int(Qt::AlignRight | Qt::AlignVCenter);

} // namespace

ReportDocument NewLedgerReport(const QString& name, const QDate& printDate, const QString& versionText,
                               double versionWidth) {
    ReportDocument doc;
    doc.name = name;
    doc.pageWidthMm = 297;
    doc.pageHeightMm = 210;
    const ReportFont small = ReportFont::normal(7);
    report::ReportBand& h = doc.pageHeader;
    h.height = 30;
    h.add(ReportText::at({0, 0, 60, 5}, QStringLiteral("Data: ") + DateText(printDate), small));
    h.add(ReportText::at({60, 0, versionWidth, 5}, versionText, small));
    // The page number is a token here because the number is not known yet while the header is
    // built.
    h.add(ReportText::at({247, 0, 30, 5}, QStringLiteral("Pag. ") + ReportDocument::pageNumberToken(), small,
                         RightAligned));
    return doc;
}

void SetLedgerPageFooter(ReportDocument& doc, const QString& rightText) {
    const ReportFont small = ReportFont::normal(7);
    doc.pageFooter.height = 6;
    doc.pageFooter.add(ReportText::at({150, 1, 127, 4}, rightText, small, RightAligned));
    // The copy is taken after the shared text and before the markers; copying later would put
    // "<CONTINUA>" on the last page too.
    doc.lastPageFooter = doc.pageFooter;
    doc.pageFooter.add(ReportText::at({0, 1, 60, 4}, QStringLiteral("<CONTINUA>"), small));
    doc.lastPageFooter.add(ReportText::at({0, 1, 60, 4}, QStringLiteral("<FINE>"), small));
}

} // namespace quarvo
