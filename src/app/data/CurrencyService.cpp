/*
 * Holds the firm's currency in one process-wide record and does the money arithmetic that depends
 * on it: decimals, rounding, exchange rates, amounts in words and article prices.
 * InitCompanyCurrency has to run first, then LoadCurrencyDecimals; CheckInit complains otherwise.
 * Reads go through readOne, which turns a database error into a message and "no row", and the
 * callers then continue with fall-back values. Rounding by currency takes its decimals from
 * GetDecimals and ends in RoundTo, and the conversions and prices build on that. Prices of a lira
 * firm take a separate path that yields whole list prices.
 */
#include "app/data/CurrencyService.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/PriceLine.h"
#include "app/db/ExactFraction.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"

#include <optional>

namespace quarvo {

namespace {

// The fixed base is already dropped on this day itself: GetValutaBase tests day >= kBaseLastDay,
// so 30/12/1998 is the last day that keeps it.
const QDate kBaseLastDay(1998, 12, 31);
// Passed as the exact day it means "none", because GetCambio uses an exact day only when it is
// later than this one.
const QDate kNoExactDay = BlankDate();
// As a limit day it lies beyond real rates, so the newest rate on file is chosen.
const QDate kFarLimitDay(4999, 12, 31);

// Stays two below the largest scale because RoundTo cuts at n + 1 decimals before it rounds, and
// that must still be a valid scale.
int clampDecimals(int n) {
    return n < 0 ? 0 : (n > Decimal::MaxScale - 2 ? Decimal::MaxScale - 2 : n);
}

// 1 + markup / 100, kept at 10 decimals so that products with prices stay in range.
Decimal markupFactor(const Decimal& markup) {
    // A markup of 25 gives 1.25.
    return Decimal(1) + Decimal::divide(markup, Decimal(100), 10);
}

// Added before a cut to the whole part, it rounds positive amounts half up: 152.5 becomes 153,
// 152.4 becomes 152.
const Decimal kHalf = Decimal::fromUnits(5, 1);

} // namespace

// Built on the first call and shared by the whole process; the reference lets InitCompanyCurrency
// and LoadCurrencyDecimals write into it.
CompanyCurrencyValues& CompanyCurrency() {
    static CompanyCurrencyValues values;
    return values;
}

// Call it after InitCompanyCurrency: a blank currency is resolved to the firm's, which must be
// known by then.
void LoadCurrencyDecimals(DataModule& dm, const QString& currency) {
    CurrencyService service(dm);
    CompanyCurrency().TotalDecimals = service.GetDecimals(currency, QStringLiteral("T"));
    CompanyCurrency().UnitDecimals = service.GetDecimals(currency, QStringLiteral("U"));
}

Decimal MultiplyRounded(int n, const QString& mode, const Decimal& a, const Decimal& b) {
    if (a.isZero()) return Decimal(0);
    n = clampDecimals(n);
    // The exact product, rounded once: half up (-0.26 gives -0.3, -0.25 gives -0.2) or cut.
    const ExactFraction p = ExactFraction(a) * b;
    // Any mode other than a capital "E" cuts, an empty one included.
    const Rounding rounding = mode.trimmed() == QLatin1String("E") ? Rounding::HalfUp : Rounding::TowardZero;
    if (auto r = p.rounded(n, rounding)) return *r;
    // Beyond 64 bits at n decimals: a product with no more decimals is already rounded (large
    // lire).
    if (auto whole = p.exact(); whole && whole->scale() <= n) return *whole;
    // Reached only when the result fits in neither form, so callers with very large factors must
    // expect this exception.
    throw DecimalError("Decimal overflow in multiplication");
}

Decimal GrossFromNet3Discounts(const Decimal& net, const Decimal& d1, const Decimal& d2, const Decimal& d3,
                               int decimals) {
    // The three factors are combined as an exact fraction, so no rounding creeps in between the
    // discounts. Net 81 with discounts 10, 10 and 0 divides by 0.81 and gives 100.
    const ExactFraction factors =
        ExactFraction::lessPercent(d1) * ExactFraction::lessPercent(d2) * ExactFraction::lessPercent(d3);
    if (factors.isZero()) return Decimal(0);
    return (ExactFraction(net) / factors).round(clampDecimals(decimals));
}

bool BothZero(const Decimal& a, const Decimal& b) {
    return a.isZero() && b.isZero();
}
bool ExactlyOneZero(const Decimal& a, const Decimal& b) {
    return a.isZero() != b.isZero();
}
bool BothEmpty(const QString& a, const QString& b) {
    return a.isEmpty() && b.isEmpty();
}

Decimal ApplyPriceStep(const Decimal& price, const Decimal& step) {
    // A price equal to or below the step is returned unchanged, and the zero test also keeps the
    // division below from dividing by 0.
    if (step.isZero() || !(step < price)) return price;
    // Adding 0.9 before the cut is what forgives a small excess. With step 0.50, price 12.34 gives
    // 24.68 + 0.9, cut to 25, so 12.50; price 12.04 gives 24.08 + 0.9, cut to 24, so 12.00.
    Decimal steps = (price / step + Decimal::fromUnits(9, 1)).truncate(0);
    return steps * step;
}

// ---- reads ----

std::optional<db::Row> CurrencyService::readOne(const QString& sql, const db::Params& params) {
    // Only db::DbError is turned into "no row"; another exception passes through to the caller.
    try {
        return ReadLookup(dm_, sql, params);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return std::nullopt;
    }
}

// FTBKX keeps several small tables in one, told apart by tx_tabella. Here "VALUT" rows give the
// decimals in tx_integer and "VEURO" rows give the euro base in tx_float.
std::optional<db::Row> CurrencyService::readTableRow(const QString& table, const QString& code) {
    return readOne(
        QStringLiteral("select tx_integer, tx_float from ftbkx where tx_tabella = ? and tx_codice = ?"),
        {table.trimmed(), code.trimmed()});
}

// ---- firm currency and decimals ----

void CurrencyService::InitCompanyCurrency(int firmCode) {
    CompanyCurrencyValues& c = CompanyCurrency();
    // Set before the reads and whatever they find: the flag says that initialisation has run, not
    // that the currency rows exist.
    c.CurrencyInitialised = true;
    c.ValutaDitta = GetValutaDitta(firmCode);
    const QString code = c.ValutaDitta.trimmed();
    auto base = readTableRow(QStringLiteral("VEURO"), code);
    if (!base) {
        Messages::info(QStringLiteral("Valuta ditta non inizializzata !!"));
        // A base of 0 makes GetValutaBase answer 0 for every existing currency, so no fixed base
        // is applied.
        c.CompanyEuroBase = Decimal(0);
    } else {
        c.CompanyEuroBase = base->decimal(QStringLiteral("tx_float"));
    }
    // Only the presence of the row matters here. This is the one notice about the firm's own
    // currency, since GetDecimals stays silent about it.
    if (!readTableRow(QStringLiteral("VALUT"), code))
        Messages::info(QStringLiteral("Nessun record selezionato con \"") + code + QStringLiteral("\""));
}

// It only shows the message; the calling routine goes on with the values as they are.
void CurrencyService::CheckInit() {
    if (!CompanyCurrency().CurrencyInitialised)
        Messages::error(QStringLiteral("Errore interno cambixval 00001"));
}

QString CurrencyService::GetValutaDitta(int firmCode) {
    auto row = readOne(QStringLiteral("select valuta from fditt where codditta = ?"), {firmCode});
    if (!row) return QStringLiteral(" ");
    return row->text(QStringLiteral("valuta"));
}

int CurrencyService::GetDecimals(const QString& currency, const QString& kind) {
    CheckInit();
    const QString k = kind.trimmed();
    // A digit is an explicit number of decimals and needs no table: "3" answers 3. Only the first
    // character counts, and the empty test must come first because at(0) needs one.
    if (!k.isEmpty() && k.at(0) >= QLatin1Char('0') && k.at(0) <= QLatin1Char('6'))
        return k.at(0).digitValue();
    const QString code = DocumentCurrency(currency);
    auto row = readTableRow(QStringLiteral("VALUT"), code);
    if (!row) {
        // The firm's own currency missing (or none) was told once at start-up: a roll-up over
        // many articles would otherwise show it once per price.
        if (!code.isEmpty() && code != ValutaDitta().trimmed()) Messages::error(UnknownCurrencyText(code));
        return 0;
    }
    int decimals = static_cast<int>(row->integer(QStringLiteral("tx_integer")));
    // Totals have 2 decimals in any currency that has decimals at all: a row with 5 answers 5 for
    // "U" and 2 for "T", while a row with 0 answers 0 for both.
    if (decimals > 0 && k == QLatin1String("T")) return 2;
    return decimals;
}

QString CurrencyService::DocumentCurrency(const QString& currency) {
    const QString code = currency.trimmed();
    return code.isEmpty() ? ValutaDitta().trimmed() : code;
}

// A failed read also answers false, after its message.
bool CurrencyService::CurrencyExists(const QString& currency) {
    return readTableRow(QStringLiteral("VALUT"), currency).has_value();
}

QString CurrencyService::UnknownCurrencyText(const QString& currency) {
    return QStringLiteral("La valuta \"") + currency.trimmed() +
           QStringLiteral("\" non esiste nella tabella delle valute.");
}

// ---- rounding ----

Decimal CurrencyService::RoundTo(int n, const Decimal& value) {
    CheckInit();
    n = clampDecimals(n);
    // A value with no more decimals is already rounded (and is not widened to n + 1 first).
    if (value.scale() <= n) return value.round(n);
    // Digits beyond one more decimal are cut first: 1.2349 gives 1.23 at 2 decimals.
    return value.truncate(n + 1).round(n);
}

Decimal CurrencyService::RoundCurrency(const QString& currency, const QString& kind, const Decimal& value) {
    // The decimals are looked up at each call, so a currency missing from the table rounds to
    // whole units.
    CheckInit();
    return RoundTo(GetDecimals(currency, kind), value);
}

Decimal CurrencyService::TruncToInteger(const Decimal& value) {
    return value.truncate(0);
}

Decimal CurrencyService::TruncDecimals(int n, const Decimal& value) {
    return value.truncate(n >= 1 && n <= 6 ? n : 0);
}

// ---- rates and conversion ----

qint64 CurrencyService::GetValutaBase(const QString& currency, const QDate& day) {
    CheckInit();
    const QString code = currency.trimmed();
    auto row = readTableRow(QStringLiteral("VEURO"), code);
    if (!row) {
        Messages::info(QStringLiteral("ATTENZIONE: La valuta ") + code + QStringLiteral(" non esiste !"));
        // -1 is kept for "no such currency", so that GetCambio can tell it from 0, a currency
        // without a fixed base.
        return -1;
    }
    qint64 base = 0;
    const QVariant& v = row->value(QStringLiteral("tx_float"));
    // Text that is not a number is caught here and reported, leaving the base at 0 instead of
    // being read as a decimal.
    if (v.metaType().id() == QMetaType::QString && !Decimal::parse(v.toString())) {
        Messages::info(
            QStringLiteral("Attenzione la valuta ") + code + QStringLiteral(" non ha base definita in") +
            QStringLiteral("FTBKX assunto 0\r\nChiudere l'applicazione e contattare l'assistenza"));
    } else {
        base = row->decimal(QStringLiteral("tx_float")).toInt64();
    }
    // A fixed base applies only before the euro, and only for a firm whose currency has one.
    if (!(CompanyCurrency().CompanyEuroBase > Decimal(0)) || day >= kBaseLastDay) base = 0;
    return base;
}

Decimal CurrencyService::GetCambio(const QString& currency, const QDate& limitDay, const QDate& exactDay) {
    CheckInit();
    const QString code = currency.trimmed();
    Decimal rate;
    // The base only decides how the rate is searched; it is not itself returned as the rate.
    qint64 base = GetValutaBase(code, limitDay);
    if (base == -1) {
        rate = Decimal(0);
    } else if (base == 0 && exactDay > kNoExactDay) {
        auto row = readOne(QStringLiteral("select cambio from fcamb where cod_valuta = ? and data = ?"),
                           {code, exactDay});
        if (!row) {
            Messages::info(QStringLiteral("Nessun cambio disponibile per valuta/giorno"));
        } else {
            rate = row->decimal(QStringLiteral("cambio"));
        }
    } else {
        // Two steps: first the latest day with a rate, then the rate of that day. max() always
        // returns a row, so a currency without rates shows up as NULL, not as a missing row.
        auto last =
            readOne(QStringLiteral("select max(data) as data from fcamb where cod_valuta = ? and data <= ?"),
                    {code, limitDay});
        if (!last || last->isNull(QStringLiteral("data"))) {
            Messages::info(QStringLiteral("Non esiste i valori di cambio per la valuta richiesta !"));
        } else {
            auto row = readOne(QStringLiteral("select cambio from fcamb where cod_valuta = ? and data = ?"),
                               {code, last->value(QStringLiteral("data"))});
            if (row) rate = row->decimal(QStringLiteral("cambio"));
        }
    }
    // Every failed branch above ends here with a rate of 0. Replacing it with 1 keeps ToEuro from
    // dividing by 0 and leaves the amount unconverted.
    if (rate.isZero()) {
        Messages::info(QStringLiteral("Cambio=0  oppure Cambio = NULL"));
        rate = Decimal(1);
    }
    return rate;
}

Decimal CurrencyService::ToEuro(const QString& currency, const QString& kind, const Decimal& rate,
                                const Decimal& amount) {
    CheckInit();
    // Only a rate of 0 causes a lookup; a caller that already has the document's rate passes it
    // and no rate is read.
    Decimal r = rate.isZero() ? GetCambio(currency, kFarLimitDay, kNoExactDay) : rate;
    return RoundCurrency(EuroCode, kind, amount / r);
}

Decimal CurrencyService::FromEuro(const QString& currency, const QString& kind, const Decimal& rate,
                                  const Decimal& amount) {
    CheckInit();
    Decimal r = rate.isZero() ? GetCambio(currency, kFarLimitDay, kNoExactDay) : rate;
    // Rounded by the decimals of the target currency, where ToEuro uses those of "EU".
    return RoundCurrency(currency, kind, amount * r);
}

// ---- amounts in words ----

QString CurrencyService::AmountInWordsEuro(const Decimal& amount) {
    // toInt64 drops the fraction, which is handled separately below: 12.05 splits into 12 and
    // 0.05.
    const std::int64_t whole = amount.toInt64();
    QString text = NumberToWordsIt(whole).trimmed() + QStringLiteral("EURO");
    // The cents as a number, two digits at least ("/05"); a finer fraction keeps its decimals.
    Decimal fraction = (amount - Decimal(static_cast<long long>(whole))).abs();
    Decimal cents;
    if (!fraction.isZero())
        cents = RoundCurrency(ValutaDitta(), QStringLiteral("U"), fraction * Decimal(100)).normalized();
    if (cents.isZero()) return text + QStringLiteral("/00");
    QString digits = cents.toString();
    if (cents < Decimal(10)) digits.prepend(QLatin1Char('0'));
    return text + QLatin1Char('/') + digits;
}

// ---- discounts and prices ----

Decimal CurrencyService::ApplyFiveDiscounts(int n, const Decimal& value, const Decimal& d1, const Decimal& d2,
                                            const Decimal& d3, const Decimal& d4, const Decimal& d5) {
    CheckInit();
    return PriceLine(Decimal(1), value, {d1, d2, d3, d4, d5}, SupplierNetRule(n)).net;
}

bool CurrencyService::isLira() const {
    // Trimmed because ValutaDitta keeps the text as it was read from the table, which may carry
    // blanks.
    return ValutaDitta().trimmed() == LiraCode;
}

void CurrencyService::pricesFromMarkup(const Decimal& cost, const Decimal& extra, const Decimal& markup,
                                       const Decimal& step, const Decimal& factor, Decimal& markedUp,
                                       Decimal& list) {
    const QString u = QStringLiteral("U");
    if (isLira()) {
        // In lire the marked-up price keeps its decimals and only the list price becomes whole.
        // Cost 100, markup 25, extra 2 and factor 1.2 give 127 and 152.4, cut to 152; a step of 50
        // then brings it to 150.
        markedUp = cost * markupFactor(markup) + extra;
        list = ApplyPriceStep((markedUp * factor + kHalf).truncate(0), step);
    } else {
        markedUp = RoundCurrency(ValutaDitta(), u, cost * markupFactor(markup) + extra);
        // Rounded before the step, so the step works on a real price, and again after it, because
        // the step may have more decimals than the currency.
        list = RoundCurrency(ValutaDitta(), u,
                             ApplyPriceStep(RoundCurrency(ValutaDitta(), u, markedUp * factor), step));
    }
}

Decimal CurrencyService::netFromList(const Decimal& list, const Decimal& factor) {
    // Without a usable VAT factor there is no net price to derive, and the division must not run.
    if (factor.isZero()) return Decimal(0);
    if (isLira()) return (list / factor + kHalf).truncate(0);
    return RoundCurrency(ValutaDitta(), QStringLiteral("U"), list / factor);
}

void CurrencyService::RecalcPrices(Decimal& cost, Decimal& listPrice, Decimal& netPrice, Decimal& step,
                                   Decimal& extraCost, Decimal& markup, Decimal& markedUpPrice,
                                   const Decimal& vatFactor) {
    // The setting decides which side leads: the markup sets the prices, or the net price sets the
    // markup.
    if (Settings().CalcPrezzoDaRicarica)
        PriceFromMarkup(cost, listPrice, netPrice, step, extraCost, markup, markedUpPrice, vatFactor);
    else
        MarkupFromListPrice(cost, listPrice, netPrice, step, extraCost, markup, markedUpPrice, vatFactor);
}

void CurrencyService::PriceFromMarkup(Decimal& cost, Decimal& listPrice, Decimal& netPrice, Decimal& step,
                                      Decimal& extraCost, Decimal& markup, Decimal& markedUpPrice,
                                      const Decimal& vatFactor) {
    if (isLira()) {
        markedUpPrice = cost * markupFactor(markup) + extraCost;
        listPrice = (markedUpPrice * vatFactor + kHalf).truncate(0);
        // The step is applied only in this lira branch; in other currencies this method leaves the
        // list price at its plain rounding.
        if (!step.isZero() && step < listPrice) listPrice = RoundTo(2, ApplyPriceStep(listPrice, step));
    } else {
        const QString u = QStringLiteral("U");
        markedUpPrice = RoundCurrency(ValutaDitta(), u, cost * markupFactor(markup) + extraCost);
        listPrice = RoundCurrency(ValutaDitta(), u, markedUpPrice * vatFactor);
    }
    // Derived back from the final list price, not from the marked-up price, so that net and list
    // price stay in line after the rounding.
    netPrice = netFromList(listPrice, vatFactor);
}

void CurrencyService::MarkupFromListPrice(Decimal& cost, Decimal& listPrice, Decimal& netPrice,
                                          Decimal& /*step*/, Decimal& extraCost, Decimal& markup,
                                          Decimal& markedUpPrice, const Decimal& vatFactor) {
    const QString u = QStringLiteral("U");
    // The net price is the input here. It is rounded first, so the marked-up price, the list price
    // and the markup all start from the same figure.
    netPrice = RoundCurrency(ValutaDitta(), u, netPrice);
    markedUpPrice = netPrice;
    listPrice = RoundCurrency(ValutaDitta(), u, netPrice * vatFactor);
    // Without a cost there is no markup to compute: it is left as it was.
    if (!cost.isZero())
        markup = (((markedUpPrice - extraCost) / cost - Decimal(1)) * Decimal(100)).normalized();
}

bool CurrencyService::MarkupFromGrossPrice(Decimal& cost, Decimal& listPrice, Decimal& netPrice,
                                           Decimal& step, Decimal& extraCost, Decimal& markup,
                                           Decimal& markedUpPrice, const Decimal& vatFactor) {
    const Decimal keptCost = cost, keptList = listPrice, keptMarkup = markup, keptExtra = extraCost,
                  keptStep = step;
    const bool lira = isLira();
    // The wanted price is brought to the same form as the computed ones, because the search below
    // tests for equality.
    const Decimal target =
        lira ? listPrice.truncate(0) : RoundCurrency(ValutaDitta(), QStringLiteral("U"), listPrice);
    auto compared = [&](const Decimal& list) { return lira ? list.truncate(0) : list; };

    bool ok = true;
    Decimal mu, list;
    pricesFromMarkup(cost, extraCost, markup, step, vatFactor, mu, list);
    // The present markup already gives this price, so it is kept exactly as it is and no search is
    // made.
    if (compared(list) == target) {
        markedUpPrice = mu;
        listPrice = list;
    } else {
        // Bisection over the markup; the list price grows with it.
        const Decimal eps = Decimal::fromUnits(1, 7);
        // Markups from 0 to 100000 percent are searched, so a list price below the one for a
        // markup of 0 cannot be reached.
        Decimal low(0), high(100000), m;
        for (;;) {
            m = Decimal::divide(low + high, Decimal(2), 10);
            pricesFromMarkup(cost, extraCost, m, step, vatFactor, mu, list);
            const Decimal got = compared(list);
            if (got == target) break;
            // Moving the bound past m by eps makes the interval shrink at every turn, so the loop
            // ends with low > high after some 40 halvings when no markup fits.
            if (target < got)
                high = m - eps;
            else
                low = m + eps;
            if (low > high) break;
        }
        // A miss leaves the loop only through low > high, so an interval that is still valid means
        // the price was matched.
        if (low <= high) {
            // Rounds the markup half up to one decimal: 23.46 gives 234.6 + 0.5, cut to 235, so
            // 23.5.
            markup = Decimal::divide((m * Decimal(10) + kHalf).truncate(0), Decimal(10), 1);
            Messages::info(QStringLiteral("Perc. ricarica ricalcolata dal prezzo di listino !"));
        } else {
            Messages::info(QStringLiteral("Ricalcolo dal listino impossibile !"));
            cost = keptCost;
            listPrice = keptList;
            markup = keptMarkup;
            extraCost = keptExtra;
            step = keptStep;
            markedUpPrice = Decimal(0);
            netPrice = Decimal(0);
            ok = false;
        }
        // The prices are computed again from the markup as it now stands, so that markup,
        // marked-up price and list price agree with each other.
        pricesFromMarkup(cost, extraCost, markup, step, vatFactor, markedUpPrice, listPrice);
    }
    netPrice = netFromList(listPrice, vatFactor);
    return ok;
}

} // namespace quarvo
