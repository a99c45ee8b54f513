#include "articles/forms/BomFormGuard.h"

#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"

#include <QApplication>

namespace quarvo {

namespace {

void dropBusyCursor() {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

} // namespace

void RunBomFormStep(const std::function<void()>& step) {
    // The forms' one error boundary, with the archive's own words before a database error and the
    // busy cursor gone before the message shows.
    RunGuarded([&step] {
        try {
            step();
        } catch (const db::DbError& e) {
            dropBusyCursor();
            throw db::DbError(QStringLiteral("Archivio non disponibile:") + e.message(), e.codes(),
                              e.engineText());
        } catch (...) {
            dropBusyCursor();
            throw;
        }
    });
}

} // namespace quarvo
