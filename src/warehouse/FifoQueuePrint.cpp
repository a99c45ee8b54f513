/*
 * Lays out rows of the component queue as a report and previews it. PrintFifo reads the rows and
 * shows a failed read, then hands them to FifoQueueReport, which builds the document without
 * touching the database. The column table places both the headings and the cells, so the two stay
 * in line.
 */
#include "warehouse/FifoQueuePrint.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

using report::ReportBand;
using report::ReportFont;
using report::ReportText;

namespace {

struct Column {
    const char* title;
    double left;
    double width;
    int alignment;
};

// Articolo, Cli/Forn., Data Doc., N.Documento, Riga, Qta Doc., Qta Res.
const Column kColumns[] = {
    {"Articolo", 0, 42, Qt::AlignLeft},   {"Cli/Forn.", 42, 24, Qt::AlignLeft},
    {"Data Doc.", 66, 20, Qt::AlignLeft}, {"N.Documento", 86, 34, Qt::AlignLeft},
    {"Riga", 120, 12, Qt::AlignRight},    {"Qta Doc.", 134, 26, Qt::AlignRight},
    {"Qta Res", 162, 28, Qt::AlignRight},
};

} // namespace

// The article and customer are only printed in the heading; they do not filter the rows. No rows
// still gives a document with header and footer.
report::ReportDocument FifoQueueReport(const QString& article, const QString& customer,
                                       const std::vector<db::Row>& rows) {
    report::ReportDocument doc;
    doc.name = QStringLiteral("Coda FIFO");
    const ReportFont head = ReportFont::bolded(11);
    ReportBand& h = doc.pageHeader;
    h.add(ReportText::at({0, 0, 130, 6}, QStringLiteral("SITUAZIONE MAGAZZINO COMPONENTI "), head));
    h.add(ReportText::at({0, 6, 130, 6}, QStringLiteral(" IN CARICO PER C/LAVORO"), head));
    h.add(ReportText::at({130, 0, 60, 5}, Clock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                         ReportFont::normal(8), Qt::AlignRight | Qt::AlignVCenter));
    // The page number goes in as a token because this band is built once for the whole document.
    h.add(ReportText::at({130, 5, 60, 5}, QStringLiteral("Pag. ") + report::ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), Qt::AlignRight | Qt::AlignVCenter));
    h.add(ReportText::at({0, 13, 25, 5}, QStringLiteral("CLIENTE"), ReportFont::bolded()));
    h.add(ReportText::at({25, 13, 165, 5}, customer));
    h.add(ReportText::at({0, 18, 25, 5}, QStringLiteral("ARTICOLO"), ReportFont::bolded()));
    h.add(ReportText::at({25, 18, 165, 5}, article));
    for (const Column& c : kColumns)
        h.add(ReportText::at({c.left, 25, c.width, 5}, QLatin1String(c.title), ReportFont::bolded(8),
                             c.alignment | Qt::AlignVCenter));
    h.add(report::ReportLine({0, 30.5}, {190, 30.5}));
    h.height = 32;

    for (const db::Row& r : rows) {
        ReportBand b(9);
        const QDateTime date = r.dateTime(QStringLiteral("D_DOCUMENTO"));
        // Same order as kColumns. The loop below takes its bound from that table, so a column
        // added there needs its text here, or the loop reads past the end of this array.
        const QString texts[] = {
            r.text(QStringLiteral("CODART")).trimmed(),
            r.text(QStringLiteral("C_CLIFOR")).trimmed(),
            date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            r.text(QStringLiteral("N_DOCUMENTO")).trimmed(),
            QString::number(r.integer(QStringLiteral("PROGRESSIVO"))),
            FormatNumberIt(r.decimal(QStringLiteral("QTA")), 0, 2).trimmed(),
            FormatNumberIt(r.decimal(QStringLiteral("QTARESIDUA")), 0, 2).trimmed(),
        };
        for (size_t i = 0; i < std::size(kColumns); ++i)
            b.add(ReportText::at({kColumns[i].left, 0, kColumns[i].width, 4.5}, texts[i],
                                 ReportFont::normal(8), kColumns[i].alignment | Qt::AlignVCenter));
        // The description fills the lower half of the band (4.5 + 4.5 = 9), across the whole line.
        b.add(ReportText::at({0, 4.5, 190, 4.5}, r.text(QStringLiteral("DESCART")).trimmed(),
                             ReportFont::normal(7)));
        doc.detail.push_back(std::move(b));
    }
    doc.pageFooter.add(ReportText::at({0, 0, 190, 5}, Settings().VersionText, ReportFont::normal(7)));
    doc.pageFooter.height = 6;
    return doc;
}

// The query must yield the columns FifoQueueReport reads, DESCART included; its order is the order
// printed.
void PrintFifo(DataModule& dm, const QString& article, const QString& customer, const QString& sql,
               const db::Params& params) {
    std::vector<db::Row> rows;
    try {
        rows = dm.ReadRows(sql, params);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in stampa:") + e.message());
        return;
    }
    report::PreviewReport(FifoQueueReport(article, customer, rows));
}

} // namespace quarvo
