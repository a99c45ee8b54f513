#pragma once

// The editors of stored documents by the form of their type (TIPOFORM "FAT", "BOL", "MOR",
// "ORD", ...), registered by the program when it is put together, so that a list of any
// documents opens each in its own editor without knowing every editor.

#include "documents/DocumentSession.h"

#include <QString>

#include <functional>

class QWidget;

namespace quarvo {

// Edits the stored document; true when it was saved.
using StoredDocumentEditor = std::function<bool(const DocumentEditKey& key, QWidget* parent)>;

void SetStoredDocumentEditor(const QString& tipoForm, StoredDocumentEditor editor);
bool HasStoredDocumentEditor(const QString& tipoForm);

// Opens the document in the editor of its type's form. A form without an editor gives
// "Documento:<type> non gestito in aggiornamento per form:<form>" and false.
bool EditStoredDocument(const DocumentEditKey& key, const QString& tipoForm, QWidget* parent);

} // namespace quarvo
