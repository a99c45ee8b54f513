/*
 * Keeps one program-wide table from form code to editing function and runs the function found;
 * codes are trimmed on both storing and looking up, so padded ones match.
 */
#include "documents/forms/StoredDocumentEditors.h"

#include "app/util/Messages.h"

#include <QHash>

namespace quarvo {

namespace {

QHash<QString, StoredDocumentEditor>& editors() {
    static QHash<QString, StoredDocumentEditor> table;
    return table;
}

} // namespace

// An empty function unregisters the form; a second one for the same form replaces the first.
void SetStoredDocumentEditor(const QString& tipoForm, StoredDocumentEditor editor) {
    if (editor)
        editors().insert(tipoForm.trimmed(), std::move(editor));
    else
        editors().remove(tipoForm.trimmed());
}

bool HasStoredDocumentEditor(const QString& tipoForm) {
    return editors().contains(tipoForm.trimmed());
}

bool EditStoredDocument(const DocumentEditKey& key, const QString& tipoForm, QWidget* parent) {
    const StoredDocumentEditor editor = editors().value(tipoForm.trimmed());
    if (!editor) {
        Messages::error(QStringLiteral("Documento:") + key.tipo +
                        QStringLiteral(" non gestito in aggiornamento per form:") + tipoForm);
        return false;
    }
    return editor(key, parent);
}

} // namespace quarvo
