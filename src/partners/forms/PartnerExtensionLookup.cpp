/*
 * Builds the lookup that lets a user pick an extension row of FCTAN and hands back its number.
 * partnerExtensionLookup turns the caller's arguments into a filter and bundles it with the list
 * query, the grid columns and readByKind; the two Zoom functions run that description in the
 * lookup form and narrow the answer. The list and the read-back are separate queries: the list
 * names the owner in ragsociale, the read-back in ragionesociale, and the returned description
 * comes from the second name.
 */
#include "partners/forms/PartnerExtensionLookup.h"

namespace quarvo {

namespace {

// A union matches columns by position, so each arm must keep the same number and order of columns.
// The name is cast to CHAR(150) in each arm, and the bank arm fills the two tax columns with
// blanks because it has no registry row to take them from. The first two arms also need a ledger
// account matching ctan_conto: an extension without one is not listed.
const char* const extensionList =
    " select FCTAN.*,cast(FANAC.ragionesociale as CHAR(150)) as ragsociale,FANAC.partita_iva,"
    "FANAC.codice_fiscale,FCDGM.cdgm_cmat  from FCTAN,FANAC,FCDGM  where 1=1  and ctan_conto = cdgm_conc "
    " and (ctan_clifor = 'C'  and FANAC.c_clifor = ctan_cclifor)  $FILTRO "
    " union "
    " select FCTAN.*,cast(FANAF.ragionesociale as CHAR(150)) as ragsociale,FANAF.partita_iva,"
    "FANAF.codice_fiscale,FCDGM.cdgm_cmat  from FCTAN,FANAF,FCDGM  where 1=1  and ctan_conto = cdgm_conc "
    " and (ctan_clifor = 'F' and FANAF.c_clifor = ctan_cclifor)  $FILTRO "
    " union "
    " select FCTAN.*,cast(FCDGM.cdgm_desc as CHAR(150)) as ragsociale,'                ' as partita_iva,"
    "'                ' as codice_fiscale,FCDGM.cdgm_cmat  from FCTAN,FCDGM "
    " where (ctan_clifor = 'B'  and FCDGM.cdgm_conc = ctan_conto)  $FILTRO ";

// The read-back joins the extension to the table of its kind, which names it.
LookupReadBack readByKind(const db::Row& row) {
    // The trimmed original is kept for the error text, while its upper case chooses the query, so
    // "f " reads the suppliers.
    const QString clifor = row.text(QStringLiteral("CTAN_CLIFOR")).trimmed();
    const QString c = clifor.toUpper();
    LookupReadBack rb;
    if (c == QLatin1String("C"))
        rb.query.sql =
            QStringLiteral("  select a.*, b.ragionesociale as ragionesociale "
                           "    from FCTAN a LEFT OUTER JOIN fanac b ON ( a.ctan_clifor  = 'C' and "
                           " a.ctan_cclifor = b.c_clifor )     where 1=1 $KEYS ");
    else if (c == QLatin1String("F"))
        rb.query.sql =
            QStringLiteral("  select a.*, c.ragionesociale as ragionesociale "
                           "    from FCTAN a LEFT OUTER JOIN fanaf c ON ( a.ctan_clifor  = 'F' and "
                           " a.ctan_cclifor = c.c_clifor )     where 1=1 $KEYS ");
    else if (c == QLatin1String("B"))
        rb.query.sql = QStringLiteral("  select a.*, d.cdgm_desc as ragionesociale "
                                      "    from FCTAN a LEFT OUTER JOIN fcdgm d ON ( a.ctan_clifor = 'B' and "
                                      " a.ctan_conto = d.cdgm_conc )    where 1=1 $KEYS ");
    else
        rb.error = QStringLiteral("Errore interno selezione riga con clifor =") + clifor;
    // For an unknown kind the query stays empty and only the error is set. The outer joins above
    // return the extension even if its party or account row is missing, with a null name.
    return rb;
}

GridColumns extensionColumns() {
    return {{QStringLiteral("CTAN_NCLIFOR"), QStringLiteral("Numero"), 70},
            {QStringLiteral("CTAN_CCLIFOR"), QStringLiteral("Codice"), 90},
            {QStringLiteral("CTAN_SINONIMO"), QStringLiteral("Sinonimo"), 100},
            {QStringLiteral("RAGSOCIALE"), QStringLiteral("Ragione sociale/Cognome-nome"), 260},
            {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita IVA"), 110},
            {QStringLiteral("CODICE_FISCALE"), QStringLiteral("Codice FISCALE"), 130},
            {QStringLiteral("CTAN_TP_CAUSALE"), QStringLiteral("Tipo"), 60},
            {QStringLiteral("CTAN_TP_PERSONAL"), QStringLiteral("Tipo AN"), 60},
            {QStringLiteral("CDGM_CMAT"), QStringLiteral("Conto"), 110}};
}

} // namespace

LookupDescription partnerExtensionLookup(const QString& causal, const QString& personalType,
                                         const QString& title, const QDate& date1, const QDate& date2,
                                         const QString& mode) {
    // Each condition names only FCTAN columns, so the same text is valid in all three arms of the
    // list. Values are bound in the order the question marks are added: causal, personal type,
    // then dates.
    db::SqlFragment filter = EqualsUnlessBlank(QStringLiteral("ctan_tp_causale"), causal);
    filter.add(EqualsUnlessBlank(QStringLiteral("ctan_tp_personal"), personalType));
    const QString m = mode.trimmed().toUpper();
    // The whole validity must lie inside the two dates, ends included: from 1 January to 31
    // December, an extension valid from 1 March to 30 June passes, one starting the December
    // before does not.
    if (m == QLatin1String("O")) {
        filter.add(QStringLiteral(" and ctan_dini_val >= ? "), {date1});
        filter.add(QStringLiteral(" and ctan_dfin_val <= ? "), {date2});
    } else if (m == QLatin1String("F") || m == QLatin1String("C")) {
        // date1 is bound twice and date2 is ignored: an extension valid from 1 March to 30 June
        // passes for 15 May and for 30 June, not for 1 July.
        filter.add(QStringLiteral(" and ctan_dini_val <= ? "), {date1});
        filter.add(QStringLiteral(" and ctan_dfin_val >= ? "), {date1});
        if (m == QLatin1String("C")) filter.add(QStringLiteral(" and ctan_nClifor_comp = 0 "));
    }
    // The order uses the alias ragsociale because the three arms take the name from different
    // columns.
    return {.objectName = QStringLiteral("TFrmZoomCGctan"),
            .title = QStringLiteral("ESTENSIONI ANAGRAFICHE [") + title.trimmed() + QStringLiteral("]"),
            .columns = extensionColumns(),
            .list = {QLatin1String(extensionList), {}},
            .filter = filter,
            .keys = QStringLiteral("ctan_nclifor;"),
            .order = QStringLiteral(" ragsociale "),
            .readFor = readByKind};
}

std::optional<NumberedChoice> ZoomFctanExtension(const QString& causal, const QString& personalType,
                                                 const QString& title, const QDate& date1, const QDate& date2,
                                                 const QString& mode, QWidget* parent) {
    return LookupForm::pickNumbered(partnerExtensionLookup(causal, personalType, title, date1, date2, mode),
                                    QStringLiteral("ctan_nClifor"), QStringLiteral("ragionesociale"), parent);
}

std::optional<int> ZoomFctanExtensionNumber(const QString& causal, const QString& personalType,
                                            const QString& title, const QDate& date1, const QDate& date2,
                                            const QString& mode, QWidget* parent) {
    const auto choice = ZoomFctanExtension(causal, personalType, title, date1, date2, mode, parent);
    // A lookup closed without a choice stays an empty optional, so the caller can tell it from the
    // number 0.
    if (!choice) return std::nullopt;
    return static_cast<int>(choice->number);
}

} // namespace quarvo
