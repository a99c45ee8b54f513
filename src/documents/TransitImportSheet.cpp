/*
 * Turns one load into a printed sheet of the materials its articles are made of. ImportSheetQuery
 * builds the statement, ReadImportSheet runs it and gives a row per article and component, and
 * BuildImportSheet lays those rows out in report bands without touching the database. The builder
 * recognises an article by comparing neighbouring rows, so it relies on the statement's order by:
 * rows in another order would split an article into several groups, each with its own partial
 * subtotal.
 */
#include "documents/TransitImportSheet.h"

#include "app/data/DataModule.h"
#include "app/util/Literal.h"

namespace quarvo {

namespace {

QString money(const Decimal& d) {
    return d.round(2).toString(2);
}

} // namespace

db::SqlFragment ImportSheetQuery(const LoadingKey& load) {
    db::SqlFragment q;
    // The values follow the question marks: party, number, date, type. The joins are inner, so an
    // article without components gives no row. Load lines with the same article and description
    // are summed, while the columns outside the group by need an aggregate, hence the min().
    q.add(
        S("select FDETT.CODART, FDETT.DESCART, sum(FDETT.QTA) as QTA, DISBASE.DB_CODICE_FIGLIO, "
          "min(FART2.DESCART) as DESCART1, min(DISBASE.DB_QTA_UTILIZZO) as DB_QTA_UTILIZZO, "
          "min(FART2.PZ_IMPONIBILE) as PZ_IMPONIBILE from FDETT, DISBASE, FART2 where FDETT.C_CLIFOR = ? and "
          "FDETT.N_DOCUMENTO = ? and FDETT.D_DOCUMENTO = ? and FDETT.TIPO = ? and "
          "FDETT.CODART = DISBASE.DB_CODICE_PADRE and FART2.CODART = DISBASE.DB_CODICE_FIGLIO "
          "group by FDETT.CODART, FDETT.DESCART, DISBASE.DB_CODICE_FIGLIO order by FDETT.CODART, "
          "FDETT.DESCART, "
          "DISBASE.DB_CODICE_FIGLIO"),
        {load.cliFor.trimmed(), load.number.trimmed(), load.date, load.tipo.trimmed()});
    return q;
}

std::vector<ImportSheetRow> ReadImportSheet(DataModule& dm, const LoadingKey& load) {
    const db::SqlFragment q = ImportSheetQuery(load);
    std::vector<ImportSheetRow> out;
    for (const db::Row& r : dm.ReadRows(q.sql, q.params)) {
        ImportSheetRow row;
        // Code and description are trimmed here because BuildImportSheet compares them between
        // neighbouring rows to find where an article begins and ends.
        row.codArt = r.text(S("CODART")).trimmed();
        row.descArt = r.text(S("DESCART")).trimmed();
        row.qty = r.decimal(S("QTA"));
        row.component = r.text(S("DB_CODICE_FIGLIO")).trimmed();
        row.componentDesc = r.text(S("DESCART1")).trimmed();
        row.use = r.decimal(S("DB_QTA_UTILIZZO"));
        row.price = r.decimal(S("PZ_IMPONIBILE"));
        out.push_back(std::move(row));
    }
    return out;
}

report::ReportDocument BuildImportSheet(const std::vector<ImportSheetRow>& rows, const LoadingKey& load,
                                        const QString& supplierName, const QStringList& heading) {
    using report::ReportBand;
    using report::ReportFont;
    using report::ReportText;
    report::ReportDocument doc;
    doc.name = S("Materiale utilizzato per importare");
    const int right = Qt::AlignRight | Qt::AlignVCenter;

    ReportBand& h = doc.pageHeader;
    // QStringList::value gives an empty string past the end of the list, so a heading of fewer
    // than three lines is accepted.
    for (int i = 0; i < 3; ++i)
        h.add(ReportText::at({0, i * 5.0, 120, 5}, heading.value(i), ReportFont::bolded(i == 0 ? 11 : 9)));
    h.add(ReportText::at({0, 17, 120, 7}, S("Materiale utilizzato per importare  "), ReportFont::bolded(12)));
    h.add(ReportText::at({150, 0, 40, 5}, S("Pag. ") + report::ReportDocument::pageNumberToken(),
                         ReportFont::normal(8), right));
    h.add(ReportText::at({0, 25, 60, 5}, S("Rif.Fattura  N. ") + load.number.trimmed()));
    h.add(ReportText::at({60, 25, 40, 5}, S("Del ") + load.date.toString(S("dd/MM/yyyy"))));
    h.add(ReportText::at({100, 25, 90, 5}, S("Da ") + supplierName.trimmed()));
    h.height = 32;

    Decimal subtotal;
    Decimal total;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ImportSheetRow& r = rows[i];
        // A group opens on the first row or when the code or the description changes. The test of
        // i == 0 comes first and keeps rows[i - 1] from being read before the start.
        if (i == 0 || rows[i - 1].codArt != r.codArt || rows[i - 1].descArt != r.descArt) {
            ReportBand g(11);
            g.kind = ReportBand::Kind::GroupHeader;
            g.keepWithNext = true;
            g.add(ReportText::at({0, 0, 20, 5}, S("Articolo "), ReportFont::bolded()));
            g.add(ReportText::at({20, 0, 40, 5}, r.codArt, ReportFont::bolded()));
            g.add(ReportText::at({60, 0, 90, 5}, r.descArt));
            g.add(ReportText::at({150, 0, 15, 5}, S("Qta")));
            g.add(
                ReportText::at({165, 0, 25, 5}, r.qty.normalized().toString(), ReportFont::normal(), right));
            g.add(ReportText::at({100, 6, 30, 5}, S("QtaUti"), ReportFont::bolded(), right));
            g.add(ReportText::at({130, 6, 30, 5}, S("Pz.uni."), ReportFont::bolded(), right));
            g.add(ReportText::at({160, 6, 30, 5}, S("Importo"), ReportFont::bolded(), right));
            doc.detail.push_back(std::move(g));
        }
        // Load quantity by use by price: 10 x 0.25 x 1.50 gives 3.75. Each row is rounded before
        // it is added, so the subtotal agrees with the amounts printed: two rows of 1.004 print
        // 1.00 each and add up to 2.00, not 2.01.
        const Decimal amount = (r.qty * r.use * r.price).round(2);
        subtotal += amount;
        ReportBand d(5);
        d.add(ReportText::at({10, 0, 90, 5}, r.componentDesc));
        d.add(ReportText::at({100, 0, 30, 5}, r.use.normalized().toString(), ReportFont::normal(), right));
        d.add(ReportText::at({130, 0, 30, 5}, r.price.normalized().toString(), ReportFont::normal(), right));
        d.add(ReportText::at({160, 0, 30, 5}, money(amount), ReportFont::normal(), right));
        doc.detail.push_back(std::move(d));
        // The mirror of the opening test, so each group header gets its footer. The end of the
        // list is checked before rows[i + 1] is read.
        if (i + 1 == rows.size() || rows[i + 1].codArt != r.codArt || rows[i + 1].descArt != r.descArt) {
            ReportBand f(7);
            f.kind = ReportBand::Kind::GroupFooter;
            f.add(ReportText::at({130, 0, 30, 5}, S("Subtotale"), ReportFont::bolded(), right));
            f.add(ReportText::at({160, 0, 30, 5}, money(subtotal), ReportFont::bolded(), right));
            doc.detail.push_back(std::move(f));
            total += subtotal;
            // Without this reset the next article's subtotal would include this one, and the total
            // would count it twice.
            subtotal = Decimal();
        }
    }
    // The grand total goes only into the last page's footer; the ordinary footer carries just the
    // continuation mark.
    doc.pageFooter.add(ReportText::at({130, 0, 30, 6}, S("<SEGUE>"), ReportFont::bolded(), right));
    doc.pageFooter.height = 8;
    doc.lastPageFooter.add(ReportText::at({130, 0, 30, 6}, S("<TOTALE>"), ReportFont::bolded(), right));
    doc.lastPageFooter.add(ReportText::at({160, 0, 30, 6}, money(total), ReportFont::bolded(), right));
    doc.lastPageFooter.height = 8;
    return doc;
}

} // namespace quarvo
