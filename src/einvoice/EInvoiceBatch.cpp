/*
 * Turns the pending documents of a period into XML e-invoices and registers them in FATT_FE, and
 * also lists those documents and the ones whose SDI type is missing. The run goes on inside one
 * transaction: it takes a lock row, reads the generator's value, builds each document, hands its
 * file to a saver thread and inserts the register rows in order. At the end the files are flushed,
 * the generator is advanced and the transaction is committed, in that order, so a failure at an
 * earlier step drops the register rows. The lists and the run share one selection text and one
 * parameter order.
 */
#include "einvoice/EInvoiceBatch.h"

#include "app/util/FileErrors.h"
#include "app/util/Literal.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/shell/FirmDataEdit.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "einvoice/EInvoiceBuilder.h"
#include "einvoice/EInvoiceFolders.h"
#include "einvoice/EInvoiceRegister.h"
#include "einvoice/EInvoiceText.h"
#include "einvoice/EInvoiceWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTime>

#include <exception>
#include <future>
#include <memory>
#include <optional>

namespace quarvo {

namespace {

const QString CRLF = S("\r\n");

// The pending documents: saved, not in the register, not pro-forma nor "FAU", of the period, with
// an SDI type of an invoice or note kind valid at their date, of a customer.
const QString PendingFrom =
    S(" from FTESS a join FTIPDOC b on b.CODICE = a.TIPO join FANAC c on c.C_CLIFOR = a.C_CLIFOR"
      " where a.N_DOCUMENTO not starting with 'FSV'"
      " and not exists (select 1 from FATT_FE f where f.TIPO = a.TIPO and f.C_CLIFOR = a.C_CLIFOR and"
      " f.DOCUMENTATA = a.DOCUMENTATA and f.D_DOCUMENTO = a.D_DOCUMENTO and f.N_DOCUMENTO = a.N_DOCUMENTO)"
      " and a.TIPO <> 'FAU' and a.TIPO <> 'FPF'"
      " and a.D_DOCUMENTO between ? and ?"
      " and a.RIF_REGF is not null and a.RIF_REGF > 0"
      " and exists (select 1 from FDTBKI d join FTTBKI t on t.TK_CODTAB = d.DK_CODTAB"
      " where t.TK_CODALF = 'TPDOCUMENTO' and d.DK_CODALF = 'TD' || lpad(cast(a.RIF_REGF as varchar(4)), 2, "
      "'0')"
      " and d.DK_INTEGER3 in (1, 2, 4) and a.D_DOCUMENTO between d.DK_DATE1 and d.DK_DATE2)");

// Documents of the period whose type matches an invoice or note kind of the SDI types but that
// carry none.
const QString AnomalyCondition = S(
    " t.N_DOCUMENTO not starting with 'FSV' and t.D_DOCUMENTO between ? and ?"
    " and (t.RIF_REGF is null or t.RIF_REGF = 0)"
    " and exists (select 1 from FTIPDOC d, FDTBKI k join FTTBKI h on h.TK_CODTAB = k.DK_CODTAB"
    " where h.TK_CODALF = 'TPDOCUMENTO' and d.CODICE = t.TIPO and k.DK_INTEGER3 in (1, 2, 4)"
    " and substring(k.DK_CHAR12 from 1 for 2) = d.MENU and substring(k.DK_CHAR12 from 3 for 3) = d.TIPOSHORT"
    " and substring(k.DK_CHAR12 from 6 for 2) = d.TIPOEFF)");

// The order matters: both conditions hold a single "between ? and ?", bound as first day, then
// last day. Both ends are included, as SQL's between does.
db::Params periodParams(const EInvoicePeriod& p) {
    return {p.from, p.to};
}

// The run's log: every line the time of day + " - " + the text, flushed at once.
class RunLog {
public:
    // QFile does not create missing folders, so the path is made first. A failed open is
    // remembered in open_, and line() then does nothing, so callers can log without testing.
    explicit RunLog(const QString& path) : file_(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        open_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    bool isOpen() const { return open_; }
    QString error() const { return FileErrorText(file_); }
    void line(const QString& text) {
        if (!open_) return;
        file_.write((Clock::now().time().toString(S("HH:mm:ss")) + S(" - ") + text + S("\n")).toUtf8());
        file_.flush();
    }

private:
    QFile file_;
    bool open_ = false;
};

} // namespace

// QDate::addMonths falls back to the last day of a shorter month: from 30 April 2023 the period
// starts on 28 February 2023.
EInvoicePeriod EInvoiceBatchPeriod(const QDate& today) {
    return {today.addMonths(-2), today};
}

// Built on the same PendingFrom as the run, so that what the operator sees listed is chosen by the
// rules the run applies. The order is by position: date, type, number. Moving the first three
// columns changes the sorting.
QString PendingListSql() {
    return S("select a.D_DOCUMENTO, a.TIPO, a.N_DOCUMENTO, a.C_CLIFOR, a.DOCUMENTATA, c.RAGIONESOCIALE, "
             "b.DESCRIZIONE, c.NAZIONALITA, c.NAZIONE, a.TOT_IMPONIBILE, a.TOT_DOCUMENTO") +
           PendingFrom + S(" order by 1, 2, 3");
}

// The grouping is by all five columns, so documents that differ in something not selected, such as
// DOCUMENTATA, give one line. The order is type, number, date, again by position.
QString AnomalyListSql() {
    return S("select t.C_CLIFOR, a.RAGIONESOCIALE, t.TIPO, t.N_DOCUMENTO, t.D_DOCUMENTO from FTESS t join "
             "FANAC a on "
             "a.C_CLIFOR = t.C_CLIFOR where") +
           AnomalyCondition + S(" group by 1, 2, 3, 4, 5 order by 3, 4, 5");
}

// For callers that run the two list statements themselves: the values come in the order their
// placeholders expect.
db::Params EInvoicePeriodParams(const EInvoicePeriod& period) {
    return periodParams(period);
}

// The texts are trimmed for display, except DOCUMENTATA, which is handed over as read. The amounts
// leave here already formatted as text, so they are not meant for further sums.
std::vector<PendingEInvoice> PendingEInvoices(DataModule& dm, const EInvoicePeriod& period) {
    std::vector<PendingEInvoice> out;
    for (const db::Row& r : dm.ReadRows(PendingListSql(), periodParams(period))) {
        PendingEInvoice p;
        p.D_DOCUMENTO = r.date(S("D_DOCUMENTO"));
        p.TIPO = r.text(S("TIPO")).trimmed();
        p.N_DOCUMENTO = r.text(S("N_DOCUMENTO")).trimmed();
        p.C_CLIFOR = r.text(S("C_CLIFOR")).trimmed();
        p.DOCUMENTATA = r.text(S("DOCUMENTATA"));
        p.RAGIONESOCIALE = r.text(S("RAGIONESOCIALE")).trimmed();
        p.DESCRIZIONE = r.text(S("DESCRIZIONE")).trimmed();
        p.NAZIONALITA = r.text(S("NAZIONALITA")).trimmed();
        p.NAZIONE = r.text(S("NAZIONE")).trimmed();
        p.TOT_IMPONIBILE = FormatAmount(r.decimal(S("TOT_IMPONIBILE")), 2);
        p.TOT_DOCUMENTO = FormatAmount(r.decimal(S("TOT_DOCUMENTO")), 2);
        out.push_back(p);
    }
    return out;
}

// Counts the FTESS rows themselves, without the join to FANAC or the grouping of the list, so the
// number can be higher than the list's lines. No row read counts as zero.
int CountEInvoiceAnomalies(DataModule& dm, const EInvoicePeriod& period) {
    const auto row =
        dm.ReadOne(S("select count(*) as N from FTESS t where") + AnomalyCondition, periodParams(period));
    return row ? static_cast<int>(row->integer(S("N"))) : 0;
}

std::vector<EInvoiceAnomaly> EInvoiceAnomalies(DataModule& dm, const EInvoicePeriod& period) {
    std::vector<EInvoiceAnomaly> out;
    // The values are given by position: their order here must follow the members of
    // EInvoiceAnomaly, four of which are texts the compiler could not tell apart.
    for (const db::Row& r : dm.ReadRows(AnomalyListSql(), periodParams(period)))
        out.push_back({r.text(S("C_CLIFOR")).trimmed(), r.text(S("RAGIONESOCIALE")).trimmed(),
                       r.text(S("TIPO")).trimmed(), r.text(S("N_DOCUMENTO")).trimmed(),
                       r.date(S("D_DOCUMENTO"))});
    return out;
}

// The parts are written without leading zeros: 5 March 2024 at 09:07:02 gives
// logUFE_202435_972.txt.
QString EInvoiceLogName(const QDateTime& at) {
    const QDate d = at.date();
    const QTime t = at.time();
    return S("logUFE_") + QString::number(d.year()) + QString::number(d.month()) + QString::number(d.day()) +
           S("_") + QString::number(t.hour()) + QString::number(t.minute()) + QString::number(t.second()) +
           S(".txt");
}

QString ForeignTransactionText() {
    return S("Un'altra operazione ha una transazione aperta sul database: concluderla prima di continuare.");
}

// The outcome is told by the flags. A stop before the transaction opens leaves started false, with
// the reason in error; a refusal by the operator sets cancelled; a failure that drops the run sets
// failed. A document that cannot be generated is not a failure of the run: it is registered with
// its error and the next one follows. confirm is called at most once, and not at all when nothing
// is pending.
EInvoiceBatchResult RunEInvoiceBatch(DataModule& dm, const EInvoicePeriod& period,
                                     const std::function<bool(const QString&)>& confirm) {
    EInvoiceBatchResult out;
    // Committing another routine's work to start ours would save what its owner may still drop.
    if (dm.InTransaction()) {
        out.error = ForeignTransactionText();
        return out;
    }
    const QDateTime started = Clock::now();
    out.logPath = Settings().ProgramFolder + S("LOGS/") + EInvoiceLogName(started);
    RunLog log(out.logPath);
    // A log that cannot be opened does not stop the run: the message stays in error, and the lines
    // below are dropped by RunLog.
    if (!log.isOpen()) out.error = S("Errore in apertura file di log..") + log.error();
    const QString rule(90, QLatin1Char('-'));
    log.line(rule);
    log.line(QString(10, QLatin1Char(' ')) + S("ELABORAZIONE FATTURE ELETTRONICHE DEL: ") +
             DateTimeToSqlText(started));
    log.line(rule);

    // Incomplete register data of the firm would fail every document alike: the run waits for
    // the firm's form instead, and the documents stay pending.
    {
        TFDITTRecord firm;
        bool found = false;
        // The check applies just when the firm's row was read and found; otherwise the run goes on
        // without it.
        if (ReadFirmRow(dm, firm, found).isEmpty() && found) {
            if (const QString missing = MissingReaField(firm); !missing.isEmpty()) {
                out.error = IncompleteReaText(missing);
                log.line(S("*** ") + out.error);
                log.line(S("=== AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO"));
                return out;
            }
        }
    }

    // The row whose lock keeps a second run off while this one works.
    if (const QString failed = dm.ExecSql(
            S("Conversione e-fatture"),
            S("insert into FATT_FECONF (NUMTAB, CODICE, VAL_CHAR1, VAL_INT1) select 3, 'SDIRUN', '', 0 from "
              "RDB$DATABASE where not exists (select 1 from FATT_FECONF where NUMTAB = 3 and CODICE = "
              "'SDIRUN')"));
        !failed.isEmpty()) {
        log.line(S("*** ") + failed);
        out.error = failed;
        out.failed = true;
        return out;
    }
    // Opened after the statement above, so that a rollback of the run does not take the lock row
    // away with it. From here on every way out must commit or roll back.
    TransactionScope scope(dm);
    if (!scope.ok()) {
        out.error = scope.error();
        out.failed = true;
        return out;
    }
    out.started = true;
    // Names the last insert tried, for the log line of an exception. It is still empty if the
    // exception comes before the first insert.
    QString lastStatement;
    // The run's files, flushed together before the commit.
    QStringList written;
    // base is the generator's value read under the lock, and drawn counts the numbers used on top
    // of it, the package's included. The next free number is therefore *base + drawn + 1.
    std::optional<qint64> base;
    qint64 drawn = 0;
    try {
        const auto rows =
            dm.ReadRows(S("select a.*, b.DESCRIZIONE as DESCFATT, b.MOVIMAG as IS_ACCOMP, "
                          "c.RAGIONESOCIALE as RAGSOC, c.NAZIONE as NAZIONE_CLI, c.NAZIONALITA as "
                          "NAZIONALITA_CLI, extract(year from a.D_DOCUMENTO) as ANNOCOMP, extract(month "
                          "from a.D_DOCUMENTO) as MESECOMP") +
                            PendingFrom +
                            S(" order by a.D_DOCUMENTO, a.N_DOCUMENTO, a.TIPO, a.C_CLIFOR, "
                              "a.DOCUMENTATA"),
                        periodParams(period));
        const int n = static_cast<int>(rows.size());
        // Asked before the lock row is updated, so an operator who takes time to answer does not
        // hold the lock. With no rows there is no question and the run ends normally with zero
        // totals.
        if (n > 0 && !confirm(S("Avvio conversione delle ") + QString::number(n) + S(" fatture emesse, ") +
                              CRLF + S("Confermi ?"))) {
            scope.rollback();
            log.line(S("=== AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO"));
            out.cancelled = true;
            return out;
        }
        log.line(S("."));
        log.line(S("."));
        log.line(S("=== INIZIO ELABORAZIONE NUOVE E-FATTURE (TOTALE: ") + QString::number(n) + S(")"));
        log.line(S("--- "));
        log.line(S("-"));
        // The progressives are counted here from the generator's value and the generator moves
        // on only with the commit, so that a run that stops half-way, rolled back or killed,
        // leaves them as they were; the lock keeps every other run off meanwhile.
        QString error =
            dm.ExecSql(S("Conversione e-fatture"),
                       S("update FATT_FECONF set VAL_INT1 = coalesce(VAL_INT1, 0) + 1 where NUMTAB = 3 "
                         "and CODICE = 'SDIRUN'"));
        // The value is read only once the update has gone through, that is with the lock held. An
        // empty base below thus covers both a refused lock and an unreadable generator.
        if (error.trimmed().isEmpty()) base = CurrentSdiNumber(dm, error);
        if (!base) {
            // An error without this mark did not come from reading the generator, so it is
            // reported as a conversion running on another workstation.
            if (!error.contains(S("ERR GEN_ID")))
                error = S("conversione in corso su un'altra postazione: ") + error;
            log.line((n > 1 ? S("*** ERRORE 06: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:")
                            : S("*** ERRORE 05: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:")) +
                     error);
            scope.rollback();
            out.failed = true;
            out.error = error;
            return out;
        }
        QString packageProgressive = S(" ");
        // With several documents the package takes the first number. If the generator stands at
        // 100 and there are three documents, the package gets 101 and the documents 102, 103 and
        // 104, so drawn ends at 4. A single document gets 101 and a blank package number.
        if (n > 1) packageProgressive = SdiProgressiveText(*base + ++drawn);
        // The firm, the parties, their exemptions, the currency and the code tables do not
        // change during the run: each question is put to the database once.
        LookupMemo lookups(dm);
        // One document's file is written and checked on a thread of its own while the next one
        // is read and built; the register rows follow in the run's order.
        struct BuiltDocument {
            FattFeRow row;
            QStringList warnings;
            // Holds the outcome of the save, or is filled at once when there was no file to write,
            // so that record() treats both cases alike.
            std::future<EInvoiceOutcome> saved;
        };
        // Runs on the calling thread, which keeps the database and the log away from the saver
        // thread. get() waits for the file to be finished and throws again whatever the save
        // threw, which ends in the catch below. False is returned only when the insert fails, with
        // out.failed already set.
        const auto record = [&](BuiltDocument& d) {
            const EInvoiceOutcome built = d.saved.get();
            FattFeRow& row = d.row;
            row.FATT_TIPO = built.format;
            if (built.ok) {
                if (!d.warnings.isEmpty()) {
                    log.line(S("*** ATTENZIONE "));
                    for (const QString& w : d.warnings)
                        log.line(S("*** ") + w);
                    log.line(S("*** "));
                    log.line(S("=== "));
                }
                row.XMLOUT = 1;
                row.IN_ERRORE = 0;
                row.SELEZIONA = 1;
                row.PATHDOC = ShortFileName(built.filePath);
                written << built.filePath;
                log.line(S("--- FILE XML SCRITTO: ") + QFileInfo(built.filePath).fileName() + S(" (CLI:") +
                         row.C_CLIFOR.trimmed() + S("-TIPO:") + row.TIPO.trimmed() + S("-NUMERO:") +
                         row.N_DOCUMENTO.trimmed() + S(")"));
                row.DATAPREPAXML = Clock::today();
            } else {
                log.line(S("*** "));
                log.line(S("*** ERRORE GENERAZIONE FATTURA: CLI:") + row.C_CLIFOR.trimmed() + S("-TIPO:") +
                         row.TIPO.trimmed() + S("-NUMERO:") + row.N_DOCUMENTO.trimmed() + S("-DATA:") +
                         DateToSqlText(row.D_DOCUMENTO));
                log.line(S("*** ") + built.error);
                log.line(S("*** "));
                log.line(S("=== "));
                row.XMLOUT = 0;
                row.IN_ERRORE = 1;
                row.SELEZIONA = 0;
                row.DATAPREPAXML = BlankDate();
                // The register keeps the first 490 characters; the log above has the whole text.
                row.DESC_ERR = built.error.left(490);
            }
            lastStatement = S("insert into FATT_FE ... ") + row.SDI_PROGRE;
            const QString insertError = InsertFattFe(dm, row);
            if (!insertError.trimmed().isEmpty()) {
                log.line(S("*** ERRORE 03: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:") +
                         insertError + CRLF + lastStatement);
                out.failed = true;
                return false;
            }
            // Only a registered document counts, correct or not.
            ++out.processed;
            if (built.ok) ++out.correct;
            // Keeps the window alive between documents. The handlers it calls run inside this open
            // transaction; another call of this function from one of them is turned away by the
            // InTransaction() test at the top.
            QCoreApplication::processEvents();
            return true;
        };
        // One thread of its own, kept for the run (it waits for its last file when the run ends).
        QThreadPool saver;
        saver.setMaxThreadCount(1);
        // The document built but not yet registered. With A, B and C: A is built and its save
        // started, B is built meanwhile, then A is registered and B waits; C is built, then B is
        // registered, and C after the loop.
        std::optional<BuiltDocument> waiting;
        for (const db::Row& r : rows) {
            // The number is taken before the build, so a document that turns out wrong uses one
            // too and is registered under it.
            ++drawn;
            const SdiProgressive current{SdiProgressiveText(*base + drawn), *base + drawn};
            EInvoiceRequest req;
            req.programFolder = Settings().ProgramFolder;
            req.party = r.text(S("C_CLIFOR"));
            req.type = r.text(S("TIPO"));
            req.number = r.text(S("N_DOCUMENTO"));
            req.documentata = r.text(S("DOCUMENTATA"));
            req.progressive = current.text;
            req.date = r.date(S("D_DOCUMENTO"));
            req.nationality = r.text(S("NAZIONALITA_CLI"));
            // Flushing file by file would be slow; SyncEInvoiceFiles does it for all of them
            // before the commit. deferSave leaves the writing to the saver thread, which is
            // signalled by built.pending.
            req.flushEachFile = false;
            req.deferSave = true;
            // The selection read the whole head.
            req.head = &r;
            BuiltDocument next;
            EInvoiceOutcome built = BuildEInvoice(dm, req, next.warnings);
            // Shared because a promise cannot be copied, while the task given to the pool may have
            // to be. It also keeps the promise alive until the thread has answered.
            auto promise = std::make_shared<std::promise<EInvoiceOutcome>>();
            next.saved = promise->get_future();
            if (built.pending)
                saver.start([promise, outcome = std::move(built)]() mutable {
                    try {
                        SaveEInvoiceFile(outcome);
                        promise->set_value(std::move(outcome));
                    } catch (...) {
                        // An exception must not leave the pool's thread, as that would end the
                        // program. It is carried over to the get() in record().
                        promise->set_exception(std::current_exception());
                    }
                });
            else
                promise->set_value(std::move(built));

            FattFeRow& row = next.row;
            row.SDI_PROGRE = current.text;
            row.TIPO = req.type;
            row.C_CLIFOR = req.party;
            row.DOCUMENTATA = req.documentata;
            row.D_DOCUMENTO = req.date;
            row.N_DOCUMENTO = req.number;
            row.DESCFATT = r.text(S("DESCFATT")).trimmed();
            row.RAGSOC = r.text(S("RAGSOC")).trimmed();
            row.IS_ACCOMP = r.text(S("IS_ACCOMP")).trimmed();
            row.ANNOCOMP = static_cast<int>(r.integer(S("ANNOCOMP")));
            row.MESECOMP = static_cast<int>(r.integer(S("MESECOMP")));
            row.TRASM_PROGRES = packageProgressive;
            row.NAZIONE = r.text(S("NAZIONE_CLI")).trimmed();

            if (waiting && !record(*waiting)) break;
            waiting = std::move(next);
        }
        // After a break, waiting still holds the document whose insert failed, and its future has
        // already been used up by get(). The test on out.failed keeps it from being registered
        // again.
        if (waiting && !out.failed) record(*waiting);
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const db::DbError*>(&e);
        log.line(S("*-*** ERRORE 04: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:") +
                 (db ? db->message() : QString::fromLocal8Bit(e.what())) + CRLF + lastStatement);
        out.failed = true;
    }
    // The files reach the disk before the register says they are ready.
    if (!out.failed && !written.isEmpty() && !SyncEInvoiceFiles(written)) {
        log.line(S("*-*** ERRORE 04: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:") +
                 S("scrittura su disco dei file XML non riuscita"));
        out.failed = true;
    }
    // Left for last because a generator's step is not undone by a rollback: a run that failed
    // earlier has used no numbers.
    if (!out.failed && drawn > 0) {
        QString error;
        const auto moved = AdvanceSdiNumber(dm, drawn, error);
        // The new value must be exactly the one counted here. From 100 with 4 drawn it must be
        // 104; 105 means that something else took a number meanwhile, so the ones given out may be
        // duplicates and the run is dropped.
        if (!moved || *moved != *base + drawn) {
            log.line(S("*** ERRORE 05: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:") +
                     (error.isEmpty() ? S("progressivi SDI usati da un'altra procedura") : error));
            out.failed = true;
        }
    }
    if (!out.failed) {
        const QString error = scope.commit();
        if (!error.isEmpty()) {
            log.line(S("*-*** ERRORE 04: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:") + error);
            out.failed = true;
        }
    }
    // Reached only after a successful commit, so the totals written to the log are those of rows
    // really in the register.
    if (!out.failed) {
        log.line(S("-"));
        log.line(S("---"));
        log.line(rule);
        log.line(S("TOTALE NUOVE E-FATTURE ELABORATE: ") + QString::number(out.processed));
        log.line(S("DI CUI: ") + QString::number(out.correct) + S(" CORRETTE E PRONTE PER L'INVIO E ") +
                 QString::number(out.processed - out.correct) + S(" DA CORREGGERE PER ERRORI."));
        // Where the files are, for whoever sends them.
        QStringList folders;
        for (const QString& file : written) {
            const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
            if (!folders.contains(folder)) folders << folder;
        }
        for (const QString& folder : folders)
            log.line(S("FILE XML NELLA CARTELLA: ") + folder);
        log.line(rule);
    } else {
        // Also covers a failed commit. The register rows go and the documents are pending again,
        // but processed and correct keep their counts, so callers must look at failed first.
        scope.rollback();
    }
    log.line(S("=== FINE ELABORAZIONE E-FATTURE!"));
    return out;
}

} // namespace quarvo
