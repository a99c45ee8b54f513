/*
 * Lays out a depot plan either as a graphic report or as fixed-width text lines, and writes those
 * lines to a character printer. DepotPlanReport and DepotPlanTextLines take the same head, texts
 * and rows, date the ten columns with PlanSlotDates and show the open quantities through
 * plainNumber. They return their result without printing it. PrintDepotPlanText sends the text
 * lines and ends the condensed print that the first line switches on, so the two belong together.
 */
#include "warehouse/DepotPlanPrint.h"

#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "app/util/TextOutput.h"

namespace quarvo {

using report::ReportBand;
using report::ReportFont;
using report::ReportText;

namespace {

// A quantity as typed: no thousands separator, "," before the decimals, none when whole.
QString plainNumber(const Decimal& value) {
    QString t = value.toString();
    // Zeros are cut only behind a decimal point, or 100 would become 1. So 12.50 gives 12,5 and
    // 12.00 gives 12, while 100 stays as it is.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// A line of 208 characters stays whole; one of 209 keeps its first 207 and gets the star as its
// 208th, so the reader sees that text was cut.
QString fitLine(const QString& line) {
    if (line.size() <= DepotPlanTextWidth) return line;
    return line.left(DepotPlanTextWidth - 1) + QLatin1Char('*');
}

} // namespace

report::ReportDocument DepotPlanReport(const records::TFTESTPMRecord& head, const DepotPlanPrintTexts& texts,
                                       const std::vector<DepotPlanRow>& rows) {
    report::ReportDocument doc;
    doc.name = S("Pianifica settimanale approvvigionamento");
    doc.pageWidthMm = 297;
    doc.pageHeightMm = 210;
    // The width is asked for after the page size has been set to landscape, since the whole layout
    // below is derived from it.
    const double width = doc.contentWidthMm();
    const auto dates = PlanSlotDates(head.act_week);
    const ReportFont small = ReportFont::normal(7);
    const ReportFont label = ReportFont::bolded(8);

    ReportBand& h = doc.pageHeader;
    h.add(ReportText::at({0, 0, 60, 5}, S("Data: ") + Clock::now().toString(S("dd/MM/yyyy hh:mm")), small));
    h.add(ReportText::at({width - 40, 0, 40, 5}, S("Pag. ") + report::ReportDocument::pageNumberToken(),
                         small, Qt::AlignRight | Qt::AlignVCenter));
    h.add(ReportText::at({60, 0, width - 100, 7}, S("PIANIFICA SETTIMANALE  APPROVVIGIONAMENTO"),
                         ReportFont::bolded(12), Qt::AlignHCenter | Qt::AlignVCenter));
    h.add(ReportText::at({60, 7, width - 100, 4}, Settings().VersionText, small,
                         Qt::AlignHCenter | Qt::AlignVCenter));
    const struct {
        const char* title;
        QString value;
    } lines[] = {
        {"PER DEPOSITO :", head.deposito.trimmed() + S("  ") + texts.depotDescription.trimmed()},
        {"PER CLIENTE :", head.C_CliFor.trimmed() + S("  ") + texts.customerName.trimmed()},
        {"DATA INIZIO PIANIFICA :", DateText(dates[0])},
        {"DA ARTICOLO", head.Da_articolo.trimmed() + S("  ") + texts.fromDescription.trimmed()},
        {"AD ARTICOLO", head.a_articolo.trimmed() + S("  ") + texts.toDescription.trimmed()},
    };
    // The five lines start at 13 mm and take 4.5 mm each, so they end at 35.5 and the column
    // titles start at 37. Another entry in the array moves the titles, the rule and the header
    // height along with it.
    double top = 13;
    for (const auto& l : lines) {
        h.add(ReportText::at({0, top, 45, 4.5}, S(l.title), label));
        h.add(ReportText::at({45, top, width - 45, 4.5}, l.value, ReportFont::normal(8)));
        top += 4.5;
    }
    top += 1.5;
    // Code, description and the ten slots.
    const double codeW = 32, descW = width - codeW - 10 * 17.5;
    const double slotLeft = codeW + descW;
    h.add(ReportText::at({0, top, codeW, 5}, S("Cod.Art."), label));
    h.add(ReportText::at({codeW, top, descW, 5}, S("Descrizione Articolo"), label));
    for (int i = 0; i < DepotPlanWeeks; ++i)
        h.add(ReportText::at({slotLeft + 17.5 * i, top, 17.5, 5}, DateText(dates[static_cast<size_t>(i)]),
                             label, Qt::AlignRight | Qt::AlignVCenter));
    h.add(report::ReportLine({0, top + 5.5}, {width, top + 5.5}));
    h.height = top + 6.5;

    for (const DepotPlanRow& r : rows) {
        const report::ReportItem description = ReportText::at(
            {codeW, 0, descW, 4.5}, r.description, ReportFont::normal(8), Qt::AlignLeft | Qt::AlignTop, true);
        // The description stretches over as many lines as it needs.
        const int lineCount = std::max(
            1, static_cast<int>(report::TextWidthMm(r.description, ReportFont::normal(8)) / (descW - 1)) + 1);
        ReportBand b(4.5 * lineCount);
        b.add(ReportText::at({0, 0, codeW, 4.5}, r.article, ReportFont::normal(8)));
        // Only the description grows to the height of the band; the article and the quantities
        // keep 4.5 mm and stay level with its first line.
        report::ReportItem stretched = description;
        stretched.rect.setHeight(4.5 * lineCount);
        b.add(stretched);
        for (int i = 0; i < DepotPlanWeeks; ++i)
            b.add(ReportText::at({slotLeft + 17.5 * i, 0, 17.5, 4.5},
                                 plainNumber(r.open[static_cast<size_t>(i)]), ReportFont::normal(8),
                                 Qt::AlignRight | Qt::AlignVCenter));
        doc.detail.push_back(std::move(b));
    }
    report::SetListingFooter(doc, S("<FINE>"), S("<CONTINUA>"));
    return doc;
}

QStringList DepotPlanTextLines(const records::TFTESTPMRecord& head, const DepotPlanPrintTexts& texts,
                               const std::vector<DepotPlanRow>& rows) {
    const QString equals(DepotPlanTextWidth, QLatin1Char('='));
    const QString dashes(DepotPlanTextWidth, QLatin1Char('-'));
    const auto dates = PlanSlotDates(head.act_week);
    QStringList out;
    out << equals;
    out << Spaces(60) + S(" PIANIFICA MENSILE APPROVVIGIONAMENTO ");
    out << S(" ");
    out << S(" PER DEPOSITO : ") + head.deposito.trimmed() + S("  ") + texts.depotDescription.trimmed();
    out << S(" PER CLIENTE : ") + head.C_CliFor.trimmed() + S("  ") + texts.customerName.trimmed();
    out << S(" DA ARTICOLO : ") + head.Da_articolo.trimmed() + S(" ") + texts.fromDescription.trimmed();
    out << S(" AD ARTICOLO : ") + head.a_articolo.trimmed() + S(" ") + texts.toDescription.trimmed();
    out << S(" DATA INIZIO PIANIFICA  : ") + DateText(dates[0]);
    out << dashes;
    // The columns add up to 26 + 1 + 70 + 1 + 10 x 11 = 208, the full width of the text print.
    // Widening one means narrowing another, here and in the rows below, or the last slot runs past
    // the limit.
    QString titles = FitWidthLeft(S("Cod.Art"), 26) + S(" ") + FitWidthLeft(S("Descrizione"), 70) + S(" ");
    for (const QDate& d : dates)
        titles += FitWidthRight(DateText(d), 10) + S(" ");
    out << titles << dashes;
    for (const DepotPlanRow& r : rows) {
        QString line = FitWidthLeft(r.article, 26) + S(" ") + FitWidthLeft(r.description, 70) + S(" ");
        for (const Decimal& q : r.open)
            line += FitWidthRight(plainNumber(q), 10) + S(" ");
        // An empty line follows each article to keep the rows apart on paper.
        out << line << QString();
    }
    out << equals;
    // The lines are cut before the control character is added. In the other order the first line
    // would count 209 characters and lose its last signs to the star.
    for (QString& line : out)
        line = fitLine(line);
    // Condensed print takes no column.
    out.first().prepend(QChar(15));
    return out;
}

bool PrintDepotPlanText(const QString& printerName, const QStringList& lines) {
    if (!text::OpenNamedPrinter(printerName)) {
        Messages::error(text::WithTextPrintReason(S("Errore init stampante !")));
        return false;
    }
    // Results of single writes are not looked at here; an error met on the way is read once, after
    // the port has been closed.
    for (const QString& line : lines)
        text::MyWriteLn(line);
    // This is character 18, which ends the condensed print so that the next job on the printer
    // starts at normal width.
    text::MyWrite(QByteArray(1, '\x12'));
    // The port is closed before the error is checked, so it is closed after a failed write too,
    // and a failure of the closing itself also counts.
    const bool closed = text::ClosePrinterPort();
    if (text::TextPrint().TextPrintError || !closed) {
        Messages::error(text::TextPrint().TextPrintErrorText);
        return false;
    }
    return true;
}

} // namespace quarvo
