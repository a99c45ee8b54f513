/*
 * Turns the engine's status vector into a DbError with an Italian sentence for the operator, and
 * builds the layer's own errors for lost, stopped and cancelled work. engineError() flattens the
 * vector into items, picks a sentence according to the phase, connecting or working, and appends
 * the engine's text; when no sentence fits, that text stands alone. In both phases the first cause
 * recognised wins, so the order of the tests matters. Where the engine names no table or column,
 * patterns read them from the SQL text, and a statement they don't recognise gives a sentence
 * without the name.
 */
#include "app/db/EngineErrors.h"

#include "app/db/FirebirdApi.h"

#include <QHash>
#include <QRegularExpression>

#include <cerrno>

namespace quarvo::db {

using namespace Firebird;

// DbError::isConnectionLost(), the scan of a raw status below and workSentence() all rely on this
// list, so a code added here changes all three. isc_shutdown counts as a loss here, though while
// connecting it gets the maintenance sentence.
bool isConnectionLostCode(long code) {
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_conn_lost:
    case isc_lost_db_connection:
        return true;
    default:
        return false;
    }
}

namespace {

// Built once and shared, so connectionLostError() and a loss found in a status vector read the
// same to the operator.
const QString& lostSentence() {
    static const QString s = QStringLiteral(
        "Connessione al database interrotta: le modifiche non confermate sono andate perse; la "
        "connessione sarà riaperta al prossimo accesso.");
    return s;
}

} // namespace

// The code is set by hand so that isConnectionLost() is true although no status was read;
// engineText() stays empty.
DbError connectionLostError() {
    return DbError(lostSentence(), {isc_lost_db_connection});
}

// isc_cancelled is present in both cases, so isStoppedCall() holds for the time limit as for the
// operator's stop. With connectionClosed the lost-connection code joins it and isConnectionLost()
// is true as well, so a caller that treats the two differently must choose which to ask first.
DbError callStoppedError(bool timedOut, int limitSeconds, bool connectionClosed) {
    std::vector<long> codes{isc_cancelled};
    if (connectionClosed) codes.push_back(isc_lost_db_connection);
    if (timedOut)
        return DbError(
            QStringLiteral("Il server del database non risponde da %1 secondi: l'operazione è stata "
                           "annullata e le modifiche non confermate sono andate perse. Controllare "
                           "che il server e la rete funzionino, poi ripetere l'operazione: la "
                           "connessione sarà riaperta al prossimo accesso. Si può anche chiudere il "
                           "programma.")
                .arg(limitSeconds),
            std::move(codes));
    QString text = QStringLiteral(
        "Operazione interrotta dall'operatore: le modifiche non confermate sono state annullate.");
    if (connectionClosed)
        text += QStringLiteral(" La connessione al database sarà riaperta al prossimo accesso.");
    return DbError(text, std::move(codes));
}

// Carries isc_cancelled alone: isStoppedCall() is true and isConnectionLost() is false.
DbError cancelledTransactionError() {
    return DbError(
        QStringLiteral("Transazione annullata: un'operazione è stata interrotta e le modifiche non "
                       "confermate sono state annullate."),
        {isc_cancelled});
}

// Scans the raw vector without building items or text. The vector is a run of tags, each followed
// by its value, up to isc_arg_end; a null vector counts as not lost.
bool isConnectionLost(const IStatus* status) {
    const intptr_t* v = const_cast<IStatus*>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        if (arg == isc_arg_gds && isConnectionLostCode(static_cast<long>(*v))) return true;
        // A counted string takes three slots (tag, length, pointer) where the other arguments take
        // two. Without this extra step the pointer would be read as the next tag.
        if (arg == isc_arg_cstring) ++v;
        ++v;
    }
    return false;
}

namespace {

// One code of the status vector with its arguments.
struct Item {
    long code = 0;
    QStringList args;
    // Kept in order of arrival: for isc_trunc_limits the allowed length comes first, then the
    // actual one.
    std::vector<long> numbers;
    long osError = 0; // errno of an operating-system argument
};

// Each isc_arg_gds opens an item, and the arguments that follow belong to it until the next code.
// Code A, a string, a number, code B give two items: the first with one text and one number, the
// second with none. Arguments before the first code have no owner and are dropped. The texts are
// copied, so the items stay valid after the status is reused.
std::vector<Item> itemsOf(const IStatus* st) {
    std::vector<Item> out;
    const intptr_t* v = const_cast<IStatus*>(st)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        switch (arg) {
        case isc_arg_gds:
            out.push_back({static_cast<long>(*v++), {}, {}, 0});
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
            if (!out.empty()) out.back().args << QString::fromUtf8(reinterpret_cast<const char*>(*v));
            ++v;
            break;
        case isc_arg_cstring: {
            const auto len = static_cast<qsizetype>(*v++);
            if (!out.empty()) out.back().args << QString::fromUtf8(reinterpret_cast<const char*>(*v), len);
            ++v;
            break;
        }
        case isc_arg_number:
            if (!out.empty()) out.back().numbers.push_back(static_cast<long>(*v));
            ++v;
            break;
        case isc_arg_unix:
            if (!out.empty()) out.back().osError = static_cast<long>(*v);
            ++v;
            break;
        // The value has to be stepped over even though it is not kept, or it would be taken for a
        // tag.
        default:
            ++v; // SQLSTATE, warnings and other systems' codes
            break;
        }
    }
    return out;
}

// The engine puts each message on its own line, the later ones led by a dash. The pattern swallows
// the line break, the dash and the blanks around them, so the line "first" followed by "-second"
// becomes "first second".
QString engineTextOf(const IStatus* st) {
    char buf[4096];
    fb::util()->formatStatus(buf, sizeof(buf), const_cast<IStatus*>(st));
    QString text = QString::fromUtf8(buf).trimmed();
    static const QRegularExpression lines(QStringLiteral("\\s*\\n-?\\s*"));
    text.replace(lines, QStringLiteral(" "));
    return text;
}

// Gives the first item with that code, or null. The pointer aims into `items` and is valid only
// while that vector is alive and unchanged.
const Item* find(const std::vector<Item>& items, long code) {
    for (const Item& i : items)
        if (i.code == code) return &i;
    return nullptr;
}

// ("CODICE" = 'X', "N" = 2) as the engine reports a key: CODICE = 'X', N = 2.
QString keyText(const std::vector<Item>& items) {
    // The key comes under a code of its own beside the violation. An empty result means the engine
    // sent none, and the callers word their sentence without it.
    const Item* k = find(items, isc_idx_key_value);
    if (!k || k->args.isEmpty()) return QString();
    QString t = k->args.first().trimmed();
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) t = t.mid(1, t.size() - 2);
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    t.replace(quoted, QStringLiteral("\\1"));
    return t;
}

// A null item or a missing argument gives an empty text, so callers test for emptiness instead of
// counting arguments. `n` starts from 0 and must not be negative.
QString arg(const Item* i, int n) {
    return i && n < i->args.size() ? i->args[n].trimmed() : QString();
}

QString withEngine(const QString& sentence, const QString& engine) {
    return engine.isEmpty() ? sentence : sentence + QStringLiteral(" (") + engine + QLatin1Char(')');
}

// Characters of a bound text, as the engine counts them.
qsizetype charsOf(const QVariant& v) {
    // -1 marks a value that is null or not a text, which can't equal a reported length. Code
    // points are counted, not UTF-16 units: a character that takes two units in a QString counts
    // as one.
    const int id = v.metaType().id();
    if (id == QMetaType::QByteArray || !v.isValid() || v.isNull()) return -1;
    if (id != QMetaType::QString) return -1;
    const QString s = v.toString();
    return s.toUcs4().size();
}

// When the vector holds several codes the order decides: a refused login wins over a network code.
// An empty result makes engineError() fall back to the engine's text.
QString connectSentence(const std::vector<Item>& items, const ErrorContext& ctx) {
    auto has = [&](long code) { return find(items, code) != nullptr; };
    const QString where =
        QStringLiteral("controllare il percorso del database nella configurazione (qquarvo.ini)");
    if (has(isc_login))
        return QStringLiteral(
            "Accesso al database rifiutato: utente o password errati. Controllare la password "
            "del database nella configurazione (qquarvo.ini).");
    if (has(isc_already_opened))
        return QStringLiteral(
                   "Il database %1 è già aperto da un altro programma: chiudere l'altro programma e "
                   "riprovare (più postazioni insieme lavorano attraverso il server Firebird).")
            .arg(ctx.path);
    if (has(isc_sys_request) || has(isc_lock_dir_access))
        return QStringLiteral("Il sistema ha rifiutato un'operazione sul database o sui suoi file di blocco: "
                              "controllare che la cartella indicata qui sotto esista e sia scrivibile (per i "
                              "file di blocco: variabile FIREBIRD_LOCK).");
    // Both texts go in through one arg() call, which replaces the markers in a single pass: a "%2"
    // inside the path stays as it is, where chained calls would replace it.
    if (has(isc_bad_db_format) || has(isc_wrong_ods))
        return QStringLiteral("Il file %1 non è un database valido o è di una versione non gestita: %2.")
            .arg(ctx.path, where);
    // osError is filled only from an isc_arg_unix argument. With any other value the code goes on
    // to the tests below and, if none fits, to the engine's text.
    if (const Item* io = find(items, isc_io_open_err)) {
        if (io->osError == ENOENT) return QStringLiteral("Database non trovato: %1.").arg(where);
        if (io->osError == EACCES || io->osError == EPERM)
            return QStringLiteral(
                       "Accesso negato al file del database %1: controllare i permessi del file e della "
                       "sua cartella.")
                .arg(ctx.path);
    }
    if (has(isc_shutdown) || has(isc_shutinprog))
        return QStringLiteral("Il database è chiuso per manutenzione: riprovare più tardi.");
    // The network codes shared with isConnectionLostCode() mean something else here: no connection
    // existed yet, so the advice is about reaching the server and not about lost changes.
    if (has(isc_network_error) || has(isc_net_connect_err) || has(isc_connect_reject) ||
        has(isc_net_read_err) || has(isc_net_write_err) || has(isc_unavailable))
        return QStringLiteral(
            "Server del database non raggiungibile o non in risposta: controllare che il server "
            "Firebird sia avviato e raggiungibile, e il nome del server nella configurazione "
            "(qquarvo.ini).");
    return QString();
}

// `table` is empty for a plain select or a statement that is not recognised; `inTable` is then
// empty too and drops out of the sentences.
QString workSentence(const std::vector<Item>& items, const ErrorContext& ctx) {
    auto has = [&](long code) { return find(items, code) != nullptr; };
    const QString table = ctx.sql ? tableOfStatement(*ctx.sql) : QString();
    const QString inTable = table.isEmpty() ? QString() : QStringLiteral(" della tabella ") + table;
    const QString key = keyText(items);

    // Tested first because a loss outweighs whatever else the vector reports: the uncommitted
    // changes are gone, and advice about a key or a lock would mislead.
    if (std::any_of(items.begin(), items.end(), [](const Item& i) { return isConnectionLostCode(i.code); }))
        return lostSentence();

    // The second argument is the table that owns the constraint. It can differ from the
    // statement's table, for instance when a trigger writes elsewhere, so the statement's table is
    // only the fallback.
    if (const Item* u = find(items, isc_unique_key_violation)) {
        const QString t = arg(u, 1).isEmpty() ? table : arg(u, 1);
        return QStringLiteral("Valore duplicato nella tabella %1: esiste già una riga con %2.")
            .arg(t, key.isEmpty() ? QStringLiteral("la stessa chiave") : key);
    }
    // Here the engine names just the index, so the table can come only from the statement.
    if (const Item* d = find(items, isc_no_dup)) {
        return QStringLiteral("Valore duplicato%1: esiste già una riga con %2 (indice univoco %3).")
            .arg(table.isEmpty() ? QString() : QStringLiteral(" nella tabella ") + table,
                 key.isEmpty() ? QStringLiteral("lo stesso valore") : key, arg(d, 0));
    }
    // One code serves both directions of a broken reference. With
    // isc_foreign_key_references_present, `detail` is the table that still uses the row; without
    // it, `detail` is the table whose new value points to a missing row.
    if (const Item* f = find(items, isc_foreign_key)) {
        const QString constraint = arg(f, 0);
        const QString detail = arg(f, 1);
        if (has(isc_foreign_key_references_present))
            return QStringLiteral(
                       "Impossibile cancellare o cambiare il codice della riga%1%2: è usata nella tabella "
                       "%3.")
                .arg(inTable, key.isEmpty() ? QString() : QStringLiteral(" con ") + key, detail);
        // The engine names the constraint but not the table it refers to, so the context may
        // supply a lookup. Without one, or when it answers with an empty text, the sentence shows
        // the constraint's name.
        QString master = ctx.referencedTable ? ctx.referencedTable(constraint) : QString();
        return QStringLiteral("Codice inesistente: %1 della tabella %2 non esiste nella tabella %3.")
            .arg(key.isEmpty() ? QStringLiteral("il valore indicato") : key, detail,
                 master.isEmpty() ? QStringLiteral("collegata (vincolo %1)").arg(constraint) : master);
    }
    if (has(isc_string_truncation)) {
        // "expected length 5, actual 11", in characters.
        const Item* lim = find(items, isc_trunc_limits);
        // Unless exactly two numbers came, both stay at -1, which turns off the column search and
        // the limits in the sentence.
        const long expected = lim && lim->numbers.size() == 2 ? lim->numbers[0] : -1;
        const long actual = lim && lim->numbers.size() == 2 ? lim->numbers[1] : -1;
        QString column;
        if (ctx.sql && ctx.params && actual >= 0) {
            // The bound text of the reported length names the column, when only one has it.
            int match = -1;
            // `match` is -1 for none, an index for one and -2 for several. With an actual length
            // of 11, texts of 5, 11 and 7 characters give 1; texts of 11, 5 and 11 give 0 and then
            // -2, and no column is named.
            for (int i = 0; i < static_cast<int>(ctx.params->size()); ++i)
                if (charsOf((*ctx.params)[static_cast<size_t>(i)]) == actual) match = match == -1 ? i : -2;
            if (match >= 0) column = columnOfParameter(*ctx.sql, match);
        }
        QString limits;
        if (expected >= 0 && actual >= 0)
            limits = QStringLiteral(": al massimo %1 caratteri, indicati %2").arg(expected).arg(actual);
        if (!column.isEmpty())
            return QStringLiteral("Testo troppo lungo per il campo %1%2%3.").arg(column, inTable, limits);
        return QStringLiteral("Testo troppo lungo per un campo%1%2.").arg(inTable, limits);
    }
    if (has(isc_numeric_out_of_range))
        return QStringLiteral("Valore numerico fuori dai limiti per un campo%1.").arg(inTable);
    // A product or sum beyond the engine's exact numbers (18 digits with their decimals): in a
    // statement or a procedure, whose name would not be a table's.
    if (has(isc_exception_integer_overflow))
        return QStringLiteral("Calcolo oltre i limiti dei numeri: un risultato ha più di 18 cifre.");
    // Tested before the lock codes, so that when both are present the operator learns which object
    // is in use. A kind not listed in `kinds` keeps the engine's word, and a text that doesn't fit
    // the pattern is shown whole.
    if (const Item* o = find(items, isc_obj_in_use)) {
        // 'TABLE "FANAC"', 'PROCEDURE "P"'
        static const QRegularExpression object(QStringLiteral("^(\\w+)\\s+\"?([^\"]*)\"?$"));
        const QRegularExpressionMatch m = object.match(arg(o, 0));
        static const QHash<QString, QString> kinds = {
            {QStringLiteral("TABLE"), QStringLiteral("la tabella")},
            {QStringLiteral("VIEW"), QStringLiteral("la vista")},
            {QStringLiteral("PROCEDURE"), QStringLiteral("la procedura")},
            {QStringLiteral("FUNCTION"), QStringLiteral("la funzione")},
            {QStringLiteral("TRIGGER"), QStringLiteral("il trigger")}};
        const QString what =
            m.hasMatch() ? kinds.value(m.captured(1), m.captured(1)) + QLatin1Char(' ') + m.captured(2)
                         : arg(o, 0);
        return QStringLiteral(
                   "Impossibile modificare %1: è in uso da un'altra connessione al database. Chiudere il "
                   "programma sulle altre postazioni e riprovare.")
            .arg(what);
    }
    // These are the codes that DbError::isLockConflict() tests; keep the two lists in step so that
    // the sentence and the test agree.
    if (has(isc_lock_conflict) || has(isc_update_conflict) || has(isc_deadlock))
        return QStringLiteral("Dati%1 in uso da un'altra postazione: riprovare fra poco.").arg(inTable);
    return QString();
}

} // namespace

// The codes keep the vector's order and include those no sentence uses, so DbError's tests see all
// that the engine reported.
DbError engineError(const IStatus* status, const ErrorContext& ctx) {
    const std::vector<Item> items = itemsOf(status);
    std::vector<long> codes;
    codes.reserve(items.size());
    for (const Item& i : items)
        codes.push_back(i.code);
    const QString engine = engineTextOf(status);
    const QString sentence =
        ctx.phase == ErrorContext::Phase::Connect ? connectSentence(items, ctx) : workSentence(items, ctx);
    return DbError(sentence.isEmpty() ? engine : withEngine(sentence, engine), std::move(codes), engine);
}

// Unquoted names are put in capitals, as the engine stores them, and quoted ones keep their case:
// "update fanac set" gives FANAC.
QString tableOfStatement(const QString& sql) {
    // The longer "update or insert into" must stand before plain "update", or such a statement
    // would match as an update of a table named OR.
    static const QRegularExpression write(
        QStringLiteral(
            "^\\s*(?:insert\\s+into|update\\s+or\\s+insert\\s+into|update|delete\\s+from|merge\\s+into)"
            "\\s+(\"[^\"]+\"|[A-Za-z][A-Za-z0-9_$]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression locking(
        QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+([A-Za-z][A-Za-z0-9_$]*)"
                       ".*\\b(?:for\\s+update|with\\s+lock)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m = write.match(sql);
    if (!m.hasMatch()) m = locking.match(sql);
    if (!m.hasMatch()) return QString();
    QString t = m.captured(1);
    if (t.startsWith(QLatin1Char('"'))) return t.mid(1, t.size() - 2);
    return t.toUpper();
}

namespace {

// Splits `text` at the commas outside brackets and quotes.
QStringList splitTopLevel(const QString& text) {
    // Quotes and brackets stay in the parts, and so do blanks: "a, f(b, c), 'x,y'" gives three
    // parts. There is always at least one part, even for an empty text.
    QStringList parts;
    int depth = 0;
    // Null means outside quotes. A doubled quote inside a literal closes it and opens it again at
    // once, so the commas after it are still protected.
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << text.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << text.mid(start);
    return parts;
}

// Counts the `?` markers outside quotes; one inside a literal or a quoted name is plain text and
// binds nothing.
int markersIn(const QString& text) {
    int n = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++n;
        }
    }
    return n;
}

// Gives the name as the engine stores it: "t.codice" becomes CODICE, while a quoted name loses its
// quotes and keeps its case.
QString bareName(QString name) {
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('"'))) return name.mid(1, name.size() - 2);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.mid(dot + 1) : name).toUpper();
}

} // namespace

// `index` counts the markers from 0 in the order of the text and must not be negative. An empty
// result means the column could not be told.
QString columnOfParameter(const QString& sql, int index) {
    static const QRegularExpression insert(
        QStringLiteral(
            "^\\s*(?:update\\s+or\\s+)?insert\\s+into\\s+\\S+\\s*\\(([^)]*)\\)\\s*values\\s*\\((.*)\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // An alias may stand between the table and SET. The capture stops before WHERE, so markers in
    // the condition are not counted as assignments.
    static const QRegularExpression update(
        QStringLiteral("^\\s*update\\s+\\S+(?:\\s+(?!set\\b)\\S+)?\\s+set\\s+(.*?)(?:\\bwhere\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList columns = splitTopLevel(m.captured(1));
        QString values = m.captured(2);
        // Anything after the values list (MATCHING, RETURNING) is not a value.
        int depth = 0;
        // The pattern runs to the last closing bracket of the statement. For "values (?, ?)
        // matching (a)" it captures "?, ?) matching (a", and the first unbalanced bracket cuts
        // that back to "?, ?".
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values[i] == QLatin1Char('(')) ++depth;
            if (values[i] == QLatin1Char(')') && --depth < 0) {
                values.truncate(i);
                break;
            }
        }
        const QStringList items = splitTopLevel(values);
        // Values and columns pair up by position alone, so unequal counts leave no reliable
        // answer.
        if (items.size() != columns.size()) return QString();
        int seen = 0;
        // `seen` is the number of markers in the values already passed. With values "?, 5,
        // coalesce(?, 0)" and index 1, the first value brings it to 1, the literal adds nothing,
        // and the third reaches 2, so the third column is returned.
        for (int i = 0; i < items.size(); ++i) {
            const int n = markersIn(items[i]);
            if (index < seen + n) return bareName(columns[i]);
            seen += n;
        }
        return QString();
    }
    if (const auto m = update.match(sql); m.hasMatch()) {
        int seen = 0;
        // Same count over the assignments: in "set a = ?, b = ? where c = ?" index 1 gives B,
        // while index 2 belongs to the condition and falls through to the empty result.
        for (const QString& assignment : splitTopLevel(m.captured(1))) {
            const int n = markersIn(assignment);
            if (index < seen + n) {
                // The first "=" ends the target column; later ones belong to the expression
                // assigned to it.
                const qsizetype eq = assignment.indexOf(QLatin1Char('='));
                return eq > 0 ? bareName(assignment.left(eq)) : QString();
            }
            seen += n;
        }
    }
    return QString();
}

} // namespace quarvo::db
