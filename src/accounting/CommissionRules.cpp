/*
 * Reads, checks and writes commission rules in FREGPROVV and the customers excluded from them in
 * FNOCLIXREG. A static table indexed by RuleCriterion gives a criterion its column, lookup table
 * and messages, so reading, saving and checking share one order. CheckRule and
 * RuleCriterionDescription use the same lookup to decide whether a code is known. SaveRule does
 * not call CheckRule, so the caller runs it first. The writing functions return an error text that
 * is empty on success, and the two rule deletions remove exclusions and rules inside one
 * transaction scope.
 */
#include "accounting/CommissionRules.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "articles/ArticleServices.h"
#include "articles/ProductClasses.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

namespace {

// Column, generic table (empty: looked up elsewhere), "Richiesto" and "non esistente" texts.
struct CriterionInfo {
    const char* column;
    const char* table;
    const char* required;
    const char* missing;
};

// The rows follow the order of RuleCriterion because the enum value is the index: Zona is 2 and
// picks the third row. A new criterion needs its row at the matching position and a larger
// RuleCriterionCount.
const CriterionInfo& info(RuleCriterion c) {
    static const CriterionInfo all[RuleCriterionCount] = {
        {"RP_COD_CLIFOR", "", "Codice Cliente Richiesto", "Codice Cliente non esistente "},
        {"RP_TIPO_PERSONAL", "TPPERSANA", "Tipo Personalizzato Cliente richiesto",
         "Tipo Personalizzato Cliente non esistente "},
        {"RP_ZONA", "TPZONA", "Zona Cliente Richiesto", "Zona Cliente non esistente "},
        {"RP_RETE", "TPRETE", "Rete Cliente Richiesto", "Rete Cliente non esistente "},
        {"RP_COMUNE", "TPCOMUNE", "Comuni Cliente Richiesto", "Comuni Cliente non esistente "},
        {"RP_CANALE_VENDITA", "TPCANVEN", "Canale Cliente Richiesto", "Canale Cliente non esistente "},
        {"RP_GRUPPO_VENDITA", "TPGRUVEN", "Gruppo Cliente Richiesto", "Gruppo Cliente non esistente "},
        {"RP_AREA_NIELSEN", "TPAREANIEL", "Area Cliente Richiesto", "Area Cliente non esistente "},
        {"RP_CODICE_ART", "", "Codice Articolo Richiesto", "Codice Articolo non esistente "},
        {"RP_TIPO_ART", "TPARTICOLI", "Tipo produzione errata ", "Tipo produzione errata "},
        {"RP_CLASSE_PROD", "", "Classe Prodotto Richiesto", "Classe Prodotto errata "},
        {"RP_SCLASSE_PROD", "", "", ""},
    };
    return all[static_cast<int>(c)];
}

// Whether the code is known, and its description.
std::optional<QString> lookup(DataModule& dm, RuleCriterion c, const QString& code,
                              const QString& classCode) {
    // A blank code gives the same nullopt as an unknown one, so a caller that must tell them apart
    // tests for blank first, as CheckRule does.
    const QString k = code.trimmed();
    if (k.isEmpty()) return std::nullopt;
    QString description;
    switch (c) {
    case RuleCriterion::Cliente: {
        QString key = k;
        const auto name = customers::GetRagioneSociale(dm, key);
        if (!name) return std::nullopt;
        return name->trimmed();
    }
    case RuleCriterion::Articolo: {
        const auto description = GetDescArt(dm, k);
        if (!description) return std::nullopt;
        return description->trimmed();
    }
    case RuleCriterion::Classe: {
        const auto cls = GetClasse(dm, k);
        if (!cls) return std::nullopt;
        return cls->Descrizione.trimmed();
    }
    // A subclass is looked up inside its class, which makes this the one case that reads
    // classCode.
    case RuleCriterion::SottoClasse: {
        const auto sub = GetSottoClasse(dm, classCode.trimmed(), k);
        if (!sub) return std::nullopt;
        return sub->Descrizione.trimmed();
    }
    case RuleCriterion::TipoPersonal:
        if (!GetCustomTypeDescription(dm, S(info(c).table), k, description)) return std::nullopt;
        return description;
    // Zona, Rete, Comune, Canale, Gruppo, Area and TipoArt end here and differ only in the table
    // name from info(). A new criterion without a case of its own also lands here, so it needs a
    // table name.
    default:
        if (!GetGenericTableDescription(dm, S(info(c).table), k, description)) return std::nullopt;
        return description.trimmed();
    }
}

// Column names in enum order, the order in which values() pushes the criteria; SaveRule relies on
// the two matching.
QStringList columns() {
    QStringList list;
    for (int i = 0; i < RuleCriterionCount; ++i)
        list << S(info(static_cast<RuleCriterion>(i)).column);
    return list;
}

// Binds the twelve criteria, then percentage, amount, start and end date, as SaveRule lists its
// columns. A blank criterion goes in as a null value and not as an empty text.
db::Params values(const CommissionRule& r) {
    db::Params p;
    for (const QString& v : r.criteria)
        p.push_back(v.trimmed().isEmpty() ? QVariant() : QVariant(v.trimmed()));
    p.push_back(QVariant::fromValue(r.perc));
    p.push_back(QVariant::fromValue(r.imp));
    p.push_back(r.ini);
    p.push_back(r.fin);
    return p;
}

} // namespace

QString RuleCriterionColumn(RuleCriterion c) {
    return S(info(c).column);
}

// An aggregate without grouping returns a row even when the agent has no rules, with M null, hence
// the null test. Rules 1, 2 and 7 give 8: gaps are not filled, but deleting rule 7 makes the next
// number 3.
int NextRuleNumber(DataModule& dm, const QString& agent) {
    const auto row =
        dm.ReadOne(S("select max(RP_PROG) as M from FREGPROVV where RP_COD_AGENTE = ?"), {agent.trimmed()});
    return row && !row->isNull(S("M")) ? int(row->integer(S("M"))) + 1 : 1;
}

CommissionRule NewRule(DataModule& dm, const QString& agent) {
    CommissionRule r;
    r.agent = agent.trimmed();
    r.prog = NextRuleNumber(dm, r.agent);
    r.ini = Clock::today();
    // The far-off end keeps the start date before it, so the proposed dates pass CheckRule as they
    // stand.
    r.fin = QDate(4999, 12, 31);
    return r;
}

std::optional<CommissionRule> ReadRule(DataModule& dm, const QString& agent, int prog) {
    const auto row = dm.ReadOne(S("select * from FREGPROVV where RP_COD_AGENTE = ? and RP_PROG = ?"),
                                {agent.trimmed(), prog});
    if (!row) return std::nullopt;
    CommissionRule r;
    r.agent = row->text(S("RP_COD_AGENTE")).trimmed();
    r.prog = int(row->integer(S("RP_PROG")));
    // The same table that names the columns for saving names them here, so a criterion returns to
    // the array position it was written from.
    for (int i = 0; i < RuleCriterionCount; ++i)
        r.criteria[i] = row->text(S(info(static_cast<RuleCriterion>(i)).column)).trimmed();
    r.perc = row->decimal(S("RP_PERC_PROVV"));
    r.imp = row->decimal(S("RP_IMP_PROVV"));
    r.ini = row->date(S("RP_DATA_INI_VAL"));
    r.fin = row->date(S("RP_DATA_FIN_VAL"));
    return r;
}

QString RuleCriterionDescription(DataModule& dm, RuleCriterion c, const QString& code,
                                 const QString& classCode) {
    return lookup(dm, c, code, classCode).value_or(QString());
}

// Runs all its checks without stopping, and a later failure overwrites message, field and
// criterion. With percentage and amount both zero and Zona ticked but blank, the result carries
// "Zona Cliente Richiesto" and points at Zona.
RuleCheck CheckRule(DataModule& dm, const CommissionRule& rule,
                    const std::array<bool, RuleCriterionCount>& ticked) {
    RuleCheck r;
    auto fail = [&r](const char* message, RuleField field, RuleCriterion c = RuleCriterion::Cliente) {
        r.ok = false;
        r.message = S(message);
        r.field = field;
        r.criterion = c;
    };
    // Exactly one of the two must be non-zero: 5 with 0 passes, while 0 with 0 and 5 with 3 are
    // refused.
    if (rule.perc.isZero() && rule.imp.isZero())
        fail(" Valorizzare la % Provv. o l'importo Provv. ", RuleField::Percentuale);
    if (!rule.perc.isZero() && !rule.imp.isZero())
        fail(" Valorizzare o solo la % Provv. o solo l'importo Provv. ", RuleField::Percentuale);
    // Sets its own flag and leaves message alone, so a text from another check survives beside it.
    // Equal dates pass, and a missing date skips the comparison.
    if (rule.ini.isValid() && rule.fin.isValid() && rule.ini > rule.fin) {
        r.ok = false;
        r.datesReversed = true;
        r.field = RuleField::DataInizio;
    }
    // The order of the checks: article side first, then the customer's criteria.
    static const RuleCriterion order[] = {
        RuleCriterion::Classe,       RuleCriterion::TipoArt, RuleCriterion::Articolo, RuleCriterion::Cliente,
        RuleCriterion::TipoPersonal, RuleCriterion::Zona,    RuleCriterion::Rete,     RuleCriterion::Comune,
        RuleCriterion::Canale,       RuleCriterion::Gruppo,  RuleCriterion::Area};
    // Since the last failure wins, the customer criteria at the end of the order take precedence
    // over the article ones. SottoClasse is not in the list, so the empty class code handed to
    // lookup is not used.
    for (RuleCriterion c : order) {
        if (!ticked[static_cast<int>(c)]) continue;
        const QString code = rule[c].trimmed();
        if (code.isEmpty())
            fail(info(c).required, RuleField::Criterion, c);
        else if (!lookup(dm, c, code, QString()))
            fail(info(c).missing, RuleField::Criterion, c);
    }
    return r;
}

QString SaveRule(DataModule& dm, const CommissionRule& rule, bool isNew) {
    // These sixteen names must match the sixteen values from values() position by position; a
    // column added to one side has to be added to the other.
    const QStringList cols = columns() + QStringList{S("RP_PERC_PROVV"), S("RP_IMP_PROVV"),
                                                     S("RP_DATA_INI_VAL"), S("RP_DATA_FIN_VAL")};
    db::Params p = values(rule);
    if (isNew) {
        const QDate today = Clock::today();
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << S("?");
        // Sixteen marks come from the list and four more follow, so these pushes must keep the
        // order RP_COD_AGENTE, RP_PROG, AG_DAINS, AD_DAVAR. The remaining columns are literals in
        // the statement.
        p.push_back(rule.agent.trimmed());
        p.push_back(rule.prog);
        p.insert(p.end(), {today, today});
        return dm.ExecSql(
            S("SaveRule"),
            S("insert into FREGPROVV (") + cols.join(S(", ")) +
                S(", RP_COD_AGENTE, RP_PROG, AG_DAINS, AD_DAVAR, RP_VALUTA, RP_GRUPP, RP_SOCIE, "
                  "AG_OPINS, AG_OPVAR) values (") +
                marks.join(u',') + S(", ?, ?, ?, ?, 'EU', 0, 1, 'USER', 'USER')"),
            p);
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << c + S(" = ?");
    // Agent and number come last because their marks stand in the where clause. They only find the
    // row, so an update cannot move a rule to another agent or number.
    p.push_back(rule.agent.trimmed());
    p.push_back(rule.prog);
    return dm.ExecSql(
        S("SaveRule"),
        S("update FREGPROVV set ") + sets.join(S(", ")) + S(" where RP_COD_AGENTE = ? and RP_PROG = ?"), p);
}

QString DeleteRule(DataModule& dm, const QString& agent, int prog) {
    AllOrNothingScope scope(dm, S("DELETE_RULE"));
    if (!scope.ok()) return scope.error();
    const QString a = agent.trimmed();
    // Exclusions are tied to a rule only by agent and number. Left behind, they would apply to a
    // later rule that NextRuleNumber gives the same number. Returning on an error skips the
    // commit.
    QString error = dm.ExecSql(
        S("DeleteRule"), S("delete from FNOCLIXREG where RP_COD_AGENTE = ? and RP_PROG = ?"), {a, prog});
    if (!error.trimmed().isEmpty())
        return S("Errore in cancellazione Clienti esclusi per regola ") + QString::number(prog) + S("\r\n") +
               error;
    error = dm.ExecSql(S("DeleteRule"), S("delete from FREGPROVV where RP_COD_AGENTE = ? and RP_PROG = ?"),
                       {a, prog});
    // The commit runs only after both deletes succeeded, and its own failure is reported with the
    // same message as a failed delete.
    if (error.trimmed().isEmpty()) error = scope.commit();
    if (!error.trimmed().isEmpty())
        return S("Errore in cancellazione regola ") + QString::number(prog) + S("\r\n") + error;
    return QString();
}

QString DeleteAllRules(DataModule& dm, const QString& agent) {
    AllOrNothingScope scope(dm, S("DELETE_RULES"));
    // One error text chains the steps: opening the scope, the two deletes and the commit run only
    // while it is still empty, and a failure at any of them gets the same heading below.
    QString error = scope.error();
    const QString a = agent.trimmed();
    if (error.isEmpty())
        error = dm.ExecSql(S("DeleteAllRules"), S("delete from FNOCLIXREG where RP_COD_AGENTE = ?"), {a});
    if (error.trimmed().isEmpty())
        error = dm.ExecSql(S("DeleteAllRules"), S("delete from FREGPROVV where RP_COD_AGENTE = ?"), {a});
    if (error.trimmed().isEmpty()) error = scope.commit();
    if (!error.trimmed().isEmpty()) return S("Errore in cancellazione regole per Agente") + S("\r\n") + error;
    return QString();
}

std::vector<ExcludedCustomer> ExcludedCustomers(DataModule& dm, const QString& agent, int prog) {
    std::vector<ExcludedCustomer> out;
    // The left join keeps an exclusion whose customer has no row in FANAC, so it still shows up
    // and can be removed.
    for (const db::Row& row :
         dm.ReadRows(S("select X.RP_C_CLIFOR, C.RAGIONESOCIALE from FNOCLIXREG X "
                       "left join FANAC C on C.C_CLIFOR = X.RP_C_CLIFOR "
                       "where X.RP_COD_AGENTE = ? and X.RP_PROG = ? order by X.RP_C_CLIFOR"),
                     {agent.trimmed(), prog}))
        out.push_back({row.text(S("RP_C_CLIFOR")).trimmed(), row.text(S("RAGIONESOCIALE")).trimmed()});
    return out;
}

QString AddExcludedCustomer(DataModule& dm, const QString& agent, int prog, const QString& customer) {
    return dm.ExecSql(S("AddExcludedCustomer"),
                      S("insert into FNOCLIXREG (RP_COD_AGENTE, RP_PROG, RP_C_CLIFOR) values (?, ?, ?)"),
                      {agent.trimmed(), prog, customer.trimmed()});
}

QString DeleteExcludedCustomer(DataModule& dm, const QString& agent, int prog, const QString& customer) {
    return dm.ExecSql(S("DeleteExcludedCustomer"),
                      S("delete from FNOCLIXREG where RP_COD_AGENTE = ? and RP_PROG = ? and RP_C_CLIFOR = ?"),
                      {agent.trimmed(), prog, customer.trimmed()});
}

} // namespace quarvo
