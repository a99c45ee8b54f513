#pragma once

// The one writer of a document a batch makes (supplier orders of the stock-out planning, goods in
// transit, the month-end invoices, and any batch after them): its head through DocumentHeadRow, its lines
// through DocumentLineRow, the number drawn when asked, the CONAI closing lines when the type asks, stock and
// the schedule posted through the caller's hooks. It asks nothing and shows nothing: what went wrong comes
// back in the StepResult, and a question is a hook its caller answers. The document is written whole or not
// at all (a savepoint inside the caller's transaction).

#include "app/records/DocumentHeadRow.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentSessionSteps.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

// (db::Database and db::Transaction are declared with the head mapping.)

// One line of a document to write: the line, and what only its batch keeps beside it (a
// source reference, a causal). The key and PROGRESSIVO are the writer's; a column of its own
// replaces the document's common column of the same name.
struct LineToWrite {
    DocumentLine line;
    HeadColumns own;
    // The columns of the mapping this line is written with, when not the document's (a text line
    // that leaves the article columns unwritten).
    QStringList columns;
    // Its message when it fails, when not the document's.
    QString error;
};

// The columns of the line mapping a line table keeps: FDETS has no delivery date.
QStringList LineTableColumns(const QString& table);

struct DocumentToWrite {
    explicit DocumentToWrite(HeadRowTable table) : head(table) {}

    DocumentHeadRow head;
    // The line table ("FDORD", "FDETS") and the columns of the mapping it is written with
    // (LineTableColumns unless the batch keeps fewer).
    QString lineTable;
    QStringList lineColumns;
    // Beside the key, what every line of the document carries (DOCUMENTATA, TRANSNUM...).
    HeadColumns lineCommon;
    std::vector<LineToWrite> lines;
    // The CONAI closing lines after the document's own (descriptive lines with lineCommon).
    bool conai = false;
    bool conaiBlankFirst = false;
    // What each CONAI line carries beside its text: own columns, mapped columns, its message
    // (a descriptive line's blanks where the table keeps them).
    LineToWrite conaiLine;
    int firstProgressive = 1;

    // When drawNumber is set, the number it gives goes into these head and line columns before
    // anything is written.
    QStringList headNumberColumns{QStringLiteral("N_DOCUMENTO")};
    QStringList lineNumberColumns{QStringLiteral("N_DOCUMENTO")};

    // The messages of a failed head or line ("Errore inserimento testata per ordine:"), followed
    // by the database's reason (not for a head when headReason is false, nor for a line when
    // lineReason is false).
    QString headError;
    QString lineError;
    bool lineReason = true;
    bool headReason = true;
};

struct DocumentWriterHooks {
    // Draws the document's number in the open transaction; nothing (and the reason in `error`)
    // when none was given.
    std::function<std::optional<QString>(QString& error)> drawNumber;
    // After a line is written (the CONAI lines too): posts its stock; a failure undoes the whole.
    std::function<docsteps::StepResult(const DocumentLine& line, int progressive)> postStock;
    // After every line: hands the document on to the schedule; a failure undoes the whole.
    std::function<docsteps::StepResult(const DocumentHeadRow& head)> schedule;
};

class DocumentWriter {
public:
    // Writes in the caller's transaction, under a savepoint of its own.
    DocumentWriter(db::Database& d, db::Transaction& tx);
    // A document begun and not finished is undone.
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Writes the document: the number, the head, the lines from firstProgressive, the CONAI
    // lines, stock, the schedule. A failure leaves nothing of the document written.
    docsteps::StepResult write(DocumentToWrite& doc, const DocumentWriterHooks& hooks = {});

    // The same a step at a time, for a batch that writes a document while it reads what the
    // document is made of (the month-end invoices, line by line beside their delivery notes) and
    // writes rows of its own between the lines, in the same transaction. write() is begin, append
    // of each of doc.lines, appendConai and finish. A failed step undoes the whole document (the
    // caller's rows written since begin too) and ends it; so does abandon(), when the caller's own
    // step failed. `doc` must outlive the document; its `lines` are not read here.
    //
    // The savepoint, the number, the head.
    docsteps::StepResult begin(DocumentToWrite& doc, const DocumentWriterHooks& hooks = {});
    // The next line (PROGRESSIVO after the last written), then its stock.
    docsteps::StepResult append(const LineToWrite& line);
    // The CONAI lines, when the document asks for them; a line appended after them follows them.
    docsteps::StepResult appendConai();
    // The schedule; the document is then kept (its savepoint released).
    docsteps::StepResult finish();
    void abandon();
    // A document begun and not yet finished, failed or abandoned.
    bool writing() const { return doc_ != nullptr; }
    // The PROGRESSIVO of the last line written or tried.
    int lastProgressive() const { return lastProgressive_; }

private:
    docsteps::StepResult writeHead();
    docsteps::StepResult writeLine(const LineToWrite& line);
    // Ends the document: on a failure undone back to its savepoint. The result, or the failure
    // to release the savepoint.
    docsteps::StepResult end(docsteps::StepResult result);
    void requireWriting() const;

    db::Database& d_;
    db::Transaction& tx_;
    int lastProgressive_ = 0;
    DocumentToWrite* doc_ = nullptr;
    DocumentWriterHooks hooks_;
    // What every line of the document is written with: its key and the mapped columns.
    HeadColumns key_;
    QStringList lineColumns_;
};

} // namespace quarvo
