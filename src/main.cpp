#include "app/Messages.h"
#include "app/TDM1.h"
#include "app/forms/MessageBoxSink.h"
#include "app/forms/TQUARVO.h"

#include <QApplication>
#include <QLocale>

using namespace quarvo;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Fixed formats: the program never follows the system locale.
    QLocale::setDefault(QLocale::c());
    app.setApplicationName(TQUARVO::ApplicationTitle());
    Messages::setSink(std::make_unique<MessageBoxSink>());

    TDM1 dm;
    QStringList args = app.arguments();
    args.removeFirst();
    if (!dm.DataModuleCreate(QCoreApplication::applicationFilePath(), args)) return 1;
    try {
        dm.DB1();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return 1;
    }
    TQUARVO w;
    w.show();
    if (qEnvironmentVariableIsSet("QUARVO_EXIT_AFTER_START")) return 0;
    return app.exec();
}
