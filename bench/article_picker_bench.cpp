// The article picker ("Selezione articolo") on a catalogue of 600,000 articles with a firm's
// vocabulary (some five thousand words, a few common and most seldom, codes and numbers among
// them; bench/support/ArticleCatalogue.cpp): the time from opening it to its first screen painted
// (in code order, as a first use opens it, and in description order, as it opens otherwise), to
// the first article of a code prefix typed into its search box, and from a search of the words
// box to its first screen painted (the screenful, or the whole list when shorter), in both
// orders: a common word, a kind of article, a rare word (one article), a seldom word, one letter,
// two and three words, beginnings of words (of a few words each, and of more than eight). The
// list is read off the window's thread: the longest the window's thread was busy meanwhile is
// measured too. Goals: every first screen under 0.3 s (opening and the code prefix under 0.2 s),
// two and three whole words within 1.5 times the kind alone, the window busy at most 0.1 s at a
// time.
// The articles are written through the program's own table, so the word index is kept by its
// trigger as the program keeps it.
// Usage: article_picker_bench [--server] [--smoke] [articles=600000] [runs=5]
// QUARVO_BENCH_KEEP=<folder> keeps the written catalogue there for the next runs.
#include "support/ArticleCatalogue.h"
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/framework/QueryTableModel.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticlePicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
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
// rows in hand run out: the server's work on it would be counted in the search typed next. A
// pause after each timing, as an operator reads the screen, lets it end outside the figures.
void settle() {
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Timing {
    QString what;
    double goalMs;
    std::vector<double> runs;
    QString shown; // what the first run listed
};

// The time from `act` to the picker's first screen painted, and the longest the window's thread
// was busy meanwhile (the act itself, then each turn of its event loop).
struct Measure {
    double ms = 0;
    double busyMs = 0;
};

Measure measure(ArticlePicker& picker, const std::function<void()>& act) {
    QElapsedTimer clock;
    clock.start();
    act();
    Measure m;
    double turn = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    m.busyMs = turn;
    while (picker.searching()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double at = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        m.busyMs = std::max(m.busyMs, at - turn);
        turn = at;
    }
    const double before = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    (void)picker.grab(); // paints the rows in sight
    m.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    m.busyMs = std::max(m.busyMs, m.ms - before);
    settle();
    return m;
}

// How many words of the vocabulary begin with each word of a search, and how many articles have
// them all (read once, before the timings).
QString describe(DataModule& dm, const QString& search) {
    QStringList parts;
    for (const QString& w : SearchWords(search)) {
        const auto row = dm.ReadOne(
            QStringLiteral("select count(*) as N from FART2_VOCABOLI where PAROLA starting with ?"), {w});
        parts << QStringLiteral("%1: %2 words").arg(w).arg(row ? row->integer(QStringLiteral("N")) : 0);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 600000, 3000);
    const int runs = target.size(1, 5, 1);
    const CatalogueVocabulary& vocabulary = ArticleVocabulary();
    std::printf("article picker on %d articles (a vocabulary of %d words) on %s\n", n, vocabulary.size(),
                qPrintable(target.name()));

    QString path;
    std::printf("  writing the articles (and their words, by the table's trigger): %.0f s\n",
                timeMs([&] {
                    path = target.filledDatabase(
                        QStringLiteral("articles"), QStringLiteral("bench/support/ArticleCatalogue.cpp"),
                        QString::number(n),
                        [&](const QString& at) { FillArticleCatalogue(at, target.password(), n); });
                }) / 1000.0);
    std::fflush(stdout);
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    QString prefix; // the code of an article half way down, cut to six characters
    {
        const auto row =
            dm.ReadOne(QStringLiteral("select first 1 skip %1 CODART from FART2 order by CODART").arg(n / 2));
        prefix = row ? row->text(QStringLiteral("CODART")).left(6) : QStringLiteral("VIT");
    }

    // The searches of the words box. A kind of article in about one description in thirty, with
    // the words that come with it most (of its own) and the beginnings of those.
    const QString kind = vocabulary.kinds.at(4);
    const QString own1 = vocabulary.kindWords.at(4).at(0);
    const QString own2 = vocabulary.kindWords.at(4).at(1);
    struct Search {
        QString what;
        QString text;
    };
    const std::vector<Search> searches = {
        {QStringLiteral("common word"), vocabulary.words.at(0)},
        {QStringLiteral("a kind (one word)"), kind},
        {QStringLiteral("rare word (one article)"), QString::number(n / 3 + 1)},
        {QStringLiteral("seldom word"), vocabulary.words.at(vocabulary.words.size() / 2)},
        {QStringLiteral("one letter"), QStringLiteral("C")},
        {QStringLiteral("two words"), kind + QLatin1Char(' ') + own1},
        {QStringLiteral("three words"), kind + QLatin1Char(' ') + own1 + QLatin1Char(' ') + own2},
        {QStringLiteral("two beginnings"), kind.left(4) + QLatin1Char(' ') + own1.left(3)},
        {QStringLiteral("beginnings of many words"), kind.left(2) + QLatin1Char(' ') + own1.left(2)},
        {QStringLiteral("three beginnings, one letter"),
         kind.left(3) + QLatin1Char(' ') + own1.left(2) + QLatin1Char(' ') + own2.left(1)},
    };
    const int kindSearch = 1;
    // Searches of several words against the kind alone: whole words within the goal, beginnings
    // shown beside them.
    const std::vector<int> severalWords = {5, 6, 7, 8, 9};
    const int beginningsFrom = 7;
    for (const Search& s : searches)
        std::printf("  \"%s\" (%s): %s\n", qPrintable(s.text), qPrintable(s.what),
                    qPrintable(describe(dm, s.text)));

    // Per order: the first screen, (code order) the code prefix, then every search.
    const char* const orders[] = {"code order", "description order"};
    std::vector<Timing> timings;
    std::vector<int> searchAt[2];
    int openAt[2] = {0, 0};
    int prefixAt = 0;
    for (int order = 0; order < 2; ++order) {
        openAt[order] = static_cast<int>(timings.size());
        timings.push_back(
            {QStringLiteral("first screen, %1").arg(QLatin1String(orders[order])), 200, {}, {}});
        if (order == 0) {
            prefixAt = static_cast<int>(timings.size());
            timings.push_back({QStringLiteral("code prefix typed"), 200, {}, {}});
        }
        for (const Search& s : searches) {
            searchAt[order].push_back(static_cast<int>(timings.size()));
            timings.push_back(
                {QStringLiteral("%1 \"%2\", %3").arg(s.what, s.text, QLatin1String(orders[order])),
                 300,
                 {},
                 {}});
        }
    }
    double busiest = 0;
    QString busiestWhat;
    auto note = [&](Timing& t, const Measure& m, const QString& shown) {
        t.runs.push_back(m.ms);
        if (t.shown.isEmpty()) t.shown = shown;
        if (m.busyMs > busiest) {
            busiest = m.busyMs;
            busiestWhat = t.what;
        }
    };
    for (int run = 0; run < runs; ++run) {
        for (int order = 0; order < 2; ++order) {
            ArticlePicker::ForgetPosition();
            Settings().SwArtZoomRicorda = order == 0; // remembered positions: code order at first
            ArticlePicker picker;
            picker.resize(1280, 900);
            picker.preparePick(false);
            auto* view = picker.findChild<QTableView*>(QStringLiteral("articlesView"));
            auto* list = qobject_cast<QueryTableModel*>(view->model());
            auto shown = [&] {
                return QStringLiteral("%1 rows read, first %2")
                    .arg(list->rowCount())
                    .arg(list->text(0, 1).trimmed());
            };
            const Measure opened = measure(picker, [&] { picker.show(); });
            note(timings[static_cast<size_t>(openAt[order])], opened, shown());
            if (order == 0) {
                auto* search = picker.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
                const Measure typed = measure(picker, [&] { typeInto(search, prefix); });
                note(timings[static_cast<size_t>(prefixAt)], typed,
                     QStringLiteral("\"%1\": on %2")
                         .arg(prefix, list->raw(view->currentIndex().row(), QStringLiteral("CODART"))
                                          .toString()
                                          .trimmed()));
            }
            auto* words = picker.findChild<QLineEdit*>(QStringLiteral("wordsEdit"));
            for (size_t s = 0; s < searches.size(); ++s) {
                words->setText(searches[s].text);
                const Measure found = measure(picker, [&] { picker.applyWords(); });
                note(timings[static_cast<size_t>(searchAt[order][s])], found, shown());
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
    std::printf("best and median of %d runs (goal), first run's list:\n", runs);
    std::vector<double> medians;
    for (Timing& t : timings) {
        std::sort(t.runs.begin(), t.runs.end());
        const double best = t.runs.front();
        const double median = t.runs[t.runs.size() / 2];
        medians.push_back(median);
        std::printf("  %-66s best %6.1f ms, median %6.1f ms (< %.0f ms) %s  [%s]\n", qPrintable(t.what), best,
                    median, t.goalMs, median < t.goalMs ? "ok" : "OVER", qPrintable(t.shown));
    }
    // Several words against the kind alone, median to median, in each order.
    for (int order = 0; order < 2; ++order) {
        const double one = medians[static_cast<size_t>(searchAt[order][kindSearch])];
        for (const int s : severalWords) {
            const double ratio = medians[static_cast<size_t>(searchAt[order][static_cast<size_t>(s)])] / one;
            const QString what =
                QStringLiteral("\"%1\" / \"%2\", %3")
                    .arg(searches[static_cast<size_t>(s)].text, kind, QLatin1String(orders[order]));
            if (s < beginningsFrom)
                std::printf("  %-66s %.2fx (<= 1.5x) %s\n", qPrintable(what), ratio,
                            ratio <= 1.5 ? "ok" : "OVER");
            else
                std::printf("  %-66s %.2fx\n", qPrintable(what), ratio);
        }
    }
    std::printf("  %-66s %6.1f ms (< 100 ms) %s  [%s]\n", "the window's thread busy at most", busiest,
                busiest < 100 ? "ok" : "OVER", qPrintable(busiestWhat));
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
