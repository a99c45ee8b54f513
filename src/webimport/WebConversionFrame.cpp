/*
 * Wraps each web conversion in one all-or-nothing transaction and gives the conversions their
 * shared lookups, writers and code makers. RunConversionPhase() opens the transaction, hands the
 * body a PhaseContext, then marks the staging rows the body reported as visited and commits; an
 * error text from any of these steps leads to a rollback. The body must therefore report a row
 * only when it is finished with it, because a marked row is not read as pending again. The lookups
 * return database errors as text, which the body passes on to end the phase.
 */
#include "webimport/WebConversionFrame.h"

#include "app/data/DataModule.h"
#include "app/data/SqlServices.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "webimport/WebImportRun.h"

#include <QStringList>

#include <algorithm>

namespace quarvo::webimport {

namespace {

// The statements of the marking, by staging table: names from this list only.
const QStringList& markedTables() {
    // A table name cannot be a bound parameter, so it is joined into the statement and must come
    // from this list. These are the staging tables that have WB_SINC and WB_LAST_SINC.
    static const QStringList t{S("UM_ARTICOLI"), S("UM_UTENTI"), S("UM_TORD"), S("UM_DORD"), S("UM_ORDF")};
    return t;
}

// The rows are marked a hundred at a time: on a server each statement is a call across the
// network, and a phase may visit tens of thousands of rows.
QString markRows(PhaseContext& c, const QDateTime& at) {
    const int chunk = 100;
    for (const auto& [table, ids] : c.visitedRows()) {
        // The error returned here rolls back the whole phase, conversions included.
        if (!markedTables().contains(table)) return S(":tabella non ammessa ") + table;
        if (ids.empty()) continue;
        // One placeholder stands in this text and the loop adds 99, so each statement takes the
        // date and exactly 100 IDs.
        QString sql = S("update ") + table + S(" set WB_SINC = 2, WB_LAST_SINC = ? where ID in (?");
        for (int i = 1; i < chunk; ++i)
            sql += S(", ?");
        // The null test is needed because a comparison with null is not true in SQL. Rows already
        // at 2 are left alone and keep their earlier date.
        sql += S(") and (WB_SINC is null or WB_SINC < 2)");
        try {
            // With 250 IDs this runs three times, from 0, 100 and 200; the last run binds the 50
            // remaining IDs and then the last one 50 times more, which changes nothing inside
            // "in".
            for (size_t from = 0; from < ids.size(); from += chunk) {
                db::Params params{at};
                // The last chunk repeats its last ID: one statement for every chunk.
                for (size_t i = from; i < from + chunk; ++i)
                    params.push_back(ids[std::min(i, ids.size() - 1)]);
                c.db().execute(c.tx(), sql, params);
            }
        } catch (const db::DbError& e) {
            return S(":") + e.message();
        }
    }
    return {};
}

// A failed read leaves exists false with an error text, so a caller must test ok() before it takes
// false to mean that the row is absent.
Existence exists(PhaseContext& c, const QString& prefix, const QString& sql, const db::Params& params) {
    Existence out;
    try {
        out.exists = c.db().queryOne(c.tx(), sql, params).has_value();
    } catch (const db::DbError& e) {
        out.error = prefix + e.message();
    }
    return out;
}

// Pads but never cuts: 42 at width 4 gives "0042", while 12345 stays "12345".
QString padded(qint64 id, int width) {
    return QString::number(id).trimmed().rightJustified(width, QLatin1Char('0'));
}

} // namespace

// Only references are kept, so the run, the database and the transaction must outlive the context.
PhaseContext::PhaseContext(WebImportRun& run, db::Database& db, db::Transaction& tx)
    : run_(run), db_(db), tx_(tx) {}

DataModule& PhaseContext::dm() {
    return run_.dm();
}

const WebImportDefaults& PhaseContext::defaults() const {
    return run_.defaults();
}

void PhaseContext::log(const QString& line) {
    run_.log().AddLogLine(line);
}

void PhaseContext::counted() {
    // Raised before it is shown, so the first counted row reports 1. Rows a body leaves without
    // calling counted() do not move the bar.
    run_.observer().progress(++position_);
    run_.observer().breathe();
}

QString RunConversionPhase(WebImportRun& run, const ConversionPhase& phase,
                           const std::function<QString(PhaseContext&)>& body) {
    ImportObserver& o = run.observer();
    DataModule& dm = run.dm();
    // The maximum is an estimate taken from the download: rows still pending from an earlier run
    // are converted too, and some rows are never counted.
    o.progressRange(run.inserted(phase.countersOf) + run.updated(phase.countersOf));
    o.progress(0);
    o.statusLine(phase.startLine);
    // The phase is all or nothing: whatever was left open on the connection is dropped first.
    if (dm.InTransaction()) dm.RollbackDbTransaction();
    QString error;
    {
        TransactionScope scope(dm);
        // Without a transaction the body is not called at all, and there is nothing to roll back.
        if (!scope.ok()) {
            error = scope.error();
        } else {
            try {
                PhaseContext context(run, scope.db(), scope.tx());
                error = body(context);
                // Marking shares the body's transaction, so no row can be marked converted while
                // its conversion is lost. It runs only after a body without error.
                if (error.isEmpty()) error = markRows(context, QDateTime(Clock::today(), QTime(0, 0)));
            } catch (const db::DbError& e) {
                error = e.message();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            if (error.isEmpty()) error = scope.commit();
            // This also covers a commit that failed, whose text has just been put in error.
            if (!error.isEmpty()) scope.rollback();
        }
    }
    o.statusLine(error.isEmpty() ? phase.successLine : phase.failureLine);
    o.memoLine(S(" "));
    o.memoLine(S(" "));
    o.progress(0);
    o.breathe();
    return error;
}

Existence RecordExistsByKey(PhaseContext& c, const QString& table, const QString& column,
                            const QVariant& value) {
    // Table and column are joined into the statement, only the value is bound; a new lookup needs
    // its pair here, or the conversion that asks for it ends with the error below.
    static const QStringList keys{S("FART2.CODART"),       S("FANAC.C_CLIFOR"),    S("FANAF.C_CLIFOR"),
                                  S("FCTAN.CTAN_CCLIFOR"), S("FCLIMAIL.C_CLIFOR"), S("FFORMAIL.C_CLIFOR"),
                                  S("CLASSIPROD.CODICE")};
    const QString prefix = S("ERR-GET-ESISTE-REC-BY-KS:");
    const QString key = table.toUpper() + S(".") + column.toUpper();
    if (!keys.contains(key)) return {false, prefix + S("ricerca non ammessa su ") + key};
    return exists(c, prefix,
                  S("select first 1 1 from ") + table.toUpper() + S(" where ") + column.toUpper() + S(" = ?"),
                  {value});
}

Existence SupplierArticleExists(PhaseContext& c, const QString& supplier, const QString& supplierArticle) {
    return exists(c, S("ERR-GET-ESISTE-FART1:"),
                  S("select first 1 1 from FART1 where CODFOR = ? and CODARTFOR = ?"),
                  {supplier, supplierArticle});
}

// The four columns together identify an order, so the same number under another type, party or
// date counts as a different order. The order conversions use the answer to choose between
// completing an order and writing a new one.
Existence OrderHeadExists(PhaseContext& c, const QString& type, const QString& party, const QString& number,
                          const QDateTime& date) {
    return exists(c, S("ERR-GET-ESISTE-FTORD:"),
                  S("select first 1 1 from FTORD where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and "
                    "D_DOCUMENTO = ?"),
                  {type, party, number, date});
}

// Looks for the line by RIGORD, whereas completeOrder() finds the end of an order by PROGRESSIVO.
Existence OrderLineExists(PhaseContext& c, const QString& type, const QString& party, const QString& number,
                          const QDateTime& date, int line) {
    return exists(c, S("ERR-GET-ESISTE-DTORD:"),
                  S("select first 1 1 from FDORD where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and "
                    "D_DOCUMENTO = ? and RIGORD = ?"),
                  {type, party, number, date, line});
}

Existence DestinationExists(PhaseContext& c, const QString& customer, const QString& destination) {
    return exists(c, S("ERR-GET-ESISTE-FLUDE:"),
                  S("select first 1 1 from FLUDE where CODCLI = ? and CODDEST = ?"), {customer, destination});
}

// The class is part of the key: a web subclass moved to another class is not found here, and is
// inserted under the new one.
Existence SubclassExists(PhaseContext& c, const QString& subclass, const QString& classCode) {
    return exists(c, S("ERR-GET-ESISTE-SOTTOCLASSI:"),
                  S("select first 1 1 from SOTTOCLASSI where CODICE = ? and CATEGORIA = ?"),
                  {subclass, classCode});
}

// The columns set here must match those webArticleColumns() lists, with COD_IVA under the same
// condition.
void WriteWebArticleFields(const records::TFART2Record& a, db::Row& t) {
    // The code is written too: after a code change the row is found by its old code and takes the
    // new one here.
    t.set(S("CODART"), a.CODART);
    t.set(S("DESCART"), a.DESCART);
    t.set(S("CLASSEPROD"), a.CLASSEPROD);
    t.set(S("SOTTOCLASSE"), a.SOTTOCLASSE);
    // A rate the firm's table does not know leaves the article's own code.
    if (!a.COD_IVA.trimmed().isEmpty()) t.set(S("COD_IVA"), a.COD_IVA);
    t.set(S("UNMISURA"), a.UNMISURA);
    t.set(S("ORDINATO"), QVariant::fromValue(a.ORDINATO));
    t.set(S("CST_NETTO"), QVariant::fromValue(a.CST_NETTO));
    t.set(S("P_RICARICA"), QVariant::fromValue(a.P_RICARICA));
    t.set(S("PZ_RICARICATO"), QVariant::fromValue(a.PZ_RICARICATO));
    t.set(S("ARROTONDAMENTO"), QVariant::fromValue(a.ARROTONDAMENTO));
    t.set(S("PZ_LISTINO"), QVariant::fromValue(a.PZ_LISTINO));
    t.set(S("PZ_IMPONIBILE"), QVariant::fromValue(a.PZ_IMPONIBILE));
    t.set(S("PZ_STD"), QVariant::fromValue(a.PZ_STD));
    t.set(S("DESCR_ESTESA"), a.DESCR_ESTESA);
}

void WriteWebPartyFields(const records::TFANACRecord& p, db::Row& t) {
    // Keep this table in step with webPartyColumns(). It holds pointers into p, so it is usable
    // only while p lives.
    const std::pair<const char*, const QString*> texts[] = {
        {"C_CLIFOR", &p.C_CLIFOR},
        {"RAGIONESOCIALE", &p.RAGIONESOCIALE},
        {"INDIRIZZO", &p.INDIRIZZO},
        {"NAZIONE", &p.NAZIONE},
        {"CITTA", &p.CITTA},
        {"PROVINCIA", &p.PROVINCIA},
        {"CAP", &p.CAP},
        {"RESPONSABILE", &p.RESPONSABILE},
        {"PREFTEL", &p.PREFTEL},
        {"TELEFONO", &p.TELEFONO},
        {"FAX", &p.FAX},
        {"WEB", &p.WEB},
        {"EMAIL", &p.EMAIL},
        {"CODICE_FISCALE", &p.CODICE_FISCALE},
        {"PARTITA_IVA", &p.PARTITA_IVA},
        {"PERSONA_FISICA", &p.PERSONA_FISICA},
        {"PAGAMENTO", &p.PAGAMENTO},
        {"BANCA_ABI_CAB", &p.BANCA_ABI_CAB},
        {"BANCA_N_CC", &p.BANCA_N_CC},
        {"CODDEST", &p.CODDEST},
        {"NS_BANCA_ABI_CAB", &p.NS_BANCA_ABI_CAB},
        {"NS_BANCA_N_CC", &p.NS_BANCA_N_CC},
        {"NS_BANCA_CIN", &p.NS_BANCA_CIN},
        {"NS_BANCA_IBAN", &p.NS_BANCA_IBAN},
        {"NS_BANCA_SWIFT", &p.NS_BANCA_SWIFT},
        {"BANCA_CIN", &p.BANCA_CIN},
        {"BANCA_IBAN", &p.BANCA_IBAN},
        {"BANCA_SWIFT", &p.BANCA_SWIFT},
        {"NAZIONALITA", &p.NAZIONALITA},
        {"BANCA_CODICE_ISO", &p.BANCA_CODICE_ISO},
        {"NS_BANCA_CODICE_ISO", &p.NS_BANCA_CODICE_ISO},
        {"BANCA_COD_BBAN", &p.BANCA_COD_BBAN},
        {"NS_BANCA_COD_BBAN", &p.NS_BANCA_COD_BBAN},
        {"BANCA_AGENZIA_CODICE", &p.BANCA_AGENZIA_CODICE},
        {"NS_BANCA_AGENZIA_CODICE", &p.NS_BANCA_AGENZIA_CODICE},
    };
    // Empty values are written as well, so a party whose web IBAN is gone loses the bank data in
    // these columns.
    for (const auto& [column, value] : texts)
        t.set(QString::fromLatin1(column), *value);
    t.set(S("CODZO"), p.CODZO);
    t.set(S("CODSOZO"), p.CODSOZO);
}

// Articles and classes both take their code from here, which is what makes an article's CLASSEPROD
// match its class: 7 gives "W0007".
QString WebClassCode(qint64 id) {
    return S("W") + padded(id, 4);
}

QString WebSubclassCode(qint64 id) {
    return S("W") + padded(id, 6);
}

bool FitsColumn(PhaseContext& c, const char* table, const char* column, const QString& value) {
    // A column the database does not describe gives 0.
    const int width =
        TextColumnLengths(c.dm(), QString::fromLatin1(table)).value(QString::fromLatin1(column), 0);
    // Without its width the database still refuses a text too long, with its message.
    if (width <= 0) return true;
    // Only blanks at the end are left out of the count; leading ones take up room in the column.
    qsizetype length = value.size();
    while (length > 0 && value.at(length - 1) == QLatin1Char(' '))
        --length;
    return length <= width;
}

QString FirstTooLong(PhaseContext& c, std::initializer_list<WebValue> values) {
    // The order of the list decides which value is reported. arg() applies to the last literal
    // alone, so a percent sign in the web value is not taken for a placeholder.
    for (const WebValue& v : values)
        if (!FitsColumn(c, v.table, v.column, v.value))
            return S(v.what) + S(" ") + v.value.trimmed() +
                   S(" TROPPO LUNGO (AL MASSIMO %1 CARATTERI)")
                       .arg(TextColumnLengths(c.dm(), S(v.table)).value(S(v.column)));
    return {};
}

QString WebDestinationCode(const QString& orderNumber) {
    const QString number = orderNumber.trimmed();
    // The empty result sends destinationCode() on to the candidates below. An empty number passes
    // and becomes "00000".
    if (number.size() > 5) return {};
    return number.rightJustified(5, QLatin1Char('0'));
}

QString WebDestinationCandidate(const QString& orderNumber, int k) {
    const QString number = orderNumber.trimmed();
    static const QString letters = S("WXYZABCDEFGHIJKLMNOPQRSTUV");
    if (k < 0) return {};
    // For number 1234567, k = 0 gives "W4567" and k = 4 gives "A4567". A number under four
    // characters would give a shorter code, which is why the caller passes the padded one.
    if (k < letters.size()) return letters.at(k) + number.right(4);
    // Then from a hash of the whole number (FNV-1a, the same on every machine), the next codes.
    static const int probes = 1000;
    // k now counts within the second series: 26 becomes 0, and from 1026 on the result is empty,
    // which ends the caller's loop.
    k -= static_cast<int>(letters.size());
    if (k >= probes) return {};
    quint32 hash = 2166136261u;
    for (const char byte : number.toUtf8()) {
        // The cast keeps a byte above 127 from being sign-extended, which would alter the upper
        // bits of the hash.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const quint32 space = 36u * 36u * 36u * 36u * 36u;
    // The space is 60466176 codes, so the sum fits in 32 bits. Successive k give neighbouring
    // codes, all different over the 1000 probes, and wrap to 0 at the end.
    quint32 n = (hash % space + static_cast<quint32>(k)) % space;
    QString code(5, QLatin1Char('0'));
    // Digits are filled from the right: n = 37 gives "00011". Different numbers can still meet on
    // one code, so the caller checks each candidate against the customer's destinations.
    for (int i = 4; i >= 0; --i) {
        code[i] = QLatin1Char(digits[n % 36]);
        n /= 36;
    }
    return code;
}

} // namespace quarvo::webimport
