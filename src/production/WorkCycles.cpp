/*
 * Reads, checks, writes and deletes the phases of an article's work cycle, the FCICLIXART rows
 * found by article and phase number. ValidatePhase, CheckPhaseCadence and CheckWorkedArticle
 * change nothing and answer the first refusal with the card field it belongs to. SavePhase writes
 * the phase and, on request, its missing worked article in one scope; it repeats only the cadence,
 * machine and number checks, so the others have to be run before it. The lookups let a db::DbError
 * through, while SavePhase turns those raised during its writes into text.
 */
#include "production/WorkCycles.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/records/ArticleRecords.h"
#include "articles/ArticleCard.h"
#include "articles/ArticleServices.h"
#include "articles/CodeTables.h"
#include "production/Machines.h"
#include "production/OrderValues.h"

#include <ibase.h>

namespace quarvo {

namespace {

// The work-phase table's codes hold five characters: a longer code is in no row.
constexpr int kPhaseCodeLength = 5;

// Texts are trimmed on the way in, as the queries below trim their parameters, so a phase read
// here can be changed and handed back to SavePhase and still meet its own row.
WorkPhase readPhase(const db::Row& r) {
    WorkPhase p;
    p.FC_CODART = r.text(QStringLiteral("FC_CODART")).trimmed();
    p.FC_FASE = static_cast<int>(r.integer(QStringLiteral("FC_FASE")));
    p.FC_CODICE = r.text(QStringLiteral("FC_CODICE")).trimmed();
    p.FC_DESCRI = r.text(QStringLiteral("FC_DESCRI")).trimmed();
    p.FC_MAK = r.text(QStringLiteral("FC_MAK")).trimmed();
    p.FC_CADENZA = r.decimal(QStringLiteral("FC_CADENZA"));
    p.FC_ART_LAV = r.text(QStringLiteral("FC_ART_LAV")).trimmed();
    p.FC_MAK_FASE = r.text(QStringLiteral("FC_MAK_FASE")).trimmed();
    return p;
}

// Answers false without a query for a blank code or one above five characters: a code of six is
// refused at once. FTBKI is searched by table number as well as by code, so the same code in
// another table does not count.
bool workPhaseExists(DataModule& dm, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty() || c.size() > kPhaseCodeLength) return false;
    return dm
        .ReadOne(QStringLiteral("select 1 from FTBKI where NUMTAB = ? and CODTAB = ?"),
                 {static_cast<int>(CodeTable::WorkPhases), c})
        .has_value();
}

// The fields not set here keep the record's defaults. Both units are NR, hence the conversion of
// 1. The error text of the insert is handed on, empty on success, and SavePhase stops on it before
// its commit.
QString createWorkedArticle(DataModule& dm, const QString& code, const QString& description) {
    records::TFART2Record a;
    a.CODART = code;
    a.DESCART = description;
    a.PRODUZ_PROPRIA = QStringLiteral("P");
    a.CLAVORO = QStringLiteral("S");
    a.MOVIMENTA = QStringLiteral("P");
    a.UMACQ = QStringLiteral("NR");
    a.UMTEC = QStringLiteral("NR");
    a.CNVACQTEC = Decimal(1);
    return InsertArticleRow(dm, a);
}

} // namespace

// Goes by the highest number, not by the first free one: phases 1, 2 and 5 give 6. The result
// reserves nothing, so SavePhase looks again before it inserts.
int NextPhaseNumber(DataModule& dm, const QString& article) {
    const auto row = dm.ReadOne(
        QStringLiteral("select max(FC_FASE) as N from FCICLIXART where FC_CODART = ?"), {article.trimmed()});
    // A max over no rows still gives one row, holding null: the null test is what catches an
    // article without phases.
    if (!row || row->isNull(QStringLiteral("N"))) return 1;
    return static_cast<int>(row->integer(QStringLiteral("N"))) + 1;
}

bool PhaseNumberExists(DataModule& dm, const QString& article, int phase) {
    return dm
        .ReadOne(QStringLiteral("select 1 from FCICLIXART where FC_CODART = ? and FC_FASE = ?"),
                 {article.trimmed(), phase})
        .has_value();
}

std::optional<WorkPhase> GetPhase(DataModule& dm, const QString& article, int phase) {
    const auto row =
        dm.ReadOne(QStringLiteral("select * from FCICLIXART where FC_CODART = ? and FC_FASE = ?"),
                   {article.trimmed(), phase});
    if (!row) return std::nullopt;
    return readPhase(*row);
}

// The parts are joined without a separator, so the code cannot be split again: M03 with phase 12
// and M031 with phase 2 both end in M0312. Lengths are not looked at here but in
// CheckWorkedArticle.
WorkedArticle ProposedWorkedArticle(const QString& article, const QString& articleDescription,
                                    const QString& machineShort, int phase, const QString& phaseDescription) {
    return {article.trimmed() + machineShort.trimmed() + QString::number(phase),
            articleDescription.trimmed() + QStringLiteral(" (") + phaseDescription + QStringLiteral(" )")};
}

std::optional<PhaseFailure> ValidatePhase(DataModule& dm, const PhaseInput& in, bool inserting) {
    if (!workPhaseExists(dm, in.phaseCode))
        return PhaseFailure{QStringLiteral("Codice Fase non esistente !"), PhaseField::PhaseCode};
    const QString machine = in.machine.trimmed();
    // A blank machine waits until the last check, so that a wrong number or a missing description
    // is reported before it.
    if (!machine.isEmpty() && !GetMachine(dm, machine))
        return PhaseFailure{MissingMachineMessage, PhaseField::Machine};
    const QString number = in.numberText.trimmed();
    if (number.isEmpty())
        return PhaseFailure{QStringLiteral("Progressivo di Fase non assegnato !"), PhaseField::Number};
    bool whole = false;
    // toInt clears the flag for letters, for 2.5 and for a value too large for an int. Zero is
    // accepted, -1 is not.
    const int phase = number.toInt(&whole);
    if (!whole || phase < 0)
        return PhaseFailure{QStringLiteral("Progressivo di Fase non corretto !"), PhaseField::Number};
    // Only an insert asks this: on an update the number is expected to be there, being the phase's
    // own.
    if (inserting && PhaseNumberExists(dm, in.article, phase))
        return PhaseFailure{PhaseNumberTakenMessage, PhaseField::Number};
    if (in.description.trimmed().isEmpty())
        return PhaseFailure{QStringLiteral("Descrizione Lavorazione mancante !"), PhaseField::PhaseCode};
    if (machine.isEmpty())
        return PhaseFailure{QStringLiteral("Mcchina per Lavorazione Fase mancante !"), PhaseField::Machine};
    return std::nullopt;
}

NumberFormat PhaseCadenceFormat() {
    return CadenceFormat();
}

// SavePhase calls this as well, so a cadence that does not fit the format is refused even when the
// caller has not checked it.
std::optional<PhaseFailure> CheckPhaseCadence(const Decimal& cadence) {
    if (const QString error = NumberFitError(PhaseCadenceCaption, cadence, PhaseCadenceFormat());
        !error.isEmpty())
        return PhaseFailure{error, PhaseField::Cadence};
    return std::nullopt;
}

// The length is tested before any query. The search leaves out the article's own rows, so two
// phases of the same article may name the same worked article, while a phase of another article
// blocks it.
std::optional<PhaseFailure> CheckWorkedArticle(DataModule& dm, const QString& article,
                                               const WorkedArticle& worked) {
    const QString code = worked.code.trimmed();
    if (code.isEmpty()) return std::nullopt;
    if (code.size() > ArticleCodeLength)
        return PhaseFailure{
            QStringLiteral("Codice Articolo Lavorato troppo lungo: %1 caratteri, al massimo %2 !")
                .arg(code.size())
                .arg(ArticleCodeLength),
            PhaseField::WorkedArticle};
    // A worked article is the output of one article's cycle: the schedulers would mix two.
    if (const auto other = dm.ReadOne(
            QStringLiteral("select first 1 FC_CODART, FC_FASE from FCICLIXART where FC_ART_LAV = ? and "
                           "FC_CODART <> ? order by FC_CODART, FC_FASE"),
            {code, article.trimmed()}))
        return PhaseFailure{QStringLiteral("Articolo Lavorato %1 già usato dall'articolo %2 (fase %3) !")
                                .arg(code, other->text(QStringLiteral("FC_CODART")).trimmed())
                                .arg(other->integer(QStringLiteral("FC_FASE"))),
                            PhaseField::WorkedArticle};
    // Only an article still to be created takes the description.
    if (worked.description.trimmed().size() > ArticleDescriptionLength && !GetDescArt(dm, code))
        return PhaseFailure{
            QStringLiteral("Descrizione Articolo Lavorato troppo lunga: %1 caratteri, al massimo %2 !")
                .arg(worked.description.trimmed().size())
                .arg(ArticleDescriptionLength),
            PhaseField::WorkedDescription};
    return std::nullopt;
}

// The order matters: cadence before the scope is opened, then the machine's lock, the number, the
// phase and last the worked article. Each refusal or error returns without reaching the commit.
QString SavePhase(DataModule& dm, const WorkPhase& phase, bool inserting, bool createWorked,
                  const QString& workedDescription) {
    if (const auto refusal = CheckPhaseCadence(phase.FC_CADENZA)) return refusal->message;
    AllOrNothingScope scope(dm, QStringLiteral("SAVE_WORK_PHASE"));
    if (!scope.ok()) return scope.error();
    const QString article = phase.FC_CODART.trimmed();
    const QString worked = phase.FC_ART_LAV.trimmed();
    try {
        // The machine is held while the phase names it, so that it cannot be deleted meanwhile.
        if (!dm.ReadOne(QStringLiteral("select MK_CODICE from FMAKKINE where MK_CODICE = ? with lock"),
                        {phase.FC_MAK.trimmed()}))
            return MissingMachineMessage;
        // Read again as committed: another workstation may have taken the number since it was
        // proposed.
        if (inserting && PhaseNumberExists(dm, article, phase.FC_FASE)) return PhaseNumberTakenMessage;
        // One list serves both statements: the insert names its columns in the order of the
        // update's placeholders, six values first and the article and number of the where clause
        // last. Moving a value means changing both texts.
        const db::Params values{phase.FC_CODICE.trimmed(),
                                phase.FC_DESCRI.trimmed(),
                                phase.FC_MAK.trimmed().toUpper(),
                                QVariant::fromValue(phase.FC_CADENZA),
                                worked,
                                phase.FC_MAK_FASE.trimmed().toUpper(),
                                article,
                                phase.FC_FASE};
        scope.db().run(
            scope.tx(),
            inserting ? QStringLiteral("insert into FCICLIXART (FC_CODICE, FC_DESCRI, FC_MAK, FC_CADENZA, "
                                       "FC_ART_LAV, FC_MAK_FASE, FC_CODART, FC_FASE) values (?, ?, ?, ?, "
                                       "?, ?, ?, ?)")
                      : QStringLiteral("update FCICLIXART set FC_CODICE = ?, FC_DESCRI = ?, FC_MAK = ?, "
                                       "FC_CADENZA = ?, FC_ART_LAV = ?, FC_MAK_FASE = ? where FC_CODART "
                                       "= ? and FC_FASE = ?"),
            values);
        // After the phase: a number another workstation is writing is refused before anything else.
        if (createWorked && !worked.isEmpty() && !GetDescArt(dm, worked)) {
            // A failure here returns after the phase has been written, which is why both writes
            // share the scope: without it the phase would stay, naming an article that was never
            // created.
            if (const QString failure = createWorkedArticle(dm, worked, workedDescription.trimmed());
                !failure.isEmpty())
                return QStringLiteral("Errore inserimento articolo lavorato in anagrafica:") + failure;
        }
    } catch (const db::DbError& e) {
        // A phase number or worked article another workstation is writing, not yet committed.
        if (e.isLockConflict() || e.hasCode(isc_unique_key_violation)) return PhaseInUseMessage;
        // Other database errors also leave as text, so the caller has one way of failing to handle
        // for these statements.
        return QStringLiteral("Errore in POST :") + e.message();
    }
    return scope.commit();
}

// Only the row of that number goes and the others are not renumbered. With phases 1, 2 and 3,
// deleting 3 makes NextPhaseNumber propose 3 again, while deleting 2 leaves a gap and it proposes
// 4.
QString DeletePhase(DataModule& dm, const QString& article, int phase) {
    return dm.ExecSql(QStringLiteral("Errore in cancellazione fase"),
                      QStringLiteral("delete from FCICLIXART where FC_CODART = ? and FC_FASE = ?"),
                      {article.trimmed(), phase});
}

} // namespace quarvo
