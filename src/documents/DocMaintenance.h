#pragma once

// Deleting an issued document or an order for good, or restoring it to a document not yet carried
// into a later one. A delete takes the version chosen (its DOCUMENTATA) with its lines and, when
// no other version stays, its extension, its stock movements (their quantities taken off the
// stock levels) and its schedule rows; first notes, totals and the e-invoice register are left
// as they are, and the delete confirmation says what is left to do by hand. Documents with an
// e-invoice progressive, and documents that a later documented one collects, are protected.

#include "app/db/SqlFragment.h"
#include "app/records/FirmRecords.h"
#include "documents/IssuedDocuments.h"
#include "documents/MaintainedDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

// What the operator is doing with the document; the e-invoice protection words it by this.
enum class MaintOperation {
    Delete,    // "CAN"
    Restore,   // "SDO"
    KeyChange, // "MOD"
    Lines,     // "VIS"
};

// A later document whose lines name the maintained one as their source.
struct FollowUpDocument {
    QString tipo;
    QString number;
    QDate date;
};

// The answer of a protection: `stop` ends the operation; `message` (may be empty) is shown.
struct MaintCheck {
    bool stop = false;
    QString message;
};

// What to ask before the work: a refusal to show (and stop), or the confirmation question.
struct MaintPlan {
    QString refusal;
    QString confirmation;
};

class DocMaintenance {
public:
    // `kind` "C" for customers, "F" for suppliers; `supervisor` true in supervisor mode.
    DocMaintenance(DataModule& dm, const QString& kind, bool supervisor);

    // The types of the party kind, by description: delivery notes, invoices and notes in
    // `documents`, orders that are not quotes in `orders`. Throws db::DbError.
    static IssuedDocTypes LoadDocumentTypes(DataModule& dm, const QString& kind);
    // The heads of one party of the given types and period, provisional numbers left out, by date
    // and number.
    static db::SqlFragment DocumentsQuery(HeadTable head, const QStringList& types, const QString& party,
                                          const QDate& from, const QDate& to);

    // The smallest SDI progressive the e-invoice register holds for the document; empty for none.
    QString EInvoiceProgressive(const MaintenanceKey& key);
    // The e-invoice protection of an FTESS head whose RIF_REGF is above 0; other heads pass.
    MaintCheck CheckEInvoice(HeadTable head, int rifRegf, const MaintenanceKey& key, MaintOperation op);
    // A documented later document, of a type that collects `key.tipo`, whose lines come from it
    // (by their source columns, or by the note reference of a summary invoice's lines).
    std::optional<FollowUpDocument> FindFollowUpDocument(const QString& linesTable,
                                                         const MaintenanceKey& key);
    // The follow-up protection of delete and restore.
    MaintCheck CheckFollowUp(const records::TFTIPDOCRecord& type, const MaintenanceKey& key);

    MaintPlan PrepareDelete(HeadTable head, int rifRegf, const MaintenanceKey& key);
    // Whether the head holds the key with another DOCUMENTATA than `key`'s. Throws db::DbError.
    bool OtherVersionExists(HeadTable head, const MaintenanceKey& key);
    // Deletes the version of `key` (lines and head of its DOCUMENTATA) and, when it was the last
    // one, the extension, the stock movements and the schedule rows, in one go: in a transaction
    // of its own, or under a savepoint of the caller's, which a failure undoes and leaves open.
    // The error texts, none on success.
    QStringList Delete(HeadTable head, const MaintenanceKey& key);

    MaintPlan PrepareRestore(HeadTable head, int rifRegf, const MaintenanceKey& key);
    // Sets DOCUMENTATA back to "N" on the lines and the head, as Delete does its work.
    QStringList Restore(HeadTable head, const MaintenanceKey& key);

private:
    DataModule& dm_;
    QString kind_;
    bool supervisor_;
};

} // namespace quarvo
