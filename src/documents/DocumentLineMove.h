#pragma once

// Moving one line of a document to another place in its numbering ("Sposta riga"), without
// widgets. The moved line takes the number of the chosen line; every other line numbered at or
// above it goes up by one. The number the moved line left stays free: lines 1-5 with line 2
// moved onto line 4 become 1, 3, 4 (the moved one), 5, 6.
//
// The edit so far is committed first, so what was entered before the move survives a later
// cancel; the move itself runs in a transaction of its own and is committed whole. When a step
// fails the move is rolled back to that committed state (no line is left at 0 or below) and a
// new transaction is begun for the edit.

#include "documents/DocumentSessionSteps.h"

#include <QString>

namespace quarvo {

class DataModule;
class DocumentSession;

// The four key columns a document's lines share with their head, as stored.
struct DocumentLinesKey {
    QString tipo;
    QString cliFor;
    QDate date;
    QString number;
};

// Moves line `from` of the document onto line `to` in its line table `table` (FDPREVC, FDPROPA).
// A transaction open on the data module is committed first and a new one begun afterwards in
// every case; with none open the move runs in one of its own and leaves none open.
// "Impossibile spostare sopra se stesso !!" when the two are the same (nothing done, no commit);
// the Italian message of the failed step otherwise.
docsteps::StepResult MoveDocumentLine(DataModule& dm, const QString& table, const DocumentLinesKey& key,
                                      int from, int to);

// The same move on the document the session edits, in its line table; the session then reads
// its lines again (DocumentSession::takeLinesAfterMove), unless the two lines were the same. The
// index of the moved line among them in `movedIndex`, -1 when the move failed.
docsteps::StepResult MoveSessionLine(DocumentSession& session, int from, int to, int& movedIndex);

} // namespace quarvo
