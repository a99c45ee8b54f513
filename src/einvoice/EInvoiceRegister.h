#pragma once

// The register of the e-invoice files (FATT_FE) and what the e-invoice subsystem shares with it
// (part of TDM_EFATT): the SDI progressive drawn from SDI_NUM_GEN in base 32, the file names kept
// in the register, the register's states, and the readers of a document head or line. No widgets.

#include "app/records/DocumentRecords.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

namespace db {
class Row;
}

// A number written in base 32 with the digits "0123456789ABCDEFGHILMNOPQRSTUVWZ", padded with
// "0" to five characters (numbers from 33554432 on give six or more).
QString SdiProgressiveText(qint64 number);

struct SdiProgressive {
    QString text;
    qint64 number = 0;
};
// NextSdiProgressive: the next value of SDI_NUM_GEN (never given back, even when the caller's
// transaction rolls back). `error` gets "ERR GEN_ID: NULL!" or "ERR GEN_ID:" + the message.
[[nodiscard]] std::optional<SdiProgressive> NextSdiProgressive(DataModule& dm, QString& error);

// CurrentSdiNumber: the value SDI_NUM_GEN stands at, drawing nothing. AdvanceSdiNumber: moves
// it on by `count` and gives the new value. `error` as NextSdiProgressive gives it.
[[nodiscard]] std::optional<qint64> CurrentSdiNumber(DataModule& dm, QString& error);
[[nodiscard]] std::optional<qint64> AdvanceSdiNumber(DataModule& dm, qint64 count, QString& error);

// ShortFileName: the last 23 characters of the path; the whole path when its trimmed length is
// 23 or less.
QString ShortFileName(const QString& path);
// OutFilePath: the file of a register row in the folder of its kind ("FE" or "PA"; empty for
// another kind). Only the file name of the stored text counts: folders in it lead nowhere else.
QString OutFilePath(const QString& kind, const QString& storedPath);

// GetTipoDocCF: FTIPDOC.CF of the type, trimmed; nullopt when the type has no row or CF is null.
[[nodiscard]] std::optional<QString> GetTipoDocCF(DataModule& dm, const QString& type);

// One register row, in the columns of FATT_FE.
struct FattFeRow {
    QString SDI_PROGRE, FATT_TIPO, TIPO, C_CLIFOR, DOCUMENTATA;
    QDate D_DOCUMENTO;
    QString N_DOCUMENTO, DESCFATT;
    int XMLOUT = 0, INVIATA = 1, SDI_OK = 0, IN_ERRORE = 0, FILTER_OK = 0;
    QString RAGSOC, IS_ACCOMP;
    int CONSEGNATA = 0;
    QString DESC_ERR; // at most 490 characters are kept
    int ANNOCOMP = 0, MESECOMP = 0;
    QString PATHDOC; // ShortFileName of the file
    int SELEZIONA = 0;
    QString TRASM_FORMATO, TRASM_PROGRES;
    QDate DATAPREPAXML; // 01/01/1900 when no file was written
    QDate EMAIL_DATAIN; // 01/01/1900
    QString EMAIL_ID, SDI_EMAILID, SDI_IDENTIF, NAZIONE;
};
// The register insert (FattFeInsertSql): every value bound, so quotes and apostrophes in a
// name or an error text are kept as they are. Error text, empty on success.
[[nodiscard]] QString InsertFattFe(DataModule& dm, const FattFeRow& row);

// The states of a register row (SDI_OK), in the order the register view lists them
// (FillStatesTable).
struct EInvoiceState {
    int esito = 0;
    QString descEsito;
};
std::vector<EInvoiceState> EInvoiceStates();
// How the register view draws a row's state: rejected below -9, still open at 0 or below.
enum class EInvoiceStateStyle { Plain, Open, Rejected };
EInvoiceStateStyle StateStyleOf(int sdiOk);

// ---- the register view (TfrmEFATTELVIEW) ----

// The list flags: FILTER_OK set on the rows sent and not delivered nor rejected. Error text
// ("Errore in avvio:" + ...), empty on success.
[[nodiscard]] QString RecomputeRegisterFlags(DataModule& dm);
// The latest DATAPREPAXML of the rows with a file; nullopt without such rows.
[[nodiscard]] std::optional<QDate> LatestEInvoiceFileDate(DataModule& dm);
// The register condition of the list: flagged rows not delivered whose file date lies in the
// period, or whose file failed. Bound values: from, to.
QString RegisterListCondition();

struct RegisterActionResult {
    bool done = false; // the work was committed
    QString message;   // what to show (error or confirmation)
};
// RejectEInvoice: only a row whose SDI_OK is 0; it moves to FATT_FERR with SDI_OK -10, IN_ERRORE
// 1 and the reason (at most 300 characters) in DESC_ERR, then the flags are recomputed. Refuses
// while another routine holds the main connection's transaction.
[[nodiscard]] RegisterActionResult RejectEInvoice(DataModule& dm, const QString& progressive,
                                                  const QString& reason);

struct RebuildOutcome {
    bool sqlOk = false; // the row was rewritten and committed
    bool built = false; // the builder wrote the file
    QString message;    // the warnings or the error, as the view shows them
    QString filePath;   // the file written, when built
};
// What a rebuild says when it wrote the file: the file, its folder and its progressive.
QString RebuildDoneText(const QString& progressive, const QString& filePath);
// RebuildRegisterRow: the document of the row is built again with the row's own progressive (the
// file keeps its name) and the row is written anew with the outcome.
[[nodiscard]] RebuildOutcome RebuildRegisterRow(DataModule& dm, const QString& progressive);

// ReadFtessRow, ReadFdetsRow: a document head or line as its record; without the newer columns
// (IsNewVersion false) those fields stay empty.
records::TFTESSRecord ReadFtessRow(const db::Row& row, bool newerColumns);
records::TFDETSRecord ReadFdetsRow(const db::Row& row, bool newerColumns);

} // namespace quarvo
