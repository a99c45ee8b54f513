// The article picker ("Selezione articolo") on a catalogue of 600,000 articles: the time from
// opening it to its first screen painted (in code order, as a first use opens it, and in
// description order), to the first article of a code prefix typed into its search box, and to
// the articles of a word of the description typed into its words box (a common word, two
// words, a rare one, one letter). Targets: first screen and code prefix under 0.2 s, a word
// under 0.5 s. The articles are written through the program's own table, so the word index is
// kept by its trigger as the program keeps it.
// Usage: article_picker_bench [--server] [articles=600000] [runs=5]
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

// Words of a hardware and spare-parts catalogue; each description takes five of them and a
// number of its own.
const char* const Vocabulary[] = {"VITE",         "DADO",
                                  "RONDELLA",     "BULLONE",
                                  "TASSELLO",     "RIVETTO",
                                  "PERNO",        "SPINA",
                                  "MOLLA",        "GUARNIZIONE",
                                  "ANELLO",       "CUSCINETTO",
                                  "BOCCOLA",      "FLANGIA",
                                  "RACCORDO",     "TUBO",
                                  "VALVOLA",      "RUBINETTO",
                                  "MANICOTTO",    "CURVA",
                                  "GOMITO",       "NIPPLO",
                                  "TAPPO",        "COPERCHIO",
                                  "STAFFA",       "SUPPORTO",
                                  "PIASTRA",      "LAMIERA",
                                  "PROFILO",      "ANGOLARE",
                                  "BARRA",        "TONDO",
                                  "QUADRO",       "ESAGONO",
                                  "FILO",         "CAVO",
                                  "CORDA",        "CATENA",
                                  "GANCIO",       "MOSCHETTONE",
                                  "MORSETTO",     "FASCETTA",
                                  "CERNIERA",     "MANIGLIA",
                                  "POMOLO",       "LUCCHETTO",
                                  "SERRATURA",    "CHIAVE",
                                  "CILINDRO",     "PISTONE",
                                  "MOTORE",       "POMPA",
                                  "VENTOLA",      "FILTRO",
                                  "CARTUCCIA",    "CINGHIA",
                                  "PULEGGIA",     "INGRANAGGIO",
                                  "ALBERO",       "GIUNTO",
                                  "FRIZIONE",     "FRENO",
                                  "LAMPADA",      "INTERRUTTORE",
                                  "PRESA",        "CONNETTORE",
                                  "MORSETTIERA",  "FUSIBILE",
                                  "RELE",         "SENSORE",
                                  "TERMOSTATO",   "RESISTENZA",
                                  "CONDENSATORE", "TRASFORMATORE",
                                  "ALIMENTATORE", "SCHEDA",
                                  "DISPLAY",      "PULSANTE",
                                  "SELETTORE",    "SPIA",
                                  "SIRENA",       "ANTENNA",
                                  "INOX",         "ZINCATO",
                                  "OTTONE",       "RAME",
                                  "ALLUMINIO",    "GHISA",
                                  "ACCIAIO",      "NYLON",
                                  "PVC",          "GOMMA",
                                  "TEFLON",       "BRONZO",
                                  "NICHELATO",    "CROMATO",
                                  "TESTA",        "SVASATA",
                                  "CILINDRICA",   "ESAGONALE",
                                  "BOMBATA",      "AUTOFILETTANTE",
                                  "AUTOFORANTE",  "METRICA",
                                  "FINE",         "GROSSA",
                                  "LUNGA",        "CORTA",
                                  "NERO",         "BIANCO",
                                  "ROSSO",        "VERDE",
                                  "BLU",          "GIALLO",
                                  "GRIGIO",       "ARANCIO",
                                  "MARRONE",      "VIOLA",
                                  "TRASPARENTE",  "M3",
                                  "M4",           "M5",
                                  "M6",           "M8",
                                  "M10",          "M12",
                                  "M14",          "M16",
                                  "M20",          "M24",
                                  "DN10",         "DN15",
                                  "DN20",         "DN25",
                                  "DN32",         "DN40",
                                  "DN50",         "DN65",
                                  "DN80",         "DN100",
                                  "X10",          "X12",
                                  "X16",          "X20",
                                  "X25",          "X30",
                                  "X35",          "X40",
                                  "X50",          "X60",
                                  "X70",          "X80",
                                  "X100",         "X120",
                                  "X150",         "KIT",
                                  "SET",          "CONFEZIONE",
                                  "BUSTA",        "SCATOLA",
                                  "ROTOLO",       "PEZZO",
                                  "COPPIA",       "SERIE",
                                  "RICAMBIO",     "ORIGINALE",
                                  "COMPATIBILE",  "UNIVERSALE",
                                  "FRIGORIFERO",  "LAVASTOVIGLIE",
                                  "CONGELATORE",  "FORNO",
                                  "CAPPA",        "PIANO",
                                  "COTTURA",      "LAVATRICE",
                                  "ASCIUGATRICE", "BOILER",
                                  "CALDAIA",      "DESTRO",
                                  "SINISTRO",     "ANTERIORE",
                                  "POSTERIORE",   "SUPERIORE",
                                  "INFERIORE",    "INTERNO",
                                  "ESTERNO",      "CENTRALE",
                                  "LATERALE"};

void fill(const QString& path, const QString& password, int n) {
    db::Database d;
    db::ConnectionParams p;
    p.path = path;
    p.password = password;
    d.attach(p);
    auto tx = d.begin();
    d.execute(*tx,
              QStringLiteral("create table BENCH_WORDS (ID integer not null primary key, W varchar(30))"));
    tx->commit();
    tx = d.begin();
    int id = 0;
    for (const char* w : Vocabulary)
        d.execute(*tx, QStringLiteral("insert into BENCH_WORDS (ID, W) values (?, ?)"),
                  {id++, QString::fromLatin1(w)});
    tx->commit();
    tx = d.begin();
    // Code: three letters of the first word and a number; one article in fifty is generic.
    d.execute(*tx,
              QStringLiteral(
                  "execute block as declare i int = 0; declare m int; declare s bigint; "
                  "declare a varchar(30); declare b varchar(30); declare c varchar(30); "
                  "declare e varchar(30); declare f varchar(30); begin "
                  "select count(*) from BENCH_WORDS into :m; "
                  "while (i < %1) do begin s = mod(i * 2654435761, 4294967296); "
                  "select W from BENCH_WORDS where ID = mod(:s, 60) into :a; "
                  "select W from BENCH_WORDS where ID = mod(:s / 60, :m) into :b; "
                  "select W from BENCH_WORDS where ID = mod(:s / 7919, :m) into :c; "
                  "select W from BENCH_WORDS where ID = mod(:s / 104729, :m) into :e; "
                  "select W from BENCH_WORDS where ID = mod(:s / 1299709, :m) into :f; "
                  "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MOVIMENTA, PZ_LISTINO, PZ_IMPONIBILE, "
                  "ESISTENZA) values (substring(:a from 1 for 3) || lpad(:i, 7, '0'), "
                  ":a || ' ' || :b || ' ' || :c || ' ' || :e || ' ' || :f || ' ' || :i, "
                  "iif(mod(:i, 5) = 0, 'P', 'C'), iif(mod(:i, 50) = 0, 'G', iif(mod(:i, 3) = 0, 'P', 'A')), "
                  "mod(:i, 1000) + 0.5, mod(:i, 1000) * 0.82, mod(:i, 77)); i = i + 1; end end")
                  .arg(n));
    tx->commit();
    d.detach();
}

// Sends a text to an edit as typed: one key event with the whole text.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

struct Timing {
    const char* what;
    double targetMs;
    std::vector<double> runs;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.number(0, 600000);
    const int runs = target.number(1, 5);
    std::printf("article picker on %d articles on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("articles"));
    std::printf("  writing the articles (and their words, by the table's trigger): %.0f s\n",
                timeMs([&] { fill(path, target.password(), n); }) / 1000.0);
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

    std::vector<Timing> timings = {{"first screen, code order (first use)", 200, {}},
                                   {"first screen, description order", 200, {}},
                                   {"code prefix typed", 200, {}},
                                   {"word LUCCHETTO", 500, {}},
                                   {"words LUCCHETTO INOX", 500, {}},
                                   {"rare word (one article)", 500, {}},
                                   {"one letter V", 500, {}}};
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
            if (run == 0)
                std::printf("  %s: %d rows read, first %s\n", timings[order].what, list->rowCount(),
                            qPrintable(list->text(0, 1).trimmed()));
            if (order == 0) {
                auto* search = picker.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
                timings[2].runs.push_back(timeMs([&] {
                    typeInto(search, prefix);
                    (void)picker.grab();
                }));
                if (run == 0)
                    std::printf("  \"%s\" typed: on %s, %d rows read\n", qPrintable(prefix),
                                qPrintable(list->raw(view->currentIndex().row(), QStringLiteral("CODART"))
                                               .toString()
                                               .trimmed()),
                                list->rowCount());
                auto* words = picker.findChild<QLineEdit*>(QStringLiteral("wordsEdit"));
                const QString searches[] = {QStringLiteral("LUCCHETTO"), QStringLiteral("LUCCHETTO INOX"),
                                            rare, QStringLiteral("V")};
                for (int s = 0; s < 4; ++s) {
                    words->setText(searches[s]);
                    timings[3 + s].runs.push_back(timeMs([&] {
                        picker.applyWords();
                        (void)picker.grab();
                    }));
                    if (run == 0)
                        std::printf("  words \"%s\": %d rows read, first %s\n", qPrintable(searches[s]),
                                    list->rowCount(), qPrintable(list->text(0, 1).trimmed()));
                }
            }
            picker.reject();
        }
    }
    std::printf("best and median of %d runs (target):\n", runs);
    for (Timing& t : timings) {
        std::sort(t.runs.begin(), t.runs.end());
        const double best = t.runs.front();
        const double median = t.runs[t.runs.size() / 2];
        const bool ok = median < t.targetMs;
        std::printf("  %-40s best %6.1f ms, median %6.1f ms (< %.0f ms) %s\n", t.what, best, median,
                    t.targetMs, ok ? "ok" : "OVER");
    }
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return 0;
}
