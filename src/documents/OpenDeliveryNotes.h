#pragma once

// The delivery notes a deferred invoice can take (the list of TFSELBOL, without widgets): a
// party's notes of the invoice type's source types that are not yet carried into a later
// document (DOCUMENTATA "N") and carry a definitive number (not "FSV..."), oldest first, with
// their e-invoice references when the head table is FTESS; and the open lines of one note.
// Every value is bound; the table names come from the caller's code and are checked.

#include "app/db/Row.h"
#include "app/records/FirmRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

// One note's key as the list hands it back.
struct NoteKey {
    QString tipo;
    QString number;
    QDate date;
};

struct OpenNotesQuery {
    QString headTable = QStringLiteral("FTESS");
    QString lineTable = QStringLiteral("FDETS");
    QString party;
    // The types a note may have (its TIPO equals one of them).
    QStringList sourceTypes;
    // Notes already taken, never listed again.
    std::vector<NoteKey> excluded;
};

// The source types of an invoice type: DOCUMENTA always (even empty), then each of
// COLLEGATO, COLLEGATO1, COLLEGATO2 that is not empty.
QStringList SourceTypes(const records::TFTIPDOCRecord& invoiceType);

// The open notes, each row with the head's columns (and, for FTESS, the columns of
// FTESS_DEXT) and DEST_DESCRI, the destination's address ("street postal-code town province")
// or one blank. Throws db::DbError (also for a table name that is not a plain identifier).
[[nodiscard]] std::vector<db::Row> ListOpenDeliveryNotes(DataModule& dm, const OpenNotesQuery& query);
// The open lines (DOCUMENTATA "N") of the note `head` (a row of the list), by PROGRESSIVO.
[[nodiscard]] std::vector<db::Row> ListOpenNoteLines(DataModule& dm, const OpenNotesQuery& query,
                                                     const db::Row& head);

// What a pick hands back: the note's key, party, destination and references (empty when the
// head table has no such column).
struct PickedNote {
    QString tipo;
    QString party;
    QDate date;
    QString number;
    QString destination;
    QString customerReference; // VS_RIFERIMENTO
    QString ownReference;      // NS_RIFERIMENTO
};
PickedNote PickedNoteOf(const db::Row& head);

} // namespace quarvo
