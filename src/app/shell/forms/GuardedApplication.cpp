#include "app/shell/forms/GuardedApplication.h"

#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QLibraryInfo>
#include <QLocale>

#include <cstdio>
#include <exception>

namespace quarvo {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

GuardedApplication::~GuardedApplication() = default;

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        report(e.message());
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("eccezione sconosciuta"));
    }
    return false;
}

void GuardedApplication::report(const QString& cause) {
    std::fprintf(stderr, "ERRORE INTERNO:%s\n", cause.toLocal8Bit().constData());
    // One box at a time: a handler that fails again while it is up (a paint, a timer) is only
    // logged, or boxes would pile up.
    if (reporting_) return;
    reporting_ = true;
    // Shown from the event loop, not from inside the handler that failed (a paint, a layout).
    QMetaObject::invokeMethod(
        this,
        [this, cause] {
            Messages::internalError(cause);
            reporting_ = false;
        },
        Qt::QueuedConnection);
}

bool GuardedApplication::installQtTranslations() {
    if (!qtTexts_.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return installTranslator(&qtTexts_);
}

} // namespace quarvo
