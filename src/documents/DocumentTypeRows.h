#pragma once

// What the document-type card edits (FTIPDOC): the defaults of a new type, the choices of its
// coded columns and their decoded texts, the card's checks, and its writes. A type names its
// numbering series in NUME; saving a type whose series does not exist yet creates the series
// (FNUMDOC: prefix one blank, counters 0) in the same transaction, so that the first types of a
// new database can number their documents at once. No widgets here.

#include "app/db/Row.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

// ---- the row ----

// A new type: every column of FTIPDOC, with the defaults of a type inserted by the card. They
// make a customer delivery note ready to work once it has a code, a description and a series:
// in the menu, not yet invoiced (DOCUMENTATO "N"), paid by the customer (FLGINT1 2), printed
// to a PDF on the DDT layout.
db::Row NewTipoDocRow();
// The type `code` with every column; nullopt when there is none. Throws db::DbError.
std::optional<db::Row> ReadTipoDocRow(DataModule& dm, const QString& code);

// ---- captions, choices and decoded texts ----

// The caption of a column on the card and in the browse, in words ("Tipo stampa" for
// TIPOSTAMPA); the column name itself for one it does not know.
QString TipoDocCaption(const QString& column);
// What the values of a coded column mean, for the operator (empty for the free ones).
QString TipoDocHint(const QString& column);

// The values offered for a coded column (empty for the free ones).
QStringList TipoDocChoices(const QString& column);
// "C" " NOTA CREDITO", "D" " NOTA DEDITO", "N" a blank; anything else empty.
QString NotaText(const QString& nota);
// The goods-movement title of INCONTO ("VE" "C/VENDITA" ...); empty for a value outside the list.
QString InContoText(const QString& inConto);
// The agents' handling of GEST_AGE; "--?--" for a value outside the list.
QString GestAgeText(const QString& gestAge);
// The payer of FLGINT1 (empty counts as 0); nullopt for any other value.
std::optional<QString> PayerText(const QString& flgInt1);

// ---- checks ----

struct TipoDocCheck {
    QString message; // empty: every check passed
    QString column;  // the box to focus
};
// The card's checks on the row about to be saved, in their order; the last failing one is
// answered. A TIPDOC_IVA missing from FCTDI blocks only a TIPOSHORT "FAT" or "NOT". Every
// document draws its numbers from its series, so NUME is required, and DOCUMENTATO is "S" or
// "N": a blank one would store documents that no invoice ever finds.
TipoDocCheck CheckTipoDoc(DataModule& dm, const db::Row& row);

// ---- writes (error texts, empty on success) ----

// Inserts the type (or changes the type `row`'s CODICE), first creating the series NUME names
// when it is not there yet: both or neither. Inside the transaction open on DB1, under a
// savepoint, or in a transaction of its own.
[[nodiscard]] QString SaveTipoDoc(DataModule& dm, const db::Row& row, bool isNew);
// Deletes the type; its series stays.
[[nodiscard]] QString DeleteTipoDocRow(DataModule& dm, const QString& code);

// A new numbering series (the numbering browse's insertion): its code, prefix and counter of
// definitive numbers; the provisional counter starts at 0. Refused when the code is taken.
// Error text, empty on success.
[[nodiscard]] QString InsertNumerazione(DataModule& dm, const QString& code, const QString& prefix,
                                        int progressive);

} // namespace quarvo
