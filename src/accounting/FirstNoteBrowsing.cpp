/*
 * Builds the queries behind the browsing of a first note and turns its rows into a printable
 * report. The list, the totals and the report share one filter condition, so they select by the
 * same customer, supplier or subaccount. Totals take two steps: BuildTotalsSql leaves its dates
 * unbound and ReadTotals supplies them. The report also takes two: BuildFirstNoteReport reads the
 * database, looks up names, converts to euro and accumulates totals, then FirstNoteReport lays out
 * the finished data without any further reading.
 */
#include "accounting/FirstNoteBrowsing.h"

#include "accounting/LedgerReportParts.h"
#include "accounting/ScheduleReport.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

using report::AddColumnHeadings;
using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportText;

namespace {

// The filter's condition on the note's rows (as Q), its code bound.
db::SqlFragment filterCondition(const FirstNoteFilter& f) {
    // A kind other than C, F or S yields an empty fragment, which means no restriction. Only the
    // column name, taken from these fixed choices, is joined into the SQL; the code is a bound
    // parameter.
    const QString column = f.kind == S("C")   ? S("C_CLIENTE")
                           : f.kind == S("F") ? S("C_FORNITORE")
                           : f.kind == S("S") ? S("C_SOTTOCONTO")
                                              : QString();
    db::SqlFragment c;
    // Begins with "and" and names the alias Q, so each query using it must call its rows Q and
    // already have a where clause.
    if (!column.isEmpty()) c.add(S(" and Q.") + column + S(" = ?"), {f.code.trimmed()});
    return c;
}

const int Right = int(Qt::AlignRight | Qt::AlignVCenter);

} // namespace

db::SqlFragment FirstNoteListSql(const FirstNoteFilter& filter) {
    db::SqlFragment q;
    // The left join keeps notes whose payment code has no match in FPAGA. In the case expression
    // the first match wins: a payment with RI_BA 'S' is 'RB' even when RIMESSA_DIRETTA is also
    // set. The outer select gives the joined rows the alias Q, and "where 1=1" gives the optional
    // condition something to follow.
    q.add(S("select * from (select N.*, P.D_PAGAMENTO as DE_PAGAMENTO, P.RI_BA, P.RIMESSA_DIRETTA, "
            "case when P.RI_BA = 'S' then 'RB' when P.RIMESSA_DIRETTA = 'S' then 'RD' "
            "when P.RIMESSA_DIRETTA = 'B' then 'BO' else '' end as TIPOPAGAM from ") +
          filter.table() + S(" N left join FPAGA P on P.C_PAGAMENTO = N.C_PAGAMENTO) Q where 1=1"));
    q.add(filterCondition(filter));
    return q;
}

// The two date marks have no values in the returned fragment, so it cannot be run by itself; it
// goes through ReadTotals. The cast drops any time of day, which keeps notes of the last day
// inside the range.
db::SqlFragment BuildTotalsSql(const FirstNoteFilter& filter) {
    db::SqlFragment q;
    q.add(S("select extract(year from Q.DATA_VALUTA) as ANNO, Q.CONTO, Q.C_SOTTOCONTO, Q.VALUTA, "
            "sum(Q.IMPORTO_ATTIVO) as TOT_ATTIVO, sum(Q.IMPORTO_PASSIVO) as TOT_PASSIVO, "
            "sum(Q.IMPORTO_ATTIVO) - sum(Q.IMPORTO_PASSIVO) as SALDO from ") +
          filter.table() + S(" Q where cast(Q.DATA_VALUTA as date) between ? and ?"));
    q.add(filterCondition(filter));
    // Grouping by position covers year, account, subaccount and currency. Amounts in different
    // currencies are therefore never added together, and a range from December to January gives a
    // subaccount separate rows for each year.
    q.add(S(" group by 1, 2, 3, 4 order by 1, 2, 3, 4"));
    return q;
}

std::vector<TotalsRow> ReadTotals(DataModule& dm, const db::SqlFragment& totals, const QDate& from,
                                  const QDate& to) {
    // Marks are filled in the order they stand in the SQL: the two dates first, then the filter's
    // code if there is one.
    db::Params params{from, to};
    params.insert(params.end(), totals.params.begin(), totals.params.end());
    std::vector<TotalsRow> out;
    for (const db::Row& r : dm.ReadRows(totals.sql, params)) {
        TotalsRow t;
        t.anno = int(r.integer(S("ANNO")));
        t.conto = r.text(S("CONTO")).trimmed();
        t.sottoconto = r.text(S("C_SOTTOCONTO")).trimmed();
        t.valuta = r.text(S("VALUTA")).trimmed();
        t.attivo = r.decimal(S("TOT_ATTIVO"));
        t.passivo = r.decimal(S("TOT_PASSIVO"));
        t.saldo = r.decimal(S("SALDO"));
        out.push_back(std::move(t));
    }
    return out;
}

// Two decimals, padded with spaces on the left to 12 characters: 1234.50 gets five spaces in
// front.
QString TotalsCell(const Decimal& value) {
    return PadLeftChar(value.toString(2), 12, u' ');
}

FirstNoteReportData BuildFirstNoteReport(DataModule& dm, const FirstNoteFilter& filter, const QDate& from,
                                         const QDate& to) {
    FirstNoteReportData data;
    data.accountWord = filter.accountWord();
    data.from = from;
    data.to = to;
    // The report data carries "T" when no filter is chosen, while the conditions below go on
    // testing the filter's own empty kind.
    data.kind = filter.kind.isEmpty() ? S("T") : filter.kind;
    data.code = filter.code.trimmed();
    if (data.kind == S("C") || data.kind == S("F")) {
        QString code = data.code;
        data.partyName = (data.kind == S("C") ? customers::GetRagioneSociale(dm, code)
                                              : suppliers::GetRagioneSociale(dm, code))
                             .value_or(QString())
                             .trimmed();
    }
    db::SqlFragment q;
    // Unlike the list and totals queries, this one also restricts the rows to the note's own
    // account word.
    q.add(S("select * from ") + filter.table() +
              S(" Q where cast(Q.DATA_VALUTA as date) between ? and ? and Q.CONTO = ?"),
          {from, to, data.accountWord});
    q.add(filterCondition(filter));
    // Subaccount must come before the dates, because the loop opens a group whenever it changes;
    // unsorted rows would split one subaccount into several groups. The dates then fix the
    // sequence in which the running totals build up.
    q.add(filter.kind.isEmpty() ? S(" order by Q.CONTO, Q.C_SOTTOCONTO, Q.DATA_MOVIMENTO, Q.DATA_VALUTA")
                                : S(" order by Q.CONTO, Q.C_SOTTOCONTO, Q.DATA_VALUTA"));
    // These run through the whole report and are not reset at a new subaccount, whereas each group
    // keeps its own sums.
    Decimal totA, totP, saldo;
    for (const db::Row& r : dm.ReadRows(q.sql, q.params)) {
        const QString sub = r.text(S("C_SOTTOCONTO")).trimmed();
        if (data.groups.empty() || data.groups.back().sottoconto != sub) {
            FirstNoteReportGroup g;
            g.sottoconto = sub;
            g.description = GetDSottoconto(dm, data.accountWord, sub).value_or(QString()).trimmed();
            data.groups.push_back(std::move(g));
        }
        // Taken only after a possible push_back, since growing the vector can move the groups and
        // leave an earlier reference dangling.
        FirstNoteReportGroup& g = data.groups.back();
        FirstNoteReportRow row;
        row.movimento = r.date(S("DATA_MOVIMENTO"));
        const QString fornitore = r.text(S("C_FORNITORE")).trimmed();
        // The supplier code wins when a row has both, and the name lookup below tests the same
        // field so that code and name belong to the same party.
        QString code = fornitore.isEmpty() ? r.text(S("C_CLIENTE")).trimmed() : fornitore;
        row.code = code;
        if (!code.isEmpty())
            row.name = (fornitore.isEmpty() ? customers::GetRagioneSociale(dm, code)
                                            : suppliers::GetRagioneSociale(dm, code))
                           .value_or(QString())
                           .trimmed();
        row.nDocumento = r.text(S("N_DOCUMENTO")).trimmed();
        // A missing document date is kept as an invalid QDate.
        row.dataDocumento = r.isNull(S("DATA_DOCUMENTO")) ? QDate() : r.date(S("DATA_DOCUMENTO"));
        row.descrizione1 = r.text(S("DESCRIZIONE1")).trimmed();
        row.descrizione2 = r.text(S("DESCRIZIONE2")).trimmed();
        row.tDocumento = r.decimal(S("T_DOCUMENTO"));
        row.attivo = r.decimal(S("IMPORTO_ATTIVO"));
        row.passivo = r.decimal(S("IMPORTO_PASSIVO"));
        const QString valuta = r.text(S("VALUTA"));
        // Totals are added up in euro, while the row's own attivo and passivo stay in the currency
        // they were recorded in. For a row in another currency the printed amounts thus differ
        // from what it adds to the totals.
        const Decimal a = ScheduleAmountInEuro(dm, valuta, row.attivo);
        const Decimal p = ScheduleAmountInEuro(dm, valuta, row.passivo);
        totA += a;
        totP += p;
        saldo += a;
        saldo -= p;
        g.attivo += a;
        g.passivo += p;
        // A passivo other than zero decides the sign: 0/30 adds -30 to the group, 100/0 adds 100.
        g.saldo += !p.isZero() ? -p : a;
        // Copied after this row's amounts are added, so each line shows the position including
        // itself: 100/0 followed by 0/30 gives balances of 100 and then 70.
        row.totAttivo = totA;
        row.totPassivo = totP;
        row.saldo = saldo;
        g.rows.push_back(std::move(row));
    }
    return data;
}

FirstNoteReport::FirstNoteReport(FirstNoteReportData data, const QDate& printDate, const QString& versionText,
                                 const QString& creditLine)
    : data_(std::move(data)), printDate_(printDate), versionText_(versionText), creditLine_(creditLine) {}

ReportDocument FirstNoteReport::build() const {
    ReportDocument doc = NewLedgerReport(S("PRIMA NOTA ") + data_.accountWord, printDate_, versionText_, 100);
    const ReportFont small = ReportFont::normal(7);
    ReportBand& h = doc.pageHeader;
    h.add(ReportText::at({0, 6, 90, 7}, S("PRIMA NOTA ") + data_.accountWord, ReportFont::bolded(12)));
    h.add(
        ReportText::at({90, 6, 50, 6}, S("Da data valuta: ") + data_.from.toString(S("dd.MM.yyyy")), small));
    h.add(ReportText::at({140, 6, 50, 6}, S("A data valuta: ") + data_.to.toString(S("dd.MM.yyyy")), small));
    // Only customer and supplier filters print a party; a subaccount filter shows in the group
    // headings instead.
    if (data_.kind == S("C") || data_.kind == S("F")) {
        h.add(ReportText::at({190, 6, 20, 6}, data_.kind == S("C") ? S("Cliente:") : S("Fornitore:"), small));
        h.add(ReportText::at({210, 6, 20, 6}, data_.code, small));
        h.add(ReportText::at({230, 6, 47, 6}, data_.partyName, small));
    }
    // Spans the three running-total columns below it: three times 24 from 205, 72 in all.
    h.add(ReportText::at({205, 15, 72, 5}, S(" ________________ Scalari ________________"), small));
    // Each heading's start and width are repeated by the cells of the detail rows, and the group
    // footers use the last three. Moving a column means changing it in all these places.
    AddColumnHeadings(h,
                      {{"D.Movim.", 0, 16},
                       {"Codice", 16, 16},
                       {"Ragione Sociale ", 32, 40},
                       {"N.Docum. ", 72, 20},
                       {"D.Docum.", 92, 16},
                       {"Descrizione", 108, 40},
                       {"Tot.Docum.", 148, 18, true},
                       {"Attivo", 166, 18, true},
                       {"Passivo", 184, 18, true},
                       {"Tot.Attivo", 205, 24, true},
                       {"Tot.Passivo", 229, 24, true},
                       {"TOTALE", 253, 24, true}},
                      22, 5, ReportFont::bolded(7));
    // Pads to 13 characters, so 1234.50 gets six spaces in front.
    const auto fixed10 = [](const Decimal& d) { return PadLeftChar(d.toString(2), 13, u' '); };
    for (const FirstNoteReportGroup& g : data_.groups) {
        ReportBand head(7, ReportBand::Kind::GroupHeader);
        // Keeps the subaccount heading from being left at the foot of a page without its first
        // row.
        head.keepWithNext = true;
        head.add(ReportText::at({0, 1, 25, 5}, S("Sottoconto"), ReportFont::bolded(8)));
        head.add(ReportText::at({25, 1, 25, 5}, g.sottoconto, ReportFont::bolded(8)));
        head.add(ReportText::at({50, 1, 120, 5}, g.description, ReportFont::bolded(8)));
        doc.detail.push_back(std::move(head));
        for (const FirstNoteReportRow& r : g.rows) {
            // Height 8 holds two lines of 4, the second used only by the second description.
            ReportBand b(8);
            b.add(ReportText::at({0, 0, 16, 4}, DateText(r.movimento), small));
            b.add(ReportText::at({16, 0, 16, 4}, r.code, small));
            b.add(ReportText::at({32, 0, 40, 4}, r.name, small));
            b.add(ReportText::at({72, 0, 20, 4}, r.nDocumento, small));
            b.add(ReportText::at({92, 0, 16, 4}, DateText(r.dataDocumento), small));
            b.add(ReportText::at({108, 0, 40, 4}, r.descrizione1, small));
            b.add(ReportText::at({108, 4, 40, 4}, r.descrizione2, small));
            b.add(ReportText::at({148, 0, 18, 4}, r.tDocumento.toString(2), small, Right));
            b.add(ReportText::at({166, 0, 18, 4}, r.attivo.toString(2), small, Right));
            b.add(ReportText::at({184, 0, 18, 4}, r.passivo.toString(2), small, Right));
            b.add(ReportText::at({205, 0, 24, 4}, fixed10(r.totAttivo), small, Right));
            b.add(ReportText::at({229, 0, 24, 4}, fixed10(r.totPassivo), small, Right));
            b.add(ReportText::at({253, 0, 24, 4}, fixed10(r.saldo), small, Right));
            doc.detail.push_back(std::move(b));
        }
        ReportBand foot(7, ReportBand::Kind::GroupFooter);
        foot.add(ReportText::at({0, 1, 200, 5},
                                S("__________________________________________________________________________"
                                  "________ Totali sottoconto  "),
                                small));
        // These are the group's own sums, printed under the running columns. With groups of 100
        // and 50 attivo, the last row shows 150 and the footer beneath it 50.
        foot.add(ReportText::at({205, 1, 24, 5}, fixed10(g.attivo), ReportFont::bolded(7), Right));
        foot.add(ReportText::at({229, 1, 24, 5}, fixed10(g.passivo), ReportFont::bolded(7), Right));
        foot.add(ReportText::at({253, 1, 24, 5}, fixed10(g.saldo), ReportFont::bolded(7), Right));
        doc.detail.push_back(std::move(foot));
    }
    SetLedgerPageFooter(doc, creditLine_);
    return doc;
}

} // namespace quarvo
