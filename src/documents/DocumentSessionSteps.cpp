/*
 * Carries out the separate steps of a document edit (opening, numbering, storing lines, output,
 * closing) as free functions over a DataModule, holding no edit state of their own. An edit starts
 * with DrawProvisionalNumber or BeginEdit and ends in Commit or CloseEdit. In between,
 * TakeDocumentNumber has to run before anything is written, since it may roll the transaction
 * back; only then can lines move from the provisional number to the definitive one. Some steps
 * hand their failure back in a StepResult, others report it and return false, and a failed write
 * is left for the caller to roll back.
 */
#include "documents/DocumentSessionSteps.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/records/FirmRecords.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentValues.h"
#include "documents/PurchasedArticles.h"
#include "warehouse/StockPosting.h"

namespace quarvo::docsteps {

using docvalue::is;
using docvalue::S;

namespace {

// A series that does not exist is told once and ends the draw: no other workstation holds it,
// so the numbering's "try again" question would only come back until the operator gave up.
bool seriesFound(DataModule& dm, const QString& code, const Tell& tell = {}) {
    // A missing series and a failed lookup are both reported here and both give false, so callers
    // add no message of their own.
    try {
        if (GetNumerazione(dm, code)) return true;
        TellOrShow(tell, S("FATAL:Numerazione per:") + code + S(": non codificata !"));
    } catch (const db::DbError& e) {
        TellOrShow(tell, S("FATAL:Archivio Numer. non disponibile per:") + code + S(":") + e.message());
    }
    return false;
}

} // namespace

// The order of the placeholders is a contract: HeadKey lists its five values in this same order,
// and RenumberLines and ReadLines bind a key to this text by position alone. Reordering one side
// without the other would match the wrong rows or none.
const QString& DocumentKeySql() {
    static const QString sql =
        S("TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
    return sql;
}

// A failure with an empty message was already reported where it happened, as in
// DrawProvisionalNumber; it stays silent here but still returns false.
bool Shown(const StepResult& step) {
    if (!step.ok && !step.message.isEmpty()) Messages::error(step.message);
    return step.ok;
}

StepResult DrawProvisionalNumber(DataModule& dm, const records::TFTIPDOCRecord& type, QString& startNumber,
                                 QString& docNumber) {
    // An edit never begins inside another's transaction ("Transazione gia' aperta").
    if (dm.InTransaction()) return BeginEdit(dm);
    // Failures of the series are told by the numbering itself (and "FATAL" ones at once).
    if (!seriesFound(dm, type.NUME.trimmed())) return StepFailed(QString());
    // Drawn with no transaction open: committed at once, and a busy series is asked about
    // without holding anything.
    const auto drawn = GetProvisionalNumDoc(dm, type.NUME.trimmed());
    if (!drawn) return StepFailed(QString());
    // Both numbers start equal and are set before the edit transaction begins. If that begin
    // fails, they still hold the drawn number, which is already committed and does not come back
    // with a rollback.
    startNumber = docNumber = *drawn;
    return BeginEdit(dm);
}

// Empty means the operator has already seen why, whether the read failed or the type does not
// exist; the caller just stops.
std::optional<records::TFTIPDOCRecord> TypeToEdit(DataModule& dm, const QString& tipo) {
    std::optional<records::TFTIPDOCRecord> t;
    try {
        t = GetTipoDoc(dm, tipo);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return std::nullopt;
    }
    if (!t) Messages::error(S("Tipo documento da aggiornare non trovato:") + tipo);
    return t;
}

// The data module reports success as an empty string; this turns it into a StepResult that keeps
// the database's text on failure.
StepResult BeginEdit(DataModule& dm) {
    const QString err = dm.BeginDbTransaction();
    return err.isEmpty() ? StepResult() : StepFailed(err);
}

// Rolls back only when the edit owns the transaction, one is really open and nothing was saved, so
// a caller's transaction is left alone. The flag is cleared through the reference, which makes a
// second call harmless to a transaction begun later by someone else.
void CloseEdit(DataModule& dm, bool& editTransaction, bool saved, DataSet& head, DataSet& lines) {
    if (editTransaction && dm.InTransaction() && !saved) dm.RollbackDbTransaction();
    editTransaction = false;
    head.close();
    lines.close();
}

QString HeadSearchError(const QString& reason) {
    return S("!!! ERRORE IN RICERCA BOLLA !!!!") + reason + S("\n\r") + S("!!!  ANNULLARE L'OPERAZIONE !!!!");
}

// The date comes from the dataset as a date, not through the text getter, so that it is bound as a
// date value in the key.
db::Params HeadKey(const FieldGetter& field, const DataSet& head) {
    return {field(S("TIPO")), field(S("C_CLIFOR")), field(S("DOCUMENTATA")), head.date(S("D_DOCUMENTO")),
            field(S("N_DOCUMENTO"))};
}

// The same key under a number given by the caller, for rows stored under another number than the
// one the head holds now.
db::Params HeadKey(const FieldGetter& field, const DataSet& head, const QString& number) {
    return {field(S("TIPO")), field(S("C_CLIFOR")), field(S("DOCUMENTATA")), head.date(S("D_DOCUMENTO")),
            number};
}

void ResetHeadAmounts(const FieldSetter& set) {
    for (const char* zero : {"PESO", "SCONTO", "SPESE_NOIVA", "SPESE_IVA", "PSPESE_IVA", "BOLLI",
                             "TOT_IMPONIBILE", "TOT_DOCUMENTO", "SPESE_TRASPORTO"})
        set(S(zero), QVariant::fromValue(Decimal()));
    set(S("N_COLLI"), 0);
}

void SetConaiNotes(const FieldSetter& set) {
    set(S("NOTA1"), S("Contributo CONAI assolto, ove dovuto."));
    // With the setting off, NOTA2 is not written at all and keeps what it had.
    if (Settings().SwNotaImpostaUtf)
        set(S("NOTA2"), S("Prezzi comprensivi di imposta UTF e COU (Contributo Consorzio Olii Usati)."));
}

// Works with or without an open transaction, so it can also follow a failure that has already
// ended the transaction.
StepResult RollbackAndBegin(DataModule& dm) {
    if (dm.InTransaction()) dm.RollbackDbTransaction();
    return BeginEdit(dm);
}

// A failed commit begins nothing and returns its own message. When the begin is what fails, the
// earlier work is already kept although the step reports failure.
StepResult CommitAndBegin(DataModule& dm) {
    QString err = dm.CommitDbTransaction();
    if (err.isEmpty()) err = dm.BeginDbTransaction();
    return err.isEmpty() ? StepResult() : StepFailed(err);
}

StepResult ReadLines(DataModule& dm, const QString& columns, const db::Params& key,
                     std::vector<db::Row>& rows) {
    // `columns` becomes part of the SQL text, while `key` is bound in the order of
    // DocumentKeySql(). If the read throws, `rows` keeps its former content.
    try {
        rows = dm.ReadRows(S("select ") + columns + S(" from FDETS where ") + DocumentKeySql() +
                               S(" order by PROGRESSIVO"),
                           key);
        return {};
    } catch (const db::DbError& e) {
        return StepFailed(e.message());
    }
}

// Gives the lines their definitive number, then posts one stock movement for each line that moves
// goods. The transaction number is taken first because the renumbering writes it into the rows. A
// false return can leave rows renumbered and some movements posted: nothing is undone here.
bool ArchiveLinesWithStock(DataModule& dm, const records::TFTIPDOCRecord& type, const LinesToArchive& lines,
                           const Tell& tell) {
    const bool moves = docvalue::is(type.MOVIMAG, "S");
    // A type that moves no stock keeps 0, and that 0 is what its lines get in MOVITRANS.
    int transNum = 0;
    if (moves) {
        transNum = GetNextTransNum(dm);
        if (transNum == -1) {
            tell(QStringLiteral("ERRORE GENERAZIONE MOVIMENTI:") + LastXtrError());
            return false;
        }
    }
    // Used twice with different numbers: the update finds the rows under the provisional number,
    // and the later select must use the definitive one because the update has just changed it.
    const QString where =
        QStringLiteral(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
    const QString err = dm.ExecSql(QStringLiteral("Rinumerazione righe"),
                                   QStringLiteral("update ") + lines.table +
                                       QStringLiteral(" set N_DOCUMENTO = ?, MOVITRANS = ?") + where,
                                   {lines.number, QVariant::fromValue(Decimal(transNum)), lines.tipo,
                                    lines.cliFor, lines.date, lines.provisional});
    if (!err.isEmpty()) {
        tell(err);
        return false;
    }
    // A type that moves no stock updates no register either.
    if (!moves) return true;
    std::vector<db::Row> rows;
    try {
        rows =
            dm.ReadRows(QStringLiteral("select PROGRESSIVO, CODART, DESCART, QTA, IMPORTO, CAUSALE from ") +
                            lines.table + where + QStringLiteral(" order by PROGRESSIVO"),
                        {lines.tipo, lines.cliFor, lines.date, lines.number});
    } catch (const db::DbError& e) {
        tell(e.message());
        return false;
    }
    // The sales register takes a unit price worked out from the line: an IMPORTO of 25 for a QTA
    // of 4 gives 6.25.
    const bool sold = docvalue::is(type.AGGIORNAVENDUTO, "S");
    int counter = 0;
    for (const db::Row& line : rows) {
        const QString article = line.text(QStringLiteral("CODART")).trimmed();
        const Decimal qty = line.decimal(QStringLiteral("QTA"));
        // A descriptive line or one of no quantity moves nothing.
        if (article.isEmpty() || qty.isZero()) continue;
        ++counter;
        if (!PostStockMovement(dm, transNum, counter, lines.tipo, lines.number, lines.date,
                               static_cast<int>(line.integer(QStringLiteral("PROGRESSIVO"))), lines.cliFor,
                               article, line.text(QStringLiteral("CAUSALE")).trimmed(), qty))
            return false;
        // The register is a statistic: its failure is shown and the save goes on.
        if (sold)
            (void)UpdateVenduto(dm, lines.cliFor, article, line.text(QStringLiteral("DESCART")).trimmed(),
                                Decimal::divide(line.decimal(QStringLiteral("IMPORTO")), qty, 6), qty,
                                lines.date);
    }
    return true;
}

StepResult RenumberLines(DataModule& dm, const QString& assignments, db::Params values,
                         const db::Params& key) {
    // The SET values precede the key because placeholders are bound from left to right. Assigning
    // one column thus binds six values: the new one, then the five of the key.
    values.insert(values.end(), key.begin(), key.end());
    const QString err =
        dm.ExecSql(S("Rinumerazione righe"),
                   S("update FDETS set ") + assignments + S(" where ") + DocumentKeySql(), values);
    return err.isEmpty() ? StepResult() : StepFailed(err);
}

StepResult Commit(DataModule& dm) {
    const QString err = dm.CommitDbTransaction();
    return err.isEmpty() ? StepResult() : StepFailed(err);
}

bool TakeDocumentNumber(DataModule& dm, const records::TFTIPDOCRecord& type, bool isNew,
                        const QString& current, QString& number, bool own, const Tell& tell) {
    // A stored document keeps its number; the series is neither checked nor drawn from.
    if (!isNew) {
        number = current;
        return true;
    }
    const QString series = type.NUME.trimmed();
    if (!seriesFound(dm, series, tell)) return false;
    for (;;) {
        // In the open transaction nothing is asked: a busy series ends the cycle.
        if (const auto definitive = GetDefinitiveNumDoc(dm, series)) {
            number = *definitive;
            return true;
        }
        // In a caller's transaction a rollback would discard the caller's work, so a busy series
        // ends the attempt without a question.
        if (!own || !dm.InTransaction()) return false;
        // Nothing is written yet in this transaction: it is given up while the operator
        // answers, so that the save holds no row of anyone meanwhile.
        dm.RollbackDbTransaction();
        const bool again = AskNumberingRetry();
        // Begun again before the answer is looked at: whether the operator retries or gives up,
        // the caller gets back an open, empty transaction unless the begin itself fails.
        const StepResult begun = BeginEdit(dm);
        if (!begun.ok && !begun.message.isEmpty()) TellOrShow(tell, begun.message);
        if (!begun.ok || !again) return false;
    }
}

// Three outcomes: true or false when the table could be read, empty with `error` filled when it
// could not. An empty result must not be taken as "does not exist".
std::optional<bool> PartyExists(DataModule& dm, bool customer, const QString& code, QString& error) {
    const QString table = customer ? S("FANAC") : S("FANAF");
    try {
        return dm.ReadOne(S("select C_CLIFOR from ") + table + S(" where C_CLIFOR = ?"), {code}).has_value();
    } catch (const db::DbError& e) {
        error = e.message();
        return std::nullopt;
    }
}

bool SetTextTitle(DocumentPrintRequest& request, const records::TFTIPDOCRecord& type) {
    // The delivery note is tested first, so a type with both flags at "S" is titled as a transport
    // document. With neither, the request is left unchanged.
    if (is(type.BOLLE, "S")) {
        request.documentTitle = S("Documento di trasporto");
        request.documentKind = QLatin1Char('T');
    } else if (is(type.FATTURA, "S")) {
        request.documentTitle = S("Fattura");
        request.documentKind = QLatin1Char('F');
    } else {
        return false;
    }
    return true;
}

bool SettleJobOrders(DataModule& dm, const JobOrderBuffer& jobs, const Tell& tell) {
    bool ok = true;
    // Entries are numbered from 1. A failure does not stop the loop: if the second of three fails,
    // the third is still settled and the result is false.
    for (int i = 1; i <= jobs.count(); ++i) {
        const JobOrderEntry& e = jobs.entry(i);
        const JobOrderSettlement job{e.cmNumero,    e.cmData.date(),    e.cmPriorita, e.orderType,
                                     e.orderNumber, e.orderDate.date(), e.orderLine,  e.cClifor};
        if (!SettleJobOrderAndOrderLine(dm, job)) {
            TellOrShow(tell, S("Errore in chiusura commesse !"));
            ok = false;
        }
    }
    return ok;
}

QStringList ExemptionNoteLines(const VatExemptionAtDate& e, const QString& tipoShort) {
    const ExemptionPrintFlags flags = e.print.value_or(ExemptionPrintFlags{});
    const bool invoice = tipoShort == QLatin1String("FAT");
    // An invoice needs an exemption or substitute tax plus one of its two print flags; a "BOL"
    // needs only the ddt flag. Absent print flags count as the default ones.
    const bool wanted = ((e.exempt || e.substitute) && invoice && (flags.invoice || flags.ddtInvoice)) ||
                        (tipoShort == QLatin1String("BOL") && flags.ddt);
    if (e.notes.isEmpty() || !wanted) return {};
    // Two empty lines set the notes apart from what precedes them, so two notes give four lines;
    // without notes not even the empty ones are returned.
    QStringList texts{QString(), QString()};
    texts += e.notes;
    return texts;
}

bool ConfirmTransportCharge() {
    return Messages::ask(
               S("Attenzione:  Sono previste delle spese di trasporto \r\nper imponibile documento, "
                 "Confermi l'inserimento ?")) == Messages::Answer::Yes;
}

DocumentPrintRequest PrintRequestFor(const records::TFTESSRecord& head, const records::TFTIPDOCRecord& type,
                                     const QString& displayNumber) {
    DocumentPrintRequest request;
    request.cf = type.CF.trimmed();
    request.tipo = head.TIPO;
    request.cliFor = head.C_CLIFOR;
    request.documentata = head.DOCUMENTATA;
    request.date = head.D_DOCUMENTO.date();
    // The stored number belongs to the document's key, while the display number is supplied
    // separately and may differ from it.
    request.storedNumber = head.N_DOCUMENTO;
    request.displayNumber = displayNumber;
    request.toPrinter = is(type.TIPOSTAMPA, "P");
    return request;
}

void ComputeDocumentTotals(DocumentTotals& calc, const records::TFTESSRecord& head, const DataSet& lines) {
    // The order matters: the head sets up the calculation, the lines are added to it, and the
    // totals come last. Results stay in `calc`; the head is not changed.
    calc.InitFromTess(head);
    for (const db::Row& row : lines.rows()) {
        records::TFDETSRecord line;
        ReadFDETSRecord(row, line);
        calc.AddDettaglio(line);
    }
    calc.ComputeTotals();
}

void FillSchedule(ScheduleRequest& q, const records::TFTIPDOCRecord& type, const FieldGetter& field,
                  const DataSet& head, const QString& number, const Decimal& vat) {
    q.cf = type.CF.trimmed();
    q.cliFor = field(S("C_CLIFOR"));
    q.date = head.date(S("D_DOCUMENTO"));
    // Taken from the argument, not from the head, so the schedule can carry a number the head does
    // not hold yet.
    q.number = number;
    q.total = q.totalAgain = head.decimal(S("TOT_DOCUMENTO"));
    q.payment = field(S("CO_PAGAMENTO"));
    q.taxable = head.decimal(S("TOT_IMPONIBILE"));
    q.vat = vat;
    q.plusSign = is(type.MOVISCAD, "+");
    q.tipo = field(S("TIPO"));
    q.swift = field(S("BANCA_SWIFT"));
    q.abiCab = field(S("BANCA_ABI_CAB"));
    q.bban = field(S("BANCA_COD_BBAN"));
}

// Only a failure is reported; an end that is neither failed nor printed returns false silently.
bool PrintWentOut(PrintEnd end, const Tell& tell) {
    if (end == PrintEnd::Failed) TellOrShow(tell, S("Stampa interrotta"));
    return end == PrintEnd::Printed;
}

QString RekeyFailedText(const QString& provisional, const QString& definitive) {
    return S("ERRORE !:Chiamare ") + Settings().ContattoRecupero + S(" con:\r NumFalso:") + provisional +
           S(" e NumVero:") + definitive;
}

bool AddToSchedule(const DocumentOutputHooks& hooks, const ScheduleRequest& schedule,
                   const QString& failureText, const Tell& tell) {
    // Without a hook there is no schedule to feed, which counts as success. On failure the hook's
    // own error, if any, comes before the caller's text.
    if (!hooks.addSchedule) return true;
    QString error;
    if (hooks.addSchedule(schedule, error)) return true;
    if (!error.isEmpty()) TellOrShow(tell, error);
    TellOrShow(tell, failureText);
    return false;
}

void MailDocument(const DocumentOutputHooks& hooks, const WaitNotice& wait,
                  const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head,
                  const PrintConfirmationAnswer& answer, const Tell& tell) {
    if (answer.mailMode == 0 || !hooks.dispatchMail) return;
    if (wait) wait(true, S("Invio E-Mail..."));
    const QString err = hooks.dispatchMail(type.CF.trimmed(), head, answer.address, answer.mailMode);
    // The notice is taken down before an error is reported. A failed mail is only told: nothing is
    // returned, so the caller carries on.
    if (wait) wait(false, QString());
    if (!err.isEmpty()) TellOrShow(tell, err);
}

QString TransportBandLine(DataModule& dm, DocumentHeadRules& rules, const QString& party, const QDate& date,
                          const QString& description, const Decimal& charge, int vatRate, qint64 account,
                          DocumentLine& line) {
    Decimal rate(vatRate);
    QString code;
    // An exempt party's replacing rate and code override `vatRate`. Reading them also refreshes
    // the exemption held in `rules`, which the caller shares.
    if (IsCustomerVatExempt(dm, party, date)) {
        rules.ReadExemption(party, date);
        rate = rules.exemption().replacingRate;
        code = rules.exemption().vatCode;
    } else {
        // The rate must lead to exactly one VAT code: with none or two, the message is returned
        // and `line` stays as it was.
        int count = 0;
        QString vatDescription;
        if (!FindVatCodeForRate(dm, rate, count, code, vatDescription) || count != 1)
            return S("+ codici iva o aliquota inesistente !!");
    }
    // Starts from a blank line so nothing of an earlier one remains. With quantity 1, net price
    // and amount are both the charge: 15 gives 1 x 15 = 15.
    line = DocumentLine();
    line.DescArt = description;
    line.DescrEstesa = description;
    line.UnMisura = S("N.");
    line.Qta = Decimal(1);
    line.ListNetto = charge;
    line.Importo = charge;
    line.Iva = rate;
    line.CodIva = code;
    line.Contropartita = account;
    return {};
}

} // namespace quarvo::docsteps
