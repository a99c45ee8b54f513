/*
 * Supplies the SQL behind each lookup list: the select that fills it, the select that reads the
 * chosen row back, its caption, and the conditions drawn from the caller's parameters. The list
 * texts, except the FCTDI one, hold $FILTRO where the conditions go, and the read-back texts hold
 * $KEYS for the key conditions. A where clause stands before each marker, which is why every
 * condition built here begins with " and ". Nothing is run and no state is kept, so the functions
 * can be called in any order.
 */
#include "app/framework/LookupSql.h"

namespace quarvo::zoomsql {

namespace {

// A null, empty or all-space text counts as blank.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// " and <column> = ? " with the value, when the value is not blank.
void addEquals(SqlPart& p, const char* column, const QString& value) {
    if (blank(value)) return;
    // The value is bound exactly as passed, outer spaces included, since trimming serves only the
    // blank test. The column name becomes part of the statement, so it must stay a literal, as it
    // is in each call below.
    p.add(QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" = ? "), {value});
}

} // namespace

// ---- generic tables ----

QString GenericTableList() { return QStringLiteral(" select  *  from $TABELLA where 1=1  $FILTRO "); }
QString GenericTableRead() { return QStringLiteral(" select * from $TABELLA where 1=1 $KEYS "); }
QString GenericTableTables() { return QStringLiteral("fttbki,fdtbki"); }
QString GenericTableCaption(const QString& title) {
    return QStringLiteral("TABELLE GENERICHE [") + title.trimmed() + QStringLiteral("]");
}

SqlPart GenericTableFilter(const QString& table, const QString& char2, const QDate& refDate) {
    SqlPart p;
    // The templates do not join the two tables of GenericTableTables: the join on the table code
    // comes from here, together with the code itself.
    if (!blank(table)) {
        p.add(QStringLiteral(" and tk_codalf   = ? "), {table});
        p.add(QStringLiteral(" and tk_codtab   = dk_codtab"));
    }
    addEquals(p, "dk_char2", char2);
    // An invalid date and any date up to 01/01/1900 mean "no date"; 02/01/1900 is the first that
    // filters. Both bounds are inclusive: for 15/03/2024 a row valid from 01/03/2024 to 15/03/2024
    // is still listed.
    if (refDate.isValid() && refDate > QDate(1900, 1, 1)) {
        p.add(QStringLiteral(" and dk_date1 <= ? "), {refDate});
        p.add(QStringLiteral(" and dk_date2 >= ? "), {refDate});
    }
    return p;
}

// ---- FCTAN ----

QString FctanList() {
    // One select per kind of CTAN_CLIFOR: customers take their name from FANAC, suppliers from
    // FANAF, banks from the account description. The casts and the blank literals keep the columns
    // of the three selects alike, as a union requires. Each select has its own $FILTRO, so a
    // filter with two values ends up with six bound parameters.
    return QStringLiteral(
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
        " where (ctan_clifor = 'B'  and FCDGM.cdgm_conc = ctan_conto)  $FILTRO ");
}

QString FctanCaption(const QString& title) {
    return QStringLiteral("ESTENSIONI ANAGRAFICHE [") + title.trimmed() + QStringLiteral("]");
}

SqlPart FctanFilter(const QString& causal, const QString& personalType, const QDate& date1, const QDate& date2,
                    const QString& mode) {
    SqlPart p;
    addEquals(p, "ctan_tp_causale", causal);
    addEquals(p, "ctan_tp_personal", personalType);
    const QString m = mode.trimmed().toUpper();
    // Only this mode uses date2. With 01/01 and 31/12 a validity from 01/02 to 30/06 passes, while
    // one that starts before 01/01 does not.
    if (m == QLatin1String("O")) {
        p.add(QStringLiteral(" and ctan_dini_val >= ? "), {date1});
        p.add(QStringLiteral(" and ctan_dfin_val <= ? "), {date2});
    } else if (m == QLatin1String("F") || m == QLatin1String("C")) {
        // date1 is bound twice, once against each end of the validity: for 10/03 a row valid from
        // 01/03 to 31/03 passes, and so does one that starts or ends on that very day.
        p.add(QStringLiteral(" and ctan_dini_val <= ? "), {date1});
        p.add(QStringLiteral(" and ctan_dfin_val >= ? "), {date1});
        if (m == QLatin1String("C")) p.add(QStringLiteral(" and ctan_nClifor_comp = 0 "));
    }
    return p;
}

QString FctanRead(const QString& clifor) {
    const QString c = clifor.trimmed().toUpper();
    // The kind is tested in the ON clause, not in the where: an extension row without a matching
    // customer is still read back, with a null name.
    if (c == QLatin1String("C"))
        return QStringLiteral("  select a.*, b.ragionesociale as ragionesociale "
                              "    from FCTAN a LEFT OUTER JOIN fanac b ON ( a.ctan_clifor  = 'C' and "
                              " a.ctan_cclifor = b.c_clifor )     where 1=1 $KEYS ");
    if (c == QLatin1String("F"))
        return QStringLiteral("  select a.*, c.ragionesociale as ragionesociale "
                              "    from FCTAN a LEFT OUTER JOIN fanaf c ON ( a.ctan_clifor  = 'F' and "
                              " a.ctan_cclifor = c.c_clifor )     where 1=1 $KEYS ");
    // A bank has no partner record, so its name is the account description, found by account and
    // returned under the same column name as for the other kinds.
    if (c == QLatin1String("B"))
        return QStringLiteral("  select a.*, d.cdgm_desc as ragionesociale "
                              "    from FCTAN a LEFT OUTER JOIN fcdgm d ON ( a.ctan_clifor = 'B' and "
                              " a.ctan_conto = d.cdgm_conc )    where 1=1 $KEYS ");
    return {};
}

QString FctanReadErrorText(const QString& clifor) {
    return QStringLiteral("Errore interno selezione riga con clifor =") + clifor;
}

// ---- FANAF ----

SqlPart FanafList(const QDate& day) {
    // The day is already bound in the list text, ahead of $FILTRO. Its value must therefore stay
    // before those of the filter, which the order of the two add calls ensures.
    SqlPart p;
    p.add(QStringLiteral(" select FANAF.C_clifor,FANAF.ragionesociale,FANAF.partita_iva  from FCTAN,FANAF where 1=1 "
                         " and fanaf.c_clifor = fctan.ctan_cclifor  and fctan.ctan_dfin_val > ? "),
          {day});
    p.add(QStringLiteral(" $FILTRO "));
    return p;
}

QString FanafRead() { return QStringLiteral(" select * from fanaf where 1 = 1 $KEYS "); }

SqlPart FanafFilter(const QString& personalType) {
    SqlPart p;
    // The condition is on a column of FCTAN, which the list can filter by because it joins that
    // table to FANAF.
    addEquals(p, "ctan_tp_personal", personalType);
    return p;
}

// ---- FCTCI ----

QString FctciList() {
    return QStringLiteral(
        " select FCTCI.ctci_riva,FCTCI.ctci_eiva,        FCTCI.ctci_tico,         FCTCI.ctci_rind, "
        "        FCTCI.ctci_deri,         FCTCI.ctci_desc,         FCTCI.ctci_clat06, "
        "        FCTCI.ctci_clat07     from FCTCI             where 1=1              $FILTRO  ");
}

QString FctciRead() { return QStringLiteral(" select * from FCTCI  where 1=1 $KEYS    "); }

QString RateText(const Decimal& rate) { return rate.normalized().toString().trimmed(); }

QString FctciCaption(bool allCodes, const Decimal& rate) {
    if (allCodes) return QStringLiteral("TABELLA CODICI ALIQUOTE/ESENZIONI IVA");
    return QStringLiteral("CODICI IVA PER ALIQUOTA AL [") + RateText(rate) + QStringLiteral("]");
}

SqlPart FctciFilter(bool allCodes, const Decimal& rate) {
    SqlPart p;
    if (allCodes) return p;
    // Decimal is not a built-in QVariant type, hence the explicit wrapping.
    p.add(QStringLiteral(" and ctci_riva = ? "), {QVariant::fromValue(rate)});
    // The rate alone does not settle the kind of code: zero also asks for 'ES', a positive rate
    // for 'AL', and a negative one adds no kind. A rate of 22 gives "ctci_riva = ? and ctci_tico =
    // 'AL'".
    if (rate.isZero()) p.add(QStringLiteral(" and ctci_tico = 'ES'  "));
    else if (rate.sign() > 0) p.add(QStringLiteral(" and ctci_tico = 'AL'  "));
    return p;
}

// ---- FCDGM ----

QString FcdgmList() {
    // The join on table 13 is what limits the list: an account without an entry there does not
    // appear.
    return QStringLiteral(" select FCDGM.cdgm_conc,FCDGM.cdgm_desc  from FCDGM,FDTBKI  where 1=1 "
                          "    and (dk_codtab = 13   and  dk_codnum = cdgm_conc)    $FILTRO  ");
}

QString FcdgmRead() {
    // Repeats the restriction to table 13, so that an account the list would not offer is not read
    // back either. The result holds the columns of both tables.
    return QStringLiteral("  select * from FCDGM,FDTBKI    where 1=1 "
                          "                   and (dk_codtab = 13   and  dk_codnum = cdgm_conc) $KEYS ");
}

SqlPart FcdgmFilter(const QString& cod1, const QString& clal01, const QString& clal10, const QString& clal03) {
    SqlPart p;
    // The conditions add up, and their values are bound in the order of these calls.
    addEquals(p, "cdgm_cod1", cod1);
    addEquals(p, "cdgm_clal01", clal01);
    addEquals(p, "cdgm_clal10", clal10);
    addEquals(p, "cdgm_clal03", clal03);
    return p;
}

// ---- the small ones ----

QString FctdiList() { return QStringLiteral(" select ctdi_tdi1,ctdi_desc from FCTDI  where 1=1 "); }
QString FctdiRead() { return QStringLiteral(" select * from fctdi where 1 = 1 $KEYS "); }

QString FctarList() {
    return QStringLiteral(" select FCTAR.ctar_codi,FCTAR.ctar_desc,CTAR_CTR_IACQ,CTAR_CTR_IVEN  from FCTAR "
                          " where 1=1  $FILTRO ");
}
QString FctarRead() { return QStringLiteral("  select *      from FCTAR    where 1=1 $KEYS "); }
QString FctarCaption(const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("CV")) return QStringLiteral("CATEGORIE CONTABILI VENDITA ");
    if (k == QLatin1String("CA")) return QStringLiteral("CATEGORIE CONTABILI ACQUISTO ");
    return {};
}
SqlPart FctarFilter(const QString& kind) {
    SqlPart p;
    // The kind is compared as passed here, while FctarCaption trims it and ignores its case.
    addEquals(p, "ctar_tipoleg", kind);
    return p;
}

QString Fart2List() { return QStringLiteral(" select FART2.codart,FART2.descart  from FART2 where 1=1  $FILTRO "); }
QString Fart2Read() { return QStringLiteral(" select * from fart2 where 1 = 1 $KEYS "); }
QString Fart2Caption(const QString& title) {
    return QStringLiteral("ANAGRAFICA ARTICOLI [") + title + QStringLiteral("]");
}
SqlPart Fart2Filter(const QString& ownProduction) {
    SqlPart p;
    addEquals(p, "produz_propria", ownProduction);
    return p;
}

QString FanacList() { return QStringLiteral(" select Fanac.c_clifor,Fanac.ragionesociale  from Fanac where 1=1  $FILTRO "); }
QString FanacRead() { return QStringLiteral(" select * from Fanac where 1 = 1 $KEYS "); }
QString FanacCaption(const QString& title) {
    return QStringLiteral("ANAGRAFICA CLIENTI [") + title + QStringLiteral("]");
}

} // namespace quarvo::zoomsql
