// The article picker ("Selezione articolo") on a catalogue of 600,000 articles: the time from
// opening it to its first screen painted (in code order, as a first use opens it, and in
// description order), to the first article of a code prefix typed into its search box, and to
// the articles of a word of the description typed into its words box (a common word; two words,
// whole or beginnings that each begin several words of the catalogue, "CON" of CONNETTORE,
// CONDENSATORE ...; a rare word; one letter). Targets: first screen and code prefix under 0.2 s, a
// word under 0.3 s, and each search of two words within 1.5 times the one word, in code order. The
// word and the beginnings are timed in description order too, without a target (the articles of
// the rarer word are all read before the first screen there). The articles are written through
// the program's own table, so the word index is kept by its trigger as the program keeps it.
// Usage: article_picker_bench [--server] [--smoke] [articles=600000] [runs=5]
#include "support/ArticleCatalogue.h"
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/framework/QueryTableModel.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticlePicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// Sends a text to an edit as typed: one key event with the whole text.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

// On a server the client reads a list's rows in batches and asks for the next batch before the
// rows in hand run out: the server's work on it would be counted in whatever the connection does
// next. One round trip after each timing lets it end outside the figures.
void settle(DataModule& dm) {
    (void)dm.ReadOne(QStringLiteral("select 1 as X from RDB$DATABASE"));
}

struct Timing {
    const char* what;
    double targetMs;
    std::vector<double> runs;
};

} // namespace

int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 600000, 3000);
    const int runs = target.size(1, 5, 1);
    std::printf("article picker on %d articles on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("articles"));
    std::printf("  writing the articles (and their words, by the table's trigger): %.0f s\n",
                timeMs([&] { FillArticleCatalogue(path, target.password(), n); }) / 1000.0);
    std::fflush(stdout);
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    QString prefix; // the code of an article half way down, cut to six characters
    QString rare;   // the number of one article: one description has it
    {
        const auto row =
            dm.ReadOne(QStringLiteral("select first 1 skip %1 CODART from FART2 order by CODART").arg(n / 2));
        prefix = row ? row->text(QStringLiteral("CODART")).left(6) : QStringLiteral("VIT");
        rare = QString::number(n / 3 + 1);
    }

    // The searches of the words box, the one word first, then those of two words.
    const QString searches[] = {QStringLiteral("LUCCHETTO"),
                                QStringLiteral("LUCCHETTO INOX"),
                                QStringLiteral("CON M1"),
                                QStringLiteral("CA X1"),
                                rare,
                                QStringLiteral("V")};
    constexpr int Searches = 6;
    constexpr int TwoWords[] = {1, 2, 3};
    std::vector<Timing> timings = {{"first screen, code order (first use)", 200, {}},
                                   {"first screen, description order", 200, {}},
                                   {"code prefix typed", 200, {}},
                                   {"word LUCCHETTO", 300, {}},
                                   {"words LUCCHETTO INOX", 300, {}},
                                   {"words CON M1 (beginnings)", 300, {}},
                                   {"words CA X1 (beginnings)", 300, {}},
                                   {"rare word (one article)", 300, {}},
                                   {"one letter V", 300, {}},
                                   // No target: every article of the rarer word is read first.
                                   {"word LUCCHETTO, description order", 0, {}},
                                   {"words CON M1, description order", 0, {}},
                                   {"words CA X1, description order", 0, {}}};
    // The searches also timed in description order, and where their figures go.
    constexpr int Described[] = {0, 2, 3};
    constexpr int DescribedAt = 9;
    for (int run = 0; run < runs; ++run) {
        for (int order = 0; order < 2; ++order) {
            ArticlePicker::ForgetPosition();
            Settings().SwArtZoomRicorda = order == 0; // remembered positions: code order at first
            ArticlePicker picker;
            picker.resize(1280, 900);
            picker.preparePick(false);
            auto* view = picker.findChild<QTableView*>(QStringLiteral("articlesView"));
            auto* list = qobject_cast<QueryTableModel*>(view->model());
            timings[order].runs.push_back(timeMs([&] {
                picker.show();
                (void)picker.grab(); // paints the rows in sight
            }));
            settle(dm);
            if (run == 0)
                std::printf("  %s: %d rows read, first %s\n", timings[order].what, list->rowCount(),
                            qPrintable(list->text(0, 1).trimmed()));
            if (order == 0) {
                auto* search = picker.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
                timings[2].runs.push_back(timeMs([&] {
                    typeInto(search, prefix);
                    (void)picker.grab();
                }));
                settle(dm);
                if (run == 0)
                    std::printf("  \"%s\" typed: on %s, %d rows read\n", qPrintable(prefix),
                                qPrintable(list->raw(view->currentIndex().row(), QStringLiteral("CODART"))
                                               .toString()
                                               .trimmed()),
                                list->rowCount());
                auto* words = picker.findChild<QLineEdit*>(QStringLiteral("wordsEdit"));
                for (int s = 0; s < Searches; ++s) {
                    words->setText(searches[s]);
                    timings[3 + s].runs.push_back(timeMs([&] {
                        picker.applyWords();
                        (void)picker.grab();
                    }));
                    settle(dm);
                    if (run == 0)
                        std::printf("  words \"%s\": %d rows read, first %s\n", qPrintable(searches[s]),
                                    list->rowCount(), qPrintable(list->text(0, 1).trimmed()));
                }
            } else {
                auto* words = picker.findChild<QLineEdit*>(QStringLiteral("wordsEdit"));
                for (int i = 0; i < 3; ++i) {
                    const QString& text = searches[Described[i]];
                    words->setText(text);
                    timings[DescribedAt + i].runs.push_back(timeMs([&] {
                        picker.applyWords();
                        (void)picker.grab();
                    }));
                    settle(dm);
                    if (run == 0)
                        std::printf("  words \"%s\" in description order: %d rows read, first %s\n",
                                    qPrintable(text), list->rowCount(),
                                    qPrintable(list->text(0, 1).trimmed()));
                }
            }
            picker.reject();
        }
    }
    // A search that failed shows its message: the figures would mean nothing.
    if (!Messages::shownTexts().isEmpty()) {
        std::fprintf(stderr, "the picker said: %s\n",
                     qPrintable(Messages::shownTexts().join(QLatin1Char('\n'))));
        return 1;
    }
    std::printf("best and median of %d runs (target):\n", runs);
    std::vector<double> medians;
    for (Timing& t : timings) {
        std::sort(t.runs.begin(), t.runs.end());
        const double best = t.runs.front();
        const double median = t.runs[t.runs.size() / 2];
        medians.push_back(median);
        if (t.targetMs <= 0) {
            std::printf("  %-40s best %6.1f ms, median %6.1f ms (no target)\n", t.what, best, median);
            continue;
        }
        const bool ok = median < t.targetMs;
        std::printf("  %-40s best %6.1f ms, median %6.1f ms (< %.0f ms) %s\n", t.what, best, median,
                    t.targetMs, ok ? "ok" : "OVER");
    }
    // Two words against one, median to median.
    for (const int s : TwoWords) {
        const double ratio = medians[3 + s] / medians[3];
        const QString what = QStringLiteral("%1 / %2").arg(searches[s], searches[0]);
        std::printf("  %-40s %.2fx (<= 1.5x) %s\n", qPrintable(what), ratio, ratio <= 1.5 ? "ok" : "OVER");
    }
    for (int i = 1; i < 3; ++i) {
        const double ratio = medians[DescribedAt + i] / medians[DescribedAt];
        const QString what =
            QStringLiteral("%1 / %2, description order").arg(searches[Described[i]], searches[0]);
        std::printf("  %-40s %.2fx (no target)\n", qPrintable(what), ratio);
    }
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
