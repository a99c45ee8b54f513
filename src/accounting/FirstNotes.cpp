/*
 * Checks a movement typed by the operator and reads or writes it in the bank or cash first note.
 * FirstNoteTable turns the account word into a table name, and insert, update and read stop before
 * the database when it gives none. CheckMovimento works on the raw typed text, while the writers
 * take a filled record and repeat none of its checks, so a caller has to check first. Both writers
 * share one column list and one value list.
 */
#include "accounting/FirstNotes.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/TaxIdChecks.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

namespace {

// The columns a movement is written with, N_PROGRESSIVO left to the database.
const QStringList& movementColumns() {
    // Paired by position with movementValues: a column added, dropped or moved here needs the same
    // change there, or values land in the wrong columns.
    static const QStringList c = {S("N_PROTOCOLLO"),   S("CONTO"),
                                  S("C_SOTTOCONTO"),   S("DATA_MOVIMENTO"),
                                  S("DATA_VALUTA"),    S("DESCRIZIONE1"),
                                  S("DESCRIZIONE2"),   S("C_CLIENTE"),
                                  S("C_FORNITORE"),    S("N_DOCUMENTO"),
                                  S("DATA_DOCUMENTO"), S("T_DOCUMENTO"),
                                  S("IMPORTO_ATTIVO"), S("IMPORTO_PASSIVO"),
                                  S("C_PAGAMENTO"),    S("VALUTA"),
                                  S("TIPO"),           S("BANCA_CODICE_SWIFT"),
                                  S("BANCA_COD_BBAN"), S("BANCA_ABI_CAB")};
    return c;
}

// CONTO is trimmed so that the stored word equals the one UpdateMovimento and ReadMovimento search
// for.
db::Params movementValues(const records::TFPNBARecord& m) {
    const QString protocol = m.N_PROTOCOLLO.trimmed().isEmpty() ? S(" ") : m.N_PROTOCOLLO;
    return {protocol,
            m.CONTO.trimmed(),
            m.C_SOTTOCONTO,
            m.DATA_MOVIMENTO,
            m.DATA_VALUTA,
            m.DESCRIZIONE1,
            m.DESCRIZIONE2,
            m.C_CLIENTE,
            m.C_FORNITORE,
            m.N_DOCUMENTO,
            m.DATA_DOCUMENTO,
            dec(m.T_DOCUMENTO),
            dec(m.IMPORTO_ATTIVO),
            dec(m.IMPORTO_PASSIVO),
            m.C_PAGAMENTO,
            m.VALUTA,
            m.TIPO,
            m.BANCA_CODICE_SWIFT,
            m.BANCA_COD_BBAN,
            m.BANCA_ABI_CAB};
}

// An amount box: empty reads as 0; nullopt when it holds no number.
std::optional<Decimal> amountOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal(0);
    return Decimal::parse(t);
}

} // namespace

// The result is joined into SQL text, where a table name cannot be a bound parameter, so only
// these two fixed names come out and the caller's text does not.
std::optional<QString> FirstNoteTable(const QString& conto) {
    const QString c = conto.trimmed();
    if (c == ContoBanca()) return S("FPNBA");
    if (c == ContoCassa()) return S("FPNCA");
    return std::nullopt;
}

// 31/12/2001 still gives "LT" and 01/01/2002 the firm's currency. An invalid date compares lower
// than a valid one, so it gives "LT" too.
QString CurrencyForValueDate(const QDate& valueDate) {
    return valueDate > QDate(2001, 12, 31) ? ValutaDitta() : S("LT");
}

MovementCheck CheckMovimento(DataModule& dm, const MovementInput& in, PaymentFlags& flags) {
    MovementCheck r;
    // Messages pile up but the focus is overwritten, so the operator is sent to the field of the
    // last failed check.
    auto fail = [&r](const QString& message, MovementField focus) {
        r.ok = false;
        r.messages << message;
        r.focus = focus;
    };
    const QString conto = in.conto.trimmed();
    const QString payment = in.pagamento.trimmed();
    bool paymentFound = true;
    // An empty code is no failure: paymentFound stays true and the checks below run on the flags
    // the caller passed in.
    if (!payment.isEmpty()) {
        const auto term = GetPagamento(dm, payment);
        if (term) {
            r.paymentDescription = term->D_PAGAMENTO;
            flags.throughBank = term->TRAMITE_BANCA.trimmed() == QLatin1String("S");
            flags.transfer = term->RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
        } else {
            // With an unknown code the flags still belong to an earlier term, so the checks that
            // depend on them are skipped.
            paymentFound = false;
            fail(S("Codice Pagamento errato"), MovementField::Payment);
        }
    }
    const std::optional<Decimal> attivo = amountOf(in.attivo);
    const std::optional<Decimal> passivo = amountOf(in.passivo);
    // An empty passivo box reads as 0 here, so it counts as money coming in for the last check of
    // this block.
    if (paymentFound) {
        const QString abiCab = in.abiCab.trimmed();
        QString message;
        if (flags.throughBank && !CheckAbiCab(abiCab, message))
            fail(S("Banca AbiCab :") + message, MovementField::AbiCab);
        if (flags.throughBank && abiCab.isEmpty()) fail(S("Banca AbiCab  richiesto "), MovementField::AbiCab);
        if (flags.throughBank && conto == ContoCassa())
            fail(S("Attenzione! Conto e tipo Pagamento incongruenti "), MovementField::Payment);
        if (flags.transfer && in.bban.trimmed().isEmpty())
            fail(S("Banca Codice IBAN richiesto"), MovementField::Iban);
        // Money into the bank needs a term through the bank.
        if (!flags.throughBank && conto == ContoBanca() && passivo && passivo->isZero())
            fail(S("Attenzione! Conto e tipo Pagamento incongruenti "), MovementField::Payment);
    }
    if (!in.cliente.trimmed().isEmpty() && !in.fornitore.trimmed().isEmpty())
        fail(S("Attenzione! Inserire solo il cliente o solo il fornitore, non entrambi !"),
             MovementField::Supplier);
    if (in.attivo.trimmed().isEmpty() && in.passivo.trimmed().isEmpty()) {
        // Two empty boxes would read as 0 and 0 and fail the next check as well; returning here
        // keeps the same message from appearing twice.
        fail(S("IMPORTI NON CORRETTI"), MovementField::Attivo);
        return r;
    }
    // Exactly one side may be non-zero: 100 and empty passes, 100 and 50 fails, 0 and empty fails,
    // and so does text that is not a number.
    const bool oneAmount = attivo && passivo && (attivo->isZero() != passivo->isZero());
    if (!oneAmount) fail(S("IMPORTI NON CORRETTI"), MovementField::Attivo);
    return r;
}

QString InsertMovimento(DataModule& dm, const records::TFPNBARecord& m) {
    const auto table = FirstNoteTable(m.CONTO);
    if (!table) return S("Errore interno né banca né cassa");
    QStringList marks;
    for (int i = 0; i < movementColumns().size(); ++i)
        marks << S("?");
    return dm.ExecSql(S("InsertMovimento"),
                      S("insert into ") + *table + S(" (") + movementColumns().join(S(", ")) +
                          S(") values (") + marks.join(u',') + S(")"),
                      movementValues(m));
}

QString UpdateMovimento(DataModule& dm, const records::TFPNBARecord& m) {
    const auto table = FirstNoteTable(m.CONTO);
    if (!table) return S("Errore interno né banca né cassa");
    QStringList sets;
    for (const QString& c : movementColumns())
        sets << c + S(" = ?");
    // The key values follow the column values because the two marks of the where clause come last
    // in the statement.
    db::Params params = movementValues(m);
    params.push_back(m.N_PROGRESSIVO);
    params.push_back(m.CONTO.trimmed());
    return dm.ExecSql(S("UpdateMovimento"),
                      S("update ") + *table + S(" set ") + sets.join(S(", ")) +
                          S(" where N_PROGRESSIVO = ? and CONTO = ?"),
                      params);
}

std::optional<records::TFPNBARecord> ReadMovimento(DataModule& dm, const QString& conto, int progressivo) {
    const auto table = FirstNoteTable(conto);
    if (!table) return std::nullopt;
    const auto row = dm.ReadOne(S("select * from ") + *table + S(" where N_PROGRESSIVO = ? and CONTO = ?"),
                                {progressivo, conto.trimmed()});
    if (!row) return std::nullopt;
    records::TFPNBARecord m;
    records::ReadFPNBARecord(*row, m);
    return m;
}

} // namespace quarvo
