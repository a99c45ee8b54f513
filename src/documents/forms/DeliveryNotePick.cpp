/*
 * Opens a stored delivery note from a number the operator types. The head rows with that number
 * are read first, and a list settles the choice when there are several. The chosen head's TIPOFORM
 * then decides where it goes: "BOL" opens DeliveryNoteEditor, and other values go to the function
 * registered for them through SetStoredNoteEditor. That registration must be done before such a
 * document is picked.
 */
#include "documents/forms/DeliveryNotePick.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/dialogs/PickDialog.h"
#include "app/util/Messages.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/forms/DeliveryNoteEditor.h"

#include <QHash>

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

// A function-local static is built on first use, so registering at start-up does not depend on the
// order in which static objects are initialized.
QHash<QString, StoredNoteEditor>& storedNoteEditors() {
    static QHash<QString, StoredNoteEditor> editors;
    return editors;
}

} // namespace

void SetStoredNoteEditor(const QString& tipoForm, StoredNoteEditor editor) {
    storedNoteEditors().insert(tipoForm, std::move(editor));
}

bool PickDeliveryNoteToEdit(QWidget* parent) {
    QString number;
    if (!Messages::inputText(S("Modifica documento"), S("Numero documento"), number)) return false;
    number = number.trimmed();
    if (number.isEmpty()) return false;
    std::vector<db::Row> heads;
    try {
        heads = FindDeliveryNotesByNumber(DM1(), number);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    if (heads.empty()) {
        Messages::error(S("Documento non trovato:") + number);
        return false;
    }
    size_t chosen = 0;
    if (heads.size() > 1) {
        QueryTableModel model;
        model.setColumns({{S("TIPO"), S("Tipo"), 50},
                          {S("D_DOCUMENTO"), S("Data"), 90, ColFormat::Date},
                          {S("N_DOCUMENTO"), S("Numero"), 120},
                          {S("C_CLIFOR"), S("Codice"), 100},
                          {S("RAGIONESOCIALE"), S("Ragione sociale"), 260}});
        // The row number that PickRow returns is used directly as an index into heads, so the
        // model must hold the rows in that same order.
        model.setRows(heads);
        const auto row = PickDialog::PickRow(&model);
        if (!row) return false;
        chosen = static_cast<size_t>(*row);
    }
    const db::Row& head = heads.at(chosen);
    const QString form = head.text(S("TIPOFORM")).trimmed();
    if (form != QLatin1String("BOL")) {
        // A form without a registered editor yields an empty function, which the next line turns
        // into false without a message.
        const StoredNoteEditor editor = storedNoteEditors().value(form);
        return editor && editor(DeliveryNoteKeyOf(head), parent);
    }
    return DeliveryNoteEditor::EditDocument(DeliveryNoteKeyOf(head), parent);
}

} // namespace quarvo
