// 10,000 key lookups: through the data module's ReadOne (the path of every lookup of the
// program) and through a minimal loop on fbclient's object API with the statement prepared once,
// in one read-only transaction. Prints the rows each side found and the ratio of the times.
// Usage: lookup_bench [--server] [--smoke] [lookups=10000] [runs=5]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// CODICE must stay the first column, because the bare loop reads it by position while ReadOne's
// side reads it by name.
const char* kSql = "select CODICE, IMPORTO, DATA from BENCH where ID = ?";

} // namespace

// Fills BENCH with consecutive IDs, draws one list of keys and hands two timed lambdas to
// compare(). Each lambda walks the whole list, counts the rows found and adds up the length of
// CODICE, so the printed figures show whether both sides did the same work. The seeding connection
// closes before the data module and the bare connection open.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 10000, 200);
    const int runs = target.size(1, 5, 1);
    // A short run still searches a table of at least 10,000 rows: 200 lookups get 10,000 rows,
    // 50,000 lookups get 50,000.
    const int tableRows = std::max(n, 10000);
    std::printf("key lookups on %s, %d lookups in %d rows\n", qPrintable(target.name()), n, tableRows);

    const QString path = target.freshDatabase(QStringLiteral("lookup"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // IDs run from 1 to tableRows without gaps, so every key drawn below has a row. Row 366,
        // for instance, gets code ART00000366 and date 2026-01-02.
        d.execute(*tx, QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                                      "insert into BENCH values (:i, 'ART' || lpad(:i, 8, '0'), :i / 100.0, "
                                      "dateadd(mod(:i, 365) day to date '2026-01-01')); i = i + 1; end end")
                           .arg(tableRows));
        tx->commit();
    }
    // The same keys in the same scattered order on both sides.
    std::vector<int> keys(static_cast<size_t>(n));
    // The fixed seed gives the same keys in every run with the same sizes, which keeps results
    // comparable.
    unsigned x = 12345;
    for (int& k : keys) {
        x = x * 1103515245u + 12345u;
        // The shift drops the low bits, which repeat in short cycles in this kind of generator,
        // and the +1 moves the range to 1..tableRows. With 10,000 rows the first x is 3554416254,
        // which gives key 4439. Keys may repeat.
        k = static_cast<int>((x >> 8) % static_cast<unsigned>(tableRows)) + 1;
    }

    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    auto services = [&]() -> double {
        int found = 0;
        qint64 chars = 0;
        const QString sql = QString::fromLatin1(kSql);
        const double ms = timeMs([&] {
            for (int k : keys) {
                std::optional<db::Row> r = dm.ReadOne(sql, {k});
                if (!r) continue;
                ++found;
                // Reading the text makes this side decode a column as the bare loop does.
                chars += r->text(QStringLiteral("CODICE")).size();
            }
        });
        std::printf("    ReadOne: %d rows found (%lld characters)\n", found, static_cast<long long>(chars));
        return ms;
    };

    Bare bare(path, target.password());
    auto loop = [&]() -> double {
        int found = 0;
        qint64 chars = 0;
        const double ms = timeMs([&] {
            ITransaction* tr = bare.begin(true);
            // Prepared once for all keys, so the loop below pays only for binding, opening,
            // fetching and closing.
            IStatement* st =
                bare.att->prepare(&bare.status, tr, 0, kSql, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* in = st->getInputMetadata(&bare.status);
            IMessageMetadata* out = st->getOutputMetadata(&bare.status);
            std::vector<unsigned char> inBuf(in->getMessageLength(&bare.status));
            std::vector<unsigned char> outBuf(out->getMessageLength(&bare.status));
            // Offsets come from the message metadata and are looked up once, outside the key loop.
            const unsigned keyAt = in->getOffset(&bare.status, 0);
            const unsigned keyNull = in->getNullOffset(&bare.status, 0);
            const unsigned codeAt = out->getOffset(&bare.status, 0);
            for (int k : keys) {
                std::memcpy(inBuf.data() + keyAt, &k, sizeof(k));
                // A zero null flag marks the parameter as not null.
                std::memset(inBuf.data() + keyNull, 0, sizeof(short));
                IResultSet* rs = st->openCursor(&bare.status, tr, in, inBuf.data(), out, 0);
                if (rs->fetchNext(&bare.status, outBuf.data()) == IStatus::RESULT_OK) {
                    ++found;
                    // A VARCHAR arrives as a two-byte length followed by its bytes, hence the text
                    // at codeAt + 2; ART00000366 has length 11.
                    unsigned short len;
                    std::memcpy(&len, outBuf.data() + codeAt, sizeof(len));
                    chars += QString::fromUtf8(reinterpret_cast<const char*>(outBuf.data() + codeAt + 2), len)
                                 .size();
                }
                // The cursor must be closed before the same statement can open one for the next
                // key.
                rs->close(&bare.status);
            }
            in->release();
            out->release();
            st->free(&bare.status);
            tr->commit(&bare.status);
        });
        std::printf("    bare loop: %d rows found (%lld characters)\n", found, static_cast<long long>(chars));
        return ms;
    };

    compare("ReadOne vs prepared bare loop", "ReadOne", services, "bare", loop, runs);
    dm.DataModuleDestroy();
    return 0;
}
