#include "documents/TransitGoodsRows.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/records/PartnerRecords.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "warehouse/StockPosting.h"

#include <QDateTime>

namespace quarvo::transitrows {

void InsertRow(DataModule& dm, const QString& table, const Columns& cols) {
    QString names;
    QString marks;
    db::Params params;
    params.reserve(cols.size());
    for (const auto& [name, value] : cols) {
        if (!names.isEmpty()) {
            names += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        names += name;
        marks += QLatin1Char('?');
        params.push_back(value);
    }
    dm.DB1().execute(*dm.transaction(),
                     QStringLiteral("insert into ") + table + QStringLiteral(" (") + names +
                         QStringLiteral(") values (") + marks + QStringLiteral(")"),
                     params);
}

qint64 Execute(DataModule& dm, const QString& sql, const std::vector<QVariant>& params) {
    return dm.DB1().execute(*dm.transaction(), sql, params);
}

void AddNoCommissions(Columns& c) {
    const QVariant zero = QVariant::fromValue(Decimal());
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        c.push_back({QStringLiteral("BP_PERCPR") + n, zero});
        c.push_back({QStringLiteral("BP_IMPOPR") + n, zero});
        c.push_back({QStringLiteral("BP_TIPOPR") + n, QStringLiteral("N")});
        c.push_back({QStringLiteral("BP_GESTITO") + n, QStringLiteral("N")});
    }
    c.push_back({QStringLiteral("BP_AGENTE2"), 0});
    c.push_back({QStringLiteral("BP_AGENTE3"), 0});
}

QDate UnsetDate() {
    return BlankDate();
}

QString NumberingBusyText(const QString& series) {
    return QStringLiteral("Numerazione ") + series.trimmed() +
           QStringLiteral(" in uso da un'altra postazione: nessun documento registrato, riprovare.");
}

Columns PartnerHead(const QString& tipo, const QString& party, const QDate& date, const QString& number,
                    const QString& documentata, const records::TFANACRecord& p, bool ownBank) {
    const auto bank = [ownBank](const QString& own, const QString& partner) {
        return ownBank ? own : partner;
    };
    return {{QStringLiteral("TIPO"), tipo},
            {QStringLiteral("C_CLIFOR"), party},
            {QStringLiteral("D_DOCUMENTO"), date},
            {QStringLiteral("N_DOCUMENTO"), number},
            {QStringLiteral("DOCUMENTATA"), documentata},
            {QStringLiteral("CO_PAGAMENTO"), p.PAGAMENTO},
            {QStringLiteral("BANCA_APPOGGIO"), bank(p.NS_BANCA_APPOGGIO, p.BANCA_APPOGGIO)},
            {QStringLiteral("BANCA_AGENZIA"), bank(p.NS_BANCA_AGENZIA, p.BANCA_AGENZIA)},
            {QStringLiteral("BANCA_AGENZIA_CODICE"), bank(p.NS_BANCA_AGENZIA_CODICE, p.BANCA_AGENZIA_CODICE)},
            {QStringLiteral("BANCA_ABI_CAB"), bank(p.NS_BANCA_ABI_CAB, p.BANCA_ABI_CAB)},
            {QStringLiteral("BANCA_IBAN"), bank(p.NS_BANCA_IBAN, p.BANCA_IBAN)},
            {QStringLiteral("BANCA_CIN"), bank(p.NS_BANCA_CIN, p.BANCA_CIN)},
            {QStringLiteral("BANCA_SWIFT"), bank(p.NS_BANCA_SWIFT, p.BANCA_SWIFT)},
            {QStringLiteral("BANCA_CODICE_ISO"), bank(p.NS_BANCA_CODICE_ISO, p.BANCA_CODICE_ISO)},
            {QStringLiteral("BANCA_N_CC"), bank(p.NS_BANCA_N_CC, p.BANCA_N_CC)},
            {QStringLiteral("BANCA_COD_BBAN"), bank(p.NS_BANCA_COD_BBAN, p.BANCA_COD_BBAN)},
            {QStringLiteral("NAZIONALITA"), p.NAZIONALITA},
            {QStringLiteral("RIF_BANCA"), QStringLiteral("V")},
            {QStringLiteral("N_ORDINE"), QStringLiteral(" ")},
            {QStringLiteral("NS_RIFERIMENTO"), QStringLiteral(" ")},
            {QStringLiteral("VS_RIFERIMENTO"), QStringLiteral(" ")},
            {QStringLiteral("D_ORDINE"), UnsetDate()}};
}

void AddShippingColumns(Columns& c, const records::TFANACRecord& p, const QString& destination,
                        const QString& causal, const QDate& date, const QString& number) {
    const QTime now = Clock::now().time();
    const QString blank = QStringLiteral(" ");
    c.insert(
        c.end(),
        {{QStringLiteral("L_DESTINAZIONE"), destination},
         {QStringLiteral("A_MEZZO"), p.FLAG2.trimmed()},
         {QStringLiteral("PORTO"), p.FLAG1.trimmed()},
         {QStringLiteral("CAUSALE"), causal},
         {QStringLiteral("N_COLLI"), 1},
         {QStringLiteral("UM_PESO"), QStringLiteral("KG")},
         {QStringLiteral("ASPETTOBENI"), blank},
         {QStringLiteral("D_INIZIOTRAS"), date},
         {QStringLiteral("H_INIZIOTRAS"), QStringLiteral("%1").arg(now.hour(), 2, 10, QLatin1Char('0'))},
         {QStringLiteral("M_INIZIOTRAS"), QStringLiteral("%1").arg(now.minute(), 2, 10, QLatin1Char('0'))},
         {QStringLiteral("TRANSNUM"), number},
         {QStringLiteral("VALUTA"), QStringLiteral("EU")}});
    for (const char* col : {"C_AGENTE", "C_VETTORE", "DSPESE_NOIVA", "DBOLLI", "NOTA1", "NOTA2"})
        c.push_back({QString::fromLatin1(col), blank});
    const QVariant zero = QVariant::fromValue(Decimal());
    for (const char* col :
         {"PESO", "SCONTO", "SPESE_NOIVA", "SPESE_IVA", "PSPESE_IVA", "BOLLI", "SPESE_TRASPORTO",
          "TOT_IMPONIBILE", "TOT_DOCUMENTO", "VOLUME", "PESO_NETTO", "PESO_IMBALLO"})
        c.push_back({QString::fromLatin1(col), zero});
}

QString AskAlternativeDestination(const records::TFANACRecord& p) {
    if (p.CODDEST.trimmed().isEmpty() ||
        Messages::ask(QStringLiteral("Generazione Bolla di spedizione a Fornitore:\r\nPrendere Destinazione "
                                     "Alternativa da Anagrafica?")) != Messages::Answer::Yes)
        return QString();
    return p.CODDEST.trimmed();
}

bool RefuseOpenTransaction(DataModule& dm) {
    if (!dm.InTransaction()) return false;
    Messages::error(QStringLiteral("Operazione non possibile: un altro documento è in corso di modifica su "
                                   "questa postazione. Concluderlo e riprovare."));
    return true;
}

bool CommitOrRollBack(DataModule& dm, bool ok, const QString& failureText) {
    if (ok) {
        if (const QString err = dm.CommitDbTransaction(); err.isEmpty())
            return true;
        else
            Messages::error(err);
    }
    if (!failureText.isEmpty()) Messages::error(failureText);
    dm.RollbackDbTransaction();
    return false;
}

SourceDocument ReadSourceDocument(DataModule& dm, const QString& where, const db::Params& params) {
    SourceDocument d;
    d.lines = dm.ReadRows(QStringLiteral("select * from FDETS") + where +
                              QStringLiteral(" and CODART is not null and CODART > ' ' order by PROGRESSIVO"),
                          params);
    if (!d.lines.empty()) d.head = dm.ReadOne(QStringLiteral("select * from FTESS") + where, params);
    return d;
}

Columns DescriptionLine(Columns c, const QString& text) {
    const QVariant zero = QVariant::fromValue(Decimal());
    c.insert(c.end(), {{QStringLiteral("DESCART"), text},
                       {QStringLiteral("DESCR_ESTESA"), text},
                       {QStringLiteral("QTA"), zero},
                       {QStringLiteral("LIST_NETTO"), zero},
                       {QStringLiteral("SCONTO_P1"), zero},
                       {QStringLiteral("SCONTO_P2"), zero},
                       {QStringLiteral("SCONTO_P3"), zero},
                       {QStringLiteral("IMPORTO"), zero},
                       {QStringLiteral("IVA"), zero},
                       {QStringLiteral("DA_DOCUMENTO"), UnsetDate()},
                       {QStringLiteral("DATAORD"), QDateTime(UnsetDate(), QTime(0, 0))},
                       {QStringLiteral("NU_DOCUMENTO"), QStringLiteral("UNSET")},
                       {QStringLiteral("TIPORD"), QString()},
                       {QStringLiteral("NUMORD"), QString()},
                       {QStringLiteral("RIGORD"), 0}});
    AddNoCommissions(c);
    return c;
}

void AddShippedLineTail(Columns& c, const QString& number, int transNum, const QString& causal) {
    c.insert(c.end(), {{QStringLiteral("DA_DOCUMENTO"), UnsetDate()},
                       {QStringLiteral("NU_DOCUMENTO"), QStringLiteral("UNSET")},
                       {QStringLiteral("TIPORD"), QString()},
                       {QStringLiteral("NUMORD"), QStringLiteral("UNSET")},
                       {QStringLiteral("DATAORD"), Clock::now()},
                       {QStringLiteral("RIGORD"), 0},
                       {QStringLiteral("TRANSNUM"), number},
                       {QStringLiteral("MOVITRANS"), QVariant::fromValue(Decimal::fromUnits(transNum, 0))},
                       {QStringLiteral("CAUSALE"), causal},
                       {QStringLiteral("CONTROPARTITA"), 0},
                       {QStringLiteral("CDC"), 0},
                       {QStringLiteral("BP_AGENTE1"), 0}});
    AddNoCommissions(c);
}

bool InsertShippedLine(DataModule& dm, const Columns& c, int transNum, int& movements, const QString& tipo,
                       const QString& number, const QDate& date, int progressivo, const QString& party,
                       const QString& article, const QString& causal, const Decimal& qty,
                       const RetryPause& pause) {
    try {
        InsertRow(dm, QStringLiteral("FDETS"), c);
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Errore inserimento dettaglio per Bolla Spedizione"));
        return false;
    }
    ++movements;
    if (!PostStockMovement(dm, transNum, movements, tipo, number, date, progressivo, party, article, causal,
                           qty, pause)) {
        Messages::error(QStringLiteral("ATTENZIONE !AGGIORNAMENTO QTA DI MAGAZZINO NON CORRETTA !!"));
        return false;
    }
    return true;
}

void SetHeadTotals(DataModule& dm, const QString& tipo, const QString& party, const QDate& date,
                   const QString& number, const Decimal& taxable, const Decimal& total) {
    Execute(dm,
            QStringLiteral(
                "update FTESS set TOT_IMPONIBILE = ?, TOT_DOCUMENTO = ? where TIPO = ? and C_CLIFOR = ? "
                "and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
            {QVariant::fromValue(taxable), QVariant::fromValue(total), tipo, party, date, number});
}

} // namespace quarvo::transitrows
