// Re-planning of the line schedule: 5,000 orders over 50 assembly lines (20 start dates of 5
// orders each per line) moved onto consecutive working days by ShiftLineToWorkingDays, line by
// line, in one transaction; against a bare loop on fbclient's object API that reads the same
// rows and calls the same two procedures per row (order date, then its requests), prepared once,
// with the new dates the calendar gives (every day working). Both sides roll back, so every run
// starts from the same plan. Target: within 2x.
// Usage: line_schedule_bench [--server] [--smoke] [orders=5000] [runs=5]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// The codes run from M00 to M49. Both the SQL seeding and lineCode write the index in two digits,
// so a count above 100 would make the two disagree on the codes.
constexpr int Lines = 50;
// Orders sharing one line and one start date differ only in priority, 1 to 5. The seeding divides
// by this number to decide when the date steps on.
constexpr int OrdersPerGroup = 5;

// Must build the same text as the 'M' || lpad(i, 2, '0') of the seeding statements, since lines
// are looked up by it: 7 gives M07.
QString lineCode(int i) {
    return QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
}

// First day of the new plan for both sides. It lies before the first seeded date, 1 February 2030,
// so the bare loop moves the earliest group back to 2 January.
const QDate kFrom(2030, 1, 2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    try {
        Target target(app.arguments().mid(1));
        const int orders = target.size(0, 5000, 500);
        const int runs = target.size(1, 5, 1);
        // Whole orders per line: the remainder is dropped, and a small argument still gives one
        // order a line. 5,020 orders give 100 a line and so 5,000 in all, while 30 give 50; the
        // heading prints the number really used.
        const int perLine = std::max(1, orders / Lines);
        std::printf("Line re-planning on %s: %d orders over %d lines\n", qPrintable(target.name()),
                    perLine * Lines, Lines);

        const QString path = target.programDatabase(QStringLiteral("schedule"));
        {
            // Seeding has a connection object of its own, destroyed at the end of this block,
            // before the data module and the bare connection are set up.
            db::Database d;
            AttachDatabase(d, path, target.password());
            auto tx = d.begin();
            // The lines, each with its calendar of 2030 (every day working), and their orders: groups
            // of five orders on every third day from February on.
            QString cols = QStringLiteral("LINEA, ANNO, MESE, QGG");
            // Here :l and :m are variables of the execute block below, not statement parameters.
            // Each month's row fills all 31 day columns, the short months' too.
            QString vals = QStringLiteral(":l, 2030, :m, 31");
            for (int day = 1; day <= 31; ++day) {
                // One arg call replaces both places of %1, so day 7 adds ", GG7, PGG7". The values
                // must grow in the same step to stay aligned with the columns.
                cols += QStringLiteral(", GG%1, PGG%1").arg(day);
                vals += QStringLiteral(", 4, 4");
            }
            d.execute(*tx, QStringLiteral(
                               "execute block as declare i int = 0; declare m int; declare l char(16); "
                               "begin while (i < %1) do begin l = 'M' || lpad(i, 2, '0'); "
                               "insert into FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO) values (:l, :l, 'LM'); "
                               "m = 1; while (m <= 12) do begin insert into FCALEN (%2) values (%3); "
                               "m = m + 1; end i = i + 1; end end")
                               .arg(Lines)
                               .arg(cols, vals));
            // Integer division spreads the orders: i mod 50 picks the line, i / 50 mod 5 the
            // priority, and i / 250 the group, three days apart. Order 1234 falls on line M34 with
            // priority 5, in group 4, which starts on 13 February. With 5,000 orders the last
            // group is number 19, on 30 March.
            d.execute(*tx,
                      QStringLiteral(
                          "execute block as declare i int = 0; begin while (i < %1) do begin "
                          "insert into FSPRODUZ (PS_ID_PADRE, PS_LINEA, PS_TIPOLINEA, PS_PRIO, "
                          "PS_CODART, PS_QTA, PS_SALDATO, PS_PIAN_FLAG, PS_STATO, PS_DATA_START, "
                          "PS_DATA_END, PS_DATA_START_PADRE) values (0, 'M' || lpad(mod(:i, %2), 2, '0'), "
                          "'LM', 1 + mod(:i / %2, %3), 'TELAIO', 1, 'N', 'S', 'P', "
                          "dateadd(3 * (:i / (%2 * %3)) day to date '2030-02-01'), "
                          "dateadd(3 * (:i / (%2 * %3)) day to date '2030-02-01'), "
                          "dateadd(3 * (:i / (%2 * %3)) day to date '2030-02-01')); "
                          "i = i + 1; end end")
                          .arg(perLine * Lines)
                          .arg(Lines)
                          .arg(OrdersPerGroup));
            // The two measured sides work in other transactions, which see the seeded rows only
            // once they are committed.
            tx->commit();
        }

        DataModule dm;
        dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
        dm.DB1();
        // A return inside the timed lambda leaves only that lambda, so a time is still reported
        // when the transaction does not begin. The printed count tells whether the run was
        // complete: 50 lines.
        auto services = [&]() -> double {
            int moved = 0;
            const double ms = timeMs([&] {
                if (!dm.BeginDbTransaction().isEmpty()) return;
                for (int i = 0; i < Lines; ++i) {
                    const ShiftResult r = ShiftLineToWorkingDays(dm, lineCode(i), lineCode(i), kFrom);
                    // An error ends the loop but not the lambda, so the rollback below still runs
                    // and undoes the lines already moved.
                    if (!r.ok) {
                        std::printf("    services: %s\n", qPrintable(r.errorText));
                        break;
                    }
                    ++moved;
                }
                // The rollback is inside the timed part, as it is in the bare loop, so both
                // figures include the cost of undoing the work.
                dm.RollbackDbTransaction();
            });
            std::printf("    services: %d lines re-planned\n", moved);
            return ms;
        };

        Bare bare(path, target.password());
        IUtil* util = bare.master->getUtilInterface();
        auto loop = [&]() -> double {
            int calls = 0;
            const double ms = timeMs([&] {
                ITransaction* tr = bare.begin(false);
                // Preparing is timed too, once per run rather than per row. The prefetch flag
                // brings the message formats along with the statement, sparing the metadata calls
                // below further round trips. The query's order decides the order of the ids within
                // a group.
                IStatement* sel = bare.att->prepare(
                    &bare.status, tr, 0,
                    "select PS_ID, PS_DATA_START from FSPRODUZ where PS_LINEA = ? and PS_SALDATO is distinct "
                    "from 'S' order by PS_DATA_START, PS_PRIO, PS_ID",
                    3, IStatement::PREPARE_PREFETCH_METADATA);
                IStatement* ord = bare.att->prepare(&bare.status, tr, 0,
                                                    "select * from SP_CAMBIADATA_ORD_FSPRODUZ(?, ?, ?)", 3,
                                                    IStatement::PREPARE_PREFETCH_METADATA);
                IStatement* req = bare.att->prepare(&bare.status, tr, 0,
                                                    "select * from SP_CAMBIADATA_REQUEST_FSPRODUZ(?, ?, ?)",
                                                    3, IStatement::PREPARE_PREFETCH_METADATA);
                IMessageMetadata* selIn = sel->getInputMetadata(&bare.status);
                IMessageMetadata* selOut = sel->getOutputMetadata(&bare.status);
                // This format describes callBuf for both procedures, so their three parameters
                // must keep the same order and meaning: order id, new date, fixed date.
                IMessageMetadata* callIn = ord->getInputMetadata(&bare.status);
                IMessageMetadata* callOut = ord->getOutputMetadata(&bare.status);
                IMessageMetadata* reqOut = req->getOutputMetadata(&bare.status);
                std::vector<unsigned char> selBuf(selIn->getMessageLength(&bare.status));
                std::vector<unsigned char> row(selOut->getMessageLength(&bare.status));
                std::vector<unsigned char> callBuf(callIn->getMessageLength(&bare.status));
                // Both procedures fetch into this one buffer, so it takes the larger of the two
                // row lengths.
                std::vector<unsigned char> outBuf(std::max(callOut->getMessageLength(&bare.status),
                                                           reqOut->getMessageLength(&bare.status)));
                // A null indicator of zero says the parameter holds a value. The buffer lasts the
                // whole run, so setting it once is enough.
                for (unsigned c = 0; c < 3; ++c)
                    std::memset(callBuf.data() + callIn->getNullOffset(&bare.status, c), 0, sizeof(short));
                std::memset(selBuf.data() + selIn->getNullOffset(&bare.status, 0), 0, sizeof(short));
                // A fixed day, the one before kFrom, rather than the clock's date, so the third
                // argument is the same in every call and every run.
                const ISC_DATE today = util->encodeDate(2030, 1, 1);
                std::memcpy(callBuf.data() + callIn->getOffset(&bare.status, 2), &today, sizeof(today));
                for (int i = 0; i < Lines; ++i) {
                    // The rows of each group, fixed first, then moved the latest group first.
                    const QByteArray code = lineCode(i).toLatin1();
                    const unsigned at = selIn->getOffset(&bare.status, 0);
                    const unsigned len = selIn->getLength(&bare.status, 0);
                    // CHAR(16): blank-padded to its length in bytes.
                    std::memset(selBuf.data() + at, ' ', len);
                    std::memcpy(selBuf.data() + at, code.constData(), code.size());
                    // ISC_DATE is a day number, so the map keeps the groups in calendar order
                    // whatever order they arrive in.
                    std::map<ISC_DATE, std::vector<int>> groups;
                    IResultSet* rs = sel->openCursor(&bare.status, tr, selIn, selBuf.data(), selOut, 0);
                    while (rs->fetchNext(&bare.status, row.data()) == IStatus::RESULT_OK) {
                        int id;
                        ISC_DATE start;
                        // Fields sit at byte offsets in a raw message, hence the copies. The id is
                        // taken as four bytes, which holds only while PS_ID is a 32-bit integer.
                        std::memcpy(&id, row.data() + selOut->getOffset(&bare.status, 0), sizeof(id));
                        std::memcpy(&start, row.data() + selOut->getOffset(&bare.status, 1), sizeof(start));
                        groups[start].push_back(id);
                    }
                    rs->close(&bare.status);
                    // The last group's new date, one day per group counted from kFrom: 20 groups
                    // give 2 January + 19 = 21 January. With no groups the loop below does not run
                    // and the value goes unused.
                    ISC_DATE next = util->encodeDate(kFrom.year(), kFrom.month(), kFrom.day()) +
                                    static_cast<ISC_DATE>(groups.size()) - 1;
                    // Date and group step back together, so the earliest group lands exactly on
                    // kFrom. Plain day arithmetic is enough because the seeded calendar has no
                    // free days.
                    for (auto g = groups.rbegin(); g != groups.rend(); ++g, --next) {
                        std::memcpy(callBuf.data() + callIn->getOffset(&bare.status, 1), &next, sizeof(next));
                        for (int id : g->second) {
                            std::memcpy(callBuf.data() + callIn->getOffset(&bare.status, 0), &id, sizeof(id));
                            IResultSet* o =
                                ord->openCursor(&bare.status, tr, callIn, callBuf.data(), callOut, 0);
                            // A selectable procedure works as its rows are fetched, so opening the
                            // cursor alone would move nothing. The row itself is not looked at.
                            o->fetchNext(&bare.status, outBuf.data());
                            o->close(&bare.status);
                            IResultSet* q =
                                req->openCursor(&bare.status, tr, callIn, callBuf.data(), reqOut, 0);
                            q->fetchNext(&bare.status, outBuf.data());
                            q->close(&bare.status);
                            // Two calls an order, so a full run over 5,000 orders prints 10,000.
                            calls += 2;
                        }
                    }
                }
                for (IMessageMetadata* m : {selIn, selOut, callIn, callOut, reqOut})
                    m->release();
                // A successful free also releases the statement object, as close does for a
                // cursor, so no release follows and the pointers must not be used again.
                sel->free(&bare.status);
                ord->free(&bare.status);
                req->free(&bare.status);
                tr->rollback(&bare.status);
            });
            std::printf("    bare loop: %d procedure calls\n", calls);
            return ms;
        };

        compare("ShiftLineToWorkingDays vs prepared bare procedure calls", "services", services, "bare", loop,
                runs);
        dm.DataModuleDestroy();
    } catch (const std::exception& e) {
        return failed(e);
    }
    return 0;
}
