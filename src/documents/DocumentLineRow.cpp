/*
 * Carries a document line between its DocumentLine record and its database row, driven by one
 * table of columns in which each entry knows how to take its value from the line and how to put it
 * back. Reading, writing and the insert statement all walk that table, so a column added there
 * reaches each of them. Rows and datasets take the columns they have, while InsertMappedLine
 * builds one statement from the columns its caller lists and reuses it. Lines taken from order
 * rows are read through the same table, then priced again, and their refusal must be checked
 * before the line is used.
 */
#include "documents/DocumentLineRow.h"

#include "app/data/DataSet.h"
#include "app/data/OrderLineProduction.h"
#include "app/db/Database.h"
#include "app/db/Row.h"
#include "app/util/Messages.h"
#include "app/util/TypedText.h"

#include <deque>
#include <vector>

namespace quarvo {

namespace {

// The description column of a line.
constexpr int DescriptionWidth = 80;

// An empty flag does not survive a round trip: it is written as "N" and read back as "N".
QString orNone(const QString& flag) {
    return flag.isEmpty() ? QStringLiteral("N") : flag;
}

// One column a line owns: how its value is taken from the line and put back from a row.
struct LineColumn {
    QString name;
    std::function<QVariant(const DocumentLine&)> get;
    std::function<void(const db::Row&, const QString&, DocumentLine&)> put;
};

// The member pointer is captured by value, so the two functions stay usable for as long as the
// column table lives.
LineColumn textColumn(const char* name, QString DocumentLine::*field) {
    return {QString::fromLatin1(name),
            [field](const DocumentLine& l) { return QVariant(WithoutControlCharacters(l.*field, false)); },
            [field](const db::Row& r, const QString& c, DocumentLine& l) { l.*field = r.text(c).trimmed(); }};
}

LineColumn numberColumn(const char* name, Decimal DocumentLine::*field) {
    return {QString::fromLatin1(name),
            [field](const DocumentLine& l) { return QVariant::fromValue(l.*field); },
            [field](const db::Row& r, const QString& c, DocumentLine& l) { l.*field = r.decimal(c); }};
}

// `k` counts from 0 but the column names count from 1: with k = 0 and the stem BP_AGENTE the
// column is BP_AGENTE1, held in Agenti[0].
LineColumn agentColumn(const char* stem, int k, const std::function<QVariant(const LineAgent&)>& get,
                       const std::function<void(const db::Row&, const QString&, LineAgent&)>& put) {
    const size_t i = static_cast<size_t>(k);
    return {QString::fromLatin1(stem) + QString::number(k + 1),
            [get, i](const DocumentLine& l) { return get(l.Agenti[i]); },
            [put, i](const db::Row& r, const QString& c, DocumentLine& l) { put(r, c, l.Agenti[i]); }};
}

// Built at the first call and not changed afterwards, so the insert plans can keep pointers to its
// elements. The language makes the first build safe when two threads arrive together. The order of
// the entries is the order of LineColumnNames and of the line columns in an insert.
const std::vector<LineColumn>& lineColumns() {
    static const std::vector<LineColumn> columns = [] {
        std::vector<LineColumn> c{
            textColumn("CODART", &DocumentLine::CodArt),
            {QStringLiteral("DESCART"),
             [](const DocumentLine& l) {
                 // The cut comes after the cleaning, so the limit is measured on the text that
                 // goes into the column.
                 return QVariant(WithoutControlCharacters(l.DescArt, false).left(DescriptionWidth));
             },
             [](const db::Row& r, const QString& c, DocumentLine& l) { l.DescArt = r.text(c).trimmed(); }},
            {QStringLiteral("DESCR_ESTESA"),
             [](const DocumentLine& l) { return QVariant(WithoutControlCharacters(l.DescrEstesa, true)); },
             [](const db::Row& r, const QString& c, DocumentLine& l) { l.DescrEstesa = r.text(c); }},
            textColumn("UNMISURA", &DocumentLine::UnMisura),
            numberColumn("QTA", &DocumentLine::Qta),
            numberColumn("LIST_NETTO", &DocumentLine::ListNetto),
            numberColumn("SCONTO_P1", &DocumentLine::Sconto1),
            numberColumn("SCONTO_P2", &DocumentLine::Sconto2),
            numberColumn("SCONTO_P3", &DocumentLine::Sconto3),
            numberColumn("IMPORTO", &DocumentLine::Importo),
            numberColumn("IVA", &DocumentLine::Iva),
            textColumn("COD_IVA", &DocumentLine::CodIva),
            {QStringLiteral("CONTROPARTITA"),
             [](const DocumentLine& l) { return QVariant(static_cast<int>(l.Contropartita)); },
             [](const db::Row& r, const QString& c, DocumentLine& l) { l.Contropartita = r.integer(c); }},
            {QStringLiteral("CDC"), [](const DocumentLine& l) { return QVariant(l.Cdc); },
             [](const db::Row& r, const QString& c, DocumentLine& l) {
                 l.Cdc = static_cast<int>(r.integer(c));
             }},
            // Lines without a delivery date hold 01/01/1900.
            {QStringLiteral("DATACONSEGNA"),
             [](const DocumentLine& l) { return QVariant(l.DataConsegna.startOfDay()); },
             [](const db::Row& r, const QString& c, DocumentLine& l) {
                 // A NULL date leaves the record's own default in place instead of overwriting it.
                 if (!r.isNull(c)) l.DataConsegna = r.date(c);
             }},
        };
        // The columns are grouped by agent: the five of agent 1, then those of agents 2 and 3.
        for (int k = 0; k < 3; ++k) {
            c.push_back(agentColumn(
                "BP_AGENTE", k, [](const LineAgent& a) { return QVariant(a.number); },
                [](const db::Row& r, const QString& col, LineAgent& a) { a.number = int(r.integer(col)); }));
            c.push_back(agentColumn(
                "BP_PERCPR", k, [](const LineAgent& a) { return QVariant::fromValue(a.percent); },
                [](const db::Row& r, const QString& col, LineAgent& a) { a.percent = r.decimal(col); }));
            c.push_back(agentColumn(
                "BP_IMPOPR", k, [](const LineAgent& a) { return QVariant::fromValue(a.amount); },
                [](const db::Row& r, const QString& col, LineAgent& a) { a.amount = r.decimal(col); }));
            c.push_back(agentColumn(
                "BP_TIPOPR", k, [](const LineAgent& a) { return QVariant(orNone(a.kind)); },
                [](const db::Row& r, const QString& col, LineAgent& a) { a.kind = r.text(col).trimmed(); }));
            c.push_back(agentColumn(
                "BP_GESTITO", k, [](const LineAgent& a) { return QVariant(orNone(a.managed)); },
                [](const db::Row& r, const QString& col, LineAgent& a) {
                    a.managed = r.text(col).trimmed();
                }));
        }
        return c;
    }();
    return columns;
}

} // namespace

// Asks the row for each column before reading it, so rows of tables with fewer columns can be read
// too.
DocumentLine LineFromRow(const db::Row& row) {
    DocumentLine l;
    for (const LineColumn& c : lineColumns())
        if (row.has(c.name)) c.put(row, c.name, l);
    // IsArticolo has no column and is worked out again at each read. A code with quantity 0 still
    // makes an article line; a row with only a description, a discount or a VAT code is
    // descriptive.
    l.IsArticolo = !l.CodArt.isEmpty() || !l.Qta.isZero() || !l.ListNetto.isZero() || !l.Importo.isZero();
    return l;
}

// IsArticolo is not written, and columns the target lacks are skipped without an error.
void LineIntoRow(const DocumentLine& line, const LineRowTarget& target) {
    for (const LineColumn& c : lineColumns())
        if (target.has(c.name)) target.set(c.name, c.get(line));
}

// The target refers to `row` by reference, which is enough because it lives only for this call.
void LineIntoRow(const DocumentLine& line, db::Row& row) {
    LineIntoRow(line, {[&row](const QString& c) { return row.has(c); },
                       [&row](const QString& c, const QVariant& v) { row.set(c, v); }});
}

void LineIntoRow(const DocumentLine& line, DataSet& row) {
    LineIntoRow(line, {[&row](const QString& c) { return row.hasField(c); },
                       [&row](const QString& c, const QVariant& v) { row.setValue(c, v); }});
}

QStringList LineColumnNames() {
    QStringList names;
    for (const LineColumn& c : lineColumns())
        names << c.name;
    return names;
}

namespace {

// The statement of one kind of inserted row and the line columns it writes, made once: the
// month-end run and the staging write thousands of rows of the same kind.
struct LineInsertPlan {
    // Table, columns and own together identify a plan; `sql` and `written` are derived from them.
    QString table;
    QStringList columns;
    QStringList own;
    QString sql;
    // Points into the table of lineColumns(), in the order of the placeholders that follow the
    // caller's own.
    std::vector<const LineColumn*> written;
};

// Finds the plan for these three arguments or makes it. The lists are compared with their order,
// so the same own columns in another order make a second plan. A deque keeps references to its
// elements valid when one is added at the end, so a plan handed out earlier stays usable.
const LineInsertPlan& lineInsertPlan(const QString& table, const QStringList& columns,
                                     const QStringList& own) {
    // Few kinds per program: the window's thread and a batch may each hold their own.
    thread_local std::deque<LineInsertPlan> plans;
    for (const LineInsertPlan& p : plans)
        if (p.table == table && p.columns == columns && p.own == own) return p;
    LineInsertPlan p{table, columns, own, {}, {}};
    QStringList names = own;
    // The order comes from the mapping, not from `columns`, and a name in `columns` that the
    // mapping does not know is passed over.
    for (const LineColumn& c : lineColumns())
        if (columns.contains(c.name)) {
            names << c.name;
            p.written.push_back(&c);
        }
    // One placeholder for each name: own N_DOCUMENTO with CODART and QTA on FDETS gives "insert
    // into FDETS (N_DOCUMENTO, CODART, QTA) values (?,?,?)".
    p.sql = QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
            QStringLiteral(") values (") + QStringList(names.size(), QStringLiteral("?")).join(u',') +
            QLatin1Char(')');
    plans.push_back(std::move(p));
    return plans.back();
}

} // namespace

// Unlike LineIntoRow it does not ask the table which columns exist: `columns` must list ones it
// has. `own` must not repeat a mapped column listed there, or the statement would name it twice.
void InsertMappedLine(db::Database& d, db::Transaction& tx, const QString& table, const DocumentLine& line,
                      const QStringList& columns, const std::vector<std::pair<QString, QVariant>>& own) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(own.size()));
    db::Params values;
    // Names and values are gathered in the same pass, so the caller's values line up with the
    // first placeholders.
    for (const auto& [column, value] : own) {
        names << column;
        values.push_back(value);
    }
    const LineInsertPlan& plan = lineInsertPlan(table, columns, names);
    values.reserve(values.size() + plan.written.size());
    // The line's values follow in the plan's order, which is the order of the remaining
    // placeholders.
    for (const LineColumn* c : plan.written) {
        QVariant v = c->get(line);
        // No blob for an empty text: NULL reads back as empty.
        if (c->name == QLatin1String("DESCR_ESTESA") && v.toString().isEmpty()) v = QVariant();
        values.push_back(std::move(v));
    }
    d.execute(tx, plan.sql, values);
}

namespace {

// The line priced by `rule`; `net` takes the net price into the list price column.
OrderRowLine pricedFromOrderRow(const db::Row& row, DocumentLine line, const PriceRule& rule, bool net) {
    const StorablePrice p =
        PriceStorableLine(line.Qta, line.ListNetto, {line.Sconto1, line.Sconto2, line.Sconto3}, rule);
    // The refused line comes back unpriced, still with the amount it arrived with, so the caller
    // must look at the refusal first.
    if (!p.refusal.isEmpty())
        return {line, OrderLineName(OrderLineKeyOf(row)) + QStringLiteral(": ") + p.refusal};
    // Set only after pricing, which needs the list price. The discounts stay on the line, so
    // pricing it again from its fields would take them off twice.
    if (net) line.ListNetto = p.price.net;
    line.Importo = p.price.amount;
    return {line, {}};
}

} // namespace

// The quantity is replaced before pricing: taking 4 from a row of 10 gives the amount of 4.
// IsArticolo was settled from the row's own quantity, so taking 0 does not make the line
// descriptive.
OrderRowLine LineFromOrderRow(const db::Row& row, const Decimal& quantity, const PriceRule& rule,
                              OrderRowPrice price) {
    DocumentLine line = LineFromRow(row);
    line.Qta = quantity;
    return pricedFromOrderRow(row, line, rule, price == OrderRowPrice::Net);
}

// A taken column that the row lacks brings the record's default and replaces what the caller had.
// IsArticolo stays as the caller set it.
OrderRowLine LineFromOrderRow(const db::Row& row, DocumentLine line, const PriceRule& rule) {
    const DocumentLine o = LineFromRow(row);
    line.DescArt = o.DescArt;
    line.DescrEstesa = o.DescrEstesa;
    line.UnMisura = o.UnMisura;
    line.ListNetto = o.ListNetto;
    line.Sconto1 = o.Sconto1;
    line.Sconto2 = o.Sconto2;
    line.Sconto3 = o.Sconto3;
    line.Iva = o.Iva;
    line.CodIva = o.CodIva;
    return pricedFromOrderRow(row, line, rule, false);
}

// Must be asked before the line is written, since LineIntoRow cuts without telling. It measures
// the cleaned text: a length of 80 passes, 81 is refused.
QString LineDescriptionError(const DocumentLine& line) {
    const int length = StoredTextLength(WithoutControlCharacters(line.DescArt, false));
    if (length <= DescriptionWidth) return {};
    return TextTooLongMessage(QStringLiteral("Descrizione"), DescriptionWidth, length);
}

bool LineDescriptionFits(const DocumentLine& line) {
    const QString tooLong = LineDescriptionError(line);
    if (tooLong.isEmpty()) return true;
    Messages::error(tooLong);
    return false;
}

// Blanks alone count as no text: an article line with "  " and the description "Vite " gives
// "Vite". The line itself is not changed.
QString StoredExtendedDescription(const DocumentLine& line) {
    if (!line.IsArticolo) return line.DescrEstesa;
    const QString own = line.DescrEstesa.trimmed();
    return own.isEmpty() ? line.DescArt.trimmed() : own;
}

} // namespace quarvo
