#pragma once

// What the two backlog benchmarks share ("Ordini inevasi" of customer orders, "Lista non evasi"
// of supplier orders): the list's statement on every order type with its parameters written in
// as literals, the list opened and driven once it is up, and the whole list timed against a bare
// object-API cursor that reads every row of that statement. Header only: it opens the program's
// forms, which the support library (core only) does not link.

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "orders/OrderBacklog.h"
#include "orders/forms/OrderBacklogForm.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace quarvo::bench {

// The list's statement for orders of kind `kind` ("C" customers, "F" suppliers) on every type.
inline QString BacklogBareStatement(const QString& kind) {
    BacklogFilter f;
    f.kind = kind;
    f.allTypes = true;
    const db::SqlFragment q = BacklogStatement(f);
    const QStringList literals{QLatin1Char('\'') + kind + QLatin1Char('\''),
                               QStringLiteral("date '1900-01-01'"), QStringLiteral("date '4999-12-31'")};
    QString sql;
    int next = 0;
    for (const QChar c : q.sql) {
        if (c == u'?' && next < literals.size())
            sql += literals[next++];
        else
            sql += c;
    }
    return sql;
}

// Every row of `sql` read into values as a list would hold them; the count of rows.
inline int ReadBareRows(Bare& bare, const QString& sql) {
    using namespace Firebird;
    int rows = 0;
    ITransaction* tr = bare.begin(true);
    IStatement* st = bare.att->prepare(&bare.status, tr, 0, sql.toUtf8().constData(), 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* out = st->getOutputMetadata(&bare.status);
    BareRow row(bare, out);
    IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
    std::vector<std::vector<QVariant>> kept;
    while (rs->fetchNext(&bare.status, row.buffer()) == IStatus::RESULT_OK) {
        kept.push_back(row.values());
        ++rows;
    }
    rs->close(&bare.status);
    out->release();
    st->free(&bare.status);
    tr->commit(&bare.status);
    return rows;
}

// Opens the backlog of `kind`, runs `steps` on it once it is up, and closes it.
inline void WithBacklog(DataModule& dm, const QString& kind,
                        const std::function<void(OrderBacklogForm*)>& steps) {
    OrderBacklogForm form(dm);
    QTimer::singleShot(0, &form, [&form, &steps] {
        form.setWindowState(Qt::WindowNoState);
        form.resize(1280, 900);
        steps(&form);
        form.reject();
    });
    form.BrowseOpenLines(kind, {}, {}, {}, {});
}

// The best times of the whole list and of its bare statement, and the rows each read.
struct BacklogAgainstBare {
    double bestList = 1e12;
    double bestBare = 1e12;
    int listed = 0;
    int bareRows = 0;
    double ratio() const { return bestList / bestBare; }
    // Both sides read the same rows, and some.
    bool sameRows() const { return listed == bareRows && listed > 0; }
};

// Times `wholeList` (run on the open backlog of `kind`: it reads the whole list) against the bare
// statement, `runs` times each in turns; prints each run and the rows read.
inline BacklogAgainstBare CompareBacklogWithBare(DataModule& dm, const Target& target, const QString& path,
                                                 const QString& kind, const char* title, const char* listName,
                                                 const std::function<void(OrderBacklogForm*)>& wholeList,
                                                 int runs) {
    BacklogAgainstBare out;
    Bare bare(path, target.password());
    const QString sql = BacklogBareStatement(kind);
    auto listSide = [&]() -> double {
        double ms = 0;
        WithBacklog(dm, kind, [&](OrderBacklogForm* f) {
            ms = timeMs([&] { wholeList(f); });
            out.listed = f->grid()->model()->rowCountLoaded();
        });
        out.bestList = std::min(out.bestList, ms);
        return ms;
    };
    auto bareSide = [&]() -> double {
        const double ms = timeMs([&] { out.bareRows = ReadBareRows(bare, sql); });
        out.bestBare = std::min(out.bestBare, ms);
        return ms;
    };
    compare(title, listName, listSide, "bare", bareSide, runs);
    std::printf("  rows: %s %d, bare %d\n", listName, out.listed, out.bareRows);
    return out;
}

} // namespace quarvo::bench
