/*
 * Computes supplier receipt lines and writes their conditions back to the supplier link and the
 * article. The firm's currency splits the calculations: LiraRegime chooses the rounding and
 * whether euro figures are worked out beside the lire. ReceiptLinkEdit holds one link row from
 * Open until Keep or Cancel, with Write in between, and its scope_ pointer is the sole mark of
 * being open. The article functions work in two steps: RecalcArticlePrices changes the record in
 * memory and SaveArticlePrices stores it.
 */
#include "documents/ReceiptLine.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "documents/LinePrice.h"
#include "warehouse/LabelQueue.h"

namespace quarvo {

namespace {

// Built from text so that the rate is the exact decimal, not a binary approximation.
const Decimal kLireToEuro = Decimal::fromString(S("1936.27"));

} // namespace

// The currency code is trimmed because padding would make the comparison fail and put a lira firm
// under the normal rounding.
bool LiraRegime() {
    return ValutaDitta().trimmed() == CurrencyService::LiraCode;
}

ReceiptFigures ComputeReceiptFigures(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                                     const Decimal& discount1, const Decimal& discount2,
                                     const Decimal& discount3) {
    // Only the rounding rule depends on the regime. Price, amount and refusal come from the same
    // call, so they belong to the same calculation.
    const StorablePrice p = PriceStorableLine(quantity, listPrice, {discount1, discount2, discount3},
                                              LiraRegime() ? ColumnDecimalsRule() : UnitDecimalsRule(dm));
    return {p.price.net, p.price.amount, p.refusal};
}

// A zero factor counts as no conversion, since multiplying by it would wipe out the quantity.
// Otherwise 12 with a factor of 0.5 gives 6, and the product is not rounded here.
Decimal TechnicalQuantity(const Decimal& quantity, const Decimal& factor) {
    if (factor.isZero() || factor == Decimal(1)) return quantity;
    return quantity * factor;
}

// Multiplies by the reciprocal, kept to 15 decimals so that its own rounding does not reach the 5
// decimals of the result: 10000 lire give 5.16457 euro.
Decimal EuroFromLire(const Decimal& lire) {
    return MultiplyRounded(5, S("E"), lire, Decimal::divide(Decimal(1), kLireToEuro, 15));
}

// Rounding to whole lire absorbs what the 5 euro decimals lost: 5.16457 euro give 10000.00195,
// thus 10000 lire again.
Decimal LireFromEuro(const Decimal& euro) {
    return MultiplyRounded(0, S("E"), euro, kLireToEuro);
}

ReceiptLinkEdit::ReceiptLinkEdit(DataModule& dm) : dm_(dm) {}

// A dialog that ends without Keep undoes its changes to the link. After Keep the scope is gone and
// nothing is rolled back.
ReceiptLinkEdit::~ReceiptLinkEdit() {
    Cancel();
}

bool ReceiptLinkEdit::Open(const QString& supplier, const QString& supplierArticle, const QString& article,
                           const QDateTime& lastPurchase) {
    // One object holds one link at a time, so opening another undoes whatever was not yet kept on
    // the previous one.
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
        // Zero updated rows means there is no such link, so the read is skipped. The read comes
        // after the update in the same transaction, so the row already shows the new
        // ULTIMO_ACQUISTO.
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

// Keep runs only after a successful Write, because a failed Write has already rolled back and
// closed the scope.
QString ReceiptLinkEdit::Save(const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
                              const Decimal& discount3, const Decimal& unit) {
    const QString err = Write(listPrice, discount1, discount2, discount3, unit);
    return err.isEmpty() ? Keep() : err;
}

// Addresses the row by the key read in Open, so the arguments carry only the new conditions.
// Success leaves the scope open and the row still subject to Cancel; after a failure a later Keep
// answers that the link is not open.
QString ReceiptLinkEdit::Write(const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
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
        Cancel();
        return e.message();
    }
    return QString();
}

// The scope is dropped whether or not the commit succeeds, so the edit is closed afterwards and
// needs a new Open.
QString ReceiptLinkEdit::Keep() {
    if (!scope_) return S("Legame non aperto");
    const QString err = scope_->commit();
    scope_.reset();
    return err;
}

// Does nothing when no link is open, which lets Open, the error paths and the destructor call it
// without checking.
void ReceiptLinkEdit::Cancel() {
    if (!scope_) return;
    scope_->rollback();
    scope_.reset();
}

// ---- the full editor ----

FullReceiptFigures ComputeFullReceiptFigures(DataModule& dm, const FullReceiptInput& in) {
    FullReceiptFigures f;
    const bool lira = LiraRegime();
    f.euroPrice = in.euroPrice;
    // A euro price that was typed in wins. Only a zero one is derived, and only from a positive
    // lira list price.
    if (lira && f.euroPrice.isZero() && in.listPrice > Decimal()) f.euroPrice = EuroFromLire(in.listPrice);
    QString description;
    if (FindVatCode(dm, in.vatCode, description, f.vatRate)) f.vatDescription = description;
    // The VAT rate is a percentage: 22 gives a factor of 1.22.
    const Decimal factor = Decimal(1) + f.vatRate / Decimal(100);
    const ReceiptFigures r =
        ComputeReceiptFigures(dm, in.quantity, in.listPrice, in.discount1, in.discount2, in.discount3);
    f.unit = r.unit;
    f.amount = r.amount;
    f.refusal = r.refusal;
    // A refused line stops before the price recalculation. The euro price and the VAT data are
    // already filled in, while the theoretical price and the euro amount keep their initial
    // values.
    if (!f.refusal.isEmpty()) return f;
    CurrencyService currency(dm);
    // RecalcPrices hands results back through its arguments, so it works on copies of the constant
    // input. The cost is this line's net unit price, and of the results only the list price is
    // used.
    Decimal cost = r.unit;
    Decimal list = in.currentListPrice;
    Decimal net;
    Decimal step = in.step;
    Decimal extra = in.extraCost;
    Decimal markup = in.markup;
    Decimal markedUp;
    currency.RecalcPrices(cost, list, net, step, extra, markup, markedUp, factor);
    f.theoretical = lira ? list : currency.RoundCurrency(ValutaDitta(), S("U"), list);
    if (lira) {
        const LineDiscounts discounts{in.discount1, in.discount2, in.discount3};
        // The euro amount is priced anew from the euro price with the same discounts, not
        // converted from the lira amount. It can therefore be refused on its own, even when the
        // lira figures passed.
        const StorablePrice euro = PriceStorableLine(in.quantity, f.euroPrice, discounts, {.amount = 5});
        f.euroAmount = euro.price.amount;
        if (!euro.refusal.isEmpty()) f.refusal = euro.refusal;
    }
    return f;
}

// A lira value is rounded before it is formatted: 1234.6 shows as 1235.
QString ReceiptFigureText(DataModule& dm, const Decimal& value) {
    if (LiraRegime()) return value.round(0).toString(0);
    return value.toString(CurrencyService(dm).GetDecimals(ValutaDitta(), S("U")));
}

bool RecalcArticlePrices(DataModule& dm, records::TFART2Record& a) {
    CurrencyService currency(dm);
    const auto unitRound = [&](const Decimal& v) { return currency.RoundCurrency(ValutaDitta(), S("U"), v); };
    Decimal rate;
    QString description;
    FindVatCode(dm, a.COD_IVA, description, rate);
    const Decimal factor = Decimal(1) + rate / Decimal(100);
    // The old list price is taken before it is overwritten and rounded like the new one, so that
    // surplus decimals alone do not count as a change.
    Decimal old = unitRound(a.PZ_LISTINO);
    if (LiraRegime()) old = old.truncate(0);
    Decimal cost = a.PZ_STD;
    Decimal list = a.PZ_LISTINO;
    Decimal net = a.PZ_IMPONIBILE;
    Decimal step = a.ARROTONDAMENTO;
    Decimal extra = a.COSTOLA;
    Decimal markup = a.P_RICARICA;
    Decimal markedUp = a.PZ_RICARICATO;
    currency.RecalcPrices(cost, list, net, step, extra, markup, markedUp, factor);
    a.P_RICARICA = markup;
    // COSTOIN adds the record's own costs, not the copies passed to RecalcPrices: 2 + 10 + 1.5
    // gives 13.5.
    a.COSTOIN = a.COSTOCP + a.PZ_STD + a.COSTOLA;
    a.PZ_LISTINO = unitRound(list);
    a.PZ_RICARICATO = unitRound(markedUp);
    a.PZ_IMPONIBILE = unitRound(net);
    return a.PZ_LISTINO != old;
}

// COSTOLA and ARROTONDAMENTO also feed the recalculation but are not among the columns stored
// here.
QString SaveArticlePrices(DataModule& dm, const records::TFART2Record& a) {
    return dm.ExecSql(S("SaveArticlePrices"),
                      S("update FART2 set PZ_STD = ?, P_RICARICA = ?, PZ_RICARICATO = ?, PZ_LISTINO = ?, "
                        "PZ_IMPONIBILE = ?, COSTOIN = ?, A1 = ?, B1 = ?, C1 = ?, D1 = ? where CODART = ?"),
                      {dec(a.PZ_STD), dec(a.P_RICARICA), dec(a.PZ_RICARICATO), dec(a.PZ_LISTINO),
                       dec(a.PZ_IMPONIBILE), dec(a.COSTOIN), dec(a.A1), dec(a.B1), dec(a.C1), dec(a.D1),
                       a.CODART});
}

// Adds one queue row with the count in its pieces field, not one row per label. The list price is
// rounded under the "T" rule, where the other prices here use "U".
QString QueueReceiptLabels(DataModule& dm, const records::TFART2Record& a, int count) {
    LabelQueueRow row;
    row.article = a.CODART;
    row.description = a.DESCART;
    row.listPrice = CurrencyService(dm).RoundCurrency(ValutaDitta(), S("T"), a.PZ_LISTINO);
    row.unit = a.UMACQ;
    row.standardCost = a.PZ_STD;
    row.pieces = count;
    row.currency = S("EU");
    return AppendLabelRow(dm, row);
}

// Sets the same columns as ReceiptLinkEdit::Write, but directly by key, without an open link. The
// date is stored as midnight of that day, since QDateTime replaces an invalid time with 00:00.
QString UpdateSupplierPriceList(DataModule& dm, const QString& supplier, const QString& supplierArticle,
                                const QString& article, const Decimal& listPrice, const Decimal& discount1,
                                const Decimal& discount2, const Decimal& discount3, const Decimal& unit,
                                const QDate& date) {
    return dm.ExecSql(S("UpdateSupplierPriceList"),
                      S("update FART1 set ULTIMO_LIST_NETTO = ?, ULTIMO_SCONTO_P1 = ?, ULTIMO_SCONTO_P2 = ?, "
                        "ULTIMO_SCONTO_P3 = ?, ULTIMO_IMPORTO = ?, ULTIMO_ACQUISTO = ? "
                        "where CODART = ? and CODARTFOR = ? and CODFOR = ?"),
                      {dec(listPrice), dec(discount1), dec(discount2), dec(discount3), dec(unit),
                       QDateTime(date, QTime()), article, supplierArticle, supplier});
}

std::vector<SupplierBarcodeRow> SupplierBarcodesOf(DataModule& dm, const QString& article) {
    std::vector<SupplierBarcodeRow> rows;
    // The outer join keeps barcodes whose supplier has no row in FANAF.
    for (const db::Row& r :
         dm.ReadRows(S("select B.BF_BARCO, B.BF_CODFOR, F.RAGIONESOCIALE from FBARCOFOR B "
                       "left outer join FANAF F on F.C_CLIFOR = B.BF_CODFOR where B.BF_CODART = ? "
                       "order by B.BF_BARCO"),
                     {article}))
        rows.push_back({r.text(S("BF_BARCO")).trimmed(), r.text(S("BF_CODFOR")).trimmed(),
                        r.text(S("RAGIONESOCIALE")).trimmed()});
    return rows;
}

QString DeleteSupplierBarcode(DataModule& dm, const QString& article, const QString& supplier,
                              const QString& barcode) {
    return dm.ExecSql(S("DeleteSupplierBarcode"),
                      S("delete from FBARCOFOR where BF_CODART = ? and BF_CODFOR = ? and BF_BARCO = ?"),
                      {article, supplier, barcode});
}

} // namespace quarvo
