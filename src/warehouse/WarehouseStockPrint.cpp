/*
 * Prints the stock list as a landscape report. PrintGiacenze takes the statement from
 * BuildWarehouseStockQuery, wraps it to add the standard cost and reads the rows;
 * MakeWarehouseStockHeading then turns the selection into header texts, and WarehouseStockReport
 * lays out texts and rows. The layout step gets no DataModule and works on values already read.
 * Database errors from the rows and from the heading's lookups are caught in PrintGiacenze, so
 * other callers of the heading function have to expect them.
 */
#include "warehouse/WarehouseStockPrint.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/ProductClasses.h"
#include "articles/Warehouses.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

const int Right = int(Qt::AlignRight | Qt::AlignVCenter);
const QString All = QStringLiteral("TUTTI");

// Text "X", version "2.1" and maker "Y" give "X Vers.2.1 Y"; a blank maker drops out together with
// its space.
QString creditLine() {
    const ProgramSettings& s = Settings();
    QString line = s.ReportCreditText.trimmed() + S(" Vers.") + s.VersionNumber.trimmed();
    if (!s.ReportCreditMaker.trimmed().isEmpty()) line += QLatin1Char(' ') + s.ReportCreditMaker.trimmed();
    return line;
}

// Any other type gives an empty text; "T" is dealt with by the caller.
QString typeWord(const QString& type) {
    if (type == QLatin1String("I")) return S("INTERNO");
    if (type == QLatin1String("F")) return S("FORNITORE");
    if (type == QLatin1String("C")) return S("CLIENTE");
    return {};
}

// An article that is not found gives an empty text, so the header shows its code alone.
QString description(DataModule& dm, const QString& article) {
    const std::optional<QString> d = GetDescArt(dm, article);
    return d ? d->trimmed() : QString();
}

QString amount(const Decimal& v, int decimals = 2) {
    return FormatNumberIt(v, 0, decimals);
}

// Minimum stock and shortfall are printed only when above 0.
QString positive(const db::Row& r, const char* column) {
    // The shortfall is minimum less quantity and goes below zero when stock is ample: minimum 10
    // with 25 in stock is -15 and prints blank, with 4 in stock it prints 6.
    const Decimal v = r.decimal(QLatin1String(column));
    return v > Decimal() ? amount(v) : QString();
}

} // namespace

// Fields that no branch fills stay empty and print as blanks. The selection is not checked here;
// PrintGiacenze has passed it through the query builder first.
WarehouseStockHeading MakeWarehouseStockHeading(DataModule& dm, const WarehouseStockPrintInput& input) {
    const WarehouseStockSelection& s = input.selection;
    WarehouseStockHeading h;
    const QString type = s.type.trimmed();
    h.plant = s.plant.trimmed();
    // For "T" only the grouped layout says TUTTI; the layout per warehouse leaves the type blank.
    h.typeText = type == QLatin1String("T") ? (s.grouped ? All : QString()) : typeWord(type);
    if (s.grouped)
        h.firm = Settings().VersionText;
    else
        h.firm = DittaRec().RagioneSociale.trimmed();

    const QString productClass = s.productClass.trimmed();
    const QString subClass = s.subClass.trimmed();
    h.productClass = productClass.isEmpty() ? S("TUTTE") : productClass;
    // A subclass without a class reads TUTTE, matching the query, which ignores it in that case.
    h.subClass = productClass.isEmpty() || subClass.isEmpty() ? S("TUTTE") : subClass;
    if (!productClass.isEmpty()) {
        if (const auto c = GetClasse(dm, productClass)) h.classDescription = c->Descrizione.trimmed();
        if (!subClass.isEmpty())
            if (const auto c = GetSottoClasse(dm, productClass, subClass))
                h.subClassDescription = c->Descrizione.trimmed();
    }

    // Only the counts are compared, so warehouseCount must come from the same list the warehouses
    // were ticked in. Four ticked out of four print TUTTI; two out of four print their codes, each
    // after a space.
    if (int(s.warehouses.size()) == input.warehouseCount) {
        h.warehouses = All;
    } else {
        for (const SelectedWarehouse& w : s.warehouses)
            h.warehouses += QLatin1Char(' ') + w.code.trimmed();
    }
    // Goes by the number ticked, not by the text above: when the list offered a single warehouse,
    // the header shows TUTTI and still describes it.
    if (s.warehouses.size() == 1) {
        const SelectedWarehouse& w = s.warehouses.front();
        // When the selection covers all types, the ticked warehouse's own type decides where its
        // name is looked up.
        const QString kind = type == QLatin1String("T") ? w.type.trimmed() : type;
        if (kind == QLatin1String("I") || kind == QLatin1String("E")) {
            if (const auto m = GetMagazzino(dm, h.plant, w.code.trimmed(), kind))
                h.warehouseDescription = m->TG_DESCR.trimmed();
        } else if (kind == QLatin1String("C") || kind == QLatin1String("F")) {
            // For types C and F the warehouse code serves as the customer or supplier code, and
            // the description is that partner's name, or empty if there is none.
            QString code = w.code.trimmed();
            const std::optional<QString> name = kind == QLatin1String("C")
                                                    ? customers::GetRagioneSociale(dm, code)
                                                    : suppliers::GetRagioneSociale(dm, code);
            h.warehouseDescription = name ? name->trimmed() : QString();
        }
    }

    switch (s.level) {
    case StockLevelFilter::Positive:
        h.level = S("(Solo giacenza > 0)");
        break;
    case StockLevelFilter::NotPositive:
        h.level = S("Solo giacenza <= 0)");
        break;
    case StockLevelFilter::Any:
        break;
    }
    if (s.underMinimumOnly) h.level = S("(Solo articoli sottoscorta)") + h.level + S(")");

    if (s.allArticleTypes) {
        h.articleTypes = All;
    } else {
        QStringList quoted;
        // Types A and B come out as "A","B", quotes included.
        for (const QString& t : s.articleTypes)
            quoted << QLatin1Char('"') + t + QLatin1Char('"');
        h.articleTypes = quoted.join(QLatin1Char(','));
    }

    const QString from = s.fromArticle.trimmed();
    const QString to = s.toArticle.trimmed();
    // A range with one end missing is refused by the query builder, so on the way through
    // PrintGiacenze the other branch has both codes.
    if (from.isEmpty() && to.isEmpty()) {
        h.fromArticle = h.toArticle = All;
    } else {
        h.fromArticle = from;
        h.toArticle = to;
        h.fromDescription = description(dm, from);
        h.toDescription = description(dm, to);
    }
    return h;
}

// The rows must carry COSTO besides the list's columns. No totals are worked out: each row becomes
// one detail band, between a header and a footer that repeat on the pages.
ReportDocument WarehouseStockReport(const WarehouseStockHeading& h, bool grouped,
                                    const std::vector<db::Row>& rows) {
    ReportDocument doc;
    doc.name = S("STAMPA GIACENZE");
    // The page size is set before contentWidthMm() is asked, as the header positions are worked
    // out from that width.
    doc.pageWidthMm = 297;
    doc.pageHeightMm = 210;
    const double width = doc.contentWidthMm();
    ReportBand& p = doc.pageHeader;
    const ReportFont caption = ReportFont::bolded(8);
    const ReportFont value = ReportFont::normal(8);
    p.add(ReportText::at({0, 0, 12, 5}, S("Data"), caption));
    p.add(ReportText::at({12, 0, 30, 5}, DateText(Clock::today()), value));
    // Leaves 60 mm free on both sides, which keeps the title centred on the page and clear of the
    // date and the page number.
    p.add(ReportText::at({60, 0, width - 120, 7}, S("STAMPA GIACENZE"), ReportFont::bolded(12),
                         int(Qt::AlignCenter)));
    p.add(
        ReportText::at({width - 40, 0, 40, 5}, S("Pag. ") + ReportDocument::pageNumberToken(), value, Right));
    p.add(ReportText::at({0, 7, width, 5}, h.firm, ReportFont::bolded(9)));
    // The value starts where its caption ends. For the warehouse type the caption runs from 65 to
    // 83 and the value from 83 to 113, 2 mm short of the next pair at 115.
    const auto pair = [&](double x, double y, double captionWidth, double valueWidth, const QString& title,
                          const QString& text) {
        p.add(ReportText::at({x, y, captionWidth, 5}, title, caption));
        p.add(ReportText::at({x + captionWidth, y, valueWidth, 5}, text, value));
    };
    pair(0, 13, 22, 40, S("Stabilimento"), h.plant);
    pair(65, 13, 18, 30, S("Tipo mag."), h.typeText);
    pair(115, 13, 22, 60, grouped ? S("Magazzino") : S("Magazzini:"), h.warehouses);
    p.add(ReportText::at({200, 13, width - 200, 5}, h.warehouseDescription, value));
    pair(0, 18, 22, 40, S("Tipi art."), h.articleTypes);
    // Trimming removes the two separating spaces when there is no description.
    pair(65, 18, 22, 80, S("Classe Prod."), (h.productClass + S("  ") + h.classDescription).trimmed());
    // 192 is 170 + 22, the end of the caption, so the value takes the rest of the line; 157 for
    // the last article is 135 + 22 in the same way.
    pair(170, 18, 22, width - 192, S("Sottoclasse"),
         (h.subClass + S("  ") + h.subClassDescription).trimmed());
    pair(0, 23, 22, 110, S("Da Articolo"), (h.fromArticle + S("  ") + h.fromDescription).trimmed());
    pair(135, 23, 22, width - 157, S("Ad Articolo"), (h.toArticle + S("  ") + h.toDescription).trimmed());
    p.add(ReportText::at({0, 28, width, 5}, h.level, caption));

    using Column = report::ReportColumn;
    // Heading, left edge, width, and a flag that is true for the numeric columns. Each column
    // begins where the one before it ends and both layouts finish at 277 mm (239 + 38, 267 + 10),
    // so widening one means moving all those to its right.
    const std::vector<Column> columns =
        grouped ? std::vector<Column>{{"Codice/descrizione articolo", 0, 130, false},
                                      {"UM", 130, 12, false},
                                      {"Qta Giac.", 142, 25, true},
                                      {"Scorta Mn.", 167, 22, true},
                                      {"Scoperto", 189, 22, true},
                                      {"Costo", 211, 28, true},
                                      {"Tot.Costo", 239, 38, true}}
                : std::vector<Column>{{"Codice/Descrizione magazzino", 0, 60, false},
                                      {"Codice/Descrizione articolo", 60, 95, false},
                                      {"Qt.Giac.", 155, 22, true},
                                      {"Costo", 177, 24, true},
                                      {"Tot.Costo", 201, 28, true},
                                      {"Scort.Min.", 229, 18, true},
                                      {"Scoperto", 247, 18, true},
                                      {"UM", 267, 10, false}};
    report::AddColumnHeadings(p, columns, 34, 5, caption);
    // The headings start at 34 and are 5 high, the rule follows at 39.5, and the band ends at 41
    // to keep the first row off the rule.
    p.add(report::ReportLine({0, 39.5}, {width, 39.5}));
    p.height = 41;

    for (const db::Row& r : rows) {
        const Decimal qty = r.decimal(QStringLiteral("SA_QTA_GIAC"));
        const Decimal cost = r.decimal(QStringLiteral("COSTO"));
        // The positions here, 0 for the warehouse to 7 for the value, are what the order lists
        // below refer to; a new text belongs at the end, or those numbers shift. The value is
        // computed from the cost as read, not from its four printed decimals: 0.00125 on 1000
        // pieces is 1.25.
        const QString texts[] = {
            r.text(QStringLiteral("SA_CODICE_MAG")).trimmed() + S("  ") +
                r.text(QStringLiteral("TG_DESCR")).trimmed(),
            r.text(QStringLiteral("SA_CODICE_ART")).trimmed() + S("  ") +
                r.text(QStringLiteral("DESCART")).trimmed(),
            r.text(QStringLiteral("UMTEC")).trimmed(),
            amount(qty),
            positive(r, "MINSCORTA"),
            positive(r, "SCOPERTO"),
            amount(cost, 4),
            amount(cost * qty),
        };
        // The texts in each layout's column order.
        const std::vector<int> order =
            grouped ? std::vector<int>{1, 2, 3, 4, 5, 6, 7} : std::vector<int>{0, 1, 3, 6, 7, 4, 5, 2};
        // One line of text fits in 5 mm. The band grows to 9 when the article text is wider than
        // its column less 1 mm, that is 129 mm grouped and 94 mm per warehouse.
        ReportBand b(5);
        // Walks the columns and the order list in step, so both need the same length: 7 entries
        // grouped, 8 per warehouse.
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const bool article = order[i] == 1;
            // One millimetre is kept free between columns. The article box is always 9 mm high and
            // wraps, even where the band stays at 5.
            const QRectF rect{c.left, 0, c.width - 1, article ? 9.0 : 4.5};
            b.add(article ? ReportText::at(rect, texts[order[i]], ReportFont::normal(8),
                                           int(Qt::AlignLeft | Qt::AlignTop), true)
                          : ReportText::at(rect, texts[order[i]], ReportFont::normal(8), c.alignment()));
        }
        // A long description takes a second line.
        if (report::TextWidthMm(texts[1], ReportFont::normal(8)) > columns[grouped ? 0 : 1].width - 1)
            b.height = 9;
        doc.detail.push_back(std::move(b));
    }

    report::SetListingFooter(doc, S("<FINE>"), S("<CONTINUA>"));
    // The last page has a footer band of its own, so the credit line must be added to both.
    for (ReportBand* f : {&doc.pageFooter, &doc.lastPageFooter})
        f->add(ReportText::at({0, 1, 90, 5}, creditLine(), ReportFont::normal(7)));
    return doc;
}

// The result alone does not tell why nothing was printed: a refused selection and an empty list
// return false without a message, while a failed read or print has already shown one.
bool PrintGiacenze(DataModule& dm, const WarehouseStockPrintInput& input, bool preview) {
    const WarehouseStockQuery q = BuildWarehouseStockQuery(input.selection);
    if (!q.refusal.isEmpty()) return false;
    // The list's statement, its order kept outside, with each article's standard cost.
    QString list = q.sql.sql;
    // Searched from the end, so that only the closing clause is found. "select ... order by 1, 2,
    // 3" splits into the bare select, which can stand as a subquery, and " order by 1, 2, 3".
    const qsizetype order = list.lastIndexOf(S(" order by "));
    const QString orderBy = order >= 0 ? list.mid(order) : QString();
    if (order >= 0) list.truncate(order);
    // The list's columns come first in the outer select, so the positions in the moved clause
    // still mean the same columns. The left join keeps a row even if no master row matches, and a
    // missing price counts as 0.
    const QString sql = S("select p.*, coalesce(c.pz_std, 0) as costo from (") + list +
                        S(") p left join fart2 c on c.codart = p.sa_codice_art") + orderBy;
    std::vector<db::Row> rows;
    WarehouseStockHeading heading;
    try {
        // The wrapping adds no placeholders, so the list's parameters fit unchanged.
        rows = dm.ReadRows(sql, q.sql.params);
        if (rows.empty()) return false;
        // Inside the try because its lookups read the database too; it runs only once there is
        // something to print.
        heading = MakeWarehouseStockHeading(dm, input);
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non diponibile:") + e.message());
        return false;
    }
    const ReportDocument doc = WarehouseStockReport(heading, input.selection.grouped, rows);
    if (preview) return report::PreviewReport(doc);
    // An empty text means the print went through; anything else is the error to show.
    const QString failure = report::PrintReport(doc);
    if (failure.isEmpty()) return true;
    Messages::error(failure);
    return false;
}

} // namespace quarvo
