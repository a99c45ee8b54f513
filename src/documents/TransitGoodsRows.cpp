/*
 * Builds and writes the rows of transit documents and wraps the transaction around them, with
 * messages shown to the operator. A run first refuses an already open transaction, reads its
 * document type and begins; heads and lines are then assembled in memory as column sets,
 * WriteDocument stores them and posts stock when asked, and CommitOrRollBack ends the run. The row
 * writers share the data module's current transaction and never open or commit one themselves, so
 * they belong between BeginRun and CommitOrRollBack.
 */
#include "documents/TransitGoodsRows.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/records/PartnerRecords.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "warehouse/StockPosting.h"

#include <QDateTime>

namespace quarvo::transitrows {

// Values are bound as parameters, but the table and column names go into the SQL as they are, so
// they must come from code and not from input. Columns A and B give "insert into T (A, B) values
// (?, ?)". At least one column is needed, and an open transaction, since its pointer is
// dereferenced unchecked.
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

// Needs an open transaction, like InsertRow; the result is whatever the connection's execute
// returns.
qint64 Execute(DataModule& dm, const QString& sql, const std::vector<QVariant>& params) {
    return dm.DB1().execute(*dm.transaction(), sql, params);
}

QDate UnsetDate() {
    return BlankDate();
}

QString NumberingBusyText(const QString& series) {
    return QStringLiteral("Numerazione ") + series.trimmed() +
           QStringLiteral(" in uso da un'altra postazione: nessun documento registrato, riprovare.");
}

// ownBank decides whose bank goes on the head: the firm's when true, the party's when false.
// Payment terms come from the partner record p, not from the caller.
DocumentHeadRow PartnerHead(const QString& tipo, const QString& party, const QDate& date,
                            const QString& number, const QString& documentata, const records::TFANACRecord& p,
                            bool ownBank) {
    DocumentHeadRow h(HeadRowTable::Documents);
    SetHeadBank(h, p, ownBank ? PartyBankSide::Firm : PartyBankSide::Party);
    h.set(QStringLiteral("TIPO"), tipo)
        .set(QStringLiteral("C_CLIFOR"), party)
        .set(QStringLiteral("D_DOCUMENTO"), date)
        .set(QStringLiteral("N_DOCUMENTO"), number)
        .set(QStringLiteral("DOCUMENTATA"), documentata)
        .set(QStringLiteral("CO_PAGAMENTO"), p.PAGAMENTO)
        .set(QStringLiteral("RIF_BANCA"), QStringLiteral("V"));
    return h;
}

void AddShippingColumns(DocumentHeadRow& h, const records::TFANACRecord& p, const QString& destination,
                        const QString& causal, const QDate& date, const QString& number) {
    // Read once, so hour and minute belong to the same moment; two readings around a full hour
    // could pair 10 with 59. Each is padded to two digits: 9:05 is stored as "09" and "05". The
    // day comes from the caller's date instead.
    const QTime now = Clock::now().time();
    h.set(QStringLiteral("L_DESTINAZIONE"), destination)
        .set(QStringLiteral("A_MEZZO"), p.FLAG2.trimmed())
        .set(QStringLiteral("PORTO"), p.FLAG1.trimmed())
        .set(QStringLiteral("CAUSALE"), causal)
        .set(QStringLiteral("D_INIZIOTRAS"), date)
        .set(QStringLiteral("H_INIZIOTRAS"), QStringLiteral("%1").arg(now.hour(), 2, 10, QLatin1Char('0')))
        .set(QStringLiteral("M_INIZIOTRAS"), QStringLiteral("%1").arg(now.minute(), 2, 10, QLatin1Char('0')))
        .set(QStringLiteral("TRANSNUM"), number)
        .set(QStringLiteral("VALUTA"), QStringLiteral("EU"));
}

// The question appears only when the partner has an alternative destination; a blank code or any
// answer but Yes gives an empty string.
QString AskAlternativeDestination(const records::TFANACRecord& p) {
    if (p.CODDEST.trimmed().isEmpty() ||
        Messages::ask(QStringLiteral("Generazione Bolla di spedizione a Fornitore:\r\nPrendere Destinazione "
                                     "Alternativa da Anagrafica?")) != Messages::Answer::Yes)
        return QString();
    return p.CODDEST.trimmed();
}

// True means refused, with the message already shown, so the caller must stop. It has to come
// before BeginRun, because a later rollback would also undo the other document's work.
bool RefuseOpenTransaction(DataModule& dm) {
    if (!dm.InTransaction()) return false;
    Messages::error(QStringLiteral("Operazione non possibile: un altro documento è in corso di modifica su "
                                   "questa postazione. Concluderlo e riprovare."));
    return true;
}

// On failure the caller's type keeps its previous content, so it must not be used after false.
bool ReadRunType(DataModule& dm, const QString& code, const QString& missing, records::TFTIPDOCRecord& type) {
    const auto read = GetTipoDoc(dm, code);
    if (!read) {
        Messages::error(missing);
        return false;
    }
    type = *read;
    return true;
}

bool BeginRun(DataModule& dm) {
    if (const QString err = dm.BeginDbTransaction(); !err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    return true;
}

// True only when the commit succeeded. With ok set, a failed commit shows its own error, then
// failureText if there is one, and falls through to the rollback like any failed step. Pass an
// empty failureText when the step has already told the operator.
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

// The same where text and parameters serve both FDETS and FTESS, so it must use columns found in
// both, begin with a space and already contain the where keyword: a further "and" is appended for
// the lines.
SourceDocument ReadSourceDocument(DataModule& dm, const QString& where, const db::Params& params) {
    SourceDocument d;
    d.lines = dm.ReadRows(QStringLiteral("select * from FDETS") + where +
                              QStringLiteral(" and CODART is not null and CODART > ' ' order by PROGRESSIVO"),
                          params);
    // Lines without an article code are left out above; when none remain the head is not read and
    // stays default, so callers should test lines first.
    if (!d.lines.empty()) d.head = dm.ReadOne(QStringLiteral("select * from FTESS") + where, params);
    return d;
}

DocumentToWrite TransitDocument(DocumentHeadRow head, Columns common) {
    // The kind is read before the head is moved from on the next line; the order matters.
    DocumentToWrite doc(head.kind());
    doc.head = std::move(head);
    doc.lineTable = QStringLiteral("FDETS");
    doc.lineCommon = std::move(common);
    return doc;
}

// Makes a text-only line. The article and unit columns are removed from the list to write, and the
// VAT code too unless withVatCode is set, so the insert does not mention them.
LineToWrite DescriptionLine(const QString& text, bool withVatCode) {
    LineToWrite l;
    l.line.IsArticolo = false;
    l.line.DescArt = text;
    l.line.DescrEstesa = text;
    l.columns = LineTableColumns(QStringLiteral("FDETS"));
    l.columns.removeAll(QStringLiteral("CODART"));
    l.columns.removeAll(QStringLiteral("UNMISURA"));
    if (!withVatCode) l.columns.removeAll(QStringLiteral("COD_IVA"));
    // The source document and order references get placeholder values, since a text line comes
    // from neither.
    l.own = {{QStringLiteral("DA_DOCUMENTO"), UnsetDate()},
             {QStringLiteral("DATAORD"), QDateTime(UnsetDate(), QTime(0, 0))},
             {QStringLiteral("NU_DOCUMENTO"), QStringLiteral("UNSET")},
             {QStringLiteral("TIPORD"), QString()},
             {QStringLiteral("NUMORD"), QString()},
             {QStringLiteral("RIGORD"), 0}};
    return l;
}

// Keeps what LineFromRow reads but clears the account, cost centre and agents, so the source
// line's values are not carried into the new document.
DocumentLine CopiedLine(const db::Row& row) {
    DocumentLine l = LineFromRow(row);
    l.Contropartita = 0;
    l.Cdc = 0;
    l.Agenti = {};
    return l;
}

// TRANSNUM takes the document number as text, while MOVITRANS takes the integer transNum as a
// decimal with no fractional digits: number "12" with transNum 345 stores "12" and 345.
Columns ShippedLineColumns(const QString& number, int transNum, const QString& causal) {
    return {{QStringLiteral("DA_DOCUMENTO"), UnsetDate()},
            {QStringLiteral("NU_DOCUMENTO"), QStringLiteral("UNSET")},
            {QStringLiteral("TIPORD"), QString()},
            {QStringLiteral("NUMORD"), QStringLiteral("UNSET")},
            {QStringLiteral("DATAORD"), Clock::now()},
            {QStringLiteral("RIGORD"), 0},
            {QStringLiteral("TRANSNUM"), number},
            {QStringLiteral("MOVITRANS"), QVariant::fromValue(Decimal::fromUnits(transNum, 0))},
            {QStringLiteral("CAUSALE"), causal}};
}

docsteps::StepResult WriteDocument(DataModule& dm, DocumentToWrite& doc,
                                   const std::optional<ShippedStock>& stock) {
    db::Transaction* tx = dm.transaction();
    // Without an open transaction nothing is written, and the document's own head error is
    // returned as the failure.
    if (!tx) return docsteps::StepFailed(doc.headError);
    DocumentWriterHooks hooks;
    int movements = 0;
    size_t moved = 0;
    // Without stock the hook stays unset and no movement is posted here. The hook captures locals
    // by reference, so it is valid only during the write call below.
    if (stock)
        hooks.postStock = [&dm, &stock, &movements, &moved](const DocumentLine& line, int progressive) {
            // Articles are matched by the order of hook calls, not by the line's progressive. The
            // index starts at 0 and movement numbers at 1: the third call uses articles[2] and
            // movement 3. If only two articles were given, that call falls back to the line's own
            // trimmed code.
            const size_t i = moved++;
            ++movements;
            const QString article = i < stock->articles.size() ? stock->articles[i] : line.CodArt.trimmed();
            if (PostStockMovement(dm, stock->transNum, movements, stock->tipo, stock->number, stock->date,
                                  progressive, stock->party, article, stock->causal, line.Qta, stock->pause))
                return docsteps::StepResult();
            return docsteps::StepFailed(
                QStringLiteral("ATTENZIONE !AGGIORNAMENTO QTA DI MAGAZZINO NON CORRETTA !!"));
        };
    return DocumentWriter(dm.DB1(), *tx).write(doc, hooks);
}

// Shows the failure itself, so a caller that then rolls back need not add a second message.
bool WriteDocumentTold(DataModule& dm, DocumentToWrite& doc, const std::optional<ShippedStock>& stock) {
    const docsteps::StepResult written = WriteDocument(dm, doc, stock);
    if (!written.ok) Messages::error(written.message);
    return written.ok;
}

} // namespace quarvo::transitrows
