/*
 * Runs a caller's function inside a try block and turns a failure into one message and a false
 * result. Exceptions not derived from std::exception pass through to the caller.
 */
#include "app/framework/forms/FormErrors.h"

#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <exception>

namespace quarvo {

bool RunGuarded(const std::function<void()>& step) {
    try {
        // An empty function throws std::bad_function_call here, which ends as an internal error.
        step();
        return true;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool MakeGuarded(const QString& formName, const std::function<void()>& make) {
    try {
        make();
        return true;
    } catch (const db::DbError& e) {
        Messages::error(formName + QStringLiteral(" CREATION ERROR:") + e.message());
    } catch (const std::exception& e) {
        Messages::error(formName + QStringLiteral(" CREATION ERROR:") + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace quarvo
