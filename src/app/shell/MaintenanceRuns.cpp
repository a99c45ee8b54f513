/*
 * Rewrites article data in bulk: component flags and rows of DISBASE, discounted amounts of FART1,
 * and the cost history FARTSTOPC. Each run opens one AllOrNothingScope, reads its source through a
 * cursor on the scope's transaction, writes row by row on that same transaction, and reaches Done
 * only through the single commit in finish(). NotStarted means it stopped before writing anything,
 * Failed that an error was shown after the work had begun. The first three runs count their rows
 * before opening the scope and end there if the table can't be read; the cost history asks for a
 * date range first and then fills in two phases.
 */
#include "app/shell/MaintenanceRuns.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Decimal.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <exception>

namespace quarvo {

namespace {

// The progress window from the first row to the end of the run, whichever way it ends.
class ShownProgress {
public:
    ShownProgress(RunProgress& p, const QString& caption, qint64 total) : p_(p) { p_.begin(caption, total); }
    // Runs on every way out, including the returns inside catch blocks. The runs declare this
    // object after their scope and before their cursor, so on an early return the cursor is
    // destroyed first, then the window ends, then the scope goes.
    ~ShownProgress() { p_.end(); }
    // A copy would call end() a second time on the same window.
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    RunProgress& p_;
};

QString errorText(const std::exception& e) {
    // A database error carries its text as a QString; other exceptions offer only what(), whose
    // bytes are read in the local 8-bit encoding.
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e)) return dbe->message();
    return QString::fromLocal8Bit(e.what());
}

// count(*) of a select; throws db::DbError.
qint64 countOf(DataModule& dm, const QString& sql, const db::Params& params = {}) {
    const auto row = dm.ReadOne(sql, params);
    // The alias in the select has to be N, since the count is looked up under that name.
    return row ? row->integer(QStringLiteral("N")) : 0;
}

// The number of rows a run goes through, or nullopt after `unavailable` + the error.
std::optional<qint64> rowsToDo(DataModule& dm, const QString& sql, const QString& unavailable) {
    try {
        // A count of 0 is still a value, not nullopt: a run over an empty table goes on, writes
        // nothing, commits and ends as Done.
        return countOf(dm, sql);
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        return std::nullopt;
    }
}

// Commits a run that went through; a failed commit is shown and the run undone.
RunOutcome finish(AllOrNothingScope& run) {
    // commit() reports failure through its text and not by throwing; an empty text means it
    // succeeded.
    const QString err = run.commit();
    if (err.isEmpty()) return RunOutcome::Done;
    Messages::error(err);
    run.rollback();
    return RunOutcome::Failed;
}

// A run inside the caller's transaction is undone alone under this savepoint.
const QString kSavepoint = QStringLiteral("MAINTENANCE_RUN");

// Imported bill lines are valid from kFirstDay to kLastDay, and kFirstDay is also the start
// proposed for the cost history range.
const QDate kFirstDay = BlankDate();
const QDate kLastDay(4999, 12, 31);

} // namespace

// ---- bill-of-materials flags ----

RunOutcome AlignBillOfMaterialsFlags(DataModule& dm, RunProgress& progress) {
    const QString unavailable = QStringLiteral(" Archivio articoli non disponibile:");
    const std::optional<qint64> total =
        rowsToDo(dm, QStringLiteral(" select count(*) as N from fart2   "), unavailable);
    if (!total) return RunOutcome::NotStarted;
    AllOrNothingScope run(dm, kSavepoint);
    // The scope reports a failed start through error(), so this has to be tested before db() and
    // tx() are used.
    if (!run.error().isEmpty()) {
        Messages::error(run.error());
        return RunOutcome::NotStarted;
    }
    ShownProgress shown(progress, QStringLiteral("Ricalcolo costi articoli"), *total);
    std::unique_ptr<db::Cursor> articles;
    try {
        articles = run.db().open(run.tx(), QStringLiteral(" select codart, clavoro, movimenta from fart2 "));
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        return RunOutcome::Failed;
    }
    qint64 done = 0;
    try {
        // The cursor and the updates share the run's transaction. An article that is a component
        // of no bill matches no DISBASE row, which is not an error: the returned row count is
        // ignored.
        while (articles->next()) {
            progress.advance(++done);
            // The select names its columns in lower case, but unquoted names come back from the
            // database in upper case, so the row is read with upper-case keys.
            const db::Row& a = articles->row();
            // Every line whose component is the article.
            run.db().execute(run.tx(),
                             QStringLiteral("update DISBASE set DB_FANTASMA = ?, DB_GEST_PROD = ? "
                                            "where DB_CODICE_FIGLIO = ?"),
                             {a.value(QStringLiteral("CLAVORO")), a.value(QStringLiteral("MOVIMENTA")),
                              a.value(QStringLiteral("CODART"))});
        }
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore update distinta:") + errorText(e));
        return RunOutcome::Failed;
    }
    // The cursor was opened on the run's transaction and is closed before finish() commits it.
    articles.reset();
    return finish(run);
}

// ---- supplier-link amounts ----

RunOutcome RecalcSupplierLinkAmounts(DataModule& dm, RunProgress& progress) {
    const QString unavailable = QStringLiteral(" Archivio FARt1 non disponibile:");
    const std::optional<qint64> total =
        rowsToDo(dm, QStringLiteral(" select count(*) as N from fart1   "), unavailable);
    if (!total) return RunOutcome::NotStarted;
    AllOrNothingScope run(dm, kSavepoint);
    if (!run.error().isEmpty()) {
        Messages::error(run.error());
        return RunOutcome::NotStarted;
    }
    ShownProgress shown(progress, QStringLiteral("Ricalcolo Importi Scontati per legami Articoli-Fornitori"),
                        *total);
    std::unique_ptr<db::Cursor> links;
    try {
        links =
            run.db().open(run.tx(), QStringLiteral(" select CODART, CODFOR, CODARTFOR, ULTIMO_LIST_NETTO, "
                                                   "ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3 "
                                                   "from fart1 "));
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        return RunOutcome::Failed;
    }
    CurrencyService currencies(dm);
    qint64 done = 0;
    try {
        while (links->next()) {
            progress.advance(++done);
            const db::Row& l = links->row();
            // FART1 keeps three discounts, which fill the first three places; the remaining two
            // are passed as 0. The amount is recalculated from the net list price each time, not
            // from the old ULTIMO_IMPORTO, so repeating the run on unchanged data gives the same
            // result.
            const Decimal amount = currencies.ApplyFiveDiscounts(
                5, l.decimal(QStringLiteral("ULTIMO_LIST_NETTO")),
                l.decimal(QStringLiteral("ULTIMO_SCONTO_P1")), l.decimal(QStringLiteral("ULTIMO_SCONTO_P2")),
                l.decimal(QStringLiteral("ULTIMO_SCONTO_P3")), Decimal(0), Decimal(0));
            // The link is found again by the three columns just read: article, supplier and the
            // supplier's article code. One article can have several suppliers, so CODART alone
            // would overwrite the amounts of its other links.
            run.db().execute(run.tx(),
                             QStringLiteral("update FART1 set ULTIMO_IMPORTO = ? "
                                            "where CODART = ? and CODFOR = ? and CODARTFOR = ?"),
                             {QVariant::fromValue(amount), l.value(QStringLiteral("CODART")),
                              l.value(QStringLiteral("CODFOR")), l.value(QStringLiteral("CODARTFOR"))});
        }
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore aggiornamento Ultimo Importo :") + errorText(e));
        return RunOutcome::Failed;
    }
    links.reset();
    const RunOutcome outcome = finish(run);
    // After a failed commit finish() has already shown its own message, so the confirmation is
    // given for Done only.
    if (outcome == RunOutcome::Done) Messages::info(QStringLiteral("Aggiornamento Effettuato"));
    return outcome;
}

// ---- bills of materials from FART3 ----

RunOutcome ImportBillsFromFart3(DataModule& dm, RunProgress& progress) {
    const QString unavailable = QStringLiteral(" Archivio fart3 non disponibile:");
    const std::optional<qint64> total =
        rowsToDo(dm, QStringLiteral(" select count(*) as N from fart3  "), unavailable);
    if (!total) return RunOutcome::NotStarted;
    AllOrNothingScope run(dm, kSavepoint);
    if (!run.error().isEmpty()) {
        Messages::error(run.error());
        return RunOutcome::NotStarted;
    }
    ShownProgress shown(progress, QStringLiteral("FART3 TO DISBASE"), *total);
    std::unique_ptr<db::Cursor> rows;
    try {
        rows = run.db().open(run.tx(), QStringLiteral(" select CODART, COMPONENTE, QTA, UNMIS from fart3 "));
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        return RunOutcome::Failed;
    }
    const QString insert = QStringLiteral(
        "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_POS_DIS, DB_QTA_UTILIZZO, "
        "DB_PERC_SCARTO, DB_PERC_IMPIEGO, DB_FANTASMA, DB_UDM, DB_FAT_CNV, DB_GEST_PROD, DB_DISEGNO, "
        "DB_DATA_INI_VAL, DB_DATA_FIN_VAL, DB_DATA_VAR, DB_OPERATORE) "
        "values (?, ?, ?, ' ', ?, 0, 100, 'N', ?, 1, 'A', ' ', ?, ?, ?, 'USER')");
    // Serves both as progress counter and as DB_SEQUENZA. It does not restart for each parent: if
    // rows 1 and 2 belong to one article and row 3 to the next, that next article's first
    // component gets sequence 3. The select has no order by, so the numbers follow whatever order
    // the database returns.
    qint64 n = 0;
    try {
        while (rows->next()) {
            progress.advance(++n);
            const db::Row& r = rows->row();
            // The values fill the eight placeholders in column order: parent, component, sequence,
            // quantity, unit, then start of validity, end of validity and variation date. The
            // other columns are literals in the statement, so adding a column means changing both
            // lists.
            run.db().execute(run.tx(), insert,
                             {r.value(QStringLiteral("CODART")), r.value(QStringLiteral("COMPONENTE")), n,
                              r.value(QStringLiteral("QTA")), r.value(QStringLiteral("UNMIS")), kFirstDay,
                              kLastDay, kFirstDay});
        }
    } catch (const std::exception&) {
        // Covers a failed read as well as a failed insert, and shows a fixed text without the
        // database's message. The first failing row ends the import before the commit.
        Messages::error(QStringLiteral("Errore in inserimento DB !"));
        return RunOutcome::Failed;
    }
    rows.reset();
    return finish(run);
}

// ---- article cost history ----

namespace {

// The cost history's writes the filling needs, until the article subsystem owns them.
bool historyIsEmpty(const AllOrNothingScope& run) {
    // Fetches one row at most, so the test doesn't have to count the whole history.
    return !run.db().queryOne(run.tx(), QStringLiteral("select first 1 1 as X from FARTSTOPC"));
}

void deleteHistoryPeriod(const AllOrNothingScope& run, const DateRange& range) {
    // Both ends are included: a range from 1 to 31 May also deletes the rows of 1 and 31 May.
    run.db().execute(run.tx(), QStringLiteral("delete from FARTSTOPC where DATA_VAR between ? and ?"),
                     {range.from, range.to});
}

// The failure of one write: the run's own text first, then the database's.
struct WriteFailure {
    // The type does not derive from std::exception, so a handler for std::exception lets it
    // through; PopulateCostHistory catches it separately.
    QString message;
};

// A purchase cost on the day of its document: the day's row takes it as standard and total
// cost; a new row has its other values at 0.
void writeDocumentCost(const AllOrNothingScope& run, const QString& article, const QDate& day,
                       const Decimal& cost) {
    try {
        // Update first, insert only when no row was changed, which keeps one row per article and
        // day. An existing row keeps its other four values; only a new one gets them as 0.
        const qint64 changed =
            run.db().execute(run.tx(),
                             QStringLiteral("update FARTSTOPC set PZ_STD = ?, COSTOIN = ? "
                                            "where CODART = ? and DATA_VAR = ?"),
                             {QVariant::fromValue(cost), QVariant::fromValue(cost), article, day});
        if (changed > 0) return;
    } catch (const db::DbError& e) {
        throw WriteFailure{QStringLiteral("Errore aggiornamento storico per articolo\r\n") + e.message()};
    }
    try {
        run.db().execute(
            run.tx(),
            QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD, COSTOLA, COSTOCP, "
                           "COSTOIN, PZ_LISTINO, PZ_IMPONIBILE) values (?, ?, ?, 0, 0, ?, 0, 0)"),
            {article, day, QVariant::fromValue(cost), QVariant::fromValue(cost)});
    } catch (const db::DbError& e) {
        throw WriteFailure{QStringLiteral("Errore inserimento in storico da Documenti\r\n") + e.message()};
    }
}

// Today's six values of an article.
void writeTodaysCosts(const AllOrNothingScope& run, const db::Row& a, const QDate& today) {
    const QVariant article = a.value(QStringLiteral("CODART"));
    db::Params values;
    // This order must match the SET list of the update and the last six columns of the insert,
    // because the values are bound by position.
    for (const char* c : {"PZ_STD", "COSTOLA", "COSTOCP", "COSTOIN", "PZ_LISTINO", "PZ_IMPONIBILE"})
        values.push_back(a.value(QString::fromLatin1(c)));
    try {
        db::Params p = values;
        p.push_back(article);
        p.push_back(today);
        const qint64 changed = run.db().execute(
            run.tx(),
            QStringLiteral("update FARTSTOPC set PZ_STD = ?, COSTOLA = ?, COSTOCP = ?, COSTOIN = ?, "
                           "PZ_LISTINO = ?, PZ_IMPONIBILE = ? where CODART = ? and DATA_VAR = ?"),
            p);
        if (changed > 0) return;
    } catch (const db::DbError& e) {
        throw WriteFailure{QStringLiteral("Errore aggiornamento storico per articolo ad oggi\r\n") +
                           e.message()};
    }
    try {
        // Same values as the update but with the key in front: the insert lists CODART and
        // DATA_VAR first, while the update has them last, in its where clause.
        db::Params p{article, today};
        p.insert(p.end(), values.begin(), values.end());
        run.db().execute(
            run.tx(),
            QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD, COSTOLA, COSTOCP, "
                           "COSTOIN, PZ_LISTINO, PZ_IMPONIBILE) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
    } catch (const db::DbError& e) {
        throw WriteFailure{QStringLiteral("Errore inserimento in storico ad Oggi\r\n") + e.message()};
    }
}

// Purchase lines of the range; lines without a quantity have no unit cost and are left out.
const char* const kPurchaseLines = " from FDETT, FTIPDOC "
                                   " where FDETT.n_documento not starting with 'FSV' "
                                   "   and FDETT.tipo = FTIPDOC.codice "
                                   "   and FDETT.d_documento between ? and ? "
                                   "   and FTIPDOC.causale = 'ACQ' "
                                   "   and FDETT.qta <> 0 ";

// Phase 1: the history of the range from the purchase documents. False after its message.
bool historyFromDocuments(DataModule& dm, const AllOrNothingScope& run, RunProgress& progress,
                          const DateRange& range) {
    // The question is asked only when the history holds some row, whatever its date. Only a yes
    // deletes; after a no the filling goes on, updating the days already there and adding the
    // others.
    if (!historyIsEmpty(run) && Messages::confirm(QStringLiteral(
                                    "Attenzione ! L'operazione in corso cancellera' \r\nlo storico compreso "
                                    "tra le due date inserite.\r\nContinuare?"))) {
        try {
            deleteHistoryPeriod(run, range);
        } catch (const db::DbError&) {
            // The false return tells the caller that the message was already shown; the other
            // failures of this phase leave as exceptions.
            Messages::error(QStringLiteral("Errore cancellazione storico"));
            return false;
        }
    }
    const db::Params between{range.from, range.to};
    // The count and the cursor share the same from and where text and the same two dates, so the
    // window's total refers to the lines the loop reads.
    const qint64 count =
        countOf(dm, QStringLiteral("select count(*) as N") + QLatin1String(kPurchaseLines), between);
    progress.begin(QStringLiteral("Storico Costi Articoli da Documenti-(%1 Art.)").arg(count), count);
    auto lines = run.db().open(
        run.tx(),
        QStringLiteral("select FDETT.d_documento, FDETT.codart, FDETT.importo, FDETT.qta") +
            QLatin1String(kPurchaseLines) + QStringLiteral(" order by FDETT.d_documento, FDETT.codart "),
        between);
    qint64 done = 0;
    while (lines->next()) {
        progress.advance(++done);
        const db::Row& l = lines->row();
        // Unit cost of the line: an amount of 100 for a quantity of 8 gives 12.5. The qta <> 0
        // condition of the select keeps the divisor from being zero.
        const Decimal cost =
            Decimal::divide(l.decimal(QStringLiteral("IMPORTO")), l.decimal(QStringLiteral("QTA")), 6);
        // Several lines of one article on one day end in one row, and the last one read wins. With
        // costs 12 and then 15 the first line inserts 12 and the second updates it to 15; the sort
        // doesn't rank lines within the same day and article.
        writeDocumentCost(run, l.text(QStringLiteral("CODART")), l.date(QStringLiteral("D_DOCUMENTO")), cost);
    }
    return true;
}

// Phase 2: today's costs and prices of every article.
void historyOfToday(DataModule& dm, const AllOrNothingScope& run, RunProgress& progress) {
    const qint64 count = countOf(dm, QStringLiteral("select count(*) as N from FART2"));
    progress.begin(QStringLiteral("Storico Costi Articoli-(%1 Art.)").arg(count), count);
    auto articles = run.db().open(
        run.tx(),
        QStringLiteral(
            "select CODART, PZ_STD, COSTOLA, COSTOCP, COSTOIN, PZ_LISTINO, PZ_IMPONIBILE from FART2"));
    // Read once before the loop, so a run that passes midnight still files every article under the
    // same day.
    const QDate today = Clock::today();
    qint64 done = 0;
    while (articles->next()) {
        progress.advance(++done);
        writeTodaysCosts(run, articles->row(), today);
    }
}

} // namespace

RunOutcome PopulateCostHistory(DataModule& dm, RunProgress& progress, const DateRangeQuestion& askRange) {
    // Unlike the other runs, this one refuses to join a transaction that is already open. The test
    // comes before the scope, which may start one itself.
    if (dm.InTransaction()) {
        Messages::warning(QStringLiteral("Transazione in corso. Impossibile proseguire"));
        return RunOutcome::NotStarted;
    }
    AllOrNothingScope run(dm, kSavepoint);
    if (!run.error().isEmpty()) {
        Messages::error(run.error());
        return RunOutcome::NotStarted;
    }
    // The proposed range ends yesterday because phase 2 writes today's row: on 10 June it proposes
    // up to 9 June. If the chosen range includes today, phase 2 updates today's rows of the FART2
    // articles after phase 1.
    const std::optional<DateRange> range = askRange(DateRange{kFirstDay, Clock::today().addDays(-1)});
    // A cancelled question leaves before either phase, so nothing has been written.
    if (!range) return RunOutcome::NotStarted;

    bool ok = false;
    {
        // Each phase captions the window with its own count.
        struct CloseProgress {
            RunProgress& p;
            // One end() closes the window for both phases. begin() may have been called twice by
            // then, or not at all when the deletion failed. The enclosing block ends the window
            // before the commit and the closing message.
            ~CloseProgress() { p.end(); }
        } close{progress};
        try {
            ok = historyFromDocuments(dm, run, progress, *range);
            // The order matters: phase 2 replaces all six values of today's row, so it has to come
            // after the document costs.
            if (ok) historyOfToday(dm, run, progress);
        } catch (const WriteFailure& f) {
            Messages::error(f.message);
            ok = false;
        } catch (const std::exception& e) {
            Messages::error(errorText(e));
            ok = false;
        }
    }
    // finish() is called only when both phases went through. When its commit fails, it shows the
    // error and control continues to the failure path below.
    if (ok && finish(run) == RunOutcome::Done) {
        Messages::info(QStringLiteral("Operazione Conclusa correttamente"));
        return RunOutcome::Done;
    }
    run.rollback();
    Messages::error(QStringLiteral("Operazione Conclusa CON ERRORI"));
    return RunOutcome::Failed;
}

} // namespace quarvo
