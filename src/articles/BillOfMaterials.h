#pragma once

// An article's bill of materials (DISBASE) as its form works it: the lines at a date or whole,
// the single line read, checked, stored and deleted, the copy of another article's bill, the
// cycle report, "Costo In" and the header costs. No widgets: the bill form, its line card and
// the article list call these.
//
// A line is found by parent, component and sequence. A line that would make the bill cyclic is
// refused before it is stored: the walks down the tree (costs, explosions, printouts) then
// always end.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/records/ArticleRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// Which lines a view takes: those valid on `day` ("Distinta alla data"), or all ("Completa").
struct BomView {
    QDate day;
    bool complete = false;
};

// " and ..." keeping the lines valid on the view's day. Validity is a matter of days: a line
// counts from the day it starts to the day it ends, both whole, whatever time of day the dates
// hold (lines entered before the card kept dates alone hold the moment of entry). Empty when
// complete.
[[nodiscard]] db::SqlFragment BomValidityCondition(const BomView& view);
// The same for the lines of one day, for the walks that never show the whole bill.
[[nodiscard]] db::SqlFragment BomValidityCondition(const QDate& day);

// What finds a line.
struct BomLineKey {
    QString parent;
    QString component;
    int sequence = 0;
};

// One DISBASE row.
struct BomLine {
    QString DB_CODICE_PADRE;
    QString DB_CODICE_FIGLIO;
    int DB_SEQUENZA = 0;
    QString DB_POS_DIS;
    Decimal DB_QTA_UTILIZZO;
    Decimal DB_PERC_SCARTO;
    Decimal DB_PERC_IMPIEGO;
    QString DB_FANTASMA;
    QString DB_UDM;
    Decimal DB_FAT_CNV;
    QString DB_GEST_PROD;
    QString DB_DISEGNO;
    QDateTime DB_DATA_INI_VAL;
    QDateTime DB_DATA_FIN_VAL;
    QDateTime DB_DATA_VAR;
    QString DB_OPERATORE;

    BomLineKey key() const { return {DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA}; }
};

// A line of the bill view: the line with its component's description and taxable price (both
// missing when the component is not in the master).
struct BomViewLine {
    BomLine line;
    QString DESCRIZIONE;
    std::optional<Decimal> PZ_IMPONIBILE;
};

// The select of the bill view: every DISBASE column of the article's lines (code trimmed) in
// the view, with the component's DESCART as DESCRIZIONE, its PZ_IMPONIBILE and CODART (all null
// when the component is not in the master), in the order the lines were entered.
[[nodiscard]] db::SqlFragment BomViewQuery(const QString& code, const BomView& view);
// The article's lines in the view. Throws db::DbError.
[[nodiscard]] std::vector<BomViewLine> ReadDistinta(DataModule& dm, const QString& code, const BomView& view);
// One line; nullopt when there is none. Throws db::DbError.
[[nodiscard]] std::optional<BomLine> ReadBomLine(DataModule& dm, const BomLineKey& key);

// Whether the line is out of validity on the day of `now` (it ended on an earlier day or starts
// on a later one): the view paints such lines grey.
[[nodiscard]] bool IsOutOfValidity(const BomLine& line, const QDateTime& now);

// The last day of a new line's validity, 1 January 4999.
QDateTime OpenEndedBomValidity();
// A validity date as the card stores it: the day alone (its start, 00:00).
[[nodiscard]] QDateTime BomValidityDay(const QDate& day);

// The highest sequence of the parent's lines + 1; 1 for the first line. Throws db::DbError.
[[nodiscard]] int NextSequenza(DataModule& dm, const QString& parent);
// A new line of the parent with the card's defaults, sequence NextSequenza, valid from the day
// of `now`, changed `now` by "USER". Throws db::DbError.
[[nodiscard]] BomLine NewBomLine(DataModule& dm, const QString& parent, const QDateTime& now);

// Fills the line's columns that come from the component's article: the component code,
// "Fantasma" (CLAVORO), unit (UMTEC), procurement (MOVIMENTA) and conversion (CNVACQTEC).
void ApplyComponent(BomLine& line, const records::TFART2Record& article);

// The procurement codes a line of a component of that procurement may take: "G" alone for a
// generic, else "P" and "A".
[[nodiscard]] QStringList ProcurementChoices(const QString& articleProcurement);
// The same for a stored line: "G" when both the line and its article say "G", "P" and "A" when
// neither does, nothing when they disagree (the line cannot be confirmed until mended).
[[nodiscard]] QStringList ProcurementChoicesForLine(const QString& lineProcurement,
                                                    const QString& articleProcurement);

// The fields of the line card that its checks refuse.
enum class BomLineField { Parent, Component, Procurement };

struct BomLineCheck {
    BomLineField field;
    QString message;
};

// The card's checks, worst first: a missing component (" componente errato !"), an empty parent
// (" Distinta errato !"), a procurement not among `choices` or unknown (" Gestione produttiva
// errata !"); then a generic component without specific articles ("Attenzione ! Per il
// generico inserito non esistono specifici "), and a component whose bill reaches the parent
// (CycleClosedBy). nullopt when the line can be stored. Throws db::DbError.
[[nodiscard]] std::optional<BomLineCheck> CheckBomLine(DataModule& dm, const BomLine& line,
                                                       const QStringList& choices);

// The refusal of a line of `component` in the bill of `parent` when the component is the parent
// or its own bill, at any date, holds the parent at some level: "Distinta di:" + parent +
// " Ciclica per:" + component. nullopt when the line closes no cycle. Throws db::DbError.
[[nodiscard]] std::optional<QString> CycleClosedBy(DataModule& dm, const QString& parent,
                                                   const QString& component);

// ---- writes: error texts, empty on success (in the open transaction or a short one) ----

// Stores a new line. A line that closes a cycle is refused with CycleClosedBy's text; a
// database failure gives its message.
[[nodiscard]] QString InsertBomLine(DataModule& dm, const BomLine& line);
// Rewrites the line found by `key` (its component may change, its parent and sequence not).
[[nodiscard]] QString UpdateBomLine(DataModule& dm, const BomLineKey& key, const BomLine& line);
// Deletes one line: "DoDelete:" + the database message on failure.
[[nodiscard]] QString DeleteBomLine(DataModule& dm, const BomLineKey& key);

// Copies every line of the source's bill (any validity, all columns but the parent) to the
// target, after deleting the target's lines when asked. All or nothing, in one transaction (a
// savepoint inside the caller's): a copy that would close a cycle or fails shows its message and
// then "Errore in duplicazione distinta !"; the target keeps its lines. A failed deletion says
// nothing. True when copied.
bool CopyDistinta(DataModule& dm, const QString& source, const QString& target, bool deleteExisting);

// The cycle report of the root's bill in the view: empty when there is no cycle; otherwise
// "Distinta di:" + root + " Ciclica per:" + component and the trace of the walk down to it, the
// lines of the cycle's component marked "==>>", each level indented by "..", the closing line
// ending in "-->". The walk stops at the first cycle. Throws db::DbError.
[[nodiscard]] QStringList CheckDistinta(DataModule& dm, const QString& root, const BomView& view);

// "Costo In" of the article computed from its bill in the view, nothing stored: (PZ_STD +
// COSTOLA + the sum of quantity x each component's own value, a negative sum counting 0)
// rounded to 5 decimals, times CNVACQTEC. nullopt when the article is missing ("Codice
// articolo:" + code + ": Non trovato !") or unreadable ("Archivio Articoli non disponibile:" +
// cause); such a component counts 0. A component already on the way down counts 0.
[[nodiscard]] std::optional<Decimal> CalcCostoIn(DataModule& dm, const QString& code, const BomView& view);

// The header of the bill form: the costs with 5 decimals and the list price with 2, each
// right-aligned in 25 characters; zeros when the article is missing.
struct BomHeaderCosts {
    QString costoCp;
    QString costoLa;
    QString costoStd;
    QString costoIn;
    QString listino;
};
[[nodiscard]] BomHeaderCosts ShowCosti(const std::optional<records::TFART2Record>& article);

// The list price typed in the header, by the rule of typed numbers (either decimal mark, at most
// the 6 decimals the article keeps); nullopt when it is not such a number.
[[nodiscard]] std::optional<Decimal> ParseListino(const QString& text);

// The way down (bill form) or up (where-used form) the operator came: at most 35 articles,
// each with its description.
class BomClimbStack {
public:
    static constexpr int MaxDepth = 35;
    struct Entry {
        QString code;
        QString description;
    };
    int depth() const { return static_cast<int>(entries_.size()); }
    // False at the full depth ("Explosion stack overflow !" is the caller's).
    bool push(const QString& code, const QString& description);
    // The last entry, removed; nullopt at depth 0.
    std::optional<Entry> pop();
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

} // namespace quarvo
