#pragma once

// Reaching a stored delivery note to change it: the operator types its number; one match opens
// the editor at once, several are listed to choose from.

#include <QString>

#include <functional>

class QWidget;

namespace quarvo {

struct DocumentEditKey;

// The editor of the delivery notes whose type's editor is not "BOL" (documents made from order
// rows): given by the program's assembly, since it belongs to another subsystem.
using StoredNoteEditor = std::function<bool(const DocumentEditKey& key, QWidget* parent)>;
void SetStoredNoteEditor(const QString& tipoForm, StoredNoteEditor editor);

// Asks the number and opens the chosen document in the editor. True when it was saved.
bool PickDeliveryNoteToEdit(QWidget* parent = nullptr);

} // namespace quarvo
