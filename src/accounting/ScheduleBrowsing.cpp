/*
 * Turns the state of a schedule view into three queries over FSCAD (list, sums, yearly totals) and
 * changes or moves single schedule rows. The list and the yearly totals share one block of
 * conditions with fixed text, while the sums build their own conditions as needed; the choice of
 * party comes from the same helper for all three. A range change has to go through applyRange
 * first, since that sets the view kind and the date switch the builders read. Moving a row to a
 * first note inserts and deletes within one scope, so a failure at either step undoes both.
 */
#include "accounting/ScheduleBrowsing.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"

namespace quarvo {

namespace {

// Due-date order gives an empty code, which partyCondition passes on as "no party".
QString orderCode(ScheduleOrder o) {
    switch (o) {
    case ScheduleOrder::Customer:
        return S("C");
    case ScheduleOrder::Supplier:
        return S("F");
    case ScheduleOrder::DueDate:
        break;
    }
    return QString();
}

// The party the view narrows to: "C" or "F" and the code; empty for none.
std::pair<QString, QString> partyCondition(const ScheduleView& v) {
    switch (v.kind) {
    case ScheduleViewKind::Customer:
        return {S("C"), v.party.trimmed()};
    case ScheduleViewKind::Supplier:
        return {S("F"), v.party.trimmed()};
    // A date range keeps the party of the order it started from: with order Supplier and party
    // "120" the result is {"F", "120"}. In due-date order the kind is empty, so a party left in
    // the view narrows nothing.
    case ScheduleViewKind::Dates:
        return {orderCode(v.order), v.party.trimmed()};
    case ScheduleViewKind::All:
        break;
    }
    return {};
}

// The view's conditions on the rows of FSCAD (as Q), each a bound value.
db::SqlFragment viewConditions(const ScheduleView& v, bool withKinds) {
    // Each filter is switched on or off by bound values instead of by adding text, so the SQL
    // stays the same when the view changes. The casts give the type of parameters that are
    // compared only with constants. Values are positional and some repeat, so their order must
    // follow the question marks exactly.
    db::SqlFragment f;
    const bool dated = !v.noDateFilter;
    // With no date filter the first value is 0 and every row passes. Otherwise dateOnDocument
    // picks the column: 1 tests DATA_DOCUMENTO, 0 tests D_SCADENZA, both ends included.
    f.add(S(" and (cast(? as integer) = 0 or (cast(? as integer) = 1 and Q.DATA_DOCUMENTO between ? and ?) "
            "or (cast(? as integer) = 0 and Q.D_SCADENZA between ? and ?))"),
          {int(dated), int(v.dateOnDocument), v.from, v.to, int(v.dateOnDocument), v.from, v.to});
    if (withKinds) {
        f.add(S(" and (cast(? as integer) = 3 or (cast(? as integer) = 1 and Q.C_CLIENTE > ' ') "
                "or (cast(? as integer) = 2 and Q.C_FORNITORE > ' '))"),
              {v.partyKind, v.partyKind, v.partyKind});
        // Trimmed and upper-cased because the SQL compares with the exact letters: " a" still
        // selects the rows with an active amount.
        const QString amount = v.amountKind.trimmed().toUpper();
        f.add(S(" and (cast(? as char(1)) = 'T' or (cast(? as char(1)) = 'A' and Q.IMPORTO_ATTIVO <> 0) "
                "or (cast(? as char(1)) = 'P' and Q.IMPORTO_PASSIVO <> 0))"),
              {amount, amount, amount});
    }
    const auto [kind, code] = partyCondition(v);
    // A single blank stands for "no party" and makes the first test true for every row.
    f.add(S(" and (cast(? as char(1)) = ' ' or (cast(? as char(1)) = 'C' and Q.C_CLIENTE = ?) "
            "or (cast(? as char(1)) = 'F' and Q.C_FORNITORE = ?))"),
          {kind.isEmpty() ? S(" ") : kind, kind.isEmpty() ? S(" ") : kind, code,
           kind.isEmpty() ? S(" ") : kind, code});
    return f;
}

} // namespace

// Going back to the default range restores the kind from the order, because the Dates kind has
// overwritten the earlier one. The order itself is never changed here, which is what makes that
// possible.
void ScheduleView::applyRange() {
    if (!rangeIsDefault()) {
        kind = ScheduleViewKind::Dates;
        noDateFilter = false;
        return;
    }
    kind = order == ScheduleOrder::Customer   ? ScheduleViewKind::Customer
           : order == ScheduleOrder::Supplier ? ScheduleViewKind::Supplier
                                              : ScheduleViewKind::All;
    noDateFilter = true;
}

db::SqlFragment ScheduleListSql(const ScheduleView& view) {
    db::SqlFragment q;
    // TOTALE is summed over the whole schedule, not over the filtered rows: two passive rows of
    // 100 and 50 for one supplier, account, sub-account and day both show 150, even if a filter
    // hides one. Rows without a match in T get 0 through coalesce.
    if (view.order == ScheduleOrder::Supplier) {
        // The supplier's total of the day in the same read: no query per row.
        q.add(S(
            "select * from (select FSCAD.*, FPAGA.D_PAGAMENTO as DE_PAGAMENTO, coalesce(T.TOTALE, 0) as "
            "TOTALE "
            "from FSCAD left join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO "
            "left join (select CONTO, C_SOTTOCONTO, D_SCADENZA, C_FORNITORE, sum(IMPORTO_PASSIVO) as TOTALE "
            "from FSCAD where IMPORTO_PASSIVO > 0 and (IMPORTO_ATTIVO = 0 or IMPORTO_ATTIVO is null) "
            "group by CONTO, C_SOTTOCONTO, D_SCADENZA, C_FORNITORE) T on T.CONTO = FSCAD.CONTO "
            "and T.C_SOTTOCONTO = FSCAD.C_SOTTOCONTO and T.D_SCADENZA = FSCAD.D_SCADENZA "
            "and T.C_FORNITORE = FSCAD.C_FORNITORE) Q where 1 = 1"));
    } else {
        // The constant zero keeps a TOTALE column in both forms of the list, so a reader finds the
        // same columns whatever the order.
        q.add(
            S("select * from (select FSCAD.*, FPAGA.D_PAGAMENTO as DE_PAGAMENTO, cast(0 as numeric(18,4)) as "
              "TOTALE from FSCAD left join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO) Q where 1 = 1"));
    }
    // The conditions name their columns through the alias Q and begin with "and", hence the
    // wrapped select and its "where 1 = 1".
    q.add(viewConditions(view, true));
    return q;
}

db::SqlFragment ScheduleSumsSql(const ScheduleView& v) {
    db::SqlFragment q;
    // The true condition lets each filter below be appended with "and", whichever of them comes
    // first.
    q.add(S("select sum(IMPORTO_ATTIVO) as A, sum(IMPORTO_PASSIVO) as P from FSCAD where 1 = 1"));
    if (!v.noDateFilter)
        q.add(v.dateOnDocument ? S(" and DATA_DOCUMENTO between ? and ?")
                               : S(" and D_SCADENZA between ? and ?"),
              {v.from, v.to});
    if (v.partyKind == 1) q.add(S(" and C_CLIENTE > ' '"));
    if (v.partyKind == 2) q.add(S(" and C_FORNITORE > ' '"));
    const QString amount = v.amountKind.trimmed().toUpper();
    if (amount == S("A")) q.add(S(" and IMPORTO_ATTIVO <> 0"));
    if (amount == S("P")) q.add(S(" and IMPORTO_PASSIVO <> 0"));
    const auto [kind, code] = partyCondition(v);
    if (kind == S("C")) q.add(S(" and C_CLIENTE = ?"), {code});
    if (kind == S("F")) q.add(S(" and C_FORNITORE = ?"), {code});
    return q;
}

db::SqlFragment BuildTotaliSql(const ScheduleView& view) {
    db::SqlFragment q;
    // These two question marks get no values here, so they must stay ahead of the view's
    // conditions; the reader's two dates then line up before the values already in the fragment.
    q.add(S("select extract(year from Q.D_SCADENZA) as ANNO, Q.CONTO, Q.C_SOTTOCONTO, Q.VALUTA, "
            "sum(Q.IMPORTO_ATTIVO) as TOT_ATTIVO, sum(Q.IMPORTO_PASSIVO) as TOT_PASSIVO, "
            "sum(Q.IMPORTO_ATTIVO) - sum(Q.IMPORTO_PASSIVO) as SALDO from FSCAD Q "
            "where Q.D_SCADENZA between ? and ?"));
    // The customer/supplier and active/passive filters are left out, so the totals cover both
    // sides and SALDO can set them against each other: 300 active and 120 passive give 180.
    q.add(viewConditions(view, false));
    q.add(S(" group by 1, 2, 3, 4 order by 1, 2, 3, 4"));
    return q;
}

bool PagamentoRiBa(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(S("select RI_BA from FPAGA where C_PAGAMENTO = ?"), {code.trimmed()});
    // An unknown code finds no row and counts as not collected by bank receipt.
    return row && row->text(S("RI_BA")).trimmed() == S("S");
}

QString PassaInPrimaNotaScadenza(DataModule& dm, int nProgressivo, const QString& conto,
                                 const QDate& movimento, const QDate& valuta) {
    // Every account other than "BANCA" goes to the cash note FPNCA, keeping the row's own CONTO.
    const bool bank = conto == S("BANCA");
    AllOrNothingScope scope(dm, S("SP_PASSA_PN"));
    if (!scope.ok()) return scope.error();
    try {
        const auto row = dm.ReadOne(S("select * from FSCAD where N_PROGRESSIVO = ?"), {nProgressivo});
        if (!row) return S("Scadenza inesistente");
        const auto t = [&row](const char* c) { return row->text(S(c)); };
        // A null date stays null in the first note instead of becoming a date value.
        const auto date = [&row](const char* c) {
            return row->isNull(S(c)) ? QVariant() : QVariant(row->date(S(c)));
        };
        const auto num = [&row](const char* c) { return QVariant::fromValue(row->decimal(S(c))); };
        // An empty protocol number is stored as one blank; any other is copied untrimmed.
        const QString protocollo = t("N_PROTOCOLLO").trimmed().isEmpty() ? S(" ") : t("N_PROTOCOLLO");
        // The 23 values are matched to the columns by position, so a column added to the list
        // needs its question mark and its value at the same place.
        scope.db().execute(
            scope.tx(),
            S("insert into ") + (bank ? S("FPNBA") : S("FPNCA")) +
                S(" (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, DESCRIZIONE2, "
                  "C_CLIENTE, "
                  "C_FORNITORE, N_DOCUMENTO, N_PROTOCOLLO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
                  "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, TIPO, BANCA_CODICE_SWIFT, "
                  "BANCA_ABI_CAB, "
                  "BANCA_COD_BBAN, N_DIST, N_SORG) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, "
                  "?, ?, ?, ?)"),
            {bank ? S("BANCA") : t("CONTO"),
             t("C_SOTTOCONTO"),
             movimento,
             valuta,
             t("DESCRIZIONE1").trimmed(),
             t("DESCRIZIONE2"),
             t("C_CLIENTE"),
             t("C_FORNITORE"),
             t("N_DOCUMENTO").trimmed(),
             protocollo,
             date("DATA_DOCUMENTO"),
             num("T_DOCUMENTO"),
             num("IMPORTO_ATTIVO"),
             num("IMPORTO_PASSIVO"),
             t("C_PAGAMENTO").trimmed(),
             t("T_INSERIMENTO"),
             t("VALUTA"),
             t("TIPO"),
             t("BANCA_CODICE_SWIFT"),
             t("BANCA_ABI_CAB"),
             t("BANCA_COD_BBAN"),
             t("N_DIST"),
             row->integer(S("N_SORG"))});
        const qint64 gone =
            scope.db().execute(scope.tx(), S("delete from FSCAD where N_PROGRESSIVO = ?"), {nProgressivo});
        // The row may have vanished after it was read. Undoing the insert then keeps the same
        // instalment from being entered in a first note twice.
        if (gone != 1) {
            scope.rollback();
            return S("Scadenza inesistente");
        }
    } catch (const db::DbError& e) {
        scope.rollback();
        return (bank ? S("PAssa in Nota Banca:") : S("Passa in Nota Cassa:")) + e.message();
    }
    return scope.commit();
}

QString CambiaSottocontoScadenza(DataModule& dm, int nProgressivo, const QString& sottoconto) {
    return dm.ExecSql(QString(), S("update FSCAD set C_SOTTOCONTO = ? where N_PROGRESSIVO = ?"),
                      {sottoconto.trimmed(), nProgressivo});
}

int MaxProgressivoScadenze(DataModule& dm) {
    const auto row = dm.ReadOne(S("select max(N_PROGRESSIVO) as N from FSCAD"));
    // An aggregate without grouping returns one row even for an empty table, with N null.
    return row ? int(row->integer(S("N"))) : 0;
}

} // namespace quarvo
