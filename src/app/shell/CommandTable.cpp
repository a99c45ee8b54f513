/*
 * Keeps the handlers of the main window's commands by name and builds the handler that creates
 * documents in series. Names are checked against the known set when a handler is added, and a
 * refusal is logged and remembered instead of stopping the start.
 */
#include "app/shell/CommandTable.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QtGlobal>

#include <optional>

namespace quarvo {

CommandTable::CommandTable(const QStringList& known, QObject* parent)
    : QObject(parent), known_(known.cbegin(), known.cend()) {}

bool CommandTable::add(const QString& name, Handler handler) {
    if (!known_.contains(name) || !handler) {
        // A command nothing runs would never be reached: the composition tests list these.
        qWarning("Command not added: %s", qPrintable(name));
        // A handler added earlier under this name stays in place, and a name refused twice is
        // listed twice.
        refused_ << name;
        return false;
    }
    handlers_.insert(name, std::move(handler));
    // Emitted after the insert, so a slot can already fetch the new handler.
    emit commandAdded(name);
    return true;
}

CommandTable::Handler NewDocumentsCommand(const QString& typeCode,
                                          std::function<bool(const records::TFTIPDOCRecord&)> openNew,
                                          std::function<void()> requestClose) {
    // The handler outlives this call, so it owns copies of the code and both functions. The type
    // is read at each run, not here.
    return [typeCode, openNew = std::move(openNew), requestClose = std::move(requestClose)] {
        std::optional<records::TFTIPDOCRecord> type;
        try {
            type = GetTipoDoc(DM1(), typeCode);
        } catch (const db::DbError& e) {
            // A database error is only shown; the program is asked to close just when the type is
            // missing.
            Messages::error(e.message());
            return;
        }
        if (!type) {
            Messages::fatal(QStringLiteral("FATAL: TipoDoc:") + typeCode +
                            QStringLiteral(" non ritrovato !"));
            if (requestClose) requestClose();
            return;
        }
        while (openNew(*type)) {
        }
    };
}

} // namespace quarvo
