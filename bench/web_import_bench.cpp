// The web import's staging of 100,000 order lines of the web data service (pages of twenty rows
// as the service sends them, each page one transaction: rows split, fields converted by the
// column map, the existing IDs looked up, every row inserted) against bare inserts of the same
// values on fbclient's object API, committed every twenty rows too. Target: within 2x.
// Usage: web_import_bench [--server] [--smoke] [rows=100000] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "webimport/StagingDownload.h"
#include "webimport/StagingTables.h"
#include "webimport/WebDataClient.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// Sets both the rows in a reply and the rows in a bare transaction, so the two sides commit
// equally often.
constexpr int kPage = 20;

// The fields of order line `id`, as the service writes them.
QStringList lineFields(int id) {
    // The order must be that of the column map of UM_DORD, since the bare side binds field c to
    // parameter c. Decimals come with a comma or a point, dates as year, month, day without
    // separators. For id 5001 the second field is 5001 / 3 + 1 = 1668 and the fifth ART000001.
    return {QString::number(id),
            QString::number(id / 3 + 1),
            QString::number(id % 5000 + 1),
            QString::number(id % 40 + 1),
            QStringLiteral("ART%1").arg(id % 5000, 6, 10, QLatin1Char('0')),
            QStringLiteral("F-%1").arg(id % 5000),
            QStringLiteral("ARTICOLO DI PROVA NUMERO %1").arg(id % 5000),
            QStringLiteral("COLORE ROSSO"),
            QStringLiteral("12,50"),
            QStringLiteral("22"),
            QStringLiteral("15.25"),
            QString::number(id % 7 + 1),
            QStringLiteral("25,00"),
            QStringLiteral("30.50"),
            QStringLiteral("0"),
            QStringLiteral("10,40"),
            QStringLiteral("20.80"),
            QStringLiteral("20260301"),
            QStringLiteral("20260302"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("20260303")};
}

// The pages of rows from `first` on, as the service's replies.
QStringList replies(int first, int rows) {
    QStringList out;
    QString page;
    for (int i = 0; i < rows; ++i) {
        page += lineFields(first + i).join(QLatin1Char('|')) + QStringLiteral("##\r\n");
        // The last page may be short: 45 rows give pages of 20, 20 and 5. No rows give no pages.
        if ((i + 1) % kPage == 0 || i + 1 == rows) {
            out << page;
            page.clear();
        }
    }
    return out;
}

// Bare inserts of the same rows, values converted beforehand.
class BareInsert {
public:
    BareInsert(Bare& bare) : bare_(bare) {
        // The lookup's result is used at once, so UM_DORD has to be among the staging tables.
        // Names and marks are gathered in one pass, which keeps each parameter in its column's
        // place.
        const auto& map = webimport::FindStagingTable(QStringLiteral("UM_DORD"))->columns;
        QStringList names, marks;
        for (const auto& c : map) {
            names << c.ColumnName;
            marks << QStringLiteral("?");
        }
        sql_ = QStringLiteral("insert into UM_DORD (%1) values (%2)")
                   .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                   .toUtf8();
        // Preparing needs a transaction, but the statement outlives it and is later executed under
        // the transactions of run.
        ITransaction* tr = bare_.begin(false);
        st_ = bare_.att->prepare(&bare_.status, tr, 0, sql_.constData(), 3, 0);
        tr->commit(&bare_.status);
        meta_ = st_->getInputMetadata(&bare_.status);
        // One message buffer serves all the rows, each one overwriting the last.
        buffer_.resize(meta_->getMessageLength(&bare_.status));
    }
    // Uses the status of the Bare object, which therefore has to outlive this one; main declares
    // it first, so it is destroyed last.
    ~BareInsert() {
        meta_->release();
        st_->free(&bare_.status);
    }
    // Inserts the rows in transactions of twenty rows.
    void run(const std::vector<QStringList>& lines) {
        const int rows = static_cast<int>(lines.size());
        IUtil* util = bare_.master->getUtilInterface();
        const unsigned n = meta_->getCount(&bare_.status);
        ITransaction* tr = nullptr;
        for (int i = 0; i < rows; ++i) {
            // Begun only when a row is waiting, so no empty transaction is left after the last
            // commit.
            if (!tr) tr = bare_.begin(false);
            const QStringList& f = lines[size_t(i)];
            unsigned char* b = buffer_.data();
            for (unsigned c = 0; c < n; ++c) {
                // Value and null indicator have separate offsets in the message. The indicator is
                // set to 0 for every column, so no null is ever sent and each line needs a field
                // for every parameter.
                const unsigned off = meta_->getOffset(&bare_.status, c);
                *reinterpret_cast<short*>(b + meta_->getNullOffset(&bare_.status, c)) = 0;
                QString v = f.at(int(c));
                // The lowest bit of the type only says whether the column is nullable; clearing it
                // lets both forms reach the same case.
                switch (meta_->getType(&bare_.status, c) & ~1u) {
                case SQL_LONG:
                    *reinterpret_cast<ISC_LONG*>(b + off) = v.toInt();
                    break;
                case SQL_DOUBLE:
                    *reinterpret_cast<double*>(b + off) =
                        v.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                    break;
                case SQL_TIMESTAMP: {
                    auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(b + off);
                    // "20260301" is cut into 2026, 03 and 01; the time of day is left at midnight.
                    ts->timestamp_date =
                        util->encodeDate(v.left(4).toUInt(), v.mid(4, 2).toUInt(), v.mid(6, 2).toUInt());
                    ts->timestamp_time = 0;
                    break;
                }
                // The message holds a two-byte length followed by the text without a terminator.
                // The length counts UTF-8 bytes, not characters.
                case SQL_VARYING: {
                    const QByteArray t = v.toUtf8();
                    *reinterpret_cast<unsigned short*>(b + off) = static_cast<unsigned short>(t.size());
                    std::memcpy(b + off + 2, t.constData(), size_t(t.size()));
                    break;
                }
                // Stops the run for a type with no conversion here, before the row is executed
                // with a stale value in the buffer.
                default:
                    throw std::runtime_error("unexpected column type");
                }
            }
            st_->execute(&bare_.status, tr, meta_, b, nullptr, nullptr);
            // Closes the group at every twentieth row and at the last one: 45 rows commit after
            // 20, 40 and 45. The pointer is then cleared so that the next row begins a new
            // transaction.
            if ((i + 1) % kPage == 0 || i + 1 == rows) {
                tr->commit(&bare_.status);
                tr = nullptr;
            }
        }
    }

private:
    Bare& bare_;
    QByteArray sql_;
    IStatement* st_ = nullptr;
    IMessageMetadata* meta_ = nullptr;
    std::vector<unsigned char> buffer_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    try {
        Target target(app.arguments().mid(1));
        const int rows = target.size(0, 100000, 400);
        const int runs = target.size(1, 3, 1);
        std::printf("Web import staging on %s: %d order lines in pages of %d\n", qPrintable(target.name()),
                    rows, kPage);
        const QString path = target.freshDatabase(QStringLiteral("webimport"));
        const QString folder = target.programFolderFor(path);
        DataModule dm;
        dm.DataModuleCreate(folder + QStringLiteral("quarvo"), {});
        dm.DB1();
        // The service is not asked: the pages are stored as their replies came.
        webimport::WebDataClient client(webimport::WebServiceAddress{});
        webimport::StagingDownload download(dm, client);
        const auto* table = webimport::FindStagingTable(QStringLiteral("UM_DORD"));
        Bare bare(path, target.password());
        BareInsert bareInsert(bare);

        // Each run stores rows of IDs of its own, so that both sides insert into the same table.
        int next = 1;
        auto import = [&]() -> double {
            // The replies are built before the clock starts, so only storing them is timed.
            const QStringList pages = replies(next, rows);
            // With 100000 rows one call takes IDs 1 to 100000 and the next, of either side, starts
            // at 100001. A repeated ID would no longer be a plain new row.
            next += rows;
            webimport::PageCounters counters;
            QString error;
            // The first page that fails ends the loop; the counters are printed before the error
            // is thrown, showing how far the import got.
            const double ms = timeMs([&] {
                for (const QString& page : pages)
                    if (error = download.StorePage(*table, page, counters); !error.isEmpty()) break;
            });
            std::printf("    import: %d inserted, %d updated%s%s\n", counters.inserted, counters.updated,
                        error.isEmpty() ? "" : ", failed: ", qPrintable(error));
            if (!error.isEmpty()) throw std::runtime_error("import failed");
            return ms;
        };
        auto bareSide = [&]() -> double {
            // Only the texts are prepared here. Turning them into column values happens inside run
            // and counts in the bare time.
            std::vector<QStringList> lines;
            for (int i = 0; i < rows; ++i)
                lines.push_back(lineFields(next + i));
            next += rows;
            const double ms = timeMs([&] { bareInsert.run(lines); });
            std::printf("    bare: %d inserted\n", rows);
            return ms;
        };
        compare("Web import staging vs bare inserts", "import", import, "bare", bareSide, runs);
        dm.DataModuleDestroy();
    } catch (const std::exception& e) {
        return failed(e);
    } catch (const FbException& e) {
        char text[512];
        // FbException does not derive from std::exception, so it needs its own handler, which
        // turns the status vector into readable text.
        fb_get_master_interface()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    return 0;
}
