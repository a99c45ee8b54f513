/*
 * Checks, reads, writes and settles single rows of the payment schedule table FSCAD. Typed text
 * goes through CheckScadenza or CheckIncasso, which touch no data and report a message with the
 * field to focus; the writing functions do not call them, so the checks must run first.
 * InsertScadenza and UpdateScadenza share one column list and one value list, matched by position.
 * RegistraIncasso parses the collected amounts again, reads the row afresh and does its writes in
 * one transaction. Database failures in the three writing functions come back as text, while those
 * in the checks and in ReadScadenza are not caught here.
 */
#include "accounting/ScheduleItems.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/TaxIdChecks.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

namespace {

// The columns a row is written with, N_PROGRESSIVO left to the database.
const QStringList& itemColumns() {
    // The order is a contract with itemValues: InsertScadenza and UpdateScadenza bind by position,
    // so the 24 names here and the 24 values there must change together. A column added on one
    // side alone shifts or breaks the binding.
    static const QStringList c = {S("N_PROTOCOLLO"),
                                  S("CONTO"),
                                  S("C_SOTTOCONTO"),
                                  S("D_SCADENZA"),
                                  S("DATA_MOVIMENTO"),
                                  S("DATA_VALUTA"),
                                  S("DESCRIZIONE1"),
                                  S("DESCRIZIONE2"),
                                  S("C_CLIENTE"),
                                  S("C_FORNITORE"),
                                  S("N_DOCUMENTO"),
                                  S("DATA_DOCUMENTO"),
                                  S("T_DOCUMENTO"),
                                  S("IMPORTO_ATTIVO"),
                                  S("IMPORTO_PASSIVO"),
                                  S("C_PAGAMENTO"),
                                  S("T_INSERIMENTO"),
                                  S("VALUTA"),
                                  S("TIPO"),
                                  S("BANCA_CODICE_SWIFT"),
                                  S("BANCA_COD_BBAN"),
                                  S("BANCA_ABI_CAB"),
                                  S("N_DIST"),
                                  S("N_SORG")};
    return c;
}

// Gives a null for an invalid date and for one not later than BlankDate(), so the blank date
// itself is stored as null. The time of day is dropped.
QVariant dateValue(const QDateTime& d) {
    return d.isValid() && d.date() > BlankDate() ? QVariant(d.date()) : QVariant();
}

// Values in the exact order of itemColumns. An empty protocol, customer or supplier is written as
// one blank instead of an empty text; a filled protocol keeps its own spaces, while the customer
// and supplier codes are trimmed.
db::Params itemValues(const records::TFSCADRecord& r) {
    return {r.N_PROTOCOLLO.trimmed().isEmpty() ? S(" ") : r.N_PROTOCOLLO,
            r.CONTO.trimmed(),
            r.C_SOTTOCONTO.trimmed(),
            dateValue(r.D_SCADENZA),
            dateValue(r.DATA_MOVIMENTO),
            dateValue(r.DATA_VALUTA),
            r.DESCRIZIONE1,
            r.DESCRIZIONE2,
            r.C_CLIENTE.trimmed().isEmpty() ? S(" ") : r.C_CLIENTE.trimmed(),
            r.C_FORNITORE.trimmed().isEmpty() ? S(" ") : r.C_FORNITORE.trimmed(),
            r.N_DOCUMENTO,
            dateValue(r.DATA_DOCUMENTO),
            dec(r.T_DOCUMENTO),
            dec(r.IMPORTO_ATTIVO),
            dec(r.IMPORTO_PASSIVO),
            r.C_PAGAMENTO.trimmed(),
            r.T_INSERIMENTO,
            r.VALUTA,
            r.TIPO,
            r.BANCA_CODICE_SWIFT.trimmed().toUpper(),
            r.BANCA_COD_BBAN.trimmed().toUpper(),
            r.BANCA_ABI_CAB.trimmed().toUpper(),
            r.N_DIST,
            r.N_SORG};
}

// An amount box: empty reads as 0; nullopt when it holds no number.
std::optional<Decimal> amountOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal(0);
    return Decimal::parse(t);
}

// The date must exist as well as fit the pattern: 31/02/2024 is refused.
bool isDate(const QString& text) {
    return QDate::fromString(text.trimmed(), S("dd/MM/yyyy")).isValid();
}

} // namespace

// A failure does not stop the run, so the order of the tests decides which message is shown: with
// a wrong payment code and no description, the operator sees the one about the description. The
// two descriptions found on the way are returned even when the check fails.
ScheduleItemCheck CheckScadenza(DataModule& dm, const ScheduleItemInput& in, bool onConfirm) {
    ScheduleItemCheck r;
    // Only ever turns ok to false, so a later test that passes cannot hide an earlier failure.
    auto fail = [&r](const QString& message, ScheduleItemField focus) {
        r.ok = false;
        r.message = message;
        r.focus = focus;
    };
    const QString conto = in.conto.trimmed();
    // A blank code is not looked up; it ends in the same error as an unknown one.
    const auto term =
        in.pagamento.trimmed().isEmpty() ? std::nullopt : GetPagamento(dm, in.pagamento.trimmed());
    if (!term) {
        fail(S("Codice Pagamento errato"), ScheduleItemField::Payment);
    } else {
        r.paymentDescription = term->D_PAGAMENTO.trimmed();
        // These two flags are independent: the first asks for a bank code and rules out the cash
        // account, the second asks for the account code in bban, whichever way the first falls.
        const bool throughBank = term->TRAMITE_BANCA.trimmed() == QLatin1String("S");
        const bool transfer = term->RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
        const QString abiCab = in.abiCab.trimmed();
        if (throughBank) {
            QString message;
            if (!CheckAbiCab(abiCab, message)) fail(S("Banca AbiCab :") + message, ScheduleItemField::AbiCab);
            // Tested after CheckAbiCab so that for an empty code this message replaces whatever
            // that call reported.
            if (abiCab.isEmpty()) fail(S("Banca AbiCab  richiesto "), ScheduleItemField::AbiCab);
            if (conto == ContoCassa())
                fail(S("Attenzione! Conto e tipo Pagamento incongruenti "), ScheduleItemField::Payment);
        } else if (conto == ContoBanca()) {
            // The reverse case: a term that does not go through a bank cannot stand on the bank
            // account. Accounts other than cash and bank are accepted with either kind of term.
            fail(S("Attenzione! Conto e tipo Pagamento incongruenti "), ScheduleItemField::Payment);
        }
        if (transfer && in.bban.trimmed().isEmpty())
            fail(S("Banca Codice IBAN richiesto"), ScheduleItemField::Bban);
    }
    const auto sub = GetDSottoconto(dm, conto, in.sottoconto.trimmed());
    if (sub)
        r.subAccountDescription = sub->trimmed();
    else
        fail(S("Conto-sottoconto errato"), ScheduleItemField::SubAccount);
    // Only both together is refused; a row with neither customer nor supplier passes.
    if (!in.cliente.trimmed().isEmpty() && !in.fornitore.trimmed().isEmpty())
        fail(S("Attenzione! Inserire solo il cliente o solo il fornitore, non entrambi !"),
             ScheduleItemField::Supplier);
    if (in.descrizione1.trimmed().isEmpty() && in.descrizione2.trimmed().isEmpty())
        fail(S("Attenzione! Inserire almeno una descrizione !"), ScheduleItemField::Description);
    if (!onConfirm) return r;
    if (!isDate(in.dueDate)) fail(S("Data scadenza errata"), ScheduleItemField::DueDate);
    if (!isDate(in.movementDate)) fail(S("Data movimento errata"), ScheduleItemField::MovementDate);
    const auto attivo = amountOf(in.attivo);
    const auto passivo = amountOf(in.passivo);
    // The else-if order matters: the zero test dereferences both amounts, which is allowed only
    // once both have parsed. Amounts on both sides are accepted here, unlike in CheckIncasso; a
    // blank on one side counts as 0, so 50 and blank passes while blank and blank fails.
    if (!attivo)
        fail(S("Importo Attivo errato !!!"), ScheduleItemField::Attivo);
    else if (!passivo)
        fail(S("Importo Passivo Errato !!!"), ScheduleItemField::Passivo);
    else if (attivo->isZero() && passivo->isZero())
        fail(S("Nessun importo !!!"), ScheduleItemField::Attivo);
    return r;
}

records::TFSCADRecord NewScadenza() {
    records::TFSCADRecord r;
    const QDateTime today(Clock::today(), QTime(0, 0));
    // One midnight value fills the three dates, so a new row starts with due, movement and value
    // date equal.
    r.D_SCADENZA = r.DATA_MOVIMENTO = r.DATA_VALUTA = today;
    r.T_INSERIMENTO = S("M");
    r.N_PROTOCOLLO = S(" ");
    r.TIPO = S("000");
    r.VALUTA = ValutaDitta();
    return r;
}

std::optional<records::TFSCADRecord> ReadScadenza(DataModule& dm, int progressivo) {
    const auto row = dm.ReadOne(S("select * from FSCAD where N_PROGRESSIVO = ?"), {progressivo});
    if (!row) return std::nullopt;
    records::TFSCADRecord r;
    records::ReadFSCADRecord(*row, r);
    return r;
}

// The statement gets one mark per entry of itemColumns, so it follows that list when it changes.
// The error text is overwritten by the result of the commit and is therefore empty on success.
std::optional<int> InsertScadenza(DataModule& dm, const records::TFSCADRecord& r, QString& error) {
    QStringList marks;
    for (int i = 0; i < itemColumns().size(); ++i)
        marks << S("?");
    TransactionScope scope(dm);
    if (!scope.ok()) {
        error = scope.error();
        return std::nullopt;
    }
    try {
        db::Row returning;
        scope.db().execute(scope.tx(),
                           S("insert into FSCAD (") + itemColumns().join(S(", ")) + S(") values (") +
                               marks.join(u',') + S(") returning N_PROGRESSIVO"),
                           itemValues(r), &returning);
        // The number is read before the commit but handed out only after it succeeds, so a caller
        // never gets the number of a row that was not kept.
        const int n = int(returning.integer(S("N_PROGRESSIVO")));
        error = scope.commit();
        if (!error.isEmpty()) return std::nullopt;
        return n;
    } catch (const db::DbError& e) {
        error = e.message();
        return std::nullopt;
    }
}

// Replaces the whole row, not just the changed fields: the record must carry the values to be
// preserved, as one from ReadScadenza does.
QString UpdateScadenza(DataModule& dm, const records::TFSCADRecord& r) {
    QStringList sets;
    for (const QString& c : itemColumns())
        sets << c + S(" = ?");
    db::Params params = itemValues(r);
    // The key goes last because its mark, in the where clause, follows those of the set list.
    params.push_back(r.N_PROGRESSIVO);
    return dm.ExecSql(S("UpdateScadenza"),
                      S("update FSCAD set ") + sets.join(S(", ")) + S(" where N_PROGRESSIVO = ?"), params);
}

CollectionCheck CheckIncasso(DataModule& dm, const CollectionInput& in, bool onConfirm) {
    CollectionCheck r;
    auto fail = [&r](const QString& message, CollectionField focus) {
        r.ok = false;
        r.message = message;
        r.focus = focus;
    };
    if (!GetDSottoconto(dm, in.conto.trimmed(), in.sottoconto.trimmed()))
        fail(S("Conto-sottoconto errato"), CollectionField::SubAccount);
    if (!onConfirm) return r;
    const auto attivo = amountOf(in.attivo);
    const auto passivo = amountOf(in.passivo);
    if (!attivo) fail(S("Importo Attivo errato !!!"), CollectionField::Attivo);
    if (!passivo) fail(S("Importo Passivo Errato !!!"), CollectionField::Passivo);
    // Both must have parsed before they are dereferenced; otherwise the parsing message above
    // stands.
    if (attivo && passivo) {
        if (attivo->isZero() && passivo->isZero()) fail(S("Nessun importo !!!"), CollectionField::Attivo);
        // A collection moves one side only: 100 and 20 is refused, 100 and blank passes.
        if (attivo->sign() > 0 && passivo->sign() > 0)
            fail(S("Non ci possono essere tutti e due i valori !!!"), CollectionField::Attivo);
    }
    return r;
}

// Subtracts the collected amounts from the stored ones and lets the residue choose between update
// and delete. For a row of 100.00 active, collecting 30.00 leaves 70.00 and updates it; collecting
// 100.00 leaves 0 and deletes it. CheckIncasso should have passed on confirmation before: here
// only amounts that do not parse are refused.
CollectionResult RegistraIncasso(DataModule& dm, int progressivo, const CollectionInput& in) {
    CollectionResult result;
    const auto attivo = amountOf(in.attivo);
    const auto passivo = amountOf(in.passivo);
    if (!attivo || !passivo) {
        result.error = S("Nessun importo !!!");
        return result;
    }
    // The first note and the schedule change stand or fall together.
    AllOrNothingScope scope(dm, S("SP_INCASSO"));
    if (!scope.ok()) {
        result.error = scope.error();
        return result;
    }
    try {
        // Read inside the transaction, so the subtraction starts from the amounts stored now and
        // not from those the operator had on screen.
        const auto row =
            scope.db().queryOne(scope.tx(), S("select * from FSCAD where N_PROGRESSIVO = ?"), {progressivo});
        if (!row) {
            result.error = S("Errore di riposizionamento 01");
            return result;
        }
        records::TFSCADRecord s;
        records::ReadFSCADRecord(*row, s);
        CurrencyService currency(dm);
        // Stored and collected amounts are rounded alike before subtracting, so that a stray
        // fraction does not keep a settled row alive: with two decimals, 100.004 less 100.00
        // leaves 0.
        const auto round = [&currency](const Decimal& d) {
            return currency.RoundCurrency(ValutaDitta(), S("T"), d);
        };
        const Decimal collectedAttivo = round(*attivo);
        const Decimal collectedPassivo = round(*passivo);
        const Decimal newAttivo = round(s.IMPORTO_ATTIVO) - collectedAttivo;
        const Decimal newPassivo = round(s.IMPORTO_PASSIVO) - collectedPassivo;
        // The passive side is looked at first, then the active one. If neither is above zero the
        // residue is 0, which also covers a collection larger than the open amount.
        result.residue = newPassivo.sign() > 0 ? newPassivo : newAttivo.sign() > 0 ? newAttivo : Decimal(0);

        const QString conto = in.conto.trimmed();
        const bool cash = conto == ContoCassa();
        // Cash goes to FPNCA and bank to FPNBA. Another account writes no movement, yet the
        // schedule row is still reduced or removed below.
        if (cash || conto == ContoBanca()) {
            try {
                // The dates, the account, the first description and the amounts come from the
                // collection; the customer, supplier, document and payment data are carried over
                // from the schedule row. The values follow the order of the column list.
                scope.db().execute(
                    scope.tx(),
                    S("insert into ") + (cash ? S("FPNCA") : S("FPNBA")) +
                        S(" (DATA_MOVIMENTO, DATA_VALUTA, C_CLIENTE, N_DOCUMENTO, N_PROTOCOLLO, "
                          "DATA_DOCUMENTO, "
                          "CONTO, C_SOTTOCONTO, DESCRIZIONE1, DESCRIZIONE2, C_FORNITORE, T_DOCUMENTO, "
                          "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {in.movimento, in.valuta, s.C_CLIENTE, s.N_DOCUMENTO,
                     s.N_PROTOCOLLO.trimmed().isEmpty() ? S(" ") : s.N_PROTOCOLLO,
                     dateValue(s.DATA_DOCUMENTO), conto, in.sottoconto.trimmed(), in.descrizione,
                     s.DESCRIZIONE2, s.C_FORNITORE, QVariant::fromValue(s.T_DOCUMENTO),
                     QVariant::fromValue(collectedAttivo), QVariant::fromValue(collectedPassivo),
                     s.C_PAGAMENTO, s.T_INSERIMENTO, s.VALUTA});
            } catch (const db::DbError& e) {
                // Caught here and not by the outer handler so that the message names the step that
                // failed. The return skips the commit, as in the two handlers below.
                result.error =
                    (cash ? S("Errore inseriemnto in FPNCA:") : S("Errore inseriemnto in FPNBA:")) +
                    e.message();
                return result;
            }
        }
        // Both sides are written back, not only the one the residue was taken from.
        if (result.residue.sign() > 0) {
            try {
                scope.db().execute(
                    scope.tx(),
                    S("update FSCAD set IMPORTO_ATTIVO = ?, IMPORTO_PASSIVO = ? "
                      "where N_PROGRESSIVO = ?"),
                    {QVariant::fromValue(newAttivo), QVariant::fromValue(newPassivo), progressivo});
            } catch (const db::DbError& e) {
                result.error =
                    S("Problemi in aggiornamento del record Su scadenzario !") + S("\r\n") + e.message();
                return result;
            }
        } else {
            try {
                scope.db().execute(scope.tx(), S("delete from FSCAD where N_PROGRESSIVO = ?"), {progressivo});
            } catch (const db::DbError& e) {
                result.error = S("Delete:") + e.message();
                return result;
            }
            // Provisional until the commit: the failure paths after this point set it back to
            // false, because the row is then still there.
            result.removed = true;
        }
    } catch (const db::DbError& e) {
        result.error = e.message();
        result.removed = false;
        return result;
    }
    // An empty text means success. The residue stays filled even on failure, so callers must look
    // at the error first.
    result.error = scope.commit();
    if (!result.error.isEmpty()) result.removed = false;
    return result;
}

} // namespace quarvo
