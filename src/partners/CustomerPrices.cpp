#include "partners/CustomerPrices.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/shell/Operators.h"
#include "app/util/Clock.h"
#include "app/util/DecimalValue.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/BillingMonths.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

namespace {

// The article columns both views show.
const QString ArticleColumns = QStringLiteral(
    "select f2.CODART, f2.DESCART, f2.CLASSEPROD, f2.PZ_IMPONIBILE, f2.UNMISURA, f2.COD_IVA as CODICEIVA, "
    "f2.A1, f2.B1, f2.C1, f2.D1, f2.CST_LAVORAZIONE, f2.CST_NETTO, f2.COSTOIN, f2.P_RICARICA, "
    "f2.PZ_RICARICATO, f2.ARROTONDAMENTO, f2.PZ_LISTINO, ");

const QString CandidatesFrom =
    QStringLiteral(" from FART2 f2 where f2.CODART is not null and f2.CODART > ' ' and not exists "
                   "(select 1 from FART4 f4 where f4.COD_GEN = ? and f4.COD_ART = f2.CODART)");

// Whether the currency table knows the currency: its row of values towards the euro.
bool currencyKnown(DataModule& dm, const QString& currency) {
    try {
        return dm
            .ReadOne(
                QStringLiteral("select TX_FLOAT from FTBKX where TX_TABELLA = 'VEURO' and TX_CODICE = ?"),
                {currency.trimmed()})
            .has_value();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Tabella Valute:") + e.message());
        return false;
    }
}

// A row of FART4, or of the list that shows its columns.
CustomerPriceRow customerPriceOf(const db::Row& r) {
    CustomerPriceRow row;
    row.COD_GEN = r.text(QStringLiteral("COD_GEN")).trimmed();
    row.COD_ART = r.text(QStringLiteral("COD_ART")).trimmed();
    row.COD_VAL = r.text(QStringLiteral("COD_VAL")).trimmed();
    row.PREZZO = r.decimal(QStringLiteral("PREZZO"));
    row.SCONTO1 = r.decimal(QStringLiteral("SCONTO1"));
    row.SCONTO2 = r.decimal(QStringLiteral("SCONTO2"));
    row.SCONTO3 = r.decimal(QStringLiteral("SCONTO3"));
    row.SCONTO4 = r.decimal(QStringLiteral("SCONTO4"));
    row.DATA_IN_VAL = r.date(QStringLiteral("DATA_IN_VAL"));
    row.DATA_FI_VAL = r.date(QStringLiteral("DATA_FI_VAL"));
    return row;
}

// The prices of a row of the customer's list.
struct ListPrices {
    QVariant net;
    QVariant withVat;
};

ListPrices listPricesOf(const db::Row& row) {
    const auto decimalOrNull = [](const std::optional<Decimal>& v) {
        return v ? QVariant::fromValue(*v) : QVariant();
    };
    ListPrices prices;
    try {
        if (row.isNull(QStringLiteral("PREZZO"))) return prices;
        const ExactFraction exact = NetCustomerPrice(customerPriceOf(row));
        prices.net = decimalOrNull(exact.rounded(5));
        // Without a VAT rate there is no price with VAT to show.
        if (!row.isNull(QStringLiteral("AIVA")))
            prices.withVat = decimalOrNull(
                (exact * ExactFraction::plusPercent(row.decimal(QStringLiteral("AIVA")))).rounded(2));
    } catch (const std::exception&) {
        // A row that cannot be priced shows no price, and the list shows it all the same.
        return ListPrices{};
    }
    return prices;
}

ArticlePrice articleOf(const db::Row& r) {
    ArticlePrice a;
    a.code = r.text(QStringLiteral("CODART")).trimmed();
    a.price = r.decimal(QStringLiteral("PZ_IMPONIBILE"));
    a.A1 = r.decimal(QStringLiteral("A1"));
    a.B1 = r.decimal(QStringLiteral("B1"));
    a.C1 = r.decimal(QStringLiteral("C1"));
    a.D1 = r.decimal(QStringLiteral("D1"));
    return a;
}

} // namespace

// ---- rules ----

std::optional<Decimal> ClassDiscount(const QString& discountOrder, const QString& customerClass,
                                     const ArticlePrice& article) {
    const QString letter = customerClass.trimmed().left(1);
    if (!discountOrder.contains(QLatin1Char('1')) || letter.isEmpty() || letter == QLatin1String("N"))
        return Decimal(0);
    if (letter == QLatin1String("A")) return article.A1;
    if (letter == QLatin1String("B")) return article.B1;
    if (letter == QLatin1String("C")) return article.C1;
    if (letter == QLatin1String("D")) return article.D1;
    return std::nullopt;
}

Decimal CustomerListPrice(DataModule& dm, const Decimal& articlePrice) {
    CurrencyService currencies(dm);
    const QString unit = QStringLiteral("U");
    if (ValutaDitta().trimmed() == PriceListEuro)
        return currencies.RoundCurrency(ValutaDitta(), unit, articlePrice);
    return currencies.ToEuro(PriceListLira, unit, Decimal::fromUnits(193627, 2), articlePrice);
}

ExactFraction NetCustomerPrice(const CustomerPriceRow& row) {
    ExactFraction net = row.PREZZO;
    for (const Decimal* d : {&row.SCONTO1, &row.SCONTO2, &row.SCONTO3, &row.SCONTO4})
        net *= ExactFraction::lessPercent(*d);
    return net;
}

// ---- reads ----

std::optional<ArticlePrice> ReadArticlePrice(DataModule& dm, const QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select CODART, PZ_IMPONIBILE, A1, B1, C1, D1, DESCART, COD_IVA, "
                                  "COSTOIN, P_RICARICA, PZ_RICARICATO, PZ_LISTINO from FART2 "
                                  "where CODART = ?"),
                   {code});
    if (!row) return std::nullopt;
    ArticlePrice a = articleOf(*row);
    a.description = row->text(QStringLiteral("DESCART")).trimmed();
    a.vatCode = row->text(QStringLiteral("COD_IVA")).trimmed();
    a.cost = row->decimal(QStringLiteral("COSTOIN"));
    a.markup = row->decimal(QStringLiteral("P_RICARICA"));
    a.markedUpPrice = row->decimal(QStringLiteral("PZ_RICARICATO"));
    a.listPrice = row->decimal(QStringLiteral("PZ_LISTINO"));
    return a;
}

bool HasCustomerPrice(DataModule& dm, const QString& customer, const QString& article) {
    return dm
        .ReadOne(QStringLiteral("select first 1 COD_VAL from FART4 where COD_GEN = ? and COD_ART = ?"),
                 {customer, article})
        .has_value();
}

std::optional<CustomerPriceRow> ReadCustomerPrice(DataModule& dm, const QString& customer,
                                                  const QString& article, const QString& currency) {
    const auto r = dm.ReadOne(QStringLiteral("select * from FART4 where COD_GEN = ? and COD_ART = ? and "
                                             "COD_VAL = ?"),
                              {customer, article, currency});
    if (!r) return std::nullopt;
    return customerPriceOf(*r);
}

const ComputedColumns& CustomerPriceListComputed() {
    static const ComputedColumns columns = ComputedColumns::Of<ListPrices>(
        listPricesOf, {{"PZ_NETCLI", "numeric(18,5)", &ListPrices::net},
                       {"PZ_LISTCLI", "numeric(18,2)", &ListPrices::withVat}});
    return columns;
}

db::SqlFragment CustomerPriceListQuery(PriceListView view, const QString& customer) {
    db::SqlFragment q;
    if (view == PriceListView::CustomerRows) {
        // The two prices are the program's: the engine's exact numbers cannot hold a price less
        // four discounts, with its VAT, for every price a row may hold.
        q.add(
            ArticleColumns +
                QStringLiteral("f4.COD_GEN, f4.COD_ART, f4.COD_VAL, f4.PREZZO, f4.SCONTO1, f4.SCONTO2, "
                               "f4.SCONTO3, f4.SCONTO4, f4.DATA_IN_VAL, f4.DATA_FI_VAL, f4.FLAG1, f4.FLAG2, "
                               "f4.FLAG3, f4.FLAG4, f4.FLAG5, i.CTCI_RIVA as AIVA, ") +
                CustomerPriceListComputed().selectList() +
                QStringLiteral(" from FART4 f4 join FART2 f2 on f2.CODART = f4.COD_ART "
                               "left join FCTCI i on i.CTCI_EIVA = f2.COD_IVA "
                               "where f4.COD_GEN = ? and f4.COD_VAL = ?"),
            {customer, PriceListEuro});
        return q;
    }
    const QDate today = Clock::today();
    q.add(ArticleColumns +
              QStringLiteral("cast(? as char(26)) as COD_GEN, cast(? as char(5)) as COD_VAL, "
                             "cast(0 as numeric(18,6)) as PREZZO, cast(0 as numeric(18,4)) as SCONTO1, "
                             "cast(0 as numeric(18,4)) as SCONTO2, cast(0 as numeric(18,4)) as SCONTO3, "
                             "cast(0 as numeric(18,4)) as SCONTO4, cast(? as date) as DATA_IN_VAL, "
                             "cast(? as date) as DATA_FI_VAL, cast(' ' as char(2)) as FLAG1, "
                             "cast(' ' as char(12)) as FLAG2, 0 as FLAG3, cast(? as timestamp) as FLAG4, "
                             "cast(0 as numeric(18,4)) as FLAG5, i.CTCI_RIVA as AIVA, "
                             "cast(0 as numeric(18,6)) as PZ_NETCLI, cast(0 as numeric(18,6)) as PZ_LISTCLI "
                             "from FART2 f2 left join FCTCI i on i.CTCI_EIVA = f2.COD_IVA "
                             "where not exists (select 1 from FART4 f4 where f4.COD_GEN = ? and "
                             "f4.COD_ART = f2.CODART and f4.COD_VAL = ?)"),
          {customer, PriceListEuro, today, today, Clock::now(), customer, PriceListEuro});
    return q;
}

// ---- writes ----

QString InserisciRigaListino(DataModule& dm, const QString& customer, const QString& article,
                             const QString& currency, const Decimal& price, const Decimal& discount1) {
    return dm.ExecSql(
        QStringLiteral("Errore generazione listino EURO per ") + customer + QLatin1Char('/') + article,
        QStringLiteral("insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, SCONTO3, "
                       "SCONTO4, DATA_IN_VAL, DATA_FI_VAL, FLAG1, FLAG2, FLAG3, FLAG4, FLAG5) values "
                       "(?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ' ', ' ', 0, ?, 0)"),
        {customer, article, currency.trimmed(), dec(price), dec(discount1), Clock::today(),
         QDate(4999, 12, 31), db::wallClockDateTime(QDate(1900, 12, 31), QTime(0, 0))});
}

QString UpdateCustomerPrice(DataModule& dm, const CustomerPriceRow& row) {
    return dm.ExecSql(QStringLiteral("Errore in scrittura"),
                      QStringLiteral("update FART4 set PREZZO = ?, SCONTO1 = ?, SCONTO2 = ?, SCONTO3 = ?, "
                                     "SCONTO4 = ?, DATA_IN_VAL = ?, DATA_FI_VAL = ? "
                                     "where COD_GEN = ? and COD_ART = ? and COD_VAL = ?"),
                      {dec(row.PREZZO), dec(row.SCONTO1), dec(row.SCONTO2), dec(row.SCONTO3),
                       dec(row.SCONTO4), row.DATA_IN_VAL, row.DATA_FI_VAL, row.COD_GEN, row.COD_ART,
                       row.COD_VAL});
}

QString DeleteCustomerPriceArticle(DataModule& dm, const QString& customer, const QString& article) {
    return dm.ExecSql(QStringLiteral("Errore cancellazione articolo listino cliente"),
                      QStringLiteral("delete from FART4 where COD_GEN = ? and COD_ART = ?"),
                      {customer, article});
}

QString DeleteCustomerPriceList(DataModule& dm, const QString& customer) {
    return dm.ExecSql(QStringLiteral("Errore cancellazione listino per cliente"),
                      QStringLiteral("delete from FART4 where COD_GEN = ?"), {customer});
}

// ---- checks ----

std::optional<CustomerPriceField> CheckCustomerPrice(const CustomerPriceRow& row) {
    const std::pair<const Decimal*, CustomerPriceField> discounts[] = {
        {&row.SCONTO1, CustomerPriceField::Discount1},
        {&row.SCONTO2, CustomerPriceField::Discount2},
        {&row.SCONTO3, CustomerPriceField::Discount3},
        {&row.SCONTO4, CustomerPriceField::Discount4}};
    for (const auto& [value, field] : discounts)
        if (*value < Decimal(0) || *value > Decimal(100)) return field;
    if (!(row.PREZZO > Decimal(0))) return CustomerPriceField::Price;
    if (row.DATA_IN_VAL > row.DATA_FI_VAL) return CustomerPriceField::ValidFrom;
    return std::nullopt;
}

bool CheckPriceListPassword(DataModule& dm, const QString& answer) {
    return SupervisorOrFirmPasswordMatches(dm, answer.toUpper());
}

std::optional<PriceListCustomer> CheckPriceListCustomer(DataModule& dm, const QString& customer,
                                                        PriceListPath path) {
    const bool one = path == PriceListPath::OneArticle;
    const auto refuse = [one](const char* oneArticle, const char* wholeList) {
        Messages::error(QString::fromUtf8(one ? oneArticle : wholeList));
        return std::optional<PriceListCustomer>();
    };
    const auto card = customers::GetCliente(dm, customer);
    if (!card)
        return refuse("Errore generazione listino cliente (abilitazione valute)  !",
                      "Errore estrazione dati per cliente!");
    const BillingMonthsRow months = GetFanmf(dm, customer);
    if (!months.found)
        return refuse("Errore generazione listino cliente (abilitazione valute) !",
                      "Errore generazione listino cliente (abilitazione valute)!");
    const QString euro = months.row.A_VAL2.trimmed();
    if (euro.isEmpty())
        return refuse("Errore generazione listino cliente (valuta EURO mancante !",
                      "Errore generazione listino cliente (valuta EURO mancante)!");
    if (months.row.A_VAL1.trimmed().isEmpty())
        return refuse("Errore generazione listino cliente (valuta LIRE mancante !",
                      "Errore generazione listino cliente (valuta LIRE mancante)!");
    if (!currencyKnown(dm, euro)) return std::nullopt;
    return PriceListCustomer{card->SCONTI.trimmed(), euro};
}

// ---- making rows ----

bool AddArticleToPriceList(DataModule& dm, const QString& customer, const ArticlePrice& article,
                           const std::function<bool(const QString& currency)>& editRow) {
    bool exists = false;
    try {
        exists = HasCustomerPrice(dm, customer, article.code);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio articoli per cliente non disponibile:") + e.message());
    }
    if (exists) {
        Messages::warning(QStringLiteral("Listino articolo per cliente già esistente"));
        return false;
    }
    const auto checked = CheckPriceListCustomer(dm, customer, PriceListPath::OneArticle);
    if (!checked) return false;
    const Decimal discount =
        ClassDiscount(Settings().PoliticaScontiOrdine, checked->priceClass, article).value_or(Decimal(0));
    const Decimal price = CustomerListPrice(dm, article.price);

    AllOrNothingScope work(dm, QStringLiteral("CUSTOMER_PRICES"));
    if (!work.error().isEmpty()) {
        Messages::error(work.error());
        return false;
    }
    QString failure =
        InserisciRigaListino(dm, customer, article.code, checked->euroCurrency, price, discount);
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    if (!editRow(checked->euroCurrency)) return false;
    failure = work.commit();
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    return true;
}

bool GenerateCustomerPriceList(DataModule& dm, const QString& customer, const GenerationProgress& progress) {
    if (customer.trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Attenzione: Cliente non valorizzato!"));
        return false;
    }
    const auto checked = CheckPriceListCustomer(dm, customer, PriceListPath::WholeList);
    if (!checked) return false;
    const QString order = Settings().PoliticaScontiOrdine;
    // A class that is no price class would skip every article: better say so than report a
    // list made of nothing.
    if (!ClassDiscount(order, checked->priceClass, ArticlePrice{})) {
        Messages::error(QStringLiteral("Classe sconto del cliente \"") + checked->priceClass +
                        QStringLiteral("\" non valida (ammesse A, B, C, D, N): listino non generato!"));
        return false;
    }

    const QString unavailable = QStringLiteral("Archivio FART2 non disponibile: ");
    int total = 0;
    try {
        total =
            static_cast<int>(dm.ReadOne(QStringLiteral("select count(*) as N") + CandidatesFrom, {customer})
                                 ->integer(QStringLiteral("N")));
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        return false;
    }
    if (total == 0) {
        Messages::info(QStringLiteral("Nessun generazione/aggiornamento necessario!"));
        return false;
    }
    if (progress.started) progress.started(total);

    AllOrNothingScope work(dm, QStringLiteral("CUSTOMER_PRICES"));
    if (!work.error().isEmpty()) {
        Messages::error(work.error());
        return false;
    }
    QString failure;
    try {
        db::Transaction& tx = *dm.transaction();
        auto cursor =
            dm.DB1().open(tx,
                          QStringLiteral("select f2.CODART, f2.PZ_IMPONIBILE, f2.A1, f2.B1, f2.C1, f2.D1") +
                              CandidatesFrom + QStringLiteral(" order by f2.CODART"),
                          {customer});
        int done = 0;
        while (failure.isEmpty() && cursor->next()) {
            const ArticlePrice article = articleOf(cursor->row());
            ++done;
            if (progress.advanced) progress.advanced(done, total);
            failure = InserisciRigaListino(
                dm, customer, article.code, checked->euroCurrency, CustomerListPrice(dm, article.price),
                ClassDiscount(order, checked->priceClass, article).value_or(Decimal(0)));
        }
    } catch (const db::DbError& e) {
        failure = unavailable + e.message();
    }
    if (failure.isEmpty()) failure = work.commit();
    if (!failure.isEmpty()) {
        work.rollback();
        Messages::error(failure);
        return false;
    }
    Messages::info(QStringLiteral("Generazione/aggiornamento listino per cliente avvenuto correttamente!"));
    return true;
}

} // namespace quarvo
