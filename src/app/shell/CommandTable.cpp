#include "app/shell/CommandTable.h"

#include <QtGlobal>

namespace quarvo {

CommandTable::CommandTable(const QStringList& known, QObject* parent)
    : QObject(parent), known_(known.cbegin(), known.cend()) {}

bool CommandTable::add(const QString& name, Handler handler) {
    if (!known_.contains(name) || !handler) {
        // A command nothing runs would never be reached: the composition tests list these.
        qWarning("Command not added: %s", qPrintable(name));
        refused_ << name;
        return false;
    }
    handlers_.insert(name, std::move(handler));
    emit commandAdded(name);
    return true;
}

} // namespace quarvo
