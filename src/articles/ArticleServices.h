#pragma once

// The article master (FART2) as the rest of the program uses it: reading an article, its
// description or type, moving its stock, a customer's price and discounts, the article-list
// filter, the bills of materials walked into lists, copied and aligned with the master. No
// widgets: the article forms call these too. The article picker's queries are in
// ArticleSearchPlan.h.
//
// Reads throw db::DbError when the database cannot be read; a missing article is nullopt,
// never a message. Writes run in the data module's open transaction, or in a short one.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/records/ArticleRecords.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
namespace db {
class Database;
class Transaction;
} // namespace db

// ---- reading ----

// The article of that code (unchanged, not trimmed).
[[nodiscard]] std::optional<records::TFART2Record> GetArticolo(DataModule& dm, const QString& code);
// Its DESCART as stored.
[[nodiscard]] std::optional<QString> GetDescArt(DataModule& dm, const QString& code);
// Its type (PRODUZ_PROPRIA) as stored.
[[nodiscard]] std::optional<QString> GetProduzPropria(DataModule& dm, const QString& code);
// Whether the article is a generic one (MOVIMENTA "G").
[[nodiscard]] bool IsGenerico(DataModule& dm, const QString& code);

// ---- stock ----

// Adds the quantity (negative lowers it) to the article's ESISTENZA. Error text, empty on
// success: "Aggiungi:" + the database message. The caller shows it.
[[nodiscard]] QString AddEsistenza(DataModule& dm, const QString& code, const Decimal& quantity);

// ---- customer price ----

// The article with the customer's price in PZ_IMPONIBILE and the four discounts in A1, B1, C1
// and D1, tried in the order of PoliticaScontiOrdine: "1" the article's discount of the price
// class letter (A to D; any other letter goes on), "2" the customer's price row of the
// currency (FART4), "3" the customer's own discounts (FCLI1, the walk goes on after it). With
// PoliticaSconti "1" the price row's price is netted of its discounts. nullopt when the article
// does not exist, or when the order holds another character: that shows
// "ERRORE FATALE DI SISTEMA :GESTIONE SCONTI-01:" + the character.
[[nodiscard]] std::optional<records::TFART2Record>
GetPrezzoScontiCliente(DataModule& dm, const QString& customer, const QString& article,
                       const QString& currency, const QString& priceClass);

// ---- article-list filter (TFart2Filter) ----

struct ArticleFilter {
    bool Attivo = false;                        // some part is on: the list says so in its caption
    QString TipiArticolo = QStringLiteral("*"); // the types admitted one after the other; "*" all
    bool TipiAttivo = false;
    QString Classe;
    bool ClasseAttiva = false;
    QString SottoClasse;
    bool SottoClasseAttiva = false;
    QString Descrizione; // text the description must contain, as typed (case counts)
    bool DescrizioneAttiva = false;
};

// The filter of the article list, program-wide: it stays in force for later showings of the
// list until the list reloads without it.
ArticleFilter& ArticleListFilter();

// Sets the filter: types, class and subclass trimmed, the description as given, and the part
// switches recomputed (the `active` flag given is overwritten: on when the types, the class or
// the subclass are; the description does not count).
void SetFiltroArticoli(ArticleFilter& filter, bool active, const QString& types, const QString& productClass,
                       const QString& subclass, const QString& description);
// Back to no filter.
void ClearFiltroArticoli(ArticleFilter& filter);
// The article types of the generic table "TPARTICOLI" other than "O", trimmed, one after the
// other in the order read. Throws db::DbError.
[[nodiscard]] QString GetTipiArticoloAttivi(DataModule& dm);
// The article list's start filter: installation variant 1 admits the types above, the others
// every type. Throws db::DbError.
void SetFiltroIniziale(DataModule& dm, ArticleFilter& filter);
// Whether the article passes every part that is on. An empty type is never admitted.
[[nodiscard]] bool ArticleFilterAdmits(const ArticleFilter& filter, const records::TFART2Record& article);
// The same as a condition on FART2 columns (" and ..." with its values; empty when nothing is
// on), for lists that read the table in chunks.
[[nodiscard]] db::SqlFragment ArticleFilterCondition(const ArticleFilter& filter);

// ---- bills of materials (DISBASE) ----

// Sets DB_FANTASMA and DB_GEST_PROD of every line whose component is the article. A failure
// shows "Errore update distinta:" + the error and gives false.
bool UpdateDisbaseFlagsFiglio(DataModule& dm, const QString& code, const QString& phantom,
                              const QString& procurement);
// The component of the first line of the article's bill (any validity) whose code begins with
// "2" to "8"; nullopt when none does.
[[nodiscard]] std::optional<QString> FindFiglioCodice2to8(DataModule& dm, const QString& code);
// Whether the article has bill-of-materials lines; false also when they cannot be counted.
[[nodiscard]] bool HasDistinta(DataModule& dm, const QString& code);

// One component of an exploded bill: its code and the quantity needed.
struct BomComponent {
    QString code;
    Decimal quantity;
    bool operator==(const BomComponent&) const = default;
};
using BomComponents = std::vector<BomComponent>;
// How lists show a component: the code, "=", and the quantity ("0.0" for zero).
QString BomComponentText(const BomComponent& component);

// Appends one component per line of the article's bill (every line whatever its validity): the
// component code and the line's quantity times the multiplier. The walk of
// all levels follows each line with the lines of that component's own bill (depth first). A
// component met again on the path it is reached by (a cyclic bill) stops the walk with
// "Distinta di:" + code + " Ciclica per:" + component and the path: false, the lines so far
// kept. True when the walk was complete. Throws db::DbError when the lines cannot be read.
bool ExplodeDistintaAllLevels(DataModule& dm, const QString& code, BomComponents& lines,
                              const Decimal& multiplier);
void ExplodeDistintaOneLevel(DataModule& dm, const QString& code, BomComponents& lines,
                             const Decimal& multiplier);

// Copies every line of the source article's bill to the target, all columns as they are but
// the parent. All or nothing: the first line that fails shows "Errore:" + the error + CR LF +
// " in duplicazione distinta !" and nothing is copied (inside the caller's transaction too).
// True when every line was copied, also when there were none.
bool DuplicaDistinta(DataModule& dm, const QString& source, const QString& target);

} // namespace quarvo
