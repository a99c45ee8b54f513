#pragma once

// A customer's own price list (FART4): one row per customer, article and currency with a net
// unit price, four discounts and a validity interval. Here are the rows' reads and writes, the
// price and discount a new row gets from the general article list (FART2), the checks a
// customer must pass before rows are made for it, and the two ways rows are made: one article
// at a time, or every article at once. No widgets: the price list form and its one-row editor
// call these.

#include "app/db/Database.h"
#include "app/db/ExactFraction.h"
#include "app/db/SqlFragment.h"
#include "app/framework/ComputedColumns.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;

// The currency of the rows the price list shows and the lira code its conversion comes from.
inline const QString PriceListEuro = QStringLiteral("EU");
inline const QString PriceListLira = QStringLiteral("LT");

// One FART4 row.
struct CustomerPriceRow {
    QString COD_GEN;
    QString COD_ART;
    QString COD_VAL;
    Decimal PREZZO;
    Decimal SCONTO1;
    Decimal SCONTO2;
    Decimal SCONTO3;
    Decimal SCONTO4;
    QDate DATA_IN_VAL;
    QDate DATA_FI_VAL;
};

// The article figures a new row is made from, and those its editor shows beside it.
struct ArticlePrice {
    QString code;
    Decimal price; // PZ_IMPONIBILE
    Decimal A1, B1, C1, D1;
    QString description;   // DESCART, trimmed
    QString vatCode;       // COD_IVA, trimmed
    Decimal cost;          // COSTOIN
    Decimal markup;        // P_RICARICA
    Decimal markedUpPrice; // PZ_RICARICATO
    Decimal listPrice;     // PZ_LISTINO
};

// ---- rules ----

// Discount 1 of a new row: the article's discount of the customer's price class ("A" to "D")
// when the discount sequence holds "1"; 0 without that step, for an empty class or "N".
// nullopt for any other class letter.
[[nodiscard]] std::optional<Decimal> ClassDiscount(const QString& discountOrder, const QString& customerClass,
                                                   const ArticlePrice& article);

// The price of a new row: the article's price rounded to the euro's unit decimals when the
// firm works in euro, otherwise taken as lire and converted at the fixed 1936.27.
[[nodiscard]] Decimal CustomerListPrice(DataModule& dm, const Decimal& articlePrice);

// Price less its four discounts, exact: its callers round it once.
[[nodiscard]] ExactFraction NetCustomerPrice(const CustomerPriceRow& row);

// ---- reads ----

// The article's price and class discounts; nullopt when it does not exist. Throws db::DbError.
[[nodiscard]] std::optional<ArticlePrice> ReadArticlePrice(DataModule& dm, const QString& code);

// Whether the customer has a row for the article in any currency. Throws db::DbError.
[[nodiscard]] bool HasCustomerPrice(DataModule& dm, const QString& customer, const QString& article);

// The row of customer, article and currency; nullopt when missing. Throws db::DbError.
[[nodiscard]] std::optional<CustomerPriceRow>
ReadCustomerPrice(DataModule& dm, const QString& customer, const QString& article, const QString& currency);

enum class PriceListView {
    CustomerRows, // the customer's euro rows
    Excluded,     // the articles without a euro row for the customer
};

// The list's select for a view: article columns, the row's columns, the VAT rate AIVA, the net
// price PZ_NETCLI and the price with VAT PZ_LISTCLI. The customer's rows give those two prices as
// the placeholders of CustomerPriceListComputed, for the list to compute on every row it reads;
// the excluded articles give them as 0.
[[nodiscard]] db::SqlFragment CustomerPriceListQuery(PriceListView view, const QString& customer);

// The two prices of a row of the customer's list, computed by the program as its price editor
// computes them: the net price PZ_NETCLI (NetCustomerPrice) rounded once to 5 decimals, and the net
// price with the VAT rate AIVA, PZ_LISTCLI, rounded once to the 2 decimals the list shows (empty
// without a rate). A price no decimal holds is left empty: the row is listed whatever it holds.
const ComputedColumns& CustomerPriceListComputed();

// ---- writes (error texts, empty on success; in the open transaction or a short one) ----

// Inserts the row of a generation: price and discount 1 given, other discounts 0, valid from
// today to 31/12/4999. "Errore generazione listino EURO per " + customer + "/" + article + ":"
// + the database message on failure.
[[nodiscard]] QString InserisciRigaListino(DataModule& dm, const QString& customer, const QString& article,
                                           const QString& currency, const Decimal& price,
                                           const Decimal& discount1);

// Writes back price, discounts and validity of an existing row: "Errore in scrittura:" + cause.
[[nodiscard]] QString UpdateCustomerPrice(DataModule& dm, const CustomerPriceRow& row);

// Every currency of one article: "Errore cancellazione articolo listino cliente:" + cause.
[[nodiscard]] QString DeleteCustomerPriceArticle(DataModule& dm, const QString& customer,
                                                 const QString& article);

// The whole list in every currency: "Errore cancellazione listino per cliente:" + cause.
[[nodiscard]] QString DeleteCustomerPriceList(DataModule& dm, const QString& customer);

// ---- checks ----

// The fields of a row the editor refuses, in the order they are checked.
enum class CustomerPriceField { Discount1, Discount2, Discount3, Discount4, Price, ValidFrom };

// The first field that is out of range: a discount outside 0..100, a price not above 0, a
// validity that starts after it ends.
[[nodiscard]] std::optional<CustomerPriceField> CheckCustomerPrice(const CustomerPriceRow& row);

// The password that generating or deleting a whole list asks for: the firm's or the supervisor's.
[[nodiscard]] bool CheckPriceListPassword(DataModule& dm, const QString& answer);

enum class PriceListPath { OneArticle, WholeList };

// What the checks found out about the customer.
struct PriceListCustomer {
    QString priceClass;   // SCONTI, trimmed
    QString euroCurrency; // A_VAL2, trimmed
};

// The checks a customer passes before rows are made: its card, its billing-months row, both
// currencies named there, and the euro currency known to the currency table. A failure is shown
// (with the path's own text) and gives nullopt; an unknown euro currency says nothing.
[[nodiscard]] std::optional<PriceListCustomer> CheckPriceListCustomer(DataModule& dm, const QString& customer,
                                                                      PriceListPath path);

// ---- making rows (these show their messages) ----

// Adds one article to the customer's list and lets `editRow` (customer's euro currency in)
// change the new row inside the same transaction: kept when it answers true, gone otherwise.
// Refused with a message when the customer has the article already, in any currency.
// True when the row was added and kept.
bool AddArticleToPriceList(DataModule& dm, const QString& customer, const ArticlePrice& article,
                           const std::function<bool(const QString& currency)>& editRow);

struct GenerationProgress {
    std::function<void(int total)> started;            // rows are about to be written
    std::function<void(int done, int total)> advanced; // one more row written
};

// Gives the customer a row for every article with a code that it has no row for, in one
// transaction (a savepoint inside a caller's): all of them or, at the first failure, none.
// True when the rows were written.
bool GenerateCustomerPriceList(DataModule& dm, const QString& customer,
                               const GenerationProgress& progress = {});

} // namespace quarvo
