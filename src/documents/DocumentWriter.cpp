#include "documents/DocumentWriter.h"

#include "documents/ConaiLines.h"

#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "documents/DocumentLineRow.h"

namespace quarvo {

namespace {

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

docsteps::StepResult DocumentWriter::write(DocumentToWrite& doc, const DocumentWriterHooks& hooks) {
    try {
        d_.run(tx_, QStringLiteral("savepoint ") + Savepoint);
    } catch (const db::DbError& e) {
        return docsteps::StepFailed(failureText(doc.headError, e.message()));
    }
    docsteps::StepResult result;
    try {
        result = writeAll(doc, hooks);
    } catch (const db::DbError& e) {
        result = docsteps::StepFailed(e.message());
    }
    try {
        if (!result.ok) d_.run(tx_, QStringLiteral("rollback to savepoint ") + Savepoint);
        d_.run(tx_, QStringLiteral("release savepoint ") + Savepoint + QStringLiteral(" only"));
    } catch (const db::DbError& e) {
        // The caller's transaction can no longer be trusted with the document: it rolls back.
        if (result.ok) result = docsteps::StepFailed(e.message());
    }
    return result;
}

docsteps::StepResult DocumentWriter::writeAll(DocumentToWrite& doc, const DocumentWriterHooks& hooks) {
    if (hooks.drawNumber) {
        QString error;
        const std::optional<QString> number = hooks.drawNumber(error);
        if (!number) return docsteps::StepFailed(error);
        for (const QString& column : doc.headNumberColumns)
            doc.head.set(column, *number);
        for (const QString& column : doc.lineNumberColumns) {
            bool found = false;
            for (auto& [name, value] : doc.lineCommon)
                if (name == column) {
                    value = *number;
                    found = true;
                }
            if (!found && column != QLatin1String("N_DOCUMENTO"))
                doc.lineCommon.emplace_back(column, *number);
        }
    }
    try {
        InsertHeadRow(d_, tx_, doc.head);
    } catch (const db::DbError& e) {
        return docsteps::StepFailed(failureText(doc.headError, e.message()));
    }
    lastProgressive_ = doc.firstProgressive - 1;
    for (const LineToWrite& l : doc.lines)
        if (auto step = writeLine(doc, l, hooks); !step.ok) return step;
    if (doc.conai) {
        docsteps::StepResult refused;
        const bool written = AppendConaiLines(
            [&](const DocumentLine& l) {
                refused = writeLine(doc, {l, {}, {}, {}}, hooks);
                return refused.ok;
            },
            doc.conaiBlankFirst);
        if (!written) return refused;
    }
    if (hooks.schedule) return hooks.schedule(doc.head);
    return {};
}

docsteps::StepResult DocumentWriter::writeLine(const DocumentToWrite& doc, const LineToWrite& l,
                                               const DocumentWriterHooks& hooks) {
    const int progressive = ++lastProgressive_;
    HeadColumns columns{{QStringLiteral("TIPO"), doc.head.value(QStringLiteral("TIPO"))},
                        {QStringLiteral("C_CLIFOR"), doc.head.value(QStringLiteral("C_CLIFOR"))},
                        {QStringLiteral("D_DOCUMENTO"), doc.head.value(QStringLiteral("D_DOCUMENTO"))},
                        {QStringLiteral("N_DOCUMENTO"), doc.head.value(QStringLiteral("N_DOCUMENTO"))},
                        {QStringLiteral("PROGRESSIVO"), progressive}};
    columns.insert(columns.end(), doc.lineCommon.begin(), doc.lineCommon.end());
    columns.insert(columns.end(), l.own.begin(), l.own.end());
    const QStringList& mapped = !l.columns.isEmpty()         ? l.columns
                                : !doc.lineColumns.isEmpty() ? doc.lineColumns
                                                             : LineTableColumns(doc.lineTable);
    try {
        InsertLineRow(d_, tx_, doc.lineTable, l.line, mapped, columns);
    } catch (const db::DbError& e) {
        const QString& what = l.error.isEmpty() ? doc.lineError : l.error;
        return docsteps::StepFailed(doc.lineReason ? failureText(what, e.message()) : what);
    }
    if (hooks.postStock) return hooks.postStock(l.line, progressive);
    return {};
}

} // namespace quarvo
