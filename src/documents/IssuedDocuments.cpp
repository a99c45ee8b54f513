#include "documents/IssuedDocuments.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "documents/DocumentSession.h"

namespace quarvo {

namespace {

QString trimmedJoin(const QStringList& parts) {
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out.join(u' ');
}

} // namespace

IssuedDocTypes IssuedDocumentTypes(DataModule& dm, const QString& kind) {
    IssuedDocTypes out;
    for (const db::Row& r : dm.ReadRows(
             S("select CODICE, DESCRIZIONE, MENU from FTIPDOC where CF = ? order by MENU, DESCRIZIONE"),
             {kind})) {
        const QString menu = r.text(S("MENU")).trimmed();
        IssuedDocType t{r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed(), menu};
        if (menu == QLatin1String("BU") || menu == QLatin1String("NO") || menu == QLatin1String("FU"))
            out.documents.push_back(t);
        else if (menu.startsWith(u'O'))
            out.orders.push_back(t);
    }
    return out;
}

namespace {

// The filters of the list beside the types, each of which may be left out of a count.
enum FilterPart : unsigned { Period = 1, Party = 2, PublicAdministration = 4, Settled = 8, Nationality = 16 };

// A statement on the list's heads (aliased t) with the filters not left out and `more` conditions;
// `ordered`: in the list's order.
db::SqlFragment issuedQuery(const IssuedDocsFilter& f, const QString& columns, unsigned leftOut,
                            const db::SqlFragment& more = {}, bool ordered = false) {
    db::SqlFragment q;
    q.add(S("select ") + columns + S(" from ") + (f.orders ? S("FTORD") : S("FTESS")) +
          S(" t where t.N_DOCUMENTO not starting with 'FSV'"));
    if (!(leftOut & Period)) q.add(S(" and t.D_DOCUMENTO between ? and ?"), {f.from, f.to});
    if (!(leftOut & Party) && !f.party.trimmed().isEmpty())
        q.add(S(" and t.C_CLIFOR = ?"), {f.party.trimmed()});
    const bool offices = !(leftOut & PublicAdministration) && f.onlyPublicAdministration;
    const bool officesNamed = offices && f.publicAdministrations && !f.publicAdministrations->isEmpty();
    if (offices && f.publicAdministrations && f.publicAdministrations->isEmpty()) {
        q.add(S(" and 1 = 0"));
    } else if (officesNamed) {
        q.add(S(" and t.C_CLIFOR in ("));
        for (const QString& code : *f.publicAdministrations)
            q.add(&code == &f.publicAdministrations->front() ? S("?") : S(", ?"), {code});
        q.add(S(")"));
    } else if (offices) {
        q.add(S(" and exists (select 1 from FANAC_PA p where p.C_CLIFOR = t.C_CLIFOR and p.CODUFFICIO <> "
                "'SPLPAY')"));
    }
    q.add(S(" and t.TIPO in ("));
    for (int i = 0; i < f.types.size(); ++i)
        q.add(i ? S(", ?") : S("?"), {f.types.at(i)});
    q.add(f.types.isEmpty() ? S("null)") : S(")"));
    if (!(leftOut & Settled) && !f.settled.isEmpty()) q.add(S(" and t.DOCUMENTATA = ?"), {f.settled});
    if (!(leftOut & Nationality) && !f.nationality.isEmpty())
        q.add(S(" and t.NAZIONALITA = ?"), {f.nationality});
    q.add(more);
    // A party's heads, or the named customers', are read through the index by party, date and
    // number, named here: a database made empty keeps the statistics of its empty indexes until
    // they are computed again, and with them the engine would walk every head of the period.
    const bool oneParty = !(leftOut & Party) && !f.party.trimmed().isEmpty();
    const QString table = f.orders ? S("FTORD") : S("FTESS");
    const QString partyIndex = table + S("_CLIFOR_DATA");
    if (ordered) {
        // In the order of an index: the first page comes without sorting the period. A party's
        // order by date and number is its order by party, date and number.
        if (oneParty)
            q.add(S(" plan (t order ") + partyIndex +
                  S(") order by t.C_CLIFOR, t.D_DOCUMENTO, t.N_DOCUMENTO"));
        else if (officesNamed)
            q.add(S(" plan (t order ") + table + S("_DATA index (") + partyIndex +
                  S(")) order by t.D_DOCUMENTO, t.N_DOCUMENTO"));
        else
            q.add(S(" order by t.D_DOCUMENTO, t.N_DOCUMENTO"));
    } else if (oneParty || officesNamed) {
        q.add(S(" plan (t index (") + partyIndex + S("))"));
    } else if (!f.orders && !f.types.isEmpty()) {
        // Every party's heads of one settled state or one nationality: through the indexes of
        // those and the period, so that a count of the open heads or of those abroad (a few of
        // all) reads those alone. Named for the same reason. The types are checked on each head:
        // the index by type would add the heads of every type checked, most of them, to read.
        QStringList indexes;
        if (!(leftOut & Settled) && !f.settled.isEmpty()) indexes << S("FTESS_DOCUMENTATA_DATA");
        if (!(leftOut & Nationality) && !f.nationality.isEmpty()) indexes << S("FTESS_NAZIONALITA_DATA");
        if (!indexes.isEmpty()) q.add(S(" plan (t index (") + indexes.join(S(", ")) + S("))"));
    }
    return q;
}

qint64 countIssued(DataModule& dm, const IssuedDocsFilter& f, unsigned leftOut) {
    const db::SqlFragment q = issuedQuery(f, S("count(*) as N"), leftOut);
    const auto row = dm.ReadOne(q.sql, q.params);
    return row ? row->integer(S("N")) : 0;
}

// One document of the list's heads, aliased t. The heads of FTESS are keyed by their settled flag
// too; an order's may be empty.
db::SqlFragment keyCondition(bool orders, const DocumentEditKey& k) {
    db::SqlFragment q;
    q.add(S(" and t.TIPO = ? and t.C_CLIFOR = ? and t.D_DOCUMENTO = ? and t.N_DOCUMENTO = ?"),
          {k.tipo.trimmed(), k.cliFor.trimmed(), k.date, k.number.trimmed()});
    q.add(orders ? S(" and coalesce(t.DOCUMENTATA, '') = ?") : S(" and t.DOCUMENTATA = ?"),
          {k.documentata.trimmed()});
    return q;
}

std::optional<db::Row> readHead(DataModule& dm, bool orders, const DocumentEditKey& key,
                                const QString& columns) {
    db::SqlFragment q;
    q.add(S("select ") + columns + S(" from ") + (orders ? S("FTORD") : S("FTESS")) + S(" t where 1=1"));
    q.add(keyCondition(orders, key));
    return dm.ReadOne(q.sql, q.params);
}

} // namespace

db::SqlFragment IssuedDocsQuery(const IssuedDocsFilter& f) {
    // Only what the list shows: a head has some sixty columns, most of them never looked at here.
    return issuedQuery(
        f,
        S("t.C_CLIFOR, t.TIPO, t.D_DOCUMENTO, t.N_DOCUMENTO, t.VS_RIFERIMENTO, t.DOCUMENTATA,"
          " t.TOT_IMPONIBILE, t.TOT_DOCUMENTO, t.CO_PAGAMENTO, t.BANCA_APPOGGIO, t.BANCA_AGENZIA,"
          " t.BANCA_ABI_CAB, t.NS_RIFERIMENTO, t.VS_RIFERIMENTO as VS_RIFE, t.L_DESTINAZIONE,"
          " t.CAUSALE, t.SCONTO, t.SPESE_NOIVA, t.SPESE_IVA, t.BOLLI, t.VALUTA"),
        0, {}, true);
}

std::optional<QStringList> PublicAdministrationCustomers(DataModule& dm) {
    // Well below the engine's limit of values in a list.
    constexpr int Most = 500;
    QStringList codes;
    for (const db::Row& r :
         dm.ReadRows(S("select first ? C_CLIFOR from FANAC_PA where CODUFFICIO <> 'SPLPAY'"), {Most + 1}))
        codes << r.text(S("C_CLIFOR")).trimmed();
    if (codes.size() > Most) return std::nullopt;
    return codes;
}

std::optional<QString> PublicOfficeCode(DataModule& dm, const QString& customer) {
    const auto r = dm.ReadOne(S("select CODUFFICIO from FANAC_PA where C_CLIFOR = ?"), {customer.trimmed()});
    if (!r) return std::nullopt;
    return r->text(S("CODUFFICIO")).trimmed();
}

IssuedDocsSummary SummarizeIssuedDocs(db::Database& d, db::Transaction& tx, const IssuedDocsFilter& f) {
    // The tax is the sum of the totals less the sum of the taxable amounts, a missing amount
    // counting as nothing as in the documents' own totals: two plain sums, the least the engine
    // works out on each head.
    const db::SqlFragment q = issuedQuery(
        f, S("count(*) as N, sum(t.TOT_IMPONIBILE) as IMPONIBILE, sum(t.TOT_DOCUMENTO) as DOCUMENTO"), 0);
    const auto row = d.queryOne(tx, q.sql, q.params);
    if (!row) return {};
    const Decimal taxable = row->decimal(S("IMPONIBILE"));
    return {row->integer(S("N")), taxable, row->decimal(S("DOCUMENTO")) - taxable};
}

IssuedDocsSummary SummarizeIssuedDocs(DataModule& dm, const IssuedDocsFilter& f) {
    return dm.InReadTransaction([&](db::Transaction& tx) { return SummarizeIssuedDocs(dm.DB1(), tx, f); });
}

bool IsIssuedDocListed(DataModule& dm, const IssuedDocsFilter& f, const DocumentEditKey& key) {
    const db::SqlFragment q = issuedQuery(f, S("1 as LISTED"), 0, keyCondition(f.orders, key));
    return dm.ReadOne(q.sql, q.params).has_value();
}

int IssuedDocPackages(DataModule& dm, bool orders, const DocumentEditKey& key) {
    const auto row = readHead(dm, orders, key, S("t.N_COLLI"));
    return row ? int(row->integer(S("N_COLLI"))) : 0;
}

int IssuedDocSdiType(DataModule& dm, const DocumentEditKey& key) {
    const auto row = readHead(dm, false, key, S("t.RIF_REGF"));
    return row ? int(row->integer(S("RIF_REGF"))) : 0;
}

QString IssuedDocsNoneText(DataModule& dm, const IssuedDocsFilter& f, const QString& partyCaption) {
    const unsigned all = Period | Party | PublicAdministration | Settled | Nationality;
    const qint64 ofTypes = countIssued(dm, f, all);
    const QString none = S("Nessun documento da visualizzare: ");
    if (ofTypes == 0) return none + S("non ci sono documenti dei tipi scelti.");
    struct Part {
        unsigned part;
        bool active;
        QString caption;
    };
    const QString settled = f.settled == QLatin1String("S") ? S("Saldati") : S("Non Saldati");
    const QString nation = f.nationality == QLatin1String("E") ? S("Estero") : S("Italia");
    const Part parts[] = {
        {Period, true, S("periodo dal ") + DateText(f.from) + S(" al ") + DateText(f.to)},
        {Party, !f.party.trimmed().isEmpty(), partyCaption + S(" ") + f.party.trimmed()},
        {PublicAdministration, f.onlyPublicAdministration, S("solo documenti AMMISTR.PUBBLICA")},
        {Settled, !f.settled.isEmpty(), settled},
        {Nationality, !f.nationality.isEmpty(), nation},
    };
    QStringList excluding;
    for (const Part& p : parts) {
        if (!p.active) continue;
        // How many of the types' documents this filter alone leaves out.
        const qint64 kept = countIssued(dm, f, all & ~p.part);
        if (kept < ofTypes)
            excluding << S("\"") + p.caption + S("\" ne esclude ") + QString::number(ofTypes - kept);
    }
    const QString count = ofTypes == 1 ? S("c'e' 1 documento, escluso")
                                       : S("ci sono ") + QString::number(ofTypes) + S(" documenti, esclusi");
    return none + S("dei tipi scelti ") + count + S(" dai filtri: ") + excluding.join(S("; ")) + S(".");
}

bool SetLinesDocumentata(DataModule& dm, const QString& tipo, const QString& cliFor, const QDate& date,
                         const QString& number) {
    TransactionScope scope(dm);
    if (!scope.ok()) return false;
    try {
        scope.db().execute(
            scope.tx(),
            S("update FDETS set DOCUMENTATA = 'S' where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ?"
              " and N_DOCUMENTO = ?"),
            {tipo.trimmed(), cliFor.trimmed(), date, number.trimmed()});
    } catch (const db::DbError&) {
        if (scope.owns()) scope.rollback();
        return false;
    }
    return scope.commit().isEmpty();
}

QString GetSdiProgre(DataModule& dm, const QString& cliFor, const QString& tipo, const QString& number,
                     const QDate& date, const QString& documentata) {
    const auto row =
        dm.ReadOne(S("select SDI_PROGRE from FATT_FE where C_CLIFOR = ? and TIPO = ? and N_DOCUMENTO = ?"
                     " and D_DOCUMENTO = ? and DOCUMENTATA = ?"),
                   {cliFor.trimmed(), tipo.trimmed(), number.trimmed(), date, documentata.trimmed()});
    return row ? row->text(S("SDI_PROGRE")).trimmed() : QString();
}

PackageLabelAddress PackageLabelAddressOf(DataModule& dm, const QString& cf, const QString& party,
                                          const QString& destination) {
    const bool customer = cf.trimmed() == QLatin1String("C");
    PackageLabelAddress a;
    const auto partyRow =
        dm.ReadOne(S("select RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, TELEFONO from ") +
                       (customer ? S("FANAC") : S("FANAF")) + S(" where C_CLIFOR = ?"),
                   {party.trimmed()});
    if (!partyRow) return a;
    a.name = partyRow->text(S("RAGIONESOCIALE")).trimmed();
    std::optional<db::Row> place = partyRow;
    a.careOf = S(" ");
    if (!destination.trimmed().isEmpty()) {
        place = dm.ReadOne(S("select RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, TELEFONO from ") +
                               (customer ? S("FLUDE") : S("FLUDEF")) + S(" where CODCLI = ? and CODDEST = ?"),
                           {party.trimmed(), destination.trimmed()});
        if (!place) place = partyRow;
        const QString destName = place->text(S("RAGIONESOCIALE")).trimmed();
        if (!destName.isEmpty() && destName != a.name) a.careOf = S("c/o ") + destName;
    }
    a.line1 = place->text(S("INDIRIZZO")).trimmed();
    a.line2 = trimmedJoin({place->text(S("CAP")), place->text(S("CITTA")), place->text(S("PROVINCIA"))});
    const QString phone = place->text(S("TELEFONO")).trimmed();
    if (!phone.isEmpty()) a.phone = S("Tel. ") + phone;
    return a;
}

ReprintRule ReprintRuleFor(const records::TFTIPDOCRecord& type, const QString& tipo) {
    const QString form = type.TIPOFORM.trimmed();
    const QString report = type.REPORT.trimmed();
    const QString shortKind = type.TIPOSHORT.trimmed();
    const QString mode = type.TIPOSTAMPA.trimmed();
    const bool graphic =
        mode == QLatin1String("G") || mode == QLatin1String("M") || mode == QLatin1String("P");
    const ReprintRule notGraphic{ReprintKind::Message,
                                 S("Ristampa non grafica non gestita. Entrare in modifica e ristampare.")};
    if (form == QLatin1String("FAT")) {
        if (!graphic)
            return {ReprintKind::Message,
                    S("Ristampa fattura non grafica non gestita. Entrare in modifica e ristampare.")};
        if (report != QLatin1String("FAT"))
            return {ReprintKind::Message,
                    S("ERRORE !Report ") + report + S(" per questo documento:") + type.CODICE.trimmed()};
        return {type.CODICE.trimmed() == QLatin1String("FPF") ? ReprintKind::ProForma : ReprintKind::Invoice,
                {}};
    }
    const bool moreLikeNote = form == QLatin1String("MOR") &&
                              (report == QLatin1String("FATTACC") || shortKind == QLatin1String("FAT"));
    if (form == QLatin1String("BOL") || moreLikeNote) {
        if (!graphic) return notGraphic;
        if (report == QLatin1String("DDT")) return {ReprintKind::Ddt, {}};
        if (report == QLatin1String("ORD_C")) return {ReprintKind::CustomerOrder, {}};
        if (report == QLatin1String("FATTACC")) return {ReprintKind::AccompanyingInvoice, {}};
        return {};
    }
    if (form == QLatin1String("MOR")) {
        if (!graphic) return notGraphic;
        return report == QLatin1String("DDT") ? ReprintRule{ReprintKind::Ddt, {}} : ReprintRule{};
    }
    if (form == QLatin1String("ORD")) {
        if (!graphic) return notGraphic;
        if (report == QLatin1String("DDT")) return {ReprintKind::Ddt, {}};
        if (report == QLatin1String("ORD_F")) return {ReprintKind::SupplierOrder, {}};
        if (report == QLatin1String("ORD_C")) return {ReprintKind::CustomerOrder, {}};
        return {};
    }
    return {ReprintKind::Message,
            S("Documento:") + tipo.trimmed() + S(" non gestito in ristampa per form:") + type.TIPOFORM};
}

} // namespace quarvo
