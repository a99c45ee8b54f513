#include "articles/forms/BomFormGuard.h"

#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QApplication>

#include <exception>

namespace quarvo {

void RunBomFormStep(const std::function<void()>& step) {
    try {
        step();
    } catch (const db::DbError& e) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
    } catch (const std::exception& e) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

} // namespace quarvo
