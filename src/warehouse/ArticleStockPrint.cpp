/*
 * Builds the stock listing of one article and sends it to the preview or the printer.
 * PrintGiacenzeArticolo reads the balance rows joined with the article's units, passes them with
 * the firm's name and the credit line to ArticleStockReport, and outputs the finished document.
 * ArticleStockReport does no database access and shows no message, so read and print errors are
 * handled in PrintGiacenzeArticolo. One column table places the titles, the rows and the totals,
 * which keeps the three aligned.
 */
#include "warehouse/ArticleStockPrint.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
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
    const char* field; // null: a text column
    double left;
    double width;
    int alignment;
};

// The order matters: the first two entries are text columns filled by hand, and entries 2 to 4 are
// the quantities, reached as kColumns[i + 2] with i from 0 to 2. A new or moved column means
// adapting both of those loops and the totals array. The last column ends at 150 + 36 = 186 mm,
// inside the 190 mm rules.
const Column kColumns[] = {
    {"Codice mag.", nullptr, 0, 40, Qt::AlignLeft},
    {"Tipo mag.", nullptr, 40, 20, Qt::AlignLeft},
    {"Qta giac.", "SA_QTA_GIAC", 70, 36, Qt::AlignRight},
    {"Qta terzi", "SA_QTA_TERZI", 110, 36, Qt::AlignRight},
    {"Qta Imp.", "SA_QTA_IMPEGNATA", 150, 36, Qt::AlignRight},
};

// A null quantity prints the fixed text 0.0 and does not go through FormatNumberIt. The field must
// be one of the non-null names in kColumns.
QString quantityText(const db::Row& r, const char* field) {
    const QString name = QLatin1String(field);
    return r.isNull(name) ? QStringLiteral("0.0") : FormatNumberIt(r.decimal(name), 0, 2);
}

// The maker is added only when it is not blank: the texts "Abc", "1.2" and "Xyz" give "Abc
// Vers.1.2 Xyz".
QString creditLine() {
    const ProgramSettings& s = Settings();
    QString line = s.ReportCreditText.trimmed() + QStringLiteral(" Vers.") + s.VersionNumber.trimmed();
    if (!s.ReportCreditMaker.trimmed().isEmpty()) line += QLatin1Char(' ') + s.ReportCreditMaker.trimmed();
    return line;
}

} // namespace

report::ReportDocument ArticleStockReport(const QString& article, const QString& description,
                                          const QString& firm, const QString& credit,
                                          const std::vector<db::Row>& rows) {
    report::ReportDocument doc;
    doc.name = QStringLiteral("STAMPA GIACENZE");
    ReportBand& h = doc.pageHeader;
    h.add(ReportText::at({0, 0, 40, 5}, Clock::today().toString(QStringLiteral("dd/MM/yyyy")),
                         ReportFont::normal(8)));
    h.add(ReportText::at({40, 0, 110, 6}, QStringLiteral("STAMPA GIACENZE DI MAGAZZINO "),
                         ReportFont::bolded(12), Qt::AlignHCenter | Qt::AlignVCenter));
    h.add(ReportText::at({150, 0, 40, 5}, QStringLiteral("Pag. ") + report::ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), Qt::AlignRight | Qt::AlignVCenter));
    h.add(ReportText::at({0, 7, 190, 5}, firm, ReportFont::bolded()));
    h.add(ReportText::at({0, 13, 20, 5}, QStringLiteral("Articolo:"), ReportFont::bolded()));
    h.add(ReportText::at({20, 13, 170, 5}, article + QLatin1Char(' ') + description));
    // The units and the conversion factor belong to the article and the query repeats them on its
    // rows, so the first row is enough. With no rows the pointer is null and these header values
    // stay blank.
    const db::Row* first = rows.empty() ? nullptr : &rows.front();
    const auto value = [first](const char* column) {
        return first ? first->text(QLatin1String(column)).trimmed() : QString();
    };
    h.add(ReportText::at({0, 18, 20, 5}, QStringLiteral("UM Acq.:"), ReportFont::bolded(8)));
    h.add(ReportText::at({20, 18, 25, 5}, value("UMACQ"), ReportFont::normal(8)));
    h.add(ReportText::at({50, 18, 20, 5}, QStringLiteral("UM Tec.:"), ReportFont::bolded(8)));
    h.add(ReportText::at({70, 18, 25, 5}, value("UMTEC"), ReportFont::normal(8)));
    h.add(ReportText::at({100, 18, 22, 5}, QStringLiteral("Fatt.Conv."), ReportFont::bolded(8)));
    h.add(ReportText::at({122, 18, 30, 5},
                         first && !first->isNull(QStringLiteral("CNVACQTEC"))
                             ? first->decimal(QStringLiteral("CNVACQTEC")).normalized().toString()
                             : QString(),
                         ReportFont::normal(8)));
    for (const Column& c : kColumns)
        h.add(ReportText::at({c.left, 25, c.width, 5}, QLatin1String(c.title), ReportFont::bolded(8),
                             c.alignment | Qt::AlignVCenter));
    h.add(report::ReportLine({0, 30.5}, {190, 30.5}));
    // The titles end at 25 + 5 = 30 mm and the rule lies at 30.5, so 32 leaves a small gap before
    // the first row. Anything added lower in the header needs a larger height.
    h.height = 32;

    // One total for each quantity column, in the order of kColumns from entry 2 on.
    Decimal totals[3];
    for (const db::Row& r : rows) {
        ReportBand b(5);
        b.add(ReportText::at({kColumns[0].left, 0, kColumns[0].width, 4.5},
                             r.text(QStringLiteral("SA_CODICE_MAG")).trimmed(), ReportFont::normal(8)));
        b.add(ReportText::at({kColumns[1].left, 0, kColumns[1].width, 4.5},
                             r.text(QStringLiteral("SA_TIPOMAG")).trimmed(), ReportFont::normal(8)));
        for (int i = 0; i < 3; ++i) {
            const Column& c = kColumns[i + 2];
            b.add(ReportText::at({c.left, 0, c.width, 4.5}, quantityText(r, c.field), ReportFont::normal(8),
                                 c.alignment | Qt::AlignVCenter));
            // The sum takes the value from the row and not the text printed for it, so the
            // formatting of the lines does not enter the totals.
            totals[i] += r.decimal(QLatin1String(c.field));
        }
        doc.detail.push_back(std::move(b));
    }

    // The totals close the last page, under the firm and the product's credit.
    ReportBand& s = doc.summary;
    s.add(report::ReportLine({0, 0.5}, {190, 0.5}));
    s.add(ReportText::at({0, 1.5, 60, 5}, QStringLiteral("Totali:"), ReportFont::bolded(8)));
    for (int i = 0; i < 3; ++i) {
        const Column& c = kColumns[i + 2];
        s.add(ReportText::at({c.left, 1.5, c.width, 5}, FormatNumberIt(totals[i], 10, 2),
                             ReportFont::bolded(8), c.alignment | Qt::AlignVCenter));
    }
    s.add(ReportText::at({0, 8, 120, 4}, credit, ReportFont::normal(7)));
    s.add(ReportText::at({120, 8, 70, 4}, firm, ReportFont::normal(7), Qt::AlignRight | Qt::AlignVCenter));
    // The lowest texts end at 8 + 4 = 12 mm, which this height has to cover.
    s.height = 13;
    return doc;
}

bool PrintGiacenzeArticolo(DataModule& dm, const QString& article, const QString& description, bool preview) {
    const QString code = article.trimmed().toUpper();
    std::vector<db::Row> rows;
    try {
        // The inner join gives no rows for an article missing from FART2, even if it has balances.
        // The lines print in the order set here, because ArticleStockReport does not sort.
        rows = dm.ReadRows(QStringLiteral("select s.*, f.UMTEC, f.UMACQ, f.CNVACQTEC from SALDIMAG s "
                                          "join FART2 f on f.CODART = s.SA_CODICE_ART "
                                          "where s.SA_CODICE_ART = ? order by s.SA_CODICE_MAG, s.SA_TIPOMAG"),
                           {code});
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    // No message is shown in this case; the caller gets the same false as after a read error.
    if (rows.empty()) return false;
    const report::ReportDocument doc = ArticleStockReport(
        code, description.trimmed(), DittaRec().RagioneSociale.trimmed(), creditLine(), rows);
    if (preview) return report::PreviewReport(doc);
    // PrintReport answers with an error text, empty on success, while PreviewReport already gives
    // the result to return.
    const QString failure = report::PrintReport(doc);
    if (failure.isEmpty()) return true;
    Messages::error(failure);
    return false;
}

} // namespace quarvo
