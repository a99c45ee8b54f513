/*
 * Lays out the printed list of commissions still to pay. The constructor keeps the rows, date and
 * version text, and build() turns them into a page header with the column captions, one detail
 * band for each row in the order received, and a closing summary. It reads no data and adds
 * nothing up; the three amounts of a row pass through CommissionAmountText.
 */
#include "accounting/CommissionsToPayReport.h"

#include "app/util/DateHelpers.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

QString CommissionAmountText(const Decimal& value) {
    QString plain = value.toString(2);
    // The sign comes off before grouping because it would count as a digit: "-123456" would turn
    // into "-,123,456".
    const bool negative = plain.startsWith(u'-');
    if (negative) plain.remove(0, 1);
    const int dot = plain.indexOf(u'.');
    QString whole = plain.left(dot);
    // Goes from right to left so that an inserted comma does not shift the positions still to
    // come: 1234567 gets one at 4, then one at 1, giving 1,234,567. Stopping above 0 keeps 123
    // free of a leading comma.
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + plain.mid(dot);
}

CommissionsToPayReport::CommissionsToPayReport(std::vector<CommissionToPay> rows, const QDate& date,
                                               const QString& versionText)
    : rows_(std::move(rows)), date_(date), versionText_(versionText) {}

ReportDocument CommissionsToPayReport::build() const {
    ReportDocument doc;
    doc.name = QStringLiteral("Stampa provvigioni da pagare");
    const auto right = int(Qt::AlignRight | Qt::AlignVCenter);
    ReportBand& h = doc.pageHeader;
    h.height = 20;
    h.add(ReportText::at({0, 0, 40, 5}, QStringLiteral("Data: ") + DateText(date_)));
    h.add(ReportText::at({40, 0, 60, 5}, versionText_, ReportFont::normal(7)));
    h.add(ReportText::at({100, 0, 70, 6}, QStringLiteral("Stampa provvigioni da pagare"),
                         ReportFont::bolded(11)));
    h.add(ReportText::at({170, 0, 20, 5}, QStringLiteral("Pag. ") + ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), right));
    // The x and w values are repeated in the first line of the row bands below, so moving or
    // resizing a column means changing both places.
    const struct {
        double x, w;
        const char* text;
        bool alignRight;
    } cols[] = {{0, 55, "Fornitore", false},  {55, 35, "Periodo di riferimento", false},
                {90, 22, "Tot.Provv.", true}, {112, 22, "Provv.Pagate", true},
                {134, 22, "Residuo", true},   {156, 12, "ID", true},
                {170, 20, "Ruolo", false}};
    for (const auto& c : cols)
        h.add(ReportText::at({c.x, 12, c.w, 5}, QString::fromUtf8(c.text), ReportFont::bolded(8),
                             c.alignRight ? right : int(Qt::AlignLeft | Qt::AlignVCenter)));
    for (const CommissionToPay& r : rows_) {
        // Three lines of height 5 start at 0, 5 and 10, which leaves 1 of the 16 as a gap before
        // the next row.
        ReportBand b(16);
        b.add(ReportText::at({0, 0, 55, 5}, r.name, ReportFont::bolded(8)));
        b.add(ReportText::at({55, 0, 35, 5},
                             DateText(r.minMese) + QStringLiteral(" - ") + DateText(r.maxMese),
                             ReportFont::normal(7)));
        b.add(ReportText::at({90, 0, 22, 5}, CommissionAmountText(r.matured), ReportFont::normal(8), right));
        b.add(ReportText::at({112, 0, 22, 5}, CommissionAmountText(r.paid), ReportFont::normal(8), right));
        b.add(ReportText::at({134, 0, 22, 5}, CommissionAmountText(r.residue), ReportFont::bolded(8), right));
        b.add(ReportText::at({156, 0, 12, 5}, QString::number(r.id), ReportFont::normal(8), right));
        b.add(ReportText::at({170, 0, 20, 5}, r.role, ReportFont::normal(7)));
        b.add(ReportText::at({0, 5, 90, 5}, r.email + QStringLiteral("  ") + r.citta, ReportFont::normal(7)));
        b.add(ReportText::at({90, 5, 100, 5}, r.tipoAccredito, ReportFont::normal(7)));
        b.add(ReportText::at({0, 10, 110, 5}, r.infoBanca, ReportFont::normal(7)));
        b.add(ReportText::at({110, 10, 80, 5}, r.infoCarta, ReportFont::normal(7)));
        doc.detail.push_back(std::move(b));
    }
    doc.summary.height = 8;
    doc.summary.add(ReportText::at({0, 2, 190, 5}, QStringLiteral("<FINE>"), ReportFont::bolded(8),
                                   int(Qt::AlignHCenter | Qt::AlignVCenter)));
    return doc;
}

} // namespace quarvo
