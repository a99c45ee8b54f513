// Writing articles as the program writes them (InsertArticleRow, UpdateArticleRow in the data
// module's transactions) on a catalogue of articles, with their words counted (the index's trigger
// adding its changes) against the same work with the counting trigger made inactive on a copy:
// 10,000 new articles in saves of 25 (as an import writes them), 10,000 one save each, and 1,000
// articles described again one save each. The counted side then folds every change it left, in
// sweeps of 2,000 as the picker's reads fold them after a first screen, on a connection of its
// own; that time is added to its writes'. Each side works on a fresh copy of the catalogue; the
// runs of the two sides take turns, and the medians are compared. Target: counted under 1.5 times
// uncounted. After each counted run the counts are checked against the index.
// Usage: article_write_bench [--server] [--smoke] [articles=10000] [descriptions=1000] [runs=5]
//        [catalogue=20000]
#include "support/ArticleCatalogue.h"
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleCard.h"
#include "articles/ArticleWordCounts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// Articles to a save in an import, and the changes a sweep folds at most (as the picker's).
constexpr int Batch = 25;
constexpr int SweepChanges = 2000;

// The description of the i-th article written: a kind, two of its own words, two others (the
// frequent ones more often) and a number, as the catalogue's.
QString description(int i) {
    const CatalogueVocabulary& v = ArticleVocabulary();
    const auto draw = [](int i, int salt, int n) {
        const quint64 h =
            (static_cast<quint64>(i) * 2654435761u + static_cast<quint64>(salt) * 40503u) % 1000003u;
        const double r = static_cast<double>(h) / 1000003.0;
        return std::min(n - 1, static_cast<int>(r * r * n));
    };
    const int kind = draw(i, 1, static_cast<int>(v.kinds.size()));
    const QStringList& own = v.kindWords[static_cast<std::size_t>(kind)];
    return QStringList{v.kinds.at(kind),
                       own.at(draw(i, 2, static_cast<int>(own.size()))),
                       own.at(draw(i, 3, static_cast<int>(own.size()))),
                       v.words.at(draw(i, 4, static_cast<int>(v.words.size()))),
                       v.words.at(draw(i, 5, static_cast<int>(v.words.size()))),
                       QString::number(i % 9973)}
        .join(QLatin1Char(' '));
}

records::TFART2Record articleRow(const QString& code, const QString& text) {
    records::TFART2Record a = NewArticleRow(Clock::now());
    a.CODART = code;
    a.DESCART = text;
    return a;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The words and beginnings whose count (total and changes) is not their rows of the index.
qint64 countsOff(db::Database& d) {
    auto tx = d.begin(true);
    const auto row = d.queryOne(
        *tx,
        QStringLiteral(
            "select count(*) as N from (select PAROLA, sum(N) as N from (select PAROLA, count(*) as N from "
            "FART2_PAROLE group by PAROLA union all select ' ' || substring(PAROLA from 1 for 2), count(*) "
            "from FART2_PAROLE where char_length(PAROLA) >= 2 group by 1 union all select PAROLA, -RIGHE "
            "from FART2_PAROLE_CONTATE) group by PAROLA having sum(N) <> 0)"));
    tx->commit();
    return row->integer(QStringLiteral("N"));
}

struct Work {
    const char* what;
    // Runs the work on the data module.
    std::function<void(DataModule&)> run;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    try {
        Target target(app.arguments().mid(1));
        const int n = target.size(0, 10000, 100);
        const int described = target.size(1, 1000, 50);
        const int runs = target.size(2, 5, 1);
        const int catalogue = target.size(3, 20000, 500);
        std::printf("article writes on %s: %d articles, %d descriptions, on a catalogue of %d, %d runs\n",
                    qPrintable(target.name()), n, described, catalogue, runs);

        // The catalogue, its words counted (no changes left to fold).
        const QString basePath = target.filledDatabase(
            QStringLiteral("article-write-base"), QStringLiteral("bench/article_write_bench.cpp"),
            QString::number(catalogue),
            [&](const QString& path) { FillArticleCatalogue(path, target.password(), catalogue); });
        const QString baseFile = basePath.section(QLatin1Char(':'), -1);
        QStringList codes; // of the catalogue, to describe again
        {
            db::Database d;
            AttachDatabase(d, basePath, target.password());
            auto tx = d.begin(true);
            for (const db::Row& r : d.query(*tx, QStringLiteral("select CODART from FART2 order by CODART")))
                codes << r.text(QStringLiteral("CODART")).trimmed();
            tx->commit();
        }

        const auto save = [](DataModule& dm, const std::function<QString()>& write) {
            QString failure = dm.BeginDbTransaction();
            if (failure.isEmpty()) failure = write();
            if (failure.isEmpty()) failure = dm.CommitDbTransaction();
            if (!failure.isEmpty()) throw db::DbError(failure);
        };
        const std::vector<Work> works = {
            {"new articles, saves of 25",
             [&](DataModule& dm) {
                 for (int i = 0; i < n; i += Batch) {
                     save(dm, [&] {
                         for (int j = i; j < std::min(n, i + Batch); ++j)
                             if (QString e = InsertArticleRow(
                                     dm, articleRow(QStringLiteral("NB%1").arg(j, 6, 10, QLatin1Char('0')),
                                                    description(j)));
                                 !e.isEmpty())
                                 return e;
                         return QString();
                     });
                 }
             }},
            {"new articles, one save each",
             [&](DataModule& dm) {
                 for (int i = 0; i < n; ++i) {
                     save(dm, [&] {
                         return InsertArticleRow(
                             dm, articleRow(QStringLiteral("NU%1").arg(i, 6, 10, QLatin1Char('0')),
                                            description(i)));
                     });
                 }
             }},
            {"articles described again, one save each",
             [&](DataModule& dm) {
                 for (int i = 0; i < described; ++i) {
                     const QString code = codes.at(static_cast<qsizetype>(i) * codes.size() / described);
                     save(dm, [&] { return UpdateArticleRow(dm, articleRow(code, description(n + i))); });
                 }
             }},
        };

        bool allRight = true;
        for (const Work& work : works) {
            std::printf("%s\n", work.what);
            std::vector<double> counted, uncounted;
            for (int run = 0; run < runs; ++run) {
                for (const bool counting : {true, false}) {
                    const QString path = target.copyOf(baseFile, QStringLiteral("article-write"));
                    if (!counting) {
                        db::Database d;
                        AttachDatabase(d, path, target.password());
                        auto tx = d.begin();
                        d.execute(*tx, QStringLiteral("alter trigger FART2_PAROLE_CONTE_AIUD inactive"));
                        tx->commit();
                    }
                    DataModule dm;
                    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
                    dm.DB1();
                    // The folds on a connection of their own, as the program's reads fold.
                    db::Database folds;
                    AttachDatabase(folds, path, target.password());
                    int met = 0;
                    double foldMs = 0;
                    const double writeMs = timeMs([&] { work.run(dm); });
                    if (counting)
                        foldMs = timeMs([&] {
                            for (;;) {
                                auto tx = folds.begin(true);
                                const bool left =
                                    folds
                                        .queryOne(*tx, QStringLiteral("select first 1 PAROLA from "
                                                                      "FART2_PAROLE_VARIAZIONI"))
                                        .has_value();
                                tx->commit();
                                if (!left) break;
                                if (!SweepArticleWordCounts(folds, SweepChanges)) ++met;
                            }
                        });
                    const double ms = writeMs + foldMs;
                    (counting ? counted : uncounted).push_back(ms);
                    std::printf("  run %d %s: %.0f ms", run + 1, counting ? "counted" : "uncounted", ms);
                    if (counting) {
                        const qint64 off = countsOff(folds);
                        allRight = allRight && off == 0 && met == 0;
                        std::printf(
                            " (writes %.0f ms, folds after %.0f ms; sweeps that met another: %d, counts "
                            "not their index rows: %lld)",
                            writeMs, foldMs, met, static_cast<long long>(off));
                    }
                    std::printf("\n");
                    std::fflush(stdout);
                    folds.detach();
                    dm.DataModuleDestroy();
                }
            }
            std::printf("  median: counted %.0f ms, uncounted %.0f ms, ratio %.2f (target under 1.5)\n",
                        median(counted), median(uncounted), median(counted) / median(uncounted));
            std::fflush(stdout);
        }
        if (!allRight) {
            std::printf("the counts were not kept right\n");
            return 1;
        }
    } catch (const std::exception& e) {
        return failed(e);
    }
    return 0;
}
