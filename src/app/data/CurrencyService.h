#pragma once

#include "app/db/Database.h"
#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The firm's currency and its decimals: set once at start-up, read everywhere.
struct CompanyCurrencyValues {
    QString ValutaDitta;     // the firm's currency code
    Decimal CompanyEuroBase; // fixed base of the firm's currency towards the euro, 0 if none
    int UnitDecimals = 0;    // decimals of unit prices in the firm's currency
    int TotalDecimals = 0;   // decimals of totals in the firm's currency
    bool CurrencyInitialised = false;
};

CompanyCurrencyValues& CompanyCurrency();
inline const QString& ValutaDitta() {
    return CompanyCurrency().ValutaDitta;
}
inline int UnitDecimals() {
    return CompanyCurrency().UnitDecimals;
}
inline int TotalDecimals() {
    return CompanyCurrency().TotalDecimals;
}

// TotalDecimals from kind "T" and UnitDecimals from kind "U" of `currency`.
void LoadCurrencyDecimals(DataModule& dm, const QString& currency);

// a x b cut towards zero to n decimals, or with the trimmed mode "E" rounded half up (the
// largest multiple of 10^-n not above a x b + half a unit: 0.25 gives 0.3, -0.25 gives -0.2,
// -0.26 gives -0.3); 0 when a is 0.
Decimal MultiplyRounded(int n, const QString& mode, const Decimal& a, const Decimal& b);

// The amount that gives `net` after three cascaded percentage discounts, rounded once to
// `decimals` (half away from zero). A 100% discount has no gross amount: 0.
Decimal GrossFromNet3Discounts(const Decimal& net, const Decimal& d1, const Decimal& d2, const Decimal& d3,
                               int decimals);

bool BothZero(const Decimal& a, const Decimal& b);
bool ExactlyOneZero(const Decimal& a, const Decimal& b);
bool BothEmpty(const QString& a, const QString& b);

// The list-price step: when step is not 0 and below the price, the price goes up to the next
// multiple of the step, or down to the multiple it exceeds by less than a tenth of a step.
Decimal ApplyPriceStep(const Decimal& price, const Decimal& step);

// The currency service (TFFCAMXVAL): the firm's currency, decimals of each currency, exchange rates
// (FCAMB) and conversion to and from the base currency "EU", rounding, amounts in words and
// article prices from cost and markup. Missing rows give messages and fall-back values; no
// routine throws to its caller for them. It reads through the data module it is given.
class CurrencyService {
public:
    static inline const QString EuroCode = QStringLiteral("EU");
    static inline const QString LiraCode = QStringLiteral("LT");

    explicit CurrencyService(DataModule& dm) : dm_(dm) {}

    // Reads the firm's currency, its euro base and checks that its decimals row exists.
    void InitCompanyCurrency(int firmCode);
    // Shows the internal-error message while the firm's currency has not been read.
    void CheckInit();
    // VALUTA of the FDITT row of the firm; a single blank without a row.
    QString GetValutaDitta(int firmCode);
    // Decimals of a currency for kind "U" (unit prices), "T" (totals) or a digit "0".."6". A
    // blank currency is the firm's; a currency missing from the table answers 0, and shows
    // UnknownCurrencyText unless it is the firm's (start-up has told of that one).
    int GetDecimals(const QString& currency, const QString& kind);
    // The currency a document works in: its own code trimmed, or the firm's when it has none.
    static QString DocumentCurrency(const QString& currency);
    // Whether the currency table holds the currency (trimmed).
    bool CurrencyExists(const QString& currency);
    // The message for a currency missing from the table.
    static QString UnknownCurrencyText(const QString& currency);

    // Half away from zero at n decimals, looking at one more decimal only.
    Decimal RoundTo(int n, const Decimal& value);
    Decimal Round2(const Decimal& value) { return RoundTo(2, value); }
    Decimal RoundCurrency(const QString& currency, const QString& kind, const Decimal& value);
    Decimal TruncToInteger(const Decimal& value);
    // Cut towards zero after n decimals (1..6); any other n cuts to the whole part.
    Decimal TruncDecimals(int n, const Decimal& value);

    // The fixed euro base of a currency cut to a whole number, for days before 31/12/1998 of a
    // firm whose currency has one; 0 otherwise; -1 when the currency does not exist.
    qint64 GetValutaBase(const QString& currency, const QDate& day);
    // The rate of a currency: on exactly `exactDay` (for currencies without base, when that day
    // is after 1/1/1900) or the latest one not after `limitDay`. Never 0: a missing rate is 1.
    Decimal GetCambio(const QString& currency, const QDate& limitDay, const QDate& exactDay);
    // amount / rate rounded with the decimals of "EU"; a rate of 0 means the latest rate.
    Decimal ToEuro(const QString& currency, const QString& kind, const Decimal& rate, const Decimal& amount);
    // amount x rate rounded with the decimals of the currency; a rate of 0 means the latest rate.
    Decimal FromEuro(const QString& currency, const QString& kind, const Decimal& rate,
                     const Decimal& amount);

    // "DODICIEURO/50": the whole part in words, "EURO", "/" and the cents ("/00" without).
    QString AmountInWordsEuro(const Decimal& amount);

    // value x (1 - d1/100) x ... x (1 - d5/100), rounded to n decimals: PriceLine by SupplierNetRule.
    Decimal ApplyFiveDiscounts(int n, const Decimal& value, const Decimal& d1, const Decimal& d2,
                               const Decimal& d3, const Decimal& d4, const Decimal& d5);

    // Article prices. cost: the article's cost; listPrice: VAT included; netPrice: without VAT;
    // step: the rounding step of the list price; extraCost: added after the markup; markup:
    // percentage; markedUpPrice: cost with markup and extra; vatFactor: 1 + VAT rate / 100.
    // With CalcPrezzoDaRicarica on PriceFromMarkup, else MarkupFromListPrice.
    void RecalcPrices(Decimal& cost, Decimal& listPrice, Decimal& netPrice, Decimal& step, Decimal& extraCost,
                      Decimal& markup, Decimal& markedUpPrice, const Decimal& vatFactor);
    void PriceFromMarkup(Decimal& cost, Decimal& listPrice, Decimal& netPrice, Decimal& step,
                         Decimal& extraCost, Decimal& markup, Decimal& markedUpPrice,
                         const Decimal& vatFactor);
    void MarkupFromListPrice(Decimal& cost, Decimal& listPrice, Decimal& netPrice, Decimal& step,
                             Decimal& extraCost, Decimal& markup, Decimal& markedUpPrice,
                             const Decimal& vatFactor);
    // Searches the markup whose list price equals the given one. False (with the caller's values
    // back) when no markup reaches it.
    bool MarkupFromGrossPrice(Decimal& cost, Decimal& listPrice, Decimal& netPrice, Decimal& step,
                              Decimal& extraCost, Decimal& markup, Decimal& markedUpPrice,
                              const Decimal& vatFactor);

private:
    // One row of a lookup (inside the open transaction when there is one); a database failure
    // is shown and reads as no row.
    std::optional<db::Row> readOne(const QString& sql, const db::Params& params);
    std::optional<db::Row> readTableRow(const QString& table, const QString& code);
    bool isLira() const;
    // Marked-up and list price from a markup, by the firm currency's rules.
    void pricesFromMarkup(const Decimal& cost, const Decimal& extra, const Decimal& markup,
                          const Decimal& step, const Decimal& factor, Decimal& markedUp, Decimal& list);
    Decimal netFromList(const Decimal& list, const Decimal& factor);

    DataModule& dm_;
};

} // namespace quarvo
