#include "webimport/StagingDownload.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/util/Literal.h"
#include "app/util/TypedText.h"
#include "webimport/WebDataClient.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quarvo::webimport {

namespace {

constexpr int kRowsPerPage = 20;

// The columns whose value the staging never keeps as the service sends it.
const QString kUserPassword = QStringLiteral("US_PASSWORD");
const QString kCardNumber = QStringLiteral("US_CARTA_CREDITO");

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QStringList SplitPieces(const QString& text, const QString& separator) {
    // Positions in the text rather than copies of what is left: a page splits into many rows
    // and a row into many fields.
    QStringList out;
    QStringView rest(text);
    qsizetype at = rest.indexOf(separator);
    while (at >= 0) {
        out << rest.left(at).toString();
        rest = rest.mid(at + separator.size()).trimmed();
        at = rest.indexOf(separator);
    }
    if (!rest.isEmpty()) out << rest.toString();
    return out;
}

std::optional<int> ParseRowId(const QString& row) {
    const QStringList fields = SplitFields(row);
    if (fields.isEmpty()) return std::nullopt;
    bool ok = false;
    const int id = fields.first().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return id;
}

std::optional<QDate> WebDateToDateTime(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 8 || !allDigits(t)) return std::nullopt;
    const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<double> WebFloatToFloat(const QString& text) {
    // The program's numbers use "." as decimal separator: a "," from the service becomes one.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString MaskCardNumber(const QString& number) {
    QString digits = number;
    digits.remove(QLatin1Char(' '));
    digits.remove(QLatin1Char('-'));
    if (digits.size() <= 4) return QString(digits.size(), QLatin1Char('*'));
    return QString(digits.size() - 4, QLatin1Char('*')) + digits.right(4);
}

// The statements that store the rows of one table, prepared once per table download.
struct StagingDownload::Writer {
    const StagingTable* table = nullptr;
    std::unique_ptr<db::Statement> insert;
    std::unique_ptr<db::Statement> update;
    QString existingSql;
    std::vector<int> maxLength; // characters a text column holds (0: no limit known)
};

StagingDownload::StagingDownload(DataModule& dm, WebDataClient& client, ImportObserver* observer)
    : dm_(dm), client_(client), observer_(observer ? observer : &silent_) {}

StagingDownload::~StagingDownload() = default;

StagingDownload::Writer& StagingDownload::writerFor(const StagingTable& table) {
    if (writer_ && writer_->table == &table) return *writer_;
    auto w = std::make_unique<Writer>();
    w->table = &table;
    db::Database& db = dm_.DB1();
    db::Transaction& read = db.readTransaction();
    QStringList names, marks, sets;
    for (const tNfMap& c : table.columns) {
        names << c.ColumnName;
        marks << QStringLiteral("?");
        if (c.ColumnName != QLatin1String("ID")) sets << c.ColumnName + QStringLiteral(" = ?");
    }
    // Identifiers come from the fixed column maps only.
    w->insert = db.prepare(
        read, QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table.tableName, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    w->update = db.prepare(
        read,
        QStringLiteral("update %1 set %2 where ID = ?").arg(table.tableName, sets.join(QLatin1Char(','))));
    w->existingSql = QStringLiteral("select ID from %1 where ID between ? and ?").arg(table.tableName);
    const auto lengths = db.queryCatalogue(
        read,
        QStringLiteral("select trim(rf.rdb$field_name), f.rdb$character_length from rdb$relation_fields rf "
                       "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = ?"),
        {table.tableName});
    QHash<QString, int> byName;
    for (const auto& r : lengths)
        byName.insert(r.value(0).toString(), r.value(1).isNull() ? 0 : r.value(1).toInt());
    for (const tNfMap& c : table.columns)
        w->maxLength.push_back(c.TypeLetter == QLatin1Char('S') ? byName.value(c.ColumnName) : 0);
    writer_ = std::move(w);
    return *writer_;
}

QString StagingDownload::StorePage(const StagingTable& table, const QString& reply, PageCounters& counters) {
    QString clean = reply;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    const QStringList rows = SplitRows(clean);
    if (rows.isEmpty()) return {};

    std::vector<int> ids;
    for (const QString& row : rows) {
        const auto id = ParseRowId(row);
        if (!id) return S("Id not found riga:") + ShownValue(row);
        ids.push_back(*id);
    }
    const int columnCount = static_cast<int>(table.columns.size());
    const auto where = [&](int id) { return S(" (%1, riga ID %2)").arg(table.tableName).arg(id); };

    try {
        Writer& w = writerFor(table);
        db::Database& db = dm_.DB1();
        // The page is a transaction of its own, whatever another window holds open.
        auto tx = db.begin();
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        QSet<int> existing;
        for (const db::Row& r : db.query(*tx, w.existingSql, {*low, *high}))
            existing.insert(r.value(0).toInt());

        int inserted = 0, updated = 0, repeated = 0;
        QSet<int> stored;
        db::Params values(static_cast<size_t>(columnCount));
        for (int r = 0; r < rows.size(); ++r) {
            const int id = ids[static_cast<size_t>(r)];
            QStringList fields = SplitFields(rows.at(r));
            // A row whose last field is empty ends with the separator, which the split passes
            // over: the field is there, empty (a row the shop never synchronised ends so, the last
            // of a page too). A page cut in transit is told by its transfer, not here.
            if (fields.size() == columnCount - 1 && rows.at(r).trimmed().endsWith(QLatin1Char('|')))
                fields << QString();
            // Before the repeated row: what is left of a row cut short may read as the ID of one
            // stored already.
            if (fields.size() != columnCount)
                return S("Errore cnt mismatch:%1 !").arg(fields.size()) +
                       S(" (%1, riga ID %2: attesi %3 campi)").arg(table.tableName).arg(id).arg(columnCount);
            // A row this download already holds counts once: a service that repeats the row of
            // idFrom at the top of each page would otherwise make up for a row it never sent.
            if (counters.ids.contains(id) || stored.contains(id)) {
                ++repeated;
                continue;
            }
            for (int i = 0; i < columnCount; ++i) {
                const tNfMap& c = table.columns[static_cast<size_t>(i)];
                const QString field = fields.at(i);
                QVariant& v = values[static_cast<size_t>(i)];
                if (field.trimmed().isEmpty() || c.ColumnName == kUserPassword) {
                    v = QVariant();
                    continue;
                }
                const auto refused = [&] {
                    return S("Campo %1 della riga ID %2 di %3: \"%4\" ")
                        .arg(c.ColumnName)
                        .arg(id)
                        .arg(table.tableName, ShownValue(field));
                };
                switch (c.TypeLetter.unicode()) {
                case 'S': {
                    // Control characters never reach a column, whoever typed the text.
                    const QString clean = WithoutControlCharacters(field, false);
                    if (clean.trimmed().isEmpty()) {
                        v = QVariant();
                        break;
                    }
                    const QString text = c.ColumnName == kCardNumber ? MaskCardNumber(clean) : clean;
                    const int max = w.maxLength[static_cast<size_t>(i)];
                    if (max > 0 && text.size() > max)
                        return S("Campo %1 della riga ID %2 di %3: testo di %4 caratteri, ne sono ammessi %5")
                            .arg(c.ColumnName)
                            .arg(id)
                            .arg(table.tableName)
                            .arg(text.size())
                            .arg(max);
                    v = text;
                    break;
                }
                case 'I': {
                    bool ok = false;
                    const int n = field.trimmed().toInt(&ok);
                    if (!ok) return refused() + S("non è un numero intero");
                    v = n;
                    break;
                }
                case 'D': {
                    const auto d = WebDateToDateTime(field);
                    if (!d) return refused() + S("non è una data valida (aaaammgg)");
                    // A date without time: the column keeps midnight.
                    v = *d;
                    break;
                }
                case 'F': {
                    const auto f = WebFloatToFloat(field);
                    if (!f) return refused() + S("non è un numero");
                    v = *f;
                    break;
                }
                default:
                    return S("Errore tipo:%1 non gestito !").arg(c.TypeLetter);
                }
            }
            try {
                if (existing.contains(id)) {
                    db::Params set(values.begin() + 1, values.end());
                    set.push_back(id);
                    (void)w.update->execute(*tx, set);
                    ++updated;
                } else {
                    (void)w.insert->execute(*tx, values);
                    existing.insert(id);
                    ++inserted;
                }
                stored.insert(id);
            } catch (const db::DbError& e) {
                return e.message() + where(id);
            }
        }
        tx->commit();
        counters.inserted += inserted;
        counters.updated += updated;
        counters.repeated += repeated;
        counters.ids.unite(stored);
        counters.lastId = QString::number(ids.back());
        return {};
    } catch (const db::DbError& e) {
        return e.message();
    }
}

QString StagingDownload::DownloadTable(const QString& tableName, int mode) {
    const StagingTable* table = FindStagingTable(tableName);
    if (!table) return S("Tabella:") + tableName + S(" non gestita.");
    ImportObserver& o = *observer_;
    const CountReply count = client_.RequestRowCount(tableName, mode);
    if (!count.ok)
        return S("Errore 01 comunicazione con il server:") + count.context +
               (count.failure.isEmpty() ? QString() : S(" - ") + count.failure);

    const int pages = (count.count + kRowsPerPage - 1) / kRowsPerPage;
    PageCounters counters;
    last_ = counters;
    const auto head = [&] {
        return tableName +
               S(": (%1)/(I:%2)/(U:%3)").arg(count.count).arg(counters.inserted).arg(counters.updated);
    };
    o.progressRange(pages);
    o.progress(0);
    o.statusLine(S(">> Inizio elaborazione ") + head() + S(" ...."));
    o.memoLine(S("Tabname calls:") + QString::number(pages));

    // The pages the count asks for, and more while the count is not met or the last page came
    // back full: a count is not trusted alone (the shop takes orders meanwhile, and a count reply
    // cut after a digit reads as a smaller number), so the rows are read on after the last one
    // stored until a page comes back short. A page that brings nothing new ends the reading; a
    // table still short of its count is refused: the conversions never read half a table.
    QString error;
    int page = 0;
    bool lastPageShort = true;
    for (;;) {
        const int stored = static_cast<int>(counters.ids.size());
        if (page >= pages && stored >= count.count && lastPageShort) break;
        if (client_.cancelled()) {
            error = CancelledText();
            break;
        }
        ++page;
        if (page > pages) o.progressRange(page);
        o.statusLine(S(">> Elaborazione ") + head() + S("/(ID:") + counters.lastId + S(") in corso ...."));
        const QString before = counters.lastId;
        const PageReply reply = client_.RequestPage(tableName, mode, counters.lastId);
        if (!reply.ok) {
            error = reply.cut ? S("Errore 04 comunicazione con il server:pagina di %1 troncata: ")
                                        .arg(table->tableName) +
                                    reply.failure
                              : S("Errore 02 comunicazione con il server:") + reply.failure;
            break;
        }
        QString clean = reply.text;
        clean.remove(QLatin1Char('\r'));
        clean.remove(QLatin1Char('\n'));
        const qsizetype rowsSent = SplitRows(clean).size();
        if (table->tableName == QLatin1String("UM_ARTICOLI") && page == pages)
            o.memoLine(S("Articoli call:%1 res rows:%2").arg(page).arg(rowsSent));
        error = StorePage(*table, reply.text, counters);
        if (!error.isEmpty()) break;
        o.progress(page);
        o.breathe();
        lastPageShort = rowsSent < kRowsPerPage;
        const int now = static_cast<int>(counters.ids.size());
        if (page >= pages && (now == stored || counters.lastId == before)) {
            if (now < count.count)
                error = S("Errore 03 comunicazione con il server:tabella %1 incompleta: il server ha "
                          "annunciato %2 righe e ne ha mandate %3")
                            .arg(tableName)
                            .arg(count.count)
                            .arg(now);
            break;
        }
    }
    if (const int beyond = static_cast<int>(counters.ids.size()) - count.count; error.isEmpty() && beyond > 0)
        o.memoLine(S("Righe oltre le %1 annunciate dal server:%2").arg(count.count).arg(beyond));
    if (counters.repeated > 0)
        o.memoLine(S("Righe mandate di nuovo dal server, contate una volta sola:%1").arg(counters.repeated));
    if (error.isEmpty())
        o.statusLine(S(">> Elaborazione di ") + head() + S(" terminata correttamente !"));
    else
        o.statusLine(S(">> ** Elaborazione di ") + head() + S(" terminata con errori !"));
    o.memoLine(S(" "));
    o.memoLine(S(" "));
    last_ = counters;
    o.tableCounters(*table, counters.inserted, counters.updated);
    o.progress(0);
    o.breathe();
    return error;
}

QString ReloadArticleIdMap(DataModule& dm) {
    // Emptied and filled together: a failure leaves the map of the previous run.
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    QString error = dm.ExecSql(S("Pulizia id-oldart"), S(" delete from fart2id where 1=1 "));
    if (error.isEmpty())
        error = dm.ExecSql(S("Caricamento id-oldart"),
                           S(" insert into fart2id  select id,ar_codice_interno,ar_codice_fornitore  from "
                             "um_articoli  where 1=1 "));
    if (!error.isEmpty()) return error;
    return scope.commit();
}

OldArticleCodes GetOldArticleCodes(DataModule& dm, int webArticleId) {
    OldArticleCodes out;
    try {
        const auto row =
            dm.ReadOne(S("select OLDCODART, OLDCODARTFOR from FART2ID where ID = ?"), {webArticleId});
        out.ok = true;
        out.found = row.has_value();
        if (row) {
            out.oldCode = row->text(S("OLDCODART"));
            out.oldSupplierCode = row->text(S("OLDCODARTFOR"));
        }
    } catch (const db::DbError& e) {
        out.error = S("ERR-getArtCodeById:") + e.message();
    }
    return out;
}

} // namespace quarvo::webimport
