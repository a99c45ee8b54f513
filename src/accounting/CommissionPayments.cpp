/*
 * Reads the web users with what they have matured, been paid and are still owed, and checks, saves
 * and deletes the payments made to them. The figures come from UM_PMATU_VIEW and the sum of
 * UM_PMATU_PAGA, so a saved or deleted payment changes the residue at the next read. A save first
 * runs CheckPagamento on the typed values, then opens a transaction, tests the residue again and
 * writes the optional accounting row and the payment. The payment key ties the two together: it is
 * stored as the accounting row's N_PROTOCOLLO, and EsisteMovimento looks for it there before an
 * edit or a deletion.
 */
#include "accounting/CommissionPayments.h"

#include "accounting/AccountingNumbers.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "partners/Banks.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

namespace {

// The spaces at both ends let this be joined straight after "where" and before the next clause. A
// role added here also needs its name in CommissionRoleName and in the case of
// WebUserCommissionsSql.
const char* const RolesIn = " U.US_RUOLI in (32, 64, 128, 160, 224) ";

// Refers to the outer alias U, so every query using it must name UM_UTENTI as U. A user without
// payments gets 0 rather than null, which keeps the subtractions and comparisons working.
const char* const PaidSum =
    "(select coalesce(sum(P.PM_TOT_PAGATO), 0) from UM_PMATU_PAGA P where P.ID = U.ID)";

// A natural person ("S") is named surname first, anyone else by the business name.
// WebUserCommissionsSql repeats this choice in SQL as DCLIFFOR.
QString userName(const db::Row& row) {
    if (row.text(S("US_PERSONA_FISICA")).trimmed() == QLatin1String("S"))
        return row.text(S("US_COGNOME")).trimmed().toUpper() + S(" ") +
               row.text(S("US_NOME")).trimmed().toUpper();
    return row.text(S("US_RAGIONE_SOCIALE")).trimmed().toUpper();
}

// Expects a row of usersSql: DTACCREDITO, DTCARTA and TOT_PAGATO are aliases made there, not
// columns of UM_UTENTI.
WebUserCommission userOf(const db::Row& row) {
    WebUserCommission u;
    auto t = [&row](const char* c) { return row.text(S(c)).trimmed(); };
    u.id = int(row.integer(S("ID")));
    u.codContab = t("US_COD_CONTAB");
    u.name = userName(row);
    u.personaFisica = t("US_PERSONA_FISICA");
    u.codiceFiscale = t("US_CODICE_FISCALE");
    u.partitaIva = t("US_PARTITA_IVA");
    u.via = t("US_VIA");
    u.cap = t("US_ZIPCODE");
    u.citta = t("US_CITTA");
    u.provincia = t("US_PROVINCIA");
    u.email = t("US_EMAIL");
    u.tipoAccredito = t("DTACCREDITO");
    u.tipoCarta = t("DTCARTA");
    u.nomeBanca = t("US_NOME_BANCA");
    u.swift = t("US_SWIFT");
    u.iban = t("US_IBAN");
    u.cartaCredito = t("US_CARTA_CREDITO");
    u.titolareNome = t("US_CC_TIT_NOME");
    u.titolareCf = t("US_CC_TIT_CF");
    u.role = CommissionRoleName(int(row.integer(S("US_RUOLI"))));
    u.minMese = row.date(S("PM_MIN_MESE"));
    u.maxMese = row.date(S("PM_MAX_MESE"));
    // A user with no total in the view keeps matured unset, which callers can tell from a matured
    // total of 0.
    if (!row.isNull(S("PM_TOT_DA_PAGARE"))) u.matured = row.decimal(S("PM_TOT_DA_PAGARE"));
    u.paid = row.decimal(S("TOT_PAGATO"));
    // An unset matured total counts as 0, so payments of 50 then give a residue of -50.
    u.residue = u.matured.value_or(Decimal(0)) - u.paid;
    return u;
}

// The left joins keep users who have no credit type, card type or matured commissions. The extra
// text lands after the role condition, so it must start with its own "and"; it is put in as plain
// SQL, so values belong in parameters.
QString usersSql(const char* extra) {
    return S("select U.*, upper(A.AT_DESCRI) as DTACCREDITO, C.CT_DESCRI as DTCARTA, V.PM_MIN_MESE, "
             "V.PM_MAX_MESE, V.PM_TOT_DA_PAGARE, ") +
           S(PaidSum) +
           S(" as TOT_PAGATO from UM_UTENTI U left join UM_ACCR_TIPI A on A.ID = U.ID_ACCR_TIPO "
             "left join UM_CARC_TIPI C on C.ID = U.ID_TIPO_CARTA left join UM_PMATU_VIEW V on V.ID = U.ID "
             "where") +
           S(RolesIn) + S(extra) + S(" order by U.ID");
}

CommissionPaymentRow paymentOf(const db::Row& row) {
    CommissionPaymentRow p;
    p.id = int(row.integer(S("ID")));
    p.key = row.text(S("PM_KEY")).trimmed();
    p.amount = row.decimal(S("PM_TOT_PAGATO"));
    p.dataPag = row.dateTime(S("PM_DATA_PAG"));
    p.nrif = row.text(S("PM_NRIF_PAG")).trimmed();
    p.drif = row.dateTime(S("PM_DRIF_PAG"));
    p.note = row.text(S("PM_NOTE")).trimmed();
    return p;
}

// A typed amount, with either decimal mark; nullopt when it is no number (empty too).
std::optional<Decimal> number(const QString& text) {
    return ParseTypedNumber(text);
}

// The schedule or first-note row of a new payment (AggiungiScadPNot).
QString addAccountingRow(DataModule& dm, const CommissionPaymentInput& in, const QString& key) {
    // To be called only after CheckPagamento has accepted the input with a posting chosen: the
    // amounts are parsed again below and used without testing that they are numbers.
    const QString conto = in.conto.trimmed();
    const QDate day = in.dataPag.date();
    const QVariant none = S(" ");
    // The values follow the order of cols below, one for one. The key goes to N_PROTOCOLLO and "P"
    // to T_INSERIMENTO, the pair EsisteMovimento searches for. The sum to pay is on the passive
    // side with 0 on the active one, and the user's accounting code is stored as C_CLIENTE with a
    // blank supplier. The two descriptions are cut at 52 characters and the code at 15.
    const db::Params common = {key.isEmpty() ? none : QVariant(key),
                               conto,
                               in.subAccount.trimmed(),
                               day,
                               day,
                               in.userName.left(52),
                               in.note.trimmed().left(52),
                               in.codContab.trimmed().left(15),
                               none,
                               in.nrif.trimmed(),
                               in.drif.date(),
                               QVariant::fromValue(*number(in.documentTotal)),
                               QVariant::fromValue(Decimal(0)),
                               QVariant::fromValue(*number(in.toPay)),
                               in.payment.trimmed(),
                               S("P"),
                               ValutaDitta(),
                               QString(),
                               in.swift.trimmed(),
                               in.abiCab.trimmed(),
                               in.bban.trimmed(),
                               QString(),
                               0};
    // These 23 columns are shared by the three tables; a column added here needs a value in common
    // and a mark in marks at the same place.
    const QString cols = S("N_PROTOCOLLO, CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, "
                           "DESCRIZIONE2, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                           "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, TIPO, "
                           "BANCA_CODICE_SWIFT, BANCA_ABI_CAB, BANCA_COD_BBAN, N_DIST, N_SORG");
    const QString marks = S("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    // Only the schedule has a due date. It is added last, after the shared columns, and is the day
    // of the payment.
    if (in.posting == PaymentPosting::Schedule) {
        db::Params p = common;
        p.push_back(day);
        return dm.ExecSql(S("AggiungiScadPNot"),
                          S("insert into FSCAD (") + cols + S(", D_SCADENZA) values (") + marks + S(", ?)"),
                          p);
    }
    // Anything but the cash account goes to the bank first note. CheckPagamento has already
    // limited the account to these two.
    const QString table = conto == ContoCassa() ? S("FPNCA") : S("FPNBA");
    return dm.ExecSql(S("AggiungiScadPNot"),
                      S("insert into ") + table + S(" (") + cols + S(") values (") + marks + S(")"), common);
}

} // namespace

// A role outside the five gives an empty name.
QString CommissionRoleName(int role) {
    switch (role) {
    case 32:
        return S("INCARICATO");
    case 64:
        return S("AFFILIATO");
    case 128:
        return S("COORDINATORE");
    case 160:
        return S("INC/COORD");
    case 224:
        return S("AFF/COORD");
    default:
        return QString();
    }
}

std::vector<WebUserCommission> ReadWebUserCommissions(DataModule& dm) {
    std::vector<WebUserCommission> out;
    for (const db::Row& row : dm.ReadRows(usersSql("")))
        out.push_back(userOf(row));
    return out;
}

// The role condition still applies, so an existing user with another role gives nullopt.
std::optional<WebUserCommission> ReadWebUserCommission(DataModule& dm, int id) {
    const auto row = dm.ReadOne(usersSql("and U.ID = ?"), {id});
    if (!row) return std::nullopt;
    return userOf(*row);
}

// The list form of usersSql, with the name, role and residue worked out by the database instead of
// by userOf. The paid sum is written twice because a select column cannot use the alias of another
// one. A matured total of null counts as 0 in the residue, as in userOf.
QString WebUserCommissionsSql() {
    return S("select U.*, upper(A.AT_DESCRI) as DTACCREDITO, C.CT_DESCRI as DTCARTA, "
             "case when U.US_PERSONA_FISICA = 'S' then upper(trim(U.US_COGNOME)) || ' ' || "
             "upper(trim(U.US_NOME)) "
             "else upper(trim(U.US_RAGIONE_SOCIALE)) end as DCLIFFOR, "
             "case U.US_RUOLI when 32 then 'INCARICATO' when 64 then 'AFFILIATO' when 128 then "
             "'COORDINATORE' "
             "when 160 then 'INC/COORD' when 224 then 'AFF/COORD' end as DRUOLO, "
             "V.PM_MIN_MESE, V.PM_MAX_MESE, V.PM_TOT_DA_PAGARE, ") +
           S(PaidSum) + S(" as TOT_PAGATO, coalesce(V.PM_TOT_DA_PAGARE, 0) - ") + S(PaidSum) +
           S(" as TOT_RESIDUO, 'Nuovo' as BTNPAGA from UM_UTENTI U left join UM_ACCR_TIPI A on A.ID = "
             "U.ID_ACCR_TIPO "
             "left join UM_CARC_TIPI C on C.ID = U.ID_TIPO_CARTA left join UM_PMATU_VIEW V on V.ID = U.ID "
             "where") +
           S(RolesIn) + S("order by U.ID");
}

// Fifteen digits, down to the millisecond: 2 January 2026 at 15:04:05.678 gives "020126150405678".
// The day comes first, so keys do not sort by time.
QString PaymentKey(const QDateTime& at) {
    return at.toString(S("ddMMyyhhmmsszzz"));
}

std::vector<CommissionPaymentRow> ReadPayments(DataModule& dm, int id) {
    std::vector<CommissionPaymentRow> out;
    // The time of insertion gives the order, as the key cannot; the key only settles rows inserted
    // at the same time.
    for (const db::Row& row :
         dm.ReadRows(S("select * from UM_PMATU_PAGA where ID = ? order by PM_DATA_INS, PM_KEY"), {id}))
        out.push_back(paymentOf(row));
    return out;
}

std::optional<CommissionPaymentRow> ReadPayment(DataModule& dm, int id, const QString& key) {
    const auto row =
        dm.ReadOne(S("select * from UM_PMATU_PAGA where ID = ? and PM_KEY = ?"), {id, key.trimmed()});
    if (!row) return std::nullopt;
    return paymentOf(*row);
}

// The posting is not stored with the payment, so all three tables a payment can be posted to are
// searched. The kind is compared as well, so a row with the same protocol but another
// T_INSERIMENTO does not count.
bool EsisteMovimento(DataModule& dm, const QString& key, const QString& kind) {
    for (const char* table : {"FSCAD", "FPNCA", "FPNBA"}) {
        if (dm.ReadOne(S("select first 1 1 from ") + S(table) +
                           S(" where N_PROTOCOLLO = ? and T_INSERIMENTO = ?"),
                       {key.trimmed(), kind.trimmed()}))
            return true;
    }
    return false;
}

// A blank code and one that is not found both count as not going through the bank.
bool PaymentThroughBank(DataModule& dm, const QString& payment) {
    if (payment.trimmed().isEmpty()) return false;
    const auto term = GetPagamento(dm, payment.trimmed());
    return term && term->TRAMITE_BANCA.trimmed() == QLatin1String("S");
}

// Stops at the first failure and returns its message with the field it concerns; nullopt means
// accepted. The order matters: a text is first shown to be a number, then to fit the currency, and
// only then compared with other amounts.
std::optional<PaymentCheckFailure> CheckPagamento(DataModule& dm, const CommissionPaymentInput& in) {
    auto fail = [](const char* message, PaymentField field) {
        return std::optional<PaymentCheckFailure>(PaymentCheckFailure{S(message), field});
    };
    // A number its field cannot hold (more decimals than the currency's, below 0) is refused
    // by the field's name: a negative payment would raise the residue.
    const NumberFormat format = CurrencyAmountFormat(dm, ValutaDitta());
    auto unfit = [&format](const char* caption, const Decimal& value, PaymentField field) {
        const QString error = NumberFitError(S(caption), value, format);
        return error.isEmpty() ? std::nullopt
                               : std::optional<PaymentCheckFailure>(PaymentCheckFailure{error, field});
    };
    const auto amount = number(in.amount);
    if (!amount) return fail("Errore importo pagato non numerico !", PaymentField::Amount);
    if (auto refused = unfit("Totale provvigioni pagate", *amount, PaymentField::Amount)) return refused;
    // Paying the whole residue is allowed: with 120.00 left, 120.00 passes and 120.01 is refused.
    // This uses the residue passed in; SavePagamento repeats the test on fresh figures.
    if (*amount > in.residue) return fail("Importo maggiore del residuo da pagare !", PaymentField::Amount);
    if (amount->isZero()) return fail("Totale provvigioni da pagare = 0 !", PaymentField::Amount);
    // A payment without posting needs no document or account. Past this point the other amounts
    // have not been looked at, so they may not even be numbers.
    if (in.posting == PaymentPosting::None) return std::nullopt;
    if (in.nrif.trimmed().isEmpty()) return fail("Numero documento richiesto !", PaymentField::Reference);
    const QString conto = in.conto.trimmed();
    if (conto.isEmpty()) return fail("Conto richiesto !", PaymentField::Conto);
    if (conto != ContoBanca() && conto != ContoCassa())
        return fail("Conto errato (BANCA o CASSA) !", PaymentField::Conto);
    if (in.subAccount.trimmed().isEmpty()) return fail("Sottoconto richiesto !", PaymentField::SubAccount);
    // The sub-account is looked up under its account, so a bank sub-account does not pass for the
    // cash account.
    if (!GetDSottoconto(dm, conto, in.subAccount.trimmed()))
        return fail("Sottoconto errato !", PaymentField::SubAccount);
    if (in.payment.trimmed().isEmpty()) return fail("Pagamento richiesto !", PaymentField::Payment);
    const auto term = GetPagamento(dm, in.payment.trimmed());
    if (!term) return fail("Pagamento errato !", PaymentField::Payment);
    // The bank and branch are asked for only when the terms go through a bank. The branch must
    // exist for that bank; the details the lookup fills in are dropped.
    if (term->TRAMITE_BANCA.trimmed() == QLatin1String("S")) {
        if (in.bank.trimmed().isEmpty()) return fail("Banca di appoggio richiesta !", PaymentField::Bank);
        if (!BankExists(in.bank)) return fail("Banca di appoggio errata !", PaymentField::Bank);
        if (in.abiCab.trimmed().isEmpty()) return fail("Agenzia richiesta !", PaymentField::AbiCab);
        QString descri, branch, bic;
        if (!GetAgenziaDaAbiCab(in.bank.trimmed(), in.abiCab.trimmed(), descri, branch, bic))
            return fail("Agenzia errata !", PaymentField::AbiCab);
    }
    const auto total = number(in.documentTotal);
    if (!total) return fail("Errore totale documento non numerico !", PaymentField::DocumentTotal);
    if (auto refused = unfit("Totale documento", *total, PaymentField::DocumentTotal)) return refused;
    if (total->isZero()) return fail("Totale documento = 0 !", PaymentField::DocumentTotal);
    const auto toPay = number(in.toPay);
    if (!toPay) return fail("Errore totale a pagare non numerico !", PaymentField::ToPay);
    if (auto refused = unfit("Totale  a pagare", *toPay, PaymentField::ToPay)) return refused;
    if (toPay->isZero()) return fail("Totale a pagare = 0 !", PaymentField::ToPay);
    // The commissions paid and the sum to pay are each held to the document total, but not to each
    // other: 100 paid, 80 to pay and a total of 122 pass, while a total of 90 is refused.
    if (*amount > *total)
        return fail("Totale documento < del totale provvigioni da pagare !", PaymentField::DocumentTotal);
    if (*toPay > *total) return fail("Totale documento < del totale a pagare !", PaymentField::DocumentTotal);
    return std::nullopt;
}

// An empty key means a new payment, a filled one an edit. The result's key is set before the
// transaction starts, so a filled key does not mean success; only an empty error does.
PaymentSaveResult SavePagamento(DataModule& dm, const CommissionPaymentInput& in) {
    PaymentSaveResult r;
    const bool isNew = in.key.trimmed().isEmpty();
    // Once a payment has an accounting row it can no longer be edited, so the two cannot come to
    // differ. A new payment has no key yet to look for.
    if (!isNew && EsisteMovimento(dm, in.key, S("P"))) {
        r.error = MovementExistsText + S("\r\nModifica non possibile !!");
        return r;
    }
    // Done before the transaction opens, so a typing error is reported without holding the user's
    // row.
    if (const auto failure = CheckPagamento(dm, in)) {
        r.error = failure->message;
        return r;
    }
    // Taken once, so a new payment's key, insertion time and change time all come from the same
    // moment.
    const QDateTime now = Clock::now();
    r.key = isNew ? PaymentKey(now) : in.key.trimmed();
    // The payment and its accounting row are kept or dropped together.
    AllOrNothingScope scope(dm, S("COMMISSION_PAYMENT"));
    if (!scope.ok()) {
        r.error = scope.error();
        return r;
    }
    // The residue shown may be old: another workstation may have paid this user since. The
    // user's row is held until this payment is written and the residue read again under it,
    // so two payments of one user never pass the residue together.
    try {
        scope.db().queryOne(scope.tx(), S("select ID from UM_UTENTI where ID = ? with lock"), {in.id});
        // The payment being saved is left out of the paid sum, or an edit would count its old
        // amount against itself. With 500 matured and 300 paid, 100 of it by this payment, the
        // residue is 500 - 200 = 300 and the edit may go up to 300.
        const auto now = scope.db().queryOne(
            scope.tx(),
            S("select coalesce((select sum(V.PM_TOT_DA_PAGARE) from UM_PMATU_VIEW V where V.ID = U.ID), 0) - "
              "coalesce((select sum(P.PM_TOT_PAGATO) from UM_PMATU_PAGA P where P.ID = U.ID and P.PM_KEY <> "
              "?), 0) as RESIDUE from UM_UTENTI U where U.ID = ?"),
            {r.key, in.id});
        if (now && *number(in.amount) > now->decimal(S("RESIDUE"))) {
            r.error = S("Importo maggiore del residuo da pagare !");
            return r;
        }
    } catch (const db::DbError& e) {
        // A lock conflict has its own message because trying again can succeed; other database
        // errors are shown as they are.
        r.error = e.isLockConflict()
                      ? S("Un'altra postazione sta registrando un pagamento per lo stesso utente: "
                          "riprovare.")
                      : S("Errore in Post:") + e.message();
        return r;
    }
    // Only a new payment gets an accounting row; an edit changes the payment alone, even when a
    // posting is chosen. A failure here returns before the payment is written and before the
    // commit.
    if (isNew && in.posting != PaymentPosting::None) {
        const QString error = addAccountingRow(dm, in, r.key);
        if (!error.trimmed().isEmpty()) {
            r.error = error;
            return r;
        }
    }
    // CheckPagamento has already parsed this same text, so the number is there.
    const QVariant amount = QVariant::fromValue(*number(in.amount));
    QString error;
    // PM_DATA_INS is written only on insert. An edit moves PM_DATA_VAR alone, so the payment keeps
    // its place in ReadPayments.
    if (isNew)
        error = dm.ExecSql(
            S("Post"),
            S("insert into UM_PMATU_PAGA (ID, PM_KEY, PM_TOT_PAGATO, PM_DATA_PAG, PM_NRIF_PAG, "
              "PM_DRIF_PAG, PM_NOTE, PM_DATA_INS, PM_DATA_VAR) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {in.id, r.key, amount, in.dataPag, in.nrif.trimmed(), in.drif, in.note.trimmed(), now, now});
    else
        error = dm.ExecSql(
            S("Post"),
            S("update UM_PMATU_PAGA set PM_TOT_PAGATO = ?, PM_DATA_PAG = ?, PM_NRIF_PAG = ?, "
              "PM_DRIF_PAG = ?, PM_NOTE = ?, PM_DATA_VAR = ? where ID = ? and PM_KEY = ?"),
            {amount, in.dataPag, in.nrif.trimmed(), in.drif, in.note.trimmed(), now, in.id, r.key});
    // The commit is tried only when the write succeeded, and its own error is reported in the same
    // way.
    if (error.trimmed().isEmpty()) error = scope.commit();
    if (!error.trimmed().isEmpty()) r.error = S("Errore in Post:") + error;
    return r;
}

// A payment with an accounting row stays until that row is gone from the schedule and both first
// notes.
QString DeletePagamento(DataModule& dm, int id, const QString& key) {
    if (EsisteMovimento(dm, key, S("P"))) return MovementExistsText + S("\r\nCancellazione non possibile !!");
    const QString error =
        dm.ExecSql(S("Cancellazione riga "), S("delete from UM_PMATU_PAGA where ID = ? and PM_KEY = ?"),
                   {id, key.trimmed()});
    if (!error.trimmed().isEmpty()) return S("Errore in cancellazione Record:") + error;
    return QString();
}

// The inner join on the view and the strict comparison leave only users still owed something: 200
// matured and 200 paid is left out, and so is a null matured total. That is why the matured total
// is read below without a null test and the residue is above 0.
std::vector<CommissionToPay> CommissionsToPay(DataModule& dm) {
    std::vector<CommissionToPay> out;
    const QString sql =
        S("select U.*, upper(A.AT_DESCRI) as DTACCREDITO, upper(C.CT_DESCRI) as DTCARTA, V.PM_MIN_MESE, "
          "V.PM_MAX_MESE, V.PM_TOT_DA_PAGARE, ") +
        S(PaidSum) +
        S(" as PAGATO from UM_UTENTI U join UM_PMATU_VIEW V on V.ID = U.ID "
          "left join UM_ACCR_TIPI A on A.ID = U.ID_ACCR_TIPO left join UM_CARC_TIPI C on C.ID = "
          "U.ID_TIPO_CARTA "
          "where") +
        S(RolesIn) + S("and V.PM_TOT_DA_PAGARE > ") + S(PaidSum) + S(" order by U.ID");
    for (const db::Row& row : dm.ReadRows(sql)) {
        CommissionToPay c;
        auto t = [&row](const char* col) { return row.text(S(col)).trimmed(); };
        c.id = int(row.integer(S("ID")));
        c.name = userName(row);
        c.role = CommissionRoleName(int(row.integer(S("US_RUOLI"))));
        c.email = t("US_EMAIL");
        c.citta = t("US_CITTA");
        c.tipoAccredito = t("DTACCREDITO");
        // The bank text is made only when name, IBAN and SWIFT are all present, and the card text
        // only with both type and number, so neither shows a half-filled line.
        if (!t("US_NOME_BANCA").isEmpty() && !t("US_IBAN").isEmpty() && !t("US_SWIFT").isEmpty())
            c.infoBanca =
                S("BANCA:") + t("US_NOME_BANCA") + S(" IBAN :") + t("US_IBAN") + S(" SWIFT:") + t("US_SWIFT");
        if (!t("DTCARTA").isEmpty() && !t("US_CARTA_CREDITO").isEmpty())
            c.infoCarta = S("TIPO CARTA:") + t("DTCARTA") + S(" N.CARTA:") + t("US_CARTA_CREDITO");
        c.minMese = row.date(S("PM_MIN_MESE"));
        c.maxMese = row.date(S("PM_MAX_MESE"));
        c.matured = row.decimal(S("PM_TOT_DA_PAGARE"));
        c.paid = row.decimal(S("PAGATO"));
        c.residue = c.matured - c.paid;
        out.push_back(c);
    }
    return out;
}

} // namespace quarvo
