#pragma once

// The print copies of a document for the sibling output program: its rows of the live tables
// copied into the *_PRT tables of the same columns, and its instalments into FSCADXDOC_PRT.
// The copies of a document are replaced at each print through the second connection, apart
// from any transaction the editor holds open on the main one, so the sibling program sees them
// at once; two workstations printing different documents do not touch each other's rows.

#include "partners/PaymentTerms.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The key of a document as the print entries receive it.
struct PrintDocumentKey {
    QString tipo;
    QString cCliFor;
    QString documentata; // FTESS and FTPREVC only
    QDate dDocumento;
    QString nDocumento;
};

// Which tables a document lives in: FTESS/FDETS/FTESS_DEXT (delivery notes, invoices, notes,
// receipts), FTORD/FDORD (orders), FTPREVC/FDPREVC (quotes).
enum class PrintCopyKind { Ftess, Order, Quote };

// Replaces the document's print copies: for each table the old copy is deleted and the live
// rows copied, and for invoices (`dueDates` given) the FSCADXDOC_PRT rows are replaced by one row
// per instalment (SCAD_PRG 1, 2 ...; none when the term gave none). The first failure stops the
// work and is answered with the step's text ("Errore in copia master:" + message, "Errore in
// copia detail:", "Errore in copia ftess_dext:", "Errore inserimento scadenze (_PRT):"); empty on
// success.
[[nodiscard]] QString ReplacePrintCopies(DataModule& dm, PrintCopyKind kind, const PrintDocumentKey& key,
                                         const std::optional<ScadenzeRate>& dueDates = std::nullopt);

// The instalments of an invoice for its print copy: the payment term `coPagamento` applied to
// the document date and the totals, with no message; no instalments when the term is missing or
// the computation fails.
ScadenzeRate PrintCopyDueDates(DataModule& dm, const QString& coPagamento, const QDate& dDocumento,
                               const Decimal& total, const Decimal& vat, const Decimal& taxable);

} // namespace quarvo
