/*
 * Reads typed amounts, proposes the second registration's amounts as the mirror of the first's,
 * checks the pair and inserts both rows. Each amount passes through the same reader, which tells
 * empty text (zero) from text that is not a number. The writer does not repeat the checks, so
 * CheckDoubleRegistration has to pass on the same header and registrations before
 * WriteDoubleRegistration is called. Both inserts share one all-or-nothing scope, so a failure in
 * either leaves no row of the pair behind.
 */
#include "accounting/DoubleRegistration.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/util/Literal.h"

namespace quarvo {

namespace {

// Text that is not a number counts as 0 here, without an error. Callers therefore rely on
// AmountText having accepted the same text earlier.
Decimal amount(const QString& typed) {
    return Decimal::fromString(AmountText(typed).value_or(S("0")));
}

QString conversionError(const QString& typed) {
    return S(" Errore conversione importo: '") + typed + S("' non è un numero valido");
}

// A value that is empty or only spaces is stored as a single space, never as an empty string.
QString blankIfEmpty(const QString& s) {
    return s.trimmed().isEmpty() ? S(" ") : s.trimmed();
}

} // namespace

// Thousands separators are not removed: "1234,5" becomes "1234.5", but "1.234,50" reaches the
// parser as "1.234.50". The accepted text is returned as typed apart from the trim and the point,
// so "5" stays "5" and is not padded to "5.00".
std::optional<QString> AmountText(const QString& typed) {
    QString t = typed.trimmed();
    if (t.isEmpty()) return S("0.00");
    t.replace(u',', u'.');
    if (!Decimal::parse(t)) return std::nullopt;
    return t;
}

// Swaps the sides: a first registration of 100 attivo and 0 passivo proposes 0.00 attivo, locked,
// and 100 passivo, open. When both first amounts are zero, or both are filled, there is no single
// side to mirror and nothing is proposed.
std::optional<AmountProposal> ProposeSecondAmounts(const Registration& first,
                                                   RegistrationTarget secondTarget) {
    // Decided before the first amounts are read, so a schedule target gets zeros and two open
    // fields whatever was typed in the first registration.
    if (secondTarget == RegistrationTarget::Schedule) return AmountProposal{S("0.00"), S("0.00"), true, true};
    if (secondTarget == RegistrationTarget::None) return std::nullopt;
    const auto a = AmountText(first.attivo);
    const auto p = AmountText(first.passivo);
    if (!a || !p) return std::nullopt;
    const Decimal attivo = Decimal::fromString(*a);
    const Decimal passivo = Decimal::fromString(*p);
    if (attivo.isZero() && !passivo.isZero()) return AmountProposal{*p, S("0.00"), true, false};
    if (passivo.isZero() && !attivo.isZero()) return AmountProposal{S("0.00"), *a, false, true};
    return std::nullopt;
}

RegistrationCheck CheckDoubleRegistration(const RegistrationHeader& h, const Registration& first,
                                          const Registration& second) {
    using F = RegistrationField;
    if (!AmountText(h.totale)) return {conversionError(h.totale), F::Total};
    const bool party = !h.cliente.trimmed().isEmpty() || !h.fornitore.trimmed().isEmpty();
    const bool firstOn = first.target != RegistrationTarget::None;
    const bool secondOn = second.target != RegistrationTarget::None;
    // A customer or supplier code in the header lifts the need for a description; without one,
    // each registration that has a target must carry its own.
    if (!party) {
        if (firstOn && first.descrizione.trimmed().isEmpty())
            return {S("ATTENZIONE!Descrizione 1 nella Prima Registrazione non valorizzata "),
                    F::FirstDescription};
        if (secondOn && second.descrizione.trimmed().isEmpty())
            return {S(" ATTENZIONE!Descrizione 1 nella Seconda Registrazione  non valorizzata "),
                    F::SecondDescription};
    }
    if (firstOn && first.sottoconto.trimmed().isEmpty())
        return {S(" ATTENZIONE!Sottoconto Prima Registrazione  non valorizzata "), F::FirstSubAccount};
    if (secondOn && second.sottoconto.trimmed().isEmpty())
        return {S(" ATTENZIONE!Sottoconto Seconda Registrazione  non valorizzata "), F::SecondSubAccount};
    // Amounts are parsed even for a registration with no target, so unreadable text there also
    // stops the confirmation. After this loop the conversions to Decimal below cannot fall back to
    // 0.
    for (const auto& [r, field] : {std::pair{&first, F::FirstAmounts}, std::pair{&second, F::SecondAmounts}})
        for (const QString* typed : {&r->attivo, &r->passivo})
            if (!AmountText(*typed)) return {conversionError(*typed), field};
    const Decimal a1 = amount(first.attivo), p1 = amount(first.passivo);
    const Decimal a2 = amount(second.attivo), p2 = amount(second.passivo);
    // Equal zero tests mean both sides are empty or both are filled. Exactly one must be filled:
    // 100/0 passes, while 0/0 and 100/100 are refused.
    if (firstOn && a1.isZero() == p1.isZero()) return {S("IMPORTI NON CORRETTI"), F::FirstAmounts};
    if (secondOn && a2.isZero() == p2.isZero()) return {S("IMPORTI NON CORRETTI"), F::SecondAmounts};
    const bool schedule =
        first.target == RegistrationTarget::Schedule || second.target == RegistrationTarget::Schedule;
    // Between bank and cash the two must lie on opposite sides, so 100/0 with 50/0 is refused. As
    // soon as one of them goes to the schedule, the same side is allowed.
    if (firstOn && secondOn && !schedule &&
        ((!a1.isZero() && !a2.isZero()) || (!p1.isZero() && !p2.isZero())))
        return {S("IMPORTI NON CORRETTI"), F::SecondAmounts};
    RegistrationCheck ok;
    // Only a question for the operator, not an error: 100/0 against 0/100 is congruent, 100/0
    // against 0/90 is not.
    ok.incongruent = a1 != p2 || a2 != p1;
    return ok;
}

QString WriteDoubleRegistration(DataModule& dm, const RegistrationHeader& h, const Registration& first,
                                const Registration& second) {
    AllOrNothingScope scope(dm, S("SP_DOPPIA_REG"));
    if (!scope.ok()) return scope.error();
    const auto write = [&](const Registration& r, int n) -> QString {
        if (r.target == RegistrationTarget::None) return QString();
        const bool schedule = r.target == RegistrationTarget::Schedule;
        const QString table = schedule                               ? S("FSCAD")
                              : r.target == RegistrationTarget::Bank ? S("FPNBA")
                                                                     : S("FPNCA");
        // The typed account is used for the schedule only; for the bank and cash notes the target
        // decides the account word.
        const QString conto =
            schedule ? r.conto.trimmed() : (r.target == RegistrationTarget::Bank ? S("BANCA") : S("CASSA"));
        // The values are bound by position, so their order must stay that of the column list
        // below. A column added to one needs its value at the same place in the other.
        db::Params p{conto,
                     r.sottoconto.trimmed(),
                     r.movimento,
                     r.valuta,
                     r.descrizione.trimmed(),
                     S(" "),
                     h.cliente.trimmed(),
                     h.fornitore.trimmed(),
                     h.documento.trimmed(),
                     blankIfEmpty(h.protocollo),
                     h.dataDocumento,
                     QVariant::fromValue(amount(h.totale)),
                     QVariant::fromValue(amount(r.attivo)),
                     QVariant::fromValue(amount(r.passivo)),
                     h.pagamento.trimmed(),
                     schedule ? S("M") : S(" "),
                     ValutaDitta(),
                     S("000"),
                     r.swift.trimmed(),
                     r.abiCab.trimmed(),
                     r.bban.trimmed(),
                     S(" "),
                     0};
        QString columns = S("CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, DESCRIZIONE2, "
                            "C_CLIENTE, C_FORNITORE, N_DOCUMENTO, N_PROTOCOLLO, DATA_DOCUMENTO, T_DOCUMENTO, "
                            "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, TIPO, "
                            "BANCA_CODICE_SWIFT, BANCA_ABI_CAB, BANCA_COD_BBAN, N_DIST, N_SORG");
        // The due date exists only in the schedule's insert. Column and value both go to the
        // front, which keeps the remaining pairs aligned.
        if (schedule) {
            columns = S("D_SCADENZA, ") + columns;
            p.insert(p.begin(), r.scadenza);
        }
        // Counted after the due date was inserted, so the number of marks always matches the
        // values bound.
        QStringList marks;
        for (size_t i = 0; i < p.size(); ++i)
            marks << S("?");
        const QString list = marks.join(S(", "));
        try {
            scope.db().execute(
                scope.tx(), S("insert into ") + table + S(" (") + columns + S(") values (") + list + S(")"),
                p);
        } catch (const db::DbError& e) {
            // The exception ends here as text, with 1 or 2 naming the registration that failed, so
            // the code below can roll back in one place.
            return (schedule ? S("Errore inserimento Movimento in FSCAD")
                             : S("Errore inserimento Movimento ")) +
                   QString::number(n) + S(" ") + e.message();
        }
        return QString();
    };
    QString error = write(first, 1);
    // The second insert is tried only when the first succeeded, and the first error is the one
    // reported.
    if (error.isEmpty()) error = write(second, 2);
    if (!error.isEmpty()) {
        scope.rollback();
        return error;
    }
    return scope.commit();
}

} // namespace quarvo
