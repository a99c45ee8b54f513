/*
 * Lays out the listing of planned stock-outs as report bands and sends it to the preview.
 * StampaPianifica loads the rows, hands them with the version text and today's date to
 * PlanningReport, and previews what build() returns. The layout walks the rows once and compares
 * neighbours to decide where a heading goes, so it depends on rows arriving grouped by supplier
 * and, within a supplier, by order type.
 */
#include "purchasing/PlanningPrint.h"

#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

// Quantities print with a decimal comma: a text of 12.5 becomes 12,5.
QString qty(const Decimal& v) {
    return v.normalized().toString().replace(u'.', u',');
}

const int Right = int(Qt::AlignRight | Qt::AlignVCenter);

ReportFont mono(double size = 8) {
    return ReportFont::mono(size);
}

} // namespace

PlanningReport::PlanningReport(std::vector<PlanningReportRow> rows, bool assigned, QString versionText,
                               QDate printed)
    : rows_(std::move(rows)), assigned_(assigned), versionText_(std::move(versionText)), printed_(printed) {}

ReportDocument PlanningReport::build() const {
    ReportDocument doc;
    const QString title =
        S("Stampa Pianifica Ordini a Fornitori ") + (assigned_ ? S(" ASSEGNATI ") : S(" NON ASSEGNATI "));
    // The title has doubled and trailing blanks from its joined pieces; simplified() reduces them
    // to single ones for the document name.
    doc.name = title.simplified();
    ReportBand& h = doc.pageHeader;
    h.height = 14;
    h.add(ReportText::at({0, 0, 100, 5}, versionText_, ReportFont::normal(8)));
    h.add(ReportText::at({120, 0, 70, 5},
                         S("Data ") + DateText(printed_) + S("   Pag. ") + ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), Right));
    h.add(ReportText::at({0, 6, 190, 7}, title, ReportFont::bolded(12)));

    for (size_t i = 0; i < rows_.size(); ++i) {
        const PlanningReportRow& r = rows_[i];
        // The test on i comes first, so row 0 never reads rows_[i - 1].
        const bool newSupplier = i == 0 || rows_[i - 1].supplier != r.supplier;
        if (newSupplier) {
            ReportBand g(7, ReportBand::Kind::GroupHeader);
            g.keepWithNext = true;
            g.add(ReportText::at({0, 1, 190, 6}, S("Fornitore ") + r.supplier + S("  ") + r.supplierName,
                                 ReportFont::bolded(9)));
            doc.detail.push_back(std::move(g));
        }
        // A new supplier forces the type heading even when the type is unchanged. Rows (A, 1), (A,
        // 1), (B, 1) give: supplier A, type 1, two rows, supplier B, type 1, one row.
        if (newSupplier || rows_[i - 1].orderType != r.orderType) {
            ReportBand g(11, ReportBand::Kind::GroupHeader);
            g.keepWithNext = true;
            g.add(ReportText::at({0, 0, 190, 5}, S("Tipo documento ") + r.typeDescription,
                                 ReportFont::bolded(8)));
            g.add(ReportText::at({0, 6, 20, 5}, S("Data Rott."), mono()));
            g.add(ReportText::at({20, 6, 40, 5}, S("Articolo"), mono()));
            g.add(ReportText::at({60, 6, 70, 5}, S("Descrizione Articolo "), mono()));
            g.add(ReportText::at({130, 6, 20, 5}, S("QtaRott"), mono(), Right));
            g.add(ReportText::at({150, 6, 20, 5}, S("QtaCop"), mono(), Right));
            // This heading and its quantity below depend on the same flag; they fill the last 20
            // of the 190 width.
            if (assigned_) g.add(ReportText::at({170, 6, 20, 5}, S("QtaOrd"), mono(), Right));
            doc.detail.push_back(std::move(g));
        }
        ReportBand b(5);
        b.add(ReportText::at({0, 0, 20, 4.5}, DateText(r.dataOut), mono()));
        b.add(ReportText::at({20, 0, 40, 4.5}, r.codArt, mono()));
        b.add(ReportText::at({60, 0, 70, 4.5}, r.descArt, mono()));
        b.add(ReportText::at({130, 0, 20, 4.5}, qty(r.qtaRottura), mono(), Right));
        b.add(ReportText::at({150, 0, 20, 4.5}, qty(r.qtaOutPer), mono(), Right));
        if (assigned_) b.add(ReportText::at({170, 0, 20, 4.5}, qty(r.qtaRich), mono(), Right));
        doc.detail.push_back(std::move(b));
    }
    report::SetListingFooter(doc, S("< FINE >"), S("< Segue..>"));
    return doc;
}

// The one flag picks both the rows read and the layout, so title and columns match the data.
void StampaPianifica(DataModule& dm, bool assigned) {
    report::PreviewReport(
        PlanningReport(LoadPlanningReport(dm, assigned), assigned, Settings().VersionText, Clock::today())
            .build());
}

} // namespace quarvo
