/*
 * Maintains the families, questions, answers and paths of an article configurator, and runs the
 * dialogue that turns chosen answers into a new article. The upkeep writes return an empty text on
 * success and the error text otherwise, and most pass through one helper that opens a transaction
 * scope, does the work and commits. ArticleCoding is a small state machine: start loads a family's
 * root answers, each choose applies an answer and moves along a queue of questions, and finish
 * acts only when the queue has run out. It then writes the article, its bill and its costs in a
 * single scope.
 */
#include "articles/Configurator.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/ArticleServices.h"
#include "articles/CostRollup.h"

namespace quarvo {

namespace {

const QString DescriptionWrong = QStringLiteral(" Descrizione errato !");
const QString SlotWrong = QStringLiteral("  errato !");
// Shown in place of the description when a component has no article.
const QString Unknown40 = QString(40, QLatin1Char('?'));

// Runs one piece of work in the open transaction or in one of its own; error text or empty.
template <class F> QString write(DataModule& dm, F&& work) {
    // Failures come back as text from three places: the opening of the scope, a db::DbError thrown
    // by the work, and the commit. The commit is reached only when the work has not thrown.
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        work(scope);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

// The query must name its column LAST_CODE. A highest code of 41 gives 42; gaps lower down are not
// filled, but deleting the highest code frees its number for the next record.
int nextCode(DataModule& dm, const QString& sql) {
    const std::optional<db::Row> row = dm.ReadOne(sql);
    return row ? static_cast<int>(row->integer(QStringLiteral("LAST_CODE"))) + 1 : 1;
}

// Fixed-width columns come back padded: the padding is storage, not text.
QString unpadded(const QString& text) {
    // Only trailing blanks go; leading ones are kept as part of the text.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QDateTime startOfDay(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

// Slots count from 0 and columns from 1, so slot 0 is PS_DOM1.
QString pathColumn(int slot) {
    return QStringLiteral("PS_DOM") + QString::number(slot + 1);
}

// The positions of one partial code: a message when they do not fit the 26 positions or ask for
// more characters than the text has.
QString partialProblem(const QString& name, const QString& text, int from, int to) {
    // A blank text or an end before the start means that the partial code is not used, which is no
    // error. applyPartial skips the same cases.
    if (text.trimmed().isEmpty() || to < from) return QString();
    if (from < 1 || to > PartialCodeWidth)
        return name + QStringLiteral(": posizioni da 1 a ") + QString::number(PartialCodeWidth) +
               QStringLiteral(" !");
    // Positions 3 to 6 ask for four characters, so "ABC" is refused even if the column pads it
    // with blanks.
    if (to - from + 1 > unpadded(text).size())
        return name + QStringLiteral(": posizioni oltre la lunghezza del testo !");
    return QString();
}

} // namespace

// ---- the upkeep transaction ----

QString BeginConfiguratorUpkeep(DataModule& dm) {
    // A transaction already open belongs to another operation, and EndConfiguratorUpkeep would
    // commit or roll back that work together with the upkeep.
    if (dm.InTransaction())
        return QStringLiteral("Transazione in corso: chiudere le altre operazioni prima della manutenzione "
                              "del motore !");
    return dm.BeginDbTransaction();
}

QString EndConfiguratorUpkeep(DataModule& dm, bool keep) {
    // Having nothing to end counts as success, so a second call does no harm.
    if (!dm.InTransaction()) return QString();
    return keep ? dm.CommitDbTransaction() : dm.RollbackDbTransaction();
}

// ---- families ----

std::optional<TMOTOFAMRecord> GetFamiglia(DataModule& dm, int code) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from MOTOFAM where MF_CODI_FAMIGLIA = ?"), {code});
    if (!row) return std::nullopt;
    TMOTOFAMRecord rec;
    records::readRecord(*row, rec);
    return rec;
}

int NextFamilyCode(DataModule& dm) {
    return nextCode(dm, QStringLiteral("select max(MF_CODI_FAMIGLIA) as LAST_CODE from MOTOFAM"));
}

// The record is changed in place, so the caller learns the code it was given. Code and times stay
// in it even when the insert fails: only an empty result says that the family is stored.
QString InsertFamiglia(DataModule& dm, TMOTOFAMRecord& family) {
    if (family.mf_descri_fam.trimmed().isEmpty()) return DescriptionWrong;
    return write(dm, [&](TransactionScope& s) {
        // The number is read inside the transaction, right before the insert that uses it.
        family.mf_codi_famiglia = NextFamilyCode(dm);
        family.mf_data_ins = family.mf_data_var = Clock::now();
        records::insertRow(s.db(), s.tx(), QStringLiteral("MOTOFAM"), records::rowOf(family));
    });
}

QString UpdateFamiglia(DataModule& dm, const TMOTOFAMRecord& family) {
    if (family.mf_descri_fam.trimmed().isEmpty()) return DescriptionWrong;
    return write(dm, [&](TransactionScope& s) {
        // The key selects the row; the remaining values, times included, are written as the caller
        // left them.
        records::updateRow(s.db(), s.tx(), QStringLiteral("MOTOFAM"), records::rowOf(family),
                           {QStringLiteral("MF_CODI_FAMIGLIA")}, {family.mf_codi_famiglia});
    });
}

QString DeleteFamiglia(DataModule& dm, int code) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from MOTOFAM where MF_CODI_FAMIGLIA = ?"), {code});
}

// ---- questions ----

std::optional<TDOMANDERecord> GetDomanda(DataModule& dm, int code) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from DOMANDE where DO_CODI_DOMANDA = ?"), {code});
    if (!row) return std::nullopt;
    TDOMANDERecord rec;
    records::readRecord(*row, rec);
    return rec;
}

int NextQuestionCode(DataModule& dm) {
    return nextCode(dm, QStringLiteral("select max(DO_CODI_DOMANDA) as LAST_CODE from DOMANDE"));
}

// Fills a record in memory only; the caller supplies the number and stores the record with
// InsertDomanda.
TDOMANDERecord NewDomanda(int code, const QDateTime& now) {
    TDOMANDERecord q;
    q.do_codi_domanda = code;
    q.do_public = q.do_flag1 = q.do_flag2 = QStringLiteral(" ");
    q.do_flag5 = startOfDay(BlankDate());
    q.do_data_ins = q.do_data_var = now;
    return q;
}

// Unlike InsertFamiglia, this takes the code already in the record, so it must have been numbered
// beforehand.
QString InsertDomanda(DataModule& dm, const TDOMANDERecord& question) {
    if (question.do_descri_dom.trimmed().isEmpty()) return DescriptionWrong;
    return write(dm, [&](TransactionScope& s) {
        records::insertRow(s.db(), s.tx(), QStringLiteral("DOMANDE"), records::rowOf(question));
    });
}

QString UpdateDomanda(DataModule& dm, const TDOMANDERecord& question) {
    if (question.do_descri_dom.trimmed().isEmpty()) return DescriptionWrong;
    return write(dm, [&](TransactionScope& s) {
        records::updateRow(s.db(), s.tx(), QStringLiteral("DOMANDE"), records::rowOf(question),
                           {QStringLiteral("DO_CODI_DOMANDA")}, {question.do_codi_domanda});
    });
}

QString DeleteDomanda(DataModule& dm, int code) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from DOMANDE where DO_CODI_DOMANDA = ?"), {code});
}

// ---- answers ----

int MaxCodiceRisposta(DataModule& dm) {
    // Taking back the 1 that nextCode adds gives the highest code in use, or 0 when there are no
    // answers.
    return nextCode(dm, QStringLiteral("select max(RI_CODI_RISPOSTA) as LAST_CODE from RISPOSTE")) - 1;
}

std::optional<TRISPOSTERecord> GetRisposta(DataModule& dm, int code) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from RISPOSTE where RI_CODI_RISPOSTA = ?"), {code});
    if (!row) return std::nullopt;
    TRISPOSTERecord rec;
    records::readRecord(*row, rec);
    return rec;
}

// The number is read, not reserved: until InsertRisposta has stored this answer, another call
// gives the same number again.
TRISPOSTERecord NewRisposta(DataModule& dm, int question, const QDateTime& now) {
    TRISPOSTERecord a;
    a.RI_CODI_RISPOSTA = MaxCodiceRisposta(dm) + 1;
    a.RI_CODI_DOMANDA = question;
    a.RI_ANAGR_DEFAULT = QStringLiteral(" ");
    a.RI_FLAG_RICERCA = QStringLiteral("A");
    a.RI_FLAG_LIBERO = QStringLiteral("L");
    a.RI_NOME_COLMN = a.RI_COLMN_ALFA = QStringLiteral("   ");
    a.RI_DATA_INS = a.RI_DATA_VAR = now;
    return a;
}

namespace {

// The order of the rows is kept, and it matters: ArticleCoding::choose picks an answer by its
// position in this list.
std::vector<TRISPOSTERecord> answersOf(DataModule& dm, const QString& sql, const db::Params& params) {
    std::vector<TRISPOSTERecord> out;
    for (const db::Row& row : dm.ReadRows(sql, params)) {
        TRISPOSTERecord rec;
        records::readRecord(row, rec);
        out.push_back(rec);
    }
    return out;
}

} // namespace

// The code breaks ties between equal descriptions, so the list comes out in the same order each
// time.
std::vector<TRISPOSTERecord> RisposteDomanda(DataModule& dm, int question) {
    return answersOf(dm,
                     QStringLiteral("select * from RISPOSTE where RI_CODI_DOMANDA = ? "
                                    "order by RI_DESCRI_RISP, RI_CODI_RISPOSTA"),
                     {question});
}

// A root answer belongs to no question, hence the test on 0, and is tied to its family only
// through BLOCFAM.
std::vector<TRISPOSTERecord> RisposteBase(DataModule& dm, int family) {
    return answersOf(
        dm,
        QStringLiteral("select * from RISPOSTE where RI_CODI_DOMANDA = 0 and RI_CODI_RISPOSTA in "
                       "(select b.BM_CODI_RISP0 from BLOCFAM b where b.BM_CODI_FAMIGLIA = ?) "
                       "order by RI_CODI_RISPOSTA"),
        {family});
}

// Each later test overwrites the problem found by an earlier one, so the order of the tests is a
// priority: description, next question, second partial code, first. An answer with a blank
// description and wrong positions is reported for its description.
std::optional<AnswerProblem> CheckRisposta(DataModule& dm, const TRISPOSTERecord& answer) {
    std::optional<AnswerProblem> problem;
    QString text =
        partialProblem(QStringLiteral("Parziale1"), answer.PARZIALE1, answer.PARZ1DA, answer.PARZ1A);
    if (!text.isEmpty()) problem = AnswerProblem{text, AnswerField::Partial1};
    text = partialProblem(QStringLiteral("Parziale2"), answer.PARZIALE2, answer.PARZ2DA, answer.PARZ2A);
    if (!text.isEmpty()) problem = AnswerProblem{text, AnswerField::Partial2};
    // 0 means that no question follows, so it is not looked up.
    if (answer.RI_NEXT_DOM != 0 && !GetDomanda(dm, answer.RI_NEXT_DOM))
        problem = AnswerProblem{QStringLiteral(" Prossima domanda errata !"), AnswerField::NextQuestion};
    if (answer.RI_DESCRI_RISP.trimmed().isEmpty())
        problem = AnswerProblem{DescriptionWrong, AnswerField::Description};
    return problem;
}

namespace {

// Turns the check into plain text for the two writers below: the field at fault is dropped, and a
// failed read becomes a message like the others.
QString checked(DataModule& dm, const TRISPOSTERecord& answer) {
    try {
        if (const std::optional<AnswerProblem> p = CheckRisposta(dm, answer)) return p->message;
    } catch (const db::DbError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

QString InsertRisposta(DataModule& dm, const TRISPOSTERecord& answer) {
    // The check runs before the transaction is opened, so a refused answer causes no write.
    if (QString problem = checked(dm, answer); !problem.isEmpty()) return problem;
    return write(dm, [&](TransactionScope& s) {
        records::insertRow(s.db(), s.tx(), QStringLiteral("RISPOSTE"), records::rowOf(answer));
    });
}

QString UpdateRisposta(DataModule& dm, const TRISPOSTERecord& answer) {
    if (QString problem = checked(dm, answer); !problem.isEmpty()) return problem;
    return write(dm, [&](TransactionScope& s) {
        records::updateRow(s.db(), s.tx(), QStringLiteral("RISPOSTE"), records::rowOf(answer),
                           {QStringLiteral("RI_CODI_RISPOSTA")}, {answer.RI_CODI_RISPOSTA});
    });
}

QString DeleteRisposta(DataModule& dm, int code) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from RISPOSTE where RI_CODI_RISPOSTA = ?"), {code});
}

// ---- root answers and paths ----

RootAnswerCreation CreateRootAnswer(DataModule& dm, int family) {
    RootAnswerCreation out;
    // The three rows belong together: RisposteBase finds the answer through its BLOCFAM row, and
    // followPath reports an error when the PERCORSI row is absent.
    AllOrNothingScope scope(dm, QStringLiteral("CONFIGURATOR_ROOT_ANSWER"));
    if (!scope.ok()) {
        out.error = scope.error();
        return out;
    }
    const QDate today = Clock::today();
    // Names the statement under way, so that the single catch below can say which of the three
    // failed. It has to be changed before each insert.
    QString step = QStringLiteral("Errore in INSERT_Risp0 :");
    try {
        TRISPOSTERecord a;
        a.RI_CODI_RISPOSTA = MaxCodiceRisposta(dm) + 1;
        // RI_CODI_DOMANDA is not set here; it must be 0 in the stored row for RisposteBase to list
        // the answer.
        a.RI_ANAGR_DEFAULT = a.RI_FLAG_RICERCA = a.RI_FLAG_LIBERO = a.RI_SIGLA_CODICE = a.RI_NOME_COLMN =
            a.RI_COLMN_ALFA = QStringLiteral(" ");
        a.RI_DATA_INS = a.RI_DATA_VAR = startOfDay(today);
        db::Row row = records::rowOf(a);
        // Components, partial codes and their positions stay empty.
        for (const char* c : {"COMPONENTE1", "COMPONENTE2", "PARZIALE1", "PARZ1DA", "PARZ1A", "PARZIALE2",
                              "PARZ2DA", "PARZ2A"})
            row.set(QLatin1String(c), QVariant());
        records::insertRow(scope.db(), scope.tx(), QStringLiteral("RISPOSTE"), row);

        step = QStringLiteral("Errore in inserimento BLOCFAM:");
        scope.db().execute(scope.tx(),
                           QStringLiteral("insert into BLOCFAM (BM_CODI_FAMIGLIA, BM_CODI_RISP0, BM_DITTA, "
                                          "BM_DATA_INS, BM_DATA_VAR) values (?, ?, 1, ?, ?)"),
                           {family, a.RI_CODI_RISPOSTA, today, today});

        step = QStringLiteral("Errore in inserimento PERCORSI:");
        // The path row starts with its key and dates only; SavePercorso later fills the question
        // slots by updating it.
        scope.db().execute(scope.tx(),
                           QStringLiteral("insert into PERCORSI (PS_COD_RISP0, PS_DATA_INS, PS_DATA_VAR) "
                                          "values (?, ?, ?)"),
                           {a.RI_CODI_RISPOSTA, today, today});
        // Set after the last insert, so a failed statement leaves the code untouched.
        out.code = a.RI_CODI_RISPOSTA;
    } catch (const db::DbError& e) {
        out.error = step + e.message();
        return out;
    }
    if (const QString err = scope.commit(); !err.isEmpty()) {
        // The code was set before the commit and is taken back here, so that it is not handed out
        // for rows that were not kept.
        out.code = 0;
        out.error = err;
    }
    return out;
}

// nullopt means that the path row is missing; a row whose slots are all 0 is a valid path without
// questions.
std::optional<PathSlots> GetPercorso(DataModule& dm, int rootAnswer) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from PERCORSI where PS_COD_RISP0 = ?"), {rootAnswer});
    if (!row) return std::nullopt;
    PathSlots pathSlots{};
    for (int i = 0; i < PathSlotCount; ++i)
        pathSlots[static_cast<size_t>(i)] = static_cast<int>(row->integer(pathColumn(i)));
    return pathSlots;
}

// Returns positions counted from 0, not question codes. Slots holding 5, 0 and 99, followed by
// zeros, give {2} when question 99 does not exist; a 0 is a free slot and is passed over.
std::vector<int> WrongPathSlots(DataModule& dm, const PathSlots& pathSlots) {
    std::vector<int> wrong;
    for (int i = 0; i < PathSlotCount; ++i) {
        const int q = pathSlots[static_cast<size_t>(i)];
        if (q != 0 && !GetDomanda(dm, q)) wrong.push_back(i);
    }
    return wrong;
}

QString SavePercorso(DataModule& dm, int rootAnswer, const PathSlots& pathSlots) {
    try {
        // Checked before the transaction opens; one wrong slot refuses the whole path.
        if (!WrongPathSlots(dm, pathSlots).empty()) return SlotWrong;
    } catch (const db::DbError& e) {
        return e.message();
    }
    return write(dm, [&](TransactionScope& s) {
        QStringList sets;
        db::Params params;
        // Column names and values grow in the same loop, so the question marks match their
        // parameters: the slots first, then the date, then the key.
        for (int i = 0; i < PathSlotCount; ++i) {
            sets << pathColumn(i) + QStringLiteral(" = ?");
            params.push_back(pathSlots[static_cast<size_t>(i)]);
        }
        params.push_back(Clock::today());
        params.push_back(rootAnswer);
        const qint64 changed =
            s.db().execute(s.tx(),
                           QStringLiteral("update PERCORSI set ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(", PS_DATA_VAR = ? where PS_COD_RISP0 = ?"),
                           params);
        // This leaves only the lambda; write still commits the update.
        if (changed > 0) return;
        // A root answer made without its path row gets one now.
        QStringList cols{QStringLiteral("PS_COD_RISP0")};
        // The values must follow the order of the columns: key, slots, then the two dates.
        db::Params values{rootAnswer};
        for (int i = 0; i < PathSlotCount; ++i) {
            cols << pathColumn(i);
            values.push_back(pathSlots[static_cast<size_t>(i)]);
        }
        cols << QStringLiteral("PS_DATA_INS") << QStringLiteral("PS_DATA_VAR");
        values.push_back(Clock::today());
        values.push_back(Clock::today());
        // One mark for each column, so the statement stays balanced if the number of slots
        // changes.
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        s.db().execute(s.tx(),
                       QStringLiteral("insert into PERCORSI (") + cols.join(QStringLiteral(", ")) +
                           QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) +
                           QStringLiteral(")"),
                       values);
    });
}

// ---- the coding ----

bool ArticoloEsistente(DataModule& dm, const QString& code) {
    // The cast gives the parameter a wide type of its own. The code is joined from several answers
    // and may be longer than CODART; it should then be answered as not found and not refused for
    // its length.
    return dm
        .ReadOne(QStringLiteral("select 1 as FOUND from FART2 where CODART = cast(? as varchar(8191))"),
                 {code})
        .has_value();
}

QString ConfiguredArticleVatCode(DataModule& dm) {
    // The code from the settings is used only if FCTCI holds it; otherwise the lowest code there
    // is taken. An empty result means that the table has no codes, and finish then refuses to
    // insert.
    const QString preferred = Settings().DefaultCodIvaArticolo.trimmed();
    if (!preferred.isEmpty() &&
        dm.ReadOne(QStringLiteral("select 1 as FOUND from FCTCI where CTCI_EIVA = cast(? as varchar(8191))"),
                   {preferred}))
        return preferred;
    const std::optional<db::Row> first =
        dm.ReadOne(QStringLiteral("select first 1 CTCI_EIVA from FCTCI order by CTCI_EIVA"));
    return first ? first->text(QStringLiteral("CTCI_EIVA")).trimmed() : QString();
}

ArticleCoding::ArticleCoding(DataModule& dm) : dm_(dm) {}

void ArticleCoding::start(const TMOTOFAMRecord& family) {
    // Everything gathered by an earlier coding is cleared, so one object can code several articles
    // in turn.
    stage_ = Stage::RootAnswers;
    pending_.clear();
    rootAnswer_ = 0;
    code_.clear();
    descriptionLines_.clear();
    components_.clear();
    componentLines_.clear();
    // Kept at full width from the start, because applyPartial writes characters by position and
    // does not lengthen the text.
    partial1_ = partial2_ = QString(PartialCodeWidth, QLatin1Char(' '));
    question_ = unpadded(family.mf_descri_fam);
    answers_ = RisposteBase(dm_, family.mf_codi_famiglia);
}

// An index outside the list, such as -1, means that no answer was picked. At a question this just
// moves on to the next one.
void ArticleCoding::choose(int index) {
    const bool picked = index >= 0 && index < static_cast<int>(answers_.size());
    if (stage_ == Stage::RootAnswers) {
        // Without a pick the root is 0, whose path is looked up like any other and reported when
        // it does not exist.
        rootAnswer_ = picked ? answers_[static_cast<size_t>(index)].RI_CODI_RISPOSTA : 0;
        if (picked) apply(answers_[static_cast<size_t>(index)]);
        followPath(rootAnswer_);
        return;
    }
    // Once the dialogue is done or cancelled, further choices have no effect.
    if (stage_ != Stage::Question) return;
    if (picked) {
        const TRISPOSTERecord answer = answers_[static_cast<size_t>(index)];
        apply(answer);
        // A follow-up question goes ahead of the rest of the path: with 7 and 9 waiting, an answer
        // leading to 12 makes the queue 12, 7, 9.
        if (answer.RI_NEXT_DOM != 0) pending_.push_front(answer.RI_NEXT_DOM);
    }
    advance();
}

void ArticleCoding::cancel() {
    // Read before the stage is overwritten; the warning is given only if a question was being
    // asked, not at the choice of the root answer.
    const bool walking = stage_ == Stage::Question;
    stage_ = Stage::Cancelled;
    pending_.clear();
    if (walking) Messages::warning(QStringLiteral("Interrotto da utente !"));
}

// A blank follows each piece, the last one included: "A" and "B" give "A B ".
QString ArticleCoding::description() const {
    QString out;
    for (const QString& line : descriptionLines_)
        out += line + QLatin1Char(' ');
    return out;
}

void ArticleCoding::followPath(int rootAnswer) {
    const std::optional<PathSlots> path = GetPercorso(dm_, rootAnswer);
    pending_.clear();
    // A missing path is reported but does not stop the coding: the queue stays empty, advance goes
    // straight to Done, and the article rests on the root answer alone.
    if (!path) {
        Messages::error(QStringLiteral("Errore ! Percorso:") + QString::number(rootAnswer) +
                        QStringLiteral(" inesistente"));
    } else {
        // Free slots are skipped, and the questions keep the order of their slots.
        for (int q : *path)
            if (q != 0) pending_.push_back(q);
    }
    advance();
}

// Moves to the next question that exists. Codes without a question are reported and dropped, so
// one stale entry does not end the dialogue.
void ArticleCoding::advance() {
    while (!pending_.empty()) {
        const int q = pending_.front();
        pending_.pop_front();
        const std::optional<TDOMANDERecord> question = GetDomanda(dm_, q);
        if (!question) {
            Messages::error(QStringLiteral("ShowRisposte:Errore domanda:") + QString::number(q) +
                            QStringLiteral(" non trovata !"));
            continue;
        }
        stage_ = Stage::Question;
        question_ = unpadded(question->do_descri_dom);
        // The list may be empty; a choose without a pick then carries on.
        answers_ = RisposteDomanda(dm_, q);
        return;
    }
    // The only place where the stage becomes Done, which finish requires.
    stage_ = Stage::Done;
    answers_.clear();
}

void ArticleCoding::applyPartial(QString& target, const QString& text, int from, int to,
                                 const QString& name) {
    if (text.trimmed().isEmpty() || to < from) return;
    // The range is tested again before use because the loop below indexes the text directly; a
    // partial code outside it is left out whole.
    if (from < 1 || to > PartialCodeWidth) {
        Messages::error(name + QStringLiteral(": posizioni da 1 a ") + QString::number(PartialCodeWidth) +
                        QStringLiteral(" !"));
        return;
    }
    // Positions count from 1. "AB" at positions 3 to 5 writes A, B and a blank; a later answer on
    // the same positions replaces what was there.
    for (int i = from; i <= to; ++i) {
        const int j = i - from;
        target[i - 1] = j < text.size() ? text.at(j) : QLatin1Char(' ');
    }
}

void ArticleCoding::addComponent(const QString& code) {
    // Beyond the limit the component is reported and left out, while the coding goes on.
    if (components_.size() >= MaxCodingComponents) {
        Messages::error(QStringLiteral("Distinta: massimo ") + QString::number(MaxCodingComponents) +
                        QStringLiteral(" componenti, ") + code + QStringLiteral(" non aggiunto !"));
        return;
    }
    // The same code may be added more than once. Code and display line are appended together, so
    // the two lists keep matching positions.
    components_ << code;
    const std::optional<QString> desc = GetDescArt(dm_, code);
    // An unknown component stays in the list, marked with question marks.
    componentLines_ << code + QLatin1Char(' ') + (desc ? unpadded(*desc) : Unknown40);
}

// Partial codes are overwritten by position, whereas article code and description grow at the end.
// The order of the choices therefore shapes the result: "AX" followed by "10" gives "AX10".
void ArticleCoding::apply(const TRISPOSTERecord& answer) {
    applyPartial(partial1_, answer.PARZIALE1, answer.PARZ1DA, answer.PARZ1A, QStringLiteral("Parziale1"));
    applyPartial(partial2_, answer.PARZIALE2, answer.PARZ2DA, answer.PARZ2A, QStringLiteral("Parziale2"));
    for (const QString& c : {answer.COMPONENTE1, answer.COMPONENTE2})
        if (!c.trimmed().isEmpty()) addComponent(unpadded(c));
    // Padding is cut so that no blanks end up between this piece and the next.
    if (!answer.RI_SIGLA_CODICE.trimmed().isEmpty()) code_ += unpadded(answer.RI_SIGLA_CODICE);
    if (!answer.RI_SIGLA_DESCR.trimmed().isEmpty()) descriptionLines_ << unpadded(answer.RI_SIGLA_DESCR);
}

CodingResult ArticleCoding::finish() {
    // The result of a refusal or a failure: false, with the code that was being made.
    CodingResult out{false, code_};
    if (stage_ != Stage::Done) return {false, QString()};
    try {
        if (code_.trimmed().isEmpty()) {
            Messages::error(QStringLiteral("Codice nuovo articolo mancante !"));
            return out;
        }
        if (ArticoloEsistente(dm_, code_)) {
            Messages::warning(QStringLiteral("Codice gia' esistente !"));
            // An existing article counts as a success: nothing is written and its code is
            // returned.
            return {true, code_};
        }
        const QString desc = description();
        const QString crlf = QStringLiteral("\r\n");
        // Asked before the scope opens, so a refusal here has nothing to undo.
        if (!Messages::confirm(QStringLiteral("Inserire nuovo componente:") + code_ + crlf + desc + crlf))
            return out;

        const QString vat = ConfiguredArticleVatCode(dm_);
        if (vat.isEmpty()) {
            Messages::error(QStringLiteral("Errore in inserimento :Nessun codice IVA in archivio !"));
            return out;
        }

        // Article, bill lines and costs share this scope and are kept or dropped together.
        AllOrNothingScope scope(dm_, QStringLiteral("CONFIGURATOR_CODING"));
        if (!scope.ok()) {
            Messages::error(QStringLiteral("Errore in inserimento :") + scope.error());
            return out;
        }
        const QDateTime now = Clock::now();
        // The card's new row, with what the configurator gives its articles.
        records::TFART2Record a = NewArticleRow(startOfDay(now.date()));
        a.CODART = code_;
        a.DESCART = desc;
        a.PRODUZ_PROPRIA = QStringLiteral("P");
        a.CLASSEPROD = a.SOTTOCLASSE = QStringLiteral(" ");
        a.COD_IVA = vat;
        a.UNMISURA = a.UMTEC = a.UMACQ = QStringLiteral("NR.");
        a.MOVIMENTA = QStringLiteral("P");
        if (const QString failure = InsertArticleRow(dm_, a); !failure.isEmpty()) {
            scope.rollback();
            Messages::error(QStringLiteral("Errore in inserimento :") + failure);
            return out;
        }

        // A copy, so the partial codes added below do not change the component list. They come
        // after the chosen components.
        QStringList bill = components_;
        const std::pair<const QString*, const char*> partials[] = {{&partial1_, "Parziale1:"},
                                                                   {&partial2_, "Parziale2:"}};
        for (const auto& [partial, name] : partials) {
            // Blanks at both ends go, but those between filled positions remain part of the code.
            const QString p = partial->trimmed();
            if (p.isEmpty()) continue;
            // Only a partial code that is itself an article joins the bill; otherwise a warning is
            // given and the insertion continues.
            if (GetDescArt(dm_, p))
                bill << p;
            else
                Messages::warning(QLatin1String(name) + p + QStringLiteral(" assente in anagrafica !"));
        }

        if (!bill.isEmpty()) {
            // A refusal keeps the article without a bill: the code goes on to the commit, and the
            // costs are not recalculated.
            if (Messages::confirm(QStringLiteral("Generare distinta base:") + code_ + crlf + desc + crlf)) {
                QString failure;
                // The loop ends at the first failure, whose text is then shown.
                for (int i = 0; i < bill.size() && failure.isEmpty(); ++i) {
                    try {
                        // Lines are numbered from 1 in bill order, each with quantity 1 and valid
                        // from the blank date to 1 January 4999. A component chosen twice gives
                        // two lines, not one with quantity 2.
                        scope.db().execute(
                            scope.tx(),
                            QStringLiteral(
                                "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, "
                                "DB_POS_DIS, DB_QTA_UTILIZZO, DB_PERC_SCARTO, DB_PERC_IMPIEGO, "
                                "DB_FANTASMA, DB_UDM, DB_FAT_CNV, DB_GEST_PROD, DB_DISEGNO, "
                                "DB_DATA_INI_VAL, DB_DATA_FIN_VAL, DB_DATA_VAR, DB_OPERATORE) "
                                "values (?, ?, ?, ' ', 1, 0, 100, 'N', 'NR.', 1, 'P', ' ', ?, ?, ?, "
                                "'USER')"),
                            {code_, bill.at(i), i + 1, startOfDay(BlankDate()), startOfDay(QDate(4999, 1, 1)),
                             startOfDay(now.date())});
                    } catch (const db::DbError& e) {
                        // Caught here and not by the outer handler, so the message speaks of the
                        // bill and not of the article.
                        failure = QStringLiteral("Append:") + e.message();
                    }
                }
                if (failure.isEmpty()) {
                    // This must follow the inserts, because the cost is worked out from the lines
                    // just written.
                    RiCalcolaCosto(dm_, code_, now);
                    (void)RiCalcolaListino(dm_, code_);
                } else {
                    // This also takes back the article inserted above, so a failed bill does not
                    // leave an article without one.
                    scope.rollback();
                    Messages::error(QStringLiteral("Generazione distinta terminata con errore:") + failure);
                    return out;
                }
            }
        }
        // Success is reported only after the commit has gone through.
        if (const QString err = scope.commit(); !err.isEmpty()) {
            Messages::error(QStringLiteral("Errore in inserimento :") + err);
            return out;
        }
        return {true, code_};
    } catch (const db::DbError& e) {
        // Reached by failed reads as well as writes. The scope has already been destroyed when
        // this handler runs, so the message does not hold it open.
        Messages::error(QStringLiteral("Errore in inserimento :") + e.message());
        return out;
    }
}

} // namespace quarvo
