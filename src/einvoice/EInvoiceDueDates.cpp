/*
 * Computes the instalments of an invoice, dates and amounts, from its payment term in FPAGA.
 * ComputeEInvoiceDueDates asks GetScaricoIva whether the VAT is kept apart; ComputeInstalments
 * then moves one DueDateState from instalment to instalment by the term's rules, takes a
 * percentage for each amount and puts the rounding rest on the first. RedirectDueDate finally
 * replaces dates that fall in a period of FDIROSCAD. Database errors do not leave these functions
 * as exceptions: they become an error text with false or nullopt.
 */
#include "einvoice/EInvoiceDueDates.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/db/DbError.h"
#include "app/shell/FirmData.h"
#include "app/util/Literal.h"

namespace quarvo {

namespace {

// Rounds amounts in the firm's currency. The constructor initialises the company currency if that
// has not happened yet, so one must be built before the first rounding.
class Rounder {
public:
    explicit Rounder(DataModule& dm) : cs_(dm) {
        if (!CompanyCurrency().CurrencyInitialised) cs_.InitCompanyCurrency(FirmCode);
    }
    Decimal operator()(const Decimal& v) { return cs_.RoundCurrency(ValutaDitta(), S("T"), v); }

private:
    CurrencyService cs_;
};

// One move of the rule `rule` over `days`; false for an unknown rule.
bool moveBy(DueDateState& s, QChar rule, int days) {
    switch (rule.unicode()) {
    case u'+':
        if (days > 0) s.AddDays(days);
        return true;
    case u'F':
        s.MoveToMonthEnd();
        // One more month end for each started 30 days: 60 days from 15 January give 31 January,
        // the end of February, then 31 March. 45 days also take two steps.
        for (int left = days; left > 0; left -= 30) {
            s.AddDays(1);
            s.MoveToMonthEnd();
        }
        return true;
    case u'G':
    case u'R':
        for (int left = days; left > 0; left -= 30)
            s.NextMonth();
        return true;
    default:
        return false;
    }
}

} // namespace

DueDateState DueDateState::of(const QDate& d) {
    DueDateState s;
    s.year = d.year();
    s.month = d.month();
    s.day = d.day();
    return s;
}

void DueDateState::SetFebruaryDays() {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    monthDays[1] = leap ? 29 : 28;
}

int DueDateState::lastDay() {
    // February is set again on each call because the year may have changed since the last one. The
    // month must be 1 to 12 as it indexes the table, so a state has to start from a valid date.
    SetFebruaryDays();
    return monthDays[static_cast<size_t>(month - 1)];
}

void DueDateState::MoveToMonthEnd() {
    day = lastDay();
}

void DueDateState::AddDays(int n) {
    for (int i = 0; i < n; ++i) {
        if (day < lastDay()) {
            ++day;
            continue;
        }
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

void DueDateState::NextMonth() {
    // A month end stays a month end: 31 January goes to 28 February and then to 31 March, not 28
    // March. Any other day is kept, or cut to the length of the new month.
    const bool wasLast = day >= lastDay();
    if (++month > 12) {
        month = 1;
        ++year;
    }
    const int last = lastDay();
    if (wasLast || day > last) day = last;
}

std::optional<bool> GetScaricoIva(DataModule& dm, const QString& code, QString& error) {
    error.clear();
    try {
        const auto row = ReadLookup(dm, S("select SCARICO_IVA from FPAGA where C_PAGAMENTO = ?"), {code});
        if (!row || row->isNull(S("SCARICO_IVA"))) {
            error = S("GET SCARICO IVA. ERRORE: valore x SCARICO IVA, codice:") + code + S(": non trovato");
            return std::nullopt;
        }
        return row->text(S("SCARICO_IVA")).trimmed().toUpper() == QLatin1String("S");
    } catch (const db::DbError& e) {
        error = S("GET SCARICO IVA. ERRORE:") + e.message();
        return std::nullopt;
    }
}

bool ComputeEInvoiceDueDates(DataModule& dm, const QString& code, TScadenzeFE& out, QString& error,
                             const QDate& date, const Decimal& total, const Decimal& vat,
                             const Decimal& taxable) {
    error.clear();
    const auto vatApart = GetScaricoIva(dm, code, error);
    if (!vatApart) return false;
    // ComputeInstalments takes the amounts as taxable, VAT, total, the reverse of this function's
    // order. All three are Decimal, so the compiler would not notice a swap.
    return ComputeInstalments(dm, true, code, *vatApart, out, error, taxable, vat, total, date);
}

bool ComputeInstalments(DataModule& dm, bool applyRedirections, const QString& code, bool vatApart,
                        TScadenzeFE& out, QString& error, const Decimal& taxable, const Decimal& vat,
                        const Decimal& total, const QDate& date) {
    out = TScadenzeFE{};
    error.clear();
    std::optional<db::Row> terms;
    try {
        terms = ReadLookup(dm, S("select * from FPAGA where C_PAGAMENTO = ?"), {code});
    } catch (const db::DbError& e) {
        error = S("CALCOLA SCADENZE1 - COD.PAGAM:") + code + S(": ") + e.message();
        return false;
    }
    if (!terms) {
        error = S("CALCOLA SCADENZE1 - COD.PAGAM:") + code + S(": NON TROVATO");
        return false;
    }
    const int count = static_cast<int>(terms->integer(S("N_RATE")));
    if (count <= 0) {
        error = S("CALCOLA SCADENZE1 - COD.PAGAM:") + code + S(" RATE A 0!");
        return false;
    }
    // The terms hold six day and percentage pairs.
    if (count > 6) {
        error = S("CALCOLA SCADENZE1 - COD.PAGAM:") + code + S(" RATE > 6!");
        return false;
    }
    const QString firstRule = terms->text(S("PRIMARATA_F_R"));
    const QString nextRule = terms->text(S("SUCCESSIVE_F_R"));
    const QString fixedDayText = terms->text(S("GG_FISSO")).trimmed();
    // An empty rule becomes a blank, which moveBy refuses, so a term without a rule fails instead
    // of leaving the date unmoved.
    const auto ruleChar = [](const QString& rule) { return rule.isEmpty() ? QChar(u' ') : rule.at(0); };
    const auto fixedDay = [&](DueDateState& s) -> bool {
        bool ok = false;
        const int d = fixedDayText.toInt(&ok);
        // The day must exist in the month reached: a fixed day of 31 fails in April and stops the
        // whole computation; it is not cut to 30.
        if (!ok || d < 1 || d > s.lastDay()) {
            error = S("CALCOLA SCADENZE1 - COD.PAGAM:") + code + S(" GIORNO FISSO:") + fixedDayText +
                    S(": non valido per il mese ") + QString::number(s.month) + S("/") +
                    QString::number(s.year);
            return false;
        }
        s.day = d;
        return true;
    };

    Rounder round(dm);
    DueDateState state = DueDateState::of(date);
    const Decimal roundedTotal = round(total);
    // With the VAT apart the percentages apply to the taxable amount alone, and the whole VAT
    // joins the first instalment further down.
    const Decimal base = vatApart ? taxable : roundedTotal;
    const auto share = [&](int n) {
        const Decimal percent = terms->decimal(S("P") + QString::number(n));
        return round(Decimal::divide(base * percent, Decimal(100), 6));
    };

    if (!moveBy(state, ruleChar(firstRule), static_cast<int>(terms->integer(S("GG1"))))) {
        error = S("CALCOLASCADENZE1 COD.PAGAM:") + code + S(": TIPO RATEAZ.:") + firstRule +
                S(": non riconosciuto.");
        return false;
    }
    out.NumRate = 1;
    // Rule G adds a month and then sets the fixed day: 10 January with GG1 30 and fixed day 15
    // gives 10 February, 10 March, then 15 March. The state itself changes here, so the next
    // instalment counts from this date.
    if (firstRule.trimmed() == QLatin1String("G")) {
        state.NextMonth();
        if (!fixedDay(state)) return false;
    }
    out.Rate[0] = {state.date(), share(1)};

    Decimal sum;
    for (int n = 2; n <= count; ++n) {
        // The state is not reset, so the days count from the previous step, not from the invoice
        // date: rule + with 30 and 30 from 10 January gives 9 February, then 11 March (10 in a
        // leap year).
        const int days = static_cast<int>(terms->integer(S("GG") + QString::number(n)));
        if (!moveBy(state, ruleChar(nextRule), days)) {
            error = S("CALCOLASCADENZE1 ERRORE:COD.PAGAM:") + code + S(" TIPO RATEAZ.:") + nextRule +
                    S(": non riconosciuto.");
            return false;
        }
        out.NumRate = n;
        QDate due = state.date();
        if (nextRule.trimmed() == QLatin1String("G")) {
            // The extra month and the fixed day go on a copy; on `state` they would add up with
            // each further instalment.
            DueDateState fixed = state;
            fixed.NextMonth();
            if (!fixedDay(fixed)) return false;
            due = fixed.date();
        }
        const Decimal amount = share(n);
        out.Rate[static_cast<size_t>(n - 1)] = {due, amount};
        sum = round(sum + amount);
    }
    if (vatApart) out.Rate[0].Importo = round(out.Rate[0].Importo + vat);
    sum = round(sum + out.Rate[0].Importo);
    // The first instalment takes the difference, so the amounts add up to the rounded total.
    // Rounding to cents, 100 in three parts of 33.33% gives 99.99, and the first becomes 100 -
    // 99.99 + 33.33 = 33.34.
    if (roundedTotal != sum) out.Rate[0].Importo = round(roundedTotal - sum + out.Rate[0].Importo);

    if (applyRedirections) {
        for (int i = 0; i < out.NumRate; ++i) {
            // A failed redirection is dropped on purpose of the result: the instalment keeps its
            // computed date and the function still succeeds.
            QString ignored;
            if (const auto moved =
                    RedirectDueDate(dm, out.Rate[static_cast<size_t>(i)].DataScadenza, ignored))
                out.Rate[static_cast<size_t>(i)].DataScadenza = *moved;
        }
    }
    return true;
}

std::optional<QDate> RedirectDueDate(DataModule& dm, const QDate& date, QString& error) {
    error.clear();
    // Month and day become one comparable number, 15 August being 815. A period has to lie within
    // one calendar year, since no key is between 1220 and 110.
    const int key = date.month() * 100 + date.day();
    std::optional<db::Row> rule;
    try {
        rule = ReadLookup(dm,
                          S("select first 1 * from FDIROSCAD where ? between (DS_DA_MM * 100 + DS_DA_GG) and "
                            "(DS_A_MM * 100 + DS_A_GG)"),
                          {key});
    } catch (const db::DbError& e) {
        error = S("DataDirottata: ") + e.message();
        return std::nullopt;
    }
    // No rule for the date gives nullopt with an empty `error`; a failure gives nullopt with a
    // text. Callers tell the two apart by `error`.
    if (!rule) return std::nullopt;
    const QDate moved(date.year() + static_cast<int>(rule->integer(S("DS_YY_INC"))),
                      static_cast<int>(rule->integer(S("DS_MM_DATA_DIR"))),
                      static_cast<int>(rule->integer(S("DS_GG_DATA_DIR"))));
    if (!moved.isValid()) {
        error = S("DataDirottata: Errore decodifica Data Sostitutiva Scadenza:") + S("data non valida");
        return std::nullopt;
    }
    return moved;
}

} // namespace quarvo
