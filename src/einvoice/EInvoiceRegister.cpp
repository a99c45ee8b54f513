/*
 * Keeps the FATT_FE register in step with the e-invoice XML files: draws progressives from
 * SDI_NUM_GEN, inserts rows and changes their state. A number goes from the generator through
 * SdiProgressiveText into SDI_PROGRE, the key by which the reject and rebuild routines find a row.
 * Both of these open their own TransactionScope, so they refuse to start while the connection is
 * already in a transaction. SQL steps report failure as text, and a blank text lets the next step
 * run. RecomputeRegisterFlags sets the FILTER_OK flag that RegisterListCondition then tests.
 */
#include "einvoice/EInvoiceRegister.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"
#include "einvoice/EInvoiceBatch.h"
#include "einvoice/EInvoiceBuilder.h"
#include "einvoice/EInvoiceFolders.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

namespace {

// InsertFattFe binds an invalid QDate as BlankDate, the same date RebuildRegisterRow stores when a
// build fails.
QDate dateOrNone(const QDate& d) {
    return d.isValid() ? d : BlankDate();
}

} // namespace

// Takes the remainder by 32 as the next digit from the right until nothing is left. 1000 gives 8,
// then 31, which is Z, so the text is "Z8" and after padding "000Z8". The alphabet has no J, K, X
// or Y, so a standard base 32 conversion would not give the same text. Zero and negative numbers
// skip the loop and come out as "00000".
QString SdiProgressiveText(qint64 number) {
    static const QString digits = S("0123456789ABCDEFGHILMNOPQRSTUVWZ");
    QString out;
    for (qint64 n = number; n > 0; n /= 32)
        out.prepend(digits.at(static_cast<int>(n % 32)));
    while (out.size() <= 4)
        out.prepend(QLatin1Char('0'));
    return out;
}

std::optional<SdiProgressive> NextSdiProgressive(DataModule& dm, QString& error) {
    error.clear();
    try {
        // RDB$DATABASE has exactly one row, so gen_id runs once and the generator moves by one.
        const auto row = dm.ReadOne(S("select gen_id(SDI_NUM_GEN, 1) as N from RDB$DATABASE"));
        if (!row || row->isNull(S("N"))) {
            error = S("ERR GEN_ID: NULL!");
            return std::nullopt;
        }
        const qint64 n = row->integer(S("N"));
        return SdiProgressive{SdiProgressiveText(n), n};
    } catch (const db::DbError& e) {
        error = S("ERR GEN_ID:") + e.message();
        return std::nullopt;
    }
}

namespace {

// gen_id adds the step and returns the result, so a step of 0 reads the value without moving it.
// The cast gives the bound parameter a 64-bit type.
std::optional<qint64> readGenerator(DataModule& dm, qint64 step, QString& error) {
    error.clear();
    try {
        const auto row =
            dm.ReadOne(S("select gen_id(SDI_NUM_GEN, cast(? as bigint)) as N from RDB$DATABASE"), {step});
        if (!row || row->isNull(S("N"))) {
            error = S("ERR GEN_ID: NULL!");
            return std::nullopt;
        }
        return row->integer(S("N"));
    } catch (const db::DbError& e) {
        error = S("ERR GEN_ID:") + e.message();
        return std::nullopt;
    }
}

} // namespace

std::optional<qint64> CurrentSdiNumber(DataModule& dm, QString& error) {
    return readGenerator(dm, 0, error);
}

// The result is the last number of the block drawn: from 100, a count of 5 returns 105 and the
// caller holds 101 to 105.
std::optional<qint64> AdvanceSdiNumber(DataModule& dm, qint64 count, QString& error) {
    return readGenerator(dm, count, error);
}

// A path ending in "/IT01234567890_0001D.xml" is cut to the bare file name, which is exactly 23
// characters. A shorter name keeps the tail of its folder in front, which OutFilePath removes.
QString ShortFileName(const QString& path) {
    if (path.trimmed().size() <= 23) return path;
    return path.right(23);
}

QString OutFilePath(const QString& kind, const QString& storedPath) {
    QString name = ShortFileName(storedPath).trimmed();
    // With neither separator present the maximum is -1 and the name stays whole.
    // "out/IT123_0001D.xml" is under 23 characters, so it passes ShortFileName uncut and loses
    // "out/" here.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) name = name.mid(cut + 1);
    // These names would lead to the folder itself or its parent instead of a file. The caller gets
    // an empty path, as for an unknown kind.
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")) return {};
    if (kind == QLatin1String("FE")) return FeOutPath(name);
    if (kind == QLatin1String("PA")) return PaOutPath(name);
    return {};
}

// A CF that is empty but not null comes back as an empty string, so the caller can tell it from a
// missing type.
std::optional<QString> GetTipoDocCF(DataModule& dm, const QString& type) {
    const auto row = ReadLookup(dm, S("select CF from FTIPDOC where CODICE = ?"), {type.trimmed()});
    if (!row || row->isNull(S("CF"))) return std::nullopt;
    return row->text(S("CF")).trimmed();
}

// Binding goes by position: the column list, the question marks and the values must keep the same
// order and length, so a new column has to be added in all three. Texts cut with left() are
// shortened without notice. No transaction is opened here; RebuildRegisterRow calls this inside
// its own.
QString InsertFattFe(DataModule& dm, const FattFeRow& r) {
    return dm.ExecSql(
        S("Errore in inserimento FATT_FE"),
        S("insert into FATT_FE (SDI_PROGRE, FATT_TIPO, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, "
          "N_DOCUMENTO, DESCFATT, XMLOUT, INVIATA, SDI_OK, IN_ERRORE, FILTER_OK, RAGSOC, IS_ACCOMP, "
          "CONSEGNATA, DESC_ERR, ANNOCOMP, MESECOMP, PATHDOC, SELEZIONA, TRASM_FORMATO, TRASM_PROGRES, "
          "DATAPREPAXML, EMAIL_DATAIN, EMAIL_ID, SDI_EMAILID, SDI_IDENTIF, NAZIONE) values (?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.SDI_PROGRE,
         r.FATT_TIPO,
         r.TIPO,
         r.C_CLIFOR,
         r.DOCUMENTATA,
         r.D_DOCUMENTO,
         r.N_DOCUMENTO,
         r.DESCFATT.left(50),
         r.XMLOUT,
         r.INVIATA,
         r.SDI_OK,
         r.IN_ERRORE,
         r.FILTER_OK,
         r.RAGSOC.left(80),
         r.IS_ACCOMP,
         r.CONSEGNATA,
         r.DESC_ERR.left(490),
         r.ANNOCOMP,
         r.MESECOMP,
         r.PATHDOC,
         r.SELEZIONA,
         r.TRASM_FORMATO,
         r.TRASM_PROGRES,
         dateOrNone(r.DATAPREPAXML),
         dateOrNone(r.EMAIL_DATAIN),
         r.EMAIL_ID,
         r.SDI_EMAILID,
         r.SDI_IDENTIF,
         r.NAZIONE});
}

std::vector<EInvoiceState> EInvoiceStates() {
    return {{-10, S("[MF] Scartata")},
            {-2, S("In attesa di consegna")},
            {2, S("[MC] mancata consegna")},
            {0, S("------")},
            {1, S("[RC] consegnata")}};
}

// -10 is drawn as rejected, -2 and 0 as open, 1 and 2 as plain. Values from -9 to -1 count as open
// even when EInvoiceStates does not list them.
EInvoiceStateStyle StateStyleOf(int sdiOk) {
    if (sdiOk < -9) return EInvoiceStateStyle::Rejected;
    if (sdiOk <= 0) return EInvoiceStateStyle::Open;
    return EInvoiceStateStyle::Plain;
}

// Clears both flags on every row, then sets FILTER_OK again where it applies, so a row delivered
// in the meantime drops out of the list. SELEZIONA is left at 0 everywhere. -10 needs its own test
// because it also satisfies SDI_OK <= 0.
QString RecomputeRegisterFlags(DataModule& dm) {
    QString error =
        dm.ExecSql(S("RESET ARCHIVIO FATT. FASE 1"), S("update FATT_FE set FILTER_OK = 0, SELEZIONA = 0"));
    if (error.trimmed().isEmpty())
        error = dm.ExecSql(
            S("RESET ARCHIVIO FATT. FASE 2"),
            S("update FATT_FE set FILTER_OK = 1 where INVIATA = 1 and SDI_OK <= 0 and SDI_OK <> -10"));
    return error.trimmed().isEmpty() ? QString() : S("Errore in avvio:") + error;
}

std::optional<QDate> LatestEInvoiceFileDate(DataModule& dm) {
    const auto row = dm.ReadOne(S("select max(DATAPREPAXML) as DATAXML from FATT_FE where XMLOUT = 1"));
    // max() over no rows still returns one row holding null, so the null test is what catches a
    // register without files.
    if (!row || row->isNull(S("DATAXML"))) return std::nullopt;
    return row->date(S("DATAXML"));
}

// AND binds tighter than OR, so a row passes with its date in the period, or with IN_ERRORE 1 and
// XMLOUT 0. Failed builds need the second way in: they carry BlankDate, which an ordinary period
// leaves out.
QString RegisterListCondition() {
    return S(
        " FILTER_OK = 1 and SDI_OK <= 0 and (DATAPREPAXML >= ? and DATAPREPAXML <= ? or IN_ERRORE = 1 and "
        "XMLOUT = 0) ");
}

RegisterActionResult RejectEInvoice(DataModule& dm, const QString& progressive, const QString& reason) {
    RegisterActionResult out;
    const QString key = progressive.trimmed();
    const auto row = dm.ReadOne(S("select SDI_OK from FATT_FE where SDI_PROGRE = ?"), {key});
    // A row that is missing or no longer at 0 ends here with done false and an empty message.
    if (!row || row->integer(S("SDI_OK")) != 0) return out;
    if (dm.InTransaction()) {
        out.message = ForeignTransactionText();
        return out;
    }
    {
        // The update, the copy and the delete stand or fall together; otherwise the invoice could
        // end up in both tables.
        TransactionScope scope(dm);
        if (!scope.ok()) {
            out.message = S("Errore in:") + scope.error();
            return out;
        }
        // The row gets its final state before the copy, so FATT_FERR receives SDI_OK -10 and the
        // reason with it.
        QString error =
            dm.ExecSql(S("Passaggio riga in err."),
                       S("update FATT_FE set INVIATA = 1, SDI_OK = -10, SELEZIONA = 0, FILTER_OK = 0, "
                         "IN_ERRORE = 1, DESC_ERR = ? where SDI_PROGRE = ?"),
                       {reason.left(300), key});
        // The select * pairs columns by position, so FATT_FERR must have the same columns in the
        // same order as FATT_FE.
        if (error.trimmed().isEmpty())
            error = dm.ExecSql(S("Passaggio riga in err."),
                               S("insert into FATT_FERR select * from FATT_FE where SDI_PROGRE = ?"), {key});
        if (error.trimmed().isEmpty())
            error = dm.ExecSql(S("Eliminazione riga in err."), S("delete from FATT_FE where SDI_PROGRE = ?"),
                               {key});
        if (error.trimmed().isEmpty()) error = scope.commit();
        if (!error.trimmed().isEmpty()) {
            scope.rollback();
            out.message = S("Errore in:") + error;
            return out;
        }
    }
    out.done = true;
    out.message =
        S("Scarto avvenuto correttamente!\r\n\r\nLa fattura/nota e' pronta per essere rigenerata in "
          "XML\r\ncon un nuovo Prg.SDI.");
    // Runs after the scope has closed. An error here is only added to the message: done stays true
    // because the rejection is already committed.
    const QString flags = RecomputeRegisterFlags(dm);
    if (!flags.isEmpty()) out.message += S("\r\n") + flags;
    return out;
}

QString RebuildDoneText(const QString& progressive, const QString& filePath) {
    const QFileInfo file(filePath);
    return S("XML della fattura rigenerato (Prg.SDI ") + progressive.trimmed() + S("): file ") +
           file.fileName() + S(" nella cartella ") + QDir::toNativeSeparators(file.absolutePath()) + S(".");
}

// Reads the old row, deletes it, has BuildEInvoice make the document again and inserts a new row,
// the changes in one transaction. A failed build is still committed, as a row in error with sqlOk
// true and built false. A failed SQL step rolls back, so the old row remains.
RebuildOutcome RebuildRegisterRow(DataModule& dm, const QString& progressive) {
    RebuildOutcome out;
    const QString key = progressive.trimmed();
    if (dm.InTransaction()) {
        out.message = ForeignTransactionText();
        return out;
    }
    const auto old = dm.ReadOne(S("select * from FATT_FE where SDI_PROGRE = ?"), {key});
    if (!old) return out;
    const QString failText = S("*** ERRORE 03: RIGENERAZIONE E-FATTURA ANNULLATO PER ERRORE:");
    TransactionScope scope(dm);
    if (!scope.ok()) {
        out.message = failText + scope.error();
        return out;
    }
    // The old row has to go before the insert, which uses the same SDI_PROGRE; its values are
    // still needed below and live on in `old`.
    QString error =
        dm.ExecSql(S("RIGENERAZIONE E-Fattura "), S("delete from FATT_FE where SDI_PROGRE = ?"), {key});
    if (!error.trimmed().isEmpty()) {
        scope.rollback();
        out.message = failText + error;
        return out;
    }
    EInvoiceRequest req;
    req.programFolder = Settings().ProgramFolder;
    req.party = old->text(S("C_CLIFOR"));
    req.type = old->text(S("TIPO"));
    req.number = old->text(S("N_DOCUMENTO"));
    req.documentata = old->text(S("DOCUMENTATA"));
    req.progressive = old->text(S("SDI_PROGRE")).trimmed();
    req.date = old->date(S("D_DOCUMENTO"));
    // Only "IT" gives N, so a blank NAZIONE gives E.
    req.nationality = old->text(S("NAZIONE")).trimmed() == QLatin1String("IT") ? S("N") : S("E");
    QStringList warnings;
    EInvoiceOutcome built;
    // A database error in the builder ends up in built.error, the text the failure branch stores
    // in DESC_ERR, instead of leaving this function as an exception.
    try {
        built = BuildEInvoice(dm, req, warnings);
    } catch (const db::DbError& e) {
        built.error = e.message();
    }
    const QString doc = S("FATTURA: CLI:") + req.party.trimmed() + S("-TIPO:") + req.type.trimmed() +
                        S("-NUMERO:") + req.number.trimmed() + S("-DATA:") + DateToSqlText(req.date);
    FattFeRow row;
    row.SDI_PROGRE = req.progressive;
    row.FATT_TIPO = built.format;
    row.TIPO = req.type;
    row.C_CLIFOR = req.party;
    row.DOCUMENTATA = req.documentata;
    row.D_DOCUMENTO = req.date;
    row.N_DOCUMENTO = req.number;
    row.DESCFATT = old->text(S("DESCFATT"));
    row.RAGSOC = old->text(S("RAGSOC"));
    row.IS_ACCOMP = old->text(S("IS_ACCOMP"));
    row.ANNOCOMP = static_cast<int>(old->integer(S("ANNOCOMP")));
    row.MESECOMP = static_cast<int>(old->integer(S("MESECOMP")));
    row.TRASM_FORMATO = old->text(S("TRASM_FORMATO"));
    row.TRASM_PROGRES = old->text(S("TRASM_PROGRES"));
    row.EMAIL_DATAIN = old->date(S("EMAIL_DATAIN"));
    row.EMAIL_ID = old->text(S("EMAIL_ID"));
    row.SDI_EMAILID = old->text(S("SDI_EMAILID"));
    row.SDI_IDENTIF = old->text(S("SDI_IDENTIF"));
    row.NAZIONE = old->text(S("NAZIONE"));
    // SDI_OK and CONSEGNATA are carried over, so a rebuild does not alter the delivery state of
    // the row.
    row.SDI_OK = static_cast<int>(old->integer(S("SDI_OK")));
    row.CONSEGNATA = static_cast<int>(old->integer(S("CONSEGNATA")));
    row.INVIATA = 1;
    row.FILTER_OK = 1;
    out.built = built.ok;
    if (built.ok) {
        if (!warnings.isEmpty()) {
            out.message = S("******* ATTENZIONE ****\r\n\r\n** ") + doc + S("\r\n\r\n");
            for (const QString& w : warnings)
                out.message += S("**") + w + S("\r\n\r\n");
            out.message += S("*********************");
        }
        row.XMLOUT = 1;
        row.IN_ERRORE = 0;
        row.SELEZIONA = 1;
        // The register keeps the short name, from which OutFilePath forms the path again;
        // out.filePath carries the path as the builder gave it.
        row.PATHDOC = ShortFileName(built.filePath);
        row.DATAPREPAXML = Clock::today();
        out.filePath = built.filePath;
    } else {
        out.message = S("******* ERRORE ****\r\n\r\n*** ERRORE IN RI-GENERAZIONE ") + doc + S("\r\n\r\n**") +
                      built.error + S("\r\n\r\n*******************");
        row.XMLOUT = 0;
        row.IN_ERRORE = 1;
        row.SELEZIONA = 0;
        // Together with IN_ERRORE 1 and XMLOUT 0 this is the case RegisterListCondition lets
        // through whatever the period.
        row.DATAPREPAXML = BlankDate();
        row.DESC_ERR = built.error.left(490);
    }
    error = InsertFattFe(dm, row);
    if (error.trimmed().isEmpty()) error = scope.commit();
    // The rollback brings the old row back, and the failure text replaces any build warnings.
    // built and filePath keep what the build gave, so only sqlOk tells whether the register was
    // changed.
    if (!error.trimmed().isEmpty()) {
        scope.rollback();
        out.message = failText + error;
        return out;
    }
    out.sqlOk = true;
    return out;
}

records::TFTESSRecord ReadFtessRow(const db::Row& row, bool newerColumns) {
    records::TFTESSRecord r;
    records::ReadFTESSRecord(row, r);
    // Cleared after the read, so whatever the reader put in these fields is dropped.
    if (!newerColumns) {
        r.TIP_SPESAN.clear();
        r.COD_IVAN.clear();
        r.TIP_SPESAI.clear();
        r.COD_IVAI.clear();
        r.RIF_REGF = 0;
        r.DAT_REGF = QDateTime();
    }
    return r;
}

records::TFDETSRecord ReadFdetsRow(const db::Row& row, bool newerColumns) {
    records::TFDETSRecord r;
    records::ReadFDETSRecord(row, r);
    // Same rule as in ReadFtessRow: texts go back to empty, numbers and amounts to their zero or
    // default value.
    if (!newerColumns) {
        r.COD_IVA.clear();
        r.CONTROPARTITA = 0;
        r.CDC = 0;
        r.bp_agente1 = r.bp_agente2 = r.bp_agente3 = 0;
        r.bp_PERCPR1 = r.bp_PERCPR2 = r.bp_PERCPR3 = Decimal();
        r.bp_IMPOPR1 = r.bp_IMPOPR2 = r.bp_IMPOPR3 = Decimal();
        r.bp_TIPOPR1.clear();
        r.bp_TIPOPR2.clear();
        r.bp_TIPOPR3.clear();
        r.bp_GESTITO1.clear();
        r.bp_GESTITO2.clear();
        r.bp_GESTITO3.clear();
    }
    return r;
}

} // namespace quarvo
