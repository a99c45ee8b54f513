// The unload of components held on account of work for a returned-goods delivery note of 400
// lines over a queue of 20,000 rows: each line planned oldest row first beyond what the earlier
// lines already took (PlanFifoUnload into the note's plan), then the plan applied
// (ApplyFifoUnload), in one transaction; against a bare loop on fbclient's object API with both
// statements prepared once, that reads the same rows as far as each line's need reaches and
// updates the same rows. Both sides roll back, so every run starts from the same queue.
// Target: within 2x.
// Usage: fifo_plan_bench [--server] [--smoke] [lines=400] [runs=5]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "warehouse/FifoQueue.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

constexpr int QueueRows = 20000;
constexpr int Components = 200; // 100 queue rows each; two lines of the note per component
constexpr int NeedPerLine = 6;  // each line covers two or three rows

QString component(int i) {
    return QStringLiteral("COMP%1").arg(i % Components, 4, 10, QLatin1Char('0'));
}

const char* kSelect = "select C_CLIFOR, TIPO, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, QTARESIDUA from FIFOCL "
                      "where C_CLIFOR = ? and CODART = ? and QTARESIDUA > 0 "
                      "order by D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO";
const char* kUpdate = "update FIFOCL set QTARESIDUA = QTARESIDUA - ? where C_CLIFOR = ? and TIPO = ? "
                      "and D_DOCUMENTO = ? and N_DOCUMENTO = ? and PROGRESSIVO = ?";

// A CHAR parameter, blank-padded to its length.
void setChar(IMessageMetadata* meta, CheckStatusWrapper* st, unsigned char* buf, unsigned i,
             const char* text) {
    const unsigned at = meta->getOffset(st, i);
    const unsigned len = meta->getLength(st, i);
    std::memset(buf + at, ' ', len);
    std::memcpy(buf + at, text, std::min<size_t>(len, std::strlen(text)));
    std::memset(buf + meta->getNullOffset(st, i), 0, sizeof(short));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int lines = target.size(0, 400, 20);
    const int runs = target.size(1, 5, 1);
    std::printf("FIFO unload on %s: %d lines over %d queue rows\n", qPrintable(target.name()), lines,
                QueueRows);

    const QString path = target.freshDatabase(QStringLiteral("fifo"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // The receipts of one customer, a line per component in each: for each component its
        // rows in date order, residuals of 1 to 5.
        d.execute(*tx,
                  QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                 "insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, "
                                 "PROGRESSIVO, TIPO, QTA, QTARESIDUA) values ('COMP' || lpad(mod(:i, %2), "
                                 "4, '0'), 'C001', dateadd(:i / %2 day to timestamp '2025-01-01 00:00'), "
                                 "'R' || (:i / %2), 1 + mod(:i, %2), 'BCL', 1 + mod(:i, 5), "
                                 "1 + mod(:i, 5)); i = i + 1; end end")
                      .arg(QueueRows)
                      .arg(Components));
        tx->commit();
    }

    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    const QString customer = QStringLiteral("C001");
    auto services = [&]() -> double {
        FifoPlan note;
        bool applied = false;
        const double ms = timeMs([&] {
            if (!dm.BeginDbTransaction().isEmpty()) return;
            for (int i = 0; i < lines; ++i) {
                FifoPlan line;
                if (!PlanFifoUnload(dm, customer, component(i), Decimal(NeedPerLine), note, line)) continue;
                for (int k = 0; k < line.count(); ++k) {
                    const FifoUnload& u = line.at(k);
                    note.AddSorted(u.article, u.type, u.quantity, u.number, u.date, u.customer, u.row,
                                   u.residual, i + 1);
                }
            }
            applied = ApplyFifoUnload(dm, note);
            dm.RollbackDbTransaction();
        });
        std::printf("    services: %d unloads planned, %s\n", note.count(),
                    applied ? "applied" : "NOT APPLIED");
        return ms;
    };

    Bare bare(path, target.password());
    auto loop = [&]() -> double {
        int unloads = 0;
        const double ms = timeMs([&] {
            CheckStatusWrapper st(bare.raw);
            ITransaction* tr = bare.begin(false);
            IStatement* sel =
                bare.att->prepare(&bare.status, tr, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IStatement* upd =
                bare.att->prepare(&bare.status, tr, 0, kUpdate, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* selIn = sel->getInputMetadata(&bare.status);
            IMessageMetadata* selOut = sel->getOutputMetadata(&bare.status);
            IMessageMetadata* updIn = upd->getInputMetadata(&bare.status);
            std::vector<unsigned char> selInBuf(selIn->getMessageLength(&bare.status));
            std::vector<unsigned char> out(selOut->getMessageLength(&bare.status));
            std::vector<unsigned char> updBuf(updIn->getMessageLength(&bare.status));
            // The five key columns come out of the select and go into the update as they are.
            const unsigned residualAt = selOut->getOffset(&bare.status, 5);
            // What the earlier lines took from each row (the row's key bytes), and the unloads.
            std::map<std::string, qint64> taken;
            std::vector<std::pair<std::string, qint64>> planned;
            for (int i = 0; i < lines; ++i) {
                setChar(selIn, &st, selInBuf.data(), 0, "C001");
                setChar(selIn, &st, selInBuf.data(), 1, component(i).toLatin1().constData());
                IResultSet* rs = sel->openCursor(&bare.status, tr, selIn, selInBuf.data(), selOut, 0);
                qint64 need = qint64(NeedPerLine) * 10000;
                while (need > 0 && rs->fetchNext(&bare.status, out.data()) == IStatus::RESULT_OK) {
                    std::string key;
                    for (unsigned c = 0; c < 5; ++c)
                        key.append(
                            reinterpret_cast<const char*>(out.data() + selOut->getOffset(&bare.status, c)),
                            selOut->getLength(&bare.status, c));
                    qint64 residual;
                    std::memcpy(&residual, out.data() + residualAt, sizeof(residual));
                    qint64& already = taken[key];
                    const qint64 available = residual - already;
                    if (available <= 0) continue;
                    const qint64 take = std::min(available, need);
                    need -= take;
                    already += take;
                    planned.emplace_back(std::move(key), take);
                }
                rs->close(&bare.status);
            }
            for (const auto& [key, take] : planned) {
                std::memcpy(updBuf.data() + updIn->getOffset(&bare.status, 0), &take, sizeof(take));
                size_t from = 0;
                for (unsigned c = 0; c < 5; ++c) {
                    const unsigned len = updIn->getLength(&bare.status, c + 1);
                    std::memcpy(updBuf.data() + updIn->getOffset(&bare.status, c + 1), key.data() + from,
                                len);
                    from += len;
                }
                for (unsigned c = 0; c < 6; ++c)
                    std::memset(updBuf.data() + updIn->getNullOffset(&bare.status, c), 0, sizeof(short));
                upd->execute(&bare.status, tr, updIn, updBuf.data(), nullptr, nullptr);
            }
            unloads = static_cast<int>(planned.size());
            selIn->release();
            selOut->release();
            updIn->release();
            sel->free(&bare.status);
            upd->free(&bare.status);
            tr->rollback(&bare.status);
        });
        std::printf("    bare loop: %d unloads\n", unloads);
        return ms;
    };

    compare("FIFO plan and apply vs prepared bare loop", "services", services, "bare", loop, runs);
    dm.DataModuleDestroy();
    return 0;
}
