#pragma once

// The lines of one maintained document: shown, and in supervisor mode deleted one by one or all.
// Only the lines table is touched: stock movements, levels, totals and related documents stay
// as they are, and the confirmation says so.

#include "app/db/Row.h"
#include "documents/MaintainedDocument.h"

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

class LinesMaintenance {
public:
    LinesMaintenance(DataModule& dm, HeadTable head, const MaintenanceKey& key);

    // "FATTURE", "ORDINI", "PREVENTIVO" or "DOCUMENTI ENTRATA".
    static QString CaptionWord(HeadTable head);
    // "Visualizzazione dettagli " or, in supervisor mode, "Manutenzione dettagli " + the word.
    static QString Caption(HeadTable head, bool supervisor);

    // The document's lines by PROGRESSIVO. Throws db::DbError.
    std::vector<db::Row> LoadLines();
    // Deletes the line of that PROGRESSIVO; "Errore in cancellazione dettaglio :" + the cause, or
    // empty.
    [[nodiscard]] QString DeleteLine(qint64 progressivo);
    // Deletes the lines one by one, all or none; the first error, or empty.
    [[nodiscard]] QString DeleteLines(const std::vector<qint64>& progressivi);

private:
    DataModule& dm_;
    HeadTable head_;
    MaintenanceKey key_;
};

} // namespace quarvo
