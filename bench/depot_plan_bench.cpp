// The month's plans of 200 depots over 500 articles each, made as the generation form saves a
// plan (SaveNewDepotPlan: the depot checked and locked, the series number drawn, the head and one
// zero row per article of the range, one transaction per plan); against a bare loop on fbclient's
// object API that inserts the same heads and rows with both statements prepared once, one
// transaction per plan, the articles already in memory. Every run starts from no plan.
// Target: within 2x.
// Usage: depot_plan_bench [--server] [--smoke] [depots=200] [articles=500] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/Database.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "warehouse/DepotSupplyPlans.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// Padded to four digits so that all codes have the same length: 7 gives D0007.
QString depot(int i) {
    return QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString customer(int i) {
    return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
}

// A CHAR parameter, blank-padded to its length.
void setChar(IMessageMetadata* meta, CheckStatusWrapper* st, unsigned char* buf, unsigned i,
             const QByteArray& text) {
    // Offset and length come from the statement's own metadata, so the text lands where Firebird
    // expects parameter i. This layout suits CHAR only; a VARCHAR would begin with a length.
    const unsigned at = meta->getOffset(st, i);
    const unsigned len = meta->getLength(st, i);
    // The buffers are reused, so the blanks also wipe the previous value. Without them a
    // description ending in 0, written over one ending in 499, would end in 099.
    std::memset(buf + at, ' ', len);
    // Text longer than the field is cut to its length, so the copy stays inside the parameter.
    // Shorter text keeps the blanks behind it: C0007 in a CHAR(15) is followed by ten.
    std::memcpy(buf + at, text.constData(), std::min<size_t>(len, static_cast<size_t>(text.size())));
    // A null indicator of zero marks the parameter as holding a value.
    std::memset(buf + meta->getNullOffset(st, i), 0, sizeof(short));
}

// The casts give each parameter a fixed CHAR type, which setChar depends on. In order they are
// customer, number, depot and the number again for TRANSNUM. The dates are literals that go with
// the clock fixed in main: 13 May 2026, and the Monday of that week.
const char* kHead =
    "insert into FTESTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DA_ARTICOLO, "
    "A_ARTICOLO, DEPOSITO, ACT_WEEK, TRANSNUM, RIF_BANCA, NAZIONALITA) values ('ACW', "
    "cast(? as char(15)), '2026-05-13', cast(? as char(32)), 'N', 'A0000', 'A9999', "
    "cast(? as char(15)), '2026-05-11 15:20', cast(? as char(32)), 'V', 'N')";

// Builds the insert for one article row. Its five parameters are customer, number, number again
// for TRANSNUM, article code and description; the rest are constants.
QByteArray rowInsert() {
    QByteArray columns, zeros;
    // Column names and zeros grow in the same pass, so they can't get out of step: ten rounds of
    // three give 30 columns and 30 zeros.
    for (int i = 1; i <= 10; ++i) {
        columns += ", QTAOUTW" + QByteArray::number(i) + ", QTARICHW" + QByteArray::number(i) + ", QTACONSW" +
                   QByteArray::number(i);
        zeros += ", 0, 0, 0";
    }
    return "insert into FDETTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, TRANSNUM, ACT_WEEK, CODART, "
           "DESCART, "
           "DOCUMENTATA, DA_DOCUMENTO, NU_DOCUMENTO, TIPORD, NUMORD, DATAORD, RIGORD, MOVITRANS" +
           columns +
           ") values ('ACW', cast(? as char(15)), '2026-05-13', cast(? as char(32)), cast(? as char(32)), "
           "'2026-05-11', cast(? as char(26)), cast(? as char(80)), 'N', '1900-01-01', ' ', ' ', ' ', "
           "'1900-01-01', 0, 0" +
           zeros + ")";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int depots = target.size(0, 200, 5);
    const int articles = target.size(1, 500, 50);
    const int runs = target.size(2, 3, 1);
    std::printf("Depot plans on %s: %d depots over %d articles each\n", qPrintable(target.name()), depots,
                articles);

    const QString path = target.programDatabase(QStringLiteral("depotplans"));
    // Keeps the articles as they were inserted, so that the bare loop needs no query to find them.
    std::vector<std::pair<QByteArray, QByteArray>> catalogue;
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // With the default 500 the codes run from A0000 to A0499, all inside the range A0000 to
        // A9999 that each plan asks for, so a plan takes in every article.
        for (int i = 0; i < articles; ++i) {
            const QString code = QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString description = QStringLiteral("ARTICOLO DI DEPOSITO NUMERO %1").arg(i);
            d.execute(*tx, QStringLiteral("insert into FART2 (CODART, DESCART) values (?, ?)"),
                      {code, description});
            catalogue.emplace_back(code.toLatin1(), description.toLatin1());
        }
        // Customer and depot share the index i, so each depot has a customer of its own, and both
        // sides pair them in the same way.
        for (int i = 0; i < depots; ++i) {
            d.execute(*tx, QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values (?, ?)"),
                      {customer(i), QStringLiteral("CLIENTE ") + customer(i)});
            d.execute(
                *tx,
                QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) "
                               "values ('SEDE', ?, 'F', ?)"),
                {depot(i), QStringLiteral("DEPOSITO ") + depot(i)});
        }
        tx->commit();
    }
    // Both sides call this before their clock starts, since they share one database and would
    // otherwise add to each other's plans. Using its own connection, it removes the article rows
    // first and then the heads.
    const auto clear = [&] {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        d.execute(*tx, QStringLiteral("delete from FDETTPM"));
        d.execute(*tx, QStringLiteral("delete from FTESTPM"));
        tx->commit();
    };

    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    // Gives the plans of the services side the same date in every run, the one written as a
    // literal in the bare inserts.
    Clock::setFixed(QDateTime(QDate(2026, 5, 13), QTime(15, 20)));
    // Read once, outside the timed part, and shared by all the plans.
    const auto type = GetTipoDoc(dm, DepotPlanType);
    if (!type) {
        std::printf("no plan type ACW\n");
        return 1;
    }
    auto services = [&]() -> double {
        clear();
        int made = 0;
        const double ms = timeMs([&] {
            for (int i = 0; i < depots; ++i) {
                records::TFTESTPMRecord head = NewDepotPlanHead(*type, Clock::now(), QStringLiteral("EU"));
                head.C_CliFor = customer(i);
                head.deposito = depot(i);
                head.Da_articolo = QStringLiteral("A0000");
                head.a_articolo = QStringLiteral("A9999");
                // A refused plan doesn't stop the loop; it is only left out of the count, and the
                // line printed afterwards then says PLANS MISSING.
                if (SaveNewDepotPlan(dm, *type, head)) ++made;
            }
        });
        // Counted in the table itself, to compare with the bare loop: 200 depots over 500 articles
        // should give 100000 rows on both sides.
        const auto rows = dm.ReadOne(QStringLiteral("select count(*) as N from FDETTPM"));
        std::printf("    services: %d plans, %lld rows%s\n", made,
                    rows ? rows->integer(QStringLiteral("N")) : 0LL,
                    made == depots ? "" : "  (PLANS MISSING)");
        return ms;
    };

    auto loop = [&]() -> double {
        clear();
        // Attached before the clock starts, so the connection isn't part of the bare time.
        Bare bare(path, target.password());
        const QByteArray rowSql = rowInsert();
        long long rows = 0;
        const double ms = timeMs([&] {
            CheckStatusWrapper st(bare.raw);
            // This transaction serves only to prepare. A prepared statement belongs to the
            // connection, so both outlive the commit and run in every later transaction. The two
            // prepares are timed, but are paid once per run.
            ITransaction* prep = bare.begin(false);
            IStatement* head =
                bare.att->prepare(&bare.status, prep, 0, kHead, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IStatement* row = bare.att->prepare(&bare.status, prep, 0, rowSql.constData(), 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
            prep->commit(&bare.status);
            IMessageMetadata* headIn = head->getInputMetadata(&bare.status);
            IMessageMetadata* rowIn = row->getInputMetadata(&bare.status);
            // One buffer per statement, sized from its metadata and filled again for each
            // execution.
            std::vector<unsigned char> headBuf(headIn->getMessageLength(&bare.status));
            std::vector<unsigned char> rowBuf(rowIn->getMessageLength(&bare.status));
            for (int i = 0; i < depots; ++i) {
                ITransaction* tr = bare.begin(false);
                // The loop numbers its plans itself, from B1 upwards, without a series counter. It
                // can start again in each run because clear has emptied the tables.
                const QByteArray number = "B" + QByteArray::number(i + 1);
                setChar(headIn, &st, headBuf.data(), 0, customer(i).toLatin1());
                setChar(headIn, &st, headBuf.data(), 1, number);
                setChar(headIn, &st, headBuf.data(), 2, depot(i).toLatin1());
                setChar(headIn, &st, headBuf.data(), 3, number);
                head->execute(&bare.status, tr, headIn, headBuf.data(), nullptr, nullptr);
                // Customer and number stay the same for the whole plan, so they are set once; the
                // inner loop rewrites only parameters 3 and 4, code and description.
                setChar(rowIn, &st, rowBuf.data(), 0, customer(i).toLatin1());
                setChar(rowIn, &st, rowBuf.data(), 1, number);
                setChar(rowIn, &st, rowBuf.data(), 2, number);
                for (const auto& [code, description] : catalogue) {
                    setChar(rowIn, &st, rowBuf.data(), 3, code);
                    setChar(rowIn, &st, rowBuf.data(), 4, description);
                    row->execute(&bare.status, tr, rowIn, rowBuf.data(), nullptr, nullptr);
                    ++rows;
                }
                // One commit per plan, to match the services side, so both pay for the same number
                // of commits.
                tr->commit(&bare.status);
            }
            // These handles are not released by scope, so they are given back by hand while the
            // connection is still open.
            headIn->release();
            rowIn->release();
            head->free(&bare.status);
            row->free(&bare.status);
        });
        std::printf("    bare loop: %d plans, %lld rows\n", depots, rows);
        return ms;
    };

    try {
        compare("Monthly depot plans vs prepared bare inserts", "services", services, "bare", loop, runs);
    } catch (const std::exception& e) {
        return failed(e);
    }
    dm.DataModuleDestroy();
    return 0;
}
