#include "documents/ReceiptLine.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

const Decimal kLireToEuro = Decimal::fromString(S("1936.27"));

Decimal lessDiscount(const Decimal& value, const Decimal& discount) {
    return value * (Decimal(100) - discount) / Decimal(100);
}

} // namespace

bool LiraRegime() {
    return ValutaDitta().trimmed() == CurrencyService::LiraCode;
}

ReceiptFigures ComputeReceiptFigures(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                                     const Decimal& discount1, const Decimal& discount2,
                                     const Decimal& discount3) {
    if (LiraRegime()) {
        Decimal p = listPrice;
        for (const Decimal& d : {discount1, discount2, discount3})
            p = lessDiscount(p, d);
        return {p, p * quantity};
    }
    CurrencyService currency(dm);
    const auto round = [&](const Decimal& v) { return currency.RoundCurrency(ValutaDitta(), S("U"), v); };
    Decimal p = round(listPrice);
    for (const Decimal& d : {discount1, discount2, discount3})
        p = round(lessDiscount(p, d));
    return {p, round(p * quantity)};
}

Decimal TechnicalQuantity(const Decimal& quantity, const Decimal& factor) {
    if (factor.isZero() || factor == Decimal(1)) return quantity;
    return quantity * factor;
}

Decimal EuroFromLire(const Decimal& lire) {
    return MultiplyRounded(5, S("E"), lire, Decimal::divide(Decimal(1), kLireToEuro, 15));
}

Decimal LireFromEuro(const Decimal& euro) {
    return MultiplyRounded(0, S("E"), euro, kLireToEuro);
}

ReceiptLinkEdit::ReceiptLinkEdit(DataModule& dm) : dm_(dm) {}

ReceiptLinkEdit::~ReceiptLinkEdit() {
    Cancel();
}

bool ReceiptLinkEdit::Open(const QString& supplier, const QString& supplierArticle, const QString& article,
                           const QDateTime& lastPurchase) {
    Cancel();
    lastPurchase_ = lastPurchase;
    scope_ = std::make_unique<AllOrNothingScope>(dm_, S("RECEIPT_LINK"));
    if (!scope_->ok()) {
        scope_.reset();
        return false;
    }
    const db::Params key{supplier, supplierArticle, article};
    try {
        // Writing the row takes it at once: a row another workstation holds fails here, not at
        // the confirmation.
        const qint64 taken = dm_.DB1().execute(
            scope_->tx(),
            S("update FART1 set ULTIMO_ACQUISTO = ? where CODFOR = ? and CODARTFOR = ? and CODART = ?"),
            {lastPurchase, supplier, supplierArticle, article});
        const auto row =
            taken == 0 ? std::nullopt
                       : dm_.DB1().queryOne(
                             scope_->tx(),
                             S("select * from FART1 where CODFOR = ? and CODARTFOR = ? and CODART = ?"), key);
        if (!row) {
            Cancel();
            return false;
        }
        records::ReadFART1Record(*row, link_);
    } catch (const db::DbError&) {
        Cancel();
        return false;
    }
    return true;
}

QString ReceiptLinkEdit::Save(const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
                              const Decimal& discount3, const Decimal& unit) {
    if (!scope_) return S("Legame non aperto");
    try {
        dm_.DB1().run(scope_->tx(),
                      S("update FART1 set ULTIMO_LIST_NETTO = ?, ULTIMO_SCONTO_P1 = ?, ULTIMO_SCONTO_P2 = ?, "
                        "ULTIMO_SCONTO_P3 = ?, ULTIMO_IMPORTO = ?, ULTIMO_ACQUISTO = ? "
                        "where CODFOR = ? and CODARTFOR = ? and CODART = ?"),
                      {QVariant::fromValue(listPrice), QVariant::fromValue(discount1),
                       QVariant::fromValue(discount2), QVariant::fromValue(discount3),
                       QVariant::fromValue(unit), lastPurchase_, link_.CODFOR, link_.CODARTFOR,
                       link_.CODART});
    } catch (const db::DbError& e) {
        return e.message();
    }
    const QString err = scope_->commit();
    scope_.reset();
    return err;
}

void ReceiptLinkEdit::Cancel() {
    if (!scope_) return;
    scope_->rollback();
    scope_.reset();
}

} // namespace quarvo
