/*
 * Fills a database with a large, realistic catalogue of articles for the benchmarks. A vocabulary
 * is built once per process from fixed lists and a generator with a fixed seed, its words in order
 * of frequency. The fill loads it into helper tables where each word owns as many numbered slots
 * as its rank deserves, and SQL blocks then compose every article by hashing its number into those
 * slots. The steps depend on each other: slots before articles, the counting trigger off while the
 * articles are written, and the word counts rebuilt from the finished index at the end.
 */
#include "support/ArticleCatalogue.h"

#include "app/db/Database.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarvo::bench {

namespace {

// The kinds of article, most frequent first.
const char* const Kinds[] = {
    "VITE",         "DADO",       "RONDELLA",       "RACCORDO",     "VALVOLA",      "BULLONE",
    "GUARNIZIONE",  "CUSCINETTO", "TUBO",           "CONNETTORE",   "RESISTENZA",   "FILTRO",
    "MOLLA",        "TASSELLO",   "RIVETTO",        "PERNO",        "SPINA",        "ANELLO",
    "BOCCOLA",      "FLANGIA",    "RUBINETTO",      "MANICOTTO",    "CURVA",        "GOMITO",
    "NIPPLO",       "TAPPO",      "COPERCHIO",      "STAFFA",       "SUPPORTO",     "PIASTRA",
    "LAMIERA",      "PROFILO",    "ANGOLARE",       "BARRA",        "TONDO",        "FILO",
    "CAVO",         "CORDA",      "CATENA",         "GANCIO",       "MOSCHETTONE",  "MORSETTO",
    "FASCETTA",     "CERNIERA",   "MANIGLIA",       "POMOLO",       "LUCCHETTO",    "SERRATURA",
    "CHIAVE",       "CILINDRO",   "PISTONE",        "MOTORE",       "POMPA",        "VENTOLA",
    "CARTUCCIA",    "CINGHIA",    "PULEGGIA",       "INGRANAGGIO",  "ALBERO",       "GIUNTO",
    "FRIZIONE",     "FRENO",      "LAMPADA",        "INTERRUTTORE", "PRESA",        "MORSETTIERA",
    "FUSIBILE",     "RELE",       "SENSORE",        "TERMOSTATO",   "CONDENSATORE", "TRASFORMATORE",
    "ALIMENTATORE", "SCHEDA",     "DISPLAY",        "PULSANTE",     "SELETTORE",    "SPIA",
    "SIRENA",       "ANTENNA",    "ELETTROVALVOLA", "GUAINA",       "NASTRO",       "COLLA",
    "SILICONE",     "VERNICE",    "PENNELLO",       "SPAZZOLA",     "DISCO",        "LAMA",
    "PUNTA",        "FRESA",      "MANDRINO",       "INSERTO",      "TARGHETTA",    "ETICHETTA",
    "CARRELLO",     "RUOTA",      "PIEDINO",        "GRIGLIA",      "TERMINALE",    "ADATTATORE",
    "RIDUZIONE",    "PRESSOSTATO"};

// Words of a firm's catalogue beside the kinds: materials, finishes, shapes, positions, uses.
const char* const Named[] = {
    "INOX",        "ZINCATO",   "OTTONE",     "RAME",        "ALLUMINIO",   "GHISA",         "ACCIAIO",
    "NYLON",       "PVC",       "GOMMA",      "TEFLON",      "BRONZO",      "NICHELATO",     "CROMATO",
    "TESTA",       "SVASATA",   "CILINDRICA", "ESAGONALE",   "BOMBATA",     "METRICA",       "FINE",
    "GROSSA",      "LUNGA",     "CORTA",      "NERO",        "BIANCO",      "ROSSO",         "VERDE",
    "BLU",         "GIALLO",    "GRIGIO",     "ARANCIO",     "MARRONE",     "VIOLA",         "TRASPARENTE",
    "KIT",         "SET",       "CONFEZIONE", "BUSTA",       "SCATOLA",     "ROTOLO",        "PEZZO",
    "COPPIA",      "SERIE",     "RICAMBIO",   "ORIGINALE",   "COMPATIBILE", "UNIVERSALE",    "FRIGORIFERO",
    "CONGELATORE", "FORNO",     "CAPPA",      "PIANO",       "COTTURA",     "LAVATRICE",     "ASCIUGATRICE",
    "BOILER",      "CALDAIA",   "DESTRO",     "SINISTRO",    "ANTERIORE",   "POSTERIORE",    "SUPERIORE",
    "INFERIORE",   "INTERNO",   "ESTERNO",    "CENTRALE",    "LATERALE",    "SFERA",         "FARFALLA",
    "RITEGNO",     "MASCHIO",   "FEMMINA",    "FILETTATO",   "SALDARE",     "PRESSARE",      "RAPIDO",
    "DOPPIO",      "SINGOLO",   "MONOFASE",   "TRIFASE",     "DIGITALE",    "ANALOGICO",     "STAGNO",
    "IP65",        "IP44",      "IP68",       "FLESSIBILE",  "RIGIDO",      "ISOLATO",       "SCHERMATO",
    "TEMPERATO",   "ZINCATA",   "BRUNITO",    "VERNICIATO",  "GREZZO",      "RETTIFICATO",   "TORNITO",
    "PIATTO",      "TONDA",     "QUADRA",     "CONICO",      "DRITTO",      "CURVO",         "SNODATO",
    "REGOLABILE",  "FISSO",     "MOBILE",     "ROTANTE",     "SCORREVOLE",  "MAGNETICO",     "ELETTRICO",
    "PNEUMATICO",  "IDRAULICO", "MANUALE",    "AUTOMATICO",  "SILENZIATO",  "RINFORZATO",    "LEGGERO",
    "PESANTE",     "MINI",      "MAXI",       "STANDARD",    "SPECIALE",    "PROFESSIONALE", "INDUSTRIALE",
    "ALIMENTARE",  "MARINO",    "ANTIACIDO",  "ANTISCIVOLO", "IGNIFUGO",    "ATOSSICO",      "RICICLATO"};

// A deterministic sequence of numbers (a linear congruential generator).
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next() {
        // Unsigned arithmetic wraps at 2^64, which serves as the generator's modulus. Changing
        // either constant changes every word and order drawn later.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits: in a generator of this kind the low bits repeat after short
        // periods, and below() would pass that on through its remainder.
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1 and needs n > 0. The drawn value is under 2^31, so the result always fits
    // an int.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_;
};

// A Fisher-Yates shuffle: each place from the last down swaps with a random one at or before it.
// It draws from the given Sequence, so the order follows from the seed. Empty and one-element
// vectors are left alone, without a draw.
template <class T> void shuffle(std::vector<T>& v, Sequence& s) {
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i)
        std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(s.below(i + 1))]);
}

// Sizes, measures, electrical ratings and the numbers of standard parts.
QStringList measures() {
    // Yields 208 different words, 105 of them the thread and length pairs such as M6X20. None is
    // longer than the 14 characters of the vocabulary tables' W column.
    QStringList out;
    for (int d : {3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24})
        out << QStringLiteral("M%1").arg(d);
    for (int d : {3, 4, 5, 6, 8, 10, 12})
        for (int l : {6, 8, 10, 12, 16, 20, 25, 30, 35, 40, 50, 60, 70, 80, 100})
            out << QStringLiteral("M%1X%2").arg(d).arg(l);
    for (int d : {10, 15, 20, 25, 32, 40, 50, 65, 80, 100})
        out << QStringLiteral("DN%1").arg(d);
    for (int p : {6, 10, 16, 25, 40})
        out << QStringLiteral("PN%1").arg(p);
    for (int x : {10, 12, 16, 20, 25, 30, 35, 40, 50, 60, 70, 80, 100, 120, 150})
        out << QStringLiteral("X%1").arg(x);
    for (int n :
         {10, 12,  15,  16,  20,  22,  25,  28,  30,  32,  35,  40,  42,  45,  50,  60,   63,   70,   75,  80,
          90, 100, 110, 125, 150, 160, 200, 250, 300, 315, 400, 500, 630, 750, 800, 1000, 1200, 1500, 2000})
        out << QString::number(n);
    for (int v : {12, 24, 48, 110, 230, 400})
        out << QStringLiteral("%1V").arg(v);
    for (int w : {50, 100, 150, 250, 500, 750, 1000, 1500, 2000, 3000})
        out << QStringLiteral("%1W").arg(w);
    for (int a : {6, 10, 16, 20, 25, 32, 63})
        out << QStringLiteral("%1A").arg(a);
    return out;
}

// Makers' part codes and bearing numbers.
QStringList partCodes(Sequence& s) {
    // The first 42 entries are fixed, 3 series of 13 numbers and three suffixes; random codes fill
    // the list up to 900.
    QStringList out;
    for (int series : {6000, 6200, 6300})
        for (int i = 0; i <= 12; ++i)
            out << QString::number(series + i);
    out << QStringLiteral("2RS") << QStringLiteral("ZZ") << QStringLiteral("C3");
    QSet<QString> seen;
    while (out.size() < 900) {
        QString code;
        // About one code in four is K and five digits, the others two letters and four digits. The
        // two forms cannot coincide with each other or with the fixed entries, so only the random
        // codes have to be checked against one another.
        if (s.below(4) == 0)
            code = QStringLiteral("K%1").arg(10000 + s.below(90000));
        else
            code = QString(QChar(u'A' + s.below(26))) + QChar(u'A' + s.below(26)) +
                   QString::number(1000 + s.below(9000));
        if (seen.contains(code)) continue;
        seen.insert(code);
        out << code;
    }
    return out;
}

// Words that read as the names of series, makers and special shapes: syllables of Italian.
QStringList madeUpWords(Sequence& s, int n, const QSet<QString>& taken) {
    // Repeated entries are weights: C, M, P and S come up twice as often as the other onsets, A is
    // the most likely vowel, and half the words end without a final consonant.
    const char* const onsets[] = {"B",  "C",  "D",  "F",  "G",  "L",  "M",  "N",  "P",  "R",
                                  "S",  "T",  "V",  "Z",  "CH", "TR", "PR", "ST", "SC", "BR",
                                  "GR", "CR", "PL", "FR", "C",  "M",  "P",  "S"};
    const char* const vowels[] = {"A", "E", "I", "O", "U", "A", "O", "E", "I", "A"};
    const char* const codas[] = {"", "", "", "", "N", "R", "L", "S"};
    QStringList out;
    // Starting from the words already in use keeps a made-up word from doubling a kind, a frequent
    // word or a part code, which would give that word more weight than its rank.
    QSet<QString> seen = taken;
    while (out.size() < n) {
        QString w;
        // Two to four syllables. BRA and TO with the ending N make BRATON; the longest possible
        // word, four syllables of three letters and an ending, has 13 letters and is dropped by
        // the limit of 12.
        const int syllables = 2 + s.below(3);
        for (int i = 0; i < syllables; ++i) {
            w += QLatin1String(onsets[s.below(static_cast<int>(std::size(onsets)))]);
            w += QLatin1String(vowels[s.below(static_cast<int>(std::size(vowels)))]);
        }
        w += QLatin1String(codas[s.below(static_cast<int>(std::size(codas)))]);
        if (w.size() > 12 || seen.contains(w)) continue;
        seen.insert(w);
        out << w;
    }
    return out;
}

CatalogueVocabulary makeVocabulary() {
    CatalogueVocabulary v;
    for (const char* k : Kinds)
        v.kinds << QString::fromLatin1(k);
    // The shuffles, the codes and the made-up words all draw from this one sequence, so adding,
    // removing or moving a draw changes everything that follows it.
    Sequence s(20261217);
    // The frequent words: the named ones and the measures, in a mixed order; then the codes and
    // the made-up names, mixed too.
    std::vector<QString> frequent;
    for (const char* w : Named)
        frequent.push_back(QString::fromLatin1(w));
    for (const QString& m : measures())
        frequent.push_back(m);
    shuffle(frequent, s);
    // Collects all the words fixed so far, and the codes below, before any word is invented.
    QSet<QString> taken(v.kinds.begin(), v.kinds.end());
    for (const QString& w : frequent)
        taken.insert(w);
    std::vector<QString> rest;
    for (const QString& c : partCodes(s)) {
        rest.push_back(c);
        taken.insert(c);
    }
    // With the 341 frequent words and the 900 codes this brings the list to 5141 words.
    for (const QString& w : madeUpWords(s, 3900, taken))
        rest.push_back(w);
    shuffle(rest, s);
    // The place in v.words is the word's rank: zipfSlots later gives the first place the most
    // slots. The frequent words must therefore go in first, and the order must not be changed
    // afterwards.
    for (const QString& w : frequent)
        v.words << w;
    for (const QString& w : rest)
        v.words << w;
    // Each kind's own words: forty among the frequent ones (materials, shapes, sizes) but the
    // ten most common, the same word in several kinds.
    const int pool = static_cast<int>(frequent.size()) - 10;
    for (int k = 0; k < v.kinds.size(); ++k) {
        QStringList own;
        for (int j = 0; own.size() < 40; ++j) {
            // The step of 37 shares no factor with 331, so j visits every place of the pool before
            // repeating one, and 131 moves the start from kind to kind. For k = 1, j = 0 gives 10
            // + 131 = 141, and j = 6 gives 10 + 353 % 331 = 32. The loop ends only if the pool has
            // 40 different words, so keep that in mind when shortening the lists.
            const QString& w = v.words.at(10 + (k * 131 + j * 37) % pool);
            if (!own.contains(w)) own << w;
        }
        v.kindWords.push_back(own);
    }
    return v;
}

// Slots of a word of rank r among `count` in `total` (Zipf's law: frequency as 1 / rank), one
// at least.
std::vector<int> zipfSlots(int count, int total) {
    // The sum of 1 / r over all ranks, which scales the shares so that they add up to about total.
    // For 3 words and 11 slots h is 1.8333 and the shares are 6, 3 and 2.
    double h = 0;
    for (int r = 1; r <= count; ++r)
        h += 1.0 / r;
    std::vector<int> shares;
    // Rounding and the minimum of 1 mean the shares need not add up to total exactly. The fill
    // therefore stores the true sum of each group and draws within that.
    for (int r = 1; r <= count; ++r)
        shares.push_back(std::max(1, static_cast<int>(std::lround(total / (r * h)))));
    return shares;
}

// Articles written by one statement.
constexpr int CatalogueBatch = 20000;

} // namespace

int CatalogueVocabulary::size() const {
    // A set counts a word once even if it stands in both lists. The words of each kind are not
    // added, since makeVocabulary takes them all from words.
    QSet<QString> all(kinds.begin(), kinds.end());
    for (const QString& w : words)
        all.insert(w);
    return static_cast<int>(all.size());
}

// Built at the first call and kept until the program ends, so the reference stays valid and later
// calls cost nothing.
const CatalogueVocabulary& ArticleVocabulary() {
    static const CatalogueVocabulary v = makeVocabulary();
    return v;
}

// Expects a database that has the program's tables but has not been filled this way before: the
// BENCH_ tables are created here and not dropped, so a second fill of the same file would fail on
// them. The articles are numbered from 0 to n - 1.
void FillArticleCatalogue(const QString& path, const QString& password, int n) {
    const CatalogueVocabulary& v = ArticleVocabulary();
    db::Database d;
    db::ConnectionParams p;
    p.path = path;
    p.password = password;
    d.attach(p);
    auto tx = d.begin();
    // The words by their group (-1 the kinds, 0 the other words, k + 1 the words of kind k),
    // each with as many slots as its frequency asks; a description draws slots.
    d.execute(*tx, QStringLiteral("create table BENCH_VOCAB (GRP integer not null, W varchar(14) not null, "
                                  "KIND integer, SLOTS integer not null)"));
    d.execute(*tx, QStringLiteral("create table BENCH_SLOTS (GRP integer not null, SLOT integer not null, "
                                  "W varchar(14) not null, KIND integer, primary key (GRP, SLOT))"));
    d.execute(*tx,
              QStringLiteral("create table BENCH_GROUPS (GRP integer not null primary key, TOTAL integer)"));
    // The new tables have to be committed before the statements that fill them can use them.
    tx->commit();
    tx = d.begin();
    // A few hundred words to a statement: on a server a statement per word would wait for
    // thousands of answers.
    struct Entry {
        // For a word of group -1, kind is the number of the group that holds that kind's own
        // words; in the other groups it is 0 and not used.
        int group;
        QString word;
        int kind;
        int shares;
    };
    std::vector<Entry> entries;
    // The slots asked for are 5000 for the kinds, 60000 for the general words and 400 for each
    // kind's own. More slots follow the frequencies more finely but make more rows in BENCH_SLOTS.
    const std::vector<int> kindSlots = zipfSlots(static_cast<int>(v.kinds.size()), 5000);
    for (int k = 0; k < v.kinds.size(); ++k)
        entries.push_back({-1, v.kinds.at(k), k + 1, kindSlots[static_cast<size_t>(k)]});
    const std::vector<int> wordSlots = zipfSlots(static_cast<int>(v.words.size()), 60000);
    for (int w = 0; w < v.words.size(); ++w)
        entries.push_back({0, v.words.at(w), 0, wordSlots[static_cast<size_t>(w)]});
    for (size_t k = 0; k < v.kindWords.size(); ++k) {
        const std::vector<int> own = zipfSlots(static_cast<int>(v.kindWords[k].size()), 400);
        for (int j = 0; j < v.kindWords[k].size(); ++j)
            entries.push_back(
                {static_cast<int>(k) + 1, v.kindWords[k].at(j), 0, own[static_cast<size_t>(j)]});
    }
    constexpr size_t PerStatement = 100;
    // The last block takes whatever is left, so to is capped at the number of entries.
    for (size_t from = 0; from < entries.size(); from += PerStatement) {
        const size_t to = std::min(entries.size(), from + PerStatement);
        QString sql = QStringLiteral("execute block as begin ");
        for (size_t i = from; i < to; ++i) {
            const Entry& e = entries[i];
            sql += QStringLiteral("insert into BENCH_VOCAB (GRP, W, KIND, SLOTS) values (%1, '%2', %3, %4); ")
                       .arg(e.group)
                       .arg(e.word) // letters and digits only: made here
                       .arg(e.kind)
                       .arg(e.shares);
        }
        sql += QStringLiteral("end");
        d.execute(*tx, sql);
    }
    // Lays the words of a group end to end. A word with 3 slots that finds TOTAL at 6 takes slots
    // 6, 7 and 8 and leaves TOTAL at 9. The slots so run from 0 to TOTAL - 1 without a gap, and a
    // remainder by TOTAL always finds a word. The work is done inside the server, with no exchange
    // per slot.
    d.execute(*tx,
              QStringLiteral(
                  "execute block as declare g int; declare w varchar(14); declare k int; declare s int; "
                  "declare n int; declare j int; begin "
                  "for select GRP, W, KIND, SLOTS from BENCH_VOCAB into :g, :w, :k, :s do begin "
                  "n = coalesce((select TOTAL from BENCH_GROUPS where GRP = :g), 0); "
                  "if (n = 0) then insert into BENCH_GROUPS (GRP, TOTAL) values (:g, 0); "
                  "j = 0; while (j < s) do begin "
                  "insert into BENCH_SLOTS (GRP, SLOT, W, KIND) values (:g, :n + :j, :w, :k); j = j + 1; end "
                  "update BENCH_GROUPS set TOTAL = :n + :s where GRP = :g; end end"));
    tx->commit();
    // The words' counts are made once at the end, from the index, as the program's folds leave
    // them: counted article by article they would be millions of changes to fold.
    tx = d.begin();
    // Committed by itself, so that the trigger is already off for the transactions that write the
    // articles.
    d.execute(*tx, QStringLiteral("alter trigger FART2_PAROLE_CONTE_AIUD inactive"));
    tx->commit();
    // Code: three letters of the kind and a number; one article in fifty is generic. Written in
    // batches, each a statement and a commit of its own: on a server every statement must
    // answer within the connection's answer limit (30 s), and a batch takes a second or two.
    for (int from = 0; from < n; from += CatalogueBatch) {
        tx = d.begin();
        // Everything in an article follows from its number i, so the batch size does not affect
        // the result. Three hashes of i pick the slots: the kind first, then two words from that
        // kind's group and two from the general one, with divisors so that one hash can serve two
        // picks. Article 7 gets a code ending in 0000007, PRODUZ_PROPRIA 'C', MOVIMENTA 'A', list
        // price 7.5, taxable price 5.74 and stock 7. The seven digits keep codes distinct up to
        // ten million articles.
        d.execute(
            *tx,
            QStringLiteral(
                "execute block (lo int = ?, hi int = ?) as declare i int; declare h1 bigint; "
                "declare h2 bigint; declare h3 bigint; declare k int; declare nk int; declare nw int; "
                "declare nf int; declare a varchar(14); declare b varchar(14); declare c varchar(14); "
                "declare e varchar(14); declare f varchar(14); begin "
                "select TOTAL from BENCH_GROUPS where GRP = -1 into :nk; "
                "select TOTAL from BENCH_GROUPS where GRP = 0 into :nw; "
                "i = lo; while (i < hi) do begin "
                "h1 = mod(i * 2654435761, 4294967296); h2 = mod(i * 2246822519 + 374761393, 4294967296); "
                "h3 = mod(i * 3266489917 + 668265263, 4294967296); "
                "select W, KIND from BENCH_SLOTS where GRP = -1 and SLOT = mod(:h1, :nk) into :a, :k; "
                "select TOTAL from BENCH_GROUPS where GRP = :k into :nf; "
                "select W from BENCH_SLOTS where GRP = :k and SLOT = mod(:h1 / 10007, :nf) into :b; "
                "select W from BENCH_SLOTS where GRP = :k and SLOT = mod(:h2 / 7, :nf) into :c; "
                "select W from BENCH_SLOTS where GRP = 0 and SLOT = mod(:h2 / 8191, :nw) into :e; "
                "select W from BENCH_SLOTS where GRP = 0 and SLOT = mod(:h3, :nw) into :f; "
                "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MOVIMENTA, PZ_LISTINO, PZ_IMPONIBILE, "
                "ESISTENZA) values (substring(:a from 1 for 3) || lpad(:i, 7, '0'), "
                ":a || ' ' || :b || ' ' || :c || ' ' || :e || ' ' || :f || ' ' || :i, "
                "iif(mod(:i, 5) = 0, 'P', 'C'), iif(mod(:i, 50) = 0, 'G', iif(mod(:i, 3) = 0, 'P', 'A')), "
                "mod(:i, 1000) + 0.5, mod(:i, 1000) * 0.82, mod(:i, 77)); i = i + 1; end end"),
            {from, std::min(n, from + CatalogueBatch)});
        tx->commit();
    }
    // Switched on again only after the last batch, so that later changes to the catalogue are
    // counted as usual.
    tx = d.begin();
    d.execute(*tx, QStringLiteral("alter trigger FART2_PAROLE_CONTE_AIUD active"));
    tx->commit();
    // Needed because each count below goes through the whole word index in one statement and,
    // unlike the articles, is not split into batches.
    d.liftTimeLimit(true);
    tx = d.begin();
    // The order matters: pending changes and old counts are cleared first, or they would be added
    // to the new ones. The first insert counts the rows of each whole word, the second those of
    // each two-letter beginning, stored with a leading blank: VITE counts under "VITE" and again
    // under " VI". The blank keeps a beginning apart from a word of the same two letters, and
    // one-letter words have no beginning to count. One transaction holds it all, so no other
    // connection sees the counts half made.
    for (const char* sql :
         {"delete from FART2_PAROLE_VARIAZIONI", "delete from FART2_PAROLE_CONTE",
          "insert into FART2_PAROLE_CONTE (PAROLA, RIGHE) select PAROLA, count(*) from FART2_PAROLE group by "
          "PAROLA plan (FART2_PAROLE natural)",
          "insert into FART2_PAROLE_CONTE (PAROLA, RIGHE) select ' ' || substring(PAROLA from 1 for 2), "
          "count(*) "
          "from FART2_PAROLE where char_length(PAROLA) >= 2 group by 1 plan (FART2_PAROLE natural)"})
        d.execute(*tx, QString::fromLatin1(sql));
    tx->commit();
    d.detach();
}

} // namespace quarvo::bench
