/*
 * Turns prepared bill rows and where-used text lines into report documents and previews them. For
 * a bill, the run gets its rows from PrepareDistintaPrint, hands them with the options to
 * BomPrintLayout and previews what build() returns; the where-used run does the same with text
 * lines and BomTextLinesLayout. The layouts only place what they were given and read no database,
 * so rows, descriptions and print time must be complete before build() is called. A run whose
 * preparation gives nothing ends with false before a layout is made.
 */
#include "articles/BomPrint.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/BomWhereUsed.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

// An int, like the other branch of the alignment choices below, so that both sides of each ?: have
// one type.
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;

// One printed column, placed in millimetres from the left margin. The order of the table below
// matters: build() pairs its entries by position with the texts of a row, so a column added,
// removed or moved here needs the same change there.
struct Column {
    const char* title;
    double left;
    double width;
    bool right;
    bool cost; // left blank when not valued
};

// Landscape A4: 277 mm between the margins.
const Column Columns[] = {
    {"Liv.", 0, 12, false, false},         {"Componente", 12, 34, false, false},
    {"Descrizione", 46, 62, false, false}, {"Cst.Cmp.", 108, 20, true, true},
    {"Cst.Lav.", 128, 20, true, true},     {"Cst.Std.", 148, 20, true, true},
    {"Cst.Ind.", 168, 20, true, true},     {"UM Tec.", 188, 12, false, false},
    {"UM Acq.", 200, 12, false, false},    {"Q.ta Tec.", 212, 20, true, false},
    {"Q.ta Acq.", 232, 20, true, false},   {"Valore", 252, 25, true, true},
};

QString amount(const Decimal& value, int decimals) {
    return FormatNumberIt(value, 0, decimals);
}

} // namespace

QString BomTotalText(const Decimal& total) {
    return FormatNumberIt(total, 0, 5);
}

report::ReportDocument BomPrintLayout::build() const {
    ReportDocument doc;
    doc.name = QStringLiteral("STAMPA DISTINTA BASE ") + in_.code;
    doc.pageWidthMm = 297;
    doc.pageHeightMm = 210;
    // Asked for after the page size is set, as the columns need the full landscape width: the last
    // one ends at 252 + 25 = 277.
    const double width = doc.contentWidthMm();

    ReportBand& head = doc.pageHeader;
    head.height = 30;
    head.add(ReportText::at({0, 0, 120, 5}, Settings().VersionText, ReportFont::bolded(9)));
    head.add(ReportText::at({width - 90, 0, 90, 5},
                            DateText(in_.printedAt.date()) + QStringLiteral("  ") +
                                in_.printedAt.time().toString(QStringLiteral("hh:mm")) +
                                QStringLiteral("   Pag. ") + ReportDocument::pageNumberToken(),
                            ReportFont::normal(8), Right));
    head.add(ReportText::at({0, 6, width, 7}, QStringLiteral("STAMPA DISTINTA BASE "), ReportFont::bolded(12),
                            Qt::AlignHCenter | Qt::AlignVCenter));
    head.add(ReportText::at({0, 14, 180, 5},
                            QStringLiteral("Distinta di: ") + in_.code.trimmed() + QStringLiteral("  ") +
                                in_.description.trimmed(),
                            ReportFont::bolded(9)));
    head.add(ReportText::at({185, 14, 40, 5},
                            in_.valued ? QStringLiteral("Valorizzata") : QStringLiteral("Non valorizzata")));
    head.add(ReportText::at({230, 14, 47, 5}, in_.firstLevelOnly ? QStringLiteral("Solo livello 1")
                                                                 : QStringLiteral("Tutti i livelli")));
    // Without values the cost columns lose their titles but the others keep their places:
    // Descrizione ends at 108 and UM Tec. still starts at 188, with the space between left empty.
    for (const Column& c : Columns) {
        if (c.cost && !in_.valued) continue;
        head.add(ReportText::at({c.left, 22, c.width, 5}, QString::fromLatin1(c.title), ReportFont::bolded(8),
                                c.right ? Right : int(Qt::AlignLeft | Qt::AlignVCenter)));
    }
    head.add(report::ReportLine({0, 28}, {width, 28}));

    for (const BomPrintRow& r : in_.rows) {
        ReportBand b(5);
        // Twelve texts for twelve columns, in the order of Columns. The compiler does not check
        // this, and a shorter array would be read past its end.
        const QString texts[] = {LevelMark(r.DBP_LIV),
                                 r.DBP_COMPONENTE,
                                 r.DBP_DESCRI,
                                 amount(r.DBP_CSTCMP, 5),
                                 amount(r.DBP_CSTLAV, 5),
                                 amount(r.DBP_CSTSTD, 5),
                                 amount(r.DBP_CSTIN, 5),
                                 r.DBP_UMTEC,
                                 r.DBP_UMACQ,
                                 amount(r.DBP_QTATEC, 3),
                                 amount(r.DBP_QTAACQ, 3),
                                 amount(r.DBP_VALORESTD, 5)};
        int i = 0;
        for (const Column& c : Columns) {
            // The index moves on before the skip, so a hidden cost column still uses up its text.
            // In a bill not valued, 3 to 6 are passed over and UM Tec. still gets texts[7];
            // counting printed columns alone would put Cst.Cmp. under UM Tec.
            const QString& text = texts[i++];
            if (c.cost && !in_.valued) continue;
            b.add(ReportText::at({c.left, 0, c.width, 5}, text, ReportFont::mono(7.5),
                                 c.right ? Right : int(Qt::AlignLeft | Qt::AlignVCenter)));
        }
        doc.detail.push_back(std::move(b));
    }

    // The total's box ends at 230 + 47 = 277, in line with the right edge of Valore. It counts
    // level 1 rows alone, so with deeper levels printed it is not the sum of the column above it.
    if (in_.valued) {
        doc.summary.height = 9;
        doc.summary.add(report::ReportLine({200, 1}, {width, 1}));
        doc.summary.add(ReportText::at({200, 2, 30, 6}, QStringLiteral("Totale"), ReportFont::bolded(9)));
        doc.summary.add(ReportText::at({230, 2, 47, 6}, BomTotalText(DistintaTotal(in_.rows)),
                                       ReportFont::bolded(9), Right));
    }
    return doc;
}

// Sets no page size, so the document's default applies and the boxes take their widths from
// contentWidthMm().
report::ReportDocument BomTextLinesLayout::build() const {
    ReportDocument doc;
    doc.name = in_.title + QStringLiteral(" ") + in_.code;
    const double width = doc.contentWidthMm();
    ReportBand& head = doc.pageHeader;
    head.height = 24;
    head.add(ReportText::at({0, 0, width, 5}, Settings().VersionText, ReportFont::bolded(9)));
    head.add(ReportText::at({0, 6, width, 6}, in_.title + QStringLiteral(" distinta di:"),
                            ReportFont::bolded(11)));
    head.add(ReportText::at({0, 13, 25, 5}, in_.label, ReportFont::bolded(9)));
    head.add(ReportText::at({25, 13, width - 25, 5},
                            in_.code.trimmed() + QStringLiteral("  ") + in_.description,
                            ReportFont::normal(9)));
    head.add(ReportText::at({0, 19, width, 4}, QString(110, QLatin1Char('.')), ReportFont::mono(8)));
    // Lines are printed as they come, in a fixed-width font: text lined up with spaces stays lined
    // up.
    for (const QString& line : in_.lines) {
        ReportBand b(4.5);
        b.add(ReportText::at({0, 0, width, 4.5}, line, ReportFont::mono(8)));
        doc.detail.push_back(std::move(b));
    }
    doc.pageFooter.height = 6;
    doc.pageFooter.add(ReportText::at({0, 1, width, 5},
                                      QStringLiteral("Page ") + ReportDocument::pageNumberToken(),
                                      ReportFont::normal(8), Right));
    return doc;
}

bool PrintDistinta(DataModule& dm, const QString& code, const QString& description,
                   const BomPrintOptions& options) {
    // Nullopt means the preparation failed and has already shown its message. An article without
    // lines is no failure: its empty row list still gives a printout, with the header and, when
    // valued, a zero total.
    const auto rows = PrepareDistintaPrint(dm, code, options);
    if (!rows) return false;
    return ShowDistintaPrint(code, description, options, *rows);
}

bool ShowDistintaPrint(const QString& code, const QString& description, const BomPrintOptions& options,
                       const std::vector<BomPrintRow>& rows) {
    // The braces fill Input by position, so they must follow its field order. The print time is
    // taken here: previewing the same rows again shows the new time.
    BomPrintLayout layout({code, description, options.firstLevelOnly, options.valued, Clock::now(), rows});
    return report::PreviewReport(layout.build());
}

bool PrintImplosione(DataModule& dm, const QString& component) {
    const auto lines = PrepareImplosionePrint(dm, component);
    // A missing result and an empty list end the run alike, without a message from here.
    if (!lines || lines->isEmpty()) return false;
    QString description;
    try {
        // A component without a description, like a failed read, leaves the text empty and the run
        // goes on.
        description = GetDescArt(dm, component.trimmed()).value_or(QString()).trimmed();
    } catch (const db::DbError&) {
        // The header shows no description; the lines are what counts.
    }
    BomTextLinesLayout layout(
        {QStringLiteral("IMPLOSIONE"), QStringLiteral("Padre"), component.trimmed(), description, *lines});
    return report::PreviewReport(layout.build());
}

} // namespace quarvo
