#include "support/ArticleCatalogue.h"

#include "app/db/Database.h"

#include <algorithm>

namespace quarvo::bench {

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

// Articles written by one statement.
constexpr int CatalogueBatch = 20000;

} // namespace

void FillArticleCatalogue(const QString& path, const QString& password, int n) {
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
    // Code: three letters of the first word and a number; one article in fifty is generic. Written
    // in batches, each a statement and a commit of its own: on a server every statement must
    // answer within the connection's answer limit (30 s), and a batch takes a second or two.
    for (int from = 0; from < n; from += CatalogueBatch) {
        tx = d.begin();
        d.execute(
            *tx,
            QStringLiteral(
                "execute block (lo int = ?, hi int = ?) as declare i int; declare m int; declare s bigint; "
                "declare a varchar(30); declare b varchar(30); declare c varchar(30); "
                "declare e varchar(30); declare f varchar(30); begin "
                "i = lo; select count(*) from BENCH_WORDS into :m; "
                "while (i < hi) do begin s = mod(i * 2654435761, 4294967296); "
                "select W from BENCH_WORDS where ID = mod(:s, 60) into :a; "
                "select W from BENCH_WORDS where ID = mod(:s / 60, :m) into :b; "
                "select W from BENCH_WORDS where ID = mod(:s / 7919, :m) into :c; "
                "select W from BENCH_WORDS where ID = mod(:s / 104729, :m) into :e; "
                "select W from BENCH_WORDS where ID = mod(:s / 1299709, :m) into :f; "
                "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MOVIMENTA, PZ_LISTINO, PZ_IMPONIBILE, "
                "ESISTENZA) values (substring(:a from 1 for 3) || lpad(:i, 7, '0'), "
                ":a || ' ' || :b || ' ' || :c || ' ' || :e || ' ' || :f || ' ' || :i, "
                "iif(mod(:i, 5) = 0, 'P', 'C'), iif(mod(:i, 50) = 0, 'G', iif(mod(:i, 3) = 0, 'P', 'A')), "
                "mod(:i, 1000) + 0.5, mod(:i, 1000) * 0.82, mod(:i, 77)); i = i + 1; end end"),
            {from, std::min(n, from + CatalogueBatch)});
        tx->commit();
    }
    d.detach();
}

} // namespace quarvo::bench
