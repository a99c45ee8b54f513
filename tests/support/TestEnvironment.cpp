#include "support/TestEnvironment.h"

#include "app/util/Messages.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>

namespace quarvo::test {

void initTestProcess() {
    // The embedded engine keeps its lock files here; a folder per process keeps test runs
    // apart from each other and from any server on the machine.
    static QTemporaryDir lockDir(QDir::tempPath() + QStringLiteral("/quarvo-fblock-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        setenv("FIREBIRD_LOCK", lockDir.path().toLocal8Bit().constData(), 1);
    QLocale::setDefault(QLocale::c());
    Messages::setTestMode(true);
}

} // namespace quarvo::test
