/*
 * Lays out the printed list of sold quantities in one pass over rows already sorted by customer
 * and type. Each row is compared with the one before it to decide whether headers are due, and
 * with the one after it to decide whether subtotals are. Three running totals (type, customer,
 * overall) take in every row, and the first two start again when their group closes. Rows that are
 * not sorted would split a customer or type into several groups with partial totals.
 */
#include "documents/SoldQuantitiesReport.h"

#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"

#include <QDateTime>

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

QString amount(const Decimal& v) {
    return FormatNumberIt(v, 0, 2).trimmed();
}

// The decimal point of the number's own text becomes a comma, so 2.5 prints as 2,5.
QString quantity(const Decimal& v) {
    return v.normalized().toString().replace(u'.', u',');
}

struct Totals {
    Decimal qty;
    Decimal amount;
    void add(const db::Row& r) {
        qty += r.decimal(S("QTA"));
        amount += r.decimal(S("IMPORTO"));
    }
};

const int Right = int(Qt::AlignRight | Qt::AlignVCenter);

// The figures stand at 130 and 160 with the same widths as in the detail lines of build(), so each
// total falls under its column; a change to one must be made in both.
ReportBand totalsBand(const QString& caption, const QString& name, const Totals& t, bool bold) {
    ReportBand b(6);
    b.kind = ReportBand::Kind::GroupFooter;
    const ReportFont font = bold ? ReportFont::bolded(8) : ReportFont::normal(8);
    b.add(ReportText::at({0, 0, 30, 5}, caption, font));
    b.add(ReportText::at({30, 0, 100, 5}, name, font));
    b.add(ReportText::at({130, 0, 25, 5}, quantity(t.qty), font, Right));
    b.add(ReportText::at({160, 0, 30, 5}, amount(t.amount), font, Right));
    return b;
}

} // namespace

SoldQuantitiesReport::SoldQuantitiesReport(std::vector<db::Row> rows, Heading heading)
    : rows_(std::move(rows)), heading_(std::move(heading)) {}

ReportDocument SoldQuantitiesReport::build() const {
    ReportDocument doc;
    doc.name = S("Stampa venduto");
    ReportBand& h = doc.pageHeader;
    // The last heading line starts at 18 and ends at 23, which fits in 24. With a second word
    // group it moves down by 5 and ends at 28, hence 29.
    h.height = heading_.secondWords.isEmpty() ? 24 : 29;
    h.add(ReportText::at({0, 0, 90, 5}, heading_.versionText, ReportFont::normal(7)));
    h.add(ReportText::at({110, 0, 80, 5},
                         DateText(heading_.printedAt.date()) + S("  ") +
                             heading_.printedAt.time().toString(S("hh:mm")) + S("   Pag. ") +
                             ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), Right));
    h.add(ReportText::at({0, 6, 190, 6}, S("VENDUTO (fatturato) per Articolo "), ReportFont::bolded(11)));
    double y = 13;
    h.add(ReportText::at({0, y, 190, 5},
                         S("Selezione articoli dove descrizione contiene: ") + heading_.firstWords,
                         ReportFont::normal(8)));
    y += 5;
    if (!heading_.secondWords.isEmpty()) {
        h.add(ReportText::at({0, y, 190, 5}, S("Oppure contiene: ") + heading_.secondWords,
                             ReportFont::normal(8)));
        y += 5;
    }
    h.add(ReportText::at({0, y, 190, 5},
                         S("Fatture dal ") + DateText(heading_.from) + S(" al ") + DateText(heading_.to),
                         ReportFont::normal(8)));

    Totals customer, type, grand;
    // Rows A/FV, A/FC, B/FC give: header A, header FV, line, total FV, header FC, line, total FC,
    // total A, header B, header FC, line, total FC, total B.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const db::Row& r = rows_[i];
        const QString code = r.text(S("C_CLIFOR")).trimmed();
        const QString tipo = r.text(S("TIPO")).trimmed();
        // The test on i comes first, as the first row has no row before it to read.
        const bool newCustomer = i == 0 || rows_[i - 1].text(S("C_CLIFOR")).trimmed() != code;
        // A new customer opens a new type even when the type code is unchanged, as from A/FC to
        // B/FC; otherwise the line would lack its type header.
        const bool newType = newCustomer || rows_[i - 1].text(S("TIPO")).trimmed() != tipo;
        if (newCustomer) {
            ReportBand g(7);
            g.kind = ReportBand::Kind::GroupHeader;
            g.keepWithNext = true;
            g.add(ReportText::at({0, 1, 190, 5},
                                 S("CLIENTE: ") + code + S("  ") + r.text(S("RAGIONESOCIALE")).trimmed(),
                                 ReportFont::bolded(9)));
            doc.detail.push_back(std::move(g));
        }
        if (newType) {
            ReportBand g(6);
            g.kind = ReportBand::Kind::GroupHeader;
            g.keepWithNext = true;
            g.add(ReportText::at({5, 0, 185, 5}, r.text(S("DESCRIZIONE")).trimmed(), ReportFont::bolded(8)));
            doc.detail.push_back(std::move(g));
        }
        ReportBand b(5);
        b.add(ReportText::at({5, 0, 35, 5}, r.text(S("CODART")).trimmed(), ReportFont::normal(8)));
        b.add(ReportText::at({40, 0, 90, 5}, r.text(S("DESCART")).trimmed(), ReportFont::normal(8)));
        b.add(ReportText::at({130, 0, 25, 5}, quantity(r.decimal(S("QTA"))), ReportFont::normal(8), Right));
        b.add(ReportText::at({160, 0, 30, 5}, amount(r.decimal(S("IMPORTO"))), ReportFont::normal(8), Right));
        doc.detail.push_back(std::move(b));
        type.add(r);
        customer.add(r);
        grand.add(r);
        // The size test comes first, so the row after the last one is not read.
        const bool lastOfCustomer =
            i + 1 == rows_.size() || rows_[i + 1].text(S("C_CLIFOR")).trimmed() != code;
        const bool lastOfType = lastOfCustomer || rows_[i + 1].text(S("TIPO")).trimmed() != tipo;
        // The type is closed before its customer, so that its subtotal stands inside the
        // customer's group; each total is then cleared for the next group.
        if (lastOfType) {
            doc.detail.push_back(
                totalsBand(S("Totali doc. :"), r.text(S("DESCRIZIONE")).trimmed(), type, false));
            type = Totals();
        }
        if (lastOfCustomer) {
            doc.detail.push_back(totalsBand(S("Totali  cliente:    "),
                                            code + S("  ") + r.text(S("RAGIONESOCIALE")).trimmed(), customer,
                                            true));
            customer = Totals();
        }
    }
    doc.summary = totalsBand(S("Tot.Gen."), QString(), grand, true);
    // totalsBand makes a group footer, but the grand total closes no group. With no rows it shows
    // zero totals.
    doc.summary.kind = ReportBand::Kind::Detail;
    report::SetListingFooter(doc, S("< FINE >"), S("< Segue..>"));
    return doc;
}

} // namespace quarvo
