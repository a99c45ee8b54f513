// The web import's conversions of 50,000 staged web articles and 10,000 web customers into
// articles with their supplier links and customers with their classification and mail rows
// (each row looked up, built and written, its staging row marked converted) against the bare
// SQL of the same writes: the rows the conversion wrote, inserted again by prepared statements
// with their values ready, and the staging rows marked one by one, in one transaction. Target:
// within 2x.
// Then the order conversions on n/4, n/2 and n staged web orders of two lines each (n = 20,000),
// every order shipped elsewhere half of the time and one supplier order each: the customer orders
// and the supplier orders each timed on their own, and their growth per doubling of the orders,
// goal at most 2.4 (linear is 2.0); on the embedded engine the growth in CPU time too.
// Usage: web_conversion_bench [--server] [--smoke] [articles=50000] [customers=10000] [runs=3]
//        [orders=20000]

#include "support/BenchSupport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/Statement.h"
#include "app/db/Transaction.h"
#include "app/records/RecordCore.h"
#include "app/util/Messages.h"
#include "webimport/WebConversions.h"
#include "webimport/WebDataClient.h"
#include "webimport/WebImportRun.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const char* const WrittenTables[] = {"FART2", "FART1", "FANAC", "FCTAN", "FCLIMAIL"};

// The staging rows as the download leaves them: a supplier and the customers, the articles.
void stage(db::Database& db, int articles, int customers) {
    auto tx = db.begin();
    auto user = db.prepare(*tx, S("insert into UM_UTENTI (ID, US_COD_CONTAB, US_RUOLI, ID_NAZIONE, "
                                  "US_PERSONA_FISICA, US_COGNOME, US_NOME, US_VIA, US_CITTA, US_PROVINCIA, "
                                  "US_ZIPCODE, US_EMAIL, US_CODICE_FISCALE, US_IBAN, WB_SINC) values "
                                  "(?, ?, ?, 1, 'S', ?, 'MARIO', 'VIA ROMA 1', 'BERGAMO', 'BG', '24100', ?, "
                                  "'RSSMRA80A01A794X', ?, 0)"));
    user->execute(*tx, {1, S("F00001"), 4, S("FORNITORE"), S("f@esempio.it"), QString()});
    for (int i = 0; i < customers; ++i)
        user->execute(*tx, {i + 2, S("C%1").arg(i, 6, 10, QLatin1Char('0')), 16, S("ROSSI %1").arg(i),
                            S("c%1@esempio.it").arg(i), S("IT60X0542811101000000123456")});
    auto article =
        db.prepare(*tx, S("insert into UM_ARTICOLI (ID, ID_FORNITORE, AR_CODICE_INTERNO, "
                          "AR_CODICE_FORNITORE, ID_CAT0, ID_CAT1, AR_NOME_PRODOTTO, AR_IVA, "
                          "AR_UN_MISURA, AR_COSTO_ACQ, AR_PZ_SCONTATO, AR_SCONTATO_IVATO, WB_SINC) "
                          "values (?, 1, ?, ?, ?, ?, ?, 22, 'PZ', 10, 12.5, 15.25, 0)"));
    for (int i = 1; i <= articles; ++i)
        article->execute(*tx, {i, S("WA%1").arg(i, 7, 10, QLatin1Char('0')), S("F-%1").arg(i), i % 40 + 1,
                               i % 300 + 1, S("Articolo del negozio web numero %1").arg(i)});
    db.execute(*tx, S("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_RIND, CTCI_CLAT01) values "
                      "('22', 'AL', 22, 0, 'AW')"));
    tx->commit();
}

// Back to the state before a conversion: nothing written, every staging row pending.
void reset(db::Database& db) {
    auto tx = db.begin();
    for (const char* table : WrittenTables)
        db.execute(*tx, S("delete from ") + S(table));
    db.execute(*tx, S("delete from FFORMAIL"));
    db.execute(*tx, S("delete from FANAF"));
    db.execute(*tx, S("update UM_UTENTI set WB_SINC = 0, WB_LAST_SINC = null"));
    db.execute(*tx, S("update UM_ARTICOLI set WB_SINC = 0, WB_LAST_SINC = null"));
    tx->commit();
}

struct Written {
    std::map<QString, std::vector<db::Row>> rows; // by table
    std::vector<int> articleIds, userIds;
};

Written snapshot(db::Database& db) {
    Written w;
    auto tx = db.begin(true);
    for (const char* table : {"FART2", "FART1", "FANAC", "FANAF", "FCTAN", "FCLIMAIL", "FFORMAIL"})
        w.rows[S(table)] = db.query(*tx, S("select * from ") + S(table));
    for (const db::Row& r : db.query(*tx, S("select ID from UM_ARTICOLI where WB_SINC = 2")))
        w.articleIds.push_back(static_cast<int>(r.integer(S("ID"))));
    for (const db::Row& r : db.query(*tx, S("select ID from UM_UTENTI where WB_SINC = 2")))
        w.userIds.push_back(static_cast<int>(r.integer(S("ID"))));
    tx->commit();
    return w;
}

// The same writes, bare: one prepared insert per table, one prepared marking per staging table.
void bareWrites(db::Database& db, const Written& w) {
    auto tx = db.begin();
    for (const auto& [table, rows] : w.rows) {
        if (rows.empty()) continue;
        auto insert = db.prepare(*tx, records::insertStatement(table, rows.front()).sql);
        for (const db::Row& r : rows)
            insert->execute(*tx, r.values());
    }
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    for (const auto& [table, ids] :
         {std::pair{S("UM_ARTICOLI"), &w.articleIds}, std::pair{S("UM_UTENTI"), &w.userIds}}) {
        auto mark =
            db.prepare(*tx, S("update ") + table + S(" set WB_SINC = 2, WB_LAST_SINC = ? where ID = ?"));
        for (int id : *ids)
            mark->execute(*tx, {today, id});
    }
    tx->commit();
}

// ---- orders

const int OrderCustomers = 500;
const int OrderSuppliers = 4;
const int OrderArticles = 40;

// The parties and articles the orders name, staged and converted once.
void stageOrderParties(db::Database& db) {
    auto tx = db.begin();
    auto user = db.prepare(*tx, S("insert into UM_UTENTI (ID, US_COD_CONTAB, US_RUOLI, ID_NAZIONE, "
                                  "US_PERSONA_FISICA, US_COGNOME, US_NOME, US_VIA, US_CITTA, US_PROVINCIA, "
                                  "US_ZIPCODE, US_EMAIL, US_CODICE_FISCALE, WB_SINC) values "
                                  "(?, ?, ?, 1, 'S', ?, 'MARIO', 'VIA ROMA 1', 'BERGAMO', 'BG', '24100', ?, "
                                  "'RSSMRA80A01A794X', 0)"));
    for (int i = 1; i <= OrderSuppliers; ++i)
        user->execute(*tx, {i, S("F%1").arg(i, 5, 10, QLatin1Char('0')), 4, S("FORNITORE %1").arg(i),
                            S("f%1@esempio.it").arg(i)});
    for (int i = 0; i < OrderCustomers; ++i)
        user->execute(*tx, {1000 + i, S("C%1").arg(i, 6, 10, QLatin1Char('0')), 16, S("ROSSI %1").arg(i),
                            S("c%1@esempio.it").arg(i)});
    auto article =
        db.prepare(*tx, S("insert into UM_ARTICOLI (ID, ID_FORNITORE, AR_CODICE_INTERNO, "
                          "AR_CODICE_FORNITORE, AR_NOME_PRODOTTO, AR_IVA, AR_UN_MISURA, AR_COSTO_ACQ, "
                          "AR_PZ_SCONTATO, AR_SCONTATO_IVATO, WB_SINC) "
                          "values (?, ?, ?, ?, ?, 22, 'PZ', 10, 12.5, 15.25, 0)"));
    for (int i = 1; i <= OrderArticles; ++i)
        article->execute(*tx, {i, i % OrderSuppliers + 1, S("WA%1").arg(i, 6, 10, QLatin1Char('0')),
                               S("F-%1").arg(i), S("Articolo %1").arg(i)});
    db.execute(*tx, S("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_RIND, CTCI_CLAT01) values "
                      "('22', 'AL', 22, 0, 'AW')"));
    tx->commit();
}

// `orders` web orders of two lines, each with one supplier order; every other one shipped to an
// address of its own.
void stageOrders(db::Database& db, int orders) {
    auto tx = db.begin();
    auto head = db.prepare(*tx, S("insert into UM_TORD (ID, ID_FATTDETS, TO_NUM_ORD, TO_DATA_ORD, "
                                  "TO_DATA_PAGAMENTO, TO_TOT_IMPONIBILE, TO_TOT_DOCUMENTO, TO_IN_SCOGNOME, "
                                  "TO_IN_SNOME, TO_IN_SVIA, TO_IN_SCITTA, TO_IN_SPROVINCIA, TO_IN_SZIPCODE, "
                                  "WB_SINC) values (?, ?, ?, '2026-03-05', '2026-03-06', 50, 61, ?, ?, ?, "
                                  "'TORINO', 'TO', '10100', 0)"));
    auto line = db.prepare(*tx, S("insert into UM_DORD (ID, ID_TORD, ID_ARTICOLO, ID_FORNITORE, "
                                  "DO_COD_INTERNO, DO_DESC_ART, DO_OPZIONI, DO_QTA, DO_PZ_IMPON_UNI, "
                                  "DO_PZ_IMPON_TOT, DO_IVA, WB_SINC) values (?, ?, ?, ?, ?, ?, 'ROSSO', 2, "
                                  "12.5, 25, 22, 0)"));
    auto supplierOrder =
        db.prepare(*tx, S("insert into UM_ORDF (ID, ID_TORD, ID_FORN, OF_NUM_ORD, OF_DATA_ORD, "
                          "OF_DATA_EMAIL, OF_DATA_SPEDIZIONE, OF_TOT_IMPONIBILE_FORN, WB_SINC) values "
                          "(?, ?, ?, ?, '2026-03-07', '2026-03-07', '2026-03-10', 40, 0)"));
    for (int i = 1; i <= orders; ++i) {
        const int customer = 1000 + i % OrderCustomers;
        // The customer's own name and street, or somebody else's.
        const bool elsewhere = i % 2 == 0;
        head->execute(*tx, {i, customer, QString::number(i), elsewhere ? S("VERDI") : QString(),
                            elsewhere ? S("ANNA") : S("MARIO"),
                            elsewhere ? S("VIA PO %1").arg(i) : S("VIA ROMA 1")});
        for (int n = 0; n < 2; ++n) {
            const int a = (i * 2 + n) % OrderArticles + 1;
            line->execute(*tx, {i * 2 + n, i, a, a % OrderSuppliers + 1,
                                S("WA%1").arg(a, 6, 10, QLatin1Char('0')), S("Articolo %1").arg(a)});
        }
        supplierOrder->execute(*tx, {i, i, i % OrderSuppliers + 1, S("%1-1").arg(i)});
    }
    tx->commit();
}

struct OrderTimes {
    double customers = 0;
    double suppliers = 0;
    // The CPU time of this process (on the embedded engine, the engine's work too): what other
    // load on the machine disturbs least.
    double customersCpu = 0;
    double suppliersCpu = 0;
};

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The two order phases on `orders` staged orders, each the best of `runs`, each run on a
// database of its own (no rows of an earlier run left for the engine to clear away meanwhile).
OrderTimes orderPhases(Target& target, int orders, int runs) {
    OrderTimes best;
    for (int r = 0; r < runs; ++r) {
        const QString path = target.freshDatabase(QStringLiteral("weborders%1_%2").arg(orders).arg(r));
        db::Database seeding;
        AttachDatabase(seeding, path, target.password());
        stageOrderParties(seeding);
        stageOrders(seeding, orders);
        DataModule dm;
        dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
        webimport::WebDataClient client(webimport::WebServiceAddress{});
        webimport::WebImportRun run(dm, client);
        QString error = webimport::ConvertWebArticles(run);
        if (error.isEmpty()) error = webimport::ConvertWebUsers(run);
        if (!error.isEmpty()) throw std::runtime_error("parties: " + error.toStdString());
        double cpu = cpuMs();
        const double customers = timeMs([&] { error = webimport::ConvertWebCustomerOrders(run); });
        const double customersCpu = cpuMs() - cpu;
        if (!error.isEmpty()) throw std::runtime_error("customer orders: " + error.toStdString());
        cpu = cpuMs();
        const double suppliers = timeMs([&] { error = webimport::ConvertWebSupplierOrders(run); });
        const double suppliersCpu = cpuMs() - cpu;
        if (!error.isEmpty()) throw std::runtime_error("supplier orders: " + error.toStdString());
        auto tx = seeding.begin(true);
        const qint64 heads = seeding.queryOne(*tx, S("select count(*) as N from FTORD"))->integer(S("N"));
        const qint64 lines = seeding.queryOne(*tx, S("select count(*) as N from FDORD"))->integer(S("N"));
        tx->commit();
        std::printf("    %d orders, run %d: customer orders %.1f ms (cpu %.1f), supplier orders %.1f ms (cpu "
                    "%.1f) (%lld heads, %lld lines)\n",
                    orders, r + 1, customers, customersCpu, suppliers, suppliersCpu,
                    static_cast<long long>(heads), static_cast<long long>(lines));
        if (heads != 2LL * orders || lines != 4LL * orders)
            throw std::runtime_error("the order conversions did not write every order");
        if (r == 0 || customers < best.customers) best.customers = customers;
        if (r == 0 || suppliers < best.suppliers) best.suppliers = suppliers;
        if (r == 0 || customersCpu < best.customersCpu) best.customersCpu = customersCpu;
        if (r == 0 || suppliersCpu < best.suppliersCpu) best.suppliersCpu = suppliersCpu;
        dm.DataModuleDestroy();
    }
    return best;
}

// The growth of each doubling of the orders, against the goal when `judged`.
void printGrowth(const char* phase, const std::vector<int>& sizes, const std::vector<double>& ms,
                 bool judged = true) {
    const double goal = 2.4;
    bool within = true;
    std::printf("  growth per doubling, %s:", phase);
    for (size_t i = 1; i < sizes.size(); ++i) {
        const double growth = ms[i - 1] > 0 ? ms[i] / ms[i - 1] : 0;
        within = within && growth <= goal;
        std::printf(" %d -> %d: %.2f;", sizes[i - 1], sizes[i], growth);
    }
    if (judged)
        std::printf(" (linear 2.00, goal at most %.2f) %s\n", goal, within ? "within goal" : "ABOVE goal");
    else
        std::printf(" (linear 2.00)\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    try {
        Target target(app.arguments().mid(1));
        const int articles = target.size(0, 50000, 300);
        const int customers = target.size(1, 10000, 60);
        const int runs = target.size(2, 3, 1);
        std::printf("Web conversions on %s: %d web articles, %d web customers\n", qPrintable(target.name()),
                    articles, customers);
        const QString path = target.freshDatabase(QStringLiteral("webconversion"));
        const QString folder = target.programFolderFor(path);
        DataModule dm;
        dm.DataModuleCreate(folder + QStringLiteral("quarvo"), {});
        CompanyCurrency().ValutaDitta = S("EU");
        CompanyCurrency().CurrencyInitialised = true;
        db::Database seeding;
        AttachDatabase(seeding, path, target.password());
        stage(seeding, articles, customers);

        // The service is not asked: the rows are staged already.
        webimport::WebDataClient client(webimport::WebServiceAddress{});
        Written written;
        auto convert = [&]() -> double {
            reset(seeding);
            webimport::WebImportRun run(dm, client);
            QString error;
            const double ms = timeMs([&] {
                error = webimport::ConvertWebArticles(run);
                if (error.isEmpty()) error = webimport::ConvertWebUsers(run);
            });
            if (!error.isEmpty()) throw std::runtime_error("conversion failed: " + error.toStdString());
            written = snapshot(seeding);
            std::printf("    conversion: %zu articles, %zu links, %zu customers\n",
                        written.rows[S("FART2")].size(), written.rows[S("FART1")].size(),
                        written.rows[S("FANAC")].size());
            if (int(written.rows[S("FART2")].size()) != articles ||
                int(written.rows[S("FANAC")].size()) != customers)
                throw std::runtime_error("the conversion did not write every row");
            return ms;
        };
        auto bareSide = [&]() -> double {
            if (written.rows.empty()) convert();
            reset(seeding);
            const double ms = timeMs([&] { bareWrites(seeding, written); });
            std::printf("    bare: the same rows\n");
            return ms;
        };
        compare("Web conversions vs bare SQL of the same writes", "conversion", convert, "bare", bareSide,
                runs);
        dm.DataModuleDestroy();

        const int orders = target.size(3, 20000, 200);
        const std::vector<int> sizes{orders / 4, orders / 2, orders};
        std::printf("Web order conversions on %s: %d/%d/%d web orders of two lines, one supplier order "
                    "each\n",
                    qPrintable(target.name()), sizes[0], sizes[1], sizes[2]);
        std::vector<double> customerMs, supplierMs, customerCpu, supplierCpu;
        for (int n : sizes) {
            const OrderTimes t = orderPhases(target, n, runs);
            std::printf(
                "  %6d orders: customer orders %9.1f ms (cpu %.1f), supplier orders %9.1f ms (cpu %.1f)\n", n,
                t.customers, t.customersCpu, t.suppliers, t.suppliersCpu);
            customerMs.push_back(t.customers);
            supplierMs.push_back(t.suppliers);
            customerCpu.push_back(t.customersCpu);
            supplierCpu.push_back(t.suppliersCpu);
        }
        printGrowth("customer orders", sizes, customerMs);
        printGrowth("supplier orders", sizes, supplierMs);
        if (!target.isServer()) {
            // The same in CPU time, to read beside the above on a machine busy with other work.
            printGrowth("customer orders (cpu)", sizes, customerCpu, false);
            printGrowth("supplier orders (cpu)", sizes, supplierCpu, false);
        }
    } catch (const std::exception& e) {
        return failed(e);
    }
    return 0;
}
