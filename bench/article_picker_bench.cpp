// The article picker ("Selezione articolo") on a catalogue of 600,000 articles with a firm's
// vocabulary (some five thousand words, a few common and most seldom, codes and numbers among
// them; bench/support/ArticleCatalogue.cpp): the time to its first screen painted in every order
// it offers (code, description and "Tipo art.", each ascending and descending: opened in code
// order, as a first use opens it, or in description order, as it opens otherwise, and the others
// by clicks on the column titles), to the first article of a code prefix typed into its search
// box, and from a search of the words box to its first screen painted (the screenful, or the whole
// list when shorter), in each of those orders: a common word, a kind of article, a rare word (one
// article), a seldom word, one letter, two and three words, beginnings of words (of a few words
// each, of more than eight, and of more than eight each that are seldom together). The list is
// read off the window's thread: the longest the window's thread was busy meanwhile is measured
// too. Goals: every first screen under 0.3 s (opening and the code prefix under 0.2 s), two and
// three whole words within 1.5 times the kind alone in the ascending code and description orders,
// the window busy at most 0.1 s at a time. The medians of every search in every order are printed
// last as a table, to set beside the same table of another build on the same catalogue; then the
// time of a screenful of the list read on past a row (after the first screen, and from deep down)
// in every order, as the list goes on (past the row's value and code) beside the rows before it
// read again and passed over, as a list read on by a count of rows did.
// The articles are written through the program's own table, so the word index is kept by its
// trigger as the program keeps it.
#include "support/ArticleCatalogue.h"
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/framework/QueryTableModel.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleSearchPlan.h"
#include "articles/forms/ArticlePicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// The rows of the picker's first screen, read before any more are asked for.
constexpr int ScreenRowsShown = 60;

const char* const Usage =
    "Usage: article_picker_bench [--server] [--smoke] [--catalogue=FILE]\n"
    "                            [--drawn=N [--seed=S] [--common=N] [--pairs=N] | --only=A,B]\n"
    "                            [--repeat=N] [--no-complete | --complete-repeat=N] [--tsv=FILE]\n"
    "                            [--turns=FILE:ME:PARTNER]\n"
    "                            [articles] [runs]\n"
    "  The article picker's first screens and searches in every order it offers, on a catalogue\n"
    "  of `articles` articles (600000) written through the program's table; the best and median\n"
    "  of `runs` runs (5).\n"
    "  --server          on the Firebird server named by QUARVO_TEST_SERVER, QUARVO_TEST_SERVER_DIR\n"
    "                    and QUARVO_TEST_SERVER_PASSWORD (eval \"$(scripts/firebird-server.sh start)\")\n"
    "  --smoke           a run of seconds on a small catalogue, to show that the benchmark works\n"
    "  --catalogue=FILE  a copy of the catalogue FILE (a database file nobody has open, as\n"
    "                    QUARVO_BENCH_KEEP keeps one) in place of writing one: one made by an\n"
    "                    earlier build is upgraded as the program upgrades it on opening, and the\n"
    "                    time that took is printed, so that two builds are timed on the same articles\n"
    "  --drawn=N         in place of the first screens and named searches above: the searches of\n"
    "                    issue reports (VITE, VALVOLA, RO M1, VIT IN, M6 RO, 2 7, DADO, RONDELLA,\n"
    "                    RACCORDO, LAV TRO 300), the catalogue's --common most common words, --pairs\n"
    "                    pairs of words that share more than 1,000 articles (in proportion on a\n"
    "                    smaller catalogue; spread from the pair sharing most to the one sharing\n"
    "                    fewest), found by reading every description, and N searches drawn from\n"
    "                    the descriptions with the seed S (1): two words of one description, the\n"
    "                    beginnings of two or three of its words, beginnings of words of two\n"
    "                    descriptions (seldom together), a number's beginning with a word's. Each is\n"
    "                    timed in every order, a picker kept open in each (the median of --repeat,\n"
    "                    the orders in turn), and beside it the cheapest complete read in that order\n"
    "                    (the least common word's articles read whole and sorted; which word that\n"
    "                    is is counted before the timings). Printed: per order the median, 95th\n"
    "                    percentile and worst; every search in every order with the quickest order,\n"
    "                    the orders over 0.3 s where another order answers within 0.1 s and those\n"
    "                    over twice their complete read + 50 ms, and a count of each\n"
    "  --common=N        the most common words timed with --drawn (30; 3 in a smoke run)\n"
    "  --pairs=N         the pairs of words timed with --drawn (30; 3 in a smoke run)\n"
    "  --only=A,B        the searches A, B, ... alone, timed as --drawn times them\n"
    "  --repeat=N        each search (and its complete read) timed N times, the median kept (1)\n"
    "  --no-complete     the searches without their complete reads\n"
    "  --complete-repeat=N  the complete reads timed N times each (as many as --repeat)\n"
    "  --tsv=FILE        every search's timings written to FILE, a line per search and order (engine,\n"
    "                    search, kinds, order, median, each timing, the complete read's median and\n"
    "                    timings, the least common word's rows): bench/picker_compare.sh sets two\n"
    "                    builds' files side by side\n"
    "  --turns=FILE:ME:PARTNER  take turns search by search with another run (another build's, on the\n"
    "                    same catalogue) given FILE:PARTNER:ME: each times a search when FILE names\n"
    "                    it, then names the other (bench/picker_builds.sh runs two builds so)\n"
    "  --keep-upgraded=FILE  (embedded) the catalogue, once opened (and upgraded), copied to FILE\n"
    "                    for the next runs of this build\n"
    "  --help            this text\n"
    "  QUARVO_BENCH_KEEP=FOLDER keeps the written catalogue there for the next runs.\n";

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
    const QStringList words = SearchWords(search);
    for (const QString& w : words) {
        const auto row = dm.ReadOne(
            QStringLiteral("select count(*) as N from FART2_VOCABOLI where PAROLA starting with ?"), {w});
        parts << QStringLiteral("%1: %2 words").arg(w).arg(row ? row->integer(QStringLiteral("N")) : 0);
    }
    if (!words.isEmpty()) {
        QString sql = QStringLiteral("select count(distinct CODART) as N from FART2_PAROLE where PAROLA "
                                     "starting with ?");
        db::Params params{words.first()};
        for (const QString& w : words.mid(1)) {
            sql += QStringLiteral(" and position(? in PAROLE) > 0");
            params.push_back(QString(QLatin1Char(' ') + w));
        }
        const auto row = dm.ReadOne(sql, params);
        parts << QStringLiteral("articles with all: %1").arg(row ? row->integer(QStringLiteral("N")) : 0);
    }
    return parts.join(QStringLiteral(", "));
}

// The orders the picker offers: the column whose title is clicked, and which way.
struct Order {
    const char* name;
    PickerColumn column;
    bool descending;
};
const Order Orders[] = {
    {"code", PickerColumn::Code, false},         {"code desc", PickerColumn::Code, true},
    {"descr", PickerColumn::Description, false}, {"descr desc", PickerColumn::Description, true},
    {"type", PickerColumn::Type, false},         {"type desc", PickerColumn::Type, true},
};
constexpr int OrderCount = static_cast<int>(std::size(Orders));

int titleOf(PickerColumn column) {
    return column == PickerColumn::Code          ? ArticlePicker::CodeColumn
           : column == PickerColumn::Description ? ArticlePicker::DescriptionColumn
                                                 : ArticlePicker::TypeColumn;
}

// A picker ready to open in an order: remembered positions in code order at first, otherwise in
// description order.
std::unique_ptr<ArticlePicker> newPicker(const Order& o) {
    ArticlePicker::ForgetPosition();
    Settings().SwArtZoomRicorda = o.column != PickerColumn::Description;
    auto picker = std::make_unique<ArticlePicker>();
    picker->resize(1280, 900);
    picker->preparePick(false);
    return picker;
}

// Puts an open picker in its order by clicks on the column title, as an operator does; the last
// click is measured.
Measure clickToOrder(ArticlePicker& picker, QTableView* view, const Order& o) {
    QHeaderView* header = view->horizontalHeader();
    const int title = titleOf(o.column);
    if (o.column == PickerColumn::Type && o.descending)
        (void)measure(picker, [&] { emit header->sectionClicked(title); });
    const Measure m = measure(picker, [&] { emit header->sectionClicked(title); });
    if (picker.sortColumn() != o.column || picker.descending() != o.descending) {
        // A title click on an empty list does nothing: what the picker said (a read that failed)
        // tells why it is empty.
        const QStringList said = Messages::shownTexts();
        throw std::runtime_error(QStringLiteral("the picker is not in the order asked (%1 rows listed%2)")
                                     .arg(qobject_cast<QueryTableModel*>(view->model())->rowCount())
                                     .arg(said.isEmpty()
                                              ? QString()
                                              : QStringLiteral("; it said: ") + said.join(QLatin1Char('\n')))
                                     .toStdString());
    }
    return m;
}

// What the catalogue's descriptions hold, read once in code order: every 97th description's
// words (what searches are drawn from), and the words of every description, each as a number,
// to find the most common words and the pairs of words that share many articles.
struct CatalogueWords {
    std::vector<QStringList> sampled;
    QStringList words;                            // by number
    std::vector<int> articles;                    // articles with each word
    std::vector<int> wordsOf;                     // every description's word numbers, one after another
    std::vector<std::size_t> descriptionAt = {0}; // where each description's numbers begin in wordsOf
};

CatalogueWords readCatalogueWords(DataModule& dm) {
    CatalogueWords c;
    QHash<QString, int> number;
    int at = 0;
    dm.InReadTransaction([&](db::Transaction& tx) {
        auto cursor = dm.DB1().open(tx, QStringLiteral("select DESCART from FART2 order by CODART"), {});
        while (cursor->next()) {
            const db::Row row = cursor->takeRow();
            const QStringList words = SearchWords(row.text(QStringLiteral("DESCART")));
            if (at++ % 97 == 0 && words.size() >= 2) c.sampled.push_back(words);
            for (const QString& w : words) {
                auto it = number.find(w);
                if (it == number.end()) {
                    it = number.insert(w, static_cast<int>(c.words.size()));
                    c.words << w;
                    c.articles.push_back(0);
                }
                ++c.articles[static_cast<std::size_t>(*it)];
                c.wordsOf.push_back(*it);
            }
            c.descriptionAt.push_back(c.wordsOf.size());
        }
        return 0;
    });
    return c;
}

// The `count` words in most articles, most first.
std::vector<QString> commonWords(const CatalogueWords& c, int count) {
    std::vector<int> order(c.words.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto before = [&](int a, int b) {
        const int na = c.articles[static_cast<std::size_t>(a)];
        const int nb = c.articles[static_cast<std::size_t>(b)];
        return na != nb ? na > nb : c.words[a] < c.words[b];
    };
    std::sort(order.begin(), order.end(), before);
    std::vector<QString> out;
    for (std::size_t i = 0; i < order.size() && static_cast<int>(out.size()) < count; ++i)
        out.push_back(c.words[order[i]]);
    return out;
}

// `count` pairs of words that share more than `shared` articles, spread evenly from the pair that
// shares most to the one that shares fewest (the searches where a common word's articles hold the
// other word least often are among them); the more common word first, as "W1 W2".
std::vector<QString> sharingPairs(const CatalogueWords& c, int count, int shared) {
    // Only words in more than `shared` articles can be in such a pair.
    std::vector<char> frequent(c.words.size());
    for (std::size_t i = 0; i < frequent.size(); ++i)
        frequent[i] = c.articles[i] > shared;
    QHash<quint64, int> together;
    std::vector<int> mine;
    for (std::size_t d = 0; d + 1 < c.descriptionAt.size(); ++d) {
        mine.clear();
        for (std::size_t i = c.descriptionAt[d]; i < c.descriptionAt[d + 1]; ++i)
            if (frequent[static_cast<std::size_t>(c.wordsOf[i])]) mine.push_back(c.wordsOf[i]);
        std::sort(mine.begin(), mine.end());
        for (std::size_t i = 0; i < mine.size(); ++i)
            for (std::size_t j = i + 1; j < mine.size(); ++j)
                ++together[(static_cast<quint64>(mine[i]) << 32) | static_cast<quint64>(mine[j])];
    }
    struct Pair {
        QString text;
        int shared;
    };
    std::vector<Pair> pairs;
    for (auto it = together.cbegin(); it != together.cend(); ++it) {
        if (it.value() <= shared) continue;
        int a = static_cast<int>(it.key() >> 32);
        int b = static_cast<int>(it.key() & 0xffffffffu);
        if (c.articles[static_cast<std::size_t>(b)] > c.articles[static_cast<std::size_t>(a)])
            std::swap(a, b);
        pairs.push_back({c.words[a] + QLatin1Char(' ') + c.words[b], it.value()});
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return x.shared != y.shared ? x.shared > y.shared : x.text < y.text;
    });
    std::vector<QString> out;
    const std::size_t n = pairs.size();
    const std::size_t want = std::min(n, static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < want; ++i)
        out.push_back(pairs[want == 1 ? 0 : i * (n - 1) / (want - 1)].text);
    return out;
}

// A few hundred searches drawn from the catalogue's own descriptions, with a seed: the kinds of
// searches an operator types, among them beginnings of many words that are seldom together.
std::vector<QString> drawSearches(const std::vector<QStringList>& described, int count, unsigned seed) {
    if (described.empty()) return {};
    std::mt19937 draw(seed);
    const auto any = [&](std::size_t n) { return static_cast<std::size_t>(draw() % n); };
    const auto beginning = [&](const QString& w) {
        return w.left(std::min<qsizetype>(w.size(), 2 + any(2)));
    };
    const auto withDigit = [](const QStringList& words) {
        for (const QString& w : words)
            if (std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); })) return w;
        return QString();
    };
    std::vector<QString> out;
    int tries = 0;
    while (static_cast<int>(out.size()) < count && ++tries < count * 20) {
        const QStringList& a = described[any(described.size())];
        const QStringList& b = described[any(described.size())];
        const QString a1 = a[static_cast<qsizetype>(any(static_cast<std::size_t>(a.size())))];
        QString a2 = a[static_cast<qsizetype>(any(static_cast<std::size_t>(a.size())))];
        if (a2 == a1) a2 = a.first() == a1 ? a.last() : a.first();
        const QString b1 = b[static_cast<qsizetype>(any(static_cast<std::size_t>(b.size())))];
        QString search;
        switch (out.size() % 5) {
        case 0: // two words of one description
            search = a1 + QLatin1Char(' ') + a2;
            break;
        case 1: // the beginnings of two or three of its words
            search = beginning(a1) + QLatin1Char(' ') + beginning(a2);
            if (any(2) == 0 && a.size() > 2) search += QLatin1Char(' ') + beginning(a.last());
            break;
        case 2: // beginnings of words of two descriptions
            search = beginning(a1) + QLatin1Char(' ') + beginning(b1);
            break;
        case 3: { // a number's beginning with a word's
            const QString number = withDigit(a);
            if (number.isEmpty()) continue;
            search = number.left(std::min<qsizetype>(number.size(), 2 + any(2))) + QLatin1Char(' ') +
                     beginning(b1);
            break;
        }
        default: // a word and a beginning of another description
            search = a1 + QLatin1Char(' ') + beginning(b1);
            break;
        }
        if (SearchWords(search).size() < 2 || std::find(out.begin(), out.end(), search) != out.end())
            continue;
        out.push_back(search);
    }
    return out;
}

// The least common word of a search: its words' rows counted whole (before the timings).
qsizetype leastCommonWord(DataModule& dm, const QStringList& words) {
    qsizetype least = 0;
    qint64 fewest = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto row =
            dm.ReadOne(QStringLiteral("select count(*) as N from FART2_PAROLE where PAROLA starting with ?"),
                       {words[i]});
        const qint64 n = row ? row->integer(QStringLiteral("N")) : 0;
        if (fewest < 0 || n < fewest) {
            fewest = n;
            least = i;
        }
    }
    return least;
}

// The cheapest complete read of a search in an order, timed to its first screen: the least
// common word's articles with all the words read whole and sorted (every one read before the
// first is listed); which word that is was counted before.
double completeReadMs(DataModule& dm, const QStringList& words, qsizetype least, const Order& order) {
    QElapsedTimer clock;
    clock.start();
    dm.InReadTransaction([&](db::Transaction& tx) {
        QString sql =
            QStringLiteral("select f.CODART, f.DESCART, f.PRODUZ_PROPRIA, f.PZ_IMPONIBILE from "
                           "(select distinct p.CODART from FART2_PAROLE p where p.PAROLA starting with ?");
        db::Params params{words[least]};
        for (qsizetype i = 0; i < words.size(); ++i)
            if (i != least) {
                sql += QStringLiteral(" and position(? in p.PAROLE) > 0");
                params.push_back(QString(QLatin1Char(' ') + words[i]));
            }
        sql += QStringLiteral(") w join FART2 f on f.CODART = w.CODART order by f.") +
               PickerColumnName(order.column) + (order.descending ? QStringLiteral(" desc") : QString());
        auto cursor = dm.DB1().open(tx, sql, params);
        for (int i = 0; i < 60 && cursor->next(); ++i)
            (void)cursor->takeRow();
        return 0;
    });
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
}

// The list read on past a row `depth` rows down, to a screenful: by that row's value and code, as
// the list goes on now, or from its start with the rows before passed over, as a list read on by
// a count of rows did. Where the row is is read before the timing.
// (A build whose list cannot go on past a row times only the rows passed over: the same file
// builds against it, to time an earlier build beside this one.)
template <class Query> constexpr bool GoesOnPastARow = requires(Query q) {
    q.after;
};

template <class Query = ArticlePickerQuery>
double continuationMs(DataModule& dm, const Order& o, const QString& search, int depth, bool byCount) {
    Query q;
    q.order = o.column;
    q.descending = o.descending;
    q.words = SearchWords(search);
    if (!byCount) {
        dm.InReadTransaction([&](db::Transaction& tx) {
            const auto rows = ArticlePickerList(dm.DB1(), tx, q);
            for (int i = 0; i < depth && rows->next(); ++i) {
                const db::Row row = rows->takeRow();
                if constexpr (GoesOnPastARow<Query>)
                    q.after = PickerPosition{row.text(QStringLiteral("CODART")),
                                             row.value(PickerColumnName(o.column))};
            }
            return 0;
        });
    }
    QElapsedTimer clock;
    clock.start();
    dm.InReadTransaction([&](db::Transaction& tx) {
        const auto rows = ArticlePickerList(dm.DB1(), tx, q);
        if (byCount)
            for (int i = 0; i < depth; ++i)
                if (!rows->next()) return 0;
        for (int i = 0; i < 60 && rows->next(); ++i)
            (void)rows->takeRow();
        return 0;
    });
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The searches of issue reports, timed beside the drawn ones: common words, beginnings of a few
// letters, digits.
const char* const NamedSearches[] = {"VITE", "VALVOLA", "RO M1",    "VIT IN",   "M6 RO",
                                     "2 7",  "DADO",    "RONDELLA", "RACCORDO", "LAV TRO 300"};

// What the searches of a run are and how they are timed.
struct SearchRun {
    int drawn = 0;
    unsigned seed = 1;
    QStringList only;
    bool complete = true;
    int repeat = 1;
    int completeRepeat = 0; // the complete read's timings (0: as many as the picker's)
    int common = 30;        // the catalogue's most common words
    int pairs = 30;         // pairs of words that share many articles
    QString tsv;            // every timing, a line each
    QString turns;          // FILE:ME:PARTNER
};

// Two benchmarks (two builds on the same catalogue) that take turns search by search, so that a
// busy spell of a shared machine falls on both: each waits until FILE names it, times a search in
// every order and names its partner. Neither starts before both are ready (the catalogue copied
// and its words counted), and one that ends (or fails) lets the other go on alone.
class Turns {
public:
    explicit Turns(const QString& spec) {
        if (spec.isEmpty()) return;
        const QStringList parts = spec.split(QLatin1Char(':'));
        if (parts.size() != 3 || parts.contains(QString()))
            throw std::runtime_error("--turns takes FILE:ME:PARTNER");
        file_ = parts[0];
        me_ = parts[1];
        partner_ = parts[2];
    }
    ~Turns() {
        if (file_.isEmpty()) return;
        mark(QStringLiteral(".done-") + me_);
        name(partner_);
    }
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;

    void ready() {
        if (file_.isEmpty()) return;
        mark(QStringLiteral(".ready-") + me_);
        waitFor([&] { return QFile::exists(file_ + QStringLiteral(".ready-") + partner_); });
    }
    void take() {
        waitFor([&] {
            QFile f(file_);
            return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).trimmed() == me_;
        });
    }
    void pass() {
        if (!file_.isEmpty()) name(partner_);
    }

private:
    void mark(const QString& suffix) {
        QFile f(file_ + suffix);
        (void)f.open(QIODevice::WriteOnly);
    }
    void name(const QString& who) {
        QSaveFile f(file_);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(who.toUtf8());
            (void)f.commit();
        }
    }
    // Until `go`, the partner has ended, or ten minutes (a partner that hangs).
    void waitFor(const std::function<bool()>& go) {
        if (file_.isEmpty()) return;
        QElapsedTimer waited;
        waited.start();
        while (!go() && !QFile::exists(file_ + QStringLiteral(".done-") + partner_)) {
            if (waited.elapsed() > 600000) {
                std::fprintf(stderr, "  no turn from %s in 10 minutes: going on alone\n",
                             qPrintable(partner_));
                file_.clear();
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::msleep(2);
        }
    }
    QString file_, me_, partner_;
};

// Each search in every order through the picker (a picker kept open in each order), and its
// complete read in that order; then a verdict per search.
int runSearches(DataModule& dm, const SearchRun& run, const QString& engine, int articles) {
    struct Search {
        QString text;
        QString kinds;
        qsizetype least = 0; // its least common word
        qint64 leastRows = 0;
    };
    std::vector<Search> searches;
    const auto add = [&](const QString& text, const QString& kind) {
        if (SearchWords(text).isEmpty()) return;
        for (Search& s : searches)
            if (s.text == text) {
                s.kinds += QLatin1Char('+') + kind;
                return;
            }
        searches.push_back({text, kind});
    };
    if (!run.only.isEmpty()) {
        for (const QString& text : run.only)
            add(text, QStringLiteral("named"));
        std::printf("  %zu searches named, each timed %d times\n", searches.size(), run.repeat);
    } else {
        QElapsedTimer clock;
        clock.start();
        const CatalogueWords words = readCatalogueWords(dm);
        // More than 1,000 articles on 600,000, as many in proportion on a smaller catalogue.
        const int shared = std::max(2, static_cast<int>(std::lround(1000.0 * articles / 600000.0)));
        for (const char* text : NamedSearches)
            add(QString::fromLatin1(text), QStringLiteral("named"));
        for (const QString& w : commonWords(words, run.common))
            add(w, QStringLiteral("common"));
        const std::vector<QString> pairs = sharingPairs(words, run.pairs, shared);
        for (const QString& p : pairs)
            add(p, QStringLiteral("pair"));
        for (const QString& d : drawSearches(words.sampled, run.drawn, run.seed))
            add(d, QStringLiteral("drawn"));
        std::printf("  %zu searches: %zu named, the %d most common words, %zu pairs of words sharing more "
                    "than %d articles, %d drawn with the seed %u; each timed %d times (words counted in "
                    "%.1f s)\n",
                    searches.size(), std::size(NamedSearches), run.common, pairs.size(), shared, run.drawn,
                    run.seed, run.repeat, static_cast<double>(clock.elapsed()) / 1000.0);
    }
    const bool counted = run.complete;
    if (counted)
        for (Search& s : searches) {
            const QStringList words = SearchWords(s.text);
            s.least = leastCommonWord(dm, words);
            const auto row = dm.ReadOne(
                QStringLiteral("select count(*) as N from FART2_PAROLE where PAROLA starting with ?"),
                {words[s.least]});
            s.leastRows = row ? row->integer(QStringLiteral("N")) : 0;
        }
    else
        std::printf("  no complete read timed (--no-complete)\n");
    if (counted && run.completeRepeat > 0)
        std::printf("  each complete read timed %d times\n", std::min(run.completeRepeat, run.repeat));
    std::fflush(stdout);

    std::unique_ptr<QFile> tsv;
    if (!run.tsv.isEmpty()) {
        tsv = std::make_unique<QFile>(run.tsv);
        if (!tsv->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw std::runtime_error("the TSV file cannot be written: " + run.tsv.toStdString());
        tsv->write(QStringLiteral("engine\tsearch\tkinds\torder\tpicker_ms\tpicker_runs\tcomplete_ms\t"
                                  "complete_runs\tleast_word_rows\n")
                       .toUtf8());
    }

    // A picker in each order, opened and put in it as an operator does.
    std::vector<std::unique_ptr<ArticlePicker>> pickers;
    std::vector<QLineEdit*> wordsBoxes;
    for (const Order& o : Orders) {
        pickers.push_back(newPicker(o));
        ArticlePicker& picker = *pickers.back();
        auto* view = picker.findChild<QTableView*>(QStringLiteral("articlesView"));
        (void)measure(picker, [&] { picker.show(); });
        if (o.column == PickerColumn::Type || o.descending) (void)clickToOrder(picker, view, o);
        wordsBoxes.push_back(picker.findChild<QLineEdit*>(QStringLiteral("wordsEdit")));
    }

    const std::size_t n = searches.size();
    std::vector<double> picked[OrderCount];
    std::vector<double> complete[OrderCount];
    std::vector<double> spreads; // of each first screen's timings, over their median
    double busiest = 0;
    Turns turns(run.turns);
    turns.ready();
    QElapsedTimer clock;
    clock.start();
    for (std::size_t s = 0; s < n; ++s) {
        const Search& search = searches[s];
        const QStringList words = SearchWords(search.text);
        std::vector<double> found[OrderCount];
        std::vector<double> read[OrderCount];
        turns.take();
        // Every order once, then again: a busy spell of the machine falls on all of them.
        for (int i = 0; i < run.repeat; ++i)
            for (int order = 0; order < OrderCount; ++order) {
                ArticlePicker& picker = *pickers[static_cast<std::size_t>(order)];
                QLineEdit* box = wordsBoxes[static_cast<std::size_t>(order)];
                if (i > 0) {
                    // The same words applied again would not search again: cleared first.
                    box->clear();
                    (void)measure(picker, [&] { picker.applyWords(); });
                }
                box->setText(search.text);
                const Measure m = measure(picker, [&] { picker.applyWords(); });
                found[order].push_back(m.ms);
                busiest = std::max(busiest, m.busyMs);
                if (counted && (run.completeRepeat == 0 || i < run.completeRepeat))
                    read[order].push_back(completeReadMs(dm, words, search.least, Orders[order]));
            }
        turns.pass();
        for (int order = 0; order < OrderCount; ++order) {
            const double median = percentile(found[order], 0.5);
            picked[order].push_back(median);
            complete[order].push_back(counted ? percentile(read[order], 0.5) : 0);
            const auto [lo, hi] = std::minmax_element(found[order].begin(), found[order].end());
            if (run.repeat > 1 && median >= 20) spreads.push_back((*hi - *lo) / median);
            if (!tsv) continue;
            const auto joined = [](const std::vector<double>& v) {
                QStringList out;
                for (const double ms : v)
                    out << QString::number(ms, 'f', 1);
                return out.join(QLatin1Char(','));
            };
            tsv->write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\n")
                           .arg(engine, search.text, search.kinds, QLatin1String(Orders[order].name))
                           .arg(median, 0, 'f', 1)
                           .arg(joined(found[order]))
                           .arg(counted ? QString::number(complete[order].back(), 'f', 1) : QString())
                           .arg(joined(read[order]))
                           .arg(counted ? QString::number(search.leastRows) : QString())
                           .toUtf8());
        }
        if (tsv) tsv->flush();
        if ((s + 1) % 20 == 0 || s + 1 == n)
            std::fprintf(stderr, "  %zu of %zu searches timed (%.0f s)\n", s + 1, n,
                         static_cast<double>(clock.elapsed()) / 1000.0);
    }
    for (auto& picker : pickers)
        picker->reject();
    if (!Messages::shownTexts().isEmpty()) {
        std::fprintf(stderr, "the picker said: %s\n",
                     qPrintable(Messages::shownTexts().join(QLatin1Char('\n'))));
        return 1;
    }

    std::printf("  first screen of each search (ms): picker median / 95th percentile / worst, over 300 ms;"
                "%s\n",
                counted ? " complete read median / 95th / worst; picker against complete read, search by "
                          "search, median / 95th / worst"
                        : "");
    for (int order = 0; order < OrderCount; ++order) {
        const std::vector<double>& p = picked[order];
        const auto over = std::count_if(p.begin(), p.end(), [](double ms) { return ms > 300; });
        std::printf("  %-10s picker %6.1f %6.1f %7.1f %3td", Orders[order].name, percentile(p, 0.5),
                    percentile(p, 0.95), percentile(p, 1.0), over);
        if (counted) {
            const std::vector<double>& c = complete[order];
            std::vector<double> ratio;
            for (std::size_t i = 0; i < p.size(); ++i)
                ratio.push_back(p[i] / std::max(c[i], 0.1));
            std::printf("   complete %6.1f %6.1f %7.1f   ratio %5.2fx %5.2fx %6.2fx", percentile(c, 0.5),
                        percentile(c, 0.95), percentile(c, 1.0), percentile(ratio, 0.5),
                        percentile(ratio, 0.95), percentile(ratio, 1.0));
        }
        std::printf("\n");
    }

    // The verdict: the rule (no order over 0.3 s where another order of the same search answers
    // within 0.1 s) and the bound (no order over twice its complete read + 50 ms).
    const auto breaksRule = [&](std::size_t i, int order) {
        if (picked[order][i] <= 300) return false;
        for (const auto& p : picked)
            if (p[i] <= 100) return true;
        return false;
    };
    const auto overBound = [&](std::size_t i, int order) {
        return counted && picked[order][i] > 2 * complete[order][i] + 50;
    };
    std::printf("  every search in every order (first screen, ms, median of %d%s); ! breaks the rule (over "
                "300 ms where another order answers within 100 ms), > over the bound (twice the "
                "complete read + 50 ms):\n    %-22s %-12s",
                run.repeat, counted ? "; the complete read after /" : "", "search", "kind");
    for (const Order& o : Orders)
        std::printf(counted ? " %18s" : " %9s", o.name);
    std::printf("  quickest\n");
    int rules[OrderCount] = {};
    int bounds[OrderCount] = {};
    int rulesSearches = 0;
    int boundsSearches = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::printf("    %-22s %-12s", qPrintable(QLatin1Char('"') + searches[i].text + QLatin1Char('"')),
                    qPrintable(searches[i].kinds));
        int quickest = 0;
        bool anyRule = false;
        bool anyBound = false;
        for (int order = 0; order < OrderCount; ++order) {
            const bool rule = breaksRule(i, order);
            const bool bound = overBound(i, order);
            rules[order] += rule;
            bounds[order] += bound;
            anyRule |= rule;
            anyBound |= bound;
            if (picked[order][i] < picked[quickest][i]) quickest = order;
            std::printf(" %7.1f%c%c", picked[order][i], rule ? '!' : ' ', bound ? '>' : ' ');
            if (counted) std::printf("/%7.1f", complete[order][i]);
        }
        rulesSearches += anyRule;
        boundsSearches += anyBound;
        std::printf("  %s\n", Orders[quickest].name);
    }
    const auto byOrder = [](const int* counts) {
        QStringList out;
        int total = 0;
        for (int order = 0; order < OrderCount; ++order) {
            out << QStringLiteral("%1 %2").arg(QLatin1String(Orders[order].name)).arg(counts[order]);
            total += counts[order];
        }
        return QStringLiteral("%1 first screens (%2)").arg(total).arg(out.join(QStringLiteral(", ")));
    };
    std::printf("  the rule broken (an order over 300 ms, another within 100 ms): %s, in %d of %zu "
                "searches\n",
                qPrintable(byOrder(rules)), rulesSearches, n);
    if (counted)
        std::printf("  over the bound (twice the complete read + 50 ms): %s, in %d of %zu searches\n",
                    qPrintable(byOrder(bounds)), boundsSearches, n);
    if (!spreads.empty())
        std::printf("  noise: the %d timings of a first screen of 20 ms or more lie apart by %.0f%% of "
                    "their median (median), %.0f%% (90th percentile), %.0f%% (worst), over %zu\n",
                    run.repeat, 100 * percentile(spreads, 0.5), 100 * percentile(spreads, 0.9),
                    100 * percentile(spreads, 1.0), spreads.size());
    std::printf("  %-72s %7.1f ms\n", "the window's thread busy at most", busiest);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) try {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString catalogue;
    QString keepUpgraded;
    SearchRun searchRun;
    int common = -1; // 30, or 3 in a smoke run
    int pairs = -1;
    for (auto it = args.begin(); it != args.end();) {
        const QString catalogueOption = QStringLiteral("--catalogue=");
        if (it->startsWith(catalogueOption)) {
            catalogue = it->mid(catalogueOption.size());
            it = args.erase(it);
            continue;
        }
        if (it->startsWith(QLatin1String("--keep-upgraded="))) {
            keepUpgraded = it->section(QLatin1Char('='), 1);
            it = args.erase(it);
            continue;
        }
        if (it->startsWith(QLatin1String("--only="))) {
            searchRun.only = it->mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts);
            it = args.erase(it);
            continue;
        }
        if (it->startsWith(QLatin1String("--tsv=")) || it->startsWith(QLatin1String("--turns="))) {
            (it->startsWith(QLatin1String("--tsv=")) ? searchRun.tsv : searchRun.turns) =
                it->section(QLatin1Char('='), 1);
            it = args.erase(it);
            continue;
        }
        if (*it == QLatin1String("--no-complete")) {
            searchRun.complete = false;
            it = args.erase(it);
            continue;
        }
        if (it->startsWith(QLatin1String("--drawn=")) || it->startsWith(QLatin1String("--seed=")) ||
            it->startsWith(QLatin1String("--repeat=")) || it->startsWith(QLatin1String("--common=")) ||
            it->startsWith(QLatin1String("--pairs=")) ||
            it->startsWith(QLatin1String("--complete-repeat="))) {
            bool ok = false;
            const int value = it->section(QLatin1Char('='), 1).toInt(&ok);
            if (!ok || value < 0) {
                std::fprintf(stderr, "article_picker_bench: not a number in %s\n%s", qPrintable(*it), Usage);
                return 2;
            }
            if (it->startsWith(QLatin1String("--drawn=")))
                searchRun.drawn = value;
            else if (it->startsWith(QLatin1String("--repeat=")))
                searchRun.repeat = std::max(value, 1);
            else if (it->startsWith(QLatin1String("--common=")))
                common = value;
            else if (it->startsWith(QLatin1String("--pairs=")))
                pairs = value;
            else if (it->startsWith(QLatin1String("--complete-repeat=")))
                searchRun.completeRepeat = value;
            else
                searchRun.seed = static_cast<unsigned>(value);
            it = args.erase(it);
            continue;
        }
        bool number = false;
        (void)it->toInt(&number);
        if (!number && *it != QLatin1String("--server") && *it != QLatin1String("--smoke")) {
            std::fprintf(stderr, "article_picker_bench: unknown argument %s\n%s", qPrintable(*it), Usage);
            return 2;
        }
        ++it;
    }
    Messages::setTestMode(true);
    Target target(args);
    const int asked = target.size(0, 600000, 3000);
    const int runs = target.size(1, 5, 1);
    const CatalogueVocabulary& vocabulary = ArticleVocabulary();

    QString path;
    if (catalogue.isEmpty()) {
        std::printf("article picker on %d articles (a vocabulary of %d words) on %s\n", asked,
                    vocabulary.size(), qPrintable(target.name()));
        std::printf("  writing the articles (and their words, by the table's trigger): %.0f s\n",
                    timeMs([&] {
                        path = target.filledDatabase(
                            QStringLiteral("articles"), QStringLiteral("bench/support/ArticleCatalogue.cpp"),
                            QString::number(asked),
                            [&](const QString& at) { FillArticleCatalogue(at, target.password(), asked); });
                    }) / 1000.0);
    } else {
        std::printf("article picker on the catalogue %s on %s\n", qPrintable(catalogue),
                    qPrintable(target.name()));
        // A name of its own: another run (another build's) may copy the same catalogue meanwhile.
        path =
            target.copyOf(catalogue, QStringLiteral("articles-%1").arg(QCoreApplication::applicationPid()));
    }
    std::fflush(stdout);
    if (!keepUpgraded.isEmpty()) {
        // Opened once on its own and closed, so that the file copied is whole.
        {
            DataModule upgrading;
            std::printf("  upgrading it: %.1f s\n",
                        timeMs([&] {
                            if (!upgrading.DataModuleCreate(
                                    target.programFolderFor(path) + QStringLiteral("quarvo"), {}))
                                throw std::runtime_error("the catalogue did not open");
                            upgrading.DB1();
                        }) / 1000.0);
        }
        QFile::remove(keepUpgraded);
        if (!QFile::copy(path, keepUpgraded))
            throw std::runtime_error("the upgraded catalogue was not copied");
    }
    DataModule dm;
    std::printf("  opening it (an older catalogue upgraded on the way): %.1f s\n",
                timeMs([&] {
                    if (!dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {}))
                        throw std::runtime_error("the catalogue did not open");
                    dm.DB1();
                }) / 1000.0);
    // What opening said (an upgrade tells it runs) is not the picker's.
    Messages::clear();
    int n = 0;
    QString prefix; // the code of an article half way down, cut to six characters
    {
        const auto count = dm.ReadOne(QStringLiteral("select count(*) as N from FART2"));
        n = count ? static_cast<int>(count->integer(QStringLiteral("N"))) : 0;
        const auto row =
            dm.ReadOne(QStringLiteral("select first 1 skip %1 CODART from FART2 order by CODART").arg(n / 2));
        prefix = row ? row->text(QStringLiteral("CODART")).left(6) : QStringLiteral("VIT");
    }
    std::printf("  %d articles\n", n);
    std::fflush(stdout);
    if (searchRun.drawn > 0 || !searchRun.only.isEmpty()) {
        searchRun.common = common >= 0 ? common : target.smoke() ? 3 : 30;
        searchRun.pairs = pairs >= 0 ? pairs : target.smoke() ? 3 : 30;
        const int status = runSearches(
            dm, searchRun, target.isServer() ? QStringLiteral("server") : QStringLiteral("embedded"), n);
        dm.DataModuleDestroy();
        return status;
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
        // Beginnings of more than eight words each (kinds, materials, series' names), each in
        // thousands of articles and seldom together: in a few dozen articles, or a handful.
        {QStringLiteral("many words each, seldom together"), QStringLiteral("BU FI MO")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("SC TE PI")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("SCA DO FRE")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("PE CRI")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("AN GRE")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("RAC OTT")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("MA GI DN")},
        {QStringLiteral("many words each, seldom together"), QStringLiteral("PR SE DN")},
        // Two words of thousands of articles each, together in eleven.
        {QStringLiteral("two words seldom together"), QStringLiteral("TUBO M8X20")},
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
    std::vector<Timing> timings;
    std::vector<int> searchAt[OrderCount];
    int openAt[OrderCount] = {};
    int prefixAt = 0;
    for (int order = 0; order < OrderCount; ++order) {
        const QLatin1String name(Orders[order].name);
        openAt[order] = static_cast<int>(timings.size());
        timings.push_back({QStringLiteral("first screen, %1 order").arg(name), 200, {}, {}});
        if (order == 0) {
            prefixAt = static_cast<int>(timings.size());
            timings.push_back({QStringLiteral("code prefix typed"), 200, {}, {}});
        }
        for (const Search& s : searches) {
            searchAt[order].push_back(static_cast<int>(timings.size()));
            timings.push_back({QStringLiteral("%1 \"%2\", %3 order").arg(s.what, s.text, name), 300, {}, {}});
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
        for (int order = 0; order < OrderCount; ++order) {
            const Order& o = Orders[order];
            const std::unique_ptr<ArticlePicker> made = newPicker(o);
            ArticlePicker& picker = *made;
            auto* view = picker.findChild<QTableView*>(QStringLiteral("articlesView"));
            auto* list = qobject_cast<QueryTableModel*>(view->model());
            auto shown = [&] {
                return QStringLiteral("%1 rows read, first %2")
                    .arg(list->rowCount())
                    .arg(list->text(0, 1).trimmed());
            };
            Timing& first = timings[static_cast<size_t>(openAt[order])];
            const Measure opened = measure(picker, [&] { picker.show(); });
            if (o.column == PickerColumn::Type || o.descending) {
                // The order is asked for by clicks on the column title: the last one is timed.
                const Measure clicked = clickToOrder(picker, view, o);
                note(first, clicked, shown());
            } else {
                note(first, opened, shown());
            }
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
        std::printf("  %-72s best %7.1f ms, median %7.1f ms (< %.0f ms) %s  [%s]\n", qPrintable(t.what), best,
                    median, t.goalMs, median < t.goalMs ? "ok" : "OVER", qPrintable(t.shown));
    }
    // Several words against the kind alone, median to median, in the ascending orders of the
    // word index.
    for (const int order : {0, 2}) {
        const double one = medians[static_cast<size_t>(searchAt[order][kindSearch])];
        for (const int s : severalWords) {
            const double ratio = medians[static_cast<size_t>(searchAt[order][static_cast<size_t>(s)])] / one;
            const QString what =
                QStringLiteral("\"%1\" / \"%2\", %3 order")
                    .arg(searches[static_cast<size_t>(s)].text, kind, QLatin1String(Orders[order].name));
            if (s < beginningsFrom)
                std::printf("  %-72s %.2fx (<= 1.5x) %s\n", qPrintable(what), ratio,
                            ratio <= 1.5 ? "ok" : "OVER");
            else
                std::printf("  %-72s %.2fx\n", qPrintable(what), ratio);
        }
    }
    std::printf("  %-72s %7.1f ms (< 100 ms) %s  [%s]\n", "the window's thread busy at most", busiest,
                busiest < 100 ? "ok" : "OVER", qPrintable(busiestWhat));
    // The medians, a search to a line and an order to a column.
    std::printf("medians (ms):\n  %-34s", "");
    for (const Order& o : Orders)
        std::printf(" %10s", o.name);
    std::printf("\n  %-34s", "first screen");
    for (int order = 0; order < OrderCount; ++order)
        std::printf(" %10.1f", medians[static_cast<size_t>(openAt[order])]);
    for (size_t s = 0; s < searches.size(); ++s) {
        std::printf("\n  %-34s", qPrintable(QLatin1Char('"') + searches[s].text + QLatin1Char('"')));
        for (int order = 0; order < OrderCount; ++order)
            std::printf(" %10.1f", medians[static_cast<size_t>(searchAt[order][s])]);
    }
    std::printf("\n");
    // A screenful of the list read on past a row: after the first screen and from deep down (half
    // the catalogue; a kind of article's list some hundreds of rows down), in every order.
    struct Continuation {
        QString search;
        int depth;
    };
    const std::vector<Continuation> continuations = {
        {QString(), ScreenRowsShown}, {QString(), n / 2}, {kind, ScreenRowsShown}, {kind, 600}};
    std::printf("a screenful read on past a row (ms), median of %d runs: by the row's value and code / "
                "by a count of rows passed over:\n  %-34s",
                runs, "");
    for (const Order& o : Orders)
        std::printf(" %17s", o.name);
    for (const Continuation& c : continuations) {
        std::printf("\n  %-34s", qPrintable(QStringLiteral("\"%1\" past row %2").arg(c.search).arg(c.depth)));
        for (const Order& o : Orders) {
            std::vector<double> byKey;
            std::vector<double> byCount;
            for (int run = 0; run < runs; ++run) {
                if (GoesOnPastARow<ArticlePickerQuery>)
                    byKey.push_back(continuationMs(dm, o, c.search, c.depth, false));
                byCount.push_back(continuationMs(dm, o, c.search, c.depth, true));
            }
            if (byKey.empty())
                std::printf("     n/a / %7.1f", percentile(byCount, 0.5));
            else
                std::printf(" %7.1f / %7.1f", percentile(byKey, 0.5), percentile(byCount, 0.5));
        }
        std::fflush(stdout);
    }
    std::printf("\n");
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
