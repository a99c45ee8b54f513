/*
 * Builds two printed listings from the plan rows in FPPRODUZ: the sheet of orders with their
 * components, and the orders of a centre with their machine rows. Each report runs its query in
 * the constructor and keeps the result, so build() only lays out rows already in memory. The
 * sheet's query function folds joined rows into orders itself, while the centre's leaves one entry
 * per machine row and build() opens a new group when the order number changes. Both groupings
 * compare neighbouring rows, so they depend on the ORDER BY of their statements. Positions are
 * millimetres inside a band, measured against the content width of the page.
 */
#include "production/ProductionPlanPrints.h"

#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"
#include "production/CentreScheduler.h"

#include <algorithm>

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportLine;
using report::ReportText;

namespace {

// Seconds are printed because the range limits are compared to the full moment. An invalid date
// and time formats as an empty string in Qt, so a missing start or end leaves the cell blank.
QString momentText(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString qtyText(const Decimal& d) {
    return d.toString(2);
}

// Kept as a plain int so that it can stand in a conditional beside another alignment converted to
// int, as the column titles of the centre listing need.
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;

// The heading both prints share: date and page on the right, the firm's name under the title.
void heading(ReportDocument& doc, const QString& title, const QDateTime& from, const QDateTime& to) {
    // Cells on the right are placed back from this width (w - 55), so they follow the page size,
    // while the cells on the left have fixed positions.
    const double w = doc.contentWidthMm();
    const ReportFont label = ReportFont::normal(8);
    const ReportFont value = ReportFont::bolded(9);
    ReportBand& head = doc.pageHeader;
    // The closing rule sits at 29 mm and the texts added here end at 21 mm. The strip from 22 to
    // 27 mm stays free on purpose of the callers: each build() adds its own line there, with the
    // plan or the centre.
    head.height = 30;
    head.add(ReportText::at({0, 0, 130, 8}, title, ReportFont::bolded(13)));
    head.add(ReportText::at({w - 55, 0, 55, 5}, S("Data: ") + DateText(Clock::today()), label, Right));
    head.add(
        ReportText::at({w - 55, 5, 55, 5}, S("Pag. ") + ReportDocument::pageNumberToken(), label, Right));
    head.add(ReportText::at({0, 9, 130, 5}, DittaRec().RagioneSociale.trimmed(), value));
    head.add(ReportText::at({0, 16, 28, 5}, S("Da Data Prod.:"), label));
    head.add(ReportText::at({28, 16, 40, 5}, momentText(from), value));
    head.add(ReportText::at({75, 16, 28, 5}, S("A Data Prod.:"), label));
    head.add(ReportText::at({103, 16, 40, 5}, momentText(to), value));
    head.add(ReportLine({0, 29}, {w, 29}, 0.3));
}

} // namespace

std::vector<PlanSheetOrder> PlanSheetOrders(DataModule& dm, const QString& planCode, const QDateTime& from,
                                            const QDateTime& to) {
    std::vector<PlanSheetOrder> out;
    // The article is an inner join, so an order whose article is not in FART2 is left out of the
    // sheet. The components are outer joins: an article without any still gives one row, with a
    // null child code. COALESCE keeps orders whose settled mark is null, which a bare comparison
    // with 'S' would drop. BETWEEN includes both limits.
    const auto rows = dm.ReadRows(
        S("SELECT p.DP_CODART, a.DESCART, p.DP_DATA_INI, p.DP_QTA_RICHIESTA, p.DP_QTA_ESEGUITA, "
          "p.DP_QTA_SCARTATA, p.DP_PRIORITA, d.DB_CODICE_FIGLIO, d.DB_QTA_UTILIZZO, f.DESCART AS DESC_FIGLIO "
          "FROM FPPRODUZ p JOIN FART2 a ON a.CODART = p.DP_CODART "
          "LEFT OUTER JOIN DISBASE d ON d.DB_CODICE_PADRE = p.DP_CODART "
          "LEFT OUTER JOIN FART2 f ON f.CODART = d.DB_CODICE_FIGLIO "
          "WHERE p.DP_LINEA = ? AND COALESCE(p.DP_SALDATO, '') <> 'S' AND p.DP_DATA_INI BETWEEN ? AND ? "
          "ORDER BY p.DP_PRIORITA, d.DB_SEQUENZA, d.DB_CODICE_FIGLIO"),
        {planCode, from, to});
    for (const db::Row& r : rows) {
        const int priority = static_cast<int>(r.integer(S("DP_PRIORITA")));
        // A change of priority opens a new order, so within a plan the priority stands for the
        // order, and the sort by DP_PRIORITA must stay first. Rows with priorities 1, 1, 2 give
        // two orders, the first with two components.
        if (out.empty() || out.back().priority != priority) {
            PlanSheetOrder o;
            o.codArt = r.text(S("DP_CODART")).trimmed();
            o.descArt = r.text(S("DESCART")).trimmed();
            o.start = r.dateTime(S("DP_DATA_INI"));
            o.requested = r.decimal(S("DP_QTA_RICHIESTA"));
            o.executed = r.decimal(S("DP_QTA_ESEGUITA"));
            o.scrapped = r.decimal(S("DP_QTA_SCARTATA"));
            o.priority = priority;
            out.push_back(std::move(o));
        }
        // A null child code is the outer join's row for an article without components. Skipping it
        // leaves the list empty, which build() reads as the sign for the shorter band without
        // component headings.
        if (!r.isNull(S("DB_CODICE_FIGLIO")))
            out.back().components.push_back({r.text(S("DB_CODICE_FIGLIO")).trimmed(),
                                             r.text(S("DESC_FIGLIO")).trimmed(),
                                             r.decimal(S("DB_QTA_UTILIZZO"))});
    }
    return out;
}

// A database error leaves the constructor, so a report never exists without having read its rows.
// An empty result is no error: the sheet then has its heading and no order bands.
PlanSheetReport::PlanSheetReport(DataModule& dm, const QString& planKind, const QString& planCode,
                                 const QDateTime& from, const QDateTime& to)
    : kind_(planKind.trimmed()), code_(planCode.trimmed()), from_(from), to_(to),
      orders_(PlanSheetOrders(dm, planCode, from, to)) {}

report::ReportDocument PlanSheetReport::build() const {
    ReportDocument doc;
    doc.name = S("Stampa Piano produzione");
    const double w = doc.contentWidthMm();
    const ReportFont label = ReportFont::normal(8);
    const ReportFont value = ReportFont::bolded(9);
    heading(doc, S("Foglio di Produzione "), from_, to_);
    // Anything other than "CM" and "LM" is labelled as a machine, so a new kind of plan needs its
    // own case here.
    const QString planLabel = kind_ == QLatin1String("CM")   ? S("Centro lav.")
                              : kind_ == QLatin1String("LM") ? S("Linea Prod.")
                                                             : S("Macchina");
    doc.pageHeader.add(ReportText::at({0, 22, 25, 5}, planLabel, label));
    doc.pageHeader.add(ReportText::at({25, 22, 60, 5}, code_, value));

    // The description is as wide as the program's article descriptions, within the page.
    const double descWidth = std::min(80.0, std::max(30.0, Settings().DescArtWidth * 1.0));
    for (const PlanSheetOrder& o : orders_) {
        const Decimal toProduce = o.toProduce();
        // The 5 mm more make room for the component headings, which stand from 19 to 24 mm. The
        // rule under the band follows the height: at 26 mm with components, at 21 mm without.
        ReportBand g(o.components.empty() ? 22 : 27, ReportBand::Kind::GroupHeader);
        // The band is tied to the next one only when a component follows. Without components the
        // next band is another order, and tying them would chain unrelated orders together.
        g.keepWithNext = !o.components.empty();
        g.add(ReportText::at({0, 1, 40, 5}, S("Data/Ora Inizio Prod "), label));
        g.add(ReportText::at({40, 1, 45, 5}, momentText(o.start), value));
        g.add(ReportText::at({0, 7, 20, 5}, S("Articolo"), label));
        g.add(ReportText::at({20, 7, 45, 5}, o.codArt, value));
        // The setting serves twice: as the number of characters kept and, held between 30 and 80,
        // as the width in millimetres. A setting of 20 gives 20 characters in 30 mm, and 120 gives
        // 120 characters in 80 mm.
        g.add(ReportText::fitted({65, 7, descWidth, 5}, o.descArt.left(Settings().DescArtWidth),
                                 ReportFont::normal(9), 6));
        g.add(ReportText::at({0, 13, 25, 5}, S("Qta da Prod"), label));
        g.add(ReportText::at({25, 13, 25, 5}, qtyText(toProduce), value, Right));
        g.add(ReportText::at({60, 13, 20, 5}, S("Qta Eseg."), label));
        // Dots are printed here, not the executed quantity of the order, which enters the sheet
        // only through toProduce.
        g.add(ReportText::at({80, 13, 30, 5}, S("..........."), value));
        const double headings = 19;
        if (!o.components.empty()) {
            g.add(ReportText::at({0, headings, 40, 5}, S("Codice Figlio"), label));
            g.add(ReportText::at({45, headings, 80, 5}, S("Descrizione  Figlio"), label));
            g.add(ReportText::at({w - 60, headings, 25, 5}, S("Qta Util."), label, Right));
        }
        // With components this title heads their last column. Without them there is no heading
        // row, so it moves up to the line of the quantities.
        g.add(ReportText::at({w - 30, o.components.empty() ? 13 : headings, 30, 5}, S("Qta Occ."), label,
                             Right));
        g.add(ReportLine({0, g.height - 1}, {w, g.height - 1}, 0.2));
        doc.detail.push_back(std::move(g));
        for (const PlanSheetComponent& c : o.components) {
            ReportBand b(5);
            b.add(ReportText::at({0, 0, 40, 5}, c.code, ReportFont::normal(9)));
            b.add(ReportText::fitted({45, 0, w - 110, 5}, c.description, ReportFont::normal(9), 6));
            b.add(ReportText::at({w - 60, 0, 25, 5}, c.usage.normalized().toString(), ReportFont::normal(9),
                                 Right));
            // The need is worked out on what is left, not on the quantity requested. With 100
            // requested, 30 executed and 5 scrapped, 65 are left, and a usage of 0.5 per piece
            // gives a need of 32.5.
            b.add(ReportText::at({w - 30, 0, 30, 5}, qtyText(toProduce * c.usage), ReportFont::normal(9),
                                 Right));
            doc.detail.push_back(std::move(b));
        }
    }
    report::SetListingFooter(doc, S("<FINE>"), S("<Segue..>"));
    return doc;
}

std::vector<CentreLoadRow> CentreLoadRows(DataModule& dm, const QString& centre, const QDateTime& from,
                                          const QDateTime& to) {
    std::vector<CentreLoadRow> out;
    // A is the centre's order and B the machine rows that came from it: B carries the order's type
    // and number in its own document columns, with the same customer and line. The inner join
    // leaves out an order with no open machine row. The date range tests the order's start alone,
    // so its machine rows are listed even when they start outside the range. The customer line and
    // the article are outer joins and may be missing.
    const auto rows = dm.ReadRows(
        S("SELECT A.DP_TIPORDP, A.DP_NUMORDP, A.DP_DATAORDP, A.DP_CODART AS ORD_ART, A.DP_DATA_INI AS "
          "ORD_INI, "
          "A.DP_DATA_FIN AS ORD_FIN, A.DP_DATARICH, A.DP_QTA_RICHIESTA AS ORD_QTA, A.DP_N_DOCUMENTO, "
          "A.DP_D_DOCUMENTO, A.DP_PROGRESSIVO, A.DP_C_CLIFOR, C.QTA AS QTA_RIGA, "
          "B.DP_TIPORDP AS B_TIPO, B.DP_CODART, B.DP_LINEA, B.DP_DATA_INI, B.DP_DATA_FIN, "
          "B.DP_QTA_RICHIESTA, "
          "F.DESCART "
          "FROM FPPRODUZ A "
          "JOIN FPPRODUZ B ON COALESCE(B.DP_SALDATO, '') <> 'S' AND B.DP_TIPO = A.DP_TIPORDP "
          "AND B.DP_N_DOCUMENTO = A.DP_NUMORDP AND B.DP_C_CLIFOR = A.DP_C_CLIFOR "
          "AND B.DP_PROGRESSIVO = A.DP_PROGRESSIVO "
          "LEFT OUTER JOIN FDORD C ON C.TIPO = A.DP_TIPO AND C.N_DOCUMENTO = A.DP_N_DOCUMENTO "
          "AND C.D_DOCUMENTO = A.DP_D_DOCUMENTO AND C.C_CLIFOR = A.DP_C_CLIFOR "
          "AND C.PROGRESSIVO = A.DP_PROGRESSIVO "
          "LEFT OUTER JOIN FART2 F ON F.CODART = B.DP_CODART "
          "WHERE A.DP_LINEA = ? AND A.DP_TIPORDP = 'XOP' AND COALESCE(A.DP_SALDATO, '') <> 'S' "
          "AND A.DP_DATA_INI BETWEEN ? AND ? "
          "ORDER BY A.DP_TIPO, A.DP_NUMORDP, B.DP_DATA_INI, B.DP_CODART, B.DP_LINEA"),
        {centre, from, to});
    for (const db::Row& r : rows) {
        // The names without a prefix are not from one side only: article, line, start, end and
        // quantity belong to the machine row, while the order's own values come under the ORD_
        // aliases. The type, number and document columns are the order's.
        CentreLoadRow l;
        l.tipOrdP = r.text(S("DP_TIPORDP")).trimmed();
        l.numOrdP = r.text(S("DP_NUMORDP")).trimmed();
        l.orderDate = r.date(S("DP_DATAORDP"));
        l.orderArticle = r.text(S("ORD_ART")).trimmed();
        l.orderStart = r.dateTime(S("ORD_INI"));
        l.orderEnd = r.dateTime(S("ORD_FIN"));
        l.requestDate = r.date(S("DP_DATARICH"));
        l.orderQty = r.decimal(S("ORD_QTA"));
        l.customerOrder = r.text(S("DP_N_DOCUMENTO")).trimmed();
        l.customerOrderDate = r.date(S("DP_D_DOCUMENTO"));
        l.customerLine = static_cast<int>(r.integer(S("DP_PROGRESSIVO")));
        l.customerQty = r.decimal(S("QTA_RIGA"));
        l.customer = r.text(S("DP_C_CLIFOR")).trimmed();
        l.article = r.text(S("DP_CODART")).trimmed();
        l.machine = r.text(S("DP_LINEA")).trimmed();
        l.start = r.dateTime(S("DP_DATA_INI"));
        l.end = r.dateTime(S("DP_DATA_FIN"));
        l.qty = r.decimal(S("DP_QTA_RICHIESTA"));
        // A pause row gets no article description. If its article contains "PAUSA", in any case,
        // the text is built from the quantity, which is then shown as minutes: 45 gives "- Pausa
        // di Attesa MIN:45". Other pause rows keep an empty description.
        l.pause = r.text(S("B_TIPO")).trimmed() == PauseRowType;
        if (!l.pause)
            l.description = r.text(S("DESCART")).trimmed();
        else if (l.article.toUpper().contains(QLatin1String("PAUSA")))
            l.description = S("- Pausa di Attesa MIN:") + l.qty.normalized().toString();
        out.push_back(std::move(l));
    }
    return out;
}

CentreLoadsReport::CentreLoadsReport(DataModule& dm, const QString& centre, const QDateTime& from,
                                     const QDateTime& to)
    : centre_(centre.trimmed()), from_(from), to_(to), rows_(CentreLoadRows(dm, centre, from, to)) {}

report::ReportDocument CentreLoadsReport::build() const {
    ReportDocument doc;
    doc.name = S("Schedulazione Ordini per Centro Lavoro");
    const double w = doc.contentWidthMm();
    const ReportFont label = ReportFont::normal(8);
    const ReportFont value = ReportFont::bolded(8);
    const ReportFont cell = ReportFont::normal(8);
    heading(doc, S("Schedulazione Ordini per Centro Lavoro"), from_, to_);
    doc.pageHeader.add(ReportText::at({0, 22, 35, 5}, S("Centro di Lavoro "), label));
    doc.pageHeader.add(ReportText::at({35, 22, 60, 5}, centre_, ReportFont::bolded(9)));
    // article, machine, start, end, description, quantity
    const double cols[] = {0, 32, 60, 92, 124, w - 20};
    QString group;
    for (const CentreLoadRow& r : rows_) {
        // The query admits a single order type, so the number alone separates the orders. It works
        // only while the rows of an order stay next to each other, as the statement sorts them;
        // otherwise the heading would be repeated.
        if (r.numOrdP != group) {
            group = r.numOrdP;
            ReportBand g(31, ReportBand::Kind::GroupHeader);
            // A group band is made from a machine row that is added right after it, so there is
            // always a row to keep it with.
            g.keepWithNext = true;
            g.add(ReportText::at({0, 1, 28, 5}, S("ORDINE PROD."), label));
            g.add(ReportText::at({28, 1, 30, 5}, r.numOrdP, value));
            g.add(ReportText::at({60, 1, 22, 5}, DottedDateText(r.orderDate), value));
            g.add(ReportText::at({85, 1, 40, 5}, r.orderArticle, value));
            g.add(ReportText::at({0, 7, 40, 5}, S("Data Inizio /Fine Prod. "), label));
            g.add(ReportText::at({40, 7, 75, 5}, momentText(r.orderStart) + S(" / ") + momentText(r.orderEnd),
                                 value));
            g.add(ReportText::at({118, 7, 20, 5}, S("Data Rich."), label));
            g.add(ReportText::at({138, 7, 22, 5}, DottedDateText(r.requestDate), value));
            g.add(ReportText::at({162, 7, 8, 5}, S("Qta "), label));
            // This cell takes what remains to the right of 170 mm, so the layout needs a content
            // width greater than that.
            g.add(ReportText::at({170, 7, w - 170, 5}, qtyText(r.orderQty), value, Right));
            g.add(ReportText::at({0, 13, 28, 5}, S("ORDINE CLIENTE"), label));
            g.add(ReportText::at({28, 13, 30, 5}, r.customerOrder, value));
            g.add(ReportText::at({60, 13, 22, 5}, DottedDateText(r.customerOrderDate), value));
            g.add(ReportText::at({85, 13, 20, 5}, S("Riga Ordine"), label));
            g.add(ReportText::at({105, 13, 10, 5}, QString::number(r.customerLine), value));
            g.add(ReportText::at({118, 13, 18, 5}, S("Qta Rich."), label));
            g.add(ReportText::at({136, 13, 22, 5}, qtyText(r.customerQty), value, Right));
            g.add(ReportText::at({162, 13, w - 162, 5}, r.customer, value));
            g.add(ReportText::at({0, 19, 60, 5}, S("Carico  Macchine "), ReportFont::bolded(9)));
            const char* titles[] = {"Articolo",       "Macchina ",    "Data Inizio Prod ",
                                    "Data Fine Prod", "Descrizione ", "Qta"};
            // Each title reaches to the start of the next column and the last one to the page
            // edge. With a content width of 190, the description runs from 124 to 170 and the
            // quantity from 170 to 190. The cast gives both branches of the alignment the type
            // int.
            for (int i = 0; i < 6; ++i)
                g.add(ReportText::at({cols[i], 25, (i < 5 ? cols[i + 1] : w) - cols[i], 5}, S(titles[i]),
                                     label, i == 5 ? Right : int(Qt::AlignLeft | Qt::AlignVCenter)));
            g.add(ReportLine({0, 30.5}, {w, 30.5}, 0.2));
            doc.detail.push_back(std::move(g));
        }
        // The first four cells are 1 mm narrower than the step to the next column (31 of 32, 27 of
        // 28), which leaves a gap between neighbouring texts. A change to the column positions
        // must be carried into these widths.
        ReportBand b(5);
        b.add(ReportText::at({cols[0], 0, 31, 5}, r.article, cell));
        b.add(ReportText::at({cols[1], 0, 27, 5}, r.machine, cell));
        b.add(ReportText::at({cols[2], 0, 31, 5}, momentText(r.start), cell));
        b.add(ReportText::at({cols[3], 0, 31, 5}, momentText(r.end), cell));
        b.add(ReportText::fitted({cols[4], 0, cols[5] - cols[4], 5}, r.description, cell, 6));
        // The quantity of a pause is a time, not pieces, so it is not printed in the column of
        // quantities.
        b.add(ReportText::at({cols[5], 0, w - cols[5], 5}, r.pause ? S("---") : qtyText(r.qty), cell, Right));
        doc.detail.push_back(std::move(b));
    }
    report::SetListingFooter(doc, S("< FINE >"), S("< CONTINUA  >"));
    return doc;
}

// Follows the same link as the centre listing, from order to machine rows: the order's type and
// number are matched with the document type and number of the rows. The document date is compared
// as well, and by SQL rules a null date or line in the order matches nothing. The values must keep
// the order of the placeholders. The statement is only composed here; running it is up to the
// caller.
db::SqlFragment CentreOrderMachineRowsStatement(const QString& centre, const db::Row& order) {
    db::SqlFragment q;
    q.add(S("SELECT * FROM FPPRODUZ WHERE DP_TIPO = ? AND DP_C_CLIFOR = ? AND DP_D_DOCUMENTO = ? "
            "AND DP_N_DOCUMENTO = ? AND DP_PROGRESSIVO = ? AND COALESCE(DP_SALDATO, '') <> 'S' "
            "AND DP_LINEA IN (SELECT MC_MAK FROM FCLMAK WHERE MC_CENTRO_M = ?) ORDER BY DP_DATA_INI"),
          {order.text(S("DP_TIPORDP")).trimmed(), order.text(S("DP_C_CLIFOR")).trimmed(),
           order.value(S("DP_D_DOCUMENTO")), order.text(S("DP_NUMORDP")).trimmed(),
           order.value(S("DP_PROGRESSIVO")), centre.trimmed()});
    return q;
}

} // namespace quarvo
