/*
 * Reads payment terms, splits a document total into dated instalments, and checks and stores the
 * terms themselves. The public calculations all end in compute, which steps a WorkDate from one
 * instalment to the next, takes each percentage of the base and puts the rounding difference on
 * the first instalment. CalcScadenze then maps the finished dates through the diversions if asked.
 * Failure texts are left in the shared string behind ScadenzeErrorText, so a caller looks at `ok`
 * first and at the text only after a failure.
 */
#include "partners/PaymentTerms.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "partners/DueDateDiversions.h"

#include <exception>

namespace quarvo {

namespace {

const QString SelectTerm = QStringLiteral("select * from FPAGA where C_PAGAMENTO = ?");

// The working date of the computation, moved a day or a month at a time.
struct WorkDate {
    // Plain numbers and not a QDate, because `day` may for a moment exceed the length of the month
    // while a step is under way.
    int year;
    int month;
    int day;

    static WorkDate of(const QDate& d) { return {d.year(), d.month(), d.day()}; }
    QDate toDate() const { return QDate(year, month, day); }
    int monthLength() const { return DaysInMonth(year, month); }
    // Leaves the day alone, so 31 January becomes 31 February. Each caller sets or limits the day
    // itself.
    void nextMonth() {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    void addDays(int n) {
        // Counts one day at a time across month ends: 28 February 2023 plus 2 goes to 1 March,
        // then to 2 March. Zero or a negative number moves nothing.
        for (int i = 0; i < n; ++i) {
            if (day == monthLength()) {
                day = 1;
                nextMonth();
            } else {
                ++day;
            }
        }
    }
    void endOfMonth() { day = monthLength(); }
    // The last day stays the last day; a day past the new month's end becomes its last day.
    void addMonth() {
        // Must be read before the month changes. From 31 January the day becomes 28 in a common
        // year, and the next step goes to 31 March, not to the 28th.
        const bool wasLast = day == monthLength();
        nextMonth();
        if (wasLast || day > monthLength()) day = monthLength();
    }
};

// The first character of a type column; an empty column reads as one blank.
QString typeOf(const QString& column) {
    // The blank matches no known type, so an empty column ends in the unknown-type error, where
    // the blank follows the text.
    return column.isEmpty() ? QStringLiteral(" ") : column.left(1);
}

// 1..28, or nullopt.
std::optional<int> fixedDayOf(const QString& text) {
    bool ok = false;
    // The whole text must be a number: "05" gives 5, while "5A" and an empty text give nullopt.
    const int day = text.trimmed().toInt(&ok);
    if (!ok || day < 1 || day > 28) return std::nullopt;
    return day;
}

// Moves `work` by one instalment of type `type` and `days`; the instalment's due date, or
// nullopt for an unknown type.
std::optional<QDate> typeStep(WorkDate& work, const QString& type, int days, int fixedDay) {
    // `work` keeps its new position for the next call, so days count from the previous instalment.
    // With 30 and 30 from 1 January 2023 the dates are 31 January and 2 March.
    if (type == QLatin1String("+")) {
        work.addDays(days);
        return work.toDate();
    }
    if (type == QLatin1String("F")) {
        work.endOfMonth();
        // Days count in blocks of 30 and a part block counts as a whole one: 45 makes two passes.
        // From 15 January 2023 with 30 days, the date goes to 31 January, 1 February and then 28
        // February.
        for (int gg = days; gg > 0; gg -= 30) {
            work.addDays(1);
            work.endOfMonth();
        }
        return work.toDate();
    }
    if (type == QLatin1String("R") || type == QLatin1String("G")) {
        for (int gg = days; gg > 0; gg -= 30)
            work.addMonth();
        if (type == QLatin1String("R")) return work.toDate();
        // The due date is set on a copy, one month further on, so the fixed day does not shift
        // later instalments. From 15 January with 30 days and fixed day 10, `work` is 15 February
        // and the instalment falls on 10 March.
        WorkDate due = work;
        due.addMonth();
        due.day = fixedDay;
        return due.toDate();
    }
    return std::nullopt;
}

// `i` counts instalments from 1 to 6. compute refuses terms with more before the first call, which
// keeps the index inside the array.
int daysOf(const records::TFPAGARecord& t, int i) {
    const int gg[] = {t.GG1, t.GG2, t.GG3, t.GG4, t.GG5, t.GG6};
    return gg[i - 1];
}

// Same numbering as daysOf, so pair i gives the days and the percentage of the same instalment.
Decimal percentOf(const records::TFPAGARecord& t, int i) {
    const Decimal p[] = {t.P1, t.P2, t.P3, t.P4, t.P5, t.P6};
    return p[i - 1];
}

// Steps 2-7 of the computation; `shown` tells whether the term's own faults are shown.
ScadenzeResult compute(DataModule& dm, const QString& code, const records::TFPAGARecord& term,
                       const QDate& documentDate, const Decimal& totalIn, bool vatInFirst, const Decimal& vat,
                       const Decimal& taxable, bool shown) {
    ScadenzeResult result;
    // Stores the text in every case and shows it only when asked. The result it returns may
    // already hold earlier instalments, so `ok` is what tells whether the list is complete.
    auto fail = [&](const QString& text, bool show) {
        ScadenzeErrorText() = text;
        if (show) Messages::error(text);
        return result;
    };
    // At least one instalment is needed, because the correction after the loop takes the front of
    // the list.
    if (term.N_RATE <= 0)
        return fail(QStringLiteral("COD.PAGAM:") + code + QStringLiteral(" RATE A 0!"), shown);
    // A term has six day and percentage pairs: more instalments cannot be computed.
    if (term.N_RATE > MaxInstalments)
        return fail(QStringLiteral("COD.PAGAM:") + code + QStringLiteral(" RATE OLTRE 6!"), shown);

    CurrencyService currency(dm);
    const int decimals = TotalDecimals();
    auto R = [&](const Decimal& x) { return currency.RoundTo(decimals, x); };
    const Decimal hundred(100);
    // Rounded first, so that the final comparison sets two amounts with the same decimals against
    // each other.
    const Decimal total = R(totalIn);
    // With VAT in the first instalment the percentages apply to the taxable amount alone, and the
    // VAT is added whole after the loop.
    const Decimal base = vatInFirst ? taxable : total;
    Decimal later(0);
    WorkDate work = WorkDate::of(documentDate);

    for (int i = 1; i <= term.N_RATE; ++i) {
        const QString type = typeOf(i == 1 ? term.PRIMARATA_F_R : term.SUCCESSIVE_F_R);
        const QString prefix = i == 1 ? QStringLiteral("COD.PAGAM:") : QStringLiteral("ERRORE:COD.PAGAM:");
        int fixedDay = 1;
        if (type == QLatin1String("G")) {
            // Day 29 and later would make no date in some months.
            const auto day = fixedDayOf(term.GG_FISSO);
            // This fault and the unknown type below only leave their text in ScadenzeErrorText; no
            // message appears, whatever `shown` says.
            if (!day) return fail(prefix + code + QStringLiteral(" GG FISSO:") + term.GG_FISSO, false);
            fixedDay = *day;
        }
        // The first instalment starts from the document date, and each later one from where the
        // previous step left `work`.
        const auto due = typeStep(work, type, daysOf(term, i), fixedDay);
        if (!due) return fail(prefix + code + QStringLiteral(" TIPO RATEAZ.:") + type, false);
        // Each amount is rounded by itself, so their sum can miss the total by a few units of the
        // last decimal.
        const Decimal amount = R(Decimal::divide(base * percentOf(term, i), hundred, 10));
        result.rate.Rate.push_back({*due, amount});
        // Sums the instalments after the first, which is left out because it still takes the VAT
        // and the difference.
        if (i > 1) later = R(later + amount);
    }

    // The reference is taken after the last push_back; taken earlier, it could be left dangling
    // when the vector grows.
    Decimal& first = result.rate.Rate.front().Importo;
    // Total 122, taxable 100, VAT 22 and two halves give 50 + 22 = 72 first and 50 later.
    if (vatInFirst) first = R(first + vat);
    const Decimal sum = R(later + first);
    // Three instalments of 33.33 % on 100.00 make 99.99 at two decimals, so the first becomes
    // 100.00 - 99.99 + 33.33 = 33.34. Percentages that do not add up to 100 are evened out here in
    // the same way.
    if (sum != total) first = R(total - sum + first);
    result.ok = true;
    return result;
}

// Trims both ends and does not cut the text to a length.
QString shortText(const QString& s) {
    return s.trimmed();
}

} // namespace

// One string for the whole program, returned by reference so that compute can write to it. A
// successful calculation does not clear it, so it may still hold an older failure.
QString& ScadenzeErrorText() {
    static QString text;
    return text;
}

// Lets errors through to the caller, so that a failed read can be told from an unknown code, which
// answers nullopt.
std::optional<records::TFPAGARecord> ReadPagamento(DataModule& dm, const QString& code) {
    const auto row = ReadLookup(dm, SelectTerm, {code});
    if (!row) return std::nullopt;
    records::TFPAGARecord rec;
    records::ReadFPAGARecord(*row, rec);
    return rec;
}

// The form for callers that need no distinction: an error is shown and then looks like a missing
// term. CalcScadenze therefore adds its own "NON TROVATO" message after it.
std::optional<records::TFPAGARecord> GetPagamento(DataModule& dm, const QString& code) {
    try {
        return ReadPagamento(dm, code);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<PaymentDescription> GetDescrPagamento(DataModule& dm, const QString& code) {
    const auto term = GetPagamento(dm, code);
    if (!term) return std::nullopt;
    // The flag marks a bank transfer, by the same test on "B" that the card save uses for its
    // warning.
    return PaymentDescription{term->D_PAGAMENTO, term->RIMESSA_DIRETTA.trimmed() == QLatin1String("B")};
}

std::optional<Decimal> GetPSconto(DataModule& dm, const QString& code) {
    const auto term = GetPagamento(dm, code);
    if (!term) return std::nullopt;
    return term->PSCONTO;
}

// Works on the record passed in and does not read FPAGA, so the values may differ from the stored
// ones. Faults are left in ScadenzeErrorText without a message, and no diversions are applied.
ScadenzeResult CalcScadenzeCorrente(DataModule& dm, const records::TFPAGARecord& term,
                                    const QDate& documentDate, const Decimal& total, const Decimal& vat,
                                    const Decimal& taxable) {
    return compute(dm, term.C_PAGAMENTO.trimmed(), term, documentDate, total,
                   term.SCARICO_IVA.trimmed() == QLatin1String("S"), vat, taxable, false);
}

ScadenzeResult CalcScadenze(DataModule& dm, const QString& code, bool applyDiversions,
                            const QDate& documentDate, const Decimal& total, bool vatInFirst,
                            const Decimal& vat, const Decimal& taxable) {
    const auto term = GetPagamento(dm, code);
    if (!term) {
        // The text is stored as well as shown, so a caller that reads ScadenzeErrorText finds the
        // same reason.
        ScadenzeErrorText() = QStringLiteral("COD.PAGAM:") + code + QStringLiteral(" NON TROVATO");
        Messages::error(ScadenzeErrorText());
        return {};
    }
    ScadenzeResult result = compute(dm, code, *term, documentDate, total, vatInFirst, vat, taxable, true);
    if (!result.ok || !applyDiversions) return result;
    // Only the final dates move; the steps between instalments were taken on the computed ones.
    for (Rata& r : result.rate.Rate) {
        // A date without a diversion answers nullopt and stays as computed.
        if (const auto mapped = MapScadenza(dm, r.DataScadenza)) r.DataScadenza = *mapped;
    }
    return result;
}

// Same calculation with the diversions always applied; note that vatInFirst stands before the date
// here and after the total in CalcScadenze.
ScadenzeResult ComputeScadenze(DataModule& dm, const QString& code, bool vatInFirst,
                               const QDate& documentDate, const Decimal& total, const Decimal& vat,
                               const Decimal& taxable) {
    return CalcScadenze(dm, code, true, documentDate, total, vatInFirst, vat, taxable);
}

ScadenzeResult ComputeScadenzeDaPagamento(DataModule& dm, const QString& code, const QDate& documentDate,
                                          const Decimal& total, const Decimal& vat, const Decimal& taxable) {
    const auto term = GetPagamento(dm, code);
    // An unknown code gives false here, and CalcScadenze then looks the code up again and reports
    // it.
    const bool vatInFirst = term && term->SCARICO_IVA.trimmed() == QLatin1String("S");
    return ComputeScadenze(dm, code, vatInFirst, documentDate, total, vat, taxable);
}

// Answers the first fault only, with the field to go to, so the order of the tests is the order in
// which the operator is led through the form. Text fields are trimmed before they are tested.
std::optional<FieldError> CheckPaymentTerm(const PaymentTermInput& in) {
    using F = PaymentTermField;
    const QString code = shortText(in.code);
    const QString bank = shortText(in.bank);
    const QString vatInFirst = shortText(in.vatInFirst);
    const QString bankReceipt = shortText(in.bankReceipt);
    const QString firstType = shortText(in.firstType);
    const QString laterType = shortText(in.laterType);
    const QString remittance = shortText(in.remittance);
    auto isSN = [](const QString& s) { return s == QLatin1String("S") || s == QLatin1String("N"); };

    if (code.isEmpty()) return FieldError{QStringLiteral("Codice pagamento mancante !"), F::Code};
    if (shortText(in.description).isEmpty())
        return FieldError{QStringLiteral("Descrizione mancante !"), F::Description};
    if (!isSN(bank)) return FieldError{QStringLiteral("Tramite banca errata (S/N) !"), F::Bank};
    if (!isSN(vatInFirst))
        return FieldError{QStringLiteral("Iva in prima rata errata. (S/N) !"), F::VatInFirst};
    bool ok = false;
    const int instalments = shortText(in.instalments).toInt(&ok);
    if (!ok) return FieldError{QStringLiteral("Errore conversione numero delle rate  !"), F::Instalments};
    // MaxInstalments is the same limit that compute applies, so a term accepted here is not
    // refused there for its number of instalments.
    if (instalments < 1 || instalments > MaxInstalments)
        return FieldError{QStringLiteral("Numero rate non esatto !"), F::Instalments};
    if (!isSN(bankReceipt)) return FieldError{QStringLiteral("RIBA errata (S/N/B) !"), F::BankReceipt};
    static const QStringList firstTypes{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("+"),
                                        QStringLiteral("F")};
    if (!firstTypes.contains(firstType))
        return FieldError{QStringLiteral("Cadenza prima rata mancante o errata (R/F/G/+) !"), F::FirstType};
    // One type "G" among the two is enough to require the fixed day, the first days and the first
    // percentage. For other types these three are not looked at.
    if (firstType == QLatin1String("G") || laterType == QLatin1String("G")) {
        const QString fixed = shortText(in.fixedDay);
        if (fixed.isEmpty()) return FieldError{QStringLiteral("Giorno fisso mancante (1-28) !"), F::FixedDay};
        // Uses the same function as compute, so both accept exactly the days 1 to 28.
        if (!fixedDayOf(fixed))
            return FieldError{QStringLiteral("Giorno fisso errato (1-28) !"), F::FixedDay};
        const int gg1 = shortText(in.gg1).toInt(&ok);
        if (!ok) return FieldError{QStringLiteral("GG prima scadenza errati (GG1) !"), F::Gg1};
        if (gg1 <= 0) return FieldError{QStringLiteral("Giorni prima scadenza richiesti !"), F::Gg1};
        const QString p1Text = shortText(in.p1);
        const auto p1 = ParseTypedNumber(p1Text);
        if (!p1)
            return FieldError{QStringLiteral("% prima scadenza richiesta (GG1):") + QStringLiteral("'") +
                                  p1Text + QStringLiteral("' is not a valid floating point value"),
                              F::P1};
        if (*p1 <= Decimal(0)) return FieldError{QStringLiteral("% prima scadenza richiesta !"), F::P1};
    }
    // At least one of the two must be "N". Bank receipt "S" with remittance "B" is refused, while
    // "S" with "N", or "N" with "B", passes. An empty remittance is not "N", so it is refused
    // beside a bank receipt.
    if (remittance != QLatin1String("N") && bankReceipt != QLatin1String("N"))
        return FieldError{QStringLiteral("Incongruenza RIBA/RIMESSA DIRETTA/BONIFICO !"), F::Remittance};
    return std::nullopt;
}

QString FirstTypeDescription(const QString& type) {
    const QString t = type.trimmed();
    if (t == QLatin1String("G")) return QStringLiteral("RATEALE GIORNO FISSO");
    if (t == QLatin1String("F")) return QStringLiteral("FINE MESE DATA FATTURA");
    if (t == QLatin1String("R")) return QStringLiteral("RATEALE DATA FATTURA");
    if (t == QLatin1String("+")) return QStringLiteral("A INCREMENTO GG");
    return {};
}

// Knows "G", "F" and "R" only; other codes, "+" among them, give an empty text.
QString LaterTypeDescription(const QString& type) {
    const QString t = type.trimmed();
    if (t == QLatin1String("G")) return QStringLiteral("RATEALI GIORNO FISSO");
    if (t == QLatin1String("F")) return QStringLiteral("FINE MESE DATA FATTURA");
    if (t == QLatin1String("R")) return QStringLiteral("RATEALI DATA FATTURA");
    return {};
}

QString RemittanceDescription(const QString& value) {
    const QString v = value.trimmed();
    if (v == QLatin1String("B")) return QStringLiteral("BONIFICO");
    if (v == QLatin1String("S")) return QStringLiteral("RIMESSA DIRETTA");
    if (v == QLatin1String("N")) return QStringLiteral("---------------");
    // An unknown value shows as twelve question marks between dashes, so it stands out from the
    // plain dashes of "N".
    return QStringLiteral("-") + QString(12, QLatin1Char('?')) + QStringLiteral("-");
}

namespace {

// Shared by the insert and the update. The key C_PAGAMENTO is left out, because the insert needs
// it first and the update needs it last, in the condition.
const QString TermColumns = QStringLiteral(
    "D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG1, P1, GG2, P2, GG3, P3, GG4, P4, GG5, P5, GG6, "
    "P6, "
    "TRAMITE_BANCA, RI_BA, GG_FISSO, RIMESSA_DIRETTA, PSCONTO, SCARICO_IVA, CN_PAGAMENTO, T_PAGAMENTO");

// The values of TermColumns in order.
db::Params termValues(const records::TFPAGARecord& t) {
    // There are 24 values for the 24 names, matched by position alone. A column added to one list
    // must be added at the same place in the other, or values go into the wrong columns.
    return {t.D_PAGAMENTO,
            t.PRIMARATA_F_R,
            t.SUCCESSIVE_F_R,
            t.N_RATE,
            t.GG1,
            dec(t.P1),
            t.GG2,
            dec(t.P2),
            t.GG3,
            dec(t.P3),
            t.GG4,
            dec(t.P4),
            t.GG5,
            dec(t.P5),
            t.GG6,
            dec(t.P6),
            t.TRAMITE_BANCA,
            t.RI_BA,
            t.GG_FISSO,
            t.RIMESSA_DIRETTA,
            dec(t.PSCONTO),
            t.SCARICO_IVA,
            t.CN_PAGAMENTO,
            t.T_PAGAMENTO};
}

} // namespace

QString InsertPagamento(DataModule& dm, const records::TFPAGARecord& term) {
    // The key goes first, as in the column list below.
    db::Params params{term.C_PAGAMENTO};
    for (QVariant& v : termValues(term))
        params.push_back(std::move(v));
    QStringList marks;
    // One mark for each parameter, 25 with the key, so the statement follows the length of the
    // value list.
    for (size_t i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    return dm.ExecSql(QStringLiteral("FPAGA"),
                      QStringLiteral("insert into FPAGA (C_PAGAMENTO, ") + TermColumns +
                          QStringLiteral(") values (") + marks.join(u',') + QStringLiteral(")"),
                      params);
}

QString UpdatePagamento(DataModule& dm, const records::TFPAGARecord& term) {
    db::Params params = termValues(term);
    // The key is added last because its mark stands in the where clause, after all the
    // assignments. It only finds the row, so a term's code cannot be changed here.
    params.push_back(term.C_PAGAMENTO);
    QStringList sets;
    // The names are split at the commas and trimmed, giving "D_PAGAMENTO = ?" and so on in the
    // order of termValues.
    for (const QString& c : TermColumns.split(u','))
        sets << c.trimmed() + QStringLiteral(" = ?");
    return dm.ExecSql(QStringLiteral("FPAGA"),
                      QStringLiteral("update FPAGA set ") + sets.join(u',') +
                          QStringLiteral(" where C_PAGAMENTO = ?"),
                      params);
}

int NextCnPagamento(DataModule& dm) {
    const auto row = dm.ReadOne(QStringLiteral("select max(CN_PAGAMENTO) as M from FPAGA"));
    // max over an empty table still answers one row, with NULL in it, so the null test is what
    // starts the numbering at 1.
    if (!row || row->isNull(QStringLiteral("M"))) return 1;
    // Continues from the highest number and does not fill gaps: 1, 2 and 5 give 6.
    return static_cast<int>(row->integer(QStringLiteral("M"))) + 1;
}

} // namespace quarvo
