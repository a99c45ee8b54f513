#include "einvoice/EInvoiceRegister.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "einvoice/EInvoiceFolders.h"

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

QDate dateOrNone(const QDate& d) {
    return d.isValid() ? d : QDate(1900, 1, 1);
}

} // namespace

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

QString ShortFileName(const QString& path) {
    if (path.trimmed().size() <= 23) return path;
    return path.right(23);
}

QString OutFilePath(const QString& kind, const QString& storedPath) {
    QString name = ShortFileName(storedPath).trimmed();
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) name = name.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")) return {};
    if (kind == QLatin1String("FE")) return FeOutPath(name);
    if (kind == QLatin1String("PA")) return PaOutPath(name);
    return {};
}

std::optional<QString> GetTipoDocCF(DataModule& dm, const QString& type) {
    const auto row = dm.ReadOne(S("select CF from FTIPDOC where CODICE = ?"), {type.trimmed()});
    if (!row || row->isNull(S("CF"))) return std::nullopt;
    return row->text(S("CF")).trimmed();
}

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

records::TFTESSRecord ReadFtessRow(const db::Row& row, bool newerColumns) {
    records::TFTESSRecord r;
    records::ReadFTESSRecord(row, r);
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
