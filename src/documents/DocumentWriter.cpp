/*
 * Writes one document at a time into a transaction the caller owns, under a savepoint. begin()
 * sets the savepoint, takes the number and inserts the head; append() and appendConai() insert
 * lines that start from the key read back from that head, and finish() runs the schedule hook.
 * Once the savepoint stands, a database error in a step becomes a failed StepResult that goes
 * through end(), which rolls back to the savepoint and frees the writer for the next document.
 * Committing stays with the caller.
 */
#include "documents/DocumentWriter.h"

#include "documents/ConaiLines.h"

#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "documents/DocumentLineRow.h"

#include <algorithm>
#include <stdexcept>

namespace quarvo {

namespace {

// One fixed name is enough: a writer has one document open at a time, and end() releases the
// savepoint before the next begin().
const QString Savepoint = QStringLiteral("DOCUMENT_WRITER");

// The batch's text followed by the database's reason.
QString failureText(const QString& what, const QString& reason) {
    return what + reason;
}

} // namespace

QStringList LineTableColumns(const QString& table) {
    QStringList columns = LineColumnNames();
    if (table == QLatin1String("FDETS")) columns.removeAll(QStringLiteral("DATACONSEGNA"));
    return columns;
}

DocumentWriter::DocumentWriter(db::Database& d, db::Transaction& tx) : d_(d), tx_(tx) {}

DocumentWriter::~DocumentWriter() {
    // Nothing may be thrown out of a destructor, least of all while another exception unwinds,
    // such as one from a hook that is not a DbError.
    try {
        abandon();
    } catch (...) {
        // The caller's transaction still undoes it.
    }
}

docsteps::StepResult DocumentWriter::write(DocumentToWrite& doc, const DocumentWriterHooks& hooks) {
    if (auto step = begin(doc, hooks); !step.ok) return step;
    // A failed step has already undone the document through end(), so returning its result is
    // enough.
    for (const LineToWrite& l : doc.lines)
        if (auto step = append(l); !step.ok) return step;
    if (auto step = appendConai(); !step.ok) return step;
    return finish();
}

docsteps::StepResult DocumentWriter::begin(DocumentToWrite& doc, const DocumentWriterHooks& hooks) {
    if (doc_) throw std::logic_error("DocumentWriter::begin: the document before is not finished");
    try {
        d_.run(tx_, QStringLiteral("savepoint ") + Savepoint);
    } catch (const db::DbError& e) {
        return docsteps::StepFailed(doc.headReason ? failureText(doc.headError, e.message()) : doc.headError);
    }
    // From here the savepoint exists and a failure has to pass through end(); before this there is
    // nothing to roll back.
    doc_ = &doc;
    hooks_ = hooks;
    docsteps::StepResult result;
    try {
        result = writeHead();
    } catch (const db::DbError& e) {
        result = docsteps::StepFailed(e.message());
    }
    return result.ok ? result : end(result);
}

docsteps::StepResult DocumentWriter::append(const LineToWrite& line) {
    requireWriting();
    docsteps::StepResult result;
    try {
        result = writeLine(line);
    } catch (const db::DbError& e) {
        result = docsteps::StepFailed(e.message());
    }
    return result.ok ? result : end(result);
}

docsteps::StepResult DocumentWriter::appendConai() {
    requireWriting();
    if (!doc_->conai) return {};
    // The callback can only answer true or false, so the full result of the refused line is kept
    // here for end().
    docsteps::StepResult refused;
    try {
        if (AppendConaiLines(
                [&](const DocumentLine& l) {
                    // A fresh copy for each line: the template keeps its own columns, mapping and
                    // message, and only the text line changes.
                    LineToWrite conai = doc_->conaiLine;
                    conai.line = l;
                    refused = writeLine(conai);
                    return refused.ok;
                },
                doc_->conaiBlankFirst))
            return {};
    } catch (const db::DbError& e) {
        refused = docsteps::StepFailed(e.message());
    }
    return end(refused);
}

docsteps::StepResult DocumentWriter::finish() {
    requireWriting();
    docsteps::StepResult result;
    try {
        if (hooks_.schedule) result = hooks_.schedule(doc_->head);
    } catch (const db::DbError& e) {
        result = docsteps::StepFailed(e.message());
    }
    return end(result);
}

void DocumentWriter::abandon() {
    if (doc_) end(docsteps::StepFailed(QString()));
}

docsteps::StepResult DocumentWriter::end(docsteps::StepResult result) {
    // The state is cleared before the SQL runs, so the writer can begin again even when the
    // rollback or the release fails.
    doc_ = nullptr;
    hooks_ = {};
    key_.clear();
    try {
        // Rolling back to a savepoint leaves it in place, so the release below is needed after a
        // failure too.
        if (!result.ok) d_.run(tx_, QStringLiteral("rollback to savepoint ") + Savepoint);
        d_.run(tx_, QStringLiteral("release savepoint ") + Savepoint + QStringLiteral(" only"));
    } catch (const db::DbError& e) {
        // The caller's transaction can no longer be trusted with the document: it rolls back.
        if (result.ok) result = docsteps::StepFailed(e.message());
    }
    return result;
}

void DocumentWriter::requireWriting() const {
    if (!doc_) throw std::logic_error("DocumentWriter: no document begun");
}

docsteps::StepResult DocumentWriter::writeHead() {
    DocumentToWrite& doc = *doc_;
    if (hooks_.drawNumber) {
        QString error;
        const std::optional<QString> number = hooks_.drawNumber(error);
        if (!number) return docsteps::StepFailed(error);
        // The number must be in the head before the insert, because the key of the lines is read
        // from the head afterwards.
        for (const QString& column : doc.headNumberColumns)
            doc.head.set(column, *number);
        for (const QString& column : doc.lineNumberColumns) {
            bool found = false;
            for (auto& [name, value] : doc.lineCommon)
                if (name == column) {
                    value = *number;
                    found = true;
                }
            // N_DOCUMENTO already reaches the lines through the key; adding it here would name the
            // column twice in the insert.
            if (!found && column != QLatin1String("N_DOCUMENTO"))
                doc.lineCommon.emplace_back(column, *number);
        }
    }
    try {
        InsertHeadRow(d_, tx_, doc.head);
    } catch (const db::DbError& e) {
        return docsteps::StepFailed(doc.headReason ? failureText(doc.headError, e.message()) : doc.headError);
    }
    key_.clear();
    for (const char* column : {"TIPO", "C_CLIFOR", "D_DOCUMENTO", "N_DOCUMENTO"}) {
        const QString name = QString::fromLatin1(column);
        key_.emplace_back(name, doc.head.value(name));
    }
    lineColumns_ = !doc.lineColumns.isEmpty() ? doc.lineColumns : LineTableColumns(doc.lineTable);
    // writeLine() increments before use: with firstProgressive 1 this is 0 and the first line gets
    // 1.
    lastProgressive_ = doc.firstProgressive - 1;
    return {};
}

docsteps::StepResult DocumentWriter::writeLine(const LineToWrite& l) {
    const DocumentToWrite& doc = *doc_;
    const int progressive = ++lastProgressive_;
    HeadColumns columns = key_;
    columns.reserve(key_.size() + 1 + doc.lineCommon.size() + l.own.size());
    columns.emplace_back(QStringLiteral("PROGRESSIVO"), progressive);
    const auto ownHas = [&l](const QString& name) {
        return std::any_of(l.own.begin(), l.own.end(), [&name](const auto& c) { return c.first == name; });
    };
    // A common column the line sets itself is left out, so each name comes once: with DOCUMENTATA
    // in both, the line's value is written.
    for (const auto& common : doc.lineCommon)
        if (l.own.empty() || !ownHas(common.first)) columns.push_back(common);
    columns.insert(columns.end(), l.own.begin(), l.own.end());
    const QStringList& mapped = !l.columns.isEmpty() ? l.columns : lineColumns_;
    try {
        InsertMappedLine(d_, tx_, doc.lineTable, l.line, mapped, columns);
    } catch (const db::DbError& e) {
        const QString& what = l.error.isEmpty() ? doc.lineError : l.error;
        return docsteps::StepFailed(doc.lineReason ? failureText(what, e.message()) : what);
    }
    if (hooks_.postStock) return hooks_.postStock(l.line, progressive);
    return {};
}

} // namespace quarvo
