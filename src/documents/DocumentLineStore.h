#pragma once

// Writing one line row of a document (FDETS, FDORD, FDPREVC ...) in the caller's open
// transaction, as the document editors store their lines: the defaults of a new row, the line's
// own columns by the one mapping (DocumentLineRow.h), the customer's exemption rules, and the
// stock movement a line posts while a stock-moving document is modified. No widgets. A new
// document supplies its table, the key of its head (DocumentSession::lineKey) and the
// references only it keeps.

#include "app/db/Decimal.h"
#include "documents/LineAgents.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace quarvo {

class DataModule;
class DataSet;
class DocumentHeadRules;
struct DocumentLine;

using LineValues = std::vector<std::pair<QString, QVariant>>;

// The defaults of a new line row: texts empty, dates 01/01/1900, numbers 0, agents cleared; its
// references as NewLineDefaults gives them, with NU_DOCUMENTO still empty.
// Without `clearVatCode` COD_IVA is left as the row has it (the delivery note sets it itself).
void SetNewLineDefaults(DataSet& row, bool clearVatCode = true);
void ClearLineAgents(DataSet& row);

// Fills the row being inserted in `row`: defaults first, then the columns of `line` when given,
// then `values`, then the exemption rules of `rules` when given. Throws db::DbError.
void FillNewLineRow(DataSet& row, const LineValues& values, const DocumentHeadRules* rules = nullptr,
                    const DocumentLine* line = nullptr);
// Inserts one row into `table` as an editor stores a new line: every default first, then the
// columns of `line` when given, then `values`, then the exemption rules of `rules` when given.
// Empty on success, else the database message; nothing is left behind. (The document writer's
// statements write only the mapped columns and their own: InsertMappedLine, DocumentLineRow.h.)
[[nodiscard]] QString InsertLineWithDefaults(DataModule& dm, const QString& table, const LineValues& values,
                                             const DocumentHeadRules* rules = nullptr,
                                             const DocumentLine* line = nullptr);

// The stock movements of the lines of one modified document: the transaction number is drawn
// at the first movement and kept for the others. (The delivery note draws its number when the
// edit opens and shares the row counter with its save, so it posts on its own.)
class LineStockPoster {
public:
    explicit LineStockPoster(DataModule& dm) : dm_(dm) {}
    // True when posted; false after the refusal or the failure was shown.
    bool Post(const QString& docType, const QString& docNumber, const QDate& docDate, int lineNumber,
              const QString& party, const QString& article, const QString& causal, const Decimal& quantity);
    int transNum() const { return transNum_; }
    void Reset() { transNum_ = 0, rowCounter_ = 0; }

private:
    DataModule& dm_;
    int transNum_ = 0;
    int rowCounter_ = 0;
};

} // namespace quarvo
