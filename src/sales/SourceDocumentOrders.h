#pragma once

// What a customer quote and a purchase proposal share on their way to an order, without
// widgets: the document's key in its tables, the order types offered, why a document cannot
// become an order, its open lines staged in FDOCAP for the operator's choice, the staged rows
// offered, the choices written back, the order stored (SourcedOrder: through the one document
// writer) in the same transaction that closes the document, and the document's state
// (DOCUMENTATA) changed on its head and lines.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "documents/DocumentSession.h"

#include <QString>

#include <utility>
#include <vector>

namespace quarvo {

class DataModule;
class SourcedOrder;

namespace db {
class Database;
class Transaction;
} // namespace db

// One staged row as the operator left it.
struct StagedRowChoice {
    int progressivo = 0;
    Decimal quantity;
    bool selected = false;
};

namespace sourcedoc {

// The tables of the document an order is made from.
struct Tables {
    const char* head;    // FTPREVC, FTPROPA
    const char* lines;   // FDPREVC, FDPROPA
    const char* parties; // FANAC, FANAF
};
inline constexpr Tables Quotes{"FTPREVC", "FDPREVC", "FANAC"};
inline constexpr Tables Proposals{"FTPROPA", "FDPROPA", "FANAF"};

// The document's key as a condition on a head, line or staged row, and its parameters.
inline const QString HeadKeySql =
    QStringLiteral("C_CLIFOR = ? and TIPO = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
db::Params HeadKey(const DocumentEditKey& key);

// The order types of `cf` ("C" customers, "F" suppliers) with ORDINE "S", as (code,
// description) by code. Throws db::DbError.
std::vector<std::pair<QString, QString>> OrderTypes(DataModule& dm, const char* cf);

// Why the document as stored cannot become an order: still under its provisional number,
// gone, or closed already; empty when it can. Throws db::DbError.
struct RefusalTexts {
    const char* unconfirmed;
    const char* notFound;
    const char* closed;
};
QString Refusal(DataModule& dm, const Tables& tables, const DocumentEditKey& key, const RefusalTexts& texts);

// The open lines of the document, of type `stagedType` (and of the key's own type when
// `ofKeyType`), into FDOCAP under `transNum`, each ticked for its open quantity, in a
// transaction of its own. False when they could not be staged (nothing staged).
bool StageLines(DataModule& dm, const Tables& tables, int transNum, const DocumentEditKey& key,
                const QString& stagedType, bool ofKeyType);

// The staged rows of `transNum` offered to the operator: article rows or rows with a quantity,
// with the line's delivery date (DATACONSEGNA), the head's NOTA1 (and VS_RIFERIMENTO when
// `customerReference`), the party's name and the type's description (TIPODESCR), ordered by
// `sortColumn` (DATACONSEGNA, CODART, SELEZIONA with the ticked first, VS_RIFERIMENTO when
// `customerReference`; else as staged). Throws db::DbError.
std::vector<db::Row> StagedRows(DataModule& dm, const Tables& tables, int transNum, const QString& sortColumn,
                                bool customerReference);

// Writes the choices back to the document's staged rows, in one transaction. Empty on success,
// else "Errore in aggiornamento :" with the reason (nothing written).
QString WriteChoices(DataModule& dm, int transNum, const DocumentEditKey& key,
                     const std::vector<StagedRowChoice>& choices);

// Sets DOCUMENTATA from `from` to `to` on the document's head, then on its lines, in `tx`; the
// head must be in `from` as the statement reads it under its lock. False (nothing changed) when
// it is not. Throws db::DbError: `failure` then names the step (`headText`, `linesText`).
bool SetState(db::Database& d, db::Transaction& tx, const Tables& tables, const DocumentEditKey& key,
              const char* from, const char* to, QString& failure, const QString& headText,
              const QString& linesText);

// What the order made from a quote or a proposal gives back.
struct OrderGeneration {
    bool ok = false;
    QString message;       // why nothing was written
    DocumentEditKey order; // the written order
    int lines = 0;
};
// `out` as a failure: nothing written, `heading` ("Ordine cliente non generato: ") and why.
OrderGeneration NotGenerated(OrderGeneration out, const char* heading, const QString& why);
// `out` once its order was stored (StoreOrder's answer in `stored`): generated when empty, else
// nothing written, no line counted, and why under `heading`.
OrderGeneration AfterStore(OrderGeneration out, const char* heading, const QString& stored);

// What the conversion says when the document cannot be closed with its order.
struct ClaimTexts {
    const char* closed;   // closed already or meanwhile
    const char* inUse;    // held by another workstation
    const char* headText; // the head's closing failed: followed by the reason
    const char* linesText;
};
inline constexpr ClaimTexts QuoteClaim{
    "Preventivo gia' chiuso: l'ordine e' gia' stato generato !",
    "il preventivo e' in uso su un'altra postazione (ordine in generazione o preventivo in modifica): "
    "riprovare fra poco.",
    "Errore chiusura Preventivo Testata:", "Errore chiusura Preventivo Dettagli:"};
inline constexpr ClaimTexts ProposalClaim{
    "Proposta d'acquisto gia' chiusa: l'ordine e' gia' stato generato !",
    "la proposta e' in uso su un'altra postazione (ordine in generazione o proposta in modifica): "
    "riprovare fra poco.",
    "Errore chiusura Proposta Testata:", "Errore chiusura Proposta Dettagli:"};
// The staged rows taken into the order could not be marked loaded: followed by the reason.
inline constexpr const char* StagingMarkText = "Errore in aggiornamento spazio di appoggio (righe caricate):";

// Writes the order its lines were taken into (`order`, none when nothing was chosen) and closes
// the document, all in one transaction (under a savepoint of its own inside one the caller
// holds): first the document's head (DOCUMENTATA "N" to "S", its open state read again under the
// statement's lock, so that a second workstation converting or editing it meets the lock and is
// refused before anything is written), then the order with its number drawn inside, the
// document's lines, and the staged rows of `transNum` ticked for it marked loaded (CARICATO 1).
// Committed together or not at all: a failure leaves no order, no number spent and the document
// open. Empty on success with the order's key in `written`; else why, naming the step that
// refused (`written` cleared).
[[nodiscard]] QString StoreOrder(DataModule& dm, const Tables& tables, SourcedOrder* order, int transNum,
                                 const DocumentEditKey& key, const ClaimTexts& texts,
                                 DocumentEditKey& written);

// The counter-account a line of an order of `type` takes for its article, as the order editor
// gives it: 0 unless the type asks for one (CONTROPARTITA "S") and the line has a net price;
// `national` for a party whose NAZIONALITA is "N". Throws db::DbError.
qint64 OrderLineCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, bool national,
                               const DocumentLine& line);

} // namespace sourcedoc
} // namespace quarvo
