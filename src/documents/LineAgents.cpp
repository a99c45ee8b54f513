/*
 * Works out what the agents of a line earn and which agents the commission rules propose.
 * LoadRegProvvKeys gathers the classification of customer and article, and FindRegProvvAgents
 * matches it against the rules valid on the day, returning agents with number, commission and kind
 * already set. AgentCommission turns an agent and a line amount into the sum due, going by the
 * kind alone, so the kind has to be set again whenever number or percent changes.
 */
#include "documents/LineAgents.h"

#include "app/data/DataModule.h"

namespace quarvo {

void ApplyAgentKindRule(LineAgent& agent) {
    if (agent.number != 0) {
        agent.managed = agentkind::Assigned;
        agent.kind = agent.percent.isZero() ? agentkind::Amount : agentkind::Percent;
    } else {
        agent.managed = agentkind::None;
        agent.kind = agentkind::None;
    }
}

void ClearLineAgents(LineAgents& agents) {
    for (LineAgent& a : agents)
        a = LineAgent{};
}

// With 2.5 percent on a line of 480 the result is 2.5 x 480 / 100 = 12. An empty kind, as
// ClearLineAgents leaves it, gives 0.
Decimal AgentCommission(const LineAgent& agent, const Decimal& lineAmount) {
    if (agent.kind == agentkind::Percent) return agent.percent * lineAmount / Decimal(100);
    if (agent.kind == agentkind::Amount) return agent.amount;
    return Decimal(0);
}

CommissionRuleKeys LoadRegProvvKeys(DataModule& dm, const QString& customer, const QString& article) {
    CommissionRuleKeys k;
    k.customer = customer;
    k.article = article;
    // A NULL column leaves its key empty, as does a missing row; on that key the line then fits
    // only rules whose criterion is NULL or blank.
    auto copy = [](const db::Row& r, const char* column, QString& into) {
        const QString name = QString::fromLatin1(column);
        if (!r.isNull(name)) into = r.text(name);
    };
    if (auto r = dm.ReadOne(
            QStringLiteral("select * from FCTAN where CTAN_CCLIFOR = ? and CTAN_TP_CAUSALE = 'CL'"),
            {customer})) {
        copy(*r, "CTAN_TP_PERSONAL", k.customType);
        copy(*r, "CTAN_CANALE_VENDITA", k.salesChannel);
        copy(*r, "CTAN_GRUPPO_VENDITA", k.salesGroup);
        copy(*r, "CTAN_AREA_NIELSEN", k.nielsenArea);
        copy(*r, "CTAN_ZONA", k.zone);
        copy(*r, "CTAN_RETE", k.network);
        copy(*r, "CTAN_COMUNE", k.municipality);
    }
    if (auto r = dm.ReadOne(
            QStringLiteral("select PRODUZ_PROPRIA, CLASSEPROD, SOTTOCLASSE from FART2 where CODART = ?"),
            {article})) {
        copy(*r, "PRODUZ_PROPRIA", k.articleType);
        copy(*r, "CLASSEPROD", k.productClass);
        copy(*r, "SOTTOCLASSE", k.productSubclass);
    }
    return k;
}

bool FindRegProvvAgents(DataModule& dm, const CommissionRuleKeys& keys, const QDate& day,
                        CommissionRuleAgents& found) {
    found = CommissionRuleAgents{};
    // A criterion that is NULL or blank matches every line (CHAR comparison ignores trailing
    // blanks, so '' stands for "only blanks").
    static const char* const pairs[] = {"RP_COD_CLIFOR",     "RP_TIPO_PERSONAL", "RP_CANALE_VENDITA",
                                        "RP_GRUPPO_VENDITA", "RP_AREA_NIELSEN",  "RP_ZONA",
                                        "RP_RETE",           "RP_COMUNE",        "RP_CODICE_ART",
                                        "RP_TIPO_ART",       "RP_CLASSE_PROD",   "RP_SCLASSE_PROD"};
    // Same order as the column names above: entry i of one is compared with entry i of the other,
    // so a new criterion goes into both at the same place and the loop bound of 12 grows with
    // them.
    const QString values[] = {keys.customer,    keys.customType,  keys.salesChannel, keys.salesGroup,
                              keys.nielsenArea, keys.zone,        keys.network,      keys.municipality,
                              keys.article,     keys.articleType, keys.productClass, keys.productSubclass};
    QString sql =
        QStringLiteral("select R.RP_PERC_PROVV, R.RP_IMP_PROVV, A.CTAN_NCLIFOR from FREGPROVV R "
                       "join FCTAN A on A.CTAN_CCLIFOR = R.RP_COD_AGENTE and A.CTAN_TP_PERSONAL = '11' where "
                       "R.RP_DATA_INI_VAL <= ? and R.RP_DATA_FIN_VAL >= ? "
                       "and not exists (select 1 from FNOCLIXREG X where X.RP_COD_AGENTE = R.RP_COD_AGENTE "
                       "and X.RP_PROG = R.RP_PROG and X.RP_C_CLIFOR = ?)");
    // Bound in the order of the question marks: the two validity dates and the excluded customer
    // come before the criteria.
    db::Params params{day, day, keys.customer};
    for (int i = 0; i < 12; ++i) {
        const QString c = QStringLiteral("R.") + QString::fromLatin1(pairs[i]);
        sql += QStringLiteral(" and (%1 is null or %1 = '' or %1 = ?)").arg(c);
        params.push_back(values[i]);
    }
    // In agent and rule order, so that the first rule of an agent gives its commission and the
    // agents taken do not change from one run to the next.
    sql += QStringLiteral(" order by R.RP_COD_AGENTE, R.RP_PROG");
    int last = 0;
    for (const db::Row& r : dm.ReadRows(sql, params)) {
        const int number = static_cast<int>(r.integer(QStringLiteral("CTAN_NCLIFOR")));
        // Comparing with the last agent taken is enough to drop repeats, because the rows come
        // sorted by agent.
        if (number == 0 || number == last) continue;
        if (found.agents.size() >= 10) continue;
        LineAgent a;
        a.number = number;
        a.percent = r.decimal(QStringLiteral("RP_PERC_PROVV"));
        a.amount = r.decimal(QStringLiteral("RP_IMP_PROVV"));
        a.managed = agentkind::Assigned;
        // Percent goes first: a rule with 5 percent and an amount of 3 becomes "P" and pays the
        // percent only; with 0 percent it becomes "I", and with both at 0 "N".
        a.kind = !a.percent.isZero() ? agentkind::Percent
                                     : (!a.amount.isZero() ? agentkind::Amount : agentkind::None);
        found.agents.push_back(a);
        last = number;
        // A line has room for three agents, so the fourth one taken sets the flag.
        if (found.agents.size() > 3) found.moreThanThree = true;
    }
    return !found.agents.empty();
}

} // namespace quarvo
