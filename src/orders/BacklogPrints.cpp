/*
 * Prints the order lines still open, either as a flat list with the date on each line or grouped
 * by customer and delivery date. The two public functions pass a ready statement to print, which
 * reads the lines, reads the reminders already recorded in FORSOL and opens the preview.
 * OpenLinesReport turns those rows into bands in a single pass and makes no database call.
 * Reminders and order lines are matched through ReminderKey, the text both sides are reduced to.
 * The grouped layout compares neighbouring rows, so it depends on the order that BacklogPrintOrder
 * imposes.
 */
#include "orders/BacklogPrints.h"

#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

// Quantities are printed with a decimal comma: 12.5 becomes 12,5.
QString qty(const Decimal& v) {
    return v.normalized().toString().replace(u'.', u',');
}

const int Right = int(Qt::AlignRight | Qt::AlignVCenter);

ReportFont mono(double size = 8) {
    return ReportFont::mono(size);
}

// The delivery date, on grey for a reminded line.
void addDate(ReportBand& b, const QRectF& rect, const QDate& date, bool reminded) {
    // The box is added before the text so that the date is written over the grey.
    if (reminded) b.add(report::ReportBox(rect, 0, QColor(0xC0, 0xC0, 0xC0)));
    b.add(ReportText::at(rect, DateText(date), mono()));
}

} // namespace

// Cuts the statement at its first ORDER BY, in upper or lower case, and appends the order the
// grouping needs. "select ... order by x" becomes "select ... ORDER BY
// fdord.c_clifor,fdord.dataConsegna". The statement must therefore use the alias fdord, and what
// follows its ORDER BY is lost; a parameter placed there would no longer match the bound values.
QString BacklogPrintOrder(const QString& statement) {
    const qsizetype at = statement.toUpper().indexOf(S("ORDER BY"));
    const QString head = at >= 0 ? statement.left(at) : statement;
    return head + S(" ORDER BY fdord.c_clifor,fdord.dataConsegna");
}

OpenLinesReport::OpenLinesReport(std::vector<db::Row> rows, QSet<QString> reminded, BacklogHeading heading,
                                 bool byCustomer)
    : rows_(std::move(rows)), reminded_(std::move(reminded)), heading_(std::move(heading)),
      byCustomer_(byCustomer) {}

// Joins type, customer, document date, number and line progressive into one text, for example
// O|C001|2024-03-05|12|3. The texts are trimmed so that padding in one table does not prevent a
// match with the other. Both the reminders and the order lines must go through here; a change of
// format then applies to both.
QString OpenLinesReport::ReminderKey(const db::Row& r) {
    return r.text(S("TIPO")).trimmed() + u'|' + r.text(S("C_CLIFOR")).trimmed() + u'|' +
           r.date(S("D_DOCUMENTO")).toString(Qt::ISODate) + u'|' + r.text(S("N_DOCUMENTO")).trimmed() + u'|' +
           QString::number(r.integer(S("PROGRESSIVO")));
}

// Walks the rows once and adds heading, line and footer bands in printing order. When grouped by
// customer, the rows must already be sorted by customer and then delivery date; otherwise the same
// heading would appear several times.
ReportDocument OpenLinesReport::build() const {
    ReportDocument doc;
    const QString title = byCustomer_ ? S("ORDINI INEVASI X DATA/CLIENTE") : S("ORDINI INEVASI ");
    doc.name = title.trimmed();
    ReportBand& h = doc.pageHeader;
    h.height = 30;
    h.add(ReportText::at({0, 0, 100, 5}, heading_.versionText, ReportFont::normal(8)));
    h.add(ReportText::at({120, 0, 70, 5},
                         S("Data: ") + DateText(heading_.printed) + S("   Pag. ") +
                             ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), Right));
    h.add(ReportText::at({0, 6, 190, 7}, title, ReportFont::bolded(12)));
    h.add(ReportText::at({0, 14, 95, 5}, S("Cliente ") + heading_.customerText, mono()));
    h.add(ReportText::at({95, 14, 95, 5}, S("Articolo ") + heading_.articleText, mono()));
    h.add(ReportText::at({0, 19, 190, 5},
                         S("Da Data Consegna ") + DateText(heading_.from) + S("  a Data Consegna ") +
                             DateText(heading_.to),
                         mono()));
    // The heading is a single text whose blanks place the words over the columns, so moving or
    // resizing a column below means respacing it here.
    const QString columns =
        byCustomer_ ? S("Articolo               Qta Ric.   Cons.     Res.  Descrizione / Numero/data "
                        "ordine / Vs.Riferimento / Ns.Riferimento")
                    : S("Data cons. Articolo        Qt.Ric. Cons.   Res.  Descrizione / Cod.Cliente / "
                        "Numero/data ordine / Vs.Riferimento / Ns.Riferimento");
    h.add(ReportText::at({0, 25, 190, 5}, columns, mono(7)));
    h.add(report::ReportLine({0, 29.5}, {190, 29.5}));

    // The flat layout shifts its columns by 20 to make room for the date, which takes 19. The
    // description gives up the same amount: it runs from 90 for 100 or from 110 for 80, and ends
    // at 190 either way.
    const double x0 = byCustomer_ ? 0 : 20;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const db::Row& r = rows_[i];
        const bool reminded = reminded_.contains(ReminderKey(r));
        const QString customer = r.text(S("C_CLIFOR")).trimmed();
        const QDate delivery = r.date(S("DATACONSEGNA"));
        if (byCustomer_) {
            // The test on i comes first because the first row has no predecessor to read.
            const bool newCustomer = i == 0 || rows_[i - 1].text(S("C_CLIFOR")).trimmed() != customer;
            if (newCustomer) {
                ReportBand g(6, ReportBand::Kind::GroupHeader);
                // Asks for the heading to stay with the band after it, so that a page does not end
                // on a customer's name alone.
                g.keepWithNext = true;
                g.add(ReportText::at({0, 0, 190, 6},
                                     S("Cliente: ") + customer + S("  ") +
                                         r.text(S("RAGIONESOCIALE")).trimmed(),
                                     ReportFont::bolded(9)));
                doc.detail.push_back(std::move(g));
            }
            // A new customer gets a date heading even when the date equals that of the previous
            // customer's last line. Since newCustomer is true for the first row, rows_[i - 1] is
            // not read there.
            if (newCustomer || rows_[i - 1].date(S("DATACONSEGNA")) != delivery) {
                ReportBand g(5, ReportBand::Kind::GroupHeader);
                g.keepWithNext = true;
                g.add(ReportText::at({0, 0, 20, 5}, S("Data cons."), mono()));
                addDate(g, {20, 0, 20, 5}, delivery, reminded);
                doc.detail.push_back(std::move(g));
            }
        }
        // The height holds two lines of 4.5: quantities and description above, document references
        // below.
        ReportBand b(9);
        if (!byCustomer_) addDate(b, {0, 0, 19, 4.5}, delivery, reminded);
        const Decimal ordered = r.decimal(S("QTA"));
        const Decimal delivered = r.decimal(S("QTACONS"));
        b.add(ReportText::at({x0, 0, 40, 4.5}, r.text(S("CODART")).trimmed(), mono()));
        b.add(ReportText::at({x0 + 40, 0, 16, 4.5}, qty(ordered), mono(), Right));
        b.add(ReportText::at({x0 + 56, 0, 16, 4.5}, qty(delivered), mono(), Right));
        // The remainder is computed here, not read: 10 ordered and 4 delivered print 6, and a
        // delivery above the order prints a negative number.
        b.add(ReportText::at({x0 + 72, 0, 16, 4.5}, qty(ordered - delivered), mono(), Right));
        b.add(ReportText::at({x0 + 90, 0, 100 - x0, 4.5}, r.text(S("DESCART")).trimmed(), mono()));
        // The customer code is added just in the flat layout; in the other one the group heading
        // already shows it.
        QString refs = byCustomer_ ? QString() : customer + S("  ");
        refs += r.text(S("N_DOCUMENTO")).trimmed() + S(" / ") + DateText(r.date(S("D_DOCUMENTO"))) + S("  ") +
                r.text(S("VS_RIFERIMENTO")).trimmed() + S("  ") + r.text(S("NS_RIFERIMENTO")).trimmed();
        b.add(ReportText::at({x0, 4.5, 190 - x0, 4.5}, refs, mono(7)));
        doc.detail.push_back(std::move(b));
        // Closes the group with a line after its last row. The end of the list is tested first, so
        // the next row is read only when there is one.
        if (byCustomer_ &&
            (i + 1 == rows_.size() || rows_[i + 1].text(S("C_CLIFOR")).trimmed() != customer)) {
            ReportBand f(2, ReportBand::Kind::GroupFooter);
            f.add(report::ReportLine({0, 1}, {190, 1}));
            doc.detail.push_back(std::move(f));
        }
    }
    report::SetListingFooter(doc, S("< FINE >"), S("< Segue..>"));
    return doc;
}

namespace {

// Reads the open lines and the reminders, then hands both to the report. The whole of FORSOL is
// loaded into a set first, so marking a line costs a lookup in memory and not a query per line;
// repeated reminders of one line count once.
void print(DataModule& dm, const BacklogHeading& heading, const QString& sql, const db::Params& params,
           bool byCustomer) {
    std::vector<db::Row> rows = dm.ReadRows(sql, params);
    QSet<QString> reminded;
    // The aliases give the SO_ columns the names ReminderKey reads, and are needed for the keys to
    // match.
    for (const db::Row& m :
         dm.ReadRows(S("select SO_TIPO as TIPO, SO_C_CLIFOR as C_CLIFOR, SO_D_DOCUMENTO as "
                       "D_DOCUMENTO, SO_N_DOCUMENTO as N_DOCUMENTO, SO_PROGRESSIVO as "
                       "PROGRESSIVO from FORSOL")))
        reminded.insert(OpenLinesReport::ReminderKey(m));
    report::PreviewReport(OpenLinesReport(std::move(rows), std::move(reminded), heading, byCustomer).build());
}

} // namespace

// Keeps the statement's own order, since the flat layout has no groups that depend on it.
void PrintOpenLines(DataModule& dm, const BacklogHeading& heading, const db::SqlFragment& statement) {
    print(dm, heading, statement.sql, statement.params, false);
}

void PrintOpenLinesByCustomer(DataModule& dm, const BacklogHeading& heading,
                              const db::SqlFragment& statement) {
    // The order is replaced because the grouping relies on it, while the parameters are passed on
    // unchanged.
    print(dm, heading, BacklogPrintOrder(statement.sql), statement.params, true);
}

} // namespace quarvo
