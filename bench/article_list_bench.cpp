// The article list ("Anagrafica Articoli") on the catalogue of 600,000 articles of the article
// picker benchmark (the same builder): the time from showing it to its first screen painted,
// in code order (as a first use opens it), in description order, with the stock column worked
// out per row, to the articles of a code prefix typed on the grid, and back on the article of
// the last pick half way down the list. Target: under 0.5 s.
// Usage: article_list_bench [--server] [--smoke] [articles=600000] [runs=5]

#include "support/ArticleCatalogue.h"
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

#include "app/framework/forms/grid/DataGrid.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticleList.h"

namespace {

struct ListTiming {
    const char* what;
    std::vector<double> runs;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 600000, 2000);
    const int runs = target.size(1, 5, 1);
    std::printf("article list on %d articles on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("articles"));
    std::printf("  writing the articles: %.0f s\n",
                timeMs([&] { FillArticleCatalogue(path, target.password(), n); }) / 1000.0);
    std::fflush(stdout);
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    QString prefix;
    if (const auto row =
            dm.ReadOne(QStringLiteral("select first 1 skip %1 CODART from FART2 order by CODART").arg(n / 2)))
        prefix = row->text(QStringLiteral("CODART")).left(6);

    const double targetMs = 500;
    std::vector<ListTiming> timings = {{"first screen, code order (first use)", {}},
                                       {"first screen, description order", {}},
                                       {"first screen, stock column worked out", {}},
                                       {"code prefix typed on the grid", {}},
                                       {"picking again, back on an article half way", {}}};
    for (int run = 0; run < runs; ++run) {
        for (int kind = 0; kind < 3; ++kind) {
            ArticleList::ForgetPosition();
            ClearFiltroArticoli(ArticleListFilter());
            Settings().SwColonnePrezzi = kind == 2 ? 0 : 1;
            ArticleList list(ArticleListMode::Browse);
            list.setWindowState(Qt::WindowNoState);
            list.resize(1280, 900);
            if (kind == 1) {
                // The order is kept for the next showing: set it on a first list.
                ArticleList first(ArticleListMode::Browse);
                first.show();
                first.setOrder(ArticleListOrder::Description);
                first.reject();
            }
            timings[kind].runs.push_back(timeMs([&] {
                list.show();
                (void)list.grab();
            }));
            if (run == 0)
                std::printf("  %s: %d rows read, first %s\n", timings[kind].what,
                            list.grid()->model()->rowCount(), qPrintable(list.currentCode()));
            if (kind == 0) {
                timings[3].runs.push_back(timeMs([&] {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, prefix);
                    QApplication::sendEvent(list.grid()->view(), &press);
                    (void)list.grab();
                }));
                if (run == 0)
                    std::printf("  \"%s\" typed: on %s, %d rows read\n", qPrintable(prefix),
                                qPrintable(list.currentCode()), list.grid()->model()->rowCount());
            }
            list.reject();
        }
        // A pick of an article half way down with no search text, then the next pick's showing.
        Settings().SwColonnePrezzi = 1;
        ArticleList::ForgetPosition();
        {
            ArticleList first(ArticleListMode::Pick);
            first.show();
            first.search(prefix);
            const QString code = first.currentCode();
            first.search(QString());
            first.reopenOn(code, false);
            first.select();
        }
        ArticleList again(ArticleListMode::Pick);
        again.setWindowState(Qt::WindowNoState);
        again.resize(1280, 900);
        timings[4].runs.push_back(timeMs([&] {
            again.show();
            (void)again.grab();
        }));
        if (run == 0)
            std::printf("  %s: on %s, %d rows read\n", timings[4].what, qPrintable(again.currentCode()),
                        again.grid()->model()->rowCount());
        again.reject();
    }
    std::printf("best and median of %d runs (target):\n", runs);
    for (ListTiming& t : timings) {
        std::sort(t.runs.begin(), t.runs.end());
        const double median = t.runs[t.runs.size() / 2];
        std::printf("  %-40s best %6.1f ms, median %6.1f ms (< %.0f ms) %s\n", t.what, t.runs.front(), median,
                    targetMs, median < targetMs ? "ok" : "OVER");
    }
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return 0;
}
