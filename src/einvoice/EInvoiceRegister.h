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

// ReadFtessRow, ReadFdetsRow: a document head or line as its record; without the newer columns
// (IsNewVersion false) those fields stay empty.
records::TFTESSRecord ReadFtessRow(const db::Row& row, bool newerColumns);
records::TFDETSRecord ReadFdetsRow(const db::Row& row, bool newerColumns);

} // namespace quarvo
