/*
 * Reads, checks, edits, copies and costs the bills of materials kept in DISBASE, where each row
 * links a parent to a component under a sequence number. Lines travel as BomLine: lineFrom builds
 * them from rows, and valuesOf turns them back into parameters for the insert and the update.
 * CycleClosedBy guards what is written, walking the stored bills at any date, while checkCycles
 * and costoIn walk down a bill within a BomView and carry the current branch in `path`. Write
 * functions answer with an error text that is empty on success, except CopyDistinta, which shows
 * its messages and answers with a bool.
 */
#include "articles/BillOfMaterials.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/GenericArticles.h"

#include <QSet>

namespace quarvo {

namespace {

// The procurement code of a generic article: it selects the list of choices and makes CheckBomLine
// ask for specific articles.
const QString Generic = QStringLiteral("G");

// Decimal is not one of QVariant's built-in types, so it has to be wrapped explicitly before it
// can stand among the parameters.
QVariant dec(const Decimal& d) {
    return QVariant::fromValue(d);
}

// The row must carry each DISBASE column named here, which is why its callers select `*`. Trailing
// blanks are cut so that codes read from the table compare equal to trimmed ones.
BomLine lineFrom(const db::Row& r) {
    BomLine l;
    l.DB_CODICE_PADRE = rtrim(r.text(QStringLiteral("DB_CODICE_PADRE")));
    l.DB_CODICE_FIGLIO = rtrim(r.text(QStringLiteral("DB_CODICE_FIGLIO")));
    l.DB_SEQUENZA = static_cast<int>(r.integer(QStringLiteral("DB_SEQUENZA")));
    l.DB_POS_DIS = rtrim(r.text(QStringLiteral("DB_POS_DIS")));
    l.DB_QTA_UTILIZZO = r.decimal(QStringLiteral("DB_QTA_UTILIZZO"));
    l.DB_PERC_SCARTO = r.decimal(QStringLiteral("DB_PERC_SCARTO"));
    l.DB_PERC_IMPIEGO = r.decimal(QStringLiteral("DB_PERC_IMPIEGO"));
    l.DB_FANTASMA = rtrim(r.text(QStringLiteral("DB_FANTASMA")));
    l.DB_UDM = rtrim(r.text(QStringLiteral("DB_UDM")));
    l.DB_FAT_CNV = r.decimal(QStringLiteral("DB_FAT_CNV"));
    l.DB_GEST_PROD = rtrim(r.text(QStringLiteral("DB_GEST_PROD")));
    l.DB_DISEGNO = rtrim(r.text(QStringLiteral("DB_DISEGNO")));
    l.DB_DATA_INI_VAL = r.dateTime(QStringLiteral("DB_DATA_INI_VAL"));
    l.DB_DATA_FIN_VAL = r.dateTime(QStringLiteral("DB_DATA_FIN_VAL"));
    l.DB_DATA_VAR = r.dateTime(QStringLiteral("DB_DATA_VAR"));
    l.DB_OPERATORE = rtrim(r.text(QStringLiteral("DB_OPERATORE")));
    return l;
}

// The columns after the key, in the order of `valuesOf`.
const char* const DataColumns =
    "DB_POS_DIS = ?, DB_QTA_UTILIZZO = ?, DB_PERC_SCARTO = ?, DB_PERC_IMPIEGO = ?, "
    "DB_FANTASMA = ?, DB_UDM = ?, DB_FAT_CNV = ?, DB_GEST_PROD = ?, DB_DISEGNO = ?, "
    "DB_DATA_INI_VAL = ?, DB_DATA_FIN_VAL = ?, DB_DATA_VAR = ?, DB_OPERATORE = ?";

// Thirteen values, matched to the question marks by position alone. A new column has to be added
// here, in DataColumns, and in the column list and marks of InsertBomLine, at the same place in
// each.
db::Params valuesOf(const BomLine& l) {
    return {l.DB_POS_DIS,           dec(l.DB_QTA_UTILIZZO), dec(l.DB_PERC_SCARTO),
            dec(l.DB_PERC_IMPIEGO), l.DB_FANTASMA,          l.DB_UDM,
            dec(l.DB_FAT_CNV),      l.DB_GEST_PROD,         l.DB_DISEGNO,
            l.DB_DATA_INI_VAL,      l.DB_DATA_FIN_VAL,      l.DB_DATA_VAR,
            l.DB_OPERATORE};
}

// The direct lines of a parent in the view.
std::vector<db::Row> childRows(DataModule& dm, const QString& parent, const BomView& view) {
    db::SqlFragment sql;
    sql.add(QStringLiteral("select DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO from DISBASE "
                           "where DB_CODICE_PADRE = ?"),
            {parent});
    // The condition starts with " and", so it can only follow a query that already has its
    // "where"; its parameters come after the parent's for the same reason.
    sql.add(BomValidityCondition(view));
    return dm.ReadRows(sql.sql, sql.params);
}

// Walks depth first and stops the whole walk at the first cycle. If A holds B and B holds A, the
// trace first gets "A:-:B"; below B the component A is already in `path`, so that line becomes
// "==>>A:-:B", "..B:-:A-->" is added, and the report opens with "Distinta di:A Ciclica per:A".
bool checkCycles(DataModule& dm, const BomView& view, const QString& root, const QString& code,
                 QStringList& path, const QString& prefix, QStringList& report, QStringList& trace) {
    const std::vector<db::Row> lines = childRows(dm, code, view);
    path << code;
    for (const db::Row& line : lines) {
        const QString component = rtrim(line.text(QStringLiteral("DB_CODICE_FIGLIO")));
        const QString parent = rtrim(line.text(QStringLiteral("DB_CODICE_PADRE")));
        if (path.contains(component)) {
            const QString mark = component + QStringLiteral(":-:");
            for (QString& t : trace)
                if (t.contains(mark)) t.prepend(QStringLiteral("==>>"));
            trace << prefix + parent + QStringLiteral(":-:") + component + QStringLiteral("-->");
            report << QStringLiteral("Distinta di:") + root + QStringLiteral(" Ciclica per:") + component;
            report << trace;
            return false;
        }
        // The prefix grows by two dots a level. Lines of branches already finished stay in the
        // trace, so the report shows the whole walk up to the cycle.
        trace << prefix + parent + QStringLiteral(":-:") + component;
        if (!checkCycles(dm, view, root, component, path, prefix + QStringLiteral(".."), report, trace))
            return false;
    }
    // Leaving the article takes it off the branch. Without this, a component used in two separate
    // branches would be reported as a cycle.
    path.removeAll(code);
    return true;
}

// Works out a cost from the bottom up. With PZ_STD 2, COSTOLA 1 and one component costing 4 used 3
// times, the sum is 12, RoundTo gets 2 + 1 + 12 = 15, and the answer is that rounded value times
// CNVACQTEC. An article that is missing or cannot be read shows a message and gives no value.
std::optional<Decimal> costoIn(DataModule& dm, const QString& code, const BomView& view, QStringList& path) {
    std::optional<records::TFART2Record> article;
    try {
        article = GetArticolo(dm, code);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
        return std::nullopt;
    }
    if (!article) {
        Messages::error(QStringLiteral("Codice articolo:") + code + QStringLiteral(": Non trovato !"));
        return std::nullopt;
    }
    std::vector<db::Row> lines;
    try {
        lines = childRows(dm, code, view);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
        return std::nullopt;
    }
    path << code;
    Decimal sum(0);
    for (const db::Row& line : lines) {
        const QString component = rtrim(line.text(QStringLiteral("DB_CODICE_FIGLIO")));
        // A cyclic bill stored before cycles were refused would never end.
        if (path.contains(component)) continue;
        // A component without a value adds nothing here; its message has already been shown, and
        // the other components are still summed.
        if (const auto value = costoIn(dm, component, view, path))
            sum += (line.decimal(QStringLiteral("DB_QTA_UTILIZZO")) * *value).round(9);
    }
    // The early returns above come before the push, so each push has its own removal and the last
    // entry here is this article. The same component in another branch is then costed again, not
    // skipped as a cycle.
    path.removeLast();
    // Applies to the components' share alone: a sum of -3 becomes 0, and the article's own costs
    // are added afterwards.
    if (sum < Decimal(0)) sum = Decimal(0);
    CurrencyService currency(dm);
    // The rounding comes before the conversion factor, so swapping the two steps could change the
    // result; the product is then cut to nine decimals.
    return (currency.RoundTo(5, article->PZ_STD + article->COSTOLA + sum) * article->CNVACQTEC).round(9);
}

// Padded to 25 characters so that the figures line up: a text of seven characters gets 18 blanks
// in front. A longer text is left whole.
QString rightAligned(const Decimal& value, int decimals) {
    return value.round(decimals).toString(decimals).rightJustified(25, QLatin1Char(' '));
}

} // namespace

// A complete view adds no condition, so lines of every date come back.
db::SqlFragment BomValidityCondition(const BomView& view) {
    if (view.complete) return {};
    return BomValidityCondition(view.day);
}

// For 10 March the bounds are a start before 11 March 00:00 and an end from 10 March 00:00 on. A
// line that starts on the 10th at 15:00 is therefore in, and so is one whose end is stored as the
// 10th at midnight.
db::SqlFragment BomValidityCondition(const QDate& day) {
    // Started before the next day began, ended no earlier than the day's beginning.
    db::SqlFragment f;
    f.add(QStringLiteral(" and DB_DATA_INI_VAL < ? and DB_DATA_FIN_VAL >= ?"),
          {BomValidityDay(day.addDays(1)), BomValidityDay(day)});
    return f;
}

// The outer join keeps lines whose component has no article row. CODART is selected as well so
// that ReadDistinta can tell such a line from an article with empty fields.
db::SqlFragment BomViewQuery(const QString& code, const BomView& view) {
    db::SqlFragment sql;
    sql.add(
        QStringLiteral("select DISBASE.*, b.DESCART as DESCRIZIONE, b.PZ_IMPONIBILE, b.CODART from DISBASE "
                       "left outer join FART2 b on b.CODART = DISBASE.DB_CODICE_FIGLIO "
                       "where DISBASE.DB_CODICE_PADRE = ?"),
        {code.trimmed()});
    sql.add(BomValidityCondition(view));
    // The order lines were entered in; the table keeps none of its own.
    sql.add(QStringLiteral(" order by DISBASE.DB_SEQUENZA, DISBASE.DB_CODICE_FIGLIO"));
    return sql;
}

std::vector<BomViewLine> ReadDistinta(DataModule& dm, const QString& code, const BomView& view) {
    const db::SqlFragment sql = BomViewQuery(code, view);
    std::vector<BomViewLine> out;
    for (const db::Row& r : dm.ReadRows(sql.sql, sql.params)) {
        BomViewLine v;
        v.line = lineFrom(r);
        v.DESCRIZIONE = rtrim(r.text(QStringLiteral("DESCRIZIONE")));
        // A null CODART means the join found no article, and PZ_IMPONIBILE then keeps the value a
        // new BomViewLine starts with.
        if (!r.isNull(QStringLiteral("CODART"))) v.PZ_IMPONIBILE = r.decimal(QStringLiteral("PZ_IMPONIBILE"));
        out.push_back(std::move(v));
    }
    return out;
}

// The key is bound as given, without trimming, and no value comes back when the line no longer
// exists.
std::optional<BomLine> ReadBomLine(DataModule& dm, const BomLineKey& key) {
    const auto row = dm.ReadOne(QStringLiteral("select * from DISBASE where DB_CODICE_PADRE = ? and "
                                               "DB_CODICE_FIGLIO = ? and DB_SEQUENZA = ?"),
                                {key.parent, key.component, key.sequence});
    if (!row) return std::nullopt;
    return lineFrom(*row);
}

// Compares days, not times: a line ending on 10 March at midnight still counts as valid that
// evening and is out from the 11th. A date that is not valid sets no limit on its side.
bool IsOutOfValidity(const BomLine& line, const QDateTime& now) {
    const QDate today = now.date();
    return (line.DB_DATA_FIN_VAL.isValid() && line.DB_DATA_FIN_VAL.date() < today) ||
           (line.DB_DATA_INI_VAL.isValid() && line.DB_DATA_INI_VAL.date() > today);
}

// A far date stands for "no end", so the end condition of the queries works without a special
// case.
QDateTime OpenEndedBomValidity() {
    return BomValidityDay(QDate(4999, 1, 1));
}

QDateTime BomValidityDay(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

// The highest number counts over lines of any validity, and gaps are not filled: 1, 2 and 7 give
// 8. A parent without lines gives a null maximum, hence 1.
int NextSequenza(DataModule& dm, const QString& parent) {
    const auto row = dm.ReadOne(
        QStringLiteral("select max(DB_SEQUENZA) as S from DISBASE where DB_CODICE_PADRE = ?"), {parent});
    if (!row || row->isNull(QStringLiteral("S"))) return 1;
    return static_cast<int>(row->integer(QStringLiteral("S"))) + 1;
}

// Prepares a line in memory and writes nothing. The component is still empty and is expected from
// ApplyComponent; the sequence is merely read, not reserved.
BomLine NewBomLine(DataModule& dm, const QString& parent, const QDateTime& now) {
    BomLine l;
    l.DB_CODICE_PADRE = parent;
    l.DB_SEQUENZA = NextSequenza(dm, parent);
    l.DB_POS_DIS = QStringLiteral(" ");
    l.DB_QTA_UTILIZZO = Decimal(1);
    l.DB_PERC_SCARTO = Decimal(0);
    l.DB_PERC_IMPIEGO = Decimal(100);
    l.DB_FANTASMA = QStringLiteral("N");
    l.DB_UDM = QStringLiteral("NR.");
    l.DB_FAT_CNV = Decimal(1);
    l.DB_GEST_PROD = QStringLiteral("P");
    l.DB_DISEGNO = QStringLiteral("N");
    l.DB_DATA_INI_VAL = BomValidityDay(now.date());
    l.DB_DATA_FIN_VAL = OpenEndedBomValidity();
    l.DB_DATA_VAR = now;
    l.DB_OPERATORE = QStringLiteral("USER");
    return l;
}

// Replaces the component and the defaults that depend on it. Quantity, percentages, dates and
// sequence keep what the line already had.
void ApplyComponent(BomLine& line, const records::TFART2Record& article) {
    line.DB_CODICE_FIGLIO = rtrim(article.CODART);
    line.DB_FANTASMA = rtrim(article.CLAVORO);
    line.DB_UDM = rtrim(article.UMTEC);
    line.DB_GEST_PROD = rtrim(article.MOVIMENTA);
    line.DB_FAT_CNV = article.CNVACQTEC;
}

// Anything other than the generic code, an empty text included, gets the second list.
QStringList ProcurementChoices(const QString& articleProcurement) {
    QStringList list;
    if (articleProcurement.trimmed().toUpper() == Generic)
        FillApprovvG(list);
    else
        FillApprovvPA(list);
    return list;
}

// When just one of the two is generic, the list stays empty: line "G" with article "P" offers
// nothing. Passed to CheckBomLine as `choices`, an empty list lets no procurement code through.
QStringList ProcurementChoicesForLine(const QString& lineProcurement, const QString& articleProcurement) {
    const bool lineGeneric = lineProcurement.trimmed() == Generic;
    const bool articleGeneric = articleProcurement.trimmed() == Generic;
    QStringList list;
    if (lineGeneric && articleGeneric)
        FillApprovvG(list);
    else if (!lineGeneric && !articleGeneric)
        FillApprovvPA(list);
    return list;
}

// Stops at the first fault and names its field. The component is confirmed to exist before it is
// asked for specifics, and the walk for cycles, which may read many bills, comes last. Database
// errors pass on to the caller.
std::optional<BomLineCheck> CheckBomLine(DataModule& dm, const BomLine& line, const QStringList& choices) {
    const QString component = line.DB_CODICE_FIGLIO.trimmed();
    if (component.isEmpty() || !GetArticolo(dm, component))
        return BomLineCheck{BomLineField::Component, QStringLiteral(" componente errato !")};
    if (line.DB_CODICE_PADRE.trimmed().isEmpty())
        return BomLineCheck{BomLineField::Parent, QStringLiteral(" Distinta errato !")};
    QString text;
    const QString procurement = line.DB_GEST_PROD.trimmed();
    if (procurement.isEmpty() || !choices.contains(procurement) || !ApprovvigionamentoText(procurement, text))
        return BomLineCheck{BomLineField::Procurement, QStringLiteral(" Gestione produttiva errata !")};
    if (procurement == Generic && !HasSpecifici(dm, component))
        return BomLineCheck{BomLineField::Component,
                            QStringLiteral("Attenzione ! Per il generico inserito non esistono specifici ")};
    if (auto cycle = CycleClosedBy(dm, line.DB_CODICE_PADRE.trimmed(), component))
        return BomLineCheck{BomLineField::Component, *cycle};
    return std::nullopt;
}

// Asks whether `parent` can be reached from `component`. With A holding B and B holding C, putting
// A under C starts at A, reads B, then finds C below B and refuses.
std::optional<QString> CycleClosedBy(DataModule& dm, const QString& parent, const QString& component) {
    const auto refusal = [&] {
        return QStringLiteral("Distinta di:") + parent + QStringLiteral(" Ciclica per:") + component;
    };
    // Tested apart, because the walk looks at what lies below the component and not at the
    // component itself.
    if (component == parent) return refusal();
    // Everything below the component, at any date: each article once, so that a cycle already
    // stored does not hold the walk.
    QSet<QString> seen{component};
    QStringList open{component};
    while (!open.isEmpty()) {
        // Taking the last entry makes the walk go deep first; the order does not change the
        // answer, since every article found is visited unless the parent turns up earlier.
        const QString code = open.takeLast();
        for (const db::Row& r : dm.ReadRows(
                 QStringLiteral("select DB_CODICE_FIGLIO from DISBASE where DB_CODICE_PADRE = ?"), {code})) {
            const QString child = rtrim(r.text(QStringLiteral("DB_CODICE_FIGLIO")));
            if (child == parent) return refusal();
            if (!seen.contains(child)) {
                seen.insert(child);
                open << child;
            }
        }
    }
    return std::nullopt;
}

// Repeats the cycle check of CheckBomLine, so a caller that skipped it still cannot store a cycle
// found here. A database error during the check comes back as text, like a failed insert.
QString InsertBomLine(DataModule& dm, const BomLine& line) {
    try {
        if (auto cycle = CycleClosedBy(dm, line.DB_CODICE_PADRE.trimmed(), line.DB_CODICE_FIGLIO.trimmed()))
            return *cycle;
    } catch (const db::DbError& e) {
        return e.message();
    }
    // The three key values go first, then those of valuesOf, in the order of the column list
    // below.
    db::Params params{line.DB_CODICE_PADRE.trimmed(), line.DB_CODICE_FIGLIO.trimmed(), line.DB_SEQUENZA};
    const db::Params rest = valuesOf(line);
    params.insert(params.end(), rest.begin(), rest.end());
    return dm.ExecSql(
        QStringLiteral("Insert"),
        QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, "
                       "DB_POS_DIS, DB_QTA_UTILIZZO, DB_PERC_SCARTO, DB_PERC_IMPIEGO, DB_FANTASMA, "
                       "DB_UDM, DB_FAT_CNV, DB_GEST_PROD, DB_DISEGNO, DB_DATA_INI_VAL, "
                       "DB_DATA_FIN_VAL, DB_DATA_VAR, DB_OPERATORE) values "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        params);
}

QString UpdateBomLine(DataModule& dm, const BomLineKey& key, const BomLine& line) {
    const QString component = line.DB_CODICE_FIGLIO.trimmed();
    // The update leaves parent and sequence as they are, so only a changed component can close a
    // new cycle; otherwise the walk is spared.
    if (component != key.component.trimmed()) {
        try {
            if (auto cycle = CycleClosedBy(dm, key.parent.trimmed(), component)) return *cycle;
        } catch (const db::DbError& e) {
            return e.message();
        }
    }
    db::Params params{component};
    const db::Params rest = valuesOf(line);
    params.insert(params.end(), rest.begin(), rest.end());
    // Seventeen values in all: the new component, the thirteen data values, then the old key. The
    // row must be looked up by `key`, because `line` may already hold the new component.
    params.insert(params.end(), {key.parent, key.component, key.sequence});
    return dm.ExecSql(
        QStringLiteral("Update"),
        QStringLiteral("update DISBASE set DB_CODICE_FIGLIO = ?, ") + QLatin1String(DataColumns) +
            QStringLiteral(" where DB_CODICE_PADRE = ? and DB_CODICE_FIGLIO = ? and DB_SEQUENZA = ?"),
        params);
}

// The sequence is part of the condition because one component may stand on several lines of the
// same bill.
QString DeleteBomLine(DataModule& dm, const BomLineKey& key) {
    return dm.ExecSql(
        QStringLiteral("DoDelete"),
        QStringLiteral("delete from DISBASE where DB_CODICE_PADRE = ? and DB_CODICE_FIGLIO = ? and "
                       "DB_SEQUENZA = ?"),
        {key.parent, key.component, key.sequence});
}

bool CopyDistinta(DataModule& dm, const QString& source, const QString& target, bool deleteExisting) {
    const QString failed = QStringLiteral("Errore in duplicazione distinta !");
    // Opened before the delete, so that removing the old lines and writing the copies belong to
    // one unit of work, committed at the very end.
    AllOrNothingScope work(dm, QStringLiteral("COPIA_DISTINTA"));
    if (!work.ok()) {
        Messages::error(work.error());
        return false;
    }
    if (deleteExisting) {
        const QString error =
            dm.ExecSql(QStringLiteral("CopiaDistinta"),
                       QStringLiteral("delete from DISBASE where DB_CODICE_PADRE = ?"), {target});
        if (!error.isEmpty()) return false;
    }
    try {
        // Each component of the source will hang under the target, so it is tested with the target
        // as parent. Copying a bill that holds B onto B itself is refused here, before any line is
        // copied. "distinct" spares a second walk for a component on several lines.
        for (const db::Row& r : dm.ReadRows(
                 QStringLiteral("select distinct DB_CODICE_FIGLIO from DISBASE where DB_CODICE_PADRE = ?"),
                 {source})) {
            if (auto cycle = CycleClosedBy(dm, target, rtrim(r.text(QStringLiteral("DB_CODICE_FIGLIO"))))) {
                Messages::error(*cycle);
                Messages::error(failed);
                return false;
            }
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        Messages::error(failed);
        return false;
    }
    if (!DuplicaDistinta(dm, source, target)) {
        Messages::error(failed);
        return false;
    }
    const QString error = work.commit();
    if (!error.isEmpty()) {
        Messages::error(error);
        Messages::error(failed);
        return false;
    }
    return true;
}

// An empty list means no cycle was met in this view. At most one cycle is reported, and unless the
// view is complete, lines outside its day are not followed.
QStringList CheckDistinta(DataModule& dm, const QString& root, const BomView& view) {
    QStringList path, report, trace;
    checkCycles(dm, view, root, root, path, QString(), report, trace);
    return report;
}

// Each call starts with an empty path, since costoIn uses it to recognise the articles of the
// current branch.
std::optional<Decimal> CalcCostoIn(DataModule& dm, const QString& code, const BomView& view) {
    QStringList path;
    return costoIn(dm, code, view, path);
}

// Without an article the five figures read as zero; `none` is there so that the reference has
// something to bind to. The order must follow the fields of BomHeaderCosts, as they are filled by
// position.
BomHeaderCosts ShowCosti(const std::optional<records::TFART2Record>& article) {
    const records::TFART2Record none;
    const records::TFART2Record& a = article ? *article : none;
    const auto orZero = [&](const Decimal& d) { return article ? d : Decimal(0); };
    return {rightAligned(orZero(a.COSTOCP), 5), rightAligned(orZero(a.COSTOLA), 5),
            rightAligned(orZero(a.PZ_STD), 5), rightAligned(orZero(a.COSTOIN), 5),
            rightAligned(orZero(a.PZ_IMPONIBILE), 2)};
}

// Blank and unreadable texts both give no value, so the caller cannot tell them apart by the
// result.
std::optional<Decimal> ParseListino(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const TypedNumber n = ReadTypedNumber(QString(), text, NumberFormat::numeric(18, 6));
    if (!n.ok()) return std::nullopt;
    return n.value;
}

// At MaxDepth the entry is refused and the stack stays as it was, so the caller has to look at the
// answer before climbing on.
bool BomClimbStack::push(const QString& code, const QString& description) {
    if (depth() >= MaxDepth) return false;
    entries_.push_back({code, description});
    return true;
}

// Gives back the latest entry first, and no value once the stack is empty. The entry is copied
// before pop_back() because the reference from back() ends with it.
std::optional<BomClimbStack::Entry> BomClimbStack::pop() {
    if (entries_.empty()) return std::nullopt;
    Entry e = entries_.back();
    entries_.pop_back();
    return e;
}

} // namespace quarvo
