#pragma once

// The product configurator ("motore"): the upkeep of its tables, product families (MOTOFAM),
// questions (DOMANDE), answers (RISPOSTE; question 0 = a root answer), the root answers of each
// family (BLOCFAM) and the question path of each root answer (PERCORSI), and the coding walk
// that builds a new article's code, description and bill of materials from the answers chosen.
// No widgets: the configurator forms call these, and so do the tests.
//
// Writes give an error text (empty on success) and run in the transaction open on DB1 or in a
// short one of their own. Reads throw db::DbError unless they say otherwise.

#include "app/records/ArticleRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

using records::TDOMANDERecord;
using records::TMOTOFAMRecord;
using records::TRISPOSTERecord;

inline constexpr int PathSlotCount = 15;
inline constexpr int MaxCodingComponents = 100;
inline constexpr int PartialCodeWidth = 26;
using PathSlots = std::array<int, PathSlotCount>;

// ---- the upkeep transaction ----

// Starts the transaction the families' upkeep holds until it ends. Refused with a message text
// while another transaction is open on DB1 (its work belongs to someone else: it is neither
// committed nor joined).
[[nodiscard]] QString BeginConfiguratorUpkeep(DataModule& dm);
// Ends it: kept (committed) or dropped (rolled back) whole. Error text or empty.
QString EndConfiguratorUpkeep(DataModule& dm, bool keep);

// ---- families (MOTOFAM) ----

[[nodiscard]] std::optional<TMOTOFAMRecord> GetFamiglia(DataModule& dm, int code);
// The largest family code plus one (1 for an empty table).
[[nodiscard]] int NextFamilyCode(DataModule& dm);
// Inserts a family with the next code, created and changed now; the code is set into `family`.
// " Descrizione errato !" when the description is empty.
[[nodiscard]] QString InsertFamiglia(DataModule& dm, TMOTOFAMRecord& family);
// Changes the description and the two dates (the code stays).
[[nodiscard]] QString UpdateFamiglia(DataModule& dm, const TMOTOFAMRecord& family);
// The family alone: its BLOCFAM rows stay. "DoDelete:" + the database message on failure.
[[nodiscard]] QString DeleteFamiglia(DataModule& dm, int code);

// ---- questions (DOMANDE) ----

// The question of that code; nullopt when missing.
[[nodiscard]] std::optional<TDOMANDERecord> GetDomanda(DataModule& dm, int code);
[[nodiscard]] int NextQuestionCode(DataModule& dm);
// A new question row of that code: spares one blank, 0.0 and 1 January 1900, dates `now`.
[[nodiscard]] TDOMANDERecord NewDomanda(int code, const QDateTime& now);
// " Descrizione errato !" when the description is empty.
[[nodiscard]] QString InsertDomanda(DataModule& dm, const TDOMANDERecord& question);
[[nodiscard]] QString UpdateDomanda(DataModule& dm, const TDOMANDERecord& question);
// The question alone: its answers and the path pathSlots naming it stay.
[[nodiscard]] QString DeleteDomanda(DataModule& dm, int code);

// ---- answers (RISPOSTE) ----

// The largest answer code (root answers included); 0 for none.
[[nodiscard]] int MaxCodiceRisposta(DataModule& dm);
[[nodiscard]] std::optional<TRISPOSTERecord> GetRisposta(DataModule& dm, int code);
// A new answer of the question with the code MaxCodiceRisposta + 1 and its spare values.
[[nodiscard]] TRISPOSTERecord NewRisposta(DataModule& dm, int question, const QDateTime& now);
// The answers of a question, by description.
[[nodiscard]] std::vector<TRISPOSTERecord> RisposteDomanda(DataModule& dm, int question);
// The root answers of a family (question 0, bound through BLOCFAM), by code.
[[nodiscard]] std::vector<TRISPOSTERecord> RisposteBase(DataModule& dm, int family);

enum class AnswerField { Description, NextQuestion, Partial1, Partial2 };
struct AnswerProblem {
    QString message;
    AnswerField field;
};
// The answer card's checks; the last failing one wins (as the card shows it): the positions of
// each partial code (1 to 26, not longer than its text), the next question when not 0, the
// description. nullopt when the answer is right.
[[nodiscard]] std::optional<AnswerProblem> CheckRisposta(DataModule& dm, const TRISPOSTERecord& answer);
// Insert and update check the answer first and refuse it with the check's message.
[[nodiscard]] QString InsertRisposta(DataModule& dm, const TRISPOSTERecord& answer);
[[nodiscard]] QString UpdateRisposta(DataModule& dm, const TRISPOSTERecord& answer);
[[nodiscard]] QString DeleteRisposta(DataModule& dm, int code);

// ---- root answers and paths (BLOCFAM, PERCORSI) ----

struct RootAnswerCreation {
    int code = 0; // the new root answer; 0 when nothing was created
    QString error;
};
// A new root answer of the family with an empty path (fifteen 0), all or nothing: its RISPOSTE
// row, the BLOCFAM binding and the PERCORSI row. "Errore in INSERT_Risp0 :",
// "Errore in inserimento BLOCFAM:" or "Errore in inserimento PERCORSI:" + the database message.
[[nodiscard]] RootAnswerCreation CreateRootAnswer(DataModule& dm, int family);

// The path of a root answer; nullopt when it has no PERCORSI row.
[[nodiscard]] std::optional<PathSlots> GetPercorso(DataModule& dm, int rootAnswer);
// The pathSlots (0-based) naming a question that does not exist.
[[nodiscard]] std::vector<int> WrongPathSlots(DataModule& dm, const PathSlots& pathSlots);
// Writes the path; a root answer without its PERCORSI row gets one. "  errato !" when a slot
// names a missing question.
[[nodiscard]] QString SavePercorso(DataModule& dm, int rootAnswer, const PathSlots& pathSlots);

// ---- the coding ----

// What a coding gave: ok and the code as the coding form returns them.
struct CodingResult {
    bool ok = false;
    QString code;
};

// One coding walk: the family's root answers, then the questions of the chosen root answer's
// path in slot order, each answer's next question asked right after it (a chain of next
// questions depth first), and at the end the article insert with its bill of materials. The
// form shows question() and answers() and calls choose() or cancel().
class ArticleCoding {
public:
    enum class Stage { Idle, RootAnswers, Question, Done, Cancelled };

    explicit ArticleCoding(DataModule& dm);

    // Starts on a family: its root answers are offered.
    void start(const TMOTOFAMRecord& family);
    // Picks the answer at `index` of answers(); -1 (or an empty list) applies nothing and moves
    // on (at the root step that is root answer 0).
    void choose(int index);
    // "&Annulla": the walk stops; once past the root step "Interrotto da utente !" is shown.
    void cancel();

    Stage stage() const { return stage_; }
    // The question being asked (the family description at the root step).
    const QString& question() const { return question_; }
    const std::vector<TRISPOSTERecord>& answers() const { return answers_; }

    // What the answers built so far. The code may be edited by the operator before finish().
    const QString& code() const { return code_; }
    void setCode(const QString& code) { code_ = code; }
    const QStringList& descriptionLines() const { return descriptionLines_; }
    // Every line followed by one blank; empty with no line.
    QString description() const;
    const QStringList& components() const { return components_; }
    // A line per component: its code, a blank and its description (40 "?" when not an article).
    const QStringList& componentLines() const { return componentLines_; }
    const QString& partial1() const { return partial1_; }
    const QString& partial2() const { return partial2_; }
    int rootAnswer() const { return rootAnswer_; }

    // After the walk ended (Done): inserts the article of code() and, when confirmed, its bill
    // of materials, then rolls its cost up; all or nothing (under a savepoint in the caller's
    // transaction). Asks "Inserire nuovo componente:" and "Generare distinta base:".
    CodingResult finish();

private:
    void apply(const TRISPOSTERecord& answer);
    void applyPartial(QString& target, const QString& text, int from, int to, const QString& name);
    void addComponent(const QString& code);
    void followPath(int rootAnswer);
    // Asks the next pending question that exists; Done when none is left.
    void advance();

    DataModule& dm_;
    Stage stage_ = Stage::Idle;
    QString question_;
    std::vector<TRISPOSTERecord> answers_;
    std::deque<int> pending_;
    int rootAnswer_ = 0;
    QString code_;
    QStringList descriptionLines_;
    QStringList components_;
    QStringList componentLines_;
    QString partial1_;
    QString partial2_;
};

// Whether FART2 has an article of that code.
[[nodiscard]] bool ArticoloEsistente(DataModule& dm, const QString& code);
// The VAT code a configured article takes: DefaultCodIvaArticolo when it is a VAT code of the
// firm, else the first VAT code; empty when the firm has none.
[[nodiscard]] QString ConfiguredArticleVatCode(DataModule& dm);

} // namespace quarvo
