#pragma once

// The rows beyond a document's head, lines and extension that name it by its key (type, party,
// number, date): its other e-invoice data and register rows, stock movements, FIFO rows,
// schedule and first-note rows, job orders and production rows, and the lines of the later
// documents that took it over. A key change carries all of them with the document, or is
// refused while one of them cannot follow; a delete takes the movements (with their stock) and
// the schedule rows away with the document.

#include "documents/MaintainedDocument.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// A later document whose lines name the document as their source, in any state.
struct ReferringDocument {
    QString tipo;
    QString number;
    QDate date;
};

class DocumentReferences {
public:
    // `key`: the document as it is stored now. Reads and writes run in the transaction open on
    // DB1 (the caller's), so what is checked is what is then written.
    DocumentReferences(DataModule& dm, HeadTable head, const MaintenanceKey& key);

    // The later documents whose lines name this one (by their source columns, or a summary
    // invoice's lines by the note's number and date), by date and number. Throws db::DbError.
    std::vector<ReferringDocument> ReferringDocuments();

    // Why the document cannot take the key `to` with what names it: a later document that took
    // it over keeps its own party, and is not dated before what it took over; a movement in the
    // party's own warehouse keeps the party. Empty when it can. Throws db::DbError.
    QString CarryRefusal(const MaintenanceKey& to);

    // Rewrites every row that names the document to the key `to`, all or none (under a
    // savepoint of the caller's transaction). Empty, or the text to show naming the table.
    [[nodiscard]] QString Carry(const MaintenanceKey& to);

    // Deletes the document's stock movements, each taken off its stock level, and its
    // schedule rows, all or none. Empty, or the text to show.
    [[nodiscard]] QString DeleteMovementsAndSchedule();

private:
    bool customerType();

    DataModule& dm_;
    HeadTable head_;
    MaintenanceKey key_;
};

} // namespace quarvo
