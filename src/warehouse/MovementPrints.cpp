/*
 * Builds the printed listing of stock movements and previews it. The movements are read once per
 * printout, with the statement that fits the kind, and the rows then go to a function that lays
 * out the page: the header from top to bottom, one detail band per row, the footers last. The
 * balance column is summed while the rows go by, so it depends on the order in which they arrive.
 * Positions are in millimetres, and the header's height follows from the number of heading lines
 * the kind prints.
 */
#include "warehouse/MovementPrints.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include <QHash>

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

// Qt needs the vertical flag as well: with the right flag alone the text would sit at the top of
// its box.
const int Right = int(Qt::AlignRight | Qt::AlignVCenter);

// Joins the configured credit text and version, and adds the maker after a blank when one is set:
// "Abc" and "1.2" without a maker give "Abc Vers.1.2".
QString creditLine() {
    const ProgramSettings& s = Settings();
    QString line = s.ReportCreditText.trimmed() + S(" Vers.") + s.VersionNumber.trimmed();
    if (!s.ReportCreditMaker.trimmed().isEmpty()) line += QLatin1Char(' ') + s.ReportCreditMaker.trimmed();
    return line;
}

// Trimmed because the values are also compared and joined into keys: a code padded with blanks
// would not equal MainWarehouseCode.
QString text(const db::Row& r, const char* column) {
    return r.text(QLatin1String(column)).trimmed();
}

// Left edges of the columns; a column is as wide as the distance to the next edge, and `end`
// closes the last one. In portrait `article` and `warehouse` are both 125, so the article column
// has no width and the reference runs from 65 to 125.
struct Columns {
    double date, document, reference, article, warehouse, quantity, balance, end;
};

} // namespace

ReportDocument MovementReport(MovementReportKind kind, const MovementReportHeading& h,
                              const std::vector<db::Row>& rows) {
    const bool supplier = kind == MovementReportKind::SupplierArticles;
    ReportDocument doc;
    if (supplier) {
        doc.pageWidthMm = 297;
        doc.pageHeightMm = 210;
    }
    // Taken after the page size is set, as the title, the rule and the last column reach to this
    // width.
    const double width = doc.contentWidthMm();
    const QString title = kind == MovementReportKind::ByParty       ? S("Stampa Movimenti di Magazzino")
                          : kind == MovementReportKind::ByWarehouse ? S("Stampa Movimenti per Magazzino")
                                                                    : S("Stampa movimenti di magazzino");
    doc.name = title;
    const QString warehouse = h.warehouse.trimmed().isEmpty() ? S("TUTTI") : h.warehouse.trimmed();

    ReportBand& p = doc.pageHeader;
    p.add(ReportText::at({0, 0, 40, 5}, S("Data: ") + DateText(Clock::today()), ReportFont::normal(8)));
    p.add(ReportText::at({40, 0, 60, 5}, Settings().VersionText, ReportFont::normal(8)));
    p.add(ReportText::at({0, 5, width, 7}, title, ReportFont::bolded(12), int(Qt::AlignCenter)));
    p.add(ReportText::at({width - 30, 0, 30, 5}, S("Pag. ") + ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), Right));
    p.add(ReportText::at({0, 12, width, 5}, h.kindText, ReportFont::bolded(9)));
    // Next free line of the header: the kind text above ends at 12 + 5. Four heading lines bring
    // it to 37 and the gap below them to 38; the rule then lies at 43.5 and the band is 45 high.
    // The by-warehouse kind has three heading lines, so its band is 40 high.
    double y = 17;
    const auto line = [&](const QString& caption, const QString& value) {
        p.add(ReportText::at({0, y, 30, 5}, caption, ReportFont::bolded(8)));
        p.add(ReportText::at({30, y, width - 30, 5}, value, ReportFont::normal(8)));
        y += 5;
    };
    // A blank article code leaves the value empty: neither the separating blanks nor the
    // description are printed.
    const QString article =
        h.article.trimmed().isEmpty() ? QString() : h.article.trimmed() + S("  ") + h.description.trimmed();
    const QString party = h.party.trimmed() + S("  ") + h.partyName.trimmed();
    // The dates: since the last inventory only its date; else the period.
    const auto dates = [&] {
        if (h.sinceLastInventory) {
            line(S("Da Ult.Invent."), DateToSqlText(h.inventoryDate));
        } else if (supplier) {
            line(S("Da/a data"), DateToSqlText(h.from) + S("  ") + DateToSqlText(h.to));
        } else {
            // Two captions share this heading line, so `line` cannot draw it and `y` is moved by
            // hand, once for the four texts.
            p.add(ReportText::at({0, y, 30, 5}, S("Da Data Movim."), ReportFont::bolded(8)));
            p.add(ReportText::at({30, y, 30, 5}, DateToSqlText(h.from), ReportFont::normal(8)));
            p.add(ReportText::at({65, y, 30, 5}, S("A Data Movim."), ReportFont::bolded(8)));
            p.add(ReportText::at({95, y, 30, 5}, DateToSqlText(h.to), ReportFont::normal(8)));
            y += 5;
        }
    };
    switch (kind) {
    case MovementReportKind::ByParty:
        line(S("Cliente"), party);
        line(S("Articolo"), article);
        dates();
        line(S("Magazzino "), warehouse);
        break;
    case MovementReportKind::ByWarehouse:
        line(S("Articolo"), article);
        dates();
        line(S("Magazzino"), warehouse);
        break;
    case MovementReportKind::SupplierArticles:
        line(S("Fornitore"), party);
        line(S("Articolo"), article);
        line(S("Magazzino "), warehouse);
        dates();
        break;
    }
    y += 1;
    // Column positions: the supplier's report has the article between the document and the
    // warehouse.
    const Columns c = supplier ? Columns{0, 20, 65, 135, 205, 230, 255, width}
                               : Columns{0, 20, 65, 125, 125, 150, 170, width};
    const ReportFont head = ReportFont::bolded(8);
    p.add(ReportText::at({c.date, y, c.document - c.date, 5}, S("Data Reg. "), head));
    p.add(ReportText::at({c.document, y, c.reference - c.document, 5}, S("Documento"), head));
    p.add(
        ReportText::at({c.reference, y, c.article - c.reference, 5}, S("Tipo/numero/data documento"), head));
    // In portrait this column has no width, so its heading and its cells are left out.
    if (supplier) p.add(ReportText::at({c.article, y, c.warehouse - c.article, 5}, S("Articolo"), head));
    p.add(ReportText::at({c.warehouse, y, c.quantity - c.warehouse, 5}, S("Magazzino "), head));
    p.add(ReportText::at({c.quantity, y, c.balance - c.quantity, 5}, S("Qta"), head, Right));
    p.add(ReportText::at({c.balance, y, c.end - c.balance, 5}, supplier ? S("SD") : S("Saldo"), head, Right));
    p.add(report::ReportLine({0, y + 5.5}, {width, y + 5.5}));
    p.height = y + 7;

    // The running balance: the party and warehouse reports count every line of the chosen
    // warehouse, or of the main one when none is chosen; the supplier's report keeps one per
    // article and warehouse, every line counting.
    const bool filtered = !h.warehouse.trimmed().isEmpty();
    // The quantities carry their sign, so plain addition serves loads and unloads alike.
    Decimal running;
    QHash<QString, Decimal> perWarehouse;
    const ReportFont font = ReportFont::normal(8);
    for (const db::Row& r : rows) {
        const QString mag = text(r, "DM_CODICE_MAG");
        const Decimal qty = r.decimal(QStringLiteral("DM_QTA"));
        QString balance;
        if (supplier) {
            // The line break keeps the two parts of the key apart, so that article "A1" in
            // warehouse "2" and article "A" in warehouse "12" have separate sums. The reference
            // updates the stored sum in place, and a new key starts from 0.
            Decimal& b = perWarehouse[text(r, "DM_CODICE_ART") + QLatin1Char('\n') + mag];
            b += qty;
            balance = b.toString(2);
        } else if (filtered || mag == MainWarehouseCode) {
            // With a warehouse chosen its code is not tested here: the rows are taken to be of
            // that warehouse already. Without one, +10 in the main warehouse, +3 in another and -4
            // in the main one print 10.00, an empty balance and 6.00.
            running += qty;
            balance = running.toString(2);
        }
        // The cells are 4.5 high in a band of 5, and the longer texts end 1 before the next
        // column, so that neighbours do not touch.
        ReportBand b(5);
        b.add(ReportText::at({c.date, 0, c.document - c.date, 4.5},
                             DateText(r.date(QStringLiteral("DM_DATA_REG"))), font));
        b.add(
            ReportText::at({c.document, 0, c.reference - c.document - 1, 4.5}, text(r, "DESCRIZIONE"), font));
        b.add(ReportText::at({c.reference, 0, c.article - c.reference - 1, 4.5},
                             text(r, "DM_TIPO_DOC") + QLatin1Char(' ') + text(r, "DM_NUM_DOC") +
                                 QLatin1Char(' ') + DateText(r.date(QStringLiteral("DM_DATA_DOC"))),
                             font));
        if (supplier)
            b.add(ReportText::at({c.article, 0, c.warehouse - c.article - 1, 4.5},
                                 text(r, "DM_CODICE_ART") + QLatin1Char(' ') + text(r, "DESCART"), font));
        b.add(ReportText::at({c.warehouse, 0, c.quantity - c.warehouse, 4.5}, mag, font));
        b.add(ReportText::at({c.quantity, 0, c.balance - c.quantity, 4.5}, qty.toString(2), font, Right));
        b.add(ReportText::at({c.balance, 0, c.end - c.balance, 4.5}, balance, font, Right));
        doc.detail.push_back(std::move(b));
    }

    report::SetListingFooter(doc, S("<FINE>"),
                             kind == MovementReportKind::ByParty ? S("<CONTINUA>") : S("<Segue..>"));
    // The last page has a footer of its own, so the credit line goes into both.
    if (kind == MovementReportKind::ByParty)
        for (ReportBand* f : {&doc.pageFooter, &doc.lastPageFooter})
            f->add(ReportText::at({0, 1, 70, 5}, creditLine(), ReportFont::normal(7)));
    return doc;
}

bool PrintMovements(DataModule& dm, MovementReportKind kind, const MovementSelection& selection,
                    const MovementReportHeading& heading) {
    // A copy, since the by-warehouse kind drops the party from the conditions; the party kind
    // stays in them.
    MovementSelection s = selection;
    if (kind == MovementReportKind::ByWarehouse) s.party.clear();
    const db::SqlFragment q =
        kind == MovementReportKind::SupplierArticles ? SupplierMovementListQuery(s) : MovementListQuery(s);
    std::vector<db::Row> rows;
    try {
        rows = dm.ReadRows(q.sql, q.params);
    } catch (const db::DbError& e) {
        // A failed read ends here. A read that gives no rows goes on, and the preview then has no
        // detail lines.
        Messages::error(S("Errore in stampa:") + e.message());
        return false;
    }
    return report::PreviewReport(MovementReport(kind, heading, rows));
}

} // namespace quarvo
