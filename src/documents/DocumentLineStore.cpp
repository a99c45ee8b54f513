/*
 * Fills and inserts a new document line row in layers, and posts the stock movements of a modified
 * document under one transaction number. Each layer writes over the one before it: defaults, the
 * line's mapped columns, the caller's values, then the exemption rules. Database errors during the
 * fill or the post come back as text, while the stock poster shows a failed number draw itself.
 */
#include "documents/DocumentLineStore.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/data/DataSetHelpers.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

using docvalue::dec;
using docvalue::S;

// Has to run before any real value is set, because it overwrites what the row holds.
void SetNewLineDefaults(DataSet& row, bool clearVatCode) {
    for (const char* text :
         {"TIPO", "C_CLIFOR", "DOCUMENTATA", "N_DOCUMENTO", "CODART", "DESCART", "DESCR_ESTESA", "UNMISURA"})
        row.setValue(S(text), QString());
    if (clearVatCode) row.setValue(S("COD_IVA"), QString());
    row.setValue(S("D_DOCUMENTO"), BlankDate());
    for (const char* zero : {"PROGRESSIVO", "CONTROPARTITA", "CDC"})
        row.setValue(S(zero), 0);
    for (const char* zero : {"QTA", "LIST_NETTO", "SCONTO_P1", "SCONTO_P2", "SCONTO_P3", "IMPORTO", "IVA"})
        row.setValue(S(zero), dec(Decimal()));
    // The reference columns every line table has (FDETS's), blank and not yet marked as of no
    // order: the road that fills the row marks it.
    for (const auto& [column, value] : NewLineDefaults(S("FDETS"), NoOrderMark::None))
        row.setValue(column, value);
    ClearLineAgents(row);
}

// Writes the same "N" that LineIntoRow gives a blank kind or flag, so cleared agents look alike by
// either way.
void ClearLineAgents(DataSet& row) {
    for (int k = 1; k <= 3; ++k) {
        const QString n = QString::number(k);
        row.setValue(S("BP_AGENTE") + n, 0);
        row.setValue(S("BP_TIPOPR") + n, S("N"));
        row.setValue(S("BP_GESTITO") + n, S("N"));
        row.setValue(S("BP_IMPOPR") + n, dec(Decimal()));
        row.setValue(S("BP_PERCPR") + n, dec(Decimal()));
    }
}

void FillNewLineRow(DataSet& row, const LineValues& values, const DocumentHeadRules* rules,
                    const DocumentLine* line) {
    SetNewLineDefaults(row);
    if (line) LineIntoRow(*line, row);
    // The caller's values win over the line where both set a column.
    for (const auto& [column, value] : values)
        row.setValue(column, value);
    // Comes last so that the rules see the row as the line and the values left it.
    if (rules) rules->ApplyExemptionToLine(row);
}

QString InsertLineWithDefaults(DataModule& dm, const QString& table, const LineValues& values,
                               const DocumentHeadRules* rules, const DocumentLine* line) {
    DataSet row(&dm);
    QString err;
    if (!OpenTableForInsert(table, row, err)) return err;
    try {
        FillNewLineRow(row, values, rules, line);
        row.post();
    } catch (const db::DbError& e) {
        // A failed post can leave the row in insert state; cancelling drops the pending row before
        // the dataset goes away.
        if (row.state() == DataSet::State::Insert) row.cancel();
        return e.message();
    }
    return QString();
}

bool LineStockPoster::Post(const QString& docType, const QString& docNumber, const QDate& docDate,
                           int lineNumber, const QString& party, const QString& article,
                           const QString& causal, const Decimal& quantity) {
    // 0 means no number drawn yet. A failed draw leaves it at 0, so the next call tries again.
    if (transNum_ == 0) {
        const int n = GetNextTransNum(dm_);
        if (n == -1) {
            Messages::error(S("ERRORE in lettura numero transazione:") + LastXtrError());
            return false;
        }
        transNum_ = n;
        rowCounter_ = 0;
    }
    // Counts before posting, so the first movement is row 1. A refused movement still uses its
    // number: if the second is refused, the next is 3.
    ++rowCounter_;
    return PostStockMovement(dm_, transNum_, rowCounter_, docType, docNumber, docDate, lineNumber, party,
                             article, causal, quantity);
}

} // namespace quarvo
